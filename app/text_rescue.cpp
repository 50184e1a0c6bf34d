#include "app/text_rescue.h"

#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/system/path_names.h"
#include "platform/system/safe_save.h"
#include "platform/system/services.h"
#include "platform/views/group.h"

namespace {

enum class TAttempt { written, nameTaken, refused };

// Writes the text to `path` as a new file.
TAttempt WriteCopy(const TTextFileEditor& editor, const std::string& path) {
  TFileService& files = FileSystem();
  std::string link;
  if (files.Exists(path) || files.ReadLink(path, link)) return TAttempt::nameTaken;
  // A copy of a private file is as private as the file.
  TSafeSave save(path, TSafeSave::TTarget::newFile, editor.fileName);
  if (save.Created() && editor.WriteText(save) && save.Commit()) return TAttempt::written;
  // Taken by someone else meanwhile, or refused by the directory or the disk.
  return files.Exists(path) || files.ReadLink(path, link) ? TAttempt::nameTaken : TAttempt::refused;
}

// Tries `base`, then `base` with ".1", ".2", ... until one is written or
// the directory refuses; returns the path written or empty.
std::string WriteFirstFree(const TTextFileEditor& editor, const std::string& base) {
  if (base.empty()) return {};
  for (int number = 0; number <= kMaxRescueNumber; ++number) {
    const std::string path = number == 0 ? base : base + "." + std::to_string(number);
    if (path.size() > kMaxPathLength) return {};
    switch (WriteCopy(editor, path)) {
      case TAttempt::written:
        return path;
      case TAttempt::nameTaken:
        continue;
      case TAttempt::refused:
        return {};
    }
  }
  return {};
}

}  // namespace

std::string RescueText(const TTextFileEditor& editor) {
  if (!editor.fileName.empty()) {
    const std::string beside = WriteFirstFree(editor, editor.fileName + ".save");
    if (!beside.empty()) return beside;
  }
  const TPathParts parts = SplitPath(editor.fileName);
  const std::string name =
      editor.fileName.empty() ? std::string("untitled") : parts.name + parts.extension;
  return WriteFirstFree(editor, ExpandPath(name + ".save", FileSystem().CurrentDirectory()));
}

std::vector<std::string> RescueModifiedTexts(TGroup& desktop) {
  std::vector<std::string> written;
  desktop.ForEach([&written](TView* view) {
    auto* window = dynamic_cast<TTextWindow*>(view);
    if (!window || !window->editor) return;
    const TTextFileEditor& editor = *window->editor;
    if (!editor.modified || editor.IsClipboardEditor()) return;
    std::string path = RescueText(editor);
    if (!path.empty()) written.push_back(std::move(path));
  });
  return written;
}
