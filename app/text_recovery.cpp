/*
 * Writes modified texts to recovery files and hands back those that ended programs left. Keep is
 * called repeatedly with the current time and works from the change counters in each editor's
 * recovery record, while the timer decides when a pass writes. OfferRecoveredText and Adopt attach
 * leftover files to that same record, so that they are removed along with the editor's own file.
 * RemoveAll ends the cycle and must run while the editors still exist.
 */
#include "app/text_recovery.h"

#include <cstdio>
#include <functional>
#include <tuple>

#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/dialogs/message_box.h"
#include "platform/screen/cp437.h"
#include "platform/views/commands.h"
#include "platform/views/group.h"

namespace {

// Runs `action` on the editor of every edit window on `desktop`, the
// clipboard's excepted: the clipboard is no text of the user's.
void ForEachText(TGroup& desktop, const std::function<void(TTextFileEditor&)>& action) {
  desktop.ForEach([&action](TView* view) {
    auto* window = dynamic_cast<TTextWindow*>(view);
    if (window && window->editor && !window->editor->IsClipboardEditor()) action(*window->editor);
  });
}

// The tuples compare field by field from the year down, so 2026-02-01 00:00:00 is later than
// 2026-01-31 23:59:59: the month decides before the day is looked at.
bool WrittenLater(const TDateTime& a, const TDateTime& b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) >
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

std::string DateAndTime(const TDateTime& when) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", when.year, when.month, when.day,
                when.hour, when.minute);
  return text;
}

bool SameText(const TRecoveryText& a, const TRecoveryText& b) {
  return a.bytes == b.bytes && a.lineBreaks == b.lineBreaks && a.charSet == b.charSet;
}

}  // namespace

TTextRecovery::TTextRecovery(std::string directory) : files(std::move(directory), processes) {}

void TTextRecovery::Keep(TGroup& desktop, int64_t nowMs) {
  bool changed = false;
  ForEachText(desktop, [&changed](TTextFileEditor& editor) {
    // seenChange marks what the timer has been told of, heldChange what a file holds. With
    // changeCount 5, seenChange 5 and heldChange 3, the timer is not told again, but the text is
    // still written once due.
    if (editor.changeCount == editor.recovery.seenChange) return;
    editor.recovery.seenChange = editor.changeCount;
    changed = true;
  });
  if (changed) timer.NoteChange(nowMs);
  if (!timer.Due(nowMs)) return;
  ForEachText(desktop, [this](TTextFileEditor& editor) {
    TTextRecoveryFiles& kept = editor.recovery;
    if (!editor.modified || kept.heldChange == editor.changeCount) return;
    kept.service = &files;
    // heldChange moves only after a successful write, so a text that failed still counts as
    // unwritten on the next due pass.
    if (files.Write(kept.own, editor.RecoveryText())) kept.heldChange = editor.changeCount;
  });
  timer.NoteWritten(nowMs);
}

// Of several texts left, the latest is offered; the others go with it.
void TTextRecovery::OfferRecoveredText(TTextFileEditor& editor) {
  if (editor.fileName.empty()) return;
  std::vector<TRecoveryFile> left = files.LeftBehind(editor.fileName);
  if (left.empty()) return;
  const TRecoveryText loaded = editor.RecoveryText();
  const TRecoveryFile* latest = nullptr;
  for (const TRecoveryFile& file : left) {
    // The path is noted before the texts are compared, so a file seen once in this run is skipped
    // here whatever the answer was.
    if (!offered.insert(file.path).second) continue;
    if (SameText(file.text, loaded)) {
      files.Remove(file.path);
      continue;
    }
    editor.recovery.service = &files;
    // Every differing file is attached before the question is asked, so declining does not detach
    // it.
    editor.recovery.earlier.push_back(file.path);
    if (!latest || WrittenLater(file.written, latest->written)) latest = &file;
  }
  if (!latest) return;
  const std::string shownName = ScreenSpelling(editor.fileName);
  const std::string shownDate = DateAndTime(latest->written);
  const uint16_t answer = MessageBox("A recovered text of %s from %s exists. Recover it?",
                                     {TFormatArg::Str(shownName), TFormatArg::Str(shownDate)},
                                     mfInformation | mfYesButton | mfNoButton);
  if (answer == cmYes) editor.TakeRecoveredText(latest->text);
}

bool TTextRecovery::Adopt(TTextFileEditor& editor, const TRecoveryFile& file) {
  // A refused text returns before the file is attached, so the editor's clean-up does not take it.
  if (!editor.TakeRecoveredText(file.text)) return false;
  editor.recovery.service = &files;
  editor.recovery.earlier.push_back(file.path);
  return true;
}

void TTextRecovery::ShowWriteFailure() {
  const std::string shown = ScreenSpelling(files.Directory());
  MessageBox(shown.empty() ? "Recovery files cannot be written: there is no home directory. "
                             "Editing goes on without them."
                           : "Recovery files cannot be written in %s. Editing goes on without "
                             "them.",
             {TFormatArg::Str(shown)}, mfWarning | mfOKButton);
}

void TTextRecovery::OfferAll(TGroup& desktop) {
  ForEachText(desktop, [this](TTextFileEditor& editor) { OfferRecoveredText(editor); });
}

void TTextRecovery::RemoveAll(TGroup& desktop) {
  ForEachText(desktop, [](TTextFileEditor& editor) {
    editor.recovery.Remove();
    // The pointer leads into this object's files member, so it is cleared in case the editor
    // outlives this object.
    editor.recovery.service = nullptr;
  });
}
