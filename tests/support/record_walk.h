// Reads every record of the open guide that can be reached from its menus
// and its first entry, following items (every page of a paged list) and
// see-also and navigation links, each record once, the lowest position
// first (so that the file is read mostly forwards). Shared by the tests of
// real guides, the fuzz target and the benchmark.
#pragma once

#include <functional>
#include <queue>
#include <string>
#include <unordered_set>
#include <vector>

#include "guide/guide.h"

namespace quillor::test {

struct WalkReport {
  int records = 0;            // record reads, pages of long lists included
  int failures = 0;           // reads that failed
  std::string first_failure;  // where and why the first one failed
  long lines = 0;             // item texts and text lines read
  int wide_lines = 0;         // of them, lines longer than 78 characters
  std::string first_wide;
};

// `on_text`, when given, gets each long entry's position and lines.
using TextVisitor = std::function<void(guide::Position, const std::vector<std::string>&)>;

inline WalkReport walk_open_guide(int max_records = 1 << 30, const TextVisitor& on_text = {}) {
  WalkReport report;
  // Positions inside the file are marked in a bitmap, the few outside it in
  // a set: the walk's own bookkeeping should not weigh on what it measures.
  const guide::GuideHeader* header = guide::guide_header();
  std::vector<bool> seen_inside(header ? static_cast<std::size_t>(header->size) : 0);
  std::unordered_set<guide::Position> seen_outside;
  auto first_time = [&](guide::Position p) {
    auto at = static_cast<std::size_t>(p);
    if (at >= seen_inside.size()) return seen_outside.insert(p).second;
    if (seen_inside[at]) return false;
    seen_inside[at] = true;
    return true;
  };
  std::priority_queue<guide::Position, std::vector<guide::Position>, std::greater<>> todo;
  auto push = [&](guide::Position p) {
    if (p > 0 && first_time(p)) todo.push(p);
  };
  auto check = [&](const std::vector<std::string>& lines, guide::Position at) {
    for (const auto& line : lines) {
      ++report.lines;
      if (line.size() <= static_cast<std::size_t>(guide::kLineWidth)) continue;
      if (report.wide_lines++ == 0) report.first_wide = std::to_string(at) + ": " + line;
    }
  };
  push(guide::visit_start());
  for (const auto& menu : guide::guide_menus())
    for (std::size_t k = 1; k < menu.size(); ++k) push(menu[k].position);

  guide::VisitPosition& visit = guide::begin_visit();
  while (!todo.empty() && report.records < max_records) {
    guide::Position at = todo.top();
    todo.pop();
    guide::Action mode = guide::Action::kShow;
    for (;;) {  // one turn per page of a paged list
      visit.position = at;
      int type = -1;
      ++report.records;
      if (!guide::read_visit_record(type, mode)) {
        if (report.failures++ == 0)
          report.first_failure =
              std::to_string(at) + " (type " + std::to_string(type) + "): " + guide::last_error_text();
        break;
      }
      if (const auto* lines = guide::text_lines()) {
        check(*lines, at);
        if (on_text) on_text(at, *lines);
        if (const auto* links = guide::see_also_list())
          for (auto target : links->targets) push(target);
        break;
      }
      const guide::EntryList* list = guide::entry_list();
      if (!list) break;
      check(list->texts, at);
      for (auto target : list->targets) push(target);
      if (list->targets.empty() || list->targets.back() != guide::kContinuation || report.records >= max_records) break;
      mode = guide::Action::kNextPage;
    }
  }
  return report;
}

}  // namespace quillor::test
