/*
 * Checks the application object on a headless platform: its layout, its event loop, its
 * command-set broadcasts, its screen modes, and how it takes in windows and dialogs. Some tests
 * call a method or deliver a single event directly. Others queue keys and Then steps first and let
 * app.Run work through them until Alt+X ends the loop. Desktop, MenuBar, StatusLine and ScreenMode
 * are globals, so each test reads them while its own application is alive.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/app/application.h"
#include "platform/menus/menu_view.h"
#include "platform/menus/status_line.h"
#include "platform/screen/cp437.h"
#include "platform/windows/desktop.h"
#include "platform/windows/window.h"
#include "tests/support/headless.h"

namespace {

// Counts glyphs, not bytes: the glyph is encoded once and appended count times. Cp437 176 becomes
// U+2591, three bytes in UTF-8, so a row of 80 is a string of 240 bytes.
std::string Repeat(char32_t glyph, int count) {
  std::string one;
  AppendUtf8(one, glyph);
  std::string s;
  for (int i = 0; i < count; ++i) s += one;
  return s;
}

// An application that counts its idle passes and command-set broadcasts.
class TCountingApp : public TApplication {
 public:
  // StartUp is called here, not left to a base constructor, because virtual calls made during base
  // construction would not reach this class's overrides.
  TCountingApp() { StartUp(); }
  void Idle() override {
    ++idles;
    TApplication::Idle();
  }
  void HandleEvent(TEvent& event) override {
    // Counted before the base class sees the event, as a handler may clear it.
    if (event.what == evBroadcast && event.message.command == cmCommandSetChanged) ++broadcasts;
    TApplication::HandleEvent(event);
  }
  int idles = 0;
  int broadcasts = 0;
};

TEST(Program, ThePlainApplicationIsAnEmptyDesktopBetweenMenuBarAndStatusLine) {
  THeadless platform;
  TTestApplication app;
  // No event loop runs in this test, so the screen has to be flushed by hand.
  app.FlushScreen();
  const std::string pattern = Repeat(Cp437ToUnicode(176), 80);
  for (int y = 1; y <= 23; ++y) EXPECT_EQ(platform.Row(y), pattern) << "row " << y;
  EXPECT_EQ(platform.Row(0), std::string(80, ' '));
  EXPECT_EQ(platform.Row(24), std::string(80, ' '));
  EXPECT_EQ(platform.AttrAt(0, 0), app.GetColor(2));
  // The far corner of a TRect is exclusive: the desktop covers rows 1 to 23 and leaves row 24 to
  // the status line.
  EXPECT_EQ(Desktop->GetBounds(), TRect(0, 1, 80, 24));
  EXPECT_EQ(MenuBar->GetBounds(), TRect(0, 0, 80, 1));
  EXPECT_EQ(StatusLine->GetBounds(), TRect(0, 24, 80, 25));
}

TEST(Program, AltXQuitsThroughTheStatusLineAndTheLoopIdlesBeforeItWaits) {
  THeadless platform;
  TCountingApp app;
  // Taken after the application is built, so that only flushes made by the loop are counted.
  int flushes = platform.display.FlushCount();
  platform.Then([&] {
    // With nothing waiting the program ran Idle and flushed, then slept.
    EXPECT_EQ(app.idles, 1);
    EXPECT_EQ(platform.display.FlushCount(), flushes + 1);
  });
  platform.Key(kbAltX);
  app.Run();
  EXPECT_TRUE(platform.events.Empty());
}

TEST(Program, ScreenIsFlushedOncePerBatchNotPerEvent) {
  THeadless platform;
  TCountingApp app;
  int before = platform.display.FlushCount();
  for (int i = 0; i < 5; ++i) platform.Key('a');
  // The step is queued behind the keys, so it runs once all five are handled; a flush per key
  // would have added at least five.
  platform.Then([&] {
    // Five waiting keys were handled as one batch.
    EXPECT_EQ(platform.display.FlushCount(), before + 1);
  });
  platform.Key(kbAltX);
  app.Run();
}

TEST(Program, ACommandSetChangeIsBroadcastOnceFromIdle) {
  THeadless platform;
  TCountingApp app;
  // Three changes in a row must add up to one broadcast: the first Idle sends it, and the second
  // finds nothing new to tell.
  TView::DisableCommand(cmSave);
  TView::EnableCommand(cmSave);
  TView::DisableCommand(cmSave);
  app.Idle();
  app.Idle();
  EXPECT_EQ(app.broadcasts, 1);
  TView::EnableCommand(cmSave);
  app.Idle();
  EXPECT_EQ(app.broadcasts, 2);
}

TEST(Program, IdleRunsAboutOnceASecondWhileNothingHappens) {
  THeadless platform;
  TCountingApp app;
  platform.events.rescueWhenDry = false;
  // Starting at 250 ms shows that waits end on the second: the first lasts 750 ms, up to
  // 10:00:01.000, and nine more of 1000 ms end at 10:00:10.000. Fixed waits of 1000 ms would leave
  // the milliseconds at 250.
  platform.clock.SetTime(10, 0, 0, 250);
  int waitsBefore = platform.events.Waits();
  // Ten seconds of nothing: the loop wakes once per change of the second.
  for (int i = 0; i < 10; ++i) {
    TEvent event;
    app.GetEvent(event);
    EXPECT_EQ(event.what, evNothing);
  }
  EXPECT_EQ(platform.events.Waits() - waitsBefore, 10);
  EXPECT_EQ(platform.clock.Now().second, 10);
  EXPECT_EQ(platform.clock.Now().millisecond, 0);
}

TEST(Program, TheLayoutFollowsATerminalResize) {
  THeadless platform;
  TTestApplication app;
  // Only queued here; the new size takes effect when Run reaches it, ahead of the step below.
  platform.Resize(100, 40);
  platform.Then([&] {
    EXPECT_EQ(app.GetBounds(), TRect(0, 0, 100, 40));
    EXPECT_EQ(Desktop->GetBounds(), TRect(0, 1, 100, 39));
    EXPECT_EQ(StatusLine->GetBounds(), TRect(0, 39, 100, 40));
    EXPECT_EQ(MenuBar->GetBounds(), TRect(0, 0, 100, 1));
  });
  platform.Key(kbAltX);
  app.Run();
  platform.display.Invalidate();
  app.FlushScreen();
  // Row 38 is the last desktop row of 40, so a full pattern here shows that the desktop grew in
  // both directions.
  EXPECT_EQ(platform.Row(38), Repeat(Cp437ToUnicode(176), 100));
}

TEST(Program, TogglingTheFont8x8ModeTwiceReturnsToTheStartingMode) {
  THeadless platform;
  TTestApplication app;
  uint16_t start = ScreenMode;
  // Exclusive or flips this one bit and keeps the rest of the mode, so a second call restores the
  // starting value.
  app.SetScreenMode(ScreenMode ^ smFont8x8);
  EXPECT_EQ(ScreenMode, start ^ smFont8x8);
  EXPECT_EQ(app.size, (TPoint{80, 50}));
  EXPECT_EQ(StatusLine->GetBounds(), TRect(0, 49, 80, 50));
  app.SetScreenMode(ScreenMode ^ smFont8x8);
  EXPECT_EQ(ScreenMode, start);
  EXPECT_EQ(app.size, (TPoint{80, 25}));
  EXPECT_EQ(Desktop->GetBounds(), TRect(0, 1, 80, 24));

  // A terminal that ignores the request keeps its size; the bit still flips.
  platform.display.SetHonourRowRequests(false);
  // ScreenMode therefore tells what was asked for, not how many rows there are; the layout must go
  // by the application's size.
  app.SetScreenMode(ScreenMode ^ smFont8x8);
  EXPECT_EQ(ScreenMode, start ^ smFont8x8);
  EXPECT_EQ(app.size, (TPoint{80, 25}));
}

TEST(Program, AltDigitSelectsTheWindowWithThatNumber) {
  THeadless platform;
  TTestApplication app;
  auto ownedFirst = std::make_unique<TWindow>(TRect(0, 0, 30, 10), "One", 1);
  // The plain pointer is taken before the move below, which hands the window over and leaves
  // ownedFirst null.
  auto* first = ownedFirst.get();
  auto ownedSecond = std::make_unique<TWindow>(TRect(5, 5, 35, 15), "Two", 2);
  auto* second = ownedSecond.get();
  app.InsertWindow(std::move(ownedFirst));
  app.InsertWindow(std::move(ownedSecond));
  // The window inserted last becomes the current one.
  EXPECT_EQ(Desktop->current, second);
  Deliver(app, TEvent::Key(kbAlt1));
  EXPECT_EQ(Desktop->current, first);
  EXPECT_TRUE(first->GetState(sfActive));
  EXPECT_FALSE(second->GetState(sfActive));
  Deliver(app, TEvent::Key(kbAlt9));  // nobody has 9
  EXPECT_EQ(Desktop->current, first);
}

TEST(Program, InsertWindowRefusesAnInvalidWindowAndDestroysIt) {
  class TInvalid : public TWindow {
   public:
    // The flag lives in the test, not in the window, so it can still be read after the window is
    // gone.
    TInvalid(bool* destroyed) : TWindow(TRect(0, 0, 20, 6), "x", 0), destroyedFlag(destroyed) {}
    ~TInvalid() override { *destroyedFlag = true; }
    bool Valid(uint16_t command) override { return command != cmValid; }

   private:
    bool* destroyedFlag;
  };
  THeadless platform;
  TTestApplication app;
  bool destroyed = false;
  // Ownership passes with the call even when the window is refused, so a caller must go by the
  // returned pointer and not keep an earlier one.
  EXPECT_EQ(app.InsertWindow(std::make_unique<TInvalid>(&destroyed)), nullptr);
  EXPECT_TRUE(destroyed);
}

TEST(Program, ExecuteDialogPassesDataInAndOutUnlessCancelled) {
  // A window holding one 16-bit word of data, ending on Enter or Esc.
  class TWordDialog : public TWindow {
   public:
    TWordDialog() : TWindow(TRect(0, 0, 20, 6), "Word", 0) {}
    // Must match the two bytes that SetData and GetData copy to and from the caller's record.
    uint16_t DataSize() override { return 2; }
    void SetData(const void* rec) override { std::memcpy(&value, rec, 2); }
    void GetData(void* rec) override { std::memcpy(rec, &value, 2); }
    void HandleEvent(TEvent& event) override {
      TWindow::HandleEvent(event);
      // The base class handles the event first; whatever it consumed is no longer a key press and
      // is left alone.
      if (event.what != evKeyDown) return;
      if (event.keyDown.keyCode == kbEnter) EndModal(cmOK);
      if (event.keyDown.keyCode == kbEsc) EndModal(cmCancel);
      // Changes only the window's own copy; the caller's word is written through GetData.
      if (event.keyDown.keyCode == '+') ++value;
      ClearEvent(event);
    }
    uint16_t value = 0;
  };
  THeadless platform;
  TTestApplication app;
  uint16_t data = 41;
  // Queued beforehand, because ExecuteDialog does not return until the dialog has ended.
  platform.Key('+').Key(kbEnter);
  EXPECT_EQ(app.ExecuteDialog(std::make_unique<TWordDialog>(), &data), cmOK);
  // 41 went in, '+' made it 42, and Enter copied it back.
  EXPECT_EQ(data, 42);
  platform.Key('+').Key(kbEsc);
  EXPECT_EQ(app.ExecuteDialog(std::make_unique<TWordDialog>(), &data), cmCancel);
  // The second dialog started from 42 and reached 43, but Esc dropped that copy.
  EXPECT_EQ(data, 42);
  EXPECT_EQ(Desktop->Count(), 1u);  // only the background is left
}

TEST(Program, WithoutADesktopWindowsAndDialogsAreRefusedAndDestroyedOnce) {
  class TCounted : public TWindow {
   public:
    TCounted(int* destroyed, bool valid)
        : TWindow(TRect(0, 0, 20, 6), "x", 0), destroyedCount(destroyed), isValid(valid) {}
    // A counter rather than a flag: 0 would mean a leaked window, 2 a double delete.
    ~TCounted() override { ++*destroyedCount; }
    bool Valid(uint16_t command) override { return isValid || command != cmValid; }

   private:
    int* destroyedCount;
    bool isValid;
  };
  class TNoDesktop : public TApplication {
   public:
    TNoDesktop() { StartUp(); }
    // Reached from StartUp in this class's constructor; returning null leaves the application
    // without a desktop.
    TDesktop* InitDesktop(TRect) override { return nullptr; }
  };
  THeadless platform;
  TNoDesktop app;
  // A valid window must be refused as well, and both kinds must be destroyed exactly once on
  // either path.
  for (bool valid : {true, false}) {
    int destroyed = 0;
    EXPECT_EQ(app.ExecuteDialog(std::make_unique<TCounted>(&destroyed, valid), nullptr), cmCancel);
    EXPECT_EQ(destroyed, 1) << valid;
    destroyed = 0;
    EXPECT_EQ(app.InsertWindow(std::make_unique<TCounted>(&destroyed, valid)), nullptr);
    EXPECT_EQ(destroyed, 1) << valid;
  }
}

TEST(Program, TileAndCascadeArrangeTheVisibleTileableWindows) {
  THeadless platform;
  TTestApplication app;
  auto ownedA = std::make_unique<TWindow>(TRect(0, 0, 20, 6), "A", 0);
  auto* a = ownedA.get();
  auto ownedB = std::make_unique<TWindow>(TRect(0, 0, 20, 6), "B", 0);
  auto* b = ownedB.get();
  a->options |= ofTileable;
  b->options |= ofTileable;
  app.InsertWindow(std::move(ownedA));
  app.InsertWindow(std::move(ownedB));
  Deliver(app, TEvent::Command(cmTile));
  // Copies, since the cascade below moves the windows again.
  TRect ra = a->GetBounds();
  TRect rb = b->GetBounds();
  // The two windows stand side by side over the full 80 columns and 23 desktop rows; the sum holds
  // however the width is split.
  EXPECT_EQ(ra.Width() + rb.Width(), 80);
  EXPECT_EQ(ra.Height(), 23);
  Deliver(app, TEvent::Command(cmCascade));
  // Bounds are relative to the desktop. Each later window starts one column and one row further
  // in, and all share the lower right corner at 80, 23.
  EXPECT_EQ(a->GetBounds(), TRect(0, 0, 80, 23));
  EXPECT_EQ(b->GetBounds(), TRect(1, 1, 80, 23));
}

}  // namespace
