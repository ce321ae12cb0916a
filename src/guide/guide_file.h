// A guide read aside from the one on screen: the search over every guide,
// an entry found shown on a screen of its own. Each object holds its own
// handle, header, menus, record and visit; the guide on screen is never
// touched, and the file closes with the object.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "guide/search.h"
#include "guide/types.h"

namespace quillor::guide {

namespace detail {
struct Registry;
}

class Guide {
 public:
  Guide();
  ~Guide();
  Guide(const Guide&) = delete;
  Guide& operator=(const Guide&) = delete;

  // Opens `path` for reading, its header and menus read (a guide open
  // before in this object is closed first); false with the reason in
  // `error`, and nothing left open.
  bool open_to_read(const std::string& path, std::string& error);
  bool is_open() const;
  // The header, or nullptr when closed.
  const GuideHeader* header() const;
  // The text for the error of the last operation on this guide's file;
  // "Données incorrectes" when there was none (the data itself is bad).
  std::string error() const;

  // The visit over this guide, as the guide on screen has its own: starts
  // at the first prompt's target (begin_visit), reads the record at the
  // visit's position (read_visited, read_visit_record for the guide on screen),
  // and gives what it read.
  VisitPosition& begin_visit();
  bool read_visited(int& type, Action mode);
  EntryList* entry_list();
  const TextLines* text_lines() const;
  const SeeAlsoList* see_also_list() const;
  const PagingState* paging_state() const;

  // Every record the guide's menus and its first entry lead to, as
  // walk_records; and those holding `needle`, as search_records.
  WalkCount walk(const std::function<void(const Reached&)>& visit, const std::function<bool(long)>& go_on = {}) const;
  WalkCount search(const Needle& needle, const std::function<void(Hit)>& found,
                   const std::function<bool(long)>& go_on = {}) const;

 private:
  std::unique_ptr<detail::Registry> state_;
};

}  // namespace quillor::guide
