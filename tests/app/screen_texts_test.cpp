// Every text the program puts on the screen is code page 437: a source
// literal holding UTF-8 reaches the screen as two or three wrong glyphs
// ("rÃ©ellement" shows "r├⌐ellement") unless `_cp` converts it. This test
// reads every literal of the program's sources and names each one that
// holds a byte above 127 without the conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A string literal (or a run of adjacent ones, which the compiler joins)
// with bytes above 127 and no `_cp` suffix.
struct Unconverted {
  int line = 0;
  std::string text;
  bool operator==(const Unconverted&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Unconverted& u) { return out << u.line << ": " << u.text; }

bool identifier_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

class LiteralScanner {
 public:
  explicit LiteralScanner(std::string_view source) : s_(source) {}

  std::vector<Unconverted> run() {
    while (at_ < s_.size()) step();
    close_run();
    return found_;
  }

 private:
  void step() {
    const char c = s_[at_];
    if (starts("//")) return skip_past("\n");
    if (starts("/*")) return skip_past("*/");
    if (c == '"') return string_literal();
    if (c == '\'') return char_literal();
    if (identifier_char(c)) return word();
    if (!std::isspace(static_cast<unsigned char>(c))) close_run();
    if (c == '\n') ++line_;
    ++at_;
  }

  bool starts(std::string_view text) const { return s_.substr(at_, text.size()) == text; }

  void skip_past(std::string_view end) {
    const std::size_t stop = s_.find(end, at_ + 2);
    const std::size_t next = stop == std::string_view::npos ? s_.size() : stop + end.size();
    count_lines(at_, next);
    at_ = next;
  }

  void count_lines(std::size_t from, std::size_t to) {
    line_ += static_cast<int>(
        std::count(s_.begin() + static_cast<std::ptrdiff_t>(from), s_.begin() + static_cast<std::ptrdiff_t>(to), '\n'));
  }

  // An identifier, a number (digit separators included), or the prefix of
  // a literal (u8"...", L'x', R"(...)").
  void word() {
    const std::size_t start = at_;
    const bool number = std::isdigit(static_cast<unsigned char>(s_[at_])) != 0;
    while (at_ < s_.size() && (identifier_char(s_[at_]) || (number && (s_[at_] == '\'' || s_[at_] == '.')))) ++at_;
    const std::string_view w = s_.substr(start, at_ - start);
    if (at_ < s_.size() && s_[at_] == '"' && !w.empty() && w.back() == 'R' && w.size() <= 3) return raw_literal();
    if (at_ < s_.size() && s_[at_] == '"' && (w == "u8" || w == "u" || w == "U" || w == "L")) return;
    if (at_ < s_.size() && s_[at_] == '\'' && (w == "u8" || w == "u" || w == "U" || w == "L")) return;
    close_run();
  }

  // The bytes up to the closing quote, escapes kept as they are.
  std::string quoted(char quote) {
    std::string text;
    ++at_;
    while (at_ < s_.size() && s_[at_] != quote && s_[at_] != '\n') {
      if (s_[at_] == '\\' && at_ + 1 < s_.size()) text.push_back(s_[at_++]);
      text.push_back(s_[at_++]);
    }
    ++at_;
    return text;
  }

  void string_literal() {
    const int line = line_;
    take(quoted('"'), line);
  }

  void raw_literal() {
    const int line = line_;
    const std::size_t open = s_.find('(', at_);
    const std::string close = ')' + std::string(s_.substr(at_ + 1, open - at_ - 1)) + '"';
    const std::size_t end = s_.find(close, open);
    const std::size_t stop = end == std::string_view::npos ? s_.size() : end;
    const std::string text(s_.substr(open + 1, stop - open - 1));
    count_lines(at_, std::min(s_.size(), stop + close.size()));
    at_ = std::min(s_.size(), stop + close.size());
    take(text, line);
  }

  void char_literal() {
    const int line = line_;
    const std::string text = quoted('\'');
    if (!ascii(text)) found_.push_back({line, "'" + text + "'"});
  }

  static bool ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  }

  // One piece of a run of adjacent literals; a suffix ends the run.
  void take(const std::string& text, int line) {
    if (!in_run_) run_line_ = line;
    in_run_ = true;
    run_text_ += text;
    std::size_t end = at_;
    while (end < s_.size() && identifier_char(s_[end])) ++end;
    const std::string_view suffix = s_.substr(at_, end - at_);
    at_ = end;
    if (!suffix.empty()) {
      run_converted_ = suffix == "_cp";
      close_run();
    }
  }

  void close_run() {
    if (in_run_ && !run_converted_ && !ascii(run_text_)) found_.push_back({run_line_, "\"" + run_text_ + "\""});
    in_run_ = false;
    run_converted_ = false;
    run_text_.clear();
  }

  std::string_view s_;
  std::size_t at_ = 0;
  int line_ = 1;
  bool in_run_ = false;
  bool run_converted_ = false;
  int run_line_ = 0;
  std::string run_text_;
  std::vector<Unconverted> found_;
};

std::vector<Unconverted> unconverted(std::string_view source) { return LiteralScanner(source).run(); }

TEST(ScreenTexts, TheScannerFindsEveryUnconvertedLiteralAndNothingElse) {
  struct Case {
    const char* what;
    const char* source;
    std::vector<Unconverted> want;
  };
  const Case cases[] = {
      {"a plain literal", "say(\"réel\");", {{1, "\"réel\""}}},
      {"a converted one", "say(\"réel\"_cp);", {}},
      {"ASCII needs nothing", "say(\"reel\", \"\\xC4\");", {}},
      {"a comment", "// \"réel\"\n/* \"réel\" */ x;", {}},
      {"lines are counted through comments", "/*\n\n*/\n\"é\"", {{4, "\"é\""}}},
      {"adjacent literals take the last suffix", "t = \"a\"\n  \"é\"_cp;", {}},
      {"and are one run without it", "t = \"é\"\n  \"b\";", {{1, "\"éb\""}}},
      {"a suffix of its own ends a run", "f(\"a\"_cp, \"é\");", {{1, "\"é\""}}},
      {"another suffix is no conversion", "f(\"é\"sv);", {{1, "\"é\""}}},
      {"an escaped quote stays inside", "f(\"\\\"é\");", {{1, "\"\\\"é\""}}},
      {"a quote character", "c = '\"'; s = \"é\";", {{1, "\"é\""}}},
      {"digit separators", "n = 1'000; s = \"é\";", {{1, "\"é\""}}},
      {"a raw literal", "s = R\"x(\"é\")x\";", {{1, "\"\"é\"\""}}},
      {"a prefixed literal", "s = u8\"é\";", {{1, "\"é\""}}},
      {"a character literal", "c = 'é';", {{1, "'é'"}}},
      {"an include line", "#include \"platform/base/cp437.h\"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(unconverted(c.source), c.want) << c.what;
}

// These files write to the terminal's own streams (usage, refusals, the
// reason a terminal cannot be used), which take UTF-8; nothing in them is
// drawn on the screen grid.
const std::set<std::string> kTerminalStreamFiles = {
    "main.cpp",
    "app/commands/command_line.cpp",
    "app/commands/export_command.cpp",
    "app/commands/message_parts.cpp",
    "platform/term/terminal.cpp",
    "platform/term/terminal_kind.cpp",
};

TEST(ScreenTexts, EveryScreenLiteralOfTheProgramIsConverted) {
  const std::filesystem::path root = QUILLOR_SOURCE_DIR;
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    const std::string name = entry.path().lexically_relative(root).generic_string();
    ++files;
    if (kTerminalStreamFiles.count(name)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    for (const Unconverted& u : unconverted(text.str())) ADD_FAILURE() << "src/" << name << ":" << u;
  }
  EXPECT_GT(files, 100) << "the sources are read from " << root;
}

}  // namespace
