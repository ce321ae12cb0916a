// The stack of cards: page p holds notes 6(p - 1) + 1 ... 6p, note n lies
// in slot s = n modulo 6 (6 for 0), drawn at offset d = 2s so that each
// card covers part of the one before.
#include "notes/cards.h"

#include <string>

#include "notes/postit.h"
#include "notes/store.h"
#include "platform/base/date.h"
#include "platform/base/strings.h"
#include "platform/console/colour.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/widgets/memo.h"
#include "ui/dialog.h"

namespace quillor::notes {

namespace {

constexpr std::size_t kShownText = 270;

int page_of(int note) { return (note - 1) / kCardsPerPage + 1; }

// Notes on page `page` of `count`.
int cards_on(int page, int count) {
  if (count > kCardsPerPage * page) return kCardsPerPage;
  const int rest = count % kCardsPerPage;
  return rest == 0 ? kCardsPerPage : rest;
}

void draw_card(int note) {
  const int d = card_offset(note);
  con::KeepColour keep(kFrameColour);
  con::box({d, d + 22, d + 9, d + 62}, ui::kFrameSingleFill);
  con::say(d + 1, d + 23, platform::number_text(static_cast<std::int64_t>(note)), kFactsColour);
  con::say(d + 1, d + 29, title_of(note), kTitleColour);
  con::say(d + 1, d + 54, platform::to_text(date_of(note)), kFactsColour);
}

// The card on top also gets its shadow and the beginning of its text.
void finish_top(int note) {
  const int d = card_offset(note);
  ui::draw_shadow(d + 2, d + 26, d + 10, d + 64);
  con::KeepColour keep(kTextColour);
  platform::memo_show(text_of(note).substr(0, kShownText), {d + 2, d + 24, d + 8, d + 60}, kCardText);
}

}  // namespace

int card_slot(int note) {
  const int s = note % kCardsPerPage;
  return s == 0 ? kCardsPerPage : s;
}

int card_offset(int note) { return 2 * card_slot(note); }

int draw_card_stack(int note, bool full) {
  ManagerState& m = state().manager;
  const int page = page_of(note);
  const int first = kCardsPerPage * (page - 1) + 1;
  const int last = first + cards_on(page, note_count()) - 1;
  con::HoldRedraw hold;
  int top = note;
  if (page_of(m.top) != page) {
    con::restore(m.background);
    for (int n = first; n <= last; ++n) draw_card(n);
    draw_card(note);
  } else if (full) {
    for (int n = first; n <= last; ++n) draw_card(n);
    top = last;
  } else {
    draw_card(note);
  }
  finish_top(top);
  m.top = top;
  return card_offset(top);
}

}  // namespace quillor::notes
