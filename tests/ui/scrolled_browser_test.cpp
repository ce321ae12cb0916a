#include "ui/scrolled_browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/console/console.h"
#include "platform/console/keys.h"
#include "ui_fixture.h"

namespace quillor::test {
namespace {

// A ten-row list in rows 2-11 with its bar in column 22: the track runs
// over rows 3-10, eight cells.
constexpr int kTop = 2, kBottom = 11, kBarColumn = 22;

class ScrolledBrowserTest : public UiTest {
 protected:
  // A list of `count` items "item N" over a 1-based index.
  ui::ScrolledBrowser make(int count) {
    count_ = count;
    platform::BrowseSource source;
    source.skip = [this](int step) {
      const int to = std::clamp(index_ + step, 1, std::max(count_, 1));
      const int moved = to - index_;
      index_ = to;
      return moved;
    };
    source.empty = [this] { return count_ == 0; };
    ui::ScrolledBrowser view({kTop, 0, kBottom, 20}, source, ui::create_scroll_bar(kTop, kBarColumn, kBottom),
                             {[this] { return index_; }, [this] { return count_; }});
    view.add_column({"", 20, [this] { return count_ == 0 ? std::string() : "item " + std::to_string(index_); }});
    view.prime_top(1);
    view.redraw(true);
    return view;
  }

  // The one row of the track that shows the thumb; 0 when there is none or
  // more than one, or when a track cell is neither thumb nor track.
  int thumb_row() {
    int found = 0;
    for (int r = kTop + 1; r <= kBottom - 1; ++r) {
      const std::string cell = screen.row(r, kBarColumn, 1);
      if (cell == "█") {
        if (found) return 0;
        found = r;
      } else if (cell != "░") {
        return 0;
      }
    }
    return found;
  }

  int index_ = 1;
  int count_ = 0;
};

TEST_F(ScrolledBrowserTest, FirstDrawShowsArrowsTrackAndThumbAtTheTop) {
  auto view = make(50);
  EXPECT_EQ(screen.row(kTop, kBarColumn, 1), "↑");
  EXPECT_EQ(screen.row(kBottom, kBarColumn, 1), "↓");
  EXPECT_EQ(thumb_row(), kTop + 1);
  EXPECT_EQ(screen.row(kTop, 0, 6), "item 1");
}

// Each key moves the cursor, and one redraw brings the thumb to the item:
// the first and last items sit on the track's ends, the middle item in
// proportion ((25 - 1) / 49 of eight cells: the third).
TEST_F(ScrolledBrowserTest, ThumbFollowsEveryMove) {
  auto view = make(50);
  struct Step {
    int key;
    int want_index;
    int want_thumb;
  };
  const Step steps[] = {
      {keys::kEnd, 50, kBottom - 1}, {keys::kHome, 1, kTop + 1},    {keys::kPgDn, 11, kTop + 1},
      {keys::kPgDn, 21, kTop + 3},   {keys::kEnd, 50, kBottom - 1}, {keys::kUp, 49, kBottom - 2},
      {keys::kPgUp, 39, kTop + 6},   {keys::kHome, 1, kTop + 1},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.want_index);
    ASSERT_TRUE(view.apply_key(s.key));
    view.redraw(false);
    EXPECT_EQ(index_, s.want_index);
    EXPECT_EQ(thumb_row(), s.want_thumb);
  }
  for (int i = 1; i < 25; ++i) view.down();
  view.redraw(false);
  EXPECT_EQ(index_, 25);
  EXPECT_EQ(thumb_row(), kTop + 3);
}

// Walking down one item at a time never moves the thumb back, never shows
// two thumbs, and ends on the last cell; a step past the end leaves it there.
TEST_F(ScrolledBrowserTest, ThumbWalksDownTheTrackOneItemAtATime) {
  auto view = make(30);
  int last = thumb_row();
  for (int i = 2; i <= 30; ++i) {
    view.down();
    view.redraw(false);
    const int row = thumb_row();
    ASSERT_GE(row, last) << "item " << i;
    last = row;
  }
  EXPECT_EQ(last, kBottom - 1);
  view.down();
  view.redraw(false);
  EXPECT_TRUE(view.hit_bottom());
  EXPECT_EQ(thumb_row(), kBottom - 1);
}

// Four items in ten rows: the cursor moves inside the window, and the
// thumb still goes from one end of the track to the other.
TEST_F(ScrolledBrowserTest, FewerItemsThanRows) {
  auto view = make(4);
  EXPECT_EQ(screen.row(kTop + 4, 0, 20), std::string(20, ' '));
  view.go_bottom();
  view.redraw(false);
  EXPECT_EQ(index_, 4);
  EXPECT_EQ(view.row_pos(), 4);
  EXPECT_EQ(thumb_row(), kBottom - 1);
  view.up();
  view.redraw(false);
  EXPECT_EQ(thumb_row(), kTop + 5);  // (3 - 1) / 3 of eight cells
  view.go_top();
  view.redraw(false);
  EXPECT_EQ(thumb_row(), kTop + 1);
}

TEST_F(ScrolledBrowserTest, EmptyListKeepsTheThumbAtTheTop) {
  auto view = make(0);
  view.go_bottom();
  view.redraw(false);
  EXPECT_EQ(thumb_row(), kTop + 1);
  EXPECT_EQ(screen.row(kTop, 0, 20), std::string(20, ' '));
}

// A box drawn over the bar is mended by a full redraw: arrows, track and
// the thumb on the current item.
TEST_F(ScrolledBrowserTest, FullRedrawMendsAnOverwrittenBar) {
  auto view = make(50);
  view.go_bottom();
  view.redraw(false);
  con::clear({kTop, kBarColumn, kBottom, kBarColumn});
  ASSERT_EQ(thumb_row(), 0);
  view.redraw(true);
  EXPECT_EQ(screen.row(kTop, kBarColumn, 1), "↑");
  EXPECT_EQ(screen.row(kBottom, kBarColumn, 1), "↓");
  EXPECT_EQ(thumb_row(), kBottom - 1);
}

}  // namespace
}  // namespace quillor::test
