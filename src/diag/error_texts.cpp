/*
 * Turns error numbers into short French texts. There are two separate numberings, one for generic
 * codes and one for DOS codes, so the same number means different things in each: 2 is an array
 * access in the first and a file not found in the second. Each numbering has a constant table read
 * at code - 1, and a function that checks the range before reading and supplies a text for numbers
 * outside it. Nothing here keeps state, and an unknown code is answered with a fallback text, not
 * reported as a failure, so callers can pass on whatever number they hold.
 */
#include "diag/error_texts.h"

#include <array>
#include <string_view>

#include "platform/base/cp437.h"
#include "platform/base/error.h"

namespace quillor::diag {

using namespace quillor::literals;

namespace {

// Position is meaning here: code 21 reads element 20, "Ouverture". An entry added or removed in
// the middle shifts all the codes after it, so numbers without a text of their own keep their
// place with "Indéfinie". The size is written out, which guards one side only: too many entries do
// not compile, but too few leave empty texts at the end without a warning. The same holds for kDos
// below, where "Réservé" fills the gaps. When changing either table, check the numbers in the
// margin against the positions.
constexpr std::array<std::string_view, 40> kGeneric{
    "Mauvais Argument"_cp,            // 1
    "Accès tableau"_cp,               // 2
    "Dépassement de chaîne"_cp,       // 3
    "Dépassement numérique"_cp,       // 4
    "Division par zéro"_cp,           // 5
    "Problème numérique"_cp,          // 6
    "Syntaxe"_cp,                     // 7
    "Trop complexe"_cp,               // 8
    "Indéfinie"_cp,                   // 9
    "Indéfinie"_cp,                   // 10
    "Variable indéfinie"_cp,          // 11
    "Fonction non définie"_cp,        // 12
    "Pas de méthode"_cp,              // 13
    "Variable inexistante"_cp,        // 14
    "Pas d'alias"_cp,                 // 15
    "Pas de méthode exportée"_cp,     // 16
    "Indéfinie"_cp,                   // 17
    "Indéfinie"_cp,                   // 18
    "Indéfinie"_cp,                   // 19
    "Création"_cp,                    // 20
    "Ouverture"_cp,                   // 21
    "Fermeture"_cp,                   // 22
    "Lecture"_cp,                     // 23
    "Ecriture"_cp,                    // 24
    "Erreur de l'imprimante"_cp,      // 25
    "Indéfinie"_cp,                   // 26
    "Indéfinie"_cp,                   // 27
    "Indéfinie"_cp,                   // 28
    "Indéfinie"_cp,                   // 29
    "Non supporté"_cp,                // 30
    "Trop d'index ouverts"_cp,        // 31
    "Corruption fichier"_cp,          // 32
    "Type de données"_cp,             // 33
    "Erreur longueur de données"_cp,  // 34
    "Pas de fichier"_cp,              // 35
    "Pas d'index"_cp,                 // 36
    "Violation de partage"_cp,        // 37
    "Erreur de verrouillage"_cp,      // 38
    "Lecture seule"_cp,               // 39
    "Echec verrou APPEND"_cp,         // 40
};

// Codes 5 and 65 are spelled differently ("Accés", "Accès"), as is 12.
constexpr std::array<std::string_view, 88> kDos{
    "Numéro de fonction incorrect"_cp,                    // 1
    "Fichier introuvable"_cp,                             // 2
    "Chemin introuvable"_cp,                              // 3
    "Trop de fichiers ouverts"_cp,                        // 4
    "Accés refusé"_cp,                                    // 5
    "Handle incorrect"_cp,                                // 6
    "Blocs de contrôle mémoire détruits"_cp,              // 7
    "Mémoire insuffisante"_cp,                            // 8
    "Adresse de zone mémoire incorrecte"_cp,              // 9
    "Environnement incorrect"_cp,                         // 10
    "Format incorrect"_cp,                                // 11
    "Code d'accés incorrect"_cp,                          // 12
    "Données non valides"_cp,                             // 13
    "Réservé"_cp,                                         // 14
    "Référence de disque incorrecte"_cp,                  // 15
    "Tentative de destruction du répertoire courant"_cp,  // 16
    "Périphérique différent"_cp,                          // 17
    "Plus de fichiers à rechercher"_cp,                   // 18
    "Tentative d'écriture sur disquette protégée"_cp,     // 19
    "Unité inconnue"_cp,                                  // 20
    "Lecteur pas prêt"_cp,                                // 21
    "Commande non valide"_cp,                             // 22
    "Erreur de données (CRC)"_cp,                         // 23
    "Longueur de structure incorrecte"_cp,                // 24
    "Erreur de recherche sur fichier"_cp,                 // 25
    "Type de support non valide"_cp,                      // 26
    "Secteur introuvable"_cp,                             // 27
    "Plus de papier dans l'Imprimante"_cp,                // 28
    "Erreur d'écriture"_cp,                               // 29
    "Erreur de lecture"_cp,                               // 30
    "Défaillance générale"_cp,                            // 31
    "Violation des règles de partage"_cp,                 // 32
    "Violation des règles de verrouillage"_cp,            // 33
    "Changement de disque non valide"_cp,                 // 34
    "FCB non disponible"_cp,                              // 35
    "Dépassement du tampon partagé"_cp,                   // 36
    "Réservé"_cp,                                         // 37
    "Réservé"_cp,                                         // 38
    "Réservé"_cp,                                         // 39
    "Réservé"_cp,                                         // 40
    "Réservé"_cp,                                         // 41
    "Réservé"_cp,                                         // 42
    "Réservé"_cp,                                         // 43
    "Réservé"_cp,                                         // 44
    "Réservé"_cp,                                         // 45
    "Réservé"_cp,                                         // 46
    "Réservé"_cp,                                         // 47
    "Réservé"_cp,                                         // 48
    "Réservé"_cp,                                         // 49
    "Requête de réseau non valide"_cp,                    // 50
    "Système satellite hors écoute"_cp,                   // 51
    "Nom dupliqué sur le réseau"_cp,                      // 52
    "Nom existant sur le réseau"_cp,                      // 53
    "Réseau occupé"_cp,                                   // 54
    "Périphérique de réseau supprimé"_cp,                 // 55
    "Limite de commande BIOS excédée"_cp,                 // 56
    "Erreur matériel de l'adaptateur réseau"_cp,          // 57
    "Réponse non valide du réseau"_cp,                    // 58
    "Erreur de réseau"_cp,                                // 59
    "Adaptateur satellite incompatible"_cp,               // 60
    "File d'attente d'impression pleine"_cp,              // 61
    "Pas d'espace pour le fichier d'impression"_cp,       // 62
    "Plus de place pour le fichier d'impression"_cp,      // 63
    "Nom du réseau supprimé"_cp,                          // 64
    "Accès refusé"_cp,                                    // 65
    "Type de périphérique de réseau incorrect"_cp,        // 66
    "Nom de réseau introuvable"_cp,                       // 67
    "Limite de nom de réseau excédée"_cp,                 // 68
    "Session du NETBIOS excédé"_cp,                       // 69
    "Pause temporaire"_cp,                                // 70
    "Requête de réseau refusé"_cp,                        // 71
    "Pause de redirection"_cp,                            // 72
    "Réservé"_cp,                                         // 73
    "Réservé"_cp,                                         // 74
    "Réservé"_cp,                                         // 75
    "Réservé"_cp,                                         // 76
    "Réservé"_cp,                                         // 77
    "Réservé"_cp,                                         // 78
    "Réservé"_cp,                                         // 79
    "Fichier existant"_cp,                                // 80
    "Réservé"_cp,                                         // 81
    "Impossible de créer un répertoire"_cp,               // 82
    "Echec au niveau de INT 24H"_cp,                      // 83
    "Trop de redirections"_cp,                            // 84
    "Redirection répétée"_cp,                             // 85
    "Mot de passe invalide"_cp,                           // 86
    "Paramètre non valide"_cp,                            // 87
    "Erreur d'écriture réseau"_cp,                        // 88
};

}  // namespace

// Looks in the table first, then at two codes named in platform::generic, and last falls back on a
// general text. The result is a string of its own, so the caller may join it to other text or
// change it without touching the table.
std::string generic_text(int code) {
  // Both ends are tested because the table starts at code 1: a 0 would otherwise become index -1,
  // which turns into a huge number once cast to std::size_t. The size is cast to int so that the
  // comparison stays between signed numbers. Being first, this test also wins over the two below:
  // a named code counts there only if it lies outside 1 to 40.
  if (code >= 1 && code <= static_cast<int>(kGeneric.size()))
    return std::string(kGeneric[static_cast<std::size_t>(code - 1)]);
  // Same wording as DOS code 8, so running out of memory reads alike whichever numbering reports
  // it. Change the two together.
  if (code == platform::generic::kMemory) return std::string("Mémoire insuffisante"_cp);
  // Plain ASCII, so the text needs no _cp conversion; an accent added here would call for one, as
  // in the lines around it.
  if (code == platform::generic::kInternal) return "Erreur interne";
  // The same word as the gaps in the table, so a code beyond the table cannot be told from an
  // unassigned one such as 9. The number itself is lost here; a caller who wants it shown must add
  // it.
  return std::string("Indéfinie"_cp);
}

// Unlike generic_text, keeps an unknown number visible in its answer. Numbers within the table
// that read "Réservé", such as 14, are returned as that word alone, without their number.
std::string dos_text(int code) {
  // Code 2 reads element 1, "Fichier introuvable", and code 88 reads element 87, the last one. The
  // upper bound follows the size of the table, so extending kDos needs no change here.
  if (code >= 1 && code <= static_cast<int>(kDos.size())) return std::string(kDos[static_cast<std::size_t>(code - 1)]);
  // Reached by 0, by negative numbers and by those from 89 up: 89 gives "Erreur DOS 89" and -1
  // gives "Erreur DOS -1".
  return "Erreur DOS " + std::to_string(code);
}

}  // namespace quillor::diag
