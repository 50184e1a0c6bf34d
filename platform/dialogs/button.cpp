/*
 * Draws a push button and turns mouse, keys and broadcasts into its command. The ways of pressing
 * it all end in Press, which has history recorded before it sends the command. Buttons of one
 * owner share the default role by broadcast: the bfDefault flag marks the permanent holder, while
 * amDefault tells who holds the role now. The disabled state is derived from the command set and
 * follows it through cmCommandSetChanged.
 */
#include "platform/dialogs/button.h"

#include <algorithm>

#include "platform/dialogs/hot_key.h"
#include "platform/input/key_codes.h"
#include "platform/streams/stream.h"
#include "platform/views/group.h"

TButton::TButton(const TRect& bounds, std::string_view aTitle, uint16_t aCommand, uint8_t aFlags)
    : TView(bounds),
      title(aTitle),
      command(aCommand),
      flags(aFlags),
      amDefault((aFlags & bfDefault) != 0) {
  // The pre-process and post-process options let the button see keys while another view has the
  // focus, which its hot letter needs; broadcasts carry the default role and command changes.
  options |= ofSelectable | ofFirstClick | ofPreProcess | ofPostProcess;
  eventMask |= evBroadcast;
  if (!CommandEnabled(command)) state |= sfDisabled;
}

TButton::TButton(TStream& stream) : TView(stream) {
  title = stream.ReadString(255);
  command = stream.ReadU16();
  flags = stream.ReadU8();
  // The default role a focused button had borrowed goes back to the dialog's
  // default button, since no button is focused in a stored dialog.
  stream.ReadBool();
  amDefault = (flags & bfDefault) != 0;
  // The command set in force now decides, whatever state the view record was stored with.
  if (CommandEnabled(command)) {
    state &= ~sfDisabled;
  } else {
    state |= sfDisabled;
  }
}

void TButton::Store(TStream& stream) const {
  TView::Store(stream);
  stream.WriteString(title);
  stream.WriteU16(command);
  stream.WriteU8(flags);
  stream.WriteBool(amDefault);
}

const TPalette* TButton::GetPalette() const {
  static const TPalette palette{10, 11, 12, 13, 14, 14, 14, 15};
  return &palette;
}

void TButton::Draw() { DrawState(false); }

void TButton::DrawState(bool down) {
  uint16_t face;
  // The order sets the precedence: disabled hides focus, and focus hides the default colour. The
  // low byte of the pair colours the text, the high byte the shortcut letter.
  if (GetState(sfDisabled)) {
    face = GetColor((cDisabled << 8) | cDisabled);
  } else if (GetState(sfFocused)) {
    face = GetColor((cSelectedShortcut << 8) | cSelected);
  } else if (amDefault) {
    face = GetColor((cDefaultShortcut << 8) | cDefault);
  } else {
    face = GetColor((cNormalShortcut << 8) | cNormal);
  }
  uint8_t shadow = static_cast<uint8_t>(GetColor(cShadow));
  const int width = size.x;
  const int faceWidth = width - 1;
  const int faceRows = std::max(1, size.y - 1);
  // With three rows the face takes two and the title goes on (2 - 1) / 2 = row 0.
  const int titleRow = (faceRows - 1) / 2;
  const int shift = down ? 1 : 0;

  TDrawBuffer b;
  for (int y = 0; y < faceRows; ++y) {
    b.MoveChar(0, ' ', shadow, width);
    b.MoveChar(shift, ' ', static_cast<uint8_t>(face), faceWidth);
    if (y == titleRow && !title.empty()) {
      int len = CStrLen(title);
      // A button 12 wide has a face of 11 cells; a title showing 2 cells starts at (11 - 2) / 2 =
      // 4. A title too long for the face gives a negative start, which is raised to 0.
      int x = (flags & bfLeftJust) ? 1 : (faceWidth - len) / 2;
      if (x < 0) x = 0;
      if (x == 0 && faceWidth - len >= 2) x = 1;
      b.MoveCStr(x + shift, title, face);
    }
    // The shadow column goes last, so that a long title never covers it.
    if (!down)
      b.MoveChar(width - 1, y == 0 ? button_glyphs::kShadowTop : button_glyphs::kShadowSide, shadow,
                 1);
    WriteLine(0, y, width, 1, b);
  }
  // A button one row high has no room for the lower shadow.
  if (size.y >= 2) {
    b.MoveChar(0, ' ', shadow, width);
    if (!down) b.MoveChar(1, button_glyphs::kShadowBottom, shadow, width - 1);
    WriteLine(0, size.y - 1, width, 1, b);
  }
}

bool TButton::IsPressKey(const TEvent& event) const {
  // A bare letter counts only in the post-process phase, when the focused view has already had its
  // chance to take it as typing.
  bool letterAlone = owner != nullptr && owner->phase == TGroup::phPostProcess;
  if (IsHotKeyEvent(event, HotKey(title), letterAlone)) return true;
  if (!GetState(sfFocused)) return false;
  if (event.keyDown.keyCode == kbEnter) return true;
  return event.keyDown.CharCode() == ' ' &&
         (event.keyDown.shiftState & (kbAltShift | kbCtrlShift)) == 0;
}

void TButton::HandleEvent(TEvent& event) {
  if (event.what == evMouseDown && GetState(sfDisabled)) {
    // Swallowed before TView::HandleEvent, so a click on a disabled button has no further effect.
    ClearEvent(event);
    return;
  }
  TView::HandleEvent(event);
  switch (event.what) {
    case evMouseDown:
      TrackMouse(event);
      ClearEvent(event);
      break;
    case evKeyDown:
      if (!GetState(sfDisabled) && IsPressKey(event)) {
        Press();
        ClearEvent(event);
      }
      break;
    case evBroadcast:
      switch (event.message.command) {
        case cmDefault:
          // Whoever holds the role at this moment answers, which may be a focused button that
          // borrowed it.
          if (amDefault && !GetState(sfDisabled)) {
            Press();
            ClearEvent(event);
          }
          break;
        case cmGrabDefault:
        case cmReleaseDefault:
          // Only the permanent default button yields and resumes the role; a borrower sets its own
          // mark in MakeDefault.
          if (flags & bfDefault) {
            amDefault = event.message.command == cmReleaseDefault;
            DrawView();
          }
          break;
        case cmCommandSetChanged:
          FollowCommandState();
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

// Shows the face pushed in while the mouse is over it; presses the button when
// the button is released over it.
void TButton::TrackMouse(TEvent& event) {
  TRect clickRect = GetExtent();
  if (clickRect.b.y - clickRect.a.y > 1) --clickRect.b.y;  // the shadow row is no part of the face
  bool down = false;
  do {
    bool inside = clickRect.Contains(MakeLocal(event.mouse.where));
    if (inside != down) {
      down = inside;
      DrawState(down);
    }
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
  bool releasedOver = clickRect.Contains(MakeLocal(event.mouse.where));
  // The face comes up again before Press, so that it is not left pushed in while the command runs.
  if (down) DrawState(false);
  if (releasedOver && !GetState(sfDisabled)) Press();
}

void TButton::FollowCommandState() {
  bool enabled = CommandEnabled(command);
  if (enabled == !GetState(sfDisabled)) return;
  SetState(sfDisabled, !enabled);
  // SetState does not redraw for sfDisabled, so the new colours are drawn here.
  DrawView();
}

void TButton::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  if (aState & sfFocused) MakeDefault(enable);
  if (aState & (sfSelected | sfActive | sfFocused)) DrawView();
}

void TButton::MakeDefault(bool enable) {
  // With OK as the permanent default, focusing Cancel broadcasts cmGrabDefault: OK drops its mark,
  // Cancel takes it, and cmDefault now presses Cancel. When Cancel loses the focus,
  // cmReleaseDefault hands the role back. OK itself has no need to borrow.
  if (flags & bfDefault) return;
  if (amDefault == enable) return;
  Message(owner, evBroadcast, enable ? cmGrabDefault : cmReleaseDefault, this);
  amDefault = enable;  // drawn by SetState, the only caller
}

void TButton::Press() {
  // History goes first, while the views that record it still hold their input and the command has
  // not yet acted.
  Message(owner, evBroadcast, cmRecordHistory, nullptr);
  if (flags & bfBroadcast) {
    Message(owner, evBroadcast, command, this);
  } else {
    // Queued rather than run here: the command is handled after the present event is finished.
    PutEvent(TEvent::Command(command, this));
  }
}
