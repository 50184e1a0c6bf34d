/*
 * Holds the clipboard pointer, options and search texts that editors share.
 */
#include "editor/editor_globals.h"

TTextEditor* ClipboardEditor = nullptr;
uint16_t EditorOptions = srPromptOnReplace | optBackupFiles;
std::string SearchText;
std::string ReplaceText;
