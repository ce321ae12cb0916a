// The report's list of the platform settings under their xBase names; a
// setting this platform does not have is none ("NIL").
#include <array>
#include <string_view>

#include "diag/report.h"
#include "platform/base/date.h"
#include "platform/base/printer.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/output.h"

namespace quillor::diag {

namespace {

using platform::Value;

// The output switches tell their state only by being set: each is set to
// what it was.
bool switch_state(bool (*set)(bool)) {
  const bool on = set(true);
  set(on);
  return on;
}

constexpr std::array<std::string_view, 37> kNames{
    "_SET_EXACT",     "_SET_FIXED",      "_SET_DECIMALS",   "_SET_DATEFORMAT", "_SET_EPOCH",   "_SET_PATH",
    "_SET_DEFAULT",   "_SET_EXCLUSIVE",  "_SET_SOFTSEEK",   "_SET_UNIQUE",     "_SET_DELETED", "_SET_CANCEL",
    "_SET_DEBUG",     "_SET_TYPEAHEAD",  "_SET_COLOR",      "_SET_CURSOR",     "_SET_CONSOLE", "_SET_ALTERNATE",
    "_SET_ALTFILE",   "_SET_DEVICE",     "_SET_EXTRA",      "_SET_EXTRAFILE",  "_SET_PRINTER", "_SET_PRINTFILE",
    "_SET_MARGIN",    "_SET_BELL",       "_SET_CONFIRM",    "_SET_ESCAPE",     "_SET_INSERT",  "_SET_EXIT",
    "_SET_INTENSITY", "_SET_SCOREBOARD", "_SET_DELIMITERS", "_SET_DELIMCHARS", "_SET_WRAP",    "_SET_MESSAGE",
    "_SET_MCENTER"};

// The value of setting `number` (1-37).
Value setting(int number) {
  const con::Settings& s = con::settings();
  switch (number) {
    case 4: return Value(platform::date_settings().format);
    case 5: return Value(platform::date_settings().epoch);
    case 12: return Value(s.break_key);
    case 15: return Value(colour::get());
    case 16: return Value(static_cast<int>(con::cursor_shape()));
    case 17: return Value(switch_state(platform::set_console));
    case 18: return Value(switch_state(platform::set_alternate));
    case 19: return Value(platform::alternate_file());
    case 20: return Value("SCREEN");  // screen output is never sent elsewhere
    case 23: return Value(switch_state(platform::set_printer));
    case 24: return Value(platform::selected_printer());
    case 26: return Value(s.bell);
    case 27: return Value(s.confirm);
    case 29: return Value(s.insert);
    case 32: return Value(s.scoreboard);
    case 35: return Value(s.wrap);
    default: return {};
  }
}

}  // namespace

std::vector<std::string> settings_lines() {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < kNames.size(); ++i)
    lines.push_back("  + " + platform::pad_right(kNames[i], 30) + ": " +
                    describe_value(setting(static_cast<int>(i) + 1), true));
  return lines;
}

}  // namespace quillor::diag
