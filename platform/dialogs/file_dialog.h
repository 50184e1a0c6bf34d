#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/dialog.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/list_viewer.h"
#include "platform/system/file_service.h"

// The file dialog's commands.
enum : uint16_t {
  cmFileOpen = 1001,
  cmFileReplace = 1002,
  cmFileClear = 1003,
  cmFileInit = 1004,
  cmChangeDir = 1005,
  cmFileFocused = 1007,
  cmFileDoubleClicked = 1008,
};

// File dialog options.
enum : uint16_t {
  fdOKButton = 0x0001,       // an "O~K~" button
  fdOpenButton = 0x0002,     // an "~O~pen" button
  fdReplaceButton = 0x0004,  // a "~R~eplace" button (cmFileReplace)
  fdClearButton = 0x0008,    // a "~C~lear" button (cmFileClear)
  fdHelpButton = 0x0010,     // a "Help" button (cmHelp)
  fdNoLoadDir = 0x0100,      // the listing is read only when data is set
};

// The file name line of a file dialog: it follows the entry focused in the
// list while it does not have the focus itself.
class TFileInputLine : public TInputLine {
 public:
  TFileInputLine(const TRect& bounds, int aMaxLen);
  void HandleEvent(TEvent& event) override;
};

// The listing of a file dialog: the directory's sub-directories (each with a
// trailing "/", ".." first when there is a parent) and then the files that
// match the wildcard, each group in alphabetical order. Focusing an entry
// broadcasts cmFileFocused with the entry as infoPtr; choosing one (Enter, a
// double click) broadcasts cmFileDoubleClicked. Typing a letter or digit
// jumps to the next entry that begins with it.
class TFileList : public TListViewer {
 public:
  TFileList(const TRect& bounds, TScrollBar* aScrollBar);

  std::string GetText(int16_t item, int maxLen) override;
  void HandleEvent(TEvent& event) override;
  void FocusItem(int16_t item) override;
  void SelectItem(int16_t item) override;

  // Reads `directory` and keeps the entries the listing rules admit; false
  // (and the list unchanged) when the directory cannot be read.
  bool ReadDirectory(const std::string& directory, std::string_view wildcard);
  // The focused entry, or none when the list is empty.
  const TDirEntry* FocusedEntry() const;

 private:
  std::vector<TDirEntry> entries;
};

// The two lines under the listing: the directory and wildcard being listed,
// then the focused entry's name, size (or "Directory") and date.
class TFileInfoPane : public TView {
 public:
  explicit TFileInfoPane(const TRect& bounds);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;

  TDirEntry entry;
  bool hasEntry = false;
};

// Chooses a file: an input line with its history, the listing of the current
// directory, the information lines and the buttons the options ask for.
// Accepting a directory (typed, or focused in the list) enters it; accepting a
// wildcard lists the files that match it; accepting a file name ends the
// dialog. Its data record is one length-prefixed string of kMaxPathLength
// characters (DataSize kMaxPathLength + 1): SetData takes the starting name
// or wildcard, GetData gives the chosen name as a full path (see FileName).
// A file name whose full path is too long also ends the dialog, so that the
// operation refuses it with the error it gives for a file it cannot use.
class TFileDialog : public TDialog {
 public:
  TFileDialog(std::string_view aWildCard, std::string_view aTitle, std::string_view inputName,
              uint16_t aOptions, uint16_t historyId);

  uint16_t DataSize() override;
  void GetData(void* record) override;
  void HandleEvent(TEvent& event) override;
  void SetData(const void* record) override;
  bool Valid(uint16_t command) override;

  // The name in the input line made into a full path from the listed
  // directory. When that is too long: the path from the program's current
  // directory, which names the same file, or empty when that does not fit.
  std::string FileName() const;
  // Lists `dir` with `wildcard`; false (listing unchanged) when unreadable.
  bool ChangeListing(const std::string& dir, std::string_view wildcard);
  // Puts a name as the file system spells it into the input line, shown in
  // the screen's characters.
  void ShowNameInLine(const std::string& name);
  // The input line's text as the file system spells it: what the dialog put
  // there itself keeps its own bytes; typed characters outside ASCII are
  // taken from the screen's characters into UTF-8.
  std::string LineAsFileSystemName() const;

  // The full path of the directory being listed.
  std::string directory;
  std::string wildCard;
  TFileInputLine* fileName = nullptr;
  TFileList* fileList = nullptr;
  TFileInfoPane* infoPane = nullptr;

 private:
  void InsertButtons(uint16_t aOptions);
  // The text last put into the input line by the dialog, and the name it
  // stands for.
  std::string lineShown;
  std::string lineName;
  bool AcceptName();
  bool AcceptNameTooLong(const std::string& name);
  std::string NameFromCurrentDirectory(const std::string& name) const;
  std::optional<bool> AcceptListedEntry();
};

// The path of `name` inside `directory` (a full path), as text.
std::string JoinPath(std::string_view directory, std::string_view name);
