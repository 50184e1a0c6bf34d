/*
 * Builds menu trees as plain values: a menu owns a vector of items, and an item that opens a
 * sub-menu owns that menu through a pointer, so copying an item copies the whole branch below it.
 * The constructors and + splice single items and ready-made lists into one flat vector per level,
 * in the order written. The standard Edit and Window lists at the end are such runs, built afresh
 * on each call.
 */
#include "platform/menus/menu.h"

#include <utility>

#include "platform/screen/draw_buffer.h"

// ---- TMenuItem ----

TMenuItem::TMenuItem(std::string aName, uint16_t aCommand, uint16_t aKeyCode, uint16_t aHelpCtx,
                     std::string aParam)
    : name(std::move(aName)),
      command(aCommand),
      keyCode(aKeyCode),
      helpCtx(aHelpCtx),
      param(std::move(aParam)) {}

TMenuItem::TMenuItem(std::string aName, uint16_t aKeyCode, TMenu aSubMenu, uint16_t aHelpCtx)
    : name(std::move(aName)),
      keyCode(aKeyCode),
      helpCtx(aHelpCtx),
      subMenu(std::make_unique<TMenu>(std::move(aSubMenu))) {}

TMenuItem::TMenuItem(const TMenuItem& other)
    : name(other.name),
      command(other.command),
      disabled(other.disabled),
      keyCode(other.keyCode),
      helpCtx(other.helpCtx),
      param(other.param),
      subMenu(other.subMenu ? std::make_unique<TMenu>(*other.subMenu) : nullptr) {}

TMenuItem& TMenuItem::operator=(const TMenuItem& other) {
  // The copy is complete before the old sub-menu is released, so an item can be assigned from an
  // entry inside its own sub-menu.
  if (this != &other) *this = TMenuItem(other);
  return *this;
}

// Defaulted here rather than in the header, because destroying the owned sub-menu needs the full
// definition of TMenu.
TMenuItem::TMenuItem(TMenuItem&&) noexcept = default;
TMenuItem& TMenuItem::operator=(TMenuItem&&) noexcept = default;
TMenuItem::~TMenuItem() = default;

char TMenuItem::HotLetter() const { return HotKey(name); }

TMenuItem NewLine() { return TMenuItem(); }

// ---- TMenu ----

namespace {

std::vector<TMenuItem> Flatten(std::initializer_list<TMenuItems> parts) {
  std::vector<TMenuItem> list;
  // Elements of an initializer_list are const, so the items are copied, sub-menus included, not
  // moved.
  for (const TMenuItems& part : parts)
    list.insert(list.end(), part.items.begin(), part.items.end());
  return list;
}

}  // namespace

TMenu::TMenu(std::initializer_list<TMenuItems> parts) : items(Flatten(parts)) {}

TMenu::TMenu(std::vector<TMenuItem> list, uint16_t aDefaultIndex)
    : items(std::move(list)), defaultIndex(aDefaultIndex) {}

// The pointer leads into `items` and is invalid once that vector reallocates.
TMenuItem* TMenu::Default() {
  // An index past the end or on a separator falls back to the first real item: index 1 in the
  // standard Edit list is its separator, so Undo is returned.
  if (defaultIndex < items.size() && !items[defaultIndex].IsSeparator())
    return &items[defaultIndex];
  for (TMenuItem& item : items) {
    if (!item.IsSeparator()) return &item;
  }
  return nullptr;
}

// ---- TSubMenu ----

TSubMenu::TSubMenu(std::string aName, std::initializer_list<TMenuItems> parts, uint16_t aHelpCtx,
                   uint16_t aKeyCode)
    : TMenuItem(std::move(aName), aKeyCode, TMenu(Flatten(parts)), aHelpCtx) {}

TSubMenu::TSubMenu(std::string aName, uint16_t aKeyCode, uint16_t aHelpCtx)
    : TMenuItem(std::move(aName), aKeyCode, TMenu(), aHelpCtx) {}

TSubMenu operator+(TSubMenu title, TMenuItems more) {
  // Needs a title that still owns its sub-menu; one that has been moved from holds null here.
  auto& list = title.subMenu->items;
  for (TMenuItem& item : more.items) list.push_back(std::move(item));
  return title;
}

// ---- The standard lists ----

TMenuItems StdEditMenuItems() {
  return TMenuItems({
      TMenuItem("~U~ndo", cmUndo, kbAltBack, 0xFF10),
      NewLine(),
      TMenuItem("Cu~t~", cmCut, kbShiftDel, 0xFF11, "Shift+Del"),
      TMenuItem("~C~opy", cmCopy, kbCtrlIns, 0xFF12, "Ctrl+Ins"),
      TMenuItem("~P~aste", cmPaste, kbShiftIns, 0xFF13, "Shift+Ins"),
      TMenuItem("C~l~ear", cmClear, kbCtrlDel, 0xFF14, "Ctrl+Del"),
  });
}

// The key code and the shortcut text are separate arguments, so a changed key needs both edited.
TMenuItems StdWindowMenuItems() {
  return TMenuItems({
      TMenuItem("~T~ile", cmTile, kbNoKey, 0xFF20),
      TMenuItem("C~a~scade", cmCascade, kbNoKey, 0xFF21),
      TMenuItem("Cl~o~se all", cmCloseAll, kbNoKey, 0xFF22),
      NewLine(),
      TMenuItem("~S~ize/Move", cmResize, kbCtrlF5, 0xFF23, "Ctrl+F5"),
      TMenuItem("~Z~oom", cmZoom, kbF5, 0xFF24, "F5"),
      TMenuItem("~N~ext", cmNext, kbF6, 0xFF25, "F6"),
      TMenuItem("~P~revious", cmPrev, kbShiftF6, 0xFF26, "Shift+F6"),
      TMenuItem("~C~lose", cmClose, kbAltF3, 0xFF27, "Alt+F3"),
  });
}
