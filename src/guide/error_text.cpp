#include <string>

#include "guide/registry.h"
#include "guide/registry_state.h"
#include "platform/base/cp437.h"

namespace quillor::guide {

using namespace quillor::literals;

std::string error_text(int code) {
  switch (code) {
    case 0: return std::string("Données incorrectes"_cp);
    case 2: return std::string("Fichier non trouvé"_cp);
    case 3: return std::string("Chemin non trouvé"_cp);
    case 4: return "Trop de fichiers ouverts";
    case 5: return std::string("Accès refusé au fichier"_cp);
    case 6: return std::string("Poignée incorrecte"_cp);
    case 8: return std::string("Pas assez de mémoire"_cp);
    case 15: return std::string("Lecteur spécifié incorrecte"_cp);
    case 19: return std::string("Tentative d'écriture sur lecteur protégé"_cp);
    case 21: return std::string("Lecteur pas prêt"_cp);
    case 23: return std::string("Erreur dans les données CRC"_cp);
    case 29: return std::string("Erreur d'écriture"_cp);
    case 30: return "Erreur de lecture";
    case 32: return std::string("Violation des règles de partage"_cp);
    case 33: return std::string("Violation des règles de verrouillage"_cp);
    default: return "Erreur DOS : " + std::to_string(code);
  }
}

// The open guide's handle keeps the code of its last operation whatever
// other files did since (a print run writes on after a failed read); before
// a guide is open, the failed opening left its code in the layer.
std::string detail::error_of(const detail::Registry& reg) {
  return error_text(reg.handle != file::kNoHandle ? file::error(reg.handle) : file::last_error());
}

std::string last_error_text() { return detail::error_of(detail::registry()); }

}  // namespace quillor::guide
