#pragma once
#include <cstdint>

#include "platform/views/group.h"

class TBackground;

// The stream type of the desktop.
constexpr uint16_t otDesktop = 31;

// The group between the menu bar and the status line that owns the background
// and every window, arranges windows (Tile, Cascade) and cycles them
// (cmNext, cmPrev).
class TDesktop : public TGroup {
 public:
  // Makes a new background for a desktop of the given extent.
  using BackgroundFactory = TBackground* (*)(TRect bounds);

  explicit TDesktop(const TRect& bounds);
  // As above with a background of the caller's kind (none when `factory`
  // returns none).
  TDesktop(const TRect& bounds, BackgroundFactory factory);
  // Reads the group record, the index of the background among the sub-views
  // (0 for none) and the tiling-order flag.
  explicit TDesktop(TStream& stream);

  // Lays the windows out for the new size: a window the desktop had moved
  // to keep it reachable goes back to where it was, a centred view stays
  // centred, and then every window is kept reachable.
  void ChangeBounds(const TRect& bounds) override;
  void HandleEvent(TEvent& event) override;
  void Store(TStream& stream) const override;

  // Called when the windows do not fit the area asked for; does nothing.
  virtual void TileError() {}

  // The platform's background: the pattern 176 over the whole extent.
  static TBackground* InitBackground(TRect bounds);

  // Lays the visible tileable windows side by side inside `area` (desktop
  // coordinates). The windows fill a grid of about the square root of their
  // number of strips; strips are columns unless tileColumnsFirst makes them
  // rows, and the last strips take the windows left over. The backmost window
  // takes the first cell, the frontmost the last.
  void Tile(const TRect& area);
  // Stacks the visible tileable windows inside `area`, each one cell right of
  // and below the one behind it, all reaching to the area's bottom-right
  // corner; the frontmost is the smallest.
  void Cascade(const TRect& area);
  // Moves every window, shown or hidden, whose title bar is not wholly on the
  // desktop back onto it, and notes the move in the window's displacement. A
  // window too big for the desktop is shrunk to its size limits when the
  // user may resize it; any other keeps its size and is cut off by the
  // desktop (one wider than the desktop at its left edge).
  void KeepWindowsReachable();

  TBackground* background = nullptr;
  bool tileColumnsFirst = false;

 private:
  // Focuses the window in front of the current one, wrapping round to the
  // backmost: repeated, it brings every window to the front in turn.
  void SelectNextWindow();
  // Sends the current window to the back, just in front of the background.
  void SendCurrentToBack();
  // KeepWindowsReachable without the drawing; true when a window moved.
  bool PlaceWindowsReachably();
};

// True for a sub-view that Tile and Cascade arrange.
bool IsTileableWindow(const TView* view);

// Registers the stream types of the application views, the background and the
// desktop. Calling it again is harmless.
void RegisterAppViews();
