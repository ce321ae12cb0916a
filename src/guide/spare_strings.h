// Lists of strings that keep their room from record to record: a list
// that shrinks puts its extra strings aside, one that grows takes them back
// before making new ones, so lines of earlier records are written over
// instead of freed and allocated again.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace quillor::guide::detail {

// Moves the strings of `from` past its first `keep` to the end of `to`,
// in one block: string by string, the vectors' bookkeeping cost more than
// the moves themselves.
inline void move_tail(std::vector<std::string>& from, std::size_t keep, std::vector<std::string>& to) {
  if (from.size() <= keep) return;
  auto first = from.begin() + static_cast<std::ptrdiff_t>(keep);
  to.insert(to.end(), std::make_move_iterator(first), std::make_move_iterator(from.end()));
  from.erase(first, from.end());
}

// Makes `strings` n strings long, taking strings of `spare` before new
// ones, and puts the ones it no longer needs into `spare`. Their contents
// are left to the caller.
inline void take_strings(std::vector<std::string>& strings, std::vector<std::string>& spare, std::size_t n) {
  move_tail(strings, n, spare);
  const std::size_t wanted = n - strings.size();
  move_tail(spare, spare.size() - std::min(wanted, spare.size()), strings);
  strings.resize(n);
}

}  // namespace quillor::guide::detail
