#pragma once
#include <string>
#include <vector>

class TGroup;
class TTextFileEditor;

// The most numbered names a rescued text tries: "name.save", then
// "name.save.1" up to this number.
constexpr int kMaxRescueNumber = 99;

// Writes a modified text that is about to be lost (the program was told to
// stop) as its name plus ".save" in the first place that takes it: beside
// its file, then the current directory, then the home directory, then the
// system's temporary directory. An untitled text is "untitled.save", from
// the current directory on. An existing file is never replaced:
// ".save.1", ".save.2", ... are taken instead. The copy goes through the
// safe save with the file's access rights, except in the temporary
// directory, which others may read: there only the user may read it. The
// editor and its file stay as they are. Returns the full path written, or
// empty when no place would take it.
std::string RescueText(const TTextFileEditor& editor);

// What became of one modified text: the full path of its file (empty while
// untitled) and the path it was written to, empty when it could not be kept.
struct TRescuedText {
  std::string fileName;
  std::string keptAs;
  bool operator==(const TRescuedText&) const = default;
};

// Rescues the text of every modified file editor in the windows of
// `desktop`, the clipboard's excepted; tells what became of each.
std::vector<TRescuedText> RescueModifiedTexts(TGroup& desktop);

// One line for each rescued text, for standard error once the terminal is
// given back: where it was kept, or that it could not be. A byte of a name
// that would control the terminal is shown as "?".
std::string RescueReport(const std::vector<TRescuedText>& rescued);
