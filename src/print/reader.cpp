// The engine's own entry readers: the same records the browsers read, but
// with the character rendering the answers ask for, and without touching
// what the browsers keep of the entry on screen.
#include <cstddef>

#include "guide/decode.h"
#include "guide/registry.h"
#include "print/print.h"

namespace quillor::print {

namespace {

// Records larger than this are damaged; a negative count (a word of 0x8000
// or more) is damage too and would size the lists below zero.
bool count_fits(int n) { return n >= 0 && n <= guide::kMaxLines; }

void skip(file::Handle h, long bytes) { file::seek(h, bytes, file::Whence::kCurrent); }

void read_parent(file::Handle h, Parent& parent) {
  parent.menu = guide::LIT_WORD(h);
  if (guide::read_ok(h)) parent.prompt = guide::LIT_WORD(h);
}

// The see-also count sits where the lines end, except in guides that leave
// it a few bytes off: it is looked for 2 bytes before, then 1 and 2 after.
int see_also_count(file::Handle h) {
  int count = guide::LIT_WORD(h);
  for (long step : {-4L, 1L, -1L}) {
    if (count <= guide::kMaxSeeAlso || !guide::read_ok(h)) break;
    skip(h, step);
    count = guide::LIT_WORD(h);
  }
  return count;
}

int character_mode() {
  const Answers& a = answers();
  return a.to_file == "O" && a.raw_chars == "O" ? 0 : 1;
}

}  // namespace

bool LIT_ENT(file::Handle handle, EntryLines& lines, Parent& parent, int mode) {
  skip(handle, 2);  // record length
  int n = guide::LIT_WORD(handle);
  if (!guide::read_ok(handle) || !count_fits(n)) return false;
  skip(handle, 8);  // to the parent menu
  read_parent(handle, parent);
  if (!guide::read_ok(handle)) return false;
  auto count = static_cast<std::size_t>(n);
  lines.targets.assign(count, guide::kNone);
  lines.texts.assign(count, std::string{});
  guide::LIT_ENT_LG(handle, lines.targets, n, nullptr);
  return guide::read_ok(handle) && guide::LIT_STRING(handle, n, lines.texts, mode);
}

bool LIT_TEXTE(file::Handle handle, EntryLines& lines, std::optional<guide::SeeAlsoList>& see_also,
               Parent& parent, int mode) {
  see_also.reset();
  skip(handle, 2);  // record length
  int n = guide::LIT_WORD(handle);
  if (!guide::read_ok(handle)) return false;
  int has_see_also = guide::LIT_WORD(handle);
  if (!guide::read_ok(handle)) return false;
  skip(handle, 6);  // to the parent menu
  read_parent(handle, parent);
  if (!guide::read_ok(handle)) return false;
  skip(handle, 8);  // previous and next entries
  if (!count_fits(n)) return false;
  lines.targets.clear();
  lines.texts.assign(static_cast<std::size_t>(n), std::string{});
  bool ok = guide::LIT_STRING(handle, n, lines.texts, mode);
  if (ok && has_see_also > 0) {
    int count = see_also_count(handle);
    if (!guide::read_ok(handle)) return false;
    if (count > 0 && count <= guide::kMaxSeeAlso) {
      guide::SeeAlsoList list;
      list.targets.resize(static_cast<std::size_t>(count), guide::kNone);
      list.labels.resize(static_cast<std::size_t>(count));
      guide::LIT_SEE_LG(handle, list.targets, count);
      ok = guide::read_ok(handle) && guide::LIT_SEE(handle, list.labels, count);
      if (ok) see_also = std::move(list);
    }
  }
  return ok;
}

bool LIT_FOR_PR(guide::Position offset, Parent& parent, EntryLines& lines,
                std::optional<guide::SeeAlsoList>& see_also, int& type) {
  see_also.reset();
  type = -1;
  file::Handle h = guide::TAKE_HANDL();
  if (h == file::kNoHandle || offset < 0) return false;
  if (file::seek(h, offset, file::Whence::kStart) < 0) return false;
  type = guide::LIT_WORD(h);
  if (!guide::read_ok(h)) return false;
  int mode = character_mode();
  if (type == guide::record::kShort) return LIT_ENT(h, lines, parent, mode);
  if (type == guide::record::kLong) return LIT_TEXTE(h, lines, see_also, parent, mode);
  return false;
}

}  // namespace quillor::print
