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
      : prompt_(EditorPrompt),
        clipboard_(ClipboardEditor),
        searchText_(SearchText),
        replaceText_(ReplaceText),
        options_(EditorOptions) {}
  ~TEditorGlobalsGuard() {
    EditorPrompt = prompt_;
    ClipboardEditor = clipboard_;
    SearchText = searchText_;
    ReplaceText = replaceText_;
    EditorOptions = options_;
  }
  TEditorGlobalsGuard(const TEditorGlobalsGuard&) = delete;
  TEditorGlobalsGuard& operator=(const TEditorGlobalsGuard&) = delete;

 private:
  TEditorPrompt prompt_;
  TTextEditor* clipboard_;
  std::string searchText_;
  std::string replaceText_;
  uint16_t options_;
};
