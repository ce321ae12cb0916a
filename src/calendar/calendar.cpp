// The calendar window and its keys.
#include "calendar/calendar.h"

#include <algorithm>
#include <string>

#include "platform/base/cp437.h"
#include "platform/base/state.h"
#include "platform/console/console.h"
#include "platform/console/guards.h"
#include "platform/console/keys.h"
#include "ui/contexts.h"
#include "ui/dialog.h"

namespace quillor::calendar {

using namespace quillor::literals;

namespace {

constexpr std::string_view kBoxColour = "W+/BG";

// Draws the empty frame; the title and days come from draw_month, which must follow. The shadow
// ends at top + 17 and left + 25, the same corner Covered saves, so a change of size must be made
// in both places.
void draw_window() {
  const CalendarState& s = state();
  colour::set(kBoxColour);  // a hot key's screen may have left another one
  con::box({s.top, s.left, s.top + 16, s.left + 23}, ui::kFrameSingleFill);
  ui::draw_shadow(s.top + 1, s.left + 2, s.top + 17, s.left + 25);
  con::say(s.top + 2, s.left, "├──────────────────────┤"_cp);
  con::say(s.top + 3, s.left + 2, "Di", "R+/BG");
  con::say(s.top + 3, s.left + 5, "Lu Ma Me Je Ve Sa", "G+/BG");
  ui::show_key_legend("~Mois~: ← →    ~Année~: ↑ ↓    ~FIN~: Esc    ~Aide~: F1"_cp);
}

void note_future() {
  con::tone(300, 0);
  ui::show_dialog(ui::notice_style(),
                  {""_cp, "En l'année 2999, une nouvelle"_cp, "version de ce programme, comportera une mise"_cp,
                   "à jour du calendrier perpétuel..."_cp},
                  " Un peu de futur... "_cp, ui::kDialogOk);
}

void note_history() {
  con::tone(300, 0);
  ui::show_dialog(
      ui::notice_style(),
      {""_cp, "En Octobre 1582, le pape Grégoire XIII,"_cp, "introduisit l'emploi du calendrier grégorien."_cp,
       "Cette réforme avait pour but d'améliorer le"_cp, "calendrier julien qui était responsable d'une"_cp,
       "erreur de 3 jours tous les 400 ans par rapport"_cp, "à l'année tropique des saisons."_cp,
       "Notre calendrier grégorien ne commet, quant à"_cp, "lui, qu'une erreur théorique de 3 jours tous les"_cp,
       "10 000 ans (en pratique 9 jours)."_cp},
      " Un peu d'histoire... "_cp, ui::kDialogOk);
}

// What the calendar covers while it is open; given back on every way out.
class Covered {
 public:
  // Must be built before anything is drawn, as it copies the screen as it stands.
  Covered()
      : window_(con::save({state().top, state().left, state().top + 17, state().left + 25})),
        status_(con::save({con::kLastRow, 0, con::kLastRow, con::kLastCol})),
        cursor_(con::CursorShape::kNone),
        colour_(kBoxColour) {
    platform::set_date_format("dd/mm/yyyy");
  }
  // The cursor and colour guards are destroyed after this body, so they come back once the screen
  // has been restored. The date format is set again from the century setting, not from a saved
  // copy.
  ~Covered() {
    con::restore(window_);
    con::restore(status_);
    platform::set_date_format(platform::date_settings().century ? "dd/mm/yyyy" : "dd/mm/yy");
    state().movable.clear();
    state().monday = false;
  }
  // A copy would restore the screen and clear the feasts a second time.
  Covered(const Covered&) = delete;
  Covered& operator=(const Covered&) = delete;

 private:
  con::Saved window_;
  con::Saved status_;
  con::KeepCursor cursor_;
  con::KeepColour colour_;
};

// One key of the calendar; false for Escape.
bool handle_key(int key, DateTab& shown) {
  switch (key) {
    case keys::kUp:
      // The limit is tested before the year moves, because paschal_full_moon throws outside
      // kFirstYear to kLastYear.
      if (shown.year == kLastYear) {
        note_future();
      } else {
        compute_movable_feasts(++shown.year);
      }
      return true;
    case keys::kDown:
      if (shown.year == kFirstYear) {
        note_history();
      } else {
        compute_movable_feasts(--shown.year);
      }
      return true;
    // Months wrap within the same year: Right in December shows January of that year, so the
    // feasts need no new computation.
    case keys::kRight: shown.month = shown.month == 12 ? 1 : shown.month + 1; return true;
    case keys::kLeft: shown.month = shown.month == 1 ? 12 : shown.month - 1; return true;
    case keys::kEsc: return false;
    default: return true;
  }
}

}  // namespace

CalendarState& state() { return platform::module_state<CalendarState>(reset); }

void reset() { state() = CalendarState{}; }

platform::Date today() { return state().today ? state().today() : platform::Date::today(); }

// DateTab runs day, month, year, while from_ymd in join_date takes the year first.
DateTab split_date(const platform::Date& date) { return {date.day(), date.month(), date.year()}; }

platform::Date join_date(const DateTab& tab) { return platform::Date::from_ymd(tab.year, tab.month, tab.day); }

// Replaces the whole list, in the order of MovableFeast; find_movable_feast relies on each Monday
// standing right after its Sunday.
void compute_movable_feasts(int year) {
  const DayMonth moon = paschal_full_moon(year);
  // For 2024 the full moon is Monday 25 March; dow() counts from Sunday as 1, so it gives 2, and
  // adding 8 - 2 = 6 days makes Easter 31 March. Ascension, 39 days later, falls on 9 May.
  const platform::Date full_moon = join_date({moon.day, moon.month, year});
  // A full moon on a Sunday puts Easter a whole week later.
  const platform::Date easter = full_moon + (8 - full_moon.dow());
  auto day_month = [](const platform::Date& d) { return DayMonth{d.day(), d.month()}; };
  state().movable = {day_month(easter), day_month(easter + 1), day_month(easter + 49), day_month(easter + 50),
                     day_month(easter + 39)};
}

void run_calendar() {
  Covered covered;
  const platform::Date now = today();
  // A clock set outside the years the Easter tables cover opens on the
  // nearest year they do cover.
  DateTab shown{1, now.month(), std::clamp(now.year(), kFirstYear, kLastYear)};
  // draw_month reads the feasts from the shared state, so they must be there before the first
  // pass.
  compute_movable_feasts(shown.year);
  draw_window();
  for (;;) {
    draw_month(shown);
    const int key = con::wait_key(0);
    // A hot key's screen may have covered the box, so the frame is drawn again; the key is then
    // used up and does not reach handle_key.
    if (ui::run_hot_key(key, ui::ctx::kCalendar)) {
      draw_window();
      continue;
    }
    if (!handle_key(key, shown)) break;
  }
}

}  // namespace quillor::calendar
