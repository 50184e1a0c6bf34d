/*
 * Shows the keys that fit the current help context on one row and turns key presses and clicks on
 * them into commands. Update takes the context from the help source, such as an open menu, or else
 * from the top view, and FindItems picks the definition for it. Drawing and hit tests share one
 * layout walk, so a click meets the columns that are shown.
 */
#include "platform/menus/status_line.h"

#include <utility>

#include "platform/menus/menu_view.h"
#include "platform/streams/stream.h"

namespace {

// Every stored definition holds at least its range and item count; every key
// at least its text's length byte, key code and command.
constexpr uint32_t kMinStoredDefBytes = 6;
constexpr uint32_t kMinStoredItemBytes = 5;

// Keeps the order of the parts, which matters because HandleEvent takes the first enabled item
// with a matching key.
std::vector<TStatusItem> Flatten(std::initializer_list<TStatusItems> parts) {
  std::vector<TStatusItem> list;
  for (const TStatusItems& part : parts)
    list.insert(list.end(), part.items.begin(), part.items.end());
  return list;
}

}  // namespace

TStatusDef::TStatusDef(uint16_t aMin, uint16_t aMax, std::initializer_list<TStatusItems> parts)
    : min(aMin), max(aMax), items(Flatten(parts)) {}

TStatusDef::TStatusDef(uint16_t aMin, uint16_t aMax, TStatusItems list)
    : min(aMin), max(aMax), items(std::move(list.items)) {}

// The texts are empty, so these keys work without taking room on the line.
TStatusItems StdStatusKeys() {
  return TStatusItems({
      TStatusItem("", kbAltX, cmQuit),
      TStatusItem("", kbF10, cmMenu),
      TStatusItem("", kbAltF3, cmClose),
      TStatusItem("", kbF5, cmZoom),
      TStatusItem("", kbCtrlF5, cmResize),
      TStatusItem("", kbF6, cmNext),
      TStatusItem("", kbShiftF6, cmPrev),
  });
}

// ---- TStatusLine ----

namespace {

// The line sits on the bottom row and follows the owner's width.
void SetStatusLineDefaults(TView& view) {
  // The line must see keys before the focused view does, or its shortcuts could be used up there.
  // The broadcast bit lets it redraw when the command set changes.
  view.options |= ofPreProcess;
  view.eventMask |= evBroadcast;
  view.growMode = gfGrowLoY | gfGrowHiX | gfGrowHiY;
}

}  // namespace

TStatusLine::TStatusLine(const TRect& bounds, std::vector<TStatusDef> aDefs)
    : TView(bounds), defs(std::move(aDefs)) {
  SetStatusLineDefaults(*this);
  FindItems();
}

TStatusLine::TStatusLine(const TRect& bounds, TStatusDef* def) : TView(bounds) {
  // Takes ownership of def: its contents are moved into the list and the emptied object is freed
  // on return. A null def leaves the line without definitions.
  std::unique_ptr<TStatusDef> owned(def);
  if (owned) defs.push_back(std::move(*owned));
  SetStatusLineDefaults(*this);
  FindItems();
}

TStatusLine::TStatusLine(TStream& stream) : TView(stream) {
  uint16_t defCount = stream.ReadU16();
  if (!stream.CheckCount(defCount, kMinStoredDefBytes)) return;
  // Testing Ok on each pass stops the loop at the first failed read instead of running on to the
  // stored count.
  for (uint16_t d = 0; d < defCount && stream.Ok(); ++d) {
    uint16_t low = stream.ReadU16();
    uint16_t high = stream.ReadU16();
    TStatusDef def(low, high);
    uint16_t itemCount = stream.ReadU16();
    if (!stream.CheckCount(itemCount, kMinStoredItemBytes)) return;
    for (uint16_t i = 0; i < itemCount && stream.Ok(); ++i) {
      std::string text = stream.ReadString();
      uint16_t keyCode = stream.ReadU16();
      uint16_t command = stream.ReadU16();
      def.items.emplace_back(std::move(text), keyCode, command);
    }
    defs.push_back(std::move(def));
  }
  FindItems();
}

// The field order must match the reading constructor. The chosen definition is not stored, as
// FindItems determines it again after reading.
void TStatusLine::Store(TStream& stream) const {
  TView::Store(stream);
  stream.WriteU16(static_cast<uint16_t>(defs.size()));
  for (const TStatusDef& def : defs) {
    stream.WriteU16(def.min);
    stream.WriteU16(def.max);
    stream.WriteU16(static_cast<uint16_t>(def.items.size()));
    for (const TStatusItem& item : def.items) {
      stream.WriteString(item.text);
      stream.WriteU16(item.keyCode);
      stream.WriteU16(item.command);
    }
  }
}

const TPalette* TStatusLine::GetPalette() const {
  static const TPalette palette{2, 3, 4, 5, 6, 7};
  return &palette;
}

// Both ends of a range are included and the first match wins, so a narrow range must come before a
// wide one: 0 to 65535 placed first would hide 100 to 199. No match leaves -1, and CurrentItems
// then returns null.
void TStatusLine::FindItems() {
  currentDef = -1;
  for (size_t i = 0; i < defs.size(); ++i) {
    if (helpCtx >= defs[i].min && helpCtx <= defs[i].max) {
      currentDef = static_cast<int>(i);
      return;
    }
  }
}

const std::vector<TStatusItem>* TStatusLine::CurrentItems() const {
  if (currentDef < 0 || currentDef >= static_cast<int>(defs.size())) return nullptr;
  return &defs[static_cast<size_t>(currentDef)].items;
}

void TStatusLine::SetHelpSource(TView* view) {
  // The view is not owned, so the source must be replaced before that view is destroyed.
  // TStatusLink does this for menus.
  helpSource = view;
  Update();
}

void TStatusLine::Update() {
  TView* source = helpSource ? helpSource : TopView();
  uint16_t context = hcNoContext;
  // The line must not ask itself, since its own helpCtx is just the result of the last update.
  if (source && source != this) context = source->GetHelpCtx();
  // Both old values are kept because FindItems overwrites them; they decide whether a redraw is
  // needed.
  int shownDef = currentDef;
  uint16_t shownContext = helpCtx;
  helpCtx = context;
  FindItems();
  if (context != shownContext || currentDef != shownDef) DrawView();
}

// Calls `visit` with each shown key and its first column, as Draw lays them
// out: a blank, the text, a blank; keys that no longer fit are not shown.
template <class Visit>
static void ForEachShownItem(const std::vector<TStatusItem>* items, int width, Visit visit) {
  if (!items) return;
  int x = 0;
  for (const TStatusItem& item : *items) {
    if (item.text.empty()) continue;
    int length = CStrLen(item.text);
    // The first key that does not fit ends the list, so later ones are not shown even if they are
    // shorter.
    if (x + length + 2 > width) break;
    visit(item, x, length);
    x += length + 2;
  }
}

const TStatusItem* TStatusLine::ItemAt(int x) const {
  const TStatusItem* found = nullptr;
  ForEachShownItem(CurrentItems(), size.x, [&](const TStatusItem& item, int start, int length) {
    // The blanks on both sides belong to the key: a text of 6 cells at column 0 answers for
    // columns 0 to 7.
    if (x >= start && x < start + length + 2) found = &item;
  });
  return found;
}

void TStatusLine::DrawSelect(const TStatusItem* selected) {
  // Remembered so that a redraw during a click keeps the highlight. The pointer is compared by
  // address with the current items and not followed.
  pressedItem = selected;
  uint16_t cNormal = GetColor(colorsNormal);
  uint16_t cSelect = GetColor(colorsSelected);
  uint16_t cNormDisabled = GetColor(colorsDisabled);
  uint16_t cSelDisabled = GetColor(colorsSelectedDisabled);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(cNormal), size.x);
  ForEachShownItem(CurrentItems(), size.x, [&](const TStatusItem& item, int x, int length) {
    bool enabled = CommandEnabled(item.command);
    bool isSelected = &item == selected;
    uint16_t color =
        enabled ? (isSelected ? cSelect : cNormal) : (isSelected ? cSelDisabled : cNormDisabled);
    b.MoveChar(x, ' ', static_cast<uint8_t>(color), 1);
    b.MoveCStr(x + 1, item.text, color);
    b.MoveChar(x + length + 1, ' ', static_cast<uint8_t>(color), 1);
  });
  WriteLine(0, 0, size.x, 1, b);
}

void TStatusLine::Draw() { DrawSelect(pressedItem); }

// Follows the mouse while the button is down, highlighting the key under it;
// a release on an enabled key issues its command.
void TStatusLine::TrackClick(TEvent& event) {
  auto keyUnderMouse = [this](const TEvent& e) -> const TStatusItem* {
    if (!MouseInView(e.mouse.where)) return nullptr;
    return ItemAt(MakeLocal(e.mouse.where).x);
  };
  const TStatusItem* shown = keyUnderMouse(event);
  DrawSelect(shown);
  while (MouseEvent(event, evMouseMove)) {
    const TStatusItem* under = keyUnderMouse(event);
    if (under != shown) {
      shown = under;
      DrawSelect(shown);
    }
  }
  // Looked up again from the event that ended the loop, so a release away from the keys issues
  // nothing.
  const TStatusItem* released = keyUnderMouse(event);
  if (released && CommandEnabled(released->command)) PutEvent(TEvent::Command(released->command));
  ClearEvent(event);
  DrawSelect(nullptr);
}

void TStatusLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  switch (event.what) {
    case evMouseDown:
      TrackClick(event);
      break;
    case evKeyDown:
      if (const auto* items = CurrentItems()) {
        for (const TStatusItem& item : *items) {
          // Items without a key are passed over, and a disabled item does not stop a later one
          // with the same key. Hidden items are checked as well.
          if (item.keyCode != kbNoKey && item.keyCode == event.keyDown.keyCode &&
              CommandEnabled(item.command)) {
            // The key becomes its command in place, so it travels on at once.
            event.what = evCommand;
            event.message.command = item.command;
            event.message.infoPtr = nullptr;
            return;
          }
        }
      }
      break;
    case evBroadcast:
      if (event.message.command == cmCommandSetChanged) DrawView();
      break;
    default:
      break;
  }
}
