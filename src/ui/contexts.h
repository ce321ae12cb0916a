// The help contexts of the program: the name and number that each screen
// and form hands to the F1 handler, declared once, here. The help table
// files its pages under the keys made from them, the user's own texts too,
// so a context never changes and is never reused once the program has been
// delivered: a new screen takes a new entry, a screen that goes keeps its
// entry unused. Every key listed in declared_keys() has a page of its own in
// the delivered help (src/help/pages/).
//
// The key of a screen is "NAME-n"; the key of a form field adds
// "\VAR-size-T": the field's variable name, its element number when it
// edits one element of an array (else the length of its buffer) and the
// type letter of the buffer, as the field editor reports them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillor::ui {

struct HelpContext {
  std::string_view name;
  int number = 0;
};

struct FieldContext {
  HelpContext form;
  std::string_view var;  // upper case
  int size = 0;
  char type = 'C';
};

namespace ctx {

// ---- Guide reader ------------------------------------------------------------
inline constexpr HelpContext kFinder{"IMPORT_NG", 1};
inline constexpr HelpContext kSortBox{"TRI_NG", 1};
inline constexpr HelpContext kEntryList{"BROWSE_ENT", 1};
inline constexpr HelpContext kTextView{"BROWSE_TXT", 1};
inline constexpr HelpContext kHeaderBox{"INFO_ENTET", 1};
inline constexpr HelpContext kTitleRepair{"INFO_BUG", 1};
inline constexpr FieldContext kNewTitle{kTitleRepair, "CNEWTITRE", 39, 'C'};
inline constexpr HelpContext kAbout{"A_PROPOS", 1};
// F7: the box " Rechercher " (its buttons), its text, and the list of the
// entries found.
inline constexpr HelpContext kFindBox{"RECHERCHE", 1};
inline constexpr FieldContext kFindText{kFindBox, "TEXTE", 36, 'C'};
inline constexpr HelpContext kFoundList{"RESULTATS", 1};

// ---- Menus -------------------------------------------------------------------
// The bar itself, and any menu that names no context of its own.
inline constexpr HelpContext kMenuBar{"BARACTIVAT", 1};
inline constexpr HelpContext kFileMenu{"MENUACTIVA", 1};
inline constexpr HelpContext kGuideMenu{"MENUACTIVA", 2};
inline constexpr HelpContext kInfoMenu{"MENUACTIVA", 3};

// ---- Print form --------------------------------------------------------------
inline constexpr HelpContext kPrintForm{"CHOIX_PRIN", 1};
inline constexpr std::string_view kPrintAnswers = "AREPONSES";
// The field of answer `element` (1-10) of the form.
constexpr FieldContext print_answer(int element) { return {kPrintForm, kPrintAnswers, element, 'C'}; }

// ---- Toolkit and diagnostics ---------------------------------------------------
inline constexpr HelpContext kDialog{"DIALOG", 1};
inline constexpr HelpContext kErrorDialog{"ERROR_MSG", 1};

// ---- Calendar ----------------------------------------------------------------
inline constexpr HelpContext kCalendar{"CALENDRIER", 1};

// ---- Post-It manager -----------------------------------------------------------
inline constexpr HelpContext kPostIt{"POSTIT", 1};  // the manager's menu
inline constexpr HelpContext kNoteEdit{"NEW", 1};   // a note's title and date
inline constexpr FieldContext kNoteTitle{kNoteEdit, "CTITRE", 20, 'C'};
inline constexpr FieldContext kNoteDate{kNoteEdit, "DDATE", 8, 'D'};
inline constexpr HelpContext kNoteText{"NEW", 2};       // a note's text
inline constexpr HelpContext kNoteChoice{"OUVRIR", 1};  // the note number
inline constexpr FieldContext kNoteNumber{kNoteChoice, "NNUMERO", 2, 'N'};
inline constexpr HelpContext kNoteDelete{"OUVRIR", 2};  // " A effacer ? (O/N)... "
inline constexpr HelpContext kNoteBrowse{"NAVIG", 1};
inline constexpr HelpContext kNoteSearch{"RECH", 1};
inline constexpr FieldContext kSearchText{kNoteSearch, "CCRITERE", 25, 'C'};
inline constexpr FieldContext kSearchDate{kNoteSearch, "DDATE", 8, 'D'};
inline constexpr HelpContext kNoteErase{"EFFACEONDA", 1};
inline constexpr FieldContext kEraseDate{kNoteErase, "DDATE", 8, 'D'};
inline constexpr HelpContext kNoteExport{"EXPORT", 1};
inline constexpr FieldContext kExportName{kNoteExport, "CFICHIER", 8, 'C'};

}  // namespace ctx

// The key of a context, as the help table files it.
std::string context_key(std::string_view name, int number);
std::string context_key(std::string_view name, int number, std::string_view var, int size, char type);
std::string context_key(const HelpContext& context);
std::string context_key(const FieldContext& field);

// Every key of the contexts above, screens and fields, in the order they
// are declared.
const std::vector<std::string>& declared_keys();

// The console's hot-key call with a context of the table.
bool run_hot_key(int key, const HelpContext& where, const std::string& var = {});

}  // namespace quillor::ui
