#include "platform/dialogs/message_box.h"

#include <memory>
#include <vector>

#include "platform/dialogs/button.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/static_text.h"
#include "platform/views/group.h"

namespace {

TMessageBoxOwner messageBoxOwner = nullptr;

std::string_view TitleOf(uint16_t options) {
  // clang-format off
  switch (options & 0x0003) {
    case mfError: return "Error";
    case mfInformation: return "Information";
    case mfConfirmation: return "Confirm";
    default: return "Warning";
  }
  // clang-format on
}

struct TButtonChoice {
  uint16_t flag;
  std::string_view title;
  uint16_t command;
};

constexpr TButtonChoice kButtons[] = {
    {mfYesButton, "~Y~es", cmYes},
    {mfNoButton, "~N~o", cmNo},
    {mfOKButton, "O~K~", cmOK},
    {mfCancelButton, "Cancel", cmCancel},
};

constexpr int kButtonWidth = 10;
constexpr int kButtonGap = 2;

// Puts the buttons asked for side by side, centred, on the two rows above the
// bottom frame row; the first is the default and takes the focus.
void InsertButtons(TDialog& dialog, uint16_t options) {
  std::vector<const TButtonChoice*> chosen;
  for (const TButtonChoice& choice : kButtons) {
    if (options & choice.flag) chosen.push_back(&choice);
  }
  if (chosen.empty()) return;
  int total = static_cast<int>(chosen.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
  int x = (dialog.size.x - total) / 2;
  int y = dialog.size.y - 3;
  TButton* first = nullptr;
  for (const TButtonChoice* choice : chosen) {
    auto* button =
        dialog.Adopt(std::make_unique<TButton>(TRect(x, y, x + kButtonWidth, y + 2), choice->title,
                                               choice->command, first ? bfNormal : bfDefault));
    if (!first) first = button;
    x += kButtonWidth + kButtonGap;
  }
  first->Select();
}

// Runs a message box in `bounds` on `desktop`, with `viewOptions` added to
// the dialog's options.
uint16_t RunMessageBox(TGroup& desktop, const TRect& bounds, std::string_view text,
                       std::initializer_list<TFormatArg> params, uint16_t options,
                       uint16_t viewOptions) {
  auto dialog = std::make_unique<TDialog>(bounds, TitleOf(options));
  dialog->options |= viewOptions;
  dialog->Insert(std::make_unique<TStaticText>(TRect(3, 2, dialog->size.x - 2, dialog->size.y - 3),
                                               FormatStr(text, params)));
  InsertButtons(*dialog, options);
  return desktop.ExecView(dialog.get());
}

}  // namespace

void SetMessageBoxOwner(TMessageBoxOwner owner) { messageBoxOwner = owner; }

uint16_t MessageBoxRect(const TRect& bounds, std::string_view text,
                        std::initializer_list<TFormatArg> params, uint16_t options) {
  TGroup* desktop = messageBoxOwner ? messageBoxOwner() : nullptr;
  if (!desktop) return cmCancel;
  return RunMessageBox(*desktop, bounds, text, params, options, 0);
}

// The box is marked centred, so that it stays centred when the desktop
// changes size while it is open.
uint16_t MessageBox(std::string_view text, std::initializer_list<TFormatArg> params,
                    uint16_t options) {
  TGroup* desktop = messageBoxOwner ? messageBoxOwner() : nullptr;
  if (!desktop) return cmCancel;
  TRect bounds(0, 0, kMessageBoxWidth, kMessageBoxHeight);
  bounds.Move((desktop->size.x - kMessageBoxWidth) / 2, (desktop->size.y - kMessageBoxHeight) / 2);
  return RunMessageBox(*desktop, bounds, text, params, options, ofCentered);
}
