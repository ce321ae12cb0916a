// The report's database section: every work area in use with its fields,
// indexes, filter, relations and flags.
#include <string_view>

#include "diag/report.h"
#include "platform/base/cp437.h"
#include "platform/base/date.h"
#include "platform/base/strings.h"

namespace quillor::diag {

using namespace quillor::literals;

namespace {

using Lines = std::vector<std::string>;
using platform::centre;

const std::string kIndent(12, ' ');

std::string n(std::int64_t value) { return platform::number_text(value); }
std::string yes_no(bool b) { return b ? "Oui" : "Non"; }

// Three characters of mark and nine of alias fill the 12-wide Alias column of both tables that use
// it: the current area "CLIENTS" gives " * CLIENTS  ".
std::string alias_cell(const table::AreaFacts& a) {
  return (a.current ? " * " : "   ") + platform::pad_right(a.alias, 9);
}

// One row per area. The widths given to centre() are those of the drawn box: 12, 6, 12, 8, 8, 6
// and 7. The heading "Enregistrement" spans the record number, count and size with the bars
// between them, 8 + 1 + 8 + 1 + 6 = 24. A width changed here must change in the drawn lines too.
void overview(Lines& out, const std::vector<table::AreaFacts>& areas) {
  out.emplace_back("  + Description générale des bases"_cp);
  out.emplace_back("     ┌────────────┬──────┬────────────┬────────────────────────┬───────┐"_cp);
  out.emplace_back("     │   Alias    │ Zone │    Date    │      Enregistrement    │Nbre de│"_cp);
  out.emplace_back("     │            │      │mise à jour │N° Cour.│ Nombre │Taille│champs │"_cp);
  out.emplace_back("     ├────────────┼──────┼────────────┼────────┼────────┼──────┼───────┤"_cp);
  const std::string bar("│"_cp);
  for (const table::AreaFacts& a : areas)
    out.push_back("     " + bar + alias_cell(a) + bar + centre(n(a.area), 6) + bar +
                  centre(platform::to_text(a.last_update), 12) + bar + centre(n(a.recno), 8) + bar +
                  centre(n(a.record_count), 8) + bar + centre(n(a.record_size), 6) + bar +
                  centre(n(static_cast<std::int64_t>(a.fields.size())), 7) + bar);
  out.emplace_back("     └────────────┴──────┴────────────┴────────┴────────┴──────┴───────┘"_cp);
  out.emplace_back("     * : Alias courant");
  out.emplace_back();
}

// Decimals are shown for type 'N' alone; other rows get twelve blanks so that the right-hand bar
// stays in line.
void fields(Lines& out, const table::AreaFacts& a) {
  out.emplace_back("     -> Les champs");
  out.push_back(kIndent + std::string("┌────────────┬────────────┬────────────┬────────────┐"_cp));
  out.push_back(kIndent + std::string("│     Nom    │    Type    │  Longueur  │ Décimales  │"_cp));
  out.push_back(kIndent + std::string("├────────────┼────────────┼────────────┼────────────┤"_cp));
  const std::string bar("│"_cp);
  for (const table::FieldDef& f : a.fields)
    out.push_back(kIndent + bar + centre(f.name, 12) + bar + centre(std::string(1, f.type), 12) + bar +
                  centre(n(f.width), 12) + bar + (f.type == 'N' ? centre(n(f.decimals), 12) : std::string(12, ' ')) +
                  bar);
  out.push_back(kIndent + std::string("└────────────┴────────────┴────────────┴────────────┘"_cp));
}

// The answer rests on `order` alone: at 0 or less it is "Non", and neither extension nor keys are
// listed, even if index_keys holds some.
void indexes(Lines& out, const table::AreaFacts& a) {
  const bool has_index = a.order > 0;
  out.push_back("     -> Index                   ? " + yes_no(has_index));
  if (!has_index) return;
  out.push_back("         - Extension            : " + a.index_extension);
  // `k` counts from 1 as `order` does. The size is tested before the element is read, and the
  // first empty key ends the list: "NOM", "VILLE", "" with order 2 give two lines, the second
  // marked (actif). The label's 29 characters and the number padded to 3 put the colon after 32,
  // as on the other lines.
  for (std::size_t k = 1; k <= a.index_keys.size() && !a.index_keys[k - 1].empty(); ++k)
    out.push_back(std::string("         - Clef de l'index n°"_cp) +
                  platform::pad_right(n(static_cast<std::int64_t>(k)), 3) + ": " + a.index_keys[k - 1] +
                  (static_cast<int>(k) == a.order ? " (actif)" : ""));
}

void relations(Lines& out, const table::AreaFacts& a) {
  out.push_back("     -> Relation                ? " + std::string(a.relations.empty() ? "Aucune" : "Oui"));
  if (a.relations.empty()) return;
  out.push_back(kIndent + std::string("┌─────┬──────────────┬──────────────────────────────┐"_cp));
  out.push_back(kIndent + std::string("│  N° │ Avec l'Alias │        Par la Relation       │"_cp));
  out.push_back(kIndent + std::string("├─────┼──────────────┼──────────────────────────────┤"_cp));
  const std::string bar("│"_cp);
  // As with the index keys, the first entry with an empty name ends the table, whatever follows
  // it.
  for (std::size_t r = 1; r <= a.relations.size() && !a.relations[r - 1].alias.empty(); ++r)
    out.push_back(kIndent + bar + centre(n(static_cast<std::int64_t>(r)), 5) + bar +
                  centre(a.relations[r - 1].alias, 14) + bar + centre(a.relations[r - 1].expression, 30) + bar);
  out.push_back(kIndent + std::string("└─────┴──────────────┴──────────────────────────────┘"_cp));
}

// The empty line at the end parts this block from the next one, be it another area or the flags
// table.
void area(Lines& out, const table::AreaFacts& a) {
  out.push_back("  + Description de l'alias '" + a.alias + "'");
  fields(out, a);
  indexes(out, a);
  out.push_back("     -> Filtre actif            : " + (a.filter.empty() ? std::string("aucun") : a.filter));
  relations(out, a);
  out.emplace_back();
}

void flags(Lines& out, const std::vector<table::AreaFacts>& areas) {
  out.emplace_back("  + Etat des indicateurs des bases");
  out.push_back(kIndent + std::string("┌────────────┬───────┬───────┬───────────┬─────────┐"_cp));
  out.push_back(kIndent + std::string("│   Alias    │ Eof() │ Bof() │ Deleted() │ Found() │"_cp));
  out.push_back(kIndent + std::string("├────────────┼───────┼───────┼───────────┼─────────┤"_cp));
  const std::string bar("│"_cp);
  for (const table::AreaFacts& a : areas)
    out.push_back(kIndent + bar + alias_cell(a) + bar + centre(yes_no(a.eof), 7) + bar + centre(yes_no(a.bof), 7) +
                  bar + centre(yes_no(a.deleted), 11) + bar + centre(yes_no(a.found), 9) + bar);
  out.push_back(kIndent + std::string("└────────────┴───────┴───────┴───────────┴─────────┘"_cp));
  out.push_back(kIndent + "* : Alias courant");
}

}  // namespace

std::vector<std::string> databases_section_lines(const std::vector<table::AreaFacts>& areas) {
  Lines out;
  out.emplace_back();
  if (areas.empty()) {
    out.emplace_back("  -> Pas de base ouverte ");
  } else {
    overview(out, areas);
    for (const table::AreaFacts& a : areas) area(out, a);
    flags(out, areas);
  }
  out.emplace_back();
  return out;
}

}  // namespace quillor::diag
