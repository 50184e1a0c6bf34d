#pragma once
#include <cstdint>
#include <string>

#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"

// Keeps the editor family's globals for the life of a test and puts them back
// when it ends, however it ends: the prompt hook, the clipboard editor, the
// search and replacement strings and the option word.
class TEditorGlobalsGuard {
 public:
  TEditorGlobalsGuard()
      : savedPrompt(EditorPrompt),
        savedClipboard(ClipboardEditor),
        savedSearchText(SearchText),
        savedReplaceText(ReplaceText),
        savedOptions(EditorOptions) {}
  ~TEditorGlobalsGuard() {
    EditorPrompt = savedPrompt;
    ClipboardEditor = savedClipboard;
    SearchText = savedSearchText;
    ReplaceText = savedReplaceText;
    EditorOptions = savedOptions;
  }
  TEditorGlobalsGuard(const TEditorGlobalsGuard&) = delete;
  TEditorGlobalsGuard& operator=(const TEditorGlobalsGuard&) = delete;

 private:
  TEditorPrompt savedPrompt;
  TTextEditor* savedClipboard;
  std::string savedSearchText;
  std::string savedReplaceText;
  uint16_t savedOptions;
};
