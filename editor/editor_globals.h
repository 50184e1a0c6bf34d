#pragma once
#include <cstdint>
#include <string>

class TTextEditor;

// Search and file options shared by every editor, bits of EditorOptions.
enum : uint16_t {
  srCaseSensitive = 0x0001,
  srWholeWords = 0x0002,
  srPromptOnReplace = 0x0004,
  srReplaceAll = 0x0008,
  srDoReplace = 0x0010,
  optBackupFiles = 0x0100,
};

// The longest search or replacement text.
constexpr size_t kMaxSearchTextLength = 80;

// The editor that serves as the clipboard, or none until the application
// creates the clipboard window.
extern TTextEditor* ClipboardEditor;
// The option word of every editor; prompt on replace and backups to start.
extern uint16_t EditorOptions;
// The last text searched for and its replacement, at most 80 characters each.
extern std::string SearchText;
extern std::string ReplaceText;
