/*
 * Walks the records of a guide depth first from its menu prompts and its starting entry, and
 * searches their texts without regard to case or accents. Each public function passes the open
 * guide's registry to its detail counterpart, which also serves a guide read aside. A search is a
 * walk whose visitor tests each record for a first match and hands on a hit. The records still
 * being followed sit on an explicit stack, so long chains of links do not deepen the call stack.
 */
#include "guide/search.h"

#include <array>
#include <unordered_set>
#include <utility>
#include <vector>

#include "guide/registry.h"
#include "guide/registry_state.h"
#include "platform/base/french.h"

namespace quillor::guide {

namespace {

using Fold = std::array<unsigned char, 256>;

// Built on the first call and kept, so folding a byte afterwards is one table look-up.
const Fold& fold() {
  static const Fold table = [] {
    Fold t{};
    for (int b = 0; b < 256; ++b) t[static_cast<std::size_t>(b)] = french::upper(static_cast<unsigned char>(b));
    return t;
  }();
  return table;
}

unsigned char folded(char c) { return fold()[static_cast<unsigned char>(c)]; }

// Positions met so far: a bit per byte of the file, a set for the few
// targets beyond its end, so that the bookkeeping costs next to nothing
// beside the reading.
class Seen {
 public:
  // With a size of zero or less there are no bits, and every position goes to the set.
  explicit Seen(long file_size) : inside_(file_size > 0 ? static_cast<std::size_t>(file_size) : 0) {}
  bool first_time(Position p) {
    const auto at = static_cast<std::size_t>(p);
    // For a size of 1000, position 999 has a bit and position 1000 goes to the set.
    if (at >= inside_.size()) return outside_.insert(p).second;
    if (inside_[at]) return false;
    inside_[at] = true;
    return true;
  }

 private:
  std::vector<bool> inside_;
  std::unordered_set<Position> outside_;
};

// A record read, and the next of the records it leads to.
struct Frame {
  Record record;
  std::size_t next = 0;
};

// A long entry without links leads nowhere. The two accessors below need an index under this
// count, since they use see_also without testing it.
std::size_t leads(const Record& r) {
  if (r.type == record::kShort) return r.targets.size();
  return r.see_also ? r.see_also->targets.size() : 0;
}

Position target_of(const Record& r, std::size_t i) {
  return r.type == record::kShort ? r.targets[i] : r.see_also->targets[i];
}

const std::string& label_of(const Record& r, std::size_t i) {
  return r.type == record::kShort ? r.texts[i] : r.see_also->labels[i];
}

class Walk {
 public:
  Walk(const detail::Registry& guide, const std::function<void(const Reached&)>& visit,
       const std::function<bool(long)>& go_on)
      : guide_(guide), visit_(visit), go_on_(go_on), seen_(guide.header ? guide.header->size : 0) {}

  // Reads the record at `at`, then everything it leads to; false once the
  // walk is stopped.
  bool from(Position at, const std::string& label) {
    // True does not mean that a record was read: one already seen or unreadable pushes no frame,
    // and the loop carries on with what is there.
    if (!enter(at, label)) return false;
    while (!frames_.empty()) {
      Frame& top = frames_.back();
      if (top.next >= leads(top.record)) {
        frames_.pop_back();
        continue;
      }
      // Advanced before entering, so that the frame resumes at its next lead once the records
      // below are done.
      const std::size_t i = top.next++;
      // The label lives in the frame, which stays put until enter() has
      // visited the new record.
      if (!enter(target_of(top.record, i), label_of(top.record, i))) return false;
    }
    return true;
  }

  WalkCount count() const { return count_; }

 private:
  bool enter(Position at, const std::string& label) {
    // Marking before reading ends cycles of links and keeps a bad record from being tried twice.
    // The test for zero or less drops kNone and kContinuation.
    if (at <= 0 || !seen_.first_time(at)) return true;
    ++count_.records;
    Frame frame;
    if (detail::read_record_of(guide_, at, 0, frame.record)) {
      // Measured before the visitor runs, as it could move the handle: a record at 378 whose
      // reading ends at 900 adds 522.
      bytes_ += file::tell(guide_.handle) - at;
      visit_(Reached{at, frame.record, label});
      frames_.push_back(std::move(frame));
    } else {
      ++count_.unreadable;
    }
    // Asked after unreadable records too, but not for skipped positions; an empty function never
    // stops the walk.
    if (go_on_ && !go_on_(bytes_)) {
      count_.stopped = true;
      return false;
    }
    return true;
  }

  // References, so the guide and both functions must outlive the walk.
  const detail::Registry& guide_;
  const std::function<void(const Reached&)>& visit_;
  const std::function<bool(long)>& go_on_;
  Seen seen_;
  std::vector<Frame> frames_;
  WalkCount count_;
  long bytes_ = 0;
};

}  // namespace

Needle::Needle(std::string_view text) : text_(text) {
  folded_.reserve(text.size());
  for (char c : text) folded_.push_back(static_cast<char>(folded(c)));
}

std::size_t Needle::find(std::string_view line, std::size_t from) const {
  const std::size_t m = folded_.size();
  // An empty needle matches nowhere, which also keeps folded_[0] below valid.
  if (m == 0 || line.size() < m) return std::string_view::npos;
  const auto first = static_cast<unsigned char>(folded_[0]);
  for (std::size_t i = from; i + m <= line.size(); ++i) {
    if (folded(line[i]) != first) continue;
    std::size_t k = 1;
    while (k < m && folded(line[i + k]) == static_cast<unsigned char>(folded_[k])) ++k;
    if (k == m) return i;
  }
  return std::string_view::npos;
}

WalkCount walk_records(const std::function<void(const Reached&)>& visit, const std::function<bool(long)>& go_on) {
  return detail::walk_records_of(detail::registry(), visit, go_on);
}

WalkCount detail::walk_records_of(const Registry& guide, const std::function<void(const Reached&)>& visit,
                                  const std::function<bool(long)>& go_on) {
  Walk walk(guide, visit, go_on);
  const MenuList& menus = guide.menus;
  for (const Menu& menu : menus) {
    // Element 0 is the menu's title, whose position is the menu record itself, so prompts start at
    // 1.
    for (std::size_t k = 1; k < menu.size(); ++k)
      if (!walk.from(menu[k].position, menu.front().text + " \xAF " + menu[k].text)) return walk.count();
  }
  // A guide without menus starts at its first entry; with menus, an entry
  // no prompt leads to is still where a visit may start.
  walk.from(visit_start(guide), {});
  return walk.count();
}

bool first_match(const Needle& needle, const Record& record, Hit& hit) {
  for (std::size_t i = 0; i < record.texts.size(); ++i) {
    const std::size_t at = needle.find(record.texts[i]);
    if (at == std::string_view::npos) continue;
    hit.type = record.type;
    hit.line = static_cast<int>(i) + 1;
    hit.column = static_cast<int>(at);
    hit.text = record.texts[i];
    return true;
  }
  return false;
}

WalkCount search_records(const Needle& needle, const std::function<void(Hit)>& found,
                         const std::function<bool(long)>& go_on) {
  return detail::search_records_of(detail::registry(), needle, found, go_on);
}

WalkCount detail::search_records_of(const Registry& guide, const Needle& needle, const std::function<void(Hit)>& found,
                                    const std::function<bool(long)>& go_on) {
  return walk_records_of(
      guide,
      [&](const Reached& reached) {
        Hit hit;
        if (!first_match(needle, reached.record, hit)) return;
        hit.position = reached.position;
        // Copied, because the label belongs to the walk and may be gone after this visit.
        hit.label = reached.label;
        found(std::move(hit));
      },
      go_on);
}

}  // namespace quillor::guide
