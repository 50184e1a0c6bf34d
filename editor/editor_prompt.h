#pragma once
#include <cstdint>
#include <string_view>

// Requests an editor makes of the user through EditorPrompt.
enum : int16_t {
  dlgOutOfMemory = 0,
  dlgReadError = 1,
  dlgWriteError = 2,
  dlgCreateError = 3,
  dlgSaveModified = 4,
  dlgSaveUntitled = 5,
  dlgSaveAs = 6,
  dlgFind = 7,
  dlgSearchFailed = 8,
  dlgReplace = 9,
  dlgReplacePrompt = 10,
  dlgFileTooLarge = 11,
  dlgFileChanged = 12,
};

// The argument of dlgFileTooLarge: the file refused, its size, and the bytes
// its text would take in the editor, more than its size when each of its LFs
// would be held as CR LF (the same as its size when they were not counted).
struct TFileTooLarge {
  std::string_view fileName;
  uint64_t fileBytes = 0;
  uint64_t textBytes = 0;
};

// The hook through which every editor reports and asks: a request code and
// one pointer-sized argument in (for dlgReplacePrompt a screen point by value:
// column in the low 16 bits, row in the high 16 bits; otherwise the address of
// the data the request is about), a command (cmOK, cmCancel, cmYes, cmNo) out.
using TEditorPrompt = uint16_t (*)(int16_t request, void* info);

// Answers cmCancel to every request and shows nothing.
uint16_t NullEditorPrompt(int16_t request, void* info);

// The hook in force; NullEditorPrompt until the application installs its own.
extern TEditorPrompt EditorPrompt;
