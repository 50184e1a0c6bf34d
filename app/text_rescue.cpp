#include "app/text_rescue.h"

#include <cstdlib>

#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/system/path_names.h"
#include "platform/system/safe_save.h"
#include "platform/system/services.h"
#include "platform/views/group.h"

namespace {

enum class TAttempt { written, nameTaken, refused };

// Where a rescued text may go, in the order they are tried.
struct TRescuePlace {
  std::string base;  // the full path of the first name tried
  bool shared;       // others may read the directory: only the user may read the copy
};

// Writes the text to `path` as a new file.
TAttempt WriteCopy(const TTextFileEditor& editor, const std::string& path, bool privateCopy) {
  TFileService& files = FileSystem();
  std::string link;
  if (files.Exists(path) || files.ReadLink(path, link)) return TAttempt::nameTaken;
  // A copy of a private file is as private as the file.
  TSafeSave save(path, TSafeSave::TTarget::newFile, editor.fileName);
  if (save.Created() && (!privateCopy || save.SetAccessRights(0600)) && editor.WriteText(save) &&
      save.Commit()) {
    return TAttempt::written;
  }
  // Taken by someone else meanwhile, or refused by the directory or the disk.
  return files.Exists(path) || files.ReadLink(path, link) ? TAttempt::nameTaken : TAttempt::refused;
}

// Tries `base`, then `base` with ".1", ".2", ... until one is written or
// the directory refuses; returns the path written or empty.
std::string WriteFirstFree(const TTextFileEditor& editor, const TRescuePlace& place) {
  const std::string& base = place.base;
  if (base.empty()) return {};
  for (int number = 0; number <= kMaxRescueNumber; ++number) {
    const std::string path = number == 0 ? base : base + "." + std::to_string(number);
    if (path.size() > kMaxPathLength) return {};
    switch (WriteCopy(editor, path, place.shared)) {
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

// The directory an environment variable names, when it names one by a full
// path.
std::string DirectoryFrom(const char* variable) {
  const char* value = std::getenv(variable);
  if (!value || value[0] != '/') return {};
  return value;
}

std::vector<TRescuePlace> RescuePlaces(const TTextFileEditor& editor) {
  const TPathParts parts = SplitPath(editor.fileName);
  const std::string name =
      (editor.fileName.empty() ? std::string("untitled") : parts.name + parts.extension) + ".save";
  std::vector<TRescuePlace> places;
  if (!editor.fileName.empty()) places.push_back({editor.fileName + ".save", false});
  places.push_back({ExpandPath(name, FileSystem().CurrentDirectory()), false});
  const std::string home = DirectoryFrom("HOME");
  if (!home.empty()) places.push_back({ExpandPath(name, home), false});
  std::string temporary = DirectoryFrom("TMPDIR");
  if (temporary.empty()) temporary = "/tmp";
  places.push_back({ExpandPath(name, temporary), true});
  return places;
}

// A name as standard error may show it: bytes that would control the
// terminal become "?".
std::string Printable(std::string name) {
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '?';
  }
  return name;
}

}  // namespace

std::string RescueText(const TTextFileEditor& editor) {
  for (const TRescuePlace& place : RescuePlaces(editor)) {
    const std::string written = WriteFirstFree(editor, place);
    if (!written.empty()) return written;
  }
  return {};
}

std::vector<TRescuedText> RescueModifiedTexts(TGroup& desktop) {
  std::vector<TRescuedText> rescued;
  desktop.ForEach([&rescued](TView* view) {
    auto* window = dynamic_cast<TTextWindow*>(view);
    if (!window || !window->editor) return;
    const TTextFileEditor& editor = *window->editor;
    if (!editor.modified || editor.IsClipboardEditor()) return;
    rescued.push_back({editor.fileName, RescueText(editor)});
  });
  return rescued;
}

std::string RescueReport(const std::vector<TRescuedText>& rescued) {
  std::string report;
  for (const TRescuedText& text : rescued) {
    report += text.fileName.empty() ? std::string("An untitled text")
                                    : "The text of " + Printable(text.fileName);
    report += text.keptAs.empty() ? " could not be kept.\n"
                                  : " has been kept as " + Printable(text.keptAs) + ".\n";
  }
  return report;
}
