#include "editor/editor_globals.h"
#include "editor/text_editor.h"
#include "platform/app/program.h"
#include "platform/screen/cp437.h"
#include "platform/screen/display.h"

// The clipboard keys reach here even while their commands are disabled, so a
// copy with nothing selected must not replace the clipboard's selection by
// nothing, nor a paste of nothing delete this editor's selection.
bool TTextEditor::CopyToClipboard() {
  if (!ClipboardEditor || IsClipboardEditor() || !HasSelectedText()) return false;
  const bool copied = ClipboardEditor->InsertFromEditor(*this);
  selecting = false;
  RequestRefresh(refreshStatus);
  if (copied) {
    // The selection lies in one piece before or after the gap.
    const std::string_view text(reinterpret_cast<const char*>(bufferPtr + BufferIndex(selFirst)),
                                static_cast<size_t>(selLast - selFirst));
    ActiveDisplay().OfferClipboardText(IsUtf8Text() ? Utf8TextForOthers(text)
                                                    : Cp437TextToUtf8(text));
  }
  return copied;
}

void TTextEditor::CutToClipboard() {
  if (CopyToClipboard()) DeleteSelection();
}

void TTextEditor::PasteFromClipboard() {
  if (!ClipboardEditor || IsClipboardEditor() || !ClipboardEditor->HasSelectedText()) return;
  InsertFromEditor(*ClipboardEditor);
}
