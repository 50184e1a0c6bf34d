#include "editor/search_dialogs.h"

#include "editor/editor_globals.h"
#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/views/commands.h"

namespace {

// Inserts an input line of 80 characters at `line`, its label at `label` and
// its history button at `history`.
void InsertTextField(TDialog& dialog, const TRect& line, const TRect& label,
                     std::string_view caption, const TRect& history, uint16_t historyId) {
  auto* input =
      dialog.Adopt(std::make_unique<TInputLine>(line, static_cast<int>(kMaxSearchTextLength)));
  dialog.Insert(std::make_unique<TLabel>(label, caption, input));
  dialog.Insert(std::make_unique<THistory>(history, input, historyId));
}

// The OK button, the default, and the Cancel button, 10 by 2 each, on row `top`.
void InsertOkCancel(TDialog& dialog, int okLeft, int cancelLeft, int top) {
  dialog.Insert(
      std::make_unique<TButton>(TRect(okLeft, top, okLeft + 10, top + 2), "O~K~", cmOK, bfDefault));
  dialog.Insert(std::make_unique<TButton>(TRect(cancelLeft, top, cancelLeft + 10, top + 2),
                                          "Cancel", cmCancel, bfNormal));
}

}  // namespace

// The check boxes hold the whole option word: each item toggles its own bit
// (item i bit 1 << i), and the bits no item shows travel through unchanged.
static_assert(srCaseSensitive == 1 << 0 && srWholeWords == 1 << 1 && srPromptOnReplace == 1 << 2 &&
              srReplaceAll == 1 << 3);

std::unique_ptr<TDialog> BuildFindDialog() {
  auto dialog = std::make_unique<TDialog>(TRect(0, 0, 38, 12), "Find");
  dialog->options |= ofCentered;
  InsertTextField(*dialog, TRect(3, 3, 32, 4), TRect(2, 2, 15, 3), "~T~ext to find",
                  TRect(32, 3, 35, 4), hlSearchText);
  dialog->Insert(std::unique_ptr<TCheckBoxes>(
      new TCheckBoxes(TRect(3, 5, 35, 7), {"~C~ase sensitive", "~W~hole words only"})));
  InsertOkCancel(*dialog, 14, 26, 9);
  dialog->SelectNext(false);
  return dialog;
}

std::unique_ptr<TDialog> BuildReplaceDialog() {
  auto dialog = std::make_unique<TDialog>(TRect(0, 0, 40, 16), "Replace");
  dialog->options |= ofCentered;
  InsertTextField(*dialog, TRect(3, 3, 34, 4), TRect(2, 2, 15, 3), "~T~ext to find",
                  TRect(34, 3, 37, 4), hlSearchText);
  InsertTextField(*dialog, TRect(3, 6, 34, 7), TRect(2, 5, 12, 6), "~N~ew text",
                  TRect(34, 6, 37, 7), hlReplaceText);
  dialog->Insert(std::unique_ptr<TCheckBoxes>(new TCheckBoxes(
      TRect(3, 8, 37, 12),
      {"~C~ase sensitive", "~W~hole words only", "~P~rompt on replace", "~R~eplace all"})));
  InsertOkCancel(*dialog, 17, 28, 13);
  dialog->SelectNext(false);
  return dialog;
}
