#include "platform/windows/scroller.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/windows/scroll_bar.h"
#include "tests/windows/windows_fixture.h"

namespace {

// A scroller that shows its delta and counts how often it is drawn.
class TDeltaScroller : public TScroller {
 public:
  using TScroller::TScroller;
  void Draw() override {
    ++draws;
    TDrawBuffer b;
    b.MoveChar(0, ' ', static_cast<uint8_t>(GetColor(cNormal)), size.x);
    b.MoveStr(0, std::to_string(delta.x) + "," + std::to_string(delta.y), 0);
    WriteLine(0, 0, size.x, size.y, b);
  }
  int draws = 0;
};

// A window 30 by 12 at the desktop's top-left corner with both standard scroll
// bars and a scroller of 28 by 10 between them.
class ScrollerTest : public WindowsTest {
 protected:
  void SetUp() override {
    window = AddWindow(TRect(0, 0, 30, 12));
    h = window->StandardScrollBar(sbHorizontal);
    v = window->StandardScrollBar(sbVertical);
    auto ownedScroller = std::make_unique<TDeltaScroller>(TRect(1, 1, 29, 11), h, v);
    scroller = ownedScroller.get();
    scroller->growMode = gfGrowHiX | gfGrowHiY;
    window->Insert(std::move(ownedScroller));
    scroller->SetLimit(100, 50);
  }
  TWindow* window = nullptr;
  TScrollBar* h = nullptr;
  TScrollBar* v = nullptr;
  TDeltaScroller* scroller = nullptr;
};

TEST_F(ScrollerTest, LimitSetsTheScrollBarRangesAndPages) {
  EXPECT_EQ(h->maxVal, 72);
  EXPECT_EQ(h->pgStep, 27);
  EXPECT_EQ(v->maxVal, 40);
  EXPECT_EQ(v->pgStep, 9);
  // A blue window's scroller text: entries 13 and 14 of the colour palette.
  EXPECT_EQ(scroller->GetColor(TScroller::cNormal), 0x1E);
  EXPECT_EQ(scroller->GetColor(TScroller::cSelected), 0x71);

  scroller->SetLimit(10, 5);  // smaller than the view: nothing to scroll
  EXPECT_EQ(h->maxVal, 0);
  EXPECT_EQ(v->maxVal, 0);
}

TEST_F(ScrollerTest, ScrollToMovesDeltaBarsAndCursorAndDrawsOnce) {
  scroller->SetCursor(10, 4);
  int drawsBefore = scroller->draws;
  scroller->ScrollTo(5, 7);
  EXPECT_EQ(scroller->delta, (TPoint{5, 7}));
  EXPECT_EQ(h->value, 5);
  EXPECT_EQ(v->value, 7);
  EXPECT_EQ(scroller->cursor, (TPoint{5, -3}));
  EXPECT_EQ(scroller->draws - drawsBefore, 1);
  app.FlushScreen();
  EXPECT_EQ(platform.display.Text(1, 2, 4), "5,7 ");

  scroller->ScrollTo(500, -3);  // held inside the limit by the bars
  EXPECT_EQ(scroller->delta, (TPoint{72, 0}));
}

TEST_F(ScrollerTest, ScrollBarClicksScrollTheView) {
  platform.Click(29, 11);  // the vertical bar's down arrow
  platform.Click(27, 12);  // the horizontal bar's right arrow
  platform.Click(27, 12);
  Run();
  EXPECT_EQ(scroller->delta, (TPoint{2, 1}));
  EXPECT_EQ(platform.display.Text(1, 2, 4), "2,1 ");
}

TEST_F(ScrollerTest, ResizingKeepsTheRangesInStep) {
  scroller->ScrollTo(72, 40);
  window->Locate(TRect(0, 0, 50, 22));
  EXPECT_EQ(scroller->size, (TPoint{48, 20}));
  EXPECT_EQ(h->maxVal, 52);
  EXPECT_EQ(v->maxVal, 30);
  EXPECT_EQ(scroller->delta, (TPoint{52, 30}));
}

TEST_F(ScrollerTest, ScrollBarsShowOnlyWhileTheScrollerIsSelectedInTheActiveWindow) {
  EXPECT_TRUE(h->GetState(sfVisible));
  EXPECT_TRUE(v->GetState(sfVisible));
  TWindow* other = AddWindow(TRect(40, 5, 70, 15), "Other");
  EXPECT_FALSE(h->GetState(sfVisible));
  EXPECT_FALSE(v->GetState(sfVisible));
  window->Select();
  EXPECT_TRUE(h->GetState(sfVisible));
  EXPECT_TRUE(v->GetState(sfVisible));
  EXPECT_FALSE(other->GetState(sfActive));
}

TEST(ScrollerWithoutBarsTest, DeltaStaysInsideTheLimit) {
  TScroller scroller(TRect(0, 0, 28, 10), nullptr, nullptr);
  scroller.SetLimit(50, 20);
  scroller.ScrollTo(100, 100);
  EXPECT_EQ(scroller.delta, (TPoint{22, 10}));
  scroller.ScrollTo(-5, 3);
  EXPECT_EQ(scroller.delta, (TPoint{0, 3}));
  scroller.SetLimit(20, 5);
  EXPECT_EQ(scroller.delta, (TPoint{0, 0}));
}

}  // namespace
