// The French source of the delivered help pages.
#include <algorithm>
#include <set>

#include "help/store/help_files.h"
#include "platform/base/cp437.h"
#include "platform/base/file.h"
#include "platform/base/french.h"
#include "platform/base/strings.h"

namespace quillor::help::store {

using namespace quillor::literals;

namespace {

constexpr std::string_view kPage = "@page";
constexpr std::string_view kTitle = "@titre";
constexpr std::string_view kComment = "@#";

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// The rest of a directive line, or nothing when the line is not that directive.
std::optional<std::string_view> directive(std::string_view line, std::string_view name) {
  if (!starts_with(line, name)) return std::nullopt;
  std::string_view rest = line.substr(name.size());
  // The name must end the line or be followed by a blank. "@page" alone gives an empty rest, which
  // is the usage page's key; "@pages" is not a directive and is read as text.
  if (!rest.empty() && rest.front() != ' ') return std::nullopt;
  return rest;
}

// One line in code page 437; a character the code page lacks is refused
// rather than shown as "?".
std::optional<std::string> converted(std::string_view utf8) {
  std::string bytes = cp437::from_utf8(utf8);
  // A question mark of the source counts once on both sides, so "a ? b" passes with 1 and 1; a
  // replaced character leaves one more in `bytes` than in `utf8`.
  if (std::count(bytes.begin(), bytes.end(), '?') != std::count(utf8.begin(), utf8.end(), '?')) return std::nullopt;
  return bytes;
}

// Takes a source line by line and gathers one page at a time. The next "@page" or finish() files
// the page being read. An error is noted and reading goes on, so one pass reports as many as it
// can; pages with errors are still delivered, and the caller has to look at `errors`.
class Reader {
 public:
  explicit Reader(std::string_view name) : name_(name) {}

  void line(std::string_view utf8, int number) {
    number_ = number;
    // Must come before the check for characters below 32, which would refuse every line of a file
    // with CR LF ends.
    if (!utf8.empty() && utf8.back() == '\r') utf8.remove_suffix(1);
    const std::optional<std::string> text = converted(utf8);
    if (!text) return error("caractère absent de la page de code 437"_cp);
    // The arrows and other glyphs below 32 are orders to a printer (24
    // cancels the line), and 26 ends a memo.
    if (std::any_of(text->begin(), text->end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
      return error("caractère de commande (une flèche ?) : l'imprimante le prendrait pour un ordre"_cp);
    const std::string line = platform::trim_right(*text);
    // Comment lines are dropped only here, after the two character checks, so they too must fit
    // code page 437.
    if (starts_with(line, kComment)) return;
    if (auto key = directive(line, kPage)) return start(platform::trim_both(*key));
    if (auto title = directive(line, kTitle)) return set_title(platform::trim_both(*title));
    if (!open_) {
      if (!line.empty()) error("texte hors d'une page (il manque « @page »)"_cp);
      return;
    }
    // Measured after the conversion, when a character is one byte: "é" counts 1 here but 2 in
    // UTF-8. A line that is too long is reported and kept.
    if (static_cast<int>(line.size()) > kLineWidth)
      error("ligne de plus de 46 caractères : "_cp, std::to_string(line.size()));
    lines_.push_back(line);
  }

  PagesRead finish() {
    close();
    return std::move(read_);
  }

 private:
  void error(std::string_view what, std::string_view detail = {}) {
    read_.errors.push_back(std::string(name_) + ":" + std::to_string(number_) + ": " + std::string(what) +
                           std::string(detail));
  }

  void start(const std::string& key) {
    close();
    open_ = true;
    // Keeps the place of the "@page" line, because close() runs when `number_` is already further
    // on and reports its errors there.
    page_ = Page{key, "", "", std::string(name_) + ":" + std::to_string(number_)};
    if (static_cast<int>(key.size()) > kRefWidth) error("clé de plus de 30 caractères : "_cp, key);
  }

  void set_title(const std::string& title) {
    if (!open_) return error("« @titre » hors d'une page"_cp);
    page_.title = french::upper(title);
    if (page_.title.empty()) error("titre vide"_cp);
    // The stored form is measured, with the usage page's leading blank: 29 characters make 30 and
    // pass, 30 make 31 and are refused.
    if (static_cast<int>(stored_title(page_).size()) > kTitleWidth) error("titre de plus de 30 caractères"_cp);
  }

  void close() {
    // start() closes before every page, the first one included, when there is nothing to file yet.
    if (!open_) return;
    open_ = false;
    while (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
    auto first = std::find_if(lines_.begin(), lines_.end(), [](const std::string& l) { return !l.empty(); });
    std::string text;
    // CR LF goes between lines and not after the last; blank lines inside the text stay. When all
    // lines were blank, `first` is the end and the text is empty, which is reported below.
    for (auto it = first; it != lines_.end(); ++it) {
      if (it != first) text += "\r\n";
      text += *it;
    }
    lines_.clear();
    if (page_.title.empty()) read_.errors.push_back(page_.where + std::string(": page sans « @titre »"_cp));
    if (text.empty()) read_.errors.push_back(page_.where + std::string(": page sans texte"_cp));
    page_.text = std::move(text);
    read_.pages.push_back(std::move(page_));
  }

  // A view, so the caller's name must outlive the reader.
  std::string_view name_;
  int number_ = 0;
  bool open_ = false;
  Page page_;
  std::vector<std::string> lines_;
  PagesRead read_;
};

std::string file_text(const std::string& path) {
  std::string text;
  const file::Handle h = file::open(path, file::Mode::kRead);
  if (h == file::kNoHandle) return text;
  char block[16 * 1024];
  for (long n; (n = file::read(h, block, sizeof block)) > 0;) text.append(block, static_cast<std::size_t>(n));
  file::close(h);
  return text;
}

}  // namespace

std::vector<table::FieldDef> help_fields() {
  return {{"INDEX", 'C', kTitleWidth, 0}, {"STANDARD", 'M', 10, 0}, {"PERSO", 'M', 10, 0}, {"REF", 'C', kRefWidth, 0}};
}

// The order is relied on: replace_table in merge.cpp takes indexes[0] as the title index,
// indexes[1] as the key index and work_tables[0] as the work table.
table::TableFiles help_table_files(const std::string& dir) {
  auto named = [&dir](std::string_view name) { return file::on_disk(dir + std::string(name)); };
  return {named(kTable), {named(kTitleIndex), named(kRefIndex)}, {named(kWorkTable)}};
}

std::string stored_title(const Page& page) { return page.ref.empty() ? " " + page.title : page.title; }

PagesRead read_pages(std::string_view utf8_source, std::string_view name) {
  Reader reader(name);
  int number = 0;
  while (!utf8_source.empty()) {
    const std::size_t end = utf8_source.find('\n');
    reader.line(utf8_source.substr(0, end), ++number);
    // Without this stop a last line with no line end would loop for ever, since npos + 1 wraps to
    // 0 and nothing would be removed.
    if (end == std::string_view::npos) break;
    utf8_source.remove_prefix(end + 1);
  }
  return reader.finish();
}

PagesRead read_page_folder(const std::string& dir) {
  PagesRead all;
  // An empty `dir` stays empty; adding "/" would turn it into the root.
  const std::string folder = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  for (const file::DirEntry& entry : file::list(folder, "*.txt")) {
    PagesRead one = read_pages(file_text(folder + entry.name), entry.name);
    std::move(one.pages.begin(), one.pages.end(), std::back_inserter(all.pages));
    std::move(one.errors.begin(), one.errors.end(), std::back_inserter(all.errors));
  }
  std::set<std::string> keys;
  int usage = 0;
  for (const Page& page : all.pages) {
    // Usage pages share the empty key, so they are counted apart from the set; none at all is as
    // much an error as two.
    if (page.ref.empty()) ++usage;
    else if (!keys.insert(page.ref).second)
      all.errors.push_back(page.where + std::string(": clé déjà prise : "_cp) + page.ref);
  }
  if (usage != 1)
    all.errors.push_back(folder + ": " + std::to_string(usage) +
                         std::string(" page(s) sans clé au lieu de la seule page d'usage"_cp));
  return all;
}

}  // namespace quillor::help::store
