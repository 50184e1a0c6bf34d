#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/app/program.h"
#include "platform/views/palette.h"
#include "platform/windows/desktop.h"
#include "platform/windows/frame.h"
#include "platform/windows/window.h"
#include "tests/support/headless.h"

// The plain application on the headless screen (80 by 25: the desktop spans
// rows 1 to 23), with helpers to put windows on its desktop.
class WindowsTest : public ::testing::Test {
 protected:
  TWindow* AddWindow(const TRect& bounds, std::string_view title = "Notes",
                     int16_t number = wnNoNumber) {
    return Desktop->Adopt(std::make_unique<TWindow>(bounds, title, number));
  }
  TWindow* AddTileable(const TRect& bounds, std::string_view title) {
    TWindow* window = AddWindow(bounds, title);
    window->options |= ofTileable;
    return window;
  }
  // Plays the script through the application's loop and flushes the screen.
  void Run() { RunScript(app, platform); }
  void Flush() {
    app.Redraw();
    app.FlushScreen();
  }
  // The screen cell of a window's own cell.
  TPoint Screen(const TView* view, int x, int y) const {
    return view->MakeGlobal({static_cast<int16_t>(x), static_cast<int16_t>(y)});
  }
  // The colour of an application palette entry.
  uint8_t AppColor(int entry) const { return ApplicationPalette(app.appPalette)[entry]; }
  // The titles of the desktop's windows, front first.
  std::vector<std::string> ZOrder() const {
    std::vector<std::string> titles;
    Desktop->ForEach([&titles](TView* view) {
      if (auto* window = dynamic_cast<TWindow*>(view)) titles.push_back(window->title);
    });
    return titles;
  }
  std::string CurrentTitle() const {
    auto* window = dynamic_cast<TWindow*>(Desktop->current);
    return window ? window->title : std::string();
  }

  THeadless platform;
  TTestApplication app;
};

// A view that writes down the broadcasts it receives.
class TBroadcastRecorder : public TView {
 public:
  explicit TBroadcastRecorder(const TRect& bounds) : TView(bounds) { eventMask |= evBroadcast; }
  void HandleEvent(TEvent& event) override {
    if (event.what == evBroadcast)
      received.push_back({event.message.command, event.message.infoPtr});
    TView::HandleEvent(event);
  }
  int Count(uint16_t command) const {
    int n = 0;
    for (auto& [c, info] : received) n += c == command;
    return n;
  }
  std::vector<std::pair<uint16_t, void*>> received;
};
