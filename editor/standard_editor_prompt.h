#pragma once
#include <cstdint>

#include "editor/editor_prompt.h"

// The prompt hook the application installs in EditorPrompt: it shows each
// request to the user in a message box or a dialog and answers the command
// the user chose (cmCancel for Esc).
//
// For dlgReadError, dlgWriteError, dlgCreateError, dlgSaveModified,
// dlgSaveUntitled and dlgSaveAs, `info` points to the editor's file name, a
// std::string of at most 255 bytes (a full path, in the file system's
// spelling); none is taken as an empty name. For dlgSaveAs the name is read
// and, unless the user cancels, replaced by the full path chosen. For
// dlgOutOfMemory and dlgSearchFailed `info` is not used.
uint16_t StandardEditorPrompt(int16_t request, void* info);
