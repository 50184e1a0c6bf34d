/*
 * Checks scroll bars in two settings: bare TScrollBar objects show how values are clamped and
 * mapped to cells, and a bar in a window's frame is driven by scripted mouse and key input. In the
 * window tests the platform object queues input, Run() plays it, and a recorder view in the same
 * window collects what the bar broadcasts. Expected thumb cells and dragged values come from one
 * rounded proportion between value range and track, used in both directions.
 */
#include "platform/windows/scroll_bar.h"

#include <gtest/gtest.h>

#include "tests/windows/windows_fixture.h"

namespace {

// An inverted range is repaired by raising the maximum to the minimum, and the value is held
// inside the result: 5 in 10..3 gives the range 10..10 and the value 10. The last case puts value
// and maximum at the int16_t limit.
TEST(ScrollBarParamsTest, SetParamsRaisesTheMaximumAndClampsTheValue) {
  struct Case {
    int16_t value, min, max;
    int16_t wantValue, wantMin, wantMax;
  };
  // clang-format off
  const Case cases[] = {
      {5, 0, 10, 5, 0, 10},     {15, 0, 10, 10, 0, 10},     {-3, 0, 10, 0, 0, 10},
      {5, 10, 3, 10, 10, 10},   {0, -5, -10, -5, -5, -5},   {-7, -20, -5, -7, -20, -5},
      {32767, 0, 32767, 32767, 0, 32767},
  };
  // clang-format on
  for (const Case& c : cases) {
    TScrollBar bar(TRect(0, 0, 1, 10));
    bar.SetParams(c.value, c.min, c.max, 4, 2);
    EXPECT_EQ(bar.value, c.wantValue) << c.value << " in " << c.min << ".." << c.max;
    EXPECT_EQ(bar.minVal, c.wantMin);
    EXPECT_EQ(bar.maxVal, c.wantMax);
    EXPECT_EQ(bar.pgStep, 4);
    EXPECT_EQ(bar.arStep, 2);
  }
  TScrollBar bar(TRect(0, 0, 1, 10));
  bar.SetParams(50, 0, 100, 10, 1);
  // Narrowing the range pulls the value along, here from 50 down to 20.
  bar.SetRange(0, 20);
  EXPECT_EQ(bar.value, 20);
  bar.SetValue(-4);
  EXPECT_EQ(bar.value, 0);
  bar.SetStep(7, 3);
  EXPECT_EQ(bar.pgStep, 7);
  EXPECT_EQ(bar.arStep, 3);
}

// A bar one column wide is vertical. Both its x edges follow the owner's right side while only its
// lower y edge moves, so it stays in the right frame column and lengthens; a horizontal bar does
// the same along the bottom.
TEST(ScrollBarParamsTest, OrientationAndGrowModeComeFromTheWidth) {
  TScrollBar vertical(TRect(10, 1, 11, 20));
  TScrollBar horizontal(TRect(2, 5, 30, 6));
  EXPECT_TRUE(vertical.IsVertical());
  EXPECT_EQ(vertical.growMode, gfGrowLoX | gfGrowHiX | gfGrowHiY);
  EXPECT_FALSE(horizontal.IsVertical());
  EXPECT_EQ(horizontal.growMode, gfGrowLoY | gfGrowHiX | gfGrowHiY);
}

TEST(ScrollBarParamsTest, ThumbPositionAndPartsAlongTheBar) {
  TScrollBar bar(TRect(0, 0, 1, 10));  // track cells 1..8
  struct Case {
    int16_t value;
    int thumb;
  };
  // With 8 track cells the thumb sits at 1 plus value * 7 / 100 rounded to nearest. Value 7 gives
  // 0.49 and stays on cell 1, 8 gives 0.56 and moves to cell 2, and 93 gives 6.51, which is
  // already the last cell.
  for (Case c : {Case{0, 1}, Case{100, 8}, Case{50, 5}, Case{7, 1}, Case{8, 2}, Case{93, 8}}) {
    bar.SetParams(c.value, 0, 100, 10, 1);
    EXPECT_EQ(bar.ThumbPosition(), c.thumb) << c.value;
  }
  bar.SetParams(50, 0, 100, 10, 1);
  EXPECT_EQ(bar.PartAt({0, 0}), sbUpArrow);
  EXPECT_EQ(bar.PartAt({0, 2}), sbPageUp);
  EXPECT_EQ(bar.PartAt({0, 5}), sbIndicator);
  EXPECT_EQ(bar.PartAt({0, 7}), sbPageDown);
  EXPECT_EQ(bar.PartAt({0, 9}), sbDownArrow);
  // Column 1 lies beside the one-column bar, so the point belongs to no part.
  EXPECT_EQ(bar.PartAt({1, 5}), -1);

  bar.SetParams(3, 3, 3, 1, 1);  // an empty range keeps the thumb first
  EXPECT_EQ(bar.ThumbPosition(), 1);

  TScrollBar h(TRect(0, 0, 12, 1));
  h.SetParams(0, 0, 10, 5, 1);
  EXPECT_EQ(h.PartAt({0, 0}), sbLeftArrow);
  EXPECT_EQ(h.PartAt({1, 0}), sbIndicator);
  EXPECT_EQ(h.PartAt({5, 0}), sbPageRight);
  EXPECT_EQ(h.PartAt({11, 0}), sbRightArrow);

  struct StepCase {
    int16_t part;
    int16_t step;
  };
  // The step depends on the part code and not on the bar's orientation: this horizontal bar also
  // answers for the vertical parts, arrows with arStep 1 and page areas with pgStep 5, negative
  // towards the minimum.
  for (StepCase c : {StepCase{sbLeftArrow, -1}, StepCase{sbRightArrow, 1}, StepCase{sbPageLeft, -5},
                     StepCase{sbPageRight, 5}, StepCase{sbUpArrow, -1}, StepCase{sbDownArrow, 1},
                     StepCase{sbPageUp, -5}, StepCase{sbPageDown, 5}}) {
    EXPECT_EQ(h.ScrollStep(c.part), c.step) << c.part;
  }
}

TEST(ScrollBarParamsTest, ExtremeRangesAndLengthsStayInsideTheTrack) {
  TScrollBar bar(TRect(0, 0, 1, 30000));
  // The range spans 65535, more than an int16_t holds, and multiplied by the track's 29997 steps
  // it nears 1.97 billion, so the thumb arithmetic needs wider types than the fields. The last
  // track cell is 29998, just before the arrow at 29999.
  bar.SetParams(32767, -32768, 32767, 100, 1);
  EXPECT_EQ(bar.ThumbPosition(), 29998);
  bar.SetValue(-32768);
  EXPECT_EQ(bar.ThumbPosition(), 1);
  EXPECT_EQ(bar.PartAt({0, 29999}), sbDownArrow);
}

// A window 30 by 12 at the desktop's top-left corner with a vertical scroll
// bar in its right frame column (screen column 29, rows 2 to 11) over 0..100
// and a view that records the window's broadcasts.
class ScrollBarTest : public WindowsTest {
 protected:
  void SetUp() override {
    window = AddWindow(TRect(0, 0, 30, 12));
    bar = window->StandardScrollBar(sbVertical | sbHandleKeyboard);
    bar->SetParams(0, 0, 100, 10, 1);
    // The recorder joins after SetParams, so a broadcast caused by the setup is not in its list.
    recorder = window->Adopt(std::make_unique<TBroadcastRecorder>(TRect(1, 1, 5, 2)));
  }
  static constexpr int kX = 29;
  static constexpr int kTop = 2;  // the up arrow's screen row

  TWindow* window = nullptr;
  TScrollBar* bar = nullptr;
  TBroadcastRecorder* recorder = nullptr;
};

TEST_F(ScrollBarTest, DrawsArrowsTrackAndThumbInTheWindowColours) {
  bar->SetValue(50);
  Flush();
  std::string column;
  for (int y = kTop; y < kTop + 10; ++y) column += platform.display.Text(kX, y, 1);
  EXPECT_EQ(column, "▲▒▒▒▒■▒▒▒▼");
  EXPECT_EQ(platform.AttrAt(kX, kTop), AppColor(12));
  EXPECT_EQ(platform.AttrAt(kX, kTop + 5), AppColor(12));
  EXPECT_EQ(platform.AttrAt(kX, kTop + 2), AppColor(11));

  TScrollBar* h = window->StandardScrollBar(sbHorizontal);
  h->SetParams(0, 0, 5, 2, 1);
  Flush();
  std::string track;
  // The bar covers 26 cells of the 30-column window: two arrows, the thumb and 23 page cells.
  for (int i = 0; i < 23; ++i) track += "▒";
  EXPECT_EQ(platform.display.Text(2, 12, 26), "◄■" + track + "►");
}

TEST_F(ScrollBarTest, ABarLongerThanAnyScreenDrawsClipped) {
  auto* tall = window->Adopt(std::make_unique<TScrollBar>(TRect(1, 1, 2, 3000)));
  // Value 10 in 0..20 puts the thumb halfway down the 2999 cells, far below the screen, so the
  // cell after the arrow is page area.
  tall->SetParams(10, 0, 20, 1, 1);
  Flush();
  EXPECT_EQ(platform.display.Text(1, 2, 1), "▲");
  EXPECT_EQ(platform.display.Text(1, 3, 1), "▒");
}

TEST_F(ScrollBarTest, ClicksOnArrowsAndPageAreasStepTheValue) {
  struct Case {
    int16_t start;
    int row;  // within the bar
    int16_t expected;
  };
  // clang-format off
  const Case cases[] = {
      {0, 9, 1},    // down arrow
      {0, 0, 0},    // up arrow at the minimum: no change
      {50, 0, 49},  // up arrow
      {0, 6, 10},   // page below the thumb
      {50, 2, 40},  // page above the thumb (at row 5)
      {92, 8, 100}, // page down clamps at the maximum
  };
  // clang-format on
  for (const Case& c : cases) {
    bar->SetValue(c.start);
    // Cleared after SetValue, whose own change broadcast would otherwise be counted with the
    // click's.
    recorder->received.clear();
    platform.Click(kX, kTop + c.row);
    Run();
    EXPECT_EQ(bar->value, c.expected) << c.start << " row " << c.row;
    EXPECT_EQ(recorder->Count(cmScrollBarClicked), 1);
    // A click is announced even when clamping leaves the value as it was; a change is announced
    // only when it moved.
    EXPECT_EQ(recorder->Count(cmScrollBarChanged), c.expected != c.start ? 1 : 0);
    for (auto& [command, info] : recorder->received) EXPECT_EQ(info, bar);
  }
}

TEST_F(ScrollBarTest, HoldingRepeatsUntilTheThumbReachesTheMouse) {
  platform.Hold(kX, kTop + 9, 5);  // down arrow, pressed then five repeats
  Run();
  EXPECT_EQ(bar->value, 6);
  EXPECT_EQ(recorder->Count(cmScrollBarChanged), 6);

  bar->SetValue(0);
  // Paging stops once the thumb is under the mouse: 10 and 20 both round to cell 2, 30 rounds to
  // cell 3, and the remaining repeats do nothing. Without that stop the value would run on to 100.
  platform.Hold(kX, kTop + 3, 10);  // page area at track cell 3
  Run();
  EXPECT_EQ(bar->value, 30);
  EXPECT_EQ(bar->ThumbPosition(), 3);
}

TEST_F(ScrollBarTest, DraggingTheThumbFollowsTheMouse) {
  int16_t halfway = -1;
  // Cell 4 is 3 of 7 steps along the track, 300 / 7 = 42.86, hence 43. The value is read in
  // mid-drag to show that it follows the mouse before the button is released.
  platform.Press(kX, kTop + 1).MoveTo(kX, kTop + 4).Then([&] { halfway = bar->value; });
  platform.MoveTo(kX, kTop + 8).Release(kX, kTop + 8);
  Run();
  EXPECT_EQ(halfway, 43);
  EXPECT_EQ(bar->value, 100);

  platform.Press(kX, kTop + 8).MoveTo(kX, 0).Release(kX, 0);  // past the top end
  Run();
  EXPECT_EQ(bar->value, 0);

  platform.Press(kX, kTop + 1).MoveTo(kX + 5, kTop + 30).Release(kX + 5, kTop + 30);  // off the bar
  Run();
  EXPECT_EQ(bar->value, 100);
}

TEST_F(ScrollBarTest, ClickOnTheThumbAloneKeepsTheValue) {
  // Cell 1 maps back to value 0, so a press that set the value from the mouse position without any
  // movement would turn 3 into 0.
  bar->SetValue(3);  // rounds to thumb cell 1
  recorder->received.clear();
  platform.Click(kX, kTop + 1);
  Run();
  EXPECT_EQ(bar->value, 3);
  EXPECT_EQ(recorder->Count(cmScrollBarClicked), 1);
  EXPECT_EQ(recorder->Count(cmScrollBarChanged), 0);
}

// Two changes are expected: 0 to 10, then 10 to 5 by the narrower range. Repeating the value, or
// altering only range and steps, stays silent.
TEST_F(ScrollBarTest, ProgrammaticChangesAreBroadcastOnlyWhenTheValueMoves) {
  bar->SetValue(10);
  bar->SetValue(10);
  bar->SetParams(10, 0, 50, 5, 1);
  bar->SetRange(0, 5);  // clamps the value: a change
  EXPECT_EQ(recorder->Count(cmScrollBarChanged), 2);
  ASSERT_FALSE(recorder->received.empty());
  EXPECT_EQ(recorder->received.back(), (std::pair<uint16_t, void*>{cmScrollBarChanged, bar}));
}

TEST_F(ScrollBarTest, KeysMoveTheValueWhenTheBarHandlesTheKeyboard) {
  TScrollBar* h = window->StandardScrollBar(sbHorizontal | sbHandleKeyboard);
  h->SetParams(0, 0, 40, 8, 1);
  TScrollBar* deaf = window->StandardScrollBar(sbVertical);
  deaf->SetParams(0, 0, 100, 10, 1);
  struct Case {
    const char* key;
    int16_t vertical;
    int16_t horizontal;
  };
  // clang-format off
  const Case cases[] = {
      {"Down", 1, 0},      {"PgDn", 11, 0},     {"Up", 10, 0},          {"Ctrl+PgDn", 100, 0},
      {"PgUp", 90, 0},     {"Ctrl+PgUp", 0, 0}, {"Right", 0, 1},        {"Ctrl+Right", 0, 9},
      {"End", 0, 40},      {"Left", 0, 39},     {"Ctrl+Left", 0, 31},   {"Home", 0, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The values carry over from case to case: Down gives 1, PgDn adds 10 for 11, Up takes it to
    // 10. Each key moves one bar and must leave the other alone.
    platform.Key(c.key);
    Run();
    EXPECT_EQ(bar->value, c.vertical) << c.key;
    EXPECT_EQ(h->value, c.horizontal) << c.key;
  }
  // This bar was made without sbHandleKeyboard, so none of the keys may reach it.
  EXPECT_EQ(deaf->value, 0);
}

}  // namespace
