// A page in the window: shown, created or modified with the memo editor,
// whose callback turns the window's hot letters into commands.
#include <algorithm>
#include <cstring>

#include "help/help_impl.h"
#include "platform/base/cp437.h"
#include "platform/base/french.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/keys.h"
#include "platform/widgets/fields.h"
#include "platform/widgets/memo.h"
#include "ui/dialog.h"

namespace quillor::help {

using namespace quillor::literals;

namespace {

constexpr con::Rect kText{8, 28, 22, 74};
constexpr int kWidth = 46;
constexpr std::string_view kTitleColours = "N/W,RG+/W";
constexpr std::string_view kCommands = "XPSIVCMRQ";
constexpr double kClickHz = 130;

std::string title_of(table::Table& t) { return platform::trim_both(t.get("INDEX").text()); }

void show_title(const std::string& title) { con::say(7, 28, platform::centre(title, kWidth), kTitleColours); }

// The text's scroll bar, new for every display, and no command chosen yet.
void start_display() {
  HelpState& s = help_state();
  s.bar = ui::create_scroll_bar(8, 75, 22, "N/W");
  ui::draw_scroll_bar(s.bar);
  ui::update_scroll_bar(s.bar, 1, 1, true);
  s.command = 0;
}

platform::MemoResult run_editor(const std::string& text, bool edit) {
  HelpState& s = help_state();
  s.last_line = platform::memo_line_count(text, kWidth);
  s.editing = edit;
  platform::MemoOptions options;
  options.window = kText;
  options.line_length = kWidth;
  options.edit = edit;
  options.hook = handle_help_editor_key;
  return platform::memo_edit(text, options);
}

// The title of a page being created, or of one without a standard text;
// none when its creation was abandoned.
std::optional<std::string> edit_title(const std::string& present, bool creating) {
  con::clear({7, 28, 22, 73});
  con::say(8, 28, platform::centre("Valider : Entrée    Abandon : Echap"_cp, kWidth));
  colour::set(kTitleColours);
  std::string value = platform::pad_right(present, 30);
  std::vector<platform::Field> fields(1);
  fields[0].row = 7;
  fields[0].col = 36;
  fields[0].text = &value;
  fields[0].picture.upper = true;
  fields[0].valid = [&value] { return !platform::trim_both(value).empty(); };
  if (platform::read_fields(fields, {}) == keys::kEsc && creating) return std::nullopt;
  std::string title = platform::trim_both(value);
  show_title(title);
  return title;
}

void click() { con::tone(kClickHz, 0); }

bool is_one_of(int key, std::initializer_list<int> keys) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// The window's hot letters end the display with their command; Home and End
// go to the ends of the text.
void view_key(platform::MemoMode mode, int key) {
  HelpState& s = help_state();
  if (mode == platform::MemoMode::kIdle) {
    if (s.previous_line == s.last_line && is_one_of(key, {keys::kDown, keys::kPgDn, keys::kCtrlPgDn})) click();
    else if (key == keys::kHome) con::push_key(keys::kCtrlPgUp);
    else if (key == keys::kEnd) con::push_key(keys::kCtrlPgDn);
    return;
  }
  const char c = key > 0 && key < 256 ? static_cast<char>(french::upper(static_cast<unsigned char>(key))) : 0;
  if (key == keys::kF1) {
    s.command = kUsageCommand;
    con::push_key(keys::ctrl('W'));
  } else if (c != 0 && std::memchr(kCommands.data(), c, kCommands.size())) {
    s.command = c;
    con::push_key(keys::ctrl('W'));
  } else if (key == keys::kEsc) {
    s.command = 'Q';
  }
}

// The end of an edit: saved (23) or not (27), after asking when the text changed.
int end_of_edit(platform::MemoMode mode) {
  int answer = platform::kMemoAbandon;
  if (mode == platform::MemoMode::kKeyChanged &&
      ui::show_dialog(ui::notice_style(), {""_cp, "Voulez-vous enregistrer vos modifications du texte ?"_cp},
                      " Edition "_cp, ui::kDialogYes)
          .value_or(false))
    answer = platform::kMemoSave;
  turn_key_panel(true);
  return answer;
}

int edit_key(platform::MemoMode mode, int key, int line) {
  HelpState& s = help_state();
  if (line > s.last_line || key == keys::kCtrlPgDn) s.last_line = line;
  if (mode == platform::MemoMode::kIdle) return platform::kMemoDefault;
  if (is_one_of(key, {keys::f(5), keys::ctrl('W'), keys::kEsc})) return end_of_edit(mode);
  if (key == keys::kF1) turn_key_panel();
  return platform::kMemoDefault;
}

}  // namespace

std::string page_text() {
  table::Table& t = help_table();
  std::string text = t.get("STANDARD").text();
  const std::string perso = t.get("PERSO").text();
  if (perso.empty()) return text;
  if (!text.empty()) text += "\r\n\r\n";
  std::string stars;
  for (int i = 0; i < 7; ++i) stars += "* ";
  return text + stars + "AIDE PERSONNELLE " + stars + "*\r\n\r\n" + perso;
}

int handle_help_editor_key(platform::MemoMode mode, int line, int /*column*/) {
  HelpState& s = help_state();
  const int key = con::last_key();
  int answer = platform::kMemoDefault;
  // At the start no key has been pressed in the editor yet.
  if (mode != platform::MemoMode::kStart) {
    if (s.previous_line == 1 && is_one_of(key, {keys::kUp, keys::kPgUp, keys::kCtrlPgUp})) click();
    if (s.editing) answer = edit_key(mode, key, line);
    else view_key(mode, key);
  }
  ui::update_scroll_bar(s.bar, line, s.last_line, true);
  s.previous_line = line;
  return answer;
}

void show_help_page(int mode, const std::string& key) {
  HelpState& s = help_state();
  table::Table& t = help_table();
  start_display();
  if (mode == 3) {
    const std::string text = page_text();
    show_title(title_of(t));
    colour::set("W+/B");
    run_editor(text, false);
    return;
  }
  const bool creating = mode == 1;
  colour::set("G+/B");
  // The Ins key and the cursor of the program's forms, given back (the
  // cursor hidden again) on the way out.
  platform::FormKeys form_keys;
  std::optional<std::string> title;
  if (creating || t.get("STANDARD").text().empty()) {
    title = edit_title(creating ? std::string() : title_of(t), creating);
    if (!title) return;
  } else {
    con::clear({8, 28, 22, 73});
  }
  const con::Saved row23 = con::save({23, 27, 23, 73});
  con::say(23, 27, " Aides: [F1] ", "G+/B");
  con::say(23, 42, " Fin d'édition: [Echap] ou [F5] "_cp, "G+/B");
  colour::set("W+/B");
  show_keys(true);
  const platform::MemoResult edited = run_editor(creating ? std::string() : t.get("PERSO").text(), true);
  show_keys(false);
  con::restore(row23);
  const platform::Value perso = platform::Value::memo(platform::trim_right(edited.text));
  if (creating) {
    // One write: a page is never found without its title or its text.
    t.append_record({{"INDEX", platform::Value(*title)}, {"PERSO", perso}, {"REF", platform::Value(key)}});
  } else {
    if (title) t.put("INDEX", platform::Value((t.recno() == 1 ? " " : "") + *title));
    t.put("PERSO", perso);
  }
  s.editing = false;
}

}  // namespace quillor::help
