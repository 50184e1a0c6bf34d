/*
 * Drives the whole program with a seeded random mix of input and compares the screen with a full
 * redraw along the way. Each round first queues its 300 steps, the checks among them and the keys
 * that quit; only then does Run work through the queue. One application and one generator serve
 * all the rounds.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/desk_app.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/streams/stream.h"
#include "platform/windows/desktop.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;

// Keys, clicks, drags, held buttons, window commands and terminal resizes in
// a fixed random order: nothing crashes, and every so often the screen must
// equal a full redraw.
TEST(RandomUse, KeysMouseAndResizesLeaveNoStaleCells) {
  const fs::path saved = fs::current_path();
  const fs::path dir = fs::temp_directory_path() / ("quillmar-random-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::current_path(dir);
  // The length is given because a plain literal would end at its first zero byte and write
  // nothing.
  std::ofstream("QLM.DSK", std::ios::binary) << std::string("\0\0", 2);
  {
    // This scope ends the application while its directory still exists, as it stores its desktop
    // file there on the way out.
    THeadless platform;
    TDeskApp app;
    std::mt19937 random(20261222);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const uint16_t keys[] = {kbLeft,     kbRight, kbUp,   kbDown, kbEnter, kbEsc,     kbTab,
                             kbShiftTab, kbF3,    kbF5,   kbF6,   kbF10,   kbShiftF6, kbCtrlF5,
                             kbAltF3,    kbAltF,  kbAltE, kbAltS, kbAltT,  kbAltW,    kbAltG,
                             kbAlt1,     'a',     '1',    '+',    kbHome,  kbEnd};
    const uint16_t commands[] = {cmShowCalendar, cmShowCalculator, cmTile, cmCascade,
                                 cmNext,         cmClose,          cmZoom, cmToggleVideo};
    for (int round = 0; round < 10; ++round) {
      TView::DisableCommand(cmDosShell);  // no shell from a test
      for (int step = 0; step < 300; ++step) {
        const int x = pick(80);
        const int y = pick(25);
        switch (pick(10)) {
          case 0:
          case 1:
          case 2:
          case 3:
            platform.Key(keys[pick(std::size(keys))], pick(4) == 0 ? kbLeftShift : 0);
            break;
          case 4:
          case 5:
            platform.Click(x, y);
            break;
          case 6:
            platform.Drag(x, y, pick(80), pick(25));
            break;
          case 7:
            platform.DoubleClick(x, y);
            break;
          case 8:
            platform.Hold(x, y, pick(5));
            break;
          default:
            platform.Command(commands[pick(std::size(commands))]);
            break;
        }
        // About six times a round, to 20 to 119 columns by 5 to 54 rows. Mouse positions stay
        // within 80 by 25, so on a smaller screen some fall outside it.
        if (pick(50) == 0) platform.Resize(20 + pick(100), 5 + pick(50));
        if (step % 25 == 24) {
          // The round and step are captured by value because this runs later, inside Run, when the
          // loop variables have moved on.
          platform.Then([&app, round, step] {
            EXPECT_EQ(StaleCells(app), 0) << "round " << round << " step " << step;
          });
        }
      }
      // Quitting asks about every changed text, and a question left open
      // would be cancelled over and over: the round's texts count as saved.
      platform.Then([] {
        Desktop->ForEach([](TView* view) {
          if (auto* window = dynamic_cast<TTextWindow*>(view)) window->editor->modified = false;
        });
      });
      // The Esc keys come first to leave menus or boxes that may still be open, so that Alt+X can
      // reach the program.
      platform.Key(kbEsc).Key(kbEsc).Key(kbEsc).Key(kbAltX);
      app.Run();
    }
  }
  StreamError = nullptr;
  // The old directory is restored first, so that the one removed is no longer the current one.
  fs::current_path(saved);
  fs::remove_all(dir);
}

}  // namespace
