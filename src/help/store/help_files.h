// The help table's files as the program and its build share them: their
// names and fields, the pages of the delivered help read from their French
// source, the delivered table written from them, and the merge that brings
// the delivered pages into a user's table without touching what the user
// wrote.
//
// A page of the source (src/help/pages/*.txt, UTF-8):
//
//   @page CHOIX_PRIN-1\AREPONSES-1-C     the context key; none for the usage page
//   @titre IMPRESSION : FICHIER ASCII     at most 30 characters, upper case
//   the text, one source line per line of the page (at most 46 characters)
//
// Lines beginning with "@#" are comments; blank lines at the start and the
// end of a text are dropped. The one page without a key is the usage page,
// record 1 of every help table, whose title is stored with a leading blank
// so that it sorts first.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/field.h"
#include "platform/table/replace.h"
#include "platform/table/table.h"

namespace quillor::help::store {

inline constexpr std::string_view kTable = "HELP.DBF";
inline constexpr std::string_view kMemo = "HELP.DBT";
inline constexpr std::string_view kTitleIndex = "HELPIND.NTX";
inline constexpr std::string_view kRefIndex = "HELPREF.NTX";
inline constexpr std::string_view kWorkTable = "TEMPHELP.DBF";
inline constexpr std::string_view kTitleKey = "FIELD->INDEX";
inline constexpr std::string_view kRefKey = "FIELD->REF";

inline constexpr int kTitleWidth = 30;
inline constexpr int kRefWidth = 30;
inline constexpr int kLineWidth = 46;  // the help window's text lines

// The help table of `dir` (ending with "/"), its two indexes and its sorted
// copy, as the engine settles what an interrupted run left of them.
table::TableFiles help_table_files(const std::string& dir);

// INDEX C 30, STANDARD M, PERSO M, REF C 30.
std::vector<table::FieldDef> help_fields();

// A delivered page (code page 437).
struct Page {
  std::string ref;    // "" for the usage page
  std::string title;  // trimmed, without the usage page's leading blank
  std::string text;   // lines joined by CR LF
  std::string where;  // "file:line" of its source, for messages
};

struct PagesRead {
  std::vector<Page> pages;
  std::vector<std::string> errors;  // "file:line: ..." in French
};

// The pages of one source text; `name` is the file named in messages.
PagesRead read_pages(std::string_view utf8_source, std::string_view name);
// The pages of every *.txt file of `dir`, in file name order, with the
// checks that concern them all: one usage page, no key twice.
PagesRead read_page_folder(const std::string& dir);

// The title as INDEX stores it (the usage page's with its leading blank).
std::string stored_title(const Page& page);

// Writes a new help table with its two indexes in `dir` (ending with "/"):
// the pages in title order, the usage page first, every PERSO empty.
bool write_table(const std::string& dir, const std::vector<Page>& pages);

// The pages of the help table in `dir` that carry a standard text, as a
// delivered table holds them; none when the table cannot be read.
std::optional<std::vector<Page>> read_table(const std::string& dir);

struct Merged {
  int updated = 0;  // pages whose standard text or title changed
  int added = 0;    // delivered pages the table did not have
};

// Brings `pages` into the help table of `dir`: the page filed under a
// page's key that has a standard text (record 1 for the usage page) takes
// the delivered title and standard text; a key without such a page gets a
// new one. PERSO texts and the user's own pages (those without a standard
// text) are never written. Pages were added: the table is sorted anew by
// title when the disk has room. None when the table could not be opened
// (the error went to the handler).
std::optional<Merged> merge_pages(const std::string& dir, const std::vector<Page>& pages);

// Whether the disk of the table holds three times its records, header and
// `memo_bytes` of memo file, as sorting it into a copy asks.
bool room_to_sort(const table::Table& table, long memo_bytes);

}  // namespace quillor::help::store
