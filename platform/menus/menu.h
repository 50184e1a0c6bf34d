#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/input/key_codes.h"
#include "platform/views/commands.h"

class TMenu;
class TMenuItems;

// One entry of a menu: a command item, a sub-menu title, or a separator line
// (empty name). A "~" pair in the name marks the hot letter; `param` is the
// shortcut text shown right-aligned in a drop-down box.
class TMenuItem {
 public:
  // A command item.
  TMenuItem(std::string name, uint16_t command, uint16_t keyCode, uint16_t helpCtx = hcNoContext,
            std::string param = {});
  // A sub-menu title with the menu it opens.
  TMenuItem(std::string name, uint16_t keyCode, TMenu subMenu, uint16_t helpCtx = hcNoContext);
  TMenuItem(const TMenuItem& other);
  TMenuItem& operator=(const TMenuItem& other);
  TMenuItem(TMenuItem&&) noexcept;
  TMenuItem& operator=(TMenuItem&&) noexcept;
  ~TMenuItem();

  bool IsSeparator() const { return name.empty(); }
  bool IsSubMenu() const { return !name.empty() && subMenu != nullptr; }
  // The hot letter (upper case), or 0 when the name has none.
  char HotLetter() const;

  std::string name;
  uint16_t command = 0;
  // Set while the item's command is disabled in the command set; a disabled
  // item is drawn dimmed and cannot be chosen.
  bool disabled = false;
  uint16_t keyCode = kbNoKey;
  uint16_t helpCtx = hcNoContext;
  std::string param;
  std::unique_ptr<TMenu> subMenu;

 protected:
  TMenuItem() = default;
  friend TMenuItem NewLine();
};

// A separator line between items of a drop-down box.
TMenuItem NewLine();

// A run of menu items: a single item or a whole standard list, so that lists
// splice into a menu tree written as one expression.
class TMenuItems {
 public:
  TMenuItems() = default;
  TMenuItems(TMenuItem item) { items.push_back(std::move(item)); }  // NOLINT: implicit on purpose
  explicit TMenuItems(std::vector<TMenuItem> list) : items(std::move(list)) {}

  std::vector<TMenuItem> items;
};

// A list of items with one of them the default: the item highlighted when the
// menu opens (the one last chosen, after the first use).
class TMenu {
 public:
  TMenu() = default;
  TMenu(std::initializer_list<TMenuItems> parts);  // NOLINT: implicit on purpose
  explicit TMenu(std::vector<TMenuItem> list, uint16_t defaultIndex = 0);

  // The default item, or none when the menu holds no item that can be
  // highlighted.
  TMenuItem* Default();

  std::vector<TMenuItem> items;
  uint16_t defaultIndex = 0;
};

// A sub-menu title written in place with its items:
//   TSubMenu("~F~ile", { TMenuItem("~N~ew", cmNew, kbF4, hcNoContext, "F4"), NewLine(), ... })
class TSubMenu : public TMenuItem {
 public:
  TSubMenu(std::string name, std::initializer_list<TMenuItems> parts,
           uint16_t helpCtx = hcNoContext, uint16_t keyCode = kbNoKey);
  TSubMenu(std::string name, uint16_t keyCode, uint16_t helpCtx = hcNoContext);
};

// Appends items to the sub-menu of a title, so that a tree can also be built
// with + in the order its table reads.
TSubMenu operator+(TSubMenu title, TMenuItems items);

// The platform's standard Edit items: Undo, a separator, Cut, Copy, Paste, Clear.
TMenuItems StdEditMenuItems();
// The platform's standard Window items: Tile, Cascade, Close all, a separator,
// Size/Move, Zoom, Next, Previous, Close.
TMenuItems StdWindowMenuItems();
// The deepest sub-menu nesting a menu tree may have.
constexpr int kMaxMenuDepth = 16;
