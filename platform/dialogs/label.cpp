/*
 * Draws a caption and hands the focus to the control it is linked to on a click or hot key. Focus
 * broadcasts keep its highlight in step with that control, with `light` remembering the state last
 * drawn.
 */
#include "platform/dialogs/label.h"

#include "platform/dialogs/hot_key.h"
#include "platform/streams/stream.h"
#include "platform/views/group.h"

TLabel::TLabel(const TRect& bounds, std::string_view aText, TView* aLink)
    : TStaticText(bounds, aText), link(aLink) {
  options |= ofPreProcess | ofPostProcess;
  eventMask |= evBroadcast;
}

TLabel::TLabel(TStream& stream) : TStaticText(stream) { stream.GetPeerViewPtr(link); }

void TLabel::Store(TStream& stream) const {
  TStaticText::Store(stream);
  stream.PutPeerViewPtr(link);
}

const TPalette* TLabel::GetPalette() const {
  static const TPalette palette{7, 8, 9, 9};
  return &palette;
}

void TLabel::Draw() {
  light = link != nullptr && link->GetState(sfFocused);
  // The high byte colours the hot letter, the low byte the rest.
  uint16_t color = light ? GetColor((cSelectedShortcut << 8) | cSelected)
                         : GetColor((cNormalShortcut << 8) | cNormal);
  TDrawBuffer b;
  b.MoveChar(0, ' ', static_cast<uint8_t>(color), size.x);
  b.MoveCStr(1, text, color);
  WriteLine(0, 0, size.x, 1, b);
  for (int y = 1; y < size.y; ++y) {
    b.MoveChar(0, ' ', static_cast<uint8_t>(color), size.x);
    WriteLine(0, y, size.x, 1, b);
  }
}

void TLabel::FocusLink() {
  if (link && (link->options & ofSelectable) && !link->GetState(sfDisabled)) link->Focus();
}

void TLabel::HandleEvent(TEvent& event) {
  TStaticText::HandleEvent(event);
  if (event.what == evMouseDown) {
    FocusLink();
    ClearEvent(event);
  } else if (event.what == evKeyDown) {
    // In the post-process phase the focused view has already had the key, so a bare letter counts
    // only if that view left it.
    bool letterAlone = owner != nullptr && owner->phase == TGroup::phPostProcess;
    if (IsHotKeyEvent(event, HotKey(text), letterAlone)) {
      FocusLink();
      ClearEvent(event);
    }
  } else if (event.what == evBroadcast && link &&
             (event.message.command == cmReceivedFocus ||
              event.message.command == cmReleasedFocus)) {
    bool lit = link->GetState(sfFocused);
    // Focus changes of unrelated views arrive here too, so it redraws only when the linked
    // control's state differs.
    if (lit != light) {
      light = lit;
      DrawView();
    }
  }
}
