/*
 * Starts the prompt hook on a cancelling default, so that it is callable from the start.
 */
#include "editor/editor_prompt.h"

#include "platform/views/commands.h"

uint16_t NullEditorPrompt(int16_t, void*) { return cmCancel; }

TEditorPrompt EditorPrompt = NullEditorPrompt;
