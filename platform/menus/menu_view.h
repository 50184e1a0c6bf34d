#pragma once
#include <cstdint>
#include <memory>

#include "platform/menus/menu.h"
#include "platform/views/view.h"

class TStatusLine;
class TStream;

// Menu and status line colours, as indexes into their palette.
enum : uint8_t {
  menuNormal = 1,
  menuDisabled = 2,
  menuShortcut = 3,
  menuSelected = 4,
  menuSelectedDisabled = 5,
  menuSelectedShortcut = 6,
};

// Colour pairs for drawing with "~" hot letters: the plain text's palette
// index in the low byte, the hot letter's in the high byte.
enum : uint16_t {
  colorsNormal = menuShortcut << 8 | menuNormal,
  colorsSelected = menuSelectedShortcut << 8 | menuSelected,
  colorsDisabled = menuDisabled << 8 | menuDisabled,
  colorsSelectedDisabled = menuSelectedDisabled << 8 | menuSelectedDisabled,
};

// The common base of the menu bar and the drop-down boxes: the menu loop that
// runs while a menu is open, hot letters, shortcut keys through the whole tree
// and the help context of the highlighted item.
class TMenuView : public TView {
 public:
  // A view on `menu`, which it does not own (a drop-down of a parent's tree).
  TMenuView(const TRect& bounds, TMenu* menu, TMenuView* parentMenu);
  // A view that owns `menu`.
  TMenuView(const TRect& bounds, std::unique_ptr<TMenu> menu);
  // Reads the view record and the menu tree, which the view then owns.
  explicit TMenuView(TStream& stream);
  ~TMenuView() override;

  // Runs the menu until an item is chosen (its command) or the menu is left
  // (0). Sub-menus open as drop-down boxes in this view's owner.
  uint16_t Execute() override;
  uint16_t GetHelpCtx() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void Store(TStream& stream) const override;

  // The enabled item of this menu whose hot letter is `ch` (any case), or none.
  TMenuItem* FindItem(char ch);
  // The rectangle of `item` in this view's coordinates.
  virtual TRect GetItemRect(const TMenuItem* item) const = 0;
  // The enabled command item anywhere in the tree whose key is `keyCode`.
  TMenuItem* HotKey(uint16_t keyCode);
  // Makes the drop-down box for a sub-menu; `bounds` is the area it may take.
  virtual std::unique_ptr<TMenuView> NewSubView(const TRect& bounds, TMenu* subMenu,
                                                TMenuView* parent);
  // Brings every item's disabled flag in line with the command set; true when
  // one changed.
  bool UpdateMenu();

  // The status line that shows the highlighted item's help context while the
  // menu is open. None: the menu finds the status line among its owners'
  // sub-views when it opens.
  TStatusLine* statusLine = nullptr;
  TMenuView* parentMenu = nullptr;
  TMenu* menu = nullptr;
  TMenuItem* current = nullptr;

 protected:
  // Whether `item` is shown and handled as disabled now.
  static bool IsDisabled(const TMenuItem& item);
  // The colour pair (normal, hot letter) of an item in its state.
  uint16_t ItemColors(const TMenuItem& item, bool highlighted) const;
  // The outermost menu of the chain this view belongs to.
  TMenuView* TopMenu();
  // Opens this menu from an event that asked for it, then issues the chosen
  // command.
  void OpenAndIssue(TEvent& event);

 private:
  std::unique_ptr<TMenu> ownedMenu;
  // The status line linked while the menu runs.
  TStatusLine* activeStatusLine = nullptr;

  struct LoopState;
  void RunOnMouse(TEvent& event, LoopState& loop);
  void RunOnKey(TEvent& event, LoopState& loop);
  void RunOnCommand(TEvent& event, LoopState& loop);
  // Highlights the item under the mouse (none when there is none).
  void TrackMouse(const TEvent& event);
  bool IsBar() const { return size.y == 1; }
  // Moves the highlight to the next (or previous) item, passing separators.
  void TrackKey(bool forwards);
  void HighlightFirst();
  void HighlightLast();
  bool MouseInOwner(const TEvent& event) const;
  bool MouseInMenus(const TEvent& event) const;
  // Opens the sub-menu of the current item as a box and runs it; its answer.
  uint16_t RunSubMenu();
  void SetCurrent(TMenuItem* item);
  void UpdateStatusLine();
  TStatusLine* FindStatusLine();
};

// The stream type of a menu bar.
constexpr uint16_t otMenuBar = 40;

// The top row: the titles of the tree's sub-menus. F10 (cmMenu), a click or
// Alt plus a title's hot letter opens it; the shortcut keys of every item work
// while it is closed.
class TMenuBar : public TMenuView {
 public:
  TMenuBar(const TRect& bounds, TMenu menu);
  // Takes ownership of `menu` (none: an empty menu).
  TMenuBar(const TRect& bounds, TMenu* menu);
  explicit TMenuBar(TStream& stream);

  void Draw() override;
  TRect GetItemRect(const TMenuItem* item) const override;
};

// The stream type of a menu box.
constexpr uint16_t otMenuBox = 41;

// A framed drop-down box with its items, their shortcut texts right-aligned,
// separator lines and a shadow. It sizes itself to its items inside `bounds`,
// keeping the top-left corner where it fits.
class TMenuBox : public TMenuView {
 public:
  // A drop-down of `parent`'s tree (not owned).
  TMenuBox(const TRect& bounds, TMenu* menu, TMenuView* parent);
  // A box that owns its menu.
  TMenuBox(const TRect& bounds, TMenu menu);
  explicit TMenuBox(TStream& stream);

  void Draw() override;
  TRect GetItemRect(const TMenuItem* item) const override;

  // The rectangle a box for `menu` takes within `bounds`.
  static TRect BoxRect(const TRect& bounds, const TMenu& menu);
};

// The stream type of a pop-up menu.
constexpr uint16_t otMenuPopup = 43;

// A box that stands on its own (a pop-up menu), run with ExecView; while it is
// inserted but not running, its items' hot letters and keys issue their
// commands.
class TMenuPopup : public TMenuBox {
 public:
  TMenuPopup(const TRect& bounds, TMenu menu);
  explicit TMenuPopup(TStream& stream);

  void HandleEvent(TEvent& event) override;
};
