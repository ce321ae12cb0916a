/*
 * Runs the registry code that serves the guide on screen on a Registry owned by the object, so
 * both share one implementation. A successful open_to_read comes first, begin_visit then sets the
 * position, and read_visited fills what the accessors return.
 */
#include "guide/guide_file.h"

#include <variant>

#include "guide/registry_state.h"

namespace quillor::guide {

Guide::Guide() : state_(std::make_unique<detail::Registry>()) {}

// Defined here, where Registry is a complete type, as the unique_ptr needs; close_guide copes with
// an object that has no file open.
Guide::~Guide() { detail::close_guide(*state_); }

bool Guide::open_to_read(const std::string& path, std::string& error) {
  return detail::open_as_guide(*state_, path, error, false);
}

bool Guide::is_open() const { return state_->handle != file::kNoHandle; }

const GuideHeader* Guide::header() const { return state_->header ? &*state_->header : nullptr; }

std::string Guide::error() const { return detail::error_of(*state_); }

VisitPosition& Guide::begin_visit() { return detail::start_visit(*state_); }

bool Guide::read_visited(int& type, Action mode) { return detail::read_visited(*state_, type, mode); }

// The contents hold one alternative at a time, so entry_list and text_lines are never both
// non-null.
EntryList* Guide::entry_list() { return std::get_if<EntryList>(&state_->contents); }

const TextLines* Guide::text_lines() const { return std::get_if<TextLines>(&state_->contents); }

const SeeAlsoList* Guide::see_also_list() const { return state_->see_also ? &*state_->see_also : nullptr; }

const PagingState* Guide::paging_state() const { return state_->paging ? &*state_->paging : nullptr; }

WalkCount Guide::walk(const std::function<void(const Reached&)>& visit, const std::function<bool(long)>& go_on) const {
  return detail::walk_records_of(*state_, visit, go_on);
}

WalkCount Guide::search(const Needle& needle, const std::function<void(Hit)>& found,
                        const std::function<bool(long)>& go_on) const {
  return detail::search_records_of(*state_, needle, found, go_on);
}

}  // namespace quillor::guide
