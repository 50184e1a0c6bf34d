#include "editor/standard_editor_prompt.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "editor/search_dialogs.h"
#include "editor/text_editor.h"
#include "platform/app/program.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/string_record.h"
#include "platform/screen/cp437.h"
#include "platform/system/path_names.h"
#include "platform/views/commands.h"
#include "platform/windows/desktop.h"

namespace {

constexpr uint16_t kSaveAsHistory = 101;

// The file name `info` points to; none when `info` is null.
std::string_view FileNameAt(const void* info) {
  return info ? std::string_view(*static_cast<const std::string*>(info)) : std::string_view();
}

// A message box about the named file, the name shown in the screen's
// characters as a parameter, so that a "%" in it is shown as it stands.
uint16_t FileMessage(std::string_view text, const void* info, uint16_t options) {
  const std::string shown = ScreenSpelling(FileNameAt(info));
  return MessageBox(text, {TFormatArg::Str(shown)}, options);
}

// `count` with a comma between each group of three digits: "65,520".
std::string GroupedDigits(uint64_t count) {
  std::string digits = std::to_string(count);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// The Error box about a file too large to edit, with its size beside the
// limit: for an LF file that its LFs held as CR LF take over the limit, the
// size it would have in the editor.
uint16_t ReportTooLarge(const void* info) {
  if (!info) return FileMessage("File %s is too large to edit.", nullptr, mfError | mfOKButton);
  const auto& refused = *static_cast<const TFileTooLarge*>(info);
  const bool byItsLFs = refused.textBytes > refused.fileBytes;
  const std::string text = "File %s is too large to edit (" +
                           GroupedDigits(byItsLFs ? refused.textBytes : refused.fileBytes) +
                           (byItsLFs ? " bytes with its LFs as CR LF" : " bytes") +
                           "; the limit is " + GroupedDigits(MaxEditBytes) + ").";
  const std::string shown = ScreenSpelling(refused.fileName);
  return MessageBox(text, {TFormatArg::Str(shown)}, mfError | mfOKButton);
}

// The save file dialog, starting with the name `info` points to and writing
// the chosen full path back unless it is cancelled. A name too long for the
// dialog's record is not cut, since a cut name would propose another file:
// the dialog starts empty instead.
uint16_t SaveFileAs(void* info) {
  if (!Application) return cmCancel;
  const std::string_view current = FileNameAt(info);
  std::array<uint8_t, kMaxPathLength + 1> record{};
  if (current.size() <= kMaxPathLength) PutStringRecord(record.data(), current, kMaxPathLength);
  const uint16_t answer = Application->ExecuteDialog(
      std::make_unique<TFileDialog>(kAllFilesWildcard, "Save file as", "~N~ame", fdOKButton,
                                    kSaveAsHistory),
      record.data());
  if (answer != cmCancel && info) {
    static_cast<std::string*>(info)->assign(StringRecordText(record.data(), kMaxPathLength));
  }
  return answer;
}

// Runs a search dialog on `record`, which it shows and, unless cancelled,
// takes back edited.
uint16_t RunSearchDialog(std::unique_ptr<TDialog> dialog, void* record) {
  if (!Application || !record) return cmCancel;
  return Application->ExecuteDialog(std::move(dialog), record);
}

// Asks whether to replace the occurrence just found, in a 40 by 7 box at the
// top of the desktop, or near its bottom when the text cursor, whose screen
// place `info` carries (column in the low 16 bits, row in the high 16 bits),
// stands above the box, on it, or within the two rows below it.
uint16_t AskToReplace(void* info) {
  if (!Desktop) return cmCancel;
  const auto packed = reinterpret_cast<uintptr_t>(info);
  const auto cursorRow = static_cast<int16_t>(static_cast<uint16_t>(packed >> 16));
  const int width = Desktop->size.x;
  const int height = Desktop->size.y;
  TRect bounds(0, 1, 40, 8);
  bounds.Move((width - 40) / 2, 0);
  const int lastGuardedRow = Desktop->MakeGlobal(bounds.b).y + 1;
  if (cursorRow <= lastGuardedRow) bounds.Move(0, height - 8 - 2);
  return MessageBoxRect(bounds, "Replace this occurence?", {},
                        mfInformation | mfYesButton | mfNoButton | mfCancelButton);
}

}  // namespace

uint16_t StandardEditorPrompt(int16_t request, void* info) {
  switch (request) {
    case dlgOutOfMemory:
      return MessageBox("Not enough memory for this operation.", {}, mfError | mfOKButton);
    case dlgReadError:
      return FileMessage("Error reading file %s.", info, mfError | mfOKButton);
    case dlgWriteError:
      return FileMessage("Error writing file %s.", info, mfError | mfOKButton);
    case dlgCreateError:
      return FileMessage("Error creating file %s.", info, mfError | mfOKButton);
    case dlgSaveModified:
      return FileMessage("%s has been modified. Save?", info, mfInformation | mfYesNoCancel);
    case dlgSaveUntitled:
      return MessageBox("Save untitled file?", {}, mfInformation | mfYesNoCancel);
    case dlgSaveAs:
      return SaveFileAs(info);
    case dlgFind:
      return RunSearchDialog(BuildFindDialog(), info);
    case dlgSearchFailed:
      return MessageBox("Search string not found.", {}, mfError | mfOKButton);
    case dlgReplace:
      return RunSearchDialog(BuildReplaceDialog(), info);
    case dlgReplacePrompt:
      return AskToReplace(info);
    case dlgFileTooLarge:
      return ReportTooLarge(info);
    case dlgFileChanged:
      return FileMessage("File %s has changed on disk. Overwrite it?", info,
                         mfInformation | mfYesButton | mfNoButton);
    default:
      // No editor asks anything else: unknown requests are cancelled unseen.
      return cmCancel;
  }
}
