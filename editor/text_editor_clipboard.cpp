#include "editor/editor_globals.h"
#include "editor/text_editor.h"

// The clipboard keys reach here even while their commands are disabled, so a
// copy with nothing selected must not replace the clipboard's selection by
// nothing, nor a paste of nothing delete this editor's selection.
bool TTextEditor::CopyToClipboard() {
  if (!ClipboardEditor || IsClipboardEditor() || !HasSelectedText()) return false;
  const bool copied = ClipboardEditor->InsertFromEditor(*this);
  selecting = false;
  RequestRefresh(refreshStatus);
  return copied;
}

void TTextEditor::CutToClipboard() {
  if (CopyToClipboard()) DeleteSelection();
}

void TTextEditor::PasteFromClipboard() {
  if (!ClipboardEditor || IsClipboardEditor() || !ClipboardEditor->HasSelectedText()) return;
  InsertFromEditor(*ClipboardEditor);
}
