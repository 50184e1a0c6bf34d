/*
 * Exercises a window on the desktop: its defaults and colours, moving, resizing, zooming, closing,
 * command enabling, selection by number and Tab order. Most tests add windows, queue commands or
 * keys on the platform object and let Run() play them before looking at bounds, state or the
 * desktop's order. Commands go to the selected window, so the order of adding, selecting and
 * closing windows decides which one answers. Closing destroys a window the desktop owns, and its
 * pointer must not be used afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/scroll_bar.h"
#include "tests/windows/windows_fixture.h"

namespace {

using WindowTest = WindowsTest;

// A window whose answer to closing the test decides, and which tells when it
// is destroyed.
class TGuardedWindow : public TWindow {
 public:
  TGuardedWindow(const TRect& r, bool* destroyed)
      : TWindow(r, "Guarded", wnNoNumber), destroyedFlag(destroyed) {}
  ~TGuardedWindow() override { *destroyedFlag = true; }
  // Only cmClose is counted and can be refused; other commands are answered with true without
  // asking the base class.
  bool Valid(uint16_t command) override {
    if (command == cmClose) ++closeQuestions;
    return command != cmClose || mayClose;
  }
  bool mayClose = false;
  int closeQuestions = 0;

 private:
  // Written from the destructor, so the bool must outlive the window.
  bool* destroyedFlag;
};

TEST_F(WindowTest, NewWindowDefaults) {
  TWindow* w = AddWindow(TRect(2, 3, 42, 13), "Notes", 4);
  EXPECT_EQ(w->flags, wfMove | wfGrow | wfClose | wfZoom);
  // The zoom rectangle starts as the window's own bounds, so there is a place to return to before
  // any zoom.
  EXPECT_EQ(w->zoomRect, TRect(2, 3, 42, 13));
  EXPECT_EQ(w->palette, wpBlueWindow);
  EXPECT_TRUE(w->state & sfShadow);
  EXPECT_EQ(w->options & (ofSelectable | ofTopSelect), ofSelectable | ofTopSelect);
  EXPECT_EQ(w->growMode, gfGrowAll | gfGrowRel);
  ASSERT_NE(w->frame, nullptr);
  // Sub-view bounds are relative to the window: 42 - 2 = 40 columns and 13 - 3 = 10 rows, starting
  // at 0,0.
  EXPECT_EQ(w->frame->GetBounds(), TRect(0, 0, 40, 10));
  EXPECT_EQ(w->GetTitle(80), "Notes");
  TPoint min, max;
  w->SizeLimits(min, max);
  EXPECT_EQ(min, (TPoint{16, 6}));
  EXPECT_EQ(max, Desktop->size);
}

TEST_F(WindowTest, WindowPalettesMapToTheApplicationRanges) {
  // Entries 8 to 14, 16 to 22 and 24 to 30 of the colour palette: passive
  // and active frame, frame icons, scroll bar page and controls, scroller
  // normal and selected text.
  struct Case {
    int16_t palette;
    uint8_t colors[7];
  };
  const Case cases[] = {
      {wpBlueWindow, {0x17, 0x1F, 0x1A, 0x31, 0x31, 0x1E, 0x71}},
      {wpCyanWindow, {0x37, 0x3F, 0x3A, 0x13, 0x13, 0x3E, 0x21}},
      {wpGrayWindow, {0x70, 0x7F, 0x7A, 0x13, 0x13, 0x70, 0x7F}},
  };
  for (const Case& c : cases) {
    TWindow* w = AddWindow(TRect(0, 0, 20, 8));
    // Set after insertion, so GetColor has to consult the current palette each time. Entry 1 of a
    // blue window leads to application entry 8, of a cyan one to 16, of a gray one to 24.
    w->palette = c.palette;
    for (int entry = 1; entry <= 7; ++entry) {
      EXPECT_EQ(w->GetColor(entry), c.colors[entry - 1]) << c.palette << "/" << entry;
    }
    // The frame's own colour index passes through the window's palette, where the active frame is
    // the second entry, colors[1].
    EXPECT_EQ(w->frame->GetColor(TFrame::cActiveFrame), c.colors[1]);
  }
}

TEST_F(WindowTest, ResizeCommandMovesWithArrowsAndResizesWithShiftArrows) {
  struct Case {
    const char* name;
    std::vector<const char*> keys;
    TRect expected;
  };
  // Each case starts from TRect(10, 5, 40, 15). Plain arrows shift all four edges by one; Shift
  // moves only the right or lower edge. Five Shift+Up presses would leave 5 rows, but the minimum
  // height of 6 stops the lower edge at 11.
  const Case cases[] = {
      {"arrows move", {"Right", "Right", "Down", "Enter"}, TRect(12, 6, 42, 16)},
      {"shift arrows resize",
       {"Shift+Right", "Shift+Right", "Shift+Right", "Shift+Down", "Enter"},
       TRect(10, 5, 43, 16)},
      {"shrinks only to the minimum",
       {"Shift+Up", "Shift+Up", "Shift+Up", "Shift+Up", "Shift+Up", "Enter"},
       TRect(10, 5, 40, 11)},
      {"left edge of the desktop",
       {"Left", "Left", "Left", "Left", "Left", "Enter"},
       TRect(5, 5, 35, 15)},
      {"esc restores", {"Right", "Shift+Down", "Down", "Esc"}, TRect(10, 5, 40, 15)},
      {"other keys are ignored", {"F3", "Enter"}, TRect(10, 5, 40, 15)},
  };
  for (const Case& c : cases) {
    TWindow* w = AddWindow(TRect(10, 5, 40, 15));
    bool draggingSeen = false;
    // Queued between the command and the keys, so the check runs while the move is in progress and
    // before Enter or Esc ends it.
    platform.Command(cmResize).Then([&] { draggingSeen = w->GetState(sfDragging); });
    for (const char* key : c.keys) platform.Key(key);
    Run();
    EXPECT_TRUE(draggingSeen) << c.name;
    EXPECT_FALSE(w->GetState(sfDragging)) << c.name;
    EXPECT_EQ(w->GetBounds(), c.expected) << c.name;
    // Removes the window so that the next case's command finds only its own.
    w->Close();
  }
}

// Without wfGrow, Shift+Right does nothing and only the plain Right counts, from column 10 to 11.
TEST_F(WindowTest, ResizeCommandWithoutGrowOnlyMoves) {
  TWindow* w = AddWindow(TRect(10, 5, 40, 15));
  w->flags = wfMove | wfClose;
  platform.Command(cmResize).Key("Shift+Right").Key("Right").Key("Enter");
  Run();
  EXPECT_EQ(w->GetBounds(), TRect(11, 5, 41, 15));
}

// A move keeps the size even where it is beyond the limits; a resize brings
// it within them.
TEST_F(WindowTest, AWindowTallerThanTheDesktopMovesWholeAndShrinksWhenResized) {
  TWindow* w = AddWindow(TRect(10, 0, 40, 30));
  platform.Command(cmResize).Key("Right").Key("Enter");
  // Both commands are played by a single Run(), so the bounds between them have to be checked from
  // inside the script.
  platform.Then([&] { EXPECT_EQ(w->GetBounds(), TRect(11, 0, 41, 30)); });
  platform.Command(cmResize).Key("Shift+Down").Key("Enter");
  Run();
  // Shift+Down asks for 31 rows, and the limit brings the height down to the desktop's 23.
  EXPECT_EQ(w->GetBounds(), TRect(11, 0, 41, 23));
}

TEST_F(WindowTest, ZoomFillsTheDesktopAndRestores) {
  TWindow* w = AddWindow(TRect(10, 5, 40, 15));
  platform.Command(cmZoom);
  Run();
  EXPECT_EQ(w->GetBounds(), TRect(0, 0, 80, 23));
  // Zooming keeps the former bounds in zoomRect, which the second cmZoom restores.
  EXPECT_EQ(w->zoomRect, TRect(10, 5, 40, 15));
  platform.Command(cmZoom);
  Run();
  EXPECT_EQ(w->GetBounds(), TRect(10, 5, 40, 15));

  w->flags &= ~wfZoom;
  platform.Command(cmZoom);
  Run();
  EXPECT_EQ(w->GetBounds(), TRect(10, 5, 40, 15));
}

TEST_F(WindowTest, CloseAsksValidAndDestroysOnlyWhenAllowed) {
  bool destroyed = false;
  auto* w = Desktop->Adopt(std::make_unique<TGuardedWindow>(TRect(10, 5, 40, 15), &destroyed));
  TWindow* other = AddWindow(TRect(0, 0, 20, 8), "Other");
  // The window added last is the selected one, so the guarded window must be selected again to
  // receive cmClose.
  w->Select();

  platform.Command(cmClose);
  Run();
  EXPECT_EQ(w->closeQuestions, 1);
  EXPECT_FALSE(destroyed);
  // A refusal leaves the window in front, still owned by the desktop.
  EXPECT_EQ(Desktop->IndexOf(w), 0);

  w->mayClose = true;
  platform.Command(cmClose);
  Run();
  // The window is gone now, so only the flag is read and w is not touched. The window behind it
  // becomes current and active.
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(Desktop->current, other);
  EXPECT_TRUE(other->GetState(sfActive));
}

TEST_F(WindowTest, CloseCommandForAnotherWindowIsLeftAlone) {
  TWindow* w = AddWindow(TRect(10, 5, 40, 15));
  int unrelated = 0;
  // The command carries a pointer to something other than this window, so the window must neither
  // close nor clear the event, leaving it for another handler.
  TEvent e = TEvent::Command(cmClose, &unrelated);
  w->HandleEvent(e);
  EXPECT_EQ(e.what, evCommand);
  EXPECT_EQ(Desktop->IndexOf(w), 0);

  w->flags &= ~wfClose;
  platform.Command(cmClose);
  Run();
  EXPECT_EQ(Desktop->IndexOf(w), 0);
}

// A window run modally that ends its loop on cmCancel, as a dialog does.
class TModalWindow : public TWindow {
 public:
  explicit TModalWindow(const TRect& r) : TWindow(r, "Modal", wnNoNumber) {}
  // The base class handles the event first; a cmCancel still uncleared after that ends the modal
  // loop.
  void HandleEvent(TEvent& event) override {
    TWindow::HandleEvent(event);
    if (event.what == evCommand && event.message.command == cmCancel) {
      EndModal(cmCancel);
      ClearEvent(event);
    }
  }
};

TEST_F(WindowTest, ModalWindowClosesByCancellingItsLoop) {
  TModalWindow w(TRect(10, 5, 40, 15));
  // Queued beforehand because ExecView returns only when the loop ends. The window answers cmClose
  // by cancelling its loop, and as it lives on the stack, the desktop must let go of it without
  // destroying it.
  platform.Command(cmClose);
  EXPECT_EQ(Desktop->ExecView(&w), cmCancel);
  EXPECT_EQ(w.owner, nullptr);
}

TEST_F(WindowTest, WindowCommandsAreEnabledOnlyWhileAWindowIsSelected) {
  struct Case {
    uint8_t flags;
    std::vector<uint16_t> enabled;
    std::vector<uint16_t> disabled;
  };
  // cmResize also covers moving, so wfMove alone keeps it enabled. cmNext and cmPrev depend on no
  // flag, only on a window being selected.
  const Case cases[] = {
      {wfMove | wfGrow | wfClose | wfZoom, {cmNext, cmPrev, cmResize, cmClose, cmZoom}, {}},
      {wfMove | wfClose, {cmNext, cmPrev, cmResize, cmClose}, {cmZoom}},
      {wfClose, {cmNext, cmPrev, cmClose}, {cmResize, cmZoom}},
      {0, {cmNext, cmPrev}, {cmResize, cmClose, cmZoom}},
  };
  const uint16_t all[] = {cmNext, cmPrev, cmResize, cmClose, cmZoom};
  for (const Case& c : cases) {
    auto ownedW = std::make_unique<TWindow>(TRect(0, 0, 20, 8), "W", wnNoNumber);
    auto* w = ownedW.get();
    // The flags are set before Insert selects the window, so the commands enabled on selection
    // follow them.
    w->flags = c.flags;
    Desktop->Insert(std::move(ownedW));
    for (uint16_t cmd : c.enabled)
      EXPECT_TRUE(TView::CommandEnabled(cmd)) << int(c.flags) << ": " << cmd;
    for (uint16_t cmd : c.disabled)
      EXPECT_FALSE(TView::CommandEnabled(cmd)) << int(c.flags) << ": " << cmd;
    w->Close();
    // With the only window closed, all five commands must be off again, which also gives the next
    // case a clean start.
    for (uint16_t cmd : all) EXPECT_FALSE(TView::CommandEnabled(cmd)) << "after closing: " << cmd;
  }
}

TEST_F(WindowTest, AltNumberSelectsTheWindowWithThatNumber) {
  TWindow* one = AddWindow(TRect(0, 0, 30, 10), "One", 1);
  AddWindow(TRect(5, 5, 35, 15), "Two", 2);
  AddWindow(TRect(10, 8, 40, 18), "Plain");
  // The unnumbered window was added last and is in front; the key both selects number 1 and brings
  // it to index 0.
  platform.Key(kbAlt1);
  Run();
  EXPECT_EQ(Desktop->current, one);
  EXPECT_EQ(Desktop->IndexOf(one), 0);

  platform.Key(kbAlt2);
  Run();
  EXPECT_EQ(CurrentTitle(), "Two");

  platform.Key(kbAlt5);  // no such window: nothing changes
  Run();
  EXPECT_EQ(CurrentTitle(), "Two");
}

TEST_F(WindowTest, StandardScrollBarsSitInTheFrame) {
  TWindow* w = AddWindow(TRect(0, 0, 40, 12));
  TScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  TScrollBar* h = w->StandardScrollBar(sbHorizontal);
  // The vertical bar leaves out the frame's corner rows, 0 and 11, and the horizontal one leaves
  // two columns free at each end.
  EXPECT_EQ(v->GetBounds(), TRect(39, 1, 40, 11));
  EXPECT_EQ(h->GetBounds(), TRect(2, 11, 38, 12));
  EXPECT_TRUE(v->options & ofPostProcess);
  // Only the bar made with sbHandleKeyboard gets ofPostProcess.
  EXPECT_FALSE(h->options & ofPostProcess);
  EXPECT_EQ(v->owner, w);

  // Resizing keeps both in the frame.
  w->Locate(TRect(0, 0, 50, 20));
  EXPECT_EQ(v->GetBounds(), TRect(49, 1, 50, 19));
  EXPECT_EQ(h->GetBounds(), TRect(2, 19, 48, 20));
}

TEST_F(WindowTest, TabAndShiftTabFollowTheInsertionOrder) {
  TWindow* w = AddWindow(TRect(0, 0, 40, 12));
  std::vector<TView*> views;
  for (int i = 0; i < 3; ++i) {
    auto ownedV = std::make_unique<TView>(TRect(1, 1 + i, 10, 2 + i));
    auto* v = ownedV.get();
    v->options |= ofSelectable;
    w->Insert(std::move(ownedV));
    views.push_back(v);
  }
  // The view inserted last is current, so the first Tab wraps round to the first view; a second
  // goes to the middle one and Shift+Tab steps back.
  ASSERT_EQ(w->current, views[2]);
  platform.Key("Tab");
  Run();
  EXPECT_EQ(w->current, views[0]);
  platform.Key("Tab");
  Run();
  EXPECT_EQ(w->current, views[1]);
  platform.Key("Shift+Tab");
  Run();
  EXPECT_EQ(w->current, views[0]);
}

}  // namespace
