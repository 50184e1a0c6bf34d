#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/windows/windows_fixture.h"

namespace {

class TActorWindow;

// The one thing the first window a desktop walk moves does meanwhile.
using TAction = std::function<void(TActorWindow&)>;

// A window that, the first time the desktop moves or sizes it, runs the
// action of the test; nothing touches it after that, since the action may
// have closed it.
class TActorWindow : public TWindow {
 public:
  TActorWindow(const TRect& bounds, TAction* anAction, bool* anArmed)
      : TWindow(bounds, "Actor", wnNoNumber), action(anAction), armed(anArmed) {
    options |= ofTileable;
  }
  void ChangeBounds(const TRect& bounds) override {
    TGroup::ChangeBounds(bounds);
    Tell();
  }

 private:
  void Tell() {
    if (!*armed) return;
    *armed = false;
    (*action)(*this);
  }
  TAction* action;
  bool* armed;
};

void CloseNeighbours(TView& window) {
  const int at = Desktop->IndexOf(&window);
  for (int index : {at + 1, at - 1}) {
    if (auto* next = dynamic_cast<TWindow*>(Desktop->At(index))) next->Close();
  }
}

// Whatever the first window the desktop moves does, the walk over the
// windows goes on over sound memory: closing itself or its neighbours,
// opening another window in front, running a modal view, closing every
// window. With the background, four and eight views fill the storage the
// desktop has grown to.
TEST_F(WindowsTest, EveryDesktopWalkSurvivesWhatTheWindowsItMovesDo) {
  struct TNamedAction {
    const char* name;
    TAction run;
  };
  bool armed = false;
  TAction action;
  const TNamedAction actions[] = {
      {"closes itself", [](TActorWindow& w) { w.Close(); }},
      {"closes the next window", [](TActorWindow& w) { CloseNeighbours(w); }},
      {"opens a window in front",
       [](TActorWindow&) {
         Desktop->Insert(std::make_unique<TWindow>(TRect(0, 0, 20, 6), "New", 0));
       }},
      {"runs a modal view",
       [](TActorWindow&) {
         TView modal(TRect(0, 0, 2, 1));
         Desktop->ExecView(&modal);
       }},
      {"closes every window",
       [](TActorWindow&) {
         while (auto* w = dynamic_cast<TWindow*>(Desktop->First())) w->Close();
       }},
  };
  struct TWalker {
    const char* name;
    std::function<void()> walk;
  };
  const TWalker walkers[] = {
      {"a resize", [] { Desktop->ChangeBounds(TRect(0, 1, 70, 20)); }},
      {"KeepWindowsReachable", [] { Desktop->KeepWindowsReachable(); }},
      {"Tile", [] { Desktop->Tile(Desktop->GetExtent()); }},
      {"Cascade", [] { Desktop->Cascade(Desktop->GetExtent()); }},
  };
  for (int views : {4, 8}) {
    for (const TWalker& walker : walkers) {
      for (const TNamedAction& named : actions) {
        SCOPED_TRACE(std::string(walker.name) + ", " + named.name + ", " + std::to_string(views));
        while (auto* w = dynamic_cast<TWindow*>(Desktop->First())) w->Close();
        Desktop->ChangeBounds(TRect(0, 1, 80, 24));
        // Off the desktop on the right, so that keeping them reachable
        // moves them all.
        for (int i = 1; i < views; ++i) {
          Desktop->Insert(
              std::make_unique<TActorWindow>(TRect(100 + i, 2, 130 + i, 12), &action, &armed));
        }
        action = named.run;
        armed = true;
        walker.walk();
        EXPECT_FALSE(armed) << "the walk moved no window";
        armed = false;
        for (int i = 0; i < static_cast<int>(Desktop->Count()); ++i) {
          EXPECT_EQ(Desktop->At(i)->owner, Desktop);
        }
        EXPECT_TRUE(!Desktop->current || Desktop->IndexOf(Desktop->current) >= 0);
      }
    }
  }
}

}  // namespace
