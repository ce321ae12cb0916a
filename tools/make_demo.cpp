// Writes the demo guides of the run command into the directory given as
// the first argument: a guide with several menus and see-also links, a
// long list of more than 250 items, a guide without menus, a copy of the
// first guide whose title fills its 40-byte field (so that "Bug" can be
// tried), and a file too short to be a guide.
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "support/guide_builder.h"

namespace {

using quillor::test::EntryRef;
using quillor::test::GuideBuilder;

// The stream is checked once, after the write: a failed open leaves it in a failed state too, so
// both failures end in the same exception, which main reports. Binary mode keeps the bytes as
// given on platforms that translate line ends.
void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The literals in this source are UTF-8, while the guides hold CP437, so text goes through here
// before it reaches the builder.
std::string cp(std::string_view utf8) { return quillor::cp437::from_utf8(utf8); }

// A braced list picks this overload even when it holds a single line, as in the credits of notes.
// The result owns its strings, so the views passed in need to live only until the call returns.
std::vector<std::string> cp(std::initializer_list<std::string_view> lines) {
  std::vector<std::string> out;
  for (auto line : lines) out.push_back(cp(line));
  return out;
}

// The kitchen garden: three menus whose lists lead to texts linked to one
// another across the menus.
void garden(GuideBuilder& b, std::string_view title) {
  b.title(cp(title));
  b.credit_lines(cp({"Guide de démonstration de Quillor", "", "Textes écrits pour ce programme", "Version 1.8"}));

  // The lists are created empty, and their items are added further down, once the texts they lead
  // to have references.
  EntryRef vegetables = b.short_entry();
  EntryRef seasons = b.short_entry();
  EntryRef tools = b.short_entry();

  // This text is kept in a variable because one of its lines joins converted pieces around a
  // builder code, which a single cp list cannot express.
  std::vector<std::string> tomato_text = cp({
      "^bLa tomate^b",
      "",
      "Semis au chaud en mars, repiquage en pleine terre après les",
      "dernières gelées, vers la mi-mai. Un tuteur solide et un",
      "arrosage régulier au pied, jamais sur les feuilles.",
      "",
  });
  // A run of blanks is a code of its own, not a character to convert.
  tomato_text.push_back(cp("   ^uConseil^u :") + GuideBuilder::run(2) + cp("pincer les gourmands chaque semaine."));
  tomato_text.push_back("");
  tomato_text.push_back(cp("Récolte de juillet à octobre ^C10 voir aussi l'été."));
  EntryRef tomato = b.long_entry(tomato_text);
  EntryRef carrot = b.long_entry(cp({
      "^bLa carotte^b",
      "",
      "Semis en ligne d'avril à juillet, dans une terre légère et",
      "sans cailloux. Éclaircir à 5 cm quand les pousses ont",
      "trois feuilles. Récolte trois à quatre mois plus tard.",
  }));
  EntryRef bean = b.long_entry(cp({
      "^bLe haricot^b",
      "",
      "Le haricot craint le froid : semer quand la terre est à",
      "12 °C au moins, en poquets de cinq graines.",
      "Prévoir des rames pour les variétés grimpantes.",
  }));
  EntryRef salad = b.long_entry(cp({
      "^bLa salade^b",
      "",
      "Semer un peu chaque quinzaine pour récolter sans arrêt.",
      "A l'ombre légère en été, elle monte moins vite en graines.",
  }));
  EntryRef leek = b.long_entry(cp({
      "^bLe poireau^b",
      "",
      "Semis en pépinière au printemps, repiquage en juin, les",
      "racines et les feuilles raccourcies d'un tiers.",
      "Il passe l'hiver en terre et se récolte au besoin.",
  }));
  EntryRef spring = b.long_entry(cp({
      "^bLe printemps^b",
      "",
      "Préparer la terre, semer les carottes et les salades,",
      "mettre les tomates en godets à l'abri.",
  }));
  EntryRef summer = b.long_entry(cp({
      "^bL'été^b",
      "",
      "Arroser le soir, pailler le pied des tomates, récolter",
      "les haricots tous les deux jours.",
  }));
  EntryRef autumn = b.long_entry(cp({
      "^bL'automne^b",
      "",
      "Dernières tomates, fumure des planches libres, semis",
      "d'engrais verts.",
  }));
  EntryRef spade = b.long_entry(cp({
      "^bLa bêche^b",
      "",
      "Pour retourner une terre lourde à l'automne. Garder le",
      "dos droit et enfoncer le fer avec le pied.",
  }));
  EntryRef hoe = b.long_entry(cp({
      "^bLa binette^b",
      "",
      "« Un binage vaut deux arrosages » : elle casse la croûte",
      "de la terre et coupe les herbes indésirables.",
  }));

  b.item(vegetables, cp("La tomate"), tomato);
  b.item(vegetables, cp("La carotte"), carrot);
  b.item(vegetables, cp("Le haricot"), bean);
  b.item(vegetables, cp("La salade"), salad);
  b.item(vegetables, cp("Le poireau"), leek);
  // An item without a target: a line of the list that leads to no text.
  b.item(vegetables, cp("─── Fruits (à venir) ───"));
  b.item(seasons, cp("Le printemps"), spring);
  b.item(seasons, cp("L'été"), summer);
  b.item(seasons, cp("L'automne"), autumn);
  b.item(tools, cp("La bêche"), spade);
  b.item(tools, cp("La binette"), hoe);

  // Links come after all the texts exist, since they run both ways: the tomato points to the
  // summer and the summer back to the tomato.
  b.see_also(tomato, cp("L'été"), summer);
  b.see_also(tomato, cp("Le printemps"), spring);
  b.see_also(tomato, cp("La binette"), hoe);
  b.see_also(carrot, cp("Le printemps"), spring);
  b.see_also(summer, cp("La tomate"), tomato);
  b.see_also(summer, cp("Le haricot"), bean);
  b.see_also(hoe, cp("La salade"), salad);

  int m1 = b.menu(cp("Légumes"));
  b.prompt(m1, cp("Tous les légumes"), vegetables);
  // A prompt may lead straight to a text as well as to a list.
  b.prompt(m1, cp("La tomate seule"), tomato);
  int m2 = b.menu(cp("Saisons"));
  b.prompt(m2, cp("Au fil des saisons"), seasons);
  int m3 = b.menu(cp("Outils"));
  b.prompt(m3, cp("Les outils"), tools);
}

// Units go up to 19 because the remainders of 70 and 90 count on from ten to nineteen.
const char* const kUnits[] = {"zéro",     "un",     "deux",  "trois",    "quatre",   "cinq",    "six",
                              "sept",     "huit",   "neuf",  "dix",      "onze",     "douze",   "treize",
                              "quatorze", "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
// The first two places are never read, as numbers below 20 are answered from kUnits. Seventy and
// ninety repeat the word of the ten before them.
const char* const kTens[] = {"",          "",         "vingt",    "trente",       "quarante",
                             "cinquante", "soixante", "soixante", "quatre-vingt", "quatre-vingt"};

// French words for 1 ... 999.
std::string words(int n) {
  // The result is UTF-8; the caller converts it.
  std::string out;
  if (n >= 100) {
    int h = n / 100;
    out = h == 1 ? "cent" : std::string(kUnits[h]) + " cent";
    n %= 100;
    // Round hundreds stop here, or 200 would go on to pick up "zéro". The plural s belongs to them
    // alone: 200 gives "deux cents", 201 "deux cent un".
    if (n == 0) return h > 1 ? out + "s" : out;
    out += " ";
  }
  if (n < 20) return out + kUnits[n];
  int t = n / 10, u = n % 10;
  // 70 and 90 borrow ten from the tens: 75 becomes "soixante" with unit 15, giving
  // "soixante-quinze". Since the unit is then at least 10, 70 and 90 also skip the round-tens case
  // below.
  if (t == 7 || t == 9) {
    u += 10;
  }
  std::string tens = kTens[t];
  // Only 80 takes the s, and only with nothing after it: 80 is "quatre-vingts", 83
  // "quatre-vingt-trois".
  if (u == 0) return out + tens + (t == 8 ? "s" : "");
  // 21 gives "vingt et un" and 71, with unit 11, "soixante et onze"; 81 and 91 fall through to the
  // hyphen: "quatre-vingt-un", "quatre-vingt-onze".
  if ((u == 1 || u == 11) && t != 8 && t != 9) return out + tens + " et " + kUnits[u];
  return out + tens + "-" + kUnits[u];
}

// The numbers from 1 to 320 in words: a list that is read in pages.
void numbers(GuideBuilder& b) {
  b.title(cp("Les nombres en toutes lettres"));
  b.credit_lines(cp({"Guide de démonstration de Quillor", "Une liste de 320 entrées"}));
  EntryRef list = b.short_entry();
  for (int n = 1; n <= 320; ++n) {
    char head[16];
    // The number is padded to three places so that the words line up; with 320 as the largest,
    // five characters and the ending 0 fit in the buffer.
    std::snprintf(head, sizeof head, "%3d  ", n);
    std::string name = words(n);
    // Every tenth number leads to a text of its own, 32 in all; the others are plain lines.
    if (n % 10 == 0) {
      // The joined strings are temporaries seen through views. They last until the end of this
      // statement, by which time cp has copied them, so the list must not be stored and used
      // later.
      EntryRef text = b.long_entry(cp({"^b" + std::to_string(n) + "^b s'écrit :", "", "   " + name}));
      b.item(list, cp(head + name), text);
    } else {
      b.item(list, cp(head + name));
    }
  }
  int m = b.menu(cp("Nombres"));
  b.prompt(m, cp("De 1 à 320"), list);
}

// A guide without menus: its visit starts at its first entry.
void notes(GuideBuilder& b) {
  b.title(cp("Carnet sans menus"));
  b.credit_lines(cp({"Guide de démonstration de Quillor"}));
  EntryRef list = b.short_entry();
  EntryRef first = b.long_entry(
      cp({"^bPremière note^b", "", "Ce guide n'a pas de menus : la visite", "commence à sa première entrée."}));
  EntryRef second = b.long_entry(
      cp({"^bDeuxième note^b", "", "Les flèches ^C18 et ^C19 de la ligne", "\"Voir:\" mènent aux notes voisines."}));
  b.item(list, cp("Première note"), first);
  b.item(list, cp("Deuxième note"), second);
  // The link goes one way: the first note has no link to the second.
  b.see_also(second, cp("Première note"), first);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage : make_demo DOSSIER\n");
    // Exit code 2 means a missing argument, 1 a failure while building or writing, 0 success.
    return 2;
  }
  std::string dir = argv[1];
  try {
    GuideBuilder garden_guide;
    garden(garden_guide, "Le jardin potager");
    garden_guide.write(dir + "/JARDIN.NG");

    GuideBuilder defective;
    // 40 bytes: the title field has no 0 byte left to end it.
    garden(defective, "Le jardin potager, édition complète 1994");
    defective.write(dir + "/JARDIN2.NG");

    GuideBuilder numbers_guide;
    numbers(numbers_guide);
    numbers_guide.write(dir + "/nombres.ng");

    GuideBuilder notes_guide;
    notes(notes_guide);
    notes_guide.write(dir + "/CARNET.NG");

    // These bytes are written directly, without the builder.
    write_file(dir + "/ABIME.NG", std::string(400, 'x'));
  } catch (const std::exception& e) {
    // Guides written before the failure stay in the directory.
    std::fprintf(stderr, "make_demo : %s\n", e.what());
    return 1;
  }
  return 0;
}
