#include "editor/editor_globals.h"
#include "editor/text_editor.h"

bool TTextEditor::CopyToClipboard() {
  if (!ClipboardEditor || IsClipboardEditor()) return false;
  const bool copied = ClipboardEditor->InsertFromEditor(*this);
  selecting = false;
  RequestRefresh(refreshStatus);
  return copied;
}

void TTextEditor::CutToClipboard() {
  if (CopyToClipboard()) DeleteSelection();
}

void TTextEditor::PasteFromClipboard() {
  if (!ClipboardEditor || IsClipboardEditor()) return;
  InsertFromEditor(*ClipboardEditor);
}
