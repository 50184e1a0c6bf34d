#include "platform/dialogs/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/dialogs/button.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/string_record.h"
#include "platform/input/key_codes.h"
#include "platform/screen/cp437.h"
#include "platform/system/path_names.h"
#include "platform/system/services.h"
#include "platform/views/group.h"
#include "platform/windows/scroll_bar.h"

namespace {

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// A directory path without its trailing "/" (the root stays "/").
std::string WithoutTrailingSlash(std::string s) {
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

// Alphabetical order regardless of case, then by the bytes themselves.
bool NameBefore(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb;
  }
  // A prefix comes first, so "Read" precedes "README". Names that differ only in case are settled
  // by their bytes, "A" (65) before "a" (97), which leaves no ties between different names.
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// "Sep 15, 2024  12:05" in local time.
std::string FormatDate(int64_t seconds) {
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  time_t t = static_cast<time_t>(seconds);
  tm local{};
  if (!localtime_r(&t, &local)) return std::string();
  char text[32];
  // tm_year counts from 1900, so 124 prints as 2024. The usual result is 19 characters long, and
  // TFileInfoPane::Draw leaves room for just that.
  std::snprintf(text, sizeof text, "%s %2d, %4d  %02d:%02d", kMonths[local.tm_mon % 12],
                local.tm_mday, local.tm_year + 1900, local.tm_hour, local.tm_min);
  return text;
}

// Null when the view has no owner or its owner is some other kind of group, so callers must test
// the result.
TFileDialog* FileDialogOf(TView* view) { return dynamic_cast<TFileDialog*>(view->owner); }

}  // namespace

// Adds the separator only where it is missing: "/" and "a" give "/a", "/home" and "a" give
// "/home/a". An empty directory counts as the root.
std::string JoinPath(std::string_view directory, std::string_view name) {
  std::string path(directory);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

// ---- TFileInputLine ----

TFileInputLine::TFileInputLine(const TRect& bounds, int aMaxLen) : TInputLine(bounds, aMaxLen) {
  // Without this bit in the mask cmFileFocused would not be delivered here.
  eventMask |= evBroadcast;
}

void TFileInputLine::HandleEvent(TEvent& event) {
  TInputLine::HandleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmFileFocused &&
      !GetState(sfSelected) && event.message.infoPtr) {
    const auto* entry = static_cast<const TDirEntry*>(event.message.infoPtr);
    TFileDialog* dialog = FileDialogOf(this);
    std::string text = entry->name;
    if (entry->isDirectory) {
      // A directory comes with the wildcard, or alone when both do not fit:
      // accepting its name enters it just the same.
      std::string withWildcard =
          JoinPath(entry->name, dialog ? dialog->wildCard : std::string(kAllFilesWildcard));
      if (static_cast<int>(withWildcard.size()) <= maxLen) text = withWildcard;
    }
    if (dialog) {
      dialog->ShowNameInLine(text);
    } else {
      SetText(text);
    }
  }
}

// ---- TFileList ----

TFileList::TFileList(const TRect& bounds, TScrollBar* aScrollBar)
    : TListViewer(bounds, 2, nullptr, aScrollBar) {}

bool TFileList::ReadDirectory(const std::string& directory, std::string_view wildcard) {
  std::vector<TDirEntry> raw;
  // Reading into a local vector leaves the present entries and focus untouched on failure, which
  // ChangeListing relies on.
  if (!FileSystem().ListDirectory(directory, raw)) return false;
  std::vector<TDirEntry> dirs;
  std::vector<TDirEntry> files;
  for (TDirEntry& e : raw) {
    // With empty names dropped, the letter search in HandleEvent has a first character to compare
    // in each entry.
    if (e.name.empty() || e.name.size() > kMaxPathLength) continue;
    if (e.isDirectory) {
      dirs.push_back(std::move(e));
    } else if (MatchesWildcard(e.name, wildcard)) {
      files.push_back(std::move(e));
    }
  }
  auto byName = [](const TDirEntry& a, const TDirEntry& b) { return NameBefore(a.name, b.name); };
  std::sort(dirs.begin(), dirs.end(), byName);
  std::sort(files.begin(), files.end(), byName);
  entries.clear();
  // The root has no parent, so it gets no ".." entry and its listing can be empty.
  if (WithoutTrailingSlash(directory) != "/") {
    TDirEntry parent;
    parent.name = "..";
    parent.isDirectory = true;
    entries.push_back(parent);
  }
  entries.insert(entries.end(), dirs.begin(), dirs.end());
  entries.insert(entries.end(), files.begin(), files.end());
  // Items are numbered with int16_t, whose largest value is 0x7FFF (32767). The cut falls on the
  // end of the list, so files are lost before directories.
  if (entries.size() > 0x7FFF) entries.resize(0x7FFF);
  // Both go back to the start before SetRange draws, since the old positions may lie beyond the
  // end of a shorter listing.
  focused = 0;
  topItem = 0;
  SetRange(static_cast<int16_t>(entries.size()));  // draws the new listing
  if (range > 0) {
    FocusItem(0);
  } else {
    // With nothing to focus, a null entry makes the information pane drop the one it still shows
    // from the previous listing.
    Message(owner, evBroadcast, cmFileFocused, nullptr);
  }
  return true;
}

// The pointer leads into entries, so it holds only until the next successful ReadDirectory.
const TDirEntry* TFileList::FocusedEntry() const {
  if (focused < 0 || focused >= static_cast<int>(entries.size())) return nullptr;
  return &entries[static_cast<size_t>(focused)];
}

std::string TFileList::GetText(int16_t item, int maxLen) {
  if (item < 0 || item >= static_cast<int>(entries.size())) return std::string();
  const TDirEntry& e = entries[static_cast<size_t>(item)];
  std::string text = ScreenSpelling(e.name);
  if (e.isDirectory) {
    // A directory cut short keeps its "/", so that it still reads as one.
    if (static_cast<int>(text.size()) >= maxLen && maxLen > 1)
      text.resize(static_cast<size_t>(maxLen - 1));
    // With a maxLen of 8, "Documents" has been cut to seven characters and becomes "Documen/".
    text += '/';
  }
  // Cuts long file names, and directories when maxLen is 1 or less; a negative maxLen counts as 0.
  if (static_cast<int>(text.size()) > maxLen) text.resize(static_cast<size_t>(std::max(0, maxLen)));
  return text;
}

void TFileList::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown && GetState(sfFocused) && range > 0 &&
      (event.keyDown.shiftState & (kbAltShift | kbCtrlShift)) == 0) {
    unsigned char c = event.keyDown.CharCode();
    // Space and control codes go on to TListViewer, as do keys pressed with Alt or Ctrl.
    if (c > ' ' && c != 127) {
      const int first = std::tolower(c);
      // Starts one past the focus and wraps round to the focused entry itself. With five entries
      // and the focus on 3 it tries 4, 0, 1, 2, 3, so pressing a letter again steps through the
      // names that begin with it.
      for (int step = 1; step <= range; ++step) {
        int item = (focused + step) % range;
        const std::string& name = entries[static_cast<size_t>(item)].name;
        if (std::tolower(static_cast<unsigned char>(name[0])) == first) {
          FocusItemNum(static_cast<int16_t>(item));
          break;
        }
      }
      // The key is consumed even when no name begins with it.
      ClearEvent(event);
      return;
    }
  }
  TListViewer::HandleEvent(event);
}

void TFileList::FocusItem(int16_t item) {
  // The base class must move the focus first, because FocusedEntry reads it for the broadcast.
  TListViewer::FocusItem(item);
  Message(owner, evBroadcast, cmFileFocused, const_cast<TDirEntry*>(FocusedEntry()));
}

// Chooses the focused entry: the name line takes it first, since it may still
// hold what was typed before the list had the focus.
void TFileList::SelectItem(int16_t) {
  const TDirEntry* entry = FocusedEntry();
  if (!entry) return;
  Message(owner, evBroadcast, cmFileFocused, const_cast<TDirEntry*>(entry));
  Message(owner, evBroadcast, cmFileDoubleClicked, const_cast<TDirEntry*>(entry));
}

// ---- TFileInfoPane ----

TFileInfoPane::TFileInfoPane(const TRect& bounds) : TView(bounds) { eventMask |= evBroadcast; }

const TPalette* TFileInfoPane::GetPalette() const {
  // Draw needs just one colour, number 1. The palette is static because the caller receives its
  // address.
  static const TPalette palette{30};
  return &palette;
}

void TFileInfoPane::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmFileFocused) {
    hasEntry = event.message.infoPtr != nullptr;
    // A copy, since Draw may run after the list has replaced its entries.
    if (hasEntry) entry = *static_cast<const TDirEntry*>(event.message.infoPtr);
    DrawView();
  }
}

void TFileInfoPane::Draw() {
  uint8_t color = static_cast<uint8_t>(GetColor(1));
  TDrawBuffer b;
  const int width = size.x;
  // Row 0: where the listing comes from; the end of a long path is what matters.
  b.MoveChar(0, ' ', color, width);
  if (TFileDialog* dialog = FileDialogOf(this)) {
    std::string where = ScreenSpelling(JoinPath(dialog->directory, dialog->wildCard));
    // Leaves one blank column on each side: a width of 47 shows the last 45 characters.
    int room = std::max(0, width - 2);
    if (static_cast<int>(where.size()) > room)
      where = where.substr(where.size() - static_cast<size_t>(room));
    b.MoveStr(1, where, color);
  }
  WriteLine(0, 0, width, 1, b);
  // Row 1: the focused entry.
  b.MoveChar(0, ' ', color, width);
  if (hasEntry) {
    // The name gets what 32 columns of details leave over. With a width of 47, details is 15: the
    // name has columns 1 to 13, the size ends at column 24, and the date starts at 27 and ends at
    // 45.
    const int details = std::max(0, width - 32);
    std::string name = ScreenSpelling(entry.name) + (entry.isDirectory ? "/" : "");
    if (static_cast<int>(name.size()) > details - 2)
      name.resize(static_cast<size_t>(std::max(0, details - 2)));
    b.MoveStr(1, name, color);
    std::string sizeText = entry.isDirectory    ? std::string("Directory")
                           : entry.detailsKnown ? std::to_string(entry.size)
                                                : std::string();
    // Right-aligns the size in ten columns. A longer number starts at details and grows to the
    // right instead of running into the name.
    int sizeX = details + 10 - static_cast<int>(sizeText.size());
    b.MoveStr(std::max(sizeX, details), sizeText, color);
    if (entry.name != ".." && entry.detailsKnown)
      b.MoveStr(details + 12, FormatDate(entry.modified), color);
  }
  WriteLine(0, 1, width, 1, b);
  for (int y = 2; y < size.y; ++y) {
    b.MoveChar(0, ' ', color, width);
    WriteLine(0, y, width, 1, b);
  }
}

// ---- TFileDialog ----

TFileDialog::TFileDialog(std::string_view aWildCard, std::string_view aTitle,
                         std::string_view inputName, uint16_t aOptions, uint16_t historyId)
    : TDialog(TRect(0, 0, 49, 19), aTitle), wildCard(aWildCard) {
  options |= ofCentered;
  if (wildCard.empty()) wildCard = kAllFilesWildcard;
  directory = ExpandPath("", FileSystem().CurrentDirectory());
  if (directory.empty()) directory = "/";

  fileName =
      Adopt(std::make_unique<TFileInputLine>(TRect(3, 3, 31, 4), static_cast<int>(kMaxPathLength)));
  ShowNameInLine(wildCard);
  Insert(std::make_unique<TLabel>(TRect(2, 2, 3 + CStrLen(inputName), 3), inputName, fileName));
  Insert(std::make_unique<THistory>(TRect(31, 3, 34, 4), fileName, historyId));
  auto* bar = Adopt(std::make_unique<TScrollBar>(TRect(3, 14, 34, 15)));
  fileList = Adopt(std::make_unique<TFileList>(TRect(3, 6, 34, 14), bar));
  Insert(std::make_unique<TLabel>(TRect(2, 5, 8, 6), "F~i~les", fileList));
  InsertButtons(aOptions);
  infoPane = Adopt(std::make_unique<TFileInfoPane>(TRect(1, 16, 48, 18)));
  SelectNext(false);
  if (!(aOptions & fdNoLoadDir)) fileList->ReadDirectory(directory, wildCard);
}

void TFileDialog::InsertButtons(uint16_t aOptions) {
  struct ButtonChoice {
    uint16_t flag;
    std::string_view title;
    uint16_t command;
  };
  const ButtonChoice choices[] = {
      {fdOpenButton, "~O~pen", cmFileOpen},
      {fdOKButton, "O~K~", cmFileOpen},
      {fdReplaceButton, "~R~eplace", cmFileReplace},
      {fdClearButton, "~C~lear", cmFileClear},
      {0xFFFF, "Cancel", cmCancel},
      {fdHelpButton, "Help", cmHelp},
  };
  std::vector<const ButtonChoice*> chosen;
  for (const ButtonChoice& s : choices) {
    if (s.flag == 0xFFFF || (aOptions & s.flag)) chosen.push_back(&s);
  }
  const int step = chosen.size() > 4 ? 2 : 3;
  int y = 3;
  bool first = true;
  for (const ButtonChoice* s : chosen) {
    Insert(std::make_unique<TButton>(TRect(35, y, 46, y + 2), s->title, s->command,
                                     first ? bfDefault : bfNormal));
    first = false;
    y += step;
  }
}

bool TFileDialog::ChangeListing(const std::string& dir, std::string_view wildcard) {
  // Kept without the trailing "/", so that SetData can compare it with a path stripped the same
  // way.
  std::string target = WithoutTrailingSlash(dir);
  if (!fileList->ReadDirectory(target, wildcard)) return false;
  directory = target;
  wildCard = wildcard;
  // The pane was already redrawn by the broadcast from ReadDirectory, but with the old directory
  // and wildcard.
  infoPane->DrawView();
  return true;
}

std::string TFileDialog::FileName() const {
  const std::string name = LineAsFileSystemName();
  const std::string full = ExpandPath(name, directory);
  return full.empty() ? NameFromCurrentDirectory(name) : full;
}

// The file's full path is too long to hold, so it goes on as the program's
// current directory reaches it: the operation expands that name to the same
// full path and refuses it with its own error, naming the file as given. A
// name that does not fit even so cannot be handed on.
std::string TFileDialog::NameFromCurrentDirectory(const std::string& name) const {
  std::string path = name;
  if (!name.empty() && name.front() != '/') {
    const std::string working = ExpandPath("", FileSystem().CurrentDirectory());
    if (working.empty()) return {};
    if (directory != working) {
      const std::string prefix = JoinPath(working, "");
      if (directory.compare(0, prefix.size(), prefix) != 0) return {};
      path = JoinPath(directory.substr(prefix.size()), name);
    }
  }
  return path.size() <= kMaxPathLength ? path : std::string();
}

void TFileDialog::ShowNameInLine(const std::string& name) {
  lineName = name;
  fileName->SetText(name);
  lineShown = fileName->data;
}

std::string TFileDialog::LineAsFileSystemName() const {
  if (fileName->data == lineShown) return lineName;
  return fileName->data;
}

uint16_t TFileDialog::DataSize() { return static_cast<uint16_t>(kMaxPathLength + 1); }

void TFileDialog::GetData(void* record) { PutStringRecord(record, FileName(), kMaxPathLength); }

void TFileDialog::SetData(const void* record) {
  const auto* bytes = static_cast<const uint8_t*>(record);
  // The first byte is the length and the characters follow it, so no terminator is needed.
  std::string name(reinterpret_cast<const char*>(bytes + 1), bytes[0]);
  ShowNameInLine(name);
  std::string full = ExpandPath(name, directory);
  if (!full.empty()) {
    TPathParts parts = SplitPath(full);
    std::string last = parts.name + parts.extension;
    std::string dir = WithoutTrailingSlash(parts.directory);
    // With /home listed, "*.txt" lists /home by that pattern, the name of a directory lists that
    // directory with the present wildcard, and "/tmp/a.txt" lists /tmp while the line keeps the
    // name. A failed read leaves the name as given, without the message that AcceptName would
    // show.
    if (HasWildcard(last)) {
      if (!HasWildcard(dir) && ChangeListing(dir, last)) ShowNameInLine(last);
    } else if (FileSystem().IsDirectory(full)) {
      if (ChangeListing(full, wildCard)) ShowNameInLine(wildCard);
    } else if (dir != directory && FileSystem().IsDirectory(dir)) {
      ChangeListing(dir, wildCard);
    }
  }
  fileName->SelectAll(true);
}

void TFileDialog::HandleEvent(TEvent& event) {
  TDialog::HandleEvent(event);
  if (event.what == evCommand) {
    switch (event.message.command) {
      case cmFileOpen:
      case cmFileReplace:
      case cmFileClear:
        EndModalWithCommand(event);
        break;
      default:
        break;
    }
  } else if (event.what == evBroadcast && event.message.command == cmFileDoubleClicked) {
    ClearEvent(event);
    // A modal run ended from the list therefore answers cmOK, while the Open and OK buttons answer
    // cmFileOpen.
    PutEvent(TEvent::Command(cmOK));
  }
}

bool TFileDialog::Valid(uint16_t command) {
  // These commands accept no name, so the line is not examined for them.
  if (command == cmValid || command == cmCancel || command == cmFileClear ||
      command == cmReleasedFocus) {
    return TDialog::Valid(command);
  }
  // The controls are asked first, because AcceptName can change the listing and show messages.
  if (!TDialog::Valid(command)) return false;
  return AcceptName();
}

// Takes the entry chosen in the list by its own name when that name holds
// "*" or "?", which the line would otherwise read as a wildcard: a file ends
// the dialog (true), a directory is entered and the dialog stays (false).
// Nothing when the focused entry is no such name.
std::optional<bool> TFileDialog::AcceptListedEntry() {
  const TDirEntry* entry = fileList->FocusedEntry();
  if (!entry || !HasWildcard(entry->name)) return std::nullopt;
  const std::string name = LineAsFileSystemName();
  // The line must still hold what focusing the entry put there: its name alone, or for a directory
  // the name joined with the wildcard. Anything else is left to the ordinary reading in
  // AcceptName.
  if (name != entry->name && name != JoinPath(entry->name, wildCard)) return std::nullopt;
  std::string full = ExpandPath(entry->name, directory);
  if (full.empty()) {
    MessageBox("Invalid file name.", {}, mfError | mfOKButton);
    return false;
  }
  if (!entry->isDirectory) return true;
  if (!ChangeListing(full, wildCard)) {
    MessageBox("Cannot read directory %s.", {TFormatArg::Str(ScreenSpelling(full))},
               mfError | mfOKButton);
  }
  return false;
}

// Decides what accepting the input line's text means: a wildcard or a
// directory changes the listing and keeps the dialog open; a file name in an
// existing directory ends it.
bool TFileDialog::AcceptName() {
  const std::string name = LineAsFileSystemName();
  if (name.empty()) return false;
  const bool fromList = fileList->GetState(sfSelected);
  if (fromList) {
    if (std::optional<bool> taken = AcceptListedEntry()) return *taken;
  }
  std::string full = ExpandPath(name, directory);
  if (full.empty()) return AcceptNameTooLong(name);
  TPathParts parts = SplitPath(full);
  std::string last = parts.name + parts.extension;
  std::string dir = WithoutTrailingSlash(parts.directory);
  if (HasWildcard(last)) {
    if (HasWildcard(dir) || !ChangeListing(dir, last)) {
      // A directory that is there but cannot be listed is said to be so.
      if (!HasWildcard(dir) && FileSystem().IsDirectory(dir)) {
        MessageBox("Cannot read directory %s.", {TFormatArg::Str(ScreenSpelling(dir))},
                   mfError | mfOKButton);
      } else {
        MessageBox("Invalid drive or directory", {}, mfError | mfOKButton);
      }
      fileName->Select();
      return false;
    }
    if (!fromList) ShowNameInLine(last);
    fileName->SelectAll(fileName->GetState(sfSelected));
    return false;
  }
  if (FileSystem().IsDirectory(full)) {
    if (!ChangeListing(full, wildCard)) {
      MessageBox("Cannot read directory %s.", {TFormatArg::Str(ScreenSpelling(full))},
                 mfError | mfOKButton);
      return false;
    }
    if (!fromList) {
      ShowNameInLine(wildCard);
      fileName->SelectAll(true);
    }
    return false;
  }
  // A name ending in "/" asks for a directory, and there is none of that name.
  if (name.back() == '/' || HasWildcard(dir) || !FileSystem().IsDirectory(dir)) {
    MessageBox("Invalid drive or directory", {}, mfError | mfOKButton);
    fileName->Select();
    return false;
  }
  return true;
}

// A name whose full path is too long is the operation's to refuse when it
// names a file, as a name given on the command line is: the dialog ends. It
// refuses itself what cannot be a file (a wildcard, a name ending in "/", the
// listed directory of that name) and what cannot be handed on whole.
bool TFileDialog::AcceptNameTooLong(const std::string& name) {
  const TDirEntry* focused = fileList->FocusedEntry();
  const bool listedDirectory = focused && focused->isDirectory && focused->name == name;
  if (HasWildcard(name) || name.back() == '/' || listedDirectory ||
      NameFromCurrentDirectory(name).empty()) {
    MessageBox("Invalid file name.", {}, mfError | mfOKButton);
    fileName->Select();
    return false;
  }
  return true;
}
