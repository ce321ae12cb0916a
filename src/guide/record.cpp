#include "guide/record.h"

#include <utility>

#include "guide/decode.h"
#include "guide/registry.h"
#include "guide/registry_state.h"
#include "guide/spare_strings.h"

namespace quillor::guide {

namespace {

// The head's bytes after the type word: a short entry's up to its unused
// 8 bytes, a long entry's up to its first line.
constexpr int kShortHead = 16;
constexpr int kLongHead = 24;

bool count_fits(int n) { return n >= 0 && n <= kMaxLines; }

}  // namespace

int read_type(file::Handle handle, Position position) {
  if (file::seek(handle, position, file::Whence::kStart) < 0) return -1;
  bool delivered = false;
  int type = read_word(handle, delivered);
  return delivered && read_ok(handle) ? type : -1;
}

bool read_head(file::Handle handle, int type, RecordHead& head) {
  unsigned char b[kLongHead];
  const bool is_long = type == record::kLong;
  read_block(handle, b, is_long ? kLongHead : kShortHead);
  if (!read_ok(handle)) return false;
  head.count = word_at(b + 2);
  head.see_also_flag = is_long ? word_at(b + 4) : 0;
  head.parent_line = static_cast<std::uint16_t>(word_at(b + 6));
  head.parent = long_at(b + 8);
  head.parent_menu = word_at(b + 12);
  head.parent_prompt = word_at(b + 14);
  head.before = is_long ? long_at(b + 16) : kNone;
  head.after = is_long ? long_at(b + 20) : kNone;
  return count_fits(head.count);
}

// Some guides leave the count a few bytes off: it is looked for again 2
// bytes before where it should be, then 1 and 2 bytes after.
bool read_see_also(file::Handle handle, SeeAlsoList& links) {
  links.targets.clear();
  links.labels.clear();
  int count = read_next_word(handle);
  for (long step : {-4L, 1L, -1L}) {
    if (!read_ok(handle) || count <= kMaxSeeAlso) break;
    file::seek(handle, step, file::Whence::kCurrent);
    count = read_next_word(handle);
  }
  if (!read_ok(handle)) return false;
  if (count < 1 || count > kMaxSeeAlso) return true;
  links.targets.resize(static_cast<std::size_t>(count));
  links.labels.resize(static_cast<std::size_t>(count));
  read_link_targets(handle, links.targets, count);
  return read_ok(handle) && read_link_names(handle, links.labels, count);
}

namespace {

bool read_whole(file::Handle handle, Position position, int replace, Record& record) {
  record.type = read_type(handle, position);
  if (record.type != record::kShort && record.type != record::kLong) return false;
  if (!read_head(handle, record.type, record.head)) return false;
  const int n = record.head.count;
  // The strings already there are written over, their room kept.
  detail::take_strings(record.texts, record.spare_texts, static_cast<std::size_t>(n));
  if (record.type == record::kShort) {
    record.targets.assign(static_cast<std::size_t>(n), kNone);
    read_item_positions(handle, record.targets, n, nullptr);
    return read_ok(handle) && read_text_lines(handle, n, record.texts, replace);
  }
  if (!read_text_lines(handle, n, record.texts, replace)) return false;
  if (record.head.see_also_flag == 0) return true;
  SeeAlsoList& links = record.spare_links;
  if (!read_see_also(handle, links)) return false;
  if (!links.targets.empty()) std::swap(links, record.see_also.emplace());
  return true;
}

}  // namespace

bool read_record(Position position, int replace, Record& record) {
  return detail::read_record_of(detail::registry(), position, replace, record);
}

bool detail::read_record_of(const Registry& reg, Position position, int replace, Record& record) {
  record.type = -1;
  record.targets.clear();
  // The links read before wait in the spare list, their room kept.
  if (record.see_also) std::swap(record.spare_links, *record.see_also);
  record.see_also.reset();
  file::Handle handle = reg.handle;
  bool ok = handle != file::kNoHandle && read_whole(handle, position, replace, record);
  // Nothing of an earlier record is left behind a failed one.
  if (!ok) detail::take_strings(record.texts, record.spare_texts, 0);
  return ok;
}

}  // namespace quillor::guide
