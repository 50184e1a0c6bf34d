/*
 * Runs drop-down menus as nested modal loops, draws the bar and its boxes, and saves and loads
 * menu trees. An event that opens a menu goes from HandleEvent through OpenAndIssue to Execute,
 * whose loop hands mouse, key and command events to the RunOn... methods and acts on the LoopState
 * they fill in. A sub-menu is another view with its own Execute, started by RunSubMenu; its result
 * is a command, or 0 when it was left, and an event that closed it is put back for the menu above.
 * Views of one tree share its TMenu objects, and `current` points straight into an item vector, so
 * items must not be added or removed while one is highlighted.
 */
#include "platform/menus/menu_view.h"

#include <algorithm>
#include <cctype>

#include "platform/menus/status_line.h"
#include "platform/streams/stream.h"
#include "platform/views/group.h"

namespace {

// Stored item kinds.
enum : uint8_t {
  // These values are written into streams, so renumbering them would make stored menus unreadable.
  storedSeparator = 0,
  storedCommand = 1,
  storedSubMenu = 2,
};

// The least a stored item takes: its kind byte (a separator).
constexpr uint32_t kMinStoredItemBytes = 1;

// Code-page-437 frame glyphs of a drop-down box.
constexpr uint8_t kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9;
constexpr uint8_t kHorizontal = 0xC4, kVertical = 0xB3, kTeeLeft = 0xC3, kTeeRight = 0xB4;
constexpr uint8_t kSubMenuMark = 0x10;

// Writes the tree depth first: a sub-menu's own record follows its item's fields directly. The
// field order must stay in step with ReadMenu. The disabled flag is not stored, since UpdateMenu
// derives it again from the command set.
void WriteMenu(TStream& stream, const TMenu& menu) {
  stream.WriteU16(menu.defaultIndex);
  stream.WriteU16(static_cast<uint16_t>(menu.items.size()));
  for (const TMenuItem& item : menu.items) {
    if (item.IsSeparator()) {
      stream.WriteU8(storedSeparator);
    } else if (item.IsSubMenu()) {
      stream.WriteU8(storedSubMenu);
      stream.WriteString(item.name);
      stream.WriteU16(item.keyCode);
      stream.WriteU16(item.helpCtx);
      WriteMenu(stream, *item.subMenu);
    } else {
      stream.WriteU8(storedCommand);
      stream.WriteString(item.name);
      stream.WriteU16(item.command);
      stream.WriteU16(item.keyCode);
      stream.WriteU16(item.helpCtx);
      stream.WriteString(item.param);
    }
  }
}

// Reads a menu tree written by WriteMenu; none (with the object rejected) when
// the record is inconsistent or nests deeper than a menu may.
std::unique_ptr<TMenu> ReadMenu(TStream& stream, int depth) {
  // The stored data decides how far this recursion goes, so the depth is checked before anything
  // is read. The outermost menu has depth 0.
  if (depth > kMaxMenuDepth) {
    stream.Reject();
    return nullptr;
  }
  uint16_t defaultIndex = stream.ReadU16();
  uint16_t count = stream.ReadU16();
  if (!stream.Ok() || !stream.CheckCount(count, kMinStoredItemBytes)) return nullptr;
  // Index 0 is accepted even for an empty menu, where it points at nothing. Otherwise the index
  // must name an item: with a count of 3, 0 to 2 pass and 3 is rejected.
  if (defaultIndex != 0 && defaultIndex >= count) {
    stream.Reject();
    return nullptr;
  }
  auto menu = std::make_unique<TMenu>();
  menu->defaultIndex = defaultIndex;
  for (uint16_t i = 0; i < count; ++i) {
    uint8_t kind = stream.ReadU8();
    if (kind == storedSeparator) {
      menu->items.push_back(NewLine());
    } else if (kind == storedCommand) {
      std::string name = stream.ReadString();
      uint16_t command = stream.ReadU16();
      uint16_t keyCode = stream.ReadU16();
      uint16_t helpCtx = stream.ReadU16();
      std::string param = stream.ReadString();
      if (name.empty()) stream.Reject();  // an item without a name is a separator
      menu->items.emplace_back(std::move(name), command, keyCode, helpCtx, std::move(param));
    } else if (kind == storedSubMenu) {
      std::string name = stream.ReadString();
      uint16_t keyCode = stream.ReadU16();
      uint16_t helpCtx = stream.ReadU16();
      if (name.empty()) stream.Reject();
      // Checked before descending, so that a nested read never starts from fields that failed to
      // load.
      if (!stream.Ok()) return nullptr;
      std::unique_ptr<TMenu> subMenu = ReadMenu(stream, depth + 1);
      if (!subMenu) return nullptr;
      menu->items.emplace_back(std::move(name), keyCode, std::move(*subMenu), helpCtx);
    } else {
      stream.Reject();
    }
    if (!stream.Ok()) return nullptr;
  }
  return menu;
}

// Visits the whole tree instead of stopping at the first difference, because each command item's
// flag has to be brought up to date. Sub-menu items keep their own flag untouched.
bool UpdateItems(TMenu& menu, int depth) {
  bool changed = false;
  for (TMenuItem& item : menu.items) {
    if (item.IsSubMenu()) {
      if (depth < kMaxMenuDepth && UpdateItems(*item.subMenu, depth + 1)) changed = true;
    } else if (!item.IsSeparator()) {
      bool disabled = !TView::CommandEnabled(item.command);
      if (disabled != item.disabled) {
        item.disabled = disabled;
        changed = true;
      }
    }
  }
  return changed;
}

// Searches depth first in item order and returns the first enabled match. A disabled item with the
// same key is passed over, so a later item sharing that key can still answer.
TMenuItem* FindHotKey(TMenu& menu, uint16_t keyCode, int depth) {
  for (TMenuItem& item : menu.items) {
    if (item.IsSubMenu()) {
      if (depth >= kMaxMenuDepth) continue;
      if (TMenuItem* found = FindHotKey(*item.subMenu, keyCode, depth + 1)) return found;
    } else if (!item.IsSeparator() && item.keyCode == keyCode &&
               TView::CommandEnabled(item.command)) {
      return &item;
    }
  }
  return nullptr;
}

// Links an open menu to the status line for as long as it runs, so that the
// line follows the highlighted item, and gives the line back afterwards.
class TStatusLink {
 public:
  // Links nest: a box opened from a bar saves the bar as the previous source and hands the line
  // back to it on closing. Without a status line both ends do nothing.
  TStatusLink(TStatusLine* line, TView* menuView)
      : linkedLine(line), savedSource(line ? line->HelpSource() : nullptr) {
    if (linkedLine) linkedLine->SetHelpSource(menuView);
  }
  ~TStatusLink() {
    if (linkedLine) linkedLine->SetHelpSource(savedSource);
  }
  TStatusLink(const TStatusLink&) = delete;
  TStatusLink& operator=(const TStatusLink&) = delete;

 private:
  TStatusLine* linkedLine;
  TView* savedSource;
};

}  // namespace

// ---- TMenuView ----

struct TMenuView::LoopState {
  // Execute resets the action before each event, while autoSelect lasts across events until cmMenu
  // clears it. That is how a bar keeps opening boxes as the highlight moves from title to title.
  enum class Action { none, select, leave };
  // In a bar: open the current title's box without being asked again.
  bool autoSelect = false;
  Action action = Action::none;
  uint16_t result = 0;
};

// ownedMenu stays empty here, so the tree behind aMenu must outlive this view. The broadcast bit
// lets cmCommandSetChanged reach HandleEvent.
TMenuView::TMenuView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu)
    : TView(bounds), parentMenu(aParentMenu), menu(aMenu) {
  eventMask |= evBroadcast;
}

// A null menu is replaced by an empty one. `menu` is set in the body from ownedMenu, as the
// parameter has been moved from by then.
TMenuView::TMenuView(const TRect& bounds, std::unique_ptr<TMenu> aMenu)
    : TView(bounds), ownedMenu(aMenu ? std::move(aMenu) : std::make_unique<TMenu>()) {
  menu = ownedMenu.get();
  eventMask |= evBroadcast;
}

// A rejected record leaves an empty menu rather than a null pointer, so the constructor still ends
// with a usable object.
TMenuView::TMenuView(TStream& stream) : TView(stream) {
  ownedMenu = ReadMenu(stream, 0);
  if (!ownedMenu) ownedMenu = std::make_unique<TMenu>();
  menu = ownedMenu.get();
}

TMenuView::~TMenuView() = default;

// The base record comes first, matching the order in which the stream constructor reads. A view
// without a menu is stored as one with an empty menu.
void TMenuView::Store(TStream& stream) const {
  TView::Store(stream);
  WriteMenu(stream, menu ? *menu : TMenu());
}

// Has six entries for the six menu colour indexes, menuNormal to menuSelectedShortcut. It is
// static because callers receive a pointer to it.
const TPalette* TMenuView::GetPalette() const {
  static const TPalette palette{2, 3, 4, 5, 6, 7};
  return &palette;
}

// Asks the command set directly instead of reading item.disabled, so the answer holds even before
// UpdateMenu has run. Separators and sub-menus never count as disabled.
bool TMenuView::IsDisabled(const TMenuItem& item) {
  return !item.IsSeparator() && !item.IsSubMenu() && !CommandEnabled(item.command);
}

uint16_t TMenuView::ItemColors(const TMenuItem& item, bool highlighted) const {
  if (IsDisabled(item)) return GetColor(highlighted ? colorsSelectedDisabled : colorsDisabled);
  return GetColor(highlighted ? colorsSelected : colorsNormal);
}

TMenuView* TMenuView::TopMenu() {
  TMenuView* top = this;
  while (top->parentMenu) top = top->parentMenu;
  return top;
}

bool TMenuView::UpdateMenu() { return menu && UpdateItems(*menu, 0); }

// The comparison is with an upper-case letter, so HotLetter must deliver upper case too. The cast
// to unsigned char matters because toupper is undefined for negative values other than EOF. With
// duplicate hot letters the first enabled item wins.
TMenuItem* TMenuView::FindItem(char ch) {
  if (!menu || ch == 0) return nullptr;
  char wanted = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  for (TMenuItem& item : menu->items) {
    if (!item.IsSeparator() && !IsDisabled(item) && item.HotLetter() == wanted) return &item;
  }
  return nullptr;
}

// kbNoKey is refused up front, as it would otherwise match any item whose key code is kbNoKey.
TMenuItem* TMenuView::HotKey(uint16_t keyCode) {
  if (!menu || keyCode == kbNoKey) return nullptr;
  return FindHotKey(*menu, keyCode, 0);
}

// Walks from this view outwards and takes the first highlighted item that has a context, so an
// item without one inherits from the title or item that opened its box. The view's own helpCtx is
// the last resort.
uint16_t TMenuView::GetHelpCtx() {
  for (TMenuView* view = this; view; view = view->parentMenu) {
    if (view->current && !view->current->IsSeparator() && view->current->helpCtx != hcNoContext) {
      return view->current->helpCtx;
    }
  }
  return helpCtx;
}

// RunSubMenu calls this on the outermost menu, so an override there decides the kind of box at all
// levels below it.
std::unique_ptr<TMenuView> TMenuView::NewSubView(const TRect& bounds, TMenu* subMenu,
                                                 TMenuView* parent) {
  return std::make_unique<TMenuBox>(bounds, subMenu, parent);
}

// Searches the nearest owner first and then moves outwards. The static_cast relies on the
// predicate having tested the type.
TStatusLine* TMenuView::FindStatusLine() {
  for (TGroup* group = owner; group; group = group->owner) {
    TView* line =
        group->FirstThat([](TView* v) { return dynamic_cast<TStatusLine*>(v) != nullptr; });
    if (line) return static_cast<TStatusLine*>(line);
  }
  return nullptr;
}

void TMenuView::UpdateStatusLine() {
  if (activeStatusLine) activeStatusLine->Update();
}

// The status line is updated even when the highlight stays the same. On opening with no default
// item, `current` is null before and after, yet the line has just been given a new help source.
void TMenuView::SetCurrent(TMenuItem* item) {
  if (current != item) {
    current = item;
    DrawView();
  }
  UpdateStatusLine();
}

// A menu made up of separators alone ends with no highlight.
void TMenuView::HighlightFirst() {
  if (!menu) return;
  auto it = std::find_if(menu->items.begin(), menu->items.end(),
                         [](const TMenuItem& item) { return !item.IsSeparator(); });
  SetCurrent(it == menu->items.end() ? nullptr : &*it);
}

void TMenuView::HighlightLast() {
  if (!menu) return;
  auto it = std::find_if(menu->items.rbegin(), menu->items.rend(),
                         [](const TMenuItem& item) { return !item.IsSeparator(); });
  SetCurrent(it == menu->items.rend() ? nullptr : &*it);
}

// Starts at the first or last item when nothing is highlighted, and otherwise wraps around the
// ends. Adding count before subtracting keeps the unsigned index from underflowing: going back
// from 0 of 5 gives (0 + 5 - 1) % 5 = 4. The loop takes at most count steps, the last of which
// lands on the starting item.
void TMenuView::TrackKey(bool forwards) {
  if (!menu || menu->items.empty()) return;
  if (!current) {
    forwards ? HighlightFirst() : HighlightLast();
    return;
  }
  size_t count = menu->items.size();
  size_t index = static_cast<size_t>(current - menu->items.data());
  for (size_t step = 0; step < count; ++step) {
    index = forwards ? (index + 1) % count : (index + count - 1) % count;
    if (!menu->items[index].IsSeparator()) {
      SetCurrent(&menu->items[index]);
      return;
    }
  }
}

// Separators never take the highlight, and neither does a point outside the view: both clear it.
void TMenuView::TrackMouse(const TEvent& event) {
  TMenuItem* under = nullptr;
  if (menu && MouseInView(event.mouse.where)) {
    TPoint local = MakeLocal(event.mouse.where);
    for (TMenuItem& item : menu->items) {
      if (!item.IsSeparator() && GetItemRect(&item).Contains(local)) {
        under = &item;
        break;
      }
    }
  }
  SetCurrent(under);
}

// Tests the parent's highlighted item, which is the one that opened this box.
bool TMenuView::MouseInOwner(const TEvent& event) const {
  if (!parentMenu || !parentMenu->current) return false;
  TPoint local = parentMenu->MakeLocal(event.mouse.where);
  return parentMenu->GetItemRect(parentMenu->current).Contains(local);
}

// Starts at the parent, so a point that lies in this view alone does not count.
bool TMenuView::MouseInMenus(const TEvent& event) const {
  for (TMenuView* view = parentMenu; view; view = view->parentMenu) {
    if (view->MouseInView(event.mouse.where)) return true;
  }
  return false;
}

void TMenuView::RunOnMouse(TEvent& event, LoopState& loop) {
  using Action = LoopState::Action;
  bool inView = MouseInView(event.mouse.where);
  switch (event.what) {
    case evMouseDown:
      // A press on the title that opened this box is accepted as well, which keeps the box open;
      // TrackMouse then clears the highlight, as the mouse is over none of the box's items.
      if (inView || MouseInOwner(event)) {
        TrackMouse(event);
        if (IsBar()) loop.autoSelect = true;
      } else {
        // A press in a parent menu goes back to it; anywhere else closes the menu.
        loop.action = Action::leave;
      }
      break;
    case evMouseUp:
      // The highlight is moved first, so that the tests below judge the item under the mouse at
      // release and not one left highlighted by a key.
      TrackMouse(event);
      if (MouseInOwner(event)) {
        // Released on the title that opened this box: the box stays open.
        if (menu) SetCurrent(menu->Default());
      } else if (current) {
        loop.action = Action::select;
      } else if (!inView || IsBar()) {
        // Released outside every item: a box stays open for the frame and its
        // separators, anything else closes.
        loop.action = Action::leave;
      }
      break;
    case evMouseMove:
      // Moves without a button are ignored, so a resting or passing mouse does not disturb a
      // highlight set by the keyboard.
      if (event.mouse.buttons == 0) break;
      TrackMouse(event);
      // Dragging from a box into a menu above it closes the box. Execute puts the move back, and
      // the parent then highlights the item now under the mouse.
      if (!inView && !MouseInOwner(event) && MouseInMenus(event)) loop.action = Action::leave;
      break;
    default:
      break;
  }
}

void TMenuView::RunOnKey(TEvent& event, LoopState& loop) {
  using Action = LoopState::Action;
  uint16_t key = event.keyDown.keyCode;
  switch (key) {
    case kbUp:
    case kbDown:
      if (!IsBar()) {
        TrackKey(key == kbDown);
      } else if (key == kbDown) {
        // No action is needed: with autoSelect set, Execute opens the highlighted title's box in
        // the same pass.
        loop.autoSelect = true;
      }
      break;
    case kbLeft:
    case kbRight:
      // In a box, the bar above takes the key to move to the next title.
      if (parentMenu) {
        // The key travels up: Execute puts it back, any box in between leaves in the same way, and
        // the bar moves its highlight. As the bar's autoSelect is normally still set, the
        // neighbouring title's box opens at once.
        loop.action = Action::leave;
      } else if (IsBar()) {
        TrackKey(key == kbRight);
      }
      break;
    case kbHome:
      HighlightFirst();
      break;
    case kbEnd:
      HighlightLast();
      break;
    case kbEnter:
      if (IsBar()) loop.autoSelect = true;
      loop.action = Action::select;
      break;
    case kbEsc:
      // A cleared event is not put back, so Esc in a box opened from another box closes just that
      // one level.
      loop.action = Action::leave;
      // Esc in a box below the bar closes the bar too.
      if (!parentMenu || !parentMenu->IsBar()) ClearEvent(event);
      break;
    default: {
      TMenuView* target = this;
      // An Alt key is looked up in the outermost menu first and then in this one, while a plain
      // character is looked up in this menu alone. Shortcut keys of the whole tree are tried last.
      char letter = LetterOfAltKey(key);
      if (letter) {
        target = TopMenu();
      } else {
        letter = static_cast<char>(event.keyDown.CharCode());
      }
      TMenuItem* item = target->FindItem(letter);
      if (!item && target != this) {
        // Alt plus a letter of this box that no title has.
        item = FindItem(letter);
        if (item) target = this;
      }
      if (!item) {
        if (TMenuItem* shortcut = TopMenu()->HotKey(key)) {
          // The command is returned through the enclosing menus: a nonzero result from RunSubMenu
          // makes each parent's loop leave as well.
          loop.result = shortcut->command;
          loop.action = Action::leave;
        }
      } else if (target == this) {
        // A hot letter typed in a bar opens that title's box and keeps later titles opening by
        // themselves; in a box it chooses the item.
        if (IsBar()) loop.autoSelect = true;
        loop.action = Action::select;
        SetCurrent(item);
      } else if (parentMenu != target || parentMenu->current != item) {
        // Another title of the bar: the bar opens it.
        loop.action = Action::leave;
      }
      break;
    }
  }
}

void TMenuView::RunOnCommand(TEvent& event, LoopState& loop) {
  using Action = LoopState::Action;
  if (event.message.command == cmMenu) {
    // From an open box, cmMenu is put back level by level until it reaches the bar. There
    // autoSelect is switched off and the menu stays active, with a title highlighted and no box
    // open.
    loop.autoSelect = false;
    if (parentMenu) loop.action = Action::leave;
  } else {
    // Any other command closes the menu and is handled after it.
    loop.action = Action::leave;
  }
}

// Opens the box below the current item. The item's rectangle is local to this view, so origin is
// added to get owner coordinates, and the lower right corner of the owner limits the space. For a
// box at origin (5, 1), an item in row 3 starts at x 2, so the area begins at (7, 5).
uint16_t TMenuView::RunSubMenu() {
  if (!owner || !current || !current->subMenu) return 0;
  TRect r = GetItemRect(current);
  r.a.x = static_cast<int16_t>(r.a.x + origin.x);
  r.a.y = static_cast<int16_t>(r.b.y + origin.y);
  r.b = owner->size;
  // Under a title the box starts one column left, so that its frame line
  // stands under the title's leading blank (the box's margin may leave the
  // screen on the left).
  if (IsBar()) --r.a.x;
  std::unique_ptr<TMenuView> made = TopMenu()->NewSubView(r, current->subMenu.get(), this);
  if (!made) return 0;
  // Passes on the line already found, so the whole chain drives the same one without a new search.
  made->statusLine = activeStatusLine;
  TGroup* group = owner;
  TMenuView* box = group->Adopt(std::move(made));
  if (!box) return 0;
  // The box may be destroyed while its loop runs. The watch must exist before Execute, since `box`
  // may be touched afterwards only if it is still alive.
  TViewWatch boxWatch(box);
  uint16_t result = box->Execute();
  // Delete hands the box back, and `closed` destroys it at the end of this statement.
  if (boxWatch.Alive() && box->owner) std::unique_ptr<TView> closed = box->owner->Delete(box);
  return result;
}

uint16_t TMenuView::Execute() {
  using Action = LoopState::Action;
  LoopState loop;
  activeStatusLine = statusLine ? statusLine : FindStatusLine();
  // Linked before SetCurrent, so the first highlight already shows its help context. The
  // destructor restores the previous source on return.
  TStatusLink link(activeStatusLine, this);
  if (UpdateMenu()) DrawView();
  SetCurrent(menu ? menu->Default() : nullptr);
  TEvent event;
  do {
    loop.action = Action::none;
    GetEvent(event);
    if (event.what & evMouse) {
      RunOnMouse(event, loop);
    } else if (event.what == evKeyDown) {
      RunOnKey(event, loop);
    } else if (event.what == evCommand) {
      RunOnCommand(event, loop);
    }
    bool wantsItem =
        loop.action == Action::select || (loop.action == Action::none && loop.autoSelect);
    if (wantsItem && current && !current->IsSeparator()) {
      if (current->IsSubMenu()) {
        // The box sees the press or drag that opened it.
        if (event.what & (evMouseDown | evMouseMove)) PutEvent(event);
        // A result of 0 means the box was left without a choice. This loop then goes on and reads
        // the event the box put back, if there was one.
        loop.result = RunSubMenu();
      } else if (loop.action == Action::select) {
        loop.result = current->command;
      }
    }
    // A choice whose command is disabled is dropped and the menu stays open. For a valid one the
    // event is cleared, so that the code after the loop does not put it back.
    if (loop.result != 0 && CommandEnabled(loop.result)) {
      loop.action = Action::leave;
      ClearEvent(event);
    } else {
      loop.result = 0;
    }
  } while (loop.action != Action::leave);
  // What made a box close goes on to the menu above it; a command goes on to
  // the program.
  if (event.what != evNothing && (parentMenu || event.what == evCommand)) PutEvent(event);
  if (current && menu) {
    // Remembers the last highlighted item, which becomes the default at the next opening and is
    // also what Store writes. The index has to be taken before `current` is cleared.
    menu->defaultIndex = static_cast<uint16_t>(current - menu->items.data());
    current = nullptr;
    DrawView();
  }
  activeStatusLine = nullptr;
  return loop.result;
}

void TMenuView::OpenAndIssue(TEvent& event) {
  if (!menu || !menu->Default()) return;  // nothing to highlight: nothing opens
  // The opening event goes back into the queue so that Execute's loop handles it: the click or Alt
  // letter then picks the title itself. cmMenu is not put back, so that command opens a bar
  // without dropping a box.
  if (event.what & (evMouse | evKeyDown)) PutEvent(event);
  uint16_t command = Execute();
  ClearEvent(event);
  if (command != 0 && CommandEnabled(command)) PutEvent(TEvent::Command(command));
}

void TMenuView::HandleEvent(TEvent& event) {
  if (!menu) return;
  switch (event.what) {
    case evMouseDown:
      OpenAndIssue(event);
      break;
    case evKeyDown: {
      char letter = LetterOfAltKey(event.keyDown.keyCode);
      // An Alt letter of this menu takes precedence over a shortcut key with the same code.
      if (letter && FindItem(letter)) {
        OpenAndIssue(event);
      } else if (TMenuItem* item = HotKey(event.keyDown.keyCode)) {
        uint16_t command = item->command;
        ClearEvent(event);
        PutEvent(TEvent::Command(command));
      }
      break;
    }
    case evCommand:
      if (event.message.command == cmMenu) OpenAndIssue(event);
      break;
    case evBroadcast:
      // Redraws just when a flag changed, as the broadcast may concern commands this menu does not
      // hold.
      if (event.message.command == cmCommandSetChanged && UpdateMenu()) DrawView();
      break;
    default:
      break;
  }
}

// ---- TMenuBar ----

namespace {

// The first column and width of each title, as the bar lays them out from
// column 0: a blank, the title, a blank. A title that does not fit is not shown
// (width 0).
template <class Visit>
void ForEachTitle(const TMenu* menu, int width, Visit visit) {
  if (!menu) return;
  int x = 0;
  for (const TMenuItem& item : menu->items) {
    if (item.IsSeparator()) continue;
    // The two extra cells are the blanks: a title of 4 columns takes 6.
    int cells = CStrLen(item.name) + 2;
    if (x + cells > width) {
      // x does not advance here, so a shorter title further on can still use the space. With width
      // 20 and titles of 6, 16 and 8 cells, the second would end at 22 and is hidden, and the
      // third is placed at column 6.
      visit(item, x, 0);
      continue;
    }
    visit(item, x, cells);
    x += cells;
  }
}

}  // namespace

TMenuBar::TMenuBar(const TRect& bounds, TMenu aMenu)
    : TMenuView(bounds, std::make_unique<TMenu>(std::move(aMenu))) {
  options |= ofPreProcess;
  growMode = gfGrowHiX;
}

TMenuBar::TMenuBar(const TRect& bounds, TMenu* aMenu)
    : TMenuView(bounds, std::unique_ptr<TMenu>(aMenu)) {
  options |= ofPreProcess;
  growMode = gfGrowHiX;
}

TMenuBar::TMenuBar(TStream& stream) : TMenuView(stream) {}

// Matches by address, so the pointer must be to an item in this menu; null, separators and foreign
// items give an empty rectangle. Sharing ForEachTitle with Draw keeps click areas and drawn titles
// together.
TRect TMenuBar::GetItemRect(const TMenuItem* item) const {
  TRect r(0, 0, 0, 0);
  ForEachTitle(menu, size.x, [&](const TMenuItem& title, int x, int cells) {
    if (&title == item) r = TRect(x, 0, x + cells, 1);
  });
  return r;
}

void TMenuBar::Draw() {
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(GetColor(colorsNormal)), size.x);
  ForEachTitle(menu, size.x, [&](const TMenuItem& title, int x, int cells) {
    if (cells == 0) return;
    uint16_t colors = ItemColors(title, &title == current);
    b.MoveChar(x, ' ', static_cast<uint8_t>(colors), cells);
    // One column in, after the title's leading blank.
    b.MoveCStr(x + 1, title.name, colors);
  });
  WriteLine(0, 0, size.x, 1, b);
}

// ---- TMenuBox ----

TRect TMenuBox::BoxRect(const TRect& bounds, const TMenu& menu) {
  int width = 10;
  for (const TMenuItem& item : menu.items) {
    if (item.IsSeparator()) continue;
    // Six columns surround the text: on each side a margin, the frame line and a blank.
    int cells = CStrLen(item.name) + 6;
    if (item.IsSubMenu()) {
      // Two blanks and the sub-menu mark. A name of 4 columns needs 13; Draw puts the mark at
      // column 9, after text in 3 to 6.
      cells += 3;
    } else if (!item.param.empty()) {
      // At least two blanks separate name and shortcut text. With 4 and 6 columns the box needs 4
      // + 6 + 6 + 2 = 18, and the shortcut starts at 18 - 3 - 6 = 9.
      cells += static_cast<int>(item.param.size()) + 2;
    }
    width = std::max(width, cells);
  }
  int height = static_cast<int>(menu.items.size()) + 2;
  width = std::min(width, kMaxViewWidth);
  height = std::min(height, kMaxViewWidth);
  TRect r = bounds;
  // Keeps the left edge if the box fits, and otherwise the right one. With bounds from 60 to 80
  // and a width of 25, the box runs from 55 to 80. The height is treated the same way, so a box
  // near the bottom moves up.
  if (r.a.x + width <= r.b.x) {
    r.b.x = static_cast<int16_t>(r.a.x + width);
  } else {
    r.a.x = static_cast<int16_t>(r.b.x - width);
  }
  if (r.a.y + height <= r.b.y) {
    r.b.y = static_cast<int16_t>(r.a.y + height);
  } else {
    r.a.y = static_cast<int16_t>(r.b.y - height);
  }
  return r;
}

TMenuBox::TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* parent)
    : TMenuView(bounds, aMenu, parent) {
  // Shrinks the offered area to the size of the items. Without a menu the given bounds stay.
  if (menu) SetBounds(BoxRect(bounds, *menu));
  state |= sfShadow;
  options |= ofPreProcess;
}

TMenuBox::TMenuBox(const TRect& bounds, TMenu aMenu)
    : TMenuView(bounds, std::make_unique<TMenu>(std::move(aMenu))) {
  SetBounds(BoxRect(bounds, *menu));
  state |= sfShadow;
  options |= ofPreProcess;
}

TMenuBox::TMenuBox(TStream& stream) : TMenuView(stream) {}

// Row 0 is the top frame line, so the item with index 2 lies in row 3. The margin and frame
// columns on both sides are left out. Separators get a rectangle too; TrackMouse skips them
// itself.
TRect TMenuBox::GetItemRect(const TMenuItem* item) const {
  if (!menu || !item) return TRect(0, 0, 0, 0);
  auto index = item - menu->items.data();
  if (index < 0 || index >= static_cast<std::ptrdiff_t>(menu->items.size()))
    return TRect(0, 0, 0, 0);
  int y = static_cast<int>(index) + 1;
  return TRect(2, y, size.x - 2, y + 1);
}

void TMenuBox::Draw() {
  uint8_t frame = static_cast<uint8_t>(GetColor(colorsNormal));
  TDrawBuffer b;
  // Fills all columns of a row, which lets one buffer serve row after row without leftovers. The
  // fill has its own colour so that a highlight stays inside the frame: with a width of 18 it
  // covers columns 2 to 15.
  auto frameLine = [&](uint8_t left, uint8_t fill, uint8_t right, uint8_t fillColor) {
    b.MoveChar(0, ' ', frame, 1);
    b.MoveChar(1, left, frame, 1);
    b.MoveChar(2, fill, fillColor, size.x - 4);
    b.MoveChar(size.x - 2, right, frame, 1);
    b.MoveChar(size.x - 1, ' ', frame, 1);
  };
  int y = 0;
  frameLine(kTopLeft, kHorizontal, kTopRight, frame);
  WriteLine(0, y++, size.x, 1, b);
  if (menu) {
    for (const TMenuItem& item : menu->items) {
      if (item.IsSeparator()) {
        frameLine(kTeeLeft, kHorizontal, kTeeRight, frame);
      } else {
        uint16_t colors = ItemColors(item, &item == current);
        frameLine(kVertical, ' ', kVertical, static_cast<uint8_t>(colors));
        b.MoveCStr(3, item.name, colors);
        if (item.IsSubMenu()) {
          b.MoveChar(size.x - 4, kSubMenuMark, static_cast<uint8_t>(colors), 1);
        } else if (!item.param.empty()) {
          // Right-aligned to end at column size.x - 4, leaving one blank before the frame.
          b.MoveStr(size.x - 3 - static_cast<int>(item.param.size()), item.param,
                    static_cast<uint8_t>(colors));
        }
      }
      WriteLine(0, y++, size.x, 1, b);
    }
  }
  frameLine(kBottomLeft, kHorizontal, kBottomRight, frame);
  WriteLine(0, y, size.x, 1, b);
}

// ---- TMenuPopup ----

TMenuPopup::TMenuPopup(const TRect& bounds, TMenu aMenu) : TMenuBox(bounds, std::move(aMenu)) {}

TMenuPopup::TMenuPopup(TStream& stream) : TMenuBox(stream) {}

// Unlike the base class, this accepts plain letters as well as Alt letters, and tries hot letters
// before shortcut keys. Key events stop here even when nothing matches, in which case the event is
// left uncleared.
void TMenuPopup::HandleEvent(TEvent& event) {
  if (menu && event.what == evKeyDown) {
    char letter = LetterOfAltKey(event.keyDown.keyCode);
    if (!letter) letter = static_cast<char>(event.keyDown.CharCode());
    TMenuItem* item = FindItem(letter);
    if (item && item->IsSubMenu()) {
      // OpenAndIssue puts the key back, so the menu loop finds the same letter again and opens the
      // sub-menu.
      TMenuView::OpenAndIssue(event);
      return;
    }
    if (!item) item = HotKey(event.keyDown.keyCode);
    if (item && CommandEnabled(item->command)) {
      uint16_t command = item->command;
      ClearEvent(event);
      PutEvent(TEvent::Command(command));
    }
    return;
  }
  TMenuView::HandleEvent(event);
}
