#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/system/process_table.h"
#include "platform/system/recovery_files.h"
#include "platform/system/recovery_timer.h"

class TGroup;
class TTextFileEditor;

// Keeps every modified text on the desktop in a recovery file at most two
// seconds behind its last change, and offers the texts that a program which
// ended without saving them left behind.
class TTextRecovery {
 public:
  explicit TTextRecovery(std::string directory);

  // Notes the changes of the texts on `desktop` and, when the timer says so,
  // writes the recovery files of those that changed since their last write.
  void Keep(TGroup& desktop, int64_t nowMs);
  // Milliseconds from `nowMs` until a write is due; -1 while no change waits.
  int64_t MsUntilDue(int64_t nowMs) const { return timer.MsUntilDeadline(nowMs); }

  // Asks whether to take the recovered text of the editor's file, when an
  // ended program left one whose bytes differ from the file's; one that
  // holds what the file holds goes. Either way the recovery files go with
  // the editor's own once its text is saved or closed. A text is offered
  // once a run, even when its file is opened again.
  void OfferRecoveredText(TTextFileEditor& editor);
  // The untitled texts that ended programs left.
  std::vector<TRecoveryFile> UntitledTexts() { return files.LeftBehind({}); }
  // Gives `editor` the text of `file`, whose file then goes with the editor's
  // own.
  bool Adopt(TTextFileEditor& editor, const TRecoveryFile& file);

  // True once per run, after a recovery file could not be written.
  bool TakeWriteFailure() { return files.TakeWriteFailure(); }
  // Tells the user, in a Warning box, that the texts are not being kept.
  void ShowWriteFailure();
  // Removes the recovery files of every text on `desktop`: the program
  // quits, every question answered.
  void RemoveAll(TGroup& desktop);
  // Offers each text on `desktop` its recovered text, as at its opening.
  void OfferAll(TGroup& desktop);

 private:
  TSystemProcessTable processes;
  TRecoveryFiles files;
  TRecoveryTimer timer;
  std::set<std::string> offered;
};
