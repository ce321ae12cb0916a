// The sections of the error report, in their order.
#include <algorithm>
#include <ctime>
#include <string_view>

#include "diag/error_texts.h"
#include "diag/probes.h"
#include "diag/program_dir.h"
#include "diag/report.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/file.h"
#include "platform/base/strings.h"
#include "platform/console/console.h"
#include "platform/widgets/fields.h"

namespace quillor::diag {

using namespace quillor::literals;

namespace {

using Lines = std::vector<std::string>;

std::string n(std::int64_t value) { return platform::number_text(value); }
std::string yes_no(bool b) { return b ? "Oui" : "Non"; }
// A negative figure gives an empty text, leaving the label with nothing after it; 0 is still
// written as a figure. kb() keeps the same rule.
std::string bytes(std::int64_t value) {
  return value < 0 ? std::string() : platform::picture_groups(value) + " octets";
}
std::string kb(long value) { return value < 0 ? std::string() : n(value) + " Ko"; }

// The caller picks `dashes` so that the title and both runs come to 77 or 78 characters: " Mémoire
// " is 9, and 9 + 2 x 34 = 77. A new title needs its own count.
void section(Lines& out, std::string_view title, std::size_t dashes) {
  const std::string run(dashes, '-');
  out.push_back(run + std::string(title) + run);
  out.emplace_back();
}

// Clang defines __GNUC__ too, so it has to be tested first. __cplusplus is a year and month:
// 201703 / 100 is 2017, and % 100 leaves 17, written "C++17".
std::string runtime_version() {
#if defined(__clang__)
  return "Clang " __clang_version__ ", C++" + n(__cplusplus / 100 % 100);
#elif defined(__GNUC__)
  return "GCC " __VERSION__ ", C++" + n(__cplusplus / 100 % 100);
#else
  return "C++" + n(__cplusplus / 100 % 100);
#endif
}

std::string time_of_day() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[16] = "";
  if (::localtime_r(&now, &local)) std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

// 39 pairs of "* " make 78 characters, the same as the middle line's 1 + 76 + 1.
void banner(Lines& out) {
  std::string stars;
  for (int i = 0; i < 39; ++i) stars += "* ";
  out.push_back(stars);
  out.push_back("*" + platform::centre("RAPPORT DU GESTIONNAIRE D'ERREUR", 76) + "*");
  out.push_back(stars);
  out.emplace_back();
  out.push_back("Date    : " + platform::to_text(platform::Date::today()) + std::string(" à "_cp) + time_of_day());
  out.push_back("Langage : " + runtime_version());
  out.emplace_back();
}

void error_object(Lines& out, const platform::ErrorRecord& e) {
  section(out, " Objet de l'erreur ", 29);
  out.push_back(std::string("  + Sévérité                    : "_cp) + n(e.severity) + std::string(" (0 à 3)"_cp));
  out.emplace_back("  + Erreur interne de Kestrel");
  out.push_back("      -> Code d'erreur          : " + n(e.generic_code));
  out.push_back("      -> Description            : " +
                (e.description.empty() ? std::string() : generic_text(e.generic_code) + " (" + e.description + ")"));
  out.emplace_back(std::string("  + Sous-système de l'erreur"_cp));
  out.push_back("      -> Code d'erreur          : " + (e.subsystem_code != 0 ? n(e.subsystem_code) : std::string()));
  out.push_back("      -> Description            : " + e.subsystem);
  out.push_back(std::string("  + Nom du fichier incriminé    : "_cp) + e.file_name);
  out.push_back(std::string("  + Opération fautive           : "_cp) + e.operation);
  out.push_back("  + Erreur d'arguments          ? " + yes_no(!e.arguments.empty()));
  for (const platform::Value& argument : e.arguments)
    out.push_back("      -> Argument de type       : " + describe_value(argument, false));
  out.emplace_back("  + Erreur du DOS");
  out.push_back("      -> Classe de l'erreur     : " + e.class_name);
  out.push_back("      -> Code d'erreur          : " + (e.os_code != 0 ? n(e.os_code) : std::string()));
  out.push_back("      -> Description            : " + (e.os_code != 0 ? dos_text(e.os_code) : std::string()));
  out.emplace_back();
}

void actions(Lines& out, const platform::ErrorRecord& e) {
  section(out, std::string(" Actions proposées "_cp), 29);
  out.push_back(std::string("  + Action par défaut           ? "_cp) + yes_no(e.can_default));
  out.push_back(std::string("  + Réessai Possible            ? "_cp) + yes_no(e.can_retry));
  // The count of tries means something only for an error that can be retried; otherwise its line
  // is left out.
  if (e.can_retry) out.push_back("      -> Nbre de tentatives     : " + n(e.tries));
  out.push_back("  + Substitution possible       ? " + yes_no(e.can_substitute));
  out.emplace_back();
}

// The field editor's record of the field being edited, slot by slot.
std::vector<platform::Value> active_field_slots(const platform::ActiveField& f) {
  return {platform::Value(f.name), platform::Value(f.subscript_or_length), platform::Value(std::string(1, f.type))};
}

void call_chain(Lines& out, const platform::ErrorRecord& e) {
  section(out, " Pile des fonctions appelantes ", 23);
  const std::vector<platform::ActiveOperation> chain = e.chain.empty() ? platform::active_operations() : e.chain;
  for (const platform::ActiveOperation& op : chain)
    out.push_back(std::string("  + Appelé depuis               : "_cp) + platform::trim_both(op.name) + " (ligne " +
                  n(op.line) + ")");
  out.emplace_back();
  const std::optional<platform::ActiveField> field = platform::active_field();
  out.push_back("  + Nom de la variable courante : " + (field ? field->name : std::string()));
  if (field) {
    out.emplace_back("  + Contenu de GetActive()        ");
    const std::vector<platform::Value> slots = active_field_slots(*field);
    for (std::size_t i = 2; i <= slots.size(); ++i)
      out.push_back("      -> GetActive[" + platform::pad_left(n(static_cast<std::int64_t>(i)), 2) +
                    "]          : " + describe_value(slots[i - 1], true));
  }
  out.emplace_back();
}

// Codes 32 to 255 show the character and the number, other codes the number only, and 0 nothing:
// 65 gives "'A' (code touche 65)", 27 gives " (code touche 27)".
std::string last_key_text(int key) {
  std::string text;
  if (key >= 32 && key <= 255) text = "'" + std::string(1, static_cast<char>(key)) + "'";
  if (key != 0) text += " (code touche " + n(key) + ")";
  return text;
}

void program_environment(Lines& out, const EntrySnapshot& snapshot, const Equipment& equipment) {
  section(out, " Environnement du programme ", 25);
  out.push_back("  + Station de travail          : " + host_name());
  const std::string origin = program_path();
  out.push_back(std::string("  + Rép. et nom du programme    : "_cp) + origin);
  const std::string here = file::current_dir();
  const std::string& program = program_places().program;
  // File systems stand for the drives: the program's one is named when it
  // is not the current directory's.
  if (!program.empty() && !same_file_system(program, here))
    out.push_back("     -> Espace disque disponible: " + bytes(file::free_space(program)));
  out.push_back(std::string("  + Répertoire courant          : "_cp) + current_drive() + here);
  out.push_back("     -> Espace disque disponible: " + bytes(file::free_space(here)));
  out.push_back("  + Ecran couleur               ? " + yes_no(con::settings().colour_display));
  out.push_back(std::string("  + Mode Vidéo                  : "_cp) + n(con::kRows) + " x " + n(con::kCols) +
                " (lignes x colonnes) ");
  out.push_back("  + Position du curseur         : Ligne " + n(snapshot.cursor_row) + " - Colonne " +
                n(snapshot.cursor_col));
  out.emplace_back("  + Nombre d'handles");
  const auto& handles = report_state().hooks.handles;
  const std::optional<HandleFigures> figures = handles ? std::optional(handles()) : std::nullopt;
  out.push_back("     -> libres                  : " + (figures ? n(figures->free + 1) : std::string()));
  out.push_back("     -> maximum                 : " + (figures ? n(figures->highest) : std::string()));
  out.emplace_back("  + Statut imprimante");
  for (int port = 1; port <= equipment.parallel; ++port) {
    std::string state;
    is_printer_ready(port, state);
    out.push_back("     -> LPT" + n(port) + std::string(20, ' ') + ": " + state);
  }
  out.push_back(std::string("  + Souris présente             ? "_cp) + yes_no(has_mouse()));
  out.push_back(std::string("  + Dernière touche pressée     : "_cp) + last_key_text(snapshot.last_key));
  out.emplace_back();
}

void memory(Lines& out) {
  section(out, std::string(" Mémoire "_cp), 34);
  const MemoryFigures m = memory_figures();
  // Memory is not cut into 64 KB segments here: the largest block is the
  // whole segment whenever that much is free.
  const long largest = m.available_kb < 0 ? -1 : std::min(m.available_kb, 64L);
  out.push_back(std::string("  + Mémoire conventionnelle     : "_cp) + kb(conventional_memory()));
  out.push_back(std::string("  + Mémoire étendue             : "_cp) + kb(extended_memory()));
  out.push_back(std::string("  + Mémoire libre               : "_cp) + kb(m.available_kb));
  out.push_back("  + Plus grand bloc             : " + kb(largest));
  out.push_back(std::string("  + Mémoire RUN                 : "_cp) + kb(m.available_kb));
  out.push_back(std::string("  + Mémoire utilisée par le tas : "_cp) + kb(m.heap_kb));
  out.push_back(std::string("  + Mémoire virtuelle libre     : "_cp) + kb(m.swap_free_kb));
  out.push_back(std::string("  + Mémoire EMS non allouée     : "_cp) + kb(0));
  out.push_back(std::string("     -> Etat mémoire EMS        : "_cp) + expanded_memory_text());
  out.push_back(std::string("  + Fragmentation mémoire       : "_cp) +
                (largest < 0 ? std::string() : n((64 - largest) * 100 / 64) + " %"));
  out.emplace_back();
}

void system_and_equipment(Lines& out, const EntrySnapshot& snapshot, const Equipment& equipment) {
  section(out, std::string(" Système et équipement "_cp), 27);
  out.push_back("  + Type d'ordinateur           : " + machine_type());
  out.push_back("  + Marque de l'ordinateur      : " + machine_brand());
  out.push_back("  + Date du BIOS                : " + firmware_date());
  out.emplace_back();
  out.push_back(std::string("  + Système d'exploitation      : "_cp) + system_name());
  out.push_back("  + Version du DOS              : " + dos_version());
  out.push_back(std::string("  + Share installé              ? "_cp) + yes_no(has_file_sharing()));
  out.emplace_back();
  const VideoInfo video = video_facts();
  out.push_back(std::string("  + Type de carte vidéo         : "_cp) + video.adapter);
  out.push_back(std::string("  + Mode vidéo courant          : "_cp) + n(video.mode));
  out.push_back(std::string("  + Numéro de la page active    : "_cp) + n(video.page));
  out.push_back(std::string("  + Taille de la page vidéo     : "_cp) + n(video.page_size) + " octets");
  out.emplace_back();
  out.push_back("  + Co-Processeur               ? " + yes_no(equipment.coprocessor == 1));
  out.push_back(std::string("  + Nbre de port série          : "_cp) + n(equipment.serial));
  out.push_back(std::string("  + Nbre de port parallèle      : "_cp) + n(equipment.parallel));
  out.push_back("  + Nbre de lecteur de disquette: " + n(equipment.diskettes));
  for (const std::string& drive : diskette_drive_texts()) out.push_back("     -> Type de Lecteur         : " + drive);
  out.push_back("  + Nbre de disque dur          : " + n(equipment.hard_disks));
  if (equipment.hard_disks > 0)
    for (std::string& line : disk_report_lines(equipment.hard_disks)) out.push_back(std::move(line));
  out.emplace_back();
  out.emplace_back("  + Etat des touches");
  out.push_back("     -> Insertion               : " + yes_no(snapshot.toggles[0]));
  out.push_back("     -> Caps Lock               : " + yes_no(snapshot.toggles[1]));
  out.push_back("     -> Num Lock                : " + yes_no(snapshot.toggles[2]));
  out.push_back("     -> Scroll Lock             : " + yes_no(snapshot.toggles[3]));
  out.emplace_back();
}

void dos_environment(Lines& out) {
  section(out, " Environnement du DOS ", 28);
  for (const std::string& entry : environment_strings()) out.push_back("  + " + masked(entry));
  out.emplace_back();
}

void settings(Lines& out) {
  section(out, " Variables d'environnement de Kestrel ", 20);
  for (std::string& line : settings_lines()) out.push_back(std::move(line));
  out.emplace_back();
}

// Must stay the last section, as it also writes the line that ends the report, 60 + 18 = 78
// characters wide like the banner.
void screen(Lines& out) {
  section(out, " Ecran courant ", 31);
  for (int row = 0; row < con::kRows; ++row) out.push_back(con::row_text(row));
  out.push_back(std::string(60, '*') + " Fin du rapport **");
}

// Clearing bit 0x20 turns a to z into A to Z and leaves capitals and "_" alone, but it changes
// digits, so `word` must be made of capital letters. "api_key" matches "KEY" from i = 4. The loop
// test adds to `i` rather than subtracting from name.size(), which would wrap round for a name
// shorter than the word.
bool contains_upper(std::string_view name, std::string_view word) {
  for (std::size_t i = 0; i + word.size() <= name.size(); ++i) {
    std::size_t k = 0;
    while (k < word.size() && (name[i + k] & ~0x20) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

bool scheme_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// The password of each "scheme://user:password@host" in `text` becomes
// "********"; the user and the host stay, to tell what was reached.
std::string without_url_passwords(std::string text) {
  static constexpr std::string_view kMark = "://";
  static constexpr std::string_view kHidden = "********";
  for (std::size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at + kMark.size())) {
    if (at == 0 || !scheme_char(text[at - 1])) continue;
    const std::size_t start = at + kMark.size();
    const std::size_t end = std::min(text.find_first_of("/?# \t", start), text.size());
    const std::size_t user_end = text.rfind('@', end == 0 ? 0 : end - 1);
    if (user_end == std::string::npos || user_end < start) continue;
    const std::size_t colon = text.find(':', start);
    if (colon >= user_end) continue;
    text.replace(colon + 1, user_end - colon - 1, kHidden);
  }
  return text;
}

}  // namespace

std::string masked(const std::string& environment_string) {
  const auto equals = environment_string.find('=');
  if (equals == std::string::npos) return without_url_passwords(environment_string);
  const std::string_view name(environment_string.data(), equals);
  for (std::string_view word : {"PASS", "SECRET", "TOKEN", "KEY", "CREDENTIAL", "AUTH", "COOKIE", "SESSION"})
    if (contains_upper(name, word)) return environment_string.substr(0, equals + 1) + "********";
  return without_url_passwords(environment_string);
}

std::vector<std::string> report_lines(const platform::ErrorRecord& error, const EntrySnapshot& snapshot) {
  Lines out;
  const Equipment equipment = machine_equipment();
  banner(out);
  error_object(out, error);
  actions(out, error);
  call_chain(out, error);
  out.push_back(std::string(30, '-') + std::string(" Bases de données "_cp) + std::string(30, '-'));
  for (std::string& line : databases_section_lines(table::areas_facts())) out.push_back(std::move(line));
  program_environment(out, snapshot, equipment);
  memory(out);
  system_and_equipment(out, snapshot, equipment);
  dos_environment(out);
  settings(out);
  screen(out);
  // Names, values and texts from outside reach every section: none may
  // forge a line of the report or drive a terminal, nor give a password.
  for (std::string& line : out) line = platform::escape_controls(without_url_passwords(std::move(line)));
  return out;
}

}  // namespace quillor::diag
