// F1: the help window from start to end.
#include "help/help_impl.h"
#include "platform/base/error.h"
#include "platform/console/colour.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "platform/table/areas.h"

namespace quillor::help {

namespace {

// What help changes, taken on entry and given back on every way out (a
// break from the error dialog too), the help table closed.
class Session {
 public:
  Session()
      : cursor_(con::CursorShape::kNone),
        colour_("G+/B"),
        break_key_(false),
        ins_(con::hot_key(keys::kIns)),
        f1_(con::hot_key(keys::kF1)),
        soft_seek_(table::set_soft_seek(true)),
        area_(table::current_area()),
        alias_(table::alias_in()),
        // The window covers rows 0-24 of columns 26-78; the lists, the key
        // panel and the print window reach further left.
        screen_(con::save({0, 0, con::kLastRow, con::kLastCol})) {
    con::settings().scoreboard = false;
    con::remove_hot_key(keys::kIns);
    // Inside help, F1 is the window's own key (the page on using help).
    con::remove_hot_key(keys::kF1);
  }

  ~Session() {
    HelpState& s = help_state();
    s.command = 0;
    s.see_also = s.editing = false;
    s.panel_page = 0;
    s.panel_under.reset();
    if (const int help = table::area_of(kAlias)) table::close_area(help);
    con::restore(screen_);
    con::set_hot_key(keys::kIns, ins_);
    con::set_hot_key(keys::kF1, f1_);
    table::set_soft_seek(soft_seek_);
    if (!alias_.empty()) table::select_alias(alias_);
    else table::select_area(area_);
  }

  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

 private:
  con::KeepCursor cursor_;
  con::KeepColour colour_;
  con::KeepBreakKey break_key_;
  con::HotKeyHandler ins_, f1_;
  bool soft_seek_;
  int area_;
  std::string alias_;
  con::Saved screen_;
};

}  // namespace

void install_help() {
  con::set_hot_key(keys::kF1, [](const std::string& procedure, int line, const std::string& variable) {
    run_help(procedure, line, variable);
  });
}

void run_help(const std::string& procedure, int line, const std::string& variable) {
  platform::Activation active("HELP");
  HelpState& s = help_state();
  if (!ensure_help_files()) return;
  Session session;
  // "Stopper l'opération" in the error dialog ends help, not the screen
  // F1 was pressed on.
  platform::recover([&] {
    s.see_also = false;
    if (!open_help_table()) return;
    ui::ButtonSet buttons = help_window();
    s.context = build_context_key(procedure, line, variable);
    find_help_page(s.context, buttons, false);
    update_see_also(buttons);
    command_loop(buttons);
  });
}

}  // namespace quillor::help
