#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/input/key_codes.h"
#include "platform/views/view.h"

class TStream;

// One key of the status line: its text ("~F3~ Open"; empty = a key that works
// but is not shown), its key code and the command it issues.
struct TStatusItem {
  TStatusItem(std::string aText, uint16_t aKeyCode, uint16_t aCommand)
      : text(std::move(aText)), keyCode(aKeyCode), command(aCommand) {}

  std::string text;
  uint16_t keyCode;
  uint16_t command;
};

// A run of status keys: one key or a whole standard list, spliced into a
// status definition written as one expression.
class TStatusItems {
 public:
  TStatusItems() = default;
  TStatusItems(TStatusItem item) {
    items.push_back(std::move(item));
  }  // NOLINT: implicit on purpose
  explicit TStatusItems(std::vector<TStatusItem> list) : items(std::move(list)) {}

  std::vector<TStatusItem> items;
};

// The keys that apply while the help context lies in min..max (inclusive).
struct TStatusDef {
  TStatusDef(uint16_t aMin, uint16_t aMax, std::initializer_list<TStatusItems> parts = {});
  TStatusDef(uint16_t aMin, uint16_t aMax, TStatusItems list);

  uint16_t min;
  uint16_t max;
  std::vector<TStatusItem> items;
};

// The stream type of a status line.
constexpr uint16_t otStatusLine = 42;

// The bottom row: the keys of the status definition whose range holds the
// current help context. Keys with text are shown; every key of the definition
// works by key, and the shown ones by click, while its command is enabled.
// Outside every range the line shows and handles no keys.
class TStatusLine : public TView {
 public:
  TStatusLine(const TRect& bounds, std::vector<TStatusDef> defs);
  // Takes ownership of `def` (none: no definitions).
  TStatusLine(const TRect& bounds, TStatusDef* def);
  explicit TStatusLine(TStream& stream);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void Store(TStream& stream) const override;

  // Follows the help context of the open menu's highlighted item, or else of
  // the top view (the focused view's); redraws when it changed. The program
  // calls it from Idle, open menus whenever their highlight moves.
  void Update();
  // While `view` is set (an open menu), its help context rules the line.
  void SetHelpSource(TView* view);
  TView* HelpSource() const { return helpSource; }

  // The keys of the definition in force, or none.
  const std::vector<TStatusItem>* CurrentItems() const;

  std::vector<TStatusDef> defs;

 private:
  void FindItems();
  // The shown key under the local column `x`, or none.
  const TStatusItem* ItemAt(int x) const;
  void DrawSelect(const TStatusItem* selected);
  void TrackClick(TEvent& event);

  int currentDef = -1;  // index into defs, -1 when no range holds the context
  TView* helpSource = nullptr;
  // The key under the mouse while a click is being tracked; it stays
  // highlighted through any redraw.
  const TStatusItem* pressedItem = nullptr;
};

// The platform's standard status keys, none of them shown: Alt+X cmQuit,
// F10 cmMenu, Alt+F3 cmClose, F5 cmZoom, Ctrl+F5 cmResize, F6 cmNext,
// Shift+F6 cmPrev.
TStatusItems StdStatusKeys();
