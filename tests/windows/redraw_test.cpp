#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/windows/background.h"
#include "tests/windows/windows_fixture.h"

namespace {

// A view that fills itself with one character, standing for a window's
// contents (an editor, a list) that a frame redraw does not repaint.
class TContents : public TView {
 public:
  TContents(const TRect& r, char c) : TView(r), ch(c) { growMode = gfGrowHiX | gfGrowHiY; }
  void Draw() override {
    TDrawBuffer b;
    b.MoveChar(0, static_cast<uint8_t>(ch), 0x1E, size.x);
    WriteLine(0, 0, size.x, size.y, b);
  }
  char ch;
};

// A window that runs modally until Enter.
class TModalWindow : public TWindow {
 public:
  explicit TModalWindow(const TRect& r) : TWindow(r, "Modal", wnNoNumber) {}
  void HandleEvent(TEvent& event) override {
    TWindow::HandleEvent(event);
    if (event.what == evKeyDown && event.keyDown.keyCode == kbEnter) {
      EndModal(cmOK);
      ClearEvent(event);
    }
  }
};

// Windows A, B and C overlapping on the desktop (C in front), each with
// contents of its own letter; after each operation the screen as drawn bit by
// bit must equal the screen drawn afresh.
class IncrementalRedrawTest : public WindowsTest {
 protected:
  TWindow* AddFilled(const TRect& bounds, char letter) {
    TWindow* w = AddWindow(bounds, std::string(1, letter));
    TRect inside = w->GetExtent();
    inside.Grow(-1, -1);
    w->Insert(std::make_unique<TContents>(inside, letter));
    return w;
  }
  void SetUp() override {
    a = AddFilled(TRect(0, 0, 30, 10), 'a');
    b = AddFilled(TRect(5, 3, 35, 13), 'b');
    c = AddFilled(TRect(10, 6, 40, 16), 'c');
    Flush();
  }
  void TearDownWindows() {
    for (TWindow* w : {a, b, c}) {
      if (w && Desktop->IndexOf(w) >= 0) Desktop->Delete(w).reset();
    }
  }
  // Where the screen drawn so far differs from a full redraw.
  std::string DifferencesFromAFullRedraw() {
    TScreenBuffer& screen = app.screenBuffer;
    TScreenBuffer drawn = screen;
    screen.Fill({'?', 0x00});
    app.Redraw();
    std::ostringstream out;
    int shown = 0;
    for (int y = 0; y < screen.Height(); ++y) {
      for (int x = 0; x < screen.Width(); ++x) {
        if (drawn.At(x, y) == screen.At(x, y)) continue;
        if (++shown <= 8) {
          out << "(" << x << "," << y << ") drawn '" << drawn.At(x, y).ch << "'/"
              << int(drawn.At(x, y).attr) << " fresh '" << screen.At(x, y).ch << "'/"
              << int(screen.At(x, y).attr) << "\n";
        }
      }
    }
    return out.str();
  }
  TWindow* a = nullptr;
  TWindow* b = nullptr;
  TWindow* c = nullptr;
};

TEST_F(IncrementalRedrawTest, ZOrderMovesHidesAndSizeChangesLeaveNoStaleCells) {
  struct Case {
    const char* name;
    std::function<void()> operation;
  };
  const std::vector<Case> cases = {
      {"front window sent to the back", [&] { c->PutInFrontOf(Desktop->background); }},
      {"middle window sent to the back", [&] { b->PutInFrontOf(Desktop->background); }},
      {"back window brought to the front", [&] { a->Select(); }},
      {"front window put behind the middle one", [&] { c->PutInFrontOf(a); }},
      {"previous-window command", [&] { Deliver(app, TEvent::Command(cmPrev)); }},
      {"next-window command", [&] { Deliver(app, TEvent::Command(cmNext)); }},
      {"middle window moved", [&] { b->MoveTo(20, 1); }},
      {"middle window hidden", [&] { b->Hide(); }},
      {"hidden window shown again",
       [&] {
         b->Hide();
         b->Show();
       }},
      {"front window zoomed", [&] { c->Zoom(); }},
      {"back window grown", [&] { a->GrowTo(50, 20); }},
      {"front window deleted", [&] { Desktop->Delete(c).reset(); }},
      {"middle window closed", [&] { b->Close(); }},
      {"shadow switched off", [&] { b->SetState(sfShadow, false); }},
      {"window inserted behind the others",
       [&] {
         Desktop->InsertBefore(std::make_unique<TWindow>(TRect(2, 8, 60, 20), "D", 0),
                               Desktop->background);
       }},
      {"tiled", [&] { app.Tile(); }},
      {"cascaded", [&] { app.Cascade(); }},
      {"front window dragged by its title",
       [&] {
         platform.Drag(20, 7, 44, 14);
         Run();
       }},
      {"front window resized by its corner",
       [&] {
         platform.Drag(39, 16, 30, 12);
         Run();
       }},
      {"keyboard move cancelled",
       [&] {
         platform.Command(cmResize).Key(kbRight).Key(kbDown).Key(kbEsc);
         Run();
       }},
      {"terminal resized",
       [&] {
         platform.Resize(60, 18);
         Run();
       }},
      {"contents hidden", [&] { c->First()->Hide(); }},
      {"modal window run over the others and ended",
       [&] {
         platform.Key(kbEnter);
         TModalWindow modal(TRect(20, 4, 50, 12));
         Desktop->ExecView(&modal);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TearDownWindows();
    SetUp();
    test.operation();
    EXPECT_EQ(DifferencesFromAFullRedraw(), "");
  }
}

// A selectable view showing the cursor at one of its cells.
class TCursorView : public TContents {
 public:
  TCursorView(const TRect& r, char letter) : TContents(r, letter) { options |= ofSelectable; }
};

TEST_F(IncrementalRedrawTest, TheCursorShowsOnlyWhileItsCellIsUncovered) {
  auto* editor = c->Adopt(std::make_unique<TCursorView>(TRect(1, 1, 29, 9), 'e'));
  editor->ShowCursor();
  editor->SetCursor(2, 1);  // inside C only
  const TPoint cell = editor->MakeGlobal({2, 1});
  auto expectCursorAtTheCell = [&] {
    EXPECT_TRUE(platform.display.Cursor().visible);
    EXPECT_EQ(platform.display.Cursor().where, cell);
  };
  auto expectNoCursor = [&] { EXPECT_FALSE(platform.display.Cursor().visible); };

  // A modal window over the cell hides the cursor until it ends.
  platform.Then(expectNoCursor).Key(kbEnter);
  TModalWindow modal(TRect(8, 5, 40, 12));
  Desktop->ExecView(&modal);
  // Another window brought over it hides it; a hidden cursor stays hidden.
  platform.Then(expectCursorAtTheCell);
  platform.Then([&] { a->Select(); }).Then(expectNoCursor);
  platform.Then([&] { c->Select(); }).Then(expectCursorAtTheCell);
  platform.Then([&] { editor->HideCursor(); }).Then(expectNoCursor);
  Run();
}

// Contents that count their draws.
class TCountedContents : public TContents {
 public:
  using TContents::TContents;
  void Draw() override {
    ++draws;
    TContents::Draw();
  }
  int draws = 0;
};

// A window move draws the views it uncovers and no view that stays wholly
// covered or that the moved area does not touch, and leaves the screen as a
// full redraw would.
TEST_F(IncrementalRedrawTest, AMoveDrawsOnlyTheViewsItUncovers) {
  struct Case {
    const char* name;
    TPoint to;                // where the front window C goes from (10, 6)
    std::vector<char> drawn;  // contents drawn by the move, besides C's own
  };
  const std::vector<Case> cases = {
      {"one cell right: only B, whose column it uncovers", {11, 6}, {'b'}},
      {"one row down: only B, whose row it uncovers", {10, 7}, {'b'}},
      {"far away: D and B uncovered, E under the new shadow", {45, 12}, {'b', 'd', 'e'}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    TearDownWindows();
    SetUp();
    // D lies wholly inside C's old and new places; E is far from both.
    auto ownedD = std::make_unique<TWindow>(TRect(12, 8, 28, 14), "D", wnNoNumber);
    auto* d = ownedD.get();
    auto* dContents = d->Adopt(std::make_unique<TCountedContents>(TRect(1, 1, 15, 5), 'd'));
    Desktop->InsertBefore(std::move(ownedD), a);
    auto ownedE = std::make_unique<TWindow>(TRect(60, 16, 76, 21), "E", wnNoNumber);
    auto* e = ownedE.get();
    auto* eContents = e->Adopt(std::make_unique<TCountedContents>(TRect(1, 1, 15, 4), 'e'));
    Desktop->InsertBefore(std::move(ownedE), a);
    auto* aContents = a->Adopt(std::make_unique<TCountedContents>(TRect(1, 1, 29, 9), 'a'));
    auto* bContents = b->Adopt(std::make_unique<TCountedContents>(TRect(1, 1, 29, 9), 'b'));
    c->Select();
    Flush();
    for (TCountedContents* v : {aContents, bContents, dContents, eContents}) v->draws = 0;
    c->MoveTo(test.to.x, test.to.y);
    std::vector<char> drawn;
    for (TCountedContents* v : {aContents, bContents, dContents, eContents})
      if (v->draws > 0) drawn.push_back(v->ch);
    EXPECT_EQ(drawn, test.drawn);
    EXPECT_EQ(DifferencesFromAFullRedraw(), "");
    for (TWindow* w : {d, e}) Desktop->Delete(w).reset();
  }
}

}  // namespace
