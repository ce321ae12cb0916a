// The whole program killed at every file operation of each action that
// writes, then started again on what survived, as a user would after a
// power cut or a kill: nothing the user wrote is lost or doubled, a
// deletion is whole or undone, no record is blank, every index agrees with
// its table, no work file is left, and a guide is never written but for
// the 40 bytes of its title repair.
//
// Each run is the program (run_main_loop) on the headless console over files kept
// in memory. A kill stops every later file operation; at the program's
// next key wait the run is ended, as the process would have been. The
// next run then opens the help (F1) and the Post-It manager and leaves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/commands/command_line.h"
#include "help/help_impl.h"
#include "help/store/help_files.h"
#include "notes/store.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/base/memory_backend.h"
#include "platform/base/strings.h"
#include "platform/console/keys.h"
#include "platform/table/areas.h"
#include "platform/table/table.h"
#include "support/app_fixture.h"
#include "support/reset_all.h"
#include "support/xbase_files.h"

namespace quillor::test {
namespace {

namespace store = help::store;

// The end of a run killed in the middle of its work.
struct Killed : platform::PassesRecovery {};

std::string cp(std::string_view utf8) { return cp437::from_utf8(utf8); }

std::string ymd(platform::Date d) {
  if (d.empty()) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
  return buf;
}

// What a run leaves that the user cares about, each part in record order.
struct Survivors {
  std::vector<std::string> help;   // "INDEX|PERSO|REF", the standard text's presence as "+"
  std::vector<std::string> notes;  // "TITLE|yyyymmdd|text"
  std::string guide;               // the guide's bytes
  std::string export_text;         // the export file, "" when there is none
  bool operator==(const Survivors&) const = default;
};

std::string describe(const Survivors& s) {
  std::string out = "help:";
  for (const std::string& h : s.help) out += " [" + cp437::to_utf8(h) + "]";
  out += "\nnotes:";
  for (const std::string& n : s.notes) out += " [" + cp437::to_utf8(n) + "]";
  out += "\nguide: " + std::to_string(s.guide.size()) + " bytes, export: " + std::to_string(s.export_text.size());
  return out;
}

// One action that writes: the files it starts from, and its keys from the
// start of the program to its end.
struct Action {
  std::string name;
  std::function<void()> prepare;
  std::function<void(con::Headless&)> keys;
  // Survivors a kill may leave besides those before and after the action
  // (the steps of an edit stored one field at a time).
  std::function<bool(const Survivors&)> also_allowed = {};
  // Keys given only once a text is on the screen, for the boxes that come
  // after a run that reads the keyboard for Escape as it goes.
  std::vector<std::pair<std::string, std::vector<int>>> answers = {};
  // One replacement: what a kill leaves is the old files or the new ones
  // even before the next start looks at them.
  bool whole_at_once = false;
};

class CrashHarness : public AppTest {
 protected:
  CrashHarness() : use_(mem_) {}

  std::string own() const { return home.path() + "/"; }
  std::string here() const { return dir.path() + "/"; }
  std::string guide_path() const { return here() + "JARDIN.NG"; }
  std::string share() const { return "/livre/"; }

  // ---- The files of the start --------------------------------------------------------------

  void new_files(bool long_title = false, int delivered = 2) {
    mem_ = file::MemoryBackend();
    mem_.add_directory(dir.path());
    mem_.add_directory(home.path());
    mem_.add_directory(share());
    mem_.set_current_dir(dir.path());
    GuideBuilder g;
    g.title(long_title ? "Un titre de quarante caracteres exacteme" : "Jardin");
    auto list = g.short_entry();
    g.item(list, "Semis", g.long_entry({"Semer en mars."}));
    g.item(list, "Taille", g.long_entry({"Tailler en hiver."}));
    g.prompt(g.menu("Potager"), "Tout", list);
    const std::vector<std::uint8_t> bytes = g.build();
    mem_.add_file(guide_path(), std::string(bytes.begin(), bytes.end()));
    delivered_help = share();
    ASSERT_TRUE(store::write_table(share(), delivered_pages(delivered)));
  }
  // The delivered help of a version: version 1 lacks the page of the
  // finder's screen, which version 2 brings.
  static std::vector<store::Page> delivered_pages(int version) {
    std::vector<store::Page> pages = {
        {"", cp("UTILISATION DE L'AIDE"), cp("Comment lire l'aide."), ""},
        {"POSTIT-1", cp("POST-IT"), cp("Les notes."), ""},
        {"ABOUT-1", cp("A PROPOS"), version == 1 ? cp("Version un.") : cp("Version deux."), ""}};
    if (version == 2) pages.push_back({"IMPORT_NG-1", cp("LA LISTE DES GUIDES"), cp("Choisir un guide."), ""});
    return pages;
  }
  // His help table: a delivered version with his personal texts.
  void his_help(int version) {
    ASSERT_TRUE(store::write_table(own(), delivered_pages(version)));
    auto t = table::Table::open(own() + std::string(store::kTable), {.exclusive = true});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->open_index(own() + std::string(store::kTitleIndex)));
    ASSERT_TRUE(t->open_index(own() + std::string(store::kRefIndex)));
    t->set_order(0);
    ASSERT_TRUE(t->go_to(2));
    ASSERT_TRUE(t->put("PERSO", platform::Value::memo(cp("Ma note sur les Post-It."))));
    ASSERT_TRUE(t->append_record(
        {{"INDEX", platform::Value(cp("MES ADRESSES"))}, {"PERSO", platform::Value::memo(cp("Rue des Lilas."))}}));
    ASSERT_TRUE(t->close());
  }
  void his_notes(int count = 4) {
    const std::string path = own() + "POSTIT.DBF";
    ASSERT_TRUE(table::Table::create(path, {{"TITRE", 'C', 20, 0}, {"DATE", 'D', 8, 0}, {"CONTENU", 'M', 10, 0}}));
    auto t = table::Table::open(path, {.exclusive = true});
    ASSERT_TRUE(t);
    const char* titles[] = {"RADIS", "CAROTTES", "POIREAUX", "NAVETS", "CHOUX"};
    const int days[] = {5, 2, 9, 1, 7};
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(t->append_record({{"TITRE", platform::Value(platform::centre(titles[i], 20))},
                                    {"DATE", platform::Value(platform::Date::from_ymd(2026, 2, days[i]))},
                                    {"CONTENU", platform::Value::memo("texte " + std::to_string(i + 1))}}));
    ASSERT_TRUE(t->close());
  }
  // The files as they stand, to start each run of an action from.
  std::map<std::string, std::string> snapshot() const {
    std::map<std::string, std::string> files;
    for (const std::string& d : {here(), own(), share()}) {
      std::vector<file::DirEntry> found;
      const_cast<file::MemoryBackend&>(mem_).list(d, "*", false, found);
      for (const file::DirEntry& f : found) files[d + f.name] = mem_.bytes(d + f.name);
    }
    return files;
  }
  void restore(const std::map<std::string, std::string>& files) {
    mem_ = file::MemoryBackend();
    for (const std::string& d : {dir.path(), home.path(), std::string("/livre")}) mem_.add_directory(d);
    mem_.set_current_dir(dir.path());
    for (const auto& [path, bytes] : files) mem_.add_file(path, bytes);
  }

  // ---- Runs ------------------------------------------------------------------------------

  // A new process: every module as at start, no handle, no lock.
  void new_process() {
    reset_all();
    screen.forget_script();
    answered_.assign(answers_.size(), false);
    file::reset();
    mem_.restart();
    snapshots.clear();
    platform::set_today(later_ ? platform::Date::from_ymd(2026, 9, 1) : platform::Date::from_ymd(2026, 3, 14));
  }
  // The program with `keys` to its end; an error box ends the run (and
  // fails the test). False when it did not end by itself.
  bool run_program(const std::function<void(con::Headless&)>& keys) {
    keys(screen);
    for (int i = 0; i < 400; ++i)
      screen.at_wait([this] {
        answer_boxes();
        if (!shows("Stopper l'opération")) return;
        error_box = screen.describe();
        platform::set_error_handler([](platform::ErrorRecord&) { return platform::Answer::use_default(); });
        if (std::uncaught_exceptions() == 0) throw Killed{};
      });
    try {
      const int code = run();
      EXPECT_EQ(code, 0) << screen.describe();
    } catch (const Killed&) {
      return false;
    }
    return true;
  }
  // The program with `keys`, killed at file operation `n`: a process of its
  // own, which ends at its first key wait after the kill (or at its end)
  // the way a killed process ends, at once, handing back the files as the
  // kill left them.
  void run_killed(const std::function<void(con::Headless&)>& keys, long n) {
    run_killed_body(n, [this, keys] {
      keys(screen);
      run();
    });
  }
  void run_killed_body(long n, const std::function<void()>& body) {
    const std::string saved = scratch_.file("files");
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      mem_.kill_at(n);
      auto leave = [this, saved] {
        // What the kill left, read as the next process would see it.
        file::reset();
        mem_.restart();
        save_files(saved);
        ::_exit(0);
      };
      for (int i = 0; i < 400; ++i)
        screen.at_wait([this, leave] {
          if (mem_.killed()) leave();
          answer_boxes();
        });
      try {
        body();
      } catch (...) {
      }
      leave();
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the killed run ended badly: " << status;
    restore(load_files(saved));
  }
  void answer_boxes() {
    for (std::size_t i = 0; i < answers_.size(); ++i)
      if (!answered_[i] && shows(answers_[i].first)) {
        answered_[i] = true;
        for (int k : answers_[i].second) screen.key(k);
      }
  }
  void save_files(const std::string& path) {
    std::string out;
    for (const auto& [name, bytes] : snapshot()) out += name + '\n' + std::to_string(bytes.size()) + '\n' + bytes;
    write_bytes(path, out);
  }
  static std::map<std::string, std::string> load_files(const std::string& path) {
    const std::string in = read_bytes(path);
    std::map<std::string, std::string> files;
    for (std::size_t at = 0; at < in.size();) {
      const std::size_t a = in.find('\n', at), b = in.find('\n', a + 1);
      const std::size_t size = std::stoul(in.substr(a + 1, b - a - 1));
      files[in.substr(at, a - at)] = in.substr(b + 1, size);
      at = b + 1 + size;
    }
    return files;
  }
  // The next start after a stop: F1 on the finder, the guide opened, the
  // Post-It manager opened and left, the program left.
  void next_start() {
    error_box.clear();
    // Months later: no note is of the day, so no reminder comes first.
    later_ = true;
    const auto answers = std::exchange(answers_, {});
    new_process();
    const bool ended = run_program([](con::Headless& s) {
      s.keys({keys::kEnter, keys::kF1, 'q', keys::kEnter, keys::f(10), keys::kDown, keys::kDown, keys::kDown,
              keys::kEnter, keys::kEsc, keys::ctrl('Q')});
    });
    EXPECT_TRUE(ended);
    EXPECT_EQ(error_box, "") << "an error box at the next start";
    EXPECT_EQ(screen.pending(), 0u) << "the next start went another way:\n" << screen.describe();
    later_ = false;
    answers_ = answers;
    new_process();
  }

  // ---- What survived ---------------------------------------------------------------------

  Survivors survivors() {
    Survivors s;
    s.guide = mem_.bytes(guide_path());
    s.export_text = mem_.bytes(here() + "SORTIE.TXT") + "|" + mem_.bytes(own() + "COURSES.TXT");
    if (auto t = table::Table::open(own() + std::string(store::kTable), {.read_only = true})) {
      for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
        t->go_to(n);
        EXPECT_FALSE(t->deleted()) << "help record " << n << " marked deleted";
        s.help.push_back(platform::trim_right(t->get("INDEX").text()) + "|" + t->get("PERSO").text() + "|" +
                         platform::trim_right(t->get("REF").text()) + (t->get("STANDARD").text().empty() ? "" : "+"));
      }
    }
    if (auto t = table::Table::open(own() + "POSTIT.DBF", {.read_only = true})) {
      for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
        t->go_to(n);
        EXPECT_FALSE(t->deleted()) << "note " << n << " marked deleted";
        const platform::Date d = t->get("DATE").date();
        s.notes.push_back(platform::trim_both(t->get("TITRE").text()) + "|" + ymd(d) + "|" + t->get("CONTENU").text());
      }
    }
    table::reset_tables();
    return s;
  }
  // No blank record, every index in step, no work file.
  void expect_sound(const Survivors& s) {
    for (std::size_t i = 1; i < s.help.size(); ++i) EXPECT_NE(s.help[i].substr(0, 2), "||") << "a blank help page";
    for (const std::string& n : s.notes) EXPECT_NE(n.substr(0, 1) + n.substr(n.rfind('|')), "||") << "a blank note";
    if (auto t = table::Table::open(own() + std::string(store::kTable), {.exclusive = true})) {
      bool rebuilt = false;
      EXPECT_TRUE(t->open_checked_index(own() + std::string(store::kTitleIndex), store::kTitleKey, rebuilt));
      EXPECT_FALSE(rebuilt) << "HELPIND.NTX out of step after the next start";
      EXPECT_TRUE(t->open_checked_index(own() + std::string(store::kRefIndex), store::kRefKey, rebuilt));
      EXPECT_FALSE(rebuilt) << "HELPREF.NTX out of step after the next start";
    }
    table::reset_tables();
    new_process();
    EXPECT_EQ(work_files(), std::vector<std::string>{});
  }
  std::vector<std::string> work_files() {
    std::vector<std::string> left;
    for (const auto& [path, bytes] : snapshot()) {
      const std::string name = path.substr(path.rfind('/') + 1);
      if (name.back() == '$' || name.find(".RPL") != std::string::npos || name.rfind("TEMP", 0) == 0 ||
          name.find(".part") != std::string::npos || name.find(".tmp") != std::string::npos)
        left.push_back(path);
    }
    return left;
  }

  // ---- The proof -------------------------------------------------------------------------

  // Runs `action` whole to count its file operations and to know what it
  // leaves, then once for each operation, killed there; gives the number
  // of kill points.
  long kill_everywhere(const Action& action) {
    SCOPED_TRACE(action.name);
    action.prepare();
    answers_ = action.answers;
    const std::map<std::string, std::string> start = snapshot();
    // Before: what the next start makes of the files untouched (the first
    // F1 of a run merges the delivered pages: then the same as after).
    const Survivors untouched = survivors();
    next_start();
    const Survivors before = survivors();
    restore(start);
    new_process();
    const long first = mem_.operations();
    EXPECT_TRUE(run_program(action.keys)) << "the action runs to its end";
    EXPECT_EQ(screen.pending(), 0u) << "the action went another way:\n" << screen.describe();
    const long steps = mem_.operations() - first;
    const Survivors done = survivors();
    done_export_ = done.export_text;
    next_start();
    const Survivors after = survivors();
    EXPECT_NE(untouched, after) << "the action changes something";
    expect_sound(after);
    int old_kept = 0, new_kept = 0, left_new = 0;
    for (long n = 1; n <= steps; ++n) {
      SCOPED_TRACE("killed at operation " + std::to_string(n) + " of " + std::to_string(steps));
      restore(start);
      new_process();
      run_killed(action.keys, n);
      if (action.whole_at_once) {
        const Survivors left = survivors();
        EXPECT_TRUE(left == untouched || left == done) << "as the kill left it:\n" << describe(left);
        left_new += left == done && left != untouched;
      }
      next_start();
      const Survivors found = survivors();
      const bool allowed = found == before || found == after || (action.also_allowed && action.also_allowed(found));
      EXPECT_TRUE(allowed) << describe(found) << "\nbefore:\n" << describe(before) << "\nafter:\n" << describe(after);
      expect_guide_kept(untouched.guide, found.guide);
      old_kept += found == before;
      new_kept += found == after && found != before;
      expect_sound(found);
      if (n % 37 == 1) read_back_outside(n);
      if (HasFailure()) break;
    }
    EXPECT_GT(old_kept, 0) << "no kill left the files as they were";
    if (before != after) {
      EXPECT_GT(new_kept, 0) << "no kill came after the action was safe";
    }
    std::string raw;
    if (action.whole_at_once)
      raw.append("; ").append(std::to_string(left_new)).append(" left the new files before any restart");
    std::printf("%s: %ld kill points (%d before, %d after, %d between%s), %d tables read outside\n",
                action.name.c_str(), steps, old_kept, new_kept, static_cast<int>(steps) - old_kept - new_kept,
                raw.c_str(), read_back_);
    if (have_checker()) {
      EXPECT_GT(read_back_, 0);
    }
    return steps;
  }

  // A guide is written only in its 40 title bytes (offset 8), by the repair.
  static void expect_guide_kept(const std::string& was, const std::string& is) {
    ASSERT_EQ(was.size(), is.size()) << "the guide changed size";
    for (std::size_t i = 0; i < was.size(); ++i)
      if (was[i] != is[i]) {
        EXPECT_TRUE(i >= 8 && i < 48) << "guide byte " << i << " changed";
      }
  }

  // The survivors written to real files and read by the two Python readers
  // and the format checker, indexes included.
  void read_back_outside(long n) {
    if (!have_checker()) return;
    const std::map<std::string, std::string> files = snapshot();
    TempDir out;
    for (const auto& [path, bytes] : files)
      if (path.rfind(own(), 0) == 0) write_bytes(out.file(path.substr(own().size())), bytes);
    for (const char* table : {"HELP.DBF", "POSTIT.DBF"}) {
      if (!files.count(own() + table)) continue;
      std::vector<std::string> indexes;
      if (std::string(table) == "HELP.DBF") indexes = {out.file(store::kTitleIndex), out.file(store::kRefIndex)};
      const CommandRun check = xbcheck(out.file(table), indexes);
      ++read_back_;
      EXPECT_NE(check.output.find("SUMMARY: 0 errors"), std::string::npos) << table << " after a kill at " << n << ":\n"
                                                                           << check.output;
      const auto views = python_view(out.file(table));
      EXPECT_EQ(views.at("dbfread"), views.at("dbf")) << table;
    }
  }

  file::MemoryBackend mem_;
  file::UseBackend use_;
  std::string error_box;
  bool later_ = false;
  TempDir scratch_;
  std::vector<std::pair<std::string, std::vector<int>>> answers_;
  std::vector<bool> answered_;
  std::string done_export_;
  int read_back_ = 0;
};

// Keys from the start of the program to the Post-It manager, over the
// guide opened from the finder.
void to_the_manager(con::Headless& s) {
  s.keys({keys::kEnter, keys::kEnter, keys::f(10), keys::kDown, keys::kDown, keys::kDown, keys::kEnter});
}
// Then out of the manager and of the program.
void leave_the_manager(con::Headless& s) { s.keys({keys::kEsc, keys::ctrl('Q')}); }

using Keys = std::function<void(con::Headless&)>;

class NotesActions : public CrashHarness {
 protected:
  Action notes_action(std::string name, Keys in_manager, bool whole_at_once = false) {
    Action a{std::move(name),
             [this] {
               new_files();
               his_help(2);
               his_notes();
             },
             [in_manager](con::Headless& s) {
               to_the_manager(s);
               in_manager(s);
               leave_the_manager(s);
             }};
    a.whole_at_once = whole_at_once;
    return a;
  }
};

TEST_F(NotesActions, New) {
  Action action = notes_action("Post-It : Nouveau", [](con::Headless& s) {
    s.key(keys::kEnter);  // "Nouveau"
    s.type("semis");
    s.keys({keys::kEnter, keys::kEnter});  // the title, today's date
    s.type("tomates");
    s.key(keys::kCtrlEnd);  // the text saved
  });
  // The title is stored before the text is typed.
  action.also_allowed = [](const Survivors& s) { return s.notes.size() == 5 && s.notes.back() == "SEMIS|20260314|"; };
  RecordProperty("kill_points", static_cast<int>(kill_everywhere(action)));
}

TEST_F(NotesActions, Editing) {
  RecordProperty("kill_points", static_cast<int>(kill_everywhere(notes_action("Post-It : Ouvrir", [](con::Headless& s) {
                   s.keys({'O', keys::kEnter, keys::kEnter});  // "Ouvrir", the note offered (4)
                   s.keys({keys::kEnter, keys::kEnter});       // its title and date kept
                   s.type("Semer. ");
                   s.key(keys::kCtrlEnd);
                 }))));
}

TEST_F(NotesActions, DeletingByNumber) {
  RecordProperty("kill_points", static_cast<int>(kill_everywhere(notes_action(
                                    "Post-It : Effacer n°2",
                                    [](con::Headless& s) {
                                      s.keys({'E', keys::kEnter, keys::kEnter});  // "Effacer", "Non" to the date
                                      s.type("2");
                                      s.keys({keys::kEnter, 'o'});
                                    },
                                    true))));
}

TEST_F(NotesActions, ErasingByDate) {
  RecordProperty("kill_points", static_cast<int>(kill_everywhere(notes_action(
                                    "Post-It : Effacer par date",
                                    [](con::Headless& s) {
                                      s.keys({'E', keys::kEnter, 'O'});
                                      s.type("060226");  // three notes are older
                                      s.key('O');
                                    },
                                    true))));
}

TEST_F(NotesActions, Sorting) {
  RecordProperty("kill_points", static_cast<int>(kill_everywhere(notes_action(
                                    "Post-It : Trier",
                                    [](con::Headless& s) {
                                      s.keys({'T', keys::kEnter});
                                    },
                                    true))));
}

TEST_F(NotesActions, Exporting) {
  RecordProperty("kill_points", static_cast<int>(kill_everywhere(notes_action(
                                    "Post-It : Exporter",
                                    [](con::Headless& s) {
                                      s.keys({'E', 'E', keys::kEnter, keys::kEnter});  // "Exporter", the note offered
                                      s.type("courses");
                                      s.keys({keys::kEnter, keys::kEnter});
                                    },
                                    true))));
}

class HelpActions : public CrashHarness {
 protected:
  Action help_action(std::string name, int his_version, Keys in_help, bool whole_at_once = false) {
    Action a{std::move(name),
             [this, his_version] {
               new_files();
               his_help(his_version);
               his_notes();
             },
             [in_help](con::Headless& s) {
               s.keys({keys::kEnter, keys::kF1});  // the about box, F1 on the finder
               in_help(s);
               s.keys({'q', keys::ctrl('Q')});
             }};
    a.whole_at_once = whole_at_once;
    return a;
  }
};

TEST_F(HelpActions, TheFirstF1MergesTheDeliveredPages) {
  RecordProperty("kill_points", static_cast<int>(kill_everywhere(help_action(
                                    "Aide : fusion des pages livrées", 1, [](con::Headless&) {}, true))));
}

TEST_F(HelpActions, CreatingAPage) {
  RecordProperty("kill_points", static_cast<int>(kill_everywhere(help_action("Aide : Créer", 2, [](con::Headless& s) {
                   s.key('c');
                   s.type("mon jardin");
                   s.key(keys::kEnter);
                   s.type("Arroser le soir.");
                   s.keys({keys::f(5), keys::kEnter});
                 }))));
}

TEST_F(HelpActions, ModifyingAPage) {
  RecordProperty("kill_points",
                 static_cast<int>(kill_everywhere(help_action("Aide : Modifier", 2, [](con::Headless& s) {
                   s.key('m');
                   s.type("Voir aussi.");
                   s.keys({keys::f(5), keys::kEnter});
                 }))));
}

TEST_F(HelpActions, DeletingAPage) {
  RecordProperty("kill_points", static_cast<int>(kill_everywhere(help_action(
                                    "Aide : Supprimer", 2,
                                    [](con::Headless& s) {
                                      s.keys({'s', 'r', 'o'});  // the next page in title order, his own
                                    },
                                    true))));
}

// The one write the program makes to a guide: the 40 bytes of its title.
TEST_F(CrashHarness, TheTitleRepair) {
  const Action action{"Réparation du titre",
                      [this] {
                        new_files(true);
                        his_help(2);
                        his_notes();
                      },
                      [](con::Headless& s) {
                        s.keys({keys::kEnter, keys::kEnter});                 // the about box, the guide
                        s.keys({keys::alt('I'), keys::kDown, keys::kEnter});  // "Infos NG", "Bug"
                        s.keys({keys::kEnter, keys::kEnter, keys::kEnter, keys::ctrl('Q')});  // "Oui", the title, "Ok"
                      },
                      {},
                      {},
                      true};
  RecordProperty("kill_points", static_cast<int>(kill_everywhere(action)));
}

// quillor --export JARDIN.NG -o SORTIE.TXT over an earlier SORTIE.TXT: a
// kill leaves the former file or the whole export, and the next export to
// that name leaves no temporary file behind.
TEST_F(CrashHarness, TheCommandLineExport) {
  new_files();
  mem_.add_file(here() + "SORTIE.TXT", "ancien");
  const std::map<std::string, std::string> start = snapshot();
  // The request the command line makes (its reading checks the guide on
  // the system's own files).
  app::Request request;
  request.action = app::Request::Action::kExport;
  request.guide = guide_path();
  request.output = here() + "SORTIE.TXT";
  auto export_once = [request] {
    std::ostringstream out, err;
    const int code = app::export_guide(request, out, err);
    if (code != 0) std::printf("%s", err.str().c_str());
    return code;
  };
  const Survivors untouched = survivors();
  new_process();
  const long first = mem_.operations();
  ASSERT_EQ(export_once(), 0);
  const long steps = mem_.operations() - first;
  const Survivors done = survivors();
  ASSERT_NE(untouched, done);
  int old_kept = 0;
  for (long n = 1; n <= steps; ++n) {
    SCOPED_TRACE("killed at operation " + std::to_string(n) + " of " + std::to_string(steps));
    restore(start);
    new_process();
    run_killed_body(n, [&] { export_once(); });
    const Survivors left = survivors();
    EXPECT_TRUE(left == untouched || left == done) << describe(left);
    old_kept += left == untouched;
    new_process();
    EXPECT_EQ(export_once(), 0);
    EXPECT_EQ(survivors(), done);
    EXPECT_EQ(work_files(), std::vector<std::string>{});
    if (HasFailure()) break;
  }
  EXPECT_GT(old_kept, 0);
  std::printf("Export en ligne de commande: %ld kill points (%d before)\n", steps, old_kept);
  RecordProperty("kill_points", static_cast<int>(steps));
}

// The print form's export of the whole guide into SORTIE.TXT.
TEST_F(CrashHarness, TheInteractiveExport) {
  Action action{"Export du guide (Alt-P)",
                [this] {
                  new_files();
                  his_help(2);
                  his_notes();
                },
                [](con::Headless& s) {
                  s.keys({keys::kEnter, keys::kEnter, keys::alt('P'), 'o', keys::kEnter});
                  s.type("sortie");
                  for (int i = 0; i < 6; ++i) s.key(keys::kEnter);
                }};
  action.answers = {{"Exportation terminée", {keys::kEnter, keys::ctrl('Q')}}};
  // An export cut short is a beginning of the export; nothing else moves.
  action.also_allowed = [this](const Survivors& s) {
    const std::string whole = done_export_;
    return s.export_text.size() < whole.size() &&
           whole.compare(0, s.export_text.size() - 1, s.export_text, 0, s.export_text.size() - 1) == 0;
  };
  RecordProperty("kill_points", static_cast<int>(kill_everywhere(action)));
}

}  // namespace
}  // namespace quillor::test
