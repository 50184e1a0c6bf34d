#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/desk_app.h"
#include "editor/editor_commands.h"
#include "platform/views/commands.h"
#include "platform/windows/desktop.h"
#include "tests/app/app_fixture.h"
#include "tests/support/headless.h"

namespace {

// The cells of `window`'s sides and bottom row that the desktop shows and
// that do not hold the double frame an active window has there, as "x,y ".
std::string BrokenFrameCells(const THeadless& platform, const TView& window) {
  const TPoint top = window.MakeGlobal({0, 0});
  const int right = top.x + window.size.x - 1;
  const int bottom = top.y + window.size.y - 1;
  const TRect shown = Desktop->GetBounds();
  std::string broken;
  auto expect = [&](int x, int y, uint32_t ch) {
    if (!shown.Contains({static_cast<int16_t>(x), static_cast<int16_t>(y)})) return;
    if (platform.display.CharAt(x, y) != ch) {
      broken += std::to_string(x) + "," + std::to_string(y) + " ";
    }
  };
  for (int y = top.y + 1; y < bottom; ++y) {
    expect(top.x, y, 0xBA);  // ║
    expect(right, y, 0xBA);
  }
  expect(top.x, bottom, 0xC8);                                      // ╚
  expect(right, bottom, 0xBC);                                      // ╝
  for (int x = top.x + 1; x < right; ++x) expect(x, bottom, 0xCD);  // ═
  return broken;
}

struct TOpening {
  const char* name;
  TScript open;
};

void PrintTo(const TOpening& opening, std::ostream* out) { *out << opening.name; }

class SmallScreenTest : public TAppFixture, public ::testing::WithParamInterface<TOpening> {};

// A dialog or tool window open while the terminal shrinks below it keeps its
// size: it is moved so that its title bar is on the screen and cut off where
// the screen ends, its views stay inside its frame, and with the room back
// it stands where it stood.
TEST_P(SmallScreenTest, AnOpenDialogOrToolKeepsItsSizeAndFrame) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{50, 15}, {80, 20}, {30, 10}, {20, 6}, {50, 15}};
  TDeskApp app;
  TView* window = nullptr;
  TRect opened;
  GetParam().open(platform);
  platform.Then([&] {
    window = Desktop->current;
    ASSERT_NE(window, nullptr);
    opened = window->GetBounds();
    EXPECT_EQ(BrokenFrameCells(platform, *window), "");
  });
  for (const Size& s : sizes) {
    platform.Resize(s.width, s.height).Then([&] {
      SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
      ASSERT_EQ(Desktop->current, window);
      EXPECT_EQ(window->size, opened.b - opened.a);
      EXPECT_GE(window->origin.x, 0);
      EXPECT_GE(window->origin.y, 0);
      EXPECT_EQ(BrokenFrameCells(platform, *window), "");
      EXPECT_EQ(StaleCells(app), 0);
    });
  }
  platform.Resize(80, 25).Then([&] {
    ASSERT_EQ(Desktop->current, window);
    EXPECT_EQ(window->GetBounds(), opened);
    EXPECT_EQ(BrokenFrameCells(platform, *window), "");
  });
  platform.Key(kbEsc).Key(kbAltX);
  app.Run();
  EXPECT_TRUE(platform.events.Empty());
}

// Moved by its title bar on a terminal too small for it, it still keeps
// its size and its frame.
TEST_P(SmallScreenTest, ADialogOrToolMovedOnASmallTerminalKeepsItsSizeAndFrame) {
  TDeskApp app;
  TView* window = nullptr;
  TPoint size;
  GetParam().open(platform);
  platform.Then([&] {
    window = Desktop->current;
    ASSERT_NE(window, nullptr);
    size = window->size;
  });
  platform.Resize(50, 15).Then([&] {
    ASSERT_EQ(Desktop->current, window);
    const TPoint title = window->MakeGlobal({8, 0});
    platform.Drag(title.x, title.y, title.x + 1, title.y + 1).Then([&] {
      ASSERT_EQ(Desktop->current, window);
      EXPECT_EQ(window->size, size);
      EXPECT_EQ(BrokenFrameCells(platform, *window), "");
    });
    platform.Key(kbEsc).Key(kbAltX);
  });
  app.Run();
  EXPECT_TRUE(platform.events.Empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Windows, SmallScreenTest,
    ::testing::Values(
        TOpening{"Open", [](THeadless& p) { p.Key(kbF3); }},
        TOpening{"SaveAs", [](THeadless& p) { p.Command(cmNew).Command(cmSaveAs); }},
        TOpening{"Find", [](THeadless& p) { p.Command(cmNew).Command(cmEdFind); }},
        TOpening{"Replace", [](THeadless& p) { p.Command(cmNew).Command(cmEdReplace); }},
        TOpening{"AboutBox", [](THeadless& p) { p.Command(cmAbout); }},
        TOpening{"Calculator", [](THeadless& p) { p.Command(cmShowCalculator); }},
        TOpening{"Calendar", [](THeadless& p) { p.Command(cmShowCalendar); }}),
    [](const ::testing::TestParamInfo<TOpening>& opening) { return std::string(opening.param.name); });
// clang-format on

}  // namespace
