// The help contexts of the manager's screens, in one place: the operation
// name and line that each screen gives the F1 key, and the name of the
// field edited there ("" when none). The help key of a field adds its
// buffer's length and type: "NEW-1\TITRE-20-C".
#pragma once

#include <string_view>

namespace quillor::notes::help {

struct Context {
  std::string_view proc;
  int line = 0;
  std::string_view field;
};

inline constexpr Context kMenu{"POSTIT", 1, ""};               // POSTIT-1
inline constexpr Context kTitle{"NEW", 1, "TITRE"};            // NEW-1\TITRE-20-C
inline constexpr Context kDate{"NEW", 2, "DATE"};              // NEW-2\DATE-8-D
inline constexpr Context kText{"NEW", 3, ""};                  // NEW-3
inline constexpr Context kNumber{"OUVRIR", 1, "NUMERO"};       // OUVRIR-1\NUMERO-2-N
inline constexpr Context kDeletePrompt{"OUVRIR", 2, ""};       // OUVRIR-2
inline constexpr Context kBrowse{"NAVIG", 1, ""};              // NAVIG-1
inline constexpr Context kSearchText{"RECH", 1, "CRITERE"};    // RECH-1\CRITERE-25-C
inline constexpr Context kSearchDate{"RECH", 2, "DATE"};       // RECH-2\DATE-8-D
inline constexpr Context kSearchWalk{"RECH", 3, ""};           // RECH-3
inline constexpr Context kEraseDate{"EFFACEONDA", 1, "DATE"};  // EFFACEONDA-1\DATE-8-D
inline constexpr Context kExportName{"EXPORT", 1, "FICHIER"};  // EXPORT-1\FICHIER-8-C

}  // namespace quillor::notes::help
