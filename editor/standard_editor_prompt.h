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
// dlgOutOfMemory and dlgSearchFailed `info` is not used. For dlgFind and
// dlgReplace it points to a TSearchRequest or a TReplaceRequest, which the
// dialog shows and, unless the user cancels, takes back edited. For
// dlgReplacePrompt it carries the text cursor's screen place by value, column
// in the low 16 bits and row in the high 16 bits, so that the question is put
// where it does not cover that row. For dlgFileTooLarge it points to a
// TFileTooLarge, whose sizes the message shows beside the limit.
uint16_t StandardEditorPrompt(int16_t request, void* info);
