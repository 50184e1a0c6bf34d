/*
 * Turns keys and answer commands into the result of a dialog on top of TWindow. Esc and Enter are
 * consumed and queued again as cmCancel and cmDefault, so they come back as new events. The four
 * answer commands go to EndModalWithCommand, which acts only while the dialog is modal.
 */
#include "platform/dialogs/dialog.h"

#include "platform/input/key_codes.h"

namespace {

// A dialog palette is the 32 application entries from `first` on.
TPalette DialogRange(uint8_t first) {
  uint8_t entries[32];
  for (uint8_t i = 0; i < 32; ++i) entries[i] = static_cast<uint8_t>(first + i);
  return TPalette(entries, 32);
}

}  // namespace

const TPalette& DialogPalette(int16_t which) {
  // Built on the first call and kept until the program ends, so the address that GetPalette hands
  // out stays good.
  static const TPalette gray = DialogRange(32);
  static const TPalette blue = DialogRange(64);
  static const TPalette cyan = DialogRange(96);
  // clang-format off
  switch (which) {
    case dpBlueDialog: return blue;
    case dpCyanDialog: return cyan;
    default: return gray;
  }
  // clang-format on
}

TDialog::TDialog(const TRect& bounds, std::string_view aTitle)
    : TWindow(bounds, aTitle, wnNoNumber) {
  growMode = 0;
  flags = wfMove | wfClose;
  palette = dpGrayDialog;
}

TDialog::TDialog(TStream& stream) : TWindow(stream) {}

const TPalette* TDialog::GetPalette() const { return &DialogPalette(palette); }

void TDialog::HandleEvent(TEvent& event) {
  // The base class goes first: an event it has consumed no longer matches the cases below.
  TWindow::HandleEvent(event);
  switch (event.what) {
    case evKeyDown:
      if (event.keyDown.keyCode == kbEsc) {
        ClearEvent(event);
        PutEvent(TEvent::Command(cmCancel));
      } else if (event.keyDown.keyCode == kbEnter) {
        ClearEvent(event);
        PutEvent(TEvent::Broadcast(cmDefault));
      }
      break;
    case evCommand:
      switch (event.message.command) {
        case cmOK:
        case cmCancel:
        case cmYes:
        case cmNo:
          EndModalWithCommand(event);
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
}

void TDialog::EndModalWithCommand(TEvent& event) {
  if (!GetState(sfModal)) return;
  EndModal(event.message.command);
  ClearEvent(event);
}

bool TDialog::Valid(uint16_t command) {
  if (command == cmCancel) return true;
  return TGroup::Valid(command);
}
