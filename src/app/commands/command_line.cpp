/*
 * Turns the program's arguments into one checked request, answers those that need no screen, and
 * words the lines printed once a run is over. Parsing goes left to right: options found in a table
 * change the request and may read their own value from the arguments still waiting, while other
 * words are gathered as paths. Only after the last argument are the paths counted and looked up on
 * disk, as a start-up folder or guide or as the guide to export. A refusal at any step replaces
 * the whole request, so its action must be tested before its other fields are used.
 */
#include "app/commands/command_line.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ostream>
#include <string_view>

#include "app/finder/finder.h"
#include "app/frame/about.h"
#include "diag/probes.h"
#include "diag/program_dir.h"
#include "guide/registry.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"

namespace quillor::app {

namespace {

constexpr std::string_view kSeeHelp = " ; quillor --help donne l'usage.";

constexpr std::string_view kEndOfOptions = "--";

// The arguments not read yet; an option that takes values reads them from
// here. A "--" ends the options wherever it stands, also where an option
// waits for its value: the value is then the name after it, so that
// "--export -- -guide.ng" exports a guide whose name begins with "-".
class Args {
 public:
  // Keeps a reference, not a copy, so the vector must outlive this object and every string
  // reference that next() gives.
  explicit Args(const std::vector<std::string>& all) : all_(all) {}
  bool done() const { return at_ == all_.size(); }
  // Does no bounds check: callers test done() first.
  const std::string& next() { return all_[at_++]; }
  bool options_ended() const { return options_ended_; }
  // Takes a "--" standing next; whether there was one.
  bool take_end_of_options() {
    // Once options have ended, a second "--" is not skipped but read as an ordinary name.
    if (options_ended_ || done() || all_[at_] != kEndOfOptions) return false;
    ++at_;
    options_ended_ = true;
    return true;
  }

 private:
  const std::vector<std::string>& all_;
  std::size_t at_ = 0;
  bool options_ended_ = false;
};

// One row of the option table. The handler is a plain function pointer, so it can capture nothing
// and works only through the request and the remaining arguments.
struct Option {
  std::string_view name;
  std::string_view alias;  // the one-letter form, or ""
  bool answers_at_once;    // the rest of the line is not read
  void (*take)(Request& request, Args& rest);
};

// Starts from a fresh request, so a guide, folder or output gathered earlier does not survive a
// refusal.
Request refused(std::string error) {
  Request request;
  request.action = Request::Action::kRefuse;
  request.error = std::move(error);
  return request;
}

// The value an option takes from the next argument; a refusal when there
// is none.
void take_value(Request& r, Args& rest, std::string_view option, std::string_view what, std::string& value) {
  // The result is not needed: with or without a "--", the value is whatever stands next. For
  // "--export --" alone, this step uses up the last argument and the test below refuses.
  rest.take_end_of_options();
  if (rest.done()) {
    r = refused(std::string(option).append(" demande ").append(what).append(kSeeHelp));
    return;
  }
  // The next argument is taken even if it looks like an option: "--export --utf8" names a guide
  // called "--utf8".
  value = rest.next();
  if (value.empty()) r = refused(std::string(option).append(" demande ").append(what).append(kSeeHelp));
}

constexpr Option kOptions[] = {
    {"--help", "-h", true, [](Request& r, Args&) { r.action = Request::Action::kHelp; }},
    {"--version", "", true, [](Request& r, Args&) { r.action = Request::Action::kVersion; }},
    {"--export", "", false,
     [](Request& r, Args& rest) {
       // Must come before the value is read: a refusal overwrites the action, and setting it
       // afterwards would hide that refusal.
       r.action = Request::Action::kExport;
       take_value(r, rest, "--export", "le guide à exporter", r.guide);
     }},
    {"--utf8", "", false, [](Request& r, Args&) { r.utf8 = true; }},
    {"--output", "-o", false,
     [](Request& r, Args& rest) { take_value(r, rest, "-o", "le fichier à écrire", r.output); }},
};

// Matches whole arguments only, so "-oFICHIER" or "--output=FICHIER" is unknown. The empty alias
// is skipped so that it can never match an empty argument.
const Option* find_option(std::string_view arg) {
  for (const Option& option : kOptions)
    if (arg == option.name || (!option.alias.empty() && arg == option.alias)) return &option;
  return nullptr;
}

std::string with_slash(std::string dir) {
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

// Fills the folder or guide of `request` from the path the user gave, or
// makes it a refusal. The path is made absolute with links resolved, so
// that the finder's lines show where the guides really are.
void take_path(const std::string& given, Request& request) {
  char resolved[PATH_MAX];
  struct stat st {};
  if (::realpath(given.c_str(), resolved) == nullptr || ::stat(resolved, &st) != 0) {
    // The message quotes the path as the user typed it, not the resolved one.
    request = refused(errno == ENOENT ? quoted(given) + " : fichier ou dossier introuvable."
                                      : quoted(given) + " : " + reason_of(file::dos_error(errno)) + ".");
    return;
  }
  const std::string path = resolved;
  if (S_ISDIR(st.st_mode)) {
    // Listing a folder needs read permission, and reaching the files in it needs search
    // permission, hence both bits.
    if (::access(path.c_str(), R_OK | X_OK) != 0) {
      request = refused(quoted(given) + " : dossier illisible (" + reason_of(file::dos_error(errno)) + ").");
      return;
    }
    request.folder = with_slash(path);
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    request = refused(quoted(given) + " n'est ni un dossier ni un fichier.");
    return;
  }
  // Opened and closed at once, only to tell a file that cannot be read from one that is readable
  // but not a guide; each gets its own message.
  const file::Handle handle = file::open(path, file::Mode::kRead);
  if (handle == file::kNoHandle) {
    request = refused(quoted(given) + " : fichier illisible (" + reason_of(file::last_error()) + ").");
    return;
  }
  file::close(handle);
  std::string reason, title;
  if (!guide::is_guide_file(path, reason, title)) {
    request = refused(quoted(given) + " n'est pas un Norton Guide (" + cp437::to_utf8(reason) + ").");
    return;
  }
  request.guide = path;
  // The path is absolute, so a slash is always found: "/g/A.NG" gives "/g/", with the ending slash
  // that the folder field promises.
  request.folder = path.substr(0, path.rfind('/') + 1);
}

std::string or_unknown(const std::string& dir) { return dir.empty() ? "(inconnu)" : dir; }

// The guide of --export, checked as a guide named alone is; a folder is
// refused.
void take_export(Request& request, const std::vector<std::string>& paths) {
  // The guide came as the option's value, so any path left over is a second one.
  if (!paths.empty()) {
    request = refused(std::string("--export prend un seul guide").append(kSeeHelp));
    return;
  }
  // A copy is needed, because the field is cleared next and a refusal replaces the whole request.
  // Clearing it lets an empty guide after take_path mean that a folder was named.
  const std::string given = request.guide;
  request.guide.clear();
  take_path(given, request);
  if (request.action == Request::Action::kRefuse || !request.guide.empty()) return;
  request = refused(quoted(given) + " est un dossier : --export demande un guide.");
}

}  // namespace

Request parse_command_line(const std::vector<std::string>& args) {
  Request request;
  std::vector<std::string> paths;
  Args rest(args);
  while (!rest.done()) {
    if (rest.take_end_of_options()) continue;
    const std::string& arg = rest.next();
    // An empty argument and a lone "-" count as paths, as does everything after "--".
    if (rest.options_ended() || arg.size() < 2 || arg.front() != '-') {
      paths.push_back(arg);
    } else if (const Option* option = find_option(arg)) {
      option->take(request, rest);
      // Leaving here means "--help" wins over whatever follows it, but not over a bad option
      // before it. Paths already gathered are then never checked.
      if (option->answers_at_once || request.action == Request::Action::kRefuse) return request;
    } else {
      return refused(std::string("option inconnue ").append(quoted(arg)).append(kSeeHelp));
    }
  }
  if (request.action == Request::Action::kExport) {
    take_export(request, paths);
    return request;
  }
  // An export has already returned, so these options have nothing to act on. The output test is
  // enough to detect -o, since an empty value was refused earlier.
  if (request.utf8 || !request.output.empty())
    return refused(std::string("--utf8 et -o ne servent qu'avec --export").append(kSeeHelp));
  if (paths.size() > 1) return refused(std::string("un seul dossier ou guide à la fois").append(kSeeHelp));
  // With no path the request stays a run with empty folder and guide.
  if (paths.size() == 1) take_path(paths.front(), request);
  return request;
}

std::string parting_line() {
  if (!finder_state().none_found) return {};
  return "quillor : aucun guide (*.NG) trouvé ; pour lire les guides d'un dossier : quillor DOSSIER\n";
}

// The file name is preferred to the operation; with neither, the sentence simply ends after
// "erreur". The filter compares unsigned bytes, so accented UTF-8 letters, whose bytes are 0x80
// and above, pass unchanged.
std::string stopped_line(const platform::Break& stop) {
  std::string what;
  if (stop.error && !stop.error->file_name.empty()) {
    const std::string& path = stop.error->file_name;
    // Shows only the last part of the path: "/f/T.DBF" gives "T.DBF". Without a slash, rfind gives
    // npos, which plus 1 wraps to 0 and keeps the whole name.
    what = " sur le fichier " + quoted(path.substr(path.rfind('/') + 1));
  } else if (stop.error && !stop.error->operation.empty()) {
    what = " dans l'opération " + stop.error->operation;
  }
  // Names come from outside: no control byte reaches the terminal.
  for (char& c : what)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return "arrêt du programme : l'opération a été stoppée après une erreur" + what + ".";
}

std::optional<int> answer_without_screen(const Request& request, std::ostream& out, std::ostream& err) {
  switch (request.action) {
    case Request::Action::kHelp: out << usage_text() << std::flush; return 0;
    case Request::Action::kVersion: out << "quillor " << kProgramVersion << std::endl; return 0;
    case Request::Action::kRefuse: err << "quillor : " << request.error << std::endl; return kExitRefused;
    case Request::Action::kExport: return export_guide(request, out, err);
    case Request::Action::kRun: break;
  }
  // No value tells the caller to go on and take the screen; an exit code means the work is
  // finished.
  return std::nullopt;
}

// Both fields are assigned even when empty, so values from an earlier start do not linger.
void start_with(const Request& request) {
  FinderState& state = finder_state();
  state.folder = request.folder;
  state.given = request.guide;
}

std::string usage_text() {
  std::string text =
      "Usage : quillor [DOSSIER | GUIDE.NG]\n"
      "        quillor --export GUIDE.NG [--utf8] [-o FICHIER]\n"
      "Lecteur plein écran des fichiers d'aide Norton Guide (.NG).\n"
      "\n"
      "  DOSSIER      liste les guides de ce dossier au lieu du dossier courant\n"
      "  GUIDE.NG     ouvre ce guide dès le démarrage (Alt-O ouvre ensuite les autres)\n"
      "  --export GUIDE.NG\n"
      "               écrit tout le guide en texte, comme l'export du guide entier\n"
      "               (page de code 437, lignes CR LF), sur la sortie standard,\n"
      "               sans prendre l'écran\n"
      "  --utf8       avec --export : le texte en UTF-8, lignes LF (pour grep, less...)\n"
      "  -o FICHIER   avec --export : écrit dans FICHIER, remplacé une fois complet\n"
      "  -h, --help   affiche cette aide\n"
      "  --version    affiche la version\n"
      "  --           termine les options : un nom qui commence par « - » est\n"
      "               alors un dossier ou un guide (quillor --export -- -a.ng)\n"
      "\n"
      "Touches : F1 à F10, aussi par Alt-1 … Alt-0 quand le terminal garde les\n"
      "touches de fonction ; F10 ou Alt + lettre ouvre la barre de menus, Alt-O\n"
      "ouvre un autre guide, Alt-P imprime ou exporte, Ctrl-Q quitte. F7 cherche\n"
      "un texte dans le texte affiché, dans le guide ou dans tous les guides.\n"
      "\n"
      "Imprimantes : LPT1, LPT2 et LPT3 sont /dev/lp0, /dev/lp1 et /dev/lp2 ; les\n"
      "variables QUILLOR_LPT1, QUILLOR_LPT2 et QUILLOR_LPT3 les dirigent vers un\n"
      "autre périphérique ou vers un fichier.\n"
      "\n"
      "Fichiers : les guides (*.NG) sont cherchés dans le dossier courant (ou\n"
      "DOSSIER) et dans celui du programme :\n  ";
  text += or_unknown(diag::program_places().program);
  text +=
      "\nles exports des guides (.TXT) sont écrits dans le dossier courant ; le\n"
      "programme garde ses propres fichiers (l'aide, les Post-It et leurs exports,\n"
      "ERREUR.LOG) dans :\n  ";
  text += or_unknown(diag::program_places().own);
  text += '\n';
  return text;
}

}  // namespace quillor::app
