/*
 * Tests views and groups by drawing into an in-memory screen buffer and reading its cells, flags
 * and event logs back. A root group owns the buffer, feeds modal loops from a scripted event queue
 * and takes ownership of the views put into it, while the tests keep the raw pointers that Adopt
 * returns. One helper view paints a single character, so hidden and clipped areas show up as text;
 * another writes the keys and focus broadcasts it sees to a log that the test owns. The set of
 * enabled commands is static in TView and outlives a test, so the test that disables commands puts
 * the saved set back.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/input/key_codes.h"
#include "platform/screen/screen_buffer.h"
#include "platform/streams/stream.h"
#include "platform/views/group.h"

namespace {

// A view that fills itself with one character in one attribute.
class TFill : public TView {
 public:
  TFill(const TRect& r, char c, uint8_t attr = 0x07) : TView(r), ch(c), color(attr) {}
  void Draw() override {
    TDrawBuffer b;
    b.MoveChar(0, static_cast<uint8_t>(ch), color, size.x);
    // The buffer holds one row, which WriteLine repeats for size.y rows.
    WriteLine(0, 0, size.x, size.y, b);
    // Counts calls rather than visible results, so a test can tell a skipped Draw from one whose
    // output was covered.
    ++draws;
  }
  char ch;
  uint8_t color;
  int draws = 0;
};

// A root group on a small screen, with a queue of events for modal loops.
class TRoot : public TGroup {
 public:
  // The root has no owner to select or focus it, so it sets these flags itself; the focus tests
  // rely on them when they expect a current sub-view to be focused. The screen is attached by the
  // address of a member, so a root must stay where it was built.
  explicit TRoot(int w = 20, int h = 8) : TGroup(TRect(0, 0, w, h)), buffer(w, h) {
    state |= sfSelected | sfFocused;
    AttachScreen(&buffer);
  }
  void GetEvent(TEvent& event) override {
    if (queue.empty()) {
      event = TEvent::Key(kbEsc);
      // An Esc made up for an empty queue is counted, so a test can check that its modal loop
      // ended within the scripted events.
      ++dry;
      return;
    }
    event = queue.front();
    queue.pop_front();
  }
  std::string Row(int y) const {
    std::string s;
    for (int x = 0; x < buffer.Width(); ++x) s += static_cast<char>(buffer.At(x, y).ch);
    return s;
  }
  uint8_t Attr(int x, int y) const { return buffer.At(x, y).attr; }

  TScreenBuffer buffer;
  std::deque<TEvent> queue;
  int dry = 0;
};

// Rectangles leave out their right and bottom edges: TRect(4, 1, 8, 3) covers columns 4 to 7 of
// rows 1 and 2. Only the back view is redrawn by the explicit call, so the f cells survive only if
// its drawing is clipped around the view in front.
TEST(ViewDrawing, FrontViewsHideWhatIsBehindThemAndOwnersClip) {
  TRoot root;
  root.buffer.Fill({'.', 0x07});
  auto* back = root.Adopt(std::make_unique<TFill>(TRect(0, 0, 10, 4), 'b'));
  root.Insert(std::make_unique<TFill>(TRect(4, 1, 8, 3), 'f'));
  back->DrawView();
  EXPECT_EQ(root.Row(0), "bbbbbbbbbb..........");
  EXPECT_EQ(root.Row(1), "bbbbffffbb..........");
  EXPECT_EQ(root.Row(2), "bbbbffffbb..........");
  EXPECT_EQ(root.Row(3), "bbbbbbbbbb..........");

  // A group clips its sub-views to its own extent.
  auto group = std::make_unique<TGroup>(TRect(12, 0, 16, 2));
  // The child is larger than its group on all sides. The group is 4 by 2 cells at column 12, so
  // only columns 12 to 15 of rows 0 and 1 may show g, and row 2 keeps its dots.
  group->Insert(std::make_unique<TFill>(TRect(-2, -1, 10, 5), 'g'));
  root.Insert(std::move(group));
  EXPECT_EQ(root.Row(0), "bbbbbbbbbb..gggg....");
  EXPECT_EQ(root.Row(2), "bbbbffffbb..........");
}

TEST(ViewDrawing, ShadowsDimTheCellsBelowAndRight) {
  TRoot root;
  root.Insert(std::make_unique<TFill>(TRect(0, 0, 20, 8), 'b', 0x1E));
  auto* front = root.Adopt(std::make_unique<TFill>(TRect(2, 1, 6, 3), 'f', 0x70));
  // Setting the bit directly draws nothing, so the root has to be redrawn before the shadow can be
  // checked.
  front->state |= sfShadow;
  root.Redraw();
  // Right of the view from its second row, and the row below shifted by two,
  // in dark grey on black.
  EXPECT_EQ(root.Attr(6, 1), 0x1E);
  // The view covers columns 2 to 5 of rows 1 and 2. Moved by two columns and one row, its shadow
  // shows at columns 6 and 7 of row 2 and columns 4 to 7 of row 3; the cells just outside, such as
  // (8, 2) and (3, 3), keep 0x1E.
  EXPECT_EQ(root.Attr(6, 2), 0x08);
  EXPECT_EQ(root.Attr(7, 2), 0x08);
  EXPECT_EQ(root.Attr(8, 2), 0x1E);
  EXPECT_EQ(root.Attr(3, 3), 0x1E);
  EXPECT_EQ(root.Attr(4, 3), 0x08);
  EXPECT_EQ(root.Attr(7, 3), 0x08);
  EXPECT_EQ(root.Row(3)[4], 'b');  // the character stays, only the colour dims

  // Moving the view redraws what it and its shadow uncovered.
  front->MoveTo(10, 4);
  EXPECT_EQ(root.Row(1).substr(0, 10), "bbbbbbbbbb");
  EXPECT_EQ(root.Attr(6, 2), 0x1E);
  // The view now covers columns 10 to 13 of rows 4 and 5, so its shadow starts at column 14 in row
  // 5, its second row.
  EXPECT_EQ(root.Attr(14, 5), 0x08);
}

TEST(ViewDrawing, HiddenViewsDrawNothingAndHidingUncovers) {
  TRoot root;
  root.Insert(std::make_unique<TFill>(TRect(0, 0, 20, 8), 'b'));
  auto* front = root.Adopt(std::make_unique<TFill>(TRect(0, 0, 3, 1), 'f'));
  root.Redraw();
  EXPECT_EQ(root.Row(0).substr(0, 4), "fffb");
  front->Hide();
  EXPECT_EQ(root.Row(0).substr(0, 4), "bbbb");
  int before = front->draws;
  front->DrawView();
  // A hidden view must not even have its Draw called, which the unchanged screen alone would not
  // prove.
  EXPECT_EQ(front->draws, before);
  front->Show();
  EXPECT_EQ(root.Row(0).substr(0, 4), "fffb");
}

TEST(ViewDrawing, ColoursMapThroughTheOwnersPalettes) {
  class TPaletted : public TGroup {
   public:
    using TGroup::TGroup;
    const TPalette* GetPalette() const override {
      // Static, because the caller gets a pointer that must stay valid after the return.
      static const TPalette p{0x11, 0x22, 0x33};
      return &p;
    }
  };
  class TInner : public TView {
   public:
    using TView::TView;
    const TPalette* GetPalette() const override {
      static const TPalette p{3, 1};
      return &p;
    }
  };
  TPaletted outer(TRect(0, 0, 10, 10));
  auto* inner = outer.Adopt(std::make_unique<TInner>(TRect(0, 0, 1, 1)));
  // Entries count from 1. Colour 1 is entry 1 of the inner palette, which is 3, and entry 3 of the
  // owner's palette is 0x33.
  EXPECT_EQ(inner->GetColor(1), 0x33);
  // The two bytes are mapped separately: low byte 1 gives 3 and then 0x33, high byte 2 gives 1 and
  // then 0x11, together 0x1133.
  EXPECT_EQ(inner->GetColor(0x0201), 0x1133);
  EXPECT_EQ(inner->GetColor(3), 0xCF);  // beyond the palette: white on red
  EXPECT_EQ(inner->GetColor(0), 0xCF);
}

// A selectable view that records the broadcasts and keys it sees.
class TProbe : public TView {
 public:
  TProbe(const TRect& r, std::vector<std::string>* log, std::string name)
      : TView(r), eventLog(log), probeName(std::move(name)) {
    // Being selectable lets a probe become current when inserted, and the broadcast bit is added
    // to the mask so that focus messages can reach it.
    options |= ofSelectable;
    eventMask |= evBroadcast;
  }
  void HandleEvent(TEvent& event) override {
    // The base class goes first, and the checks below look at what it left of the event.
    TView::HandleEvent(event);
    if (event.what == evKeyDown) {
      eventLog->push_back(probeName + ":key");
      keys.push_back(probeName);
      if (consumes) ClearEvent(event);
    }
    // Each probe in the group may see the same broadcast; comparing infoPtr with this makes only
    // the view that received the focus log it.
    if (event.what == evBroadcast && event.message.command == cmReceivedFocus &&
        event.message.infoPtr == this) {
      eventLog->push_back(probeName + ":focus");
    }
  }
  bool consumes = false;
  std::vector<std::string> keys;

 private:
  std::vector<std::string>* eventLog;
  std::string probeName;
};

TEST(ViewFocus, SelectingMovesTheFocusChainAndBroadcasts) {
  TRoot root;
  std::vector<std::string> log;
  auto* group = root.Adopt(std::make_unique<TGroup>(TRect(0, 0, 10, 5)));
  auto* a = group->Adopt(std::make_unique<TProbe>(TRect(0, 0, 2, 1), &log, "a"));
  auto* b = group->Adopt(std::make_unique<TProbe>(TRect(2, 0, 4, 1), &log, "b"));
  // The last selectable view inserted in front is current and focused.
  EXPECT_EQ(group->current, b);
  EXPECT_TRUE(b->GetState(sfSelected | sfFocused));
  EXPECT_FALSE(a->GetState(sfFocused));
  a->Select();
  EXPECT_EQ(group->current, a);
  EXPECT_TRUE(a->GetState(sfFocused));
  EXPECT_FALSE(b->GetState(sfSelected));
  EXPECT_FALSE(b->GetState(sfFocused));
  EXPECT_EQ(log.back(), "a:focus");

  // Tab order follows insertion order and wraps; hidden views are skipped.
  group->SelectNext(false);
  EXPECT_EQ(group->current, b);
  group->SelectNext(false);
  EXPECT_EQ(group->current, a);
  b->Hide();
  group->SelectNext(false);
  // With b hidden, a is the only candidate left, so the search comes back to where it started.
  EXPECT_EQ(group->current, a);

  // A deleted current view gives the focus to the next selectable one.
  b->Show();
  b->Select();
  // Delete hands ownership back. Keeping it in a local variable keeps b alive for the owner check
  // at the end.
  std::unique_ptr<TView> taken = group->Delete(b);
  EXPECT_EQ(taken.get(), b);
  EXPECT_EQ(group->current, a);
  EXPECT_EQ(b->owner, nullptr);
}

// The view inserted last, b, is current at first, so the click in column 0 has to switch to a and
// is used up by doing so. With ofFirstClick the selecting click stays in the event for the view to
// act on.
TEST(ViewFocus, ClickSelectsAnUnselectedViewAndIsConsumedUnlessFirstClick) {
  TRoot root;
  std::vector<std::string> log;
  auto* a = root.Adopt(std::make_unique<TProbe>(TRect(0, 0, 2, 1), &log, "a"));
  auto* b = root.Adopt(std::make_unique<TProbe>(TRect(2, 0, 4, 1), &log, "b"));
  TEvent click;
  click.what = evMouseDown;
  click.mouse.where = {0, 0};
  root.HandleEvent(click);
  EXPECT_EQ(root.current, a);
  EXPECT_EQ(click.what, evNothing);
  b->options |= ofFirstClick;
  // The first click was cleared, so the event type has to be set again before the event is reused.
  click.what = evMouseDown;
  click.mouse.where = {3, 0};
  root.HandleEvent(click);
  EXPECT_EQ(root.current, b);
  EXPECT_EQ(click.what, evMouseDown);
}

TEST(ViewEvents, KeysPassPreProcessThenFocusedThenPostProcess) {
  TRoot root;
  std::vector<std::string> log;
  auto* post = root.Adopt(std::make_unique<TProbe>(TRect(0, 0, 1, 1), &log, "post"));
  // Plain assignment drops the ofSelectable that the constructor set. The same is done for pre
  // below, so neither can become current and the focus stays with the middle probe.
  post->options = ofPostProcess;
  auto* focused = root.Adopt(std::make_unique<TProbe>(TRect(1, 0, 2, 1), &log, "focused"));
  auto pre = std::make_unique<TProbe>(TRect(2, 0, 3, 1), &log, "pre");
  pre->options = ofPreProcess;
  root.Insert(std::move(pre));
  EXPECT_EQ(root.current, focused);
  // Drops focus entries logged during insertion, so that the comparison sees keys only.
  log.clear();
  TEvent key = TEvent::Key('x');
  root.HandleEvent(key);
  EXPECT_EQ(log, (std::vector<std::string>{"pre:key", "focused:key", "post:key"}));

  // A view that handles the event ends its journey.
  log.clear();
  focused->consumes = true;
  key = TEvent::Key('y');
  root.HandleEvent(key);
  EXPECT_EQ(log, (std::vector<std::string>{"pre:key", "focused:key"}));
}

TEST(ViewEvents, BroadcastsReachEverySubViewAndMessageReportsTheHandler) {
  class TAnswer : public TView {
   public:
    using TView::TView;
    void HandleEvent(TEvent& event) override {
      if (event.what == evBroadcast && event.message.command == 999) {
        ++seen;
        if (answers) ClearEvent(event);
      }
    }
    int seen = 0;
    bool answers = false;
  };
  TRoot root;
  auto* a = root.Adopt(std::make_unique<TAnswer>(TRect(0, 0, 1, 1)));
  auto* b = root.Adopt(std::make_unique<TAnswer>(TRect(0, 0, 1, 1)));
  a->eventMask = b->eventMask = evBroadcast;
  // Nobody clears the event this time, so Message returns null although both views have seen it.
  // Once a clears it, Message returns a.
  EXPECT_EQ(Message(&root, evBroadcast, 999, nullptr), nullptr);
  EXPECT_EQ(a->seen + b->seen, 2);
  a->answers = true;
  EXPECT_EQ(Message(&root, evBroadcast, 999, nullptr), a);
}

TEST(ViewModal, ExecViewRunsUntilEndModalAndRestoresFocusAndCommands) {
  class TModal : public TGroup {
   public:
    using TGroup::TGroup;
    void HandleEvent(TEvent& event) override {
      // The group passes the event to its sub-views first, so Enter ends the loop only if none of
      // them cleared it. The probe inside does not consume keys, which is why it records Enter as
      // well as the letter.
      TGroup::HandleEvent(event);
      if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter) {
        EndModal(cmOK);
        ClearEvent(event);
      }
    }
  };
  TRoot root;
  std::vector<std::string> log;
  auto* before = root.Adopt(std::make_unique<TProbe>(TRect(0, 0, 2, 1), &log, "before"));
  TCommandSet saved;
  TView::GetCommands(saved);
  // ExecView borrows this view from the stack and must detach it again before returning, hence the
  // check for a null owner below.
  TModal modal(TRect(0, 0, 5, 3));
  modal.Insert(std::make_unique<TProbe>(TRect(0, 0, 1, 1), &log, "inside"));
  root.queue = {TEvent::Key('a'), TEvent::Key(kbEnter)};
  auto* inside = static_cast<TProbe*>(modal.First());
  uint16_t result = root.ExecView(&modal);
  EXPECT_EQ(result, cmOK);
  // Only the modal view's focused control saw the keys.
  EXPECT_EQ(inside->keys, (std::vector<std::string>{"inside", "inside"}));
  EXPECT_TRUE(before->keys.empty());
  EXPECT_EQ(modal.owner, nullptr);
  EXPECT_EQ(root.current, before);
  EXPECT_TRUE(before->GetState(sfFocused));
  TCommandSet after;
  TView::GetCommands(after);
  EXPECT_EQ(after, saved);
  // No Esc was made up, so the loop stopped at Enter without asking for another event.
  EXPECT_EQ(root.dry, 0);
}

TEST(ViewGeometry, GrowModesFollowTheOwnersEdges) {
  struct Case {
    uint8_t growMode;
    TRect expected;
  };
  // The owner grows by 10 columns and 5 rows. An edge with its flag set moves by that amount: with
  // gfGrowHiX the right edge goes from 6 to 16. With gfGrowRel the edges scale instead, with
  // rounding: the right edge becomes (6*20+5)/10 = 12.
  const Case cases[] = {
      {0, TRect(2, 2, 6, 4)},
      {gfGrowHiX, TRect(2, 2, 16, 4)},
      {gfGrowHiX | gfGrowHiY, TRect(2, 2, 16, 9)},
      {gfGrowAll, TRect(12, 7, 16, 9)},
      {gfGrowLoY | gfGrowHiY, TRect(2, 7, 6, 9)},
      {gfGrowAll | gfGrowRel, TRect(4, 4, 12, 7)},  // (2*20+5)/10, (2*11+3)/6, ...
  };
  for (const Case& c : cases) {
    TRoot root(40, 20);
    auto* group = root.Adopt(std::make_unique<TGroup>(TRect(0, 0, 10, 6)));
    auto* child = group->Adopt(std::make_unique<TFill>(TRect(2, 2, 6, 4), 'x'));
    child->growMode = c.growMode;
    group->ChangeBounds(TRect(0, 0, 20, 11));
    EXPECT_EQ(child->GetBounds(), c.expected) << "grow mode " << int(c.growMode);
  }
}

// An owner shrunk below a view's size and grown back: along an axis where the
// grow mode keeps the size (no edge, or both edges, follow) the view comes
// back whole; where it changes the size, the size keeps within the limits.
TEST(ViewGeometry, ASizeTheGrowModeKeepsSurvivesAShrinkingOwner) {
  struct Case {
    uint8_t growMode;
    TRect expected;  // after the owner went from 30x12 to 4x2 and back
  };
  // The owner's width changes by -26 and then +26. With both horizontal edges following, the two
  // moves cancel out. With gfGrowHiX alone the right edge would go from 14 to -12, but the width
  // stops at zero with the edge at 2, and growing back puts it at 28.
  const Case cases[] = {
      {0, TRect(2, 2, 14, 8)},
      {gfGrowLoX | gfGrowHiX, TRect(2, 2, 14, 8)},
      {gfGrowLoX | gfGrowHiX | gfGrowLoY | gfGrowHiY, TRect(2, 2, 14, 8)},
      {gfGrowHiX, TRect(2, 2, 28, 8)},  // the width went down to nothing on the way
  };
  for (const Case& c : cases) {
    TRoot root(40, 20);
    auto* group = root.Adopt(std::make_unique<TGroup>(TRect(0, 0, 30, 12)));
    auto* child = group->Adopt(std::make_unique<TFill>(TRect(2, 2, 14, 8), 'x'));
    child->growMode = c.growMode;
    group->ChangeBounds(TRect(0, 0, 4, 2));
    group->ChangeBounds(TRect(0, 0, 30, 12));
    EXPECT_EQ(child->GetBounds(), c.expected) << "grow mode " << int(c.growMode);
  }
}

TEST(ViewCursor, HardwareCursorShowsOnlyWhereTheFocusedViewIsUncovered) {
  TRoot root;
  std::vector<std::string> log;
  auto* editor = root.Adopt(std::make_unique<TProbe>(TRect(0, 0, 10, 4), &log, "e"));
  editor->ShowCursor();
  editor->SetCursor(3, 1);
  EXPECT_TRUE(root.buffer.cursor.visible);
  EXPECT_EQ(root.buffer.cursor.where, (TPoint{3, 1}));
  EXPECT_FALSE(root.buffer.cursor.block);
  editor->BlockCursor();
  EXPECT_TRUE(root.buffer.cursor.block);

  // A view in front covering the cell hides the cursor.
  root.InsertBefore(std::make_unique<TFill>(TRect(2, 0, 5, 2), 'f'), editor);
  editor->SetCursor(3, 1);
  EXPECT_FALSE(root.buffer.cursor.visible);
  editor->SetCursor(6, 1);
  EXPECT_TRUE(root.buffer.cursor.visible);
  editor->HideCursor();
  EXPECT_FALSE(root.buffer.cursor.visible);
}

TEST(ViewCommands, OnlyCommandsUpTo255CanBeDisabledAndChangesAreFlagged) {
  TCommandSet saved;
  TView::GetCommands(saved);
  // The flag is static and stays set until someone clears it, so it is reset before each step that
  // is checked.
  TView::commandSetChanged = false;
  EXPECT_TRUE(TView::CommandEnabled(cmQuit));
  EXPECT_FALSE(TView::CommandEnabled(cmClose));  // window commands start disabled
  TView::DisableCommand(cmQuit);
  EXPECT_FALSE(TView::CommandEnabled(cmQuit));
  EXPECT_TRUE(TView::commandSetChanged);
  TView::commandSetChanged = false;
  TView::DisableCommand(cmQuit);
  EXPECT_FALSE(TView::commandSetChanged);  // no change, no flag
  // Commands above 255 cannot be disabled: the call is ignored and 1502 stays enabled.
  TView::DisableCommand(1502);
  EXPECT_TRUE(TView::CommandEnabled(1502));
  // Later tests share this set. The flag is cleared after the restore, since restoring may raise
  // it.
  TView::SetCommands(saved);
  TView::commandSetChanged = false;
}

TEST(ViewStream, TheViewRecordIs22BytesWithTransientStateCleared) {
  TView view(TRect(1, 2, 31, 12));
  view.cursor = {3, 4};
  view.growMode = gfGrowHiX;
  view.dragMode = dmLimitLoY;
  view.helpCtx = 0x1234;
  view.state = sfVisible | sfActive | sfSelected | sfFocused | sfExposed | sfCursorVis;
  view.options = ofSelectable | ofTileable;
  view.eventMask = 0x0311;
  TMemoryStream out;
  view.Store(out);
  // Words are stored low byte first. After the origin comes the size, not the far corner: 31-1 =
  // 30 and 12-2 = 10. The grow and drag modes take one byte each, followed by help context, state,
  // options and event mask. The state word is 0x0003, because only the visible and cursor bits are
  // kept.
  const std::vector<uint8_t> expected = {1,    0,    2,    0,    30,        0,          10,   0,
                                         3,    0,    4,    0,    gfGrowHiX, dmLimitLoY, 0x34, 0x12,
                                         0x03, 0x00, 0x81, 0x00, 0x11,      0x03};
  EXPECT_EQ(out.Bytes(), expected);

  TMemoryStream in(out.Bytes());
  TView loaded(in);
  EXPECT_TRUE(in.Ok());
  EXPECT_EQ(loaded.GetBounds(), view.GetBounds());
  EXPECT_EQ(loaded.cursor, view.cursor);
  // The active, selected, focused and exposed bits describe a live view in its owner, so a loaded
  // view starts without them.
  EXPECT_EQ(loaded.state, sfVisible | sfCursorVis);
  EXPECT_EQ(loaded.options, view.options);
  EXPECT_EQ(loaded.eventMask, 0x0311);
}

}  // namespace
