#pragma once
#include <string>
#include <vector>

class TGroup;
class TTextFileEditor;

// The most numbered names a rescued text tries: "name.save", then
// "name.save.1" up to this number.
constexpr int kMaxRescueNumber = 99;

// Writes a modified text that is about to be lost (the program was told to
// stop) beside its file as its name plus ".save"; an untitled text, or one
// whose directory cannot take the file, goes to the current directory as
// "untitled.save" or its own name plus ".save". An existing file is never
// replaced: ".save.1", ".save.2", ... are taken instead. The copy goes
// through the safe save with the file's access rights; the editor and its
// file stay as they are. Returns
// the full path written, or empty when no name would take it.
std::string RescueText(const TTextFileEditor& editor);

// Rescues the text of every modified file editor in the windows of
// `desktop`, the clipboard's excepted; returns the paths written.
std::vector<std::string> RescueModifiedTexts(TGroup& desktop);
