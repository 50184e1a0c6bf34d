/*
 * Puts a file editor in a framed window, saves and reloads the pair, and registers the editor
 * family's stream types. The window owns the editor and its bars as sub-views, and `editor` merely
 * points at one of them. It therefore goes to the stream as a reference after the window's own
 * record, and is read back in that order.
 */
#include "editor/text_window.h"

#include "editor/cursor_indicator.h"
#include "editor/editor_commands.h"
#include "editor/text_file_editor.h"
#include "editor/text_memo.h"
#include "platform/screen/cp437.h"
#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"
#include "platform/windows/frame.h"
#include "platform/windows/scroll_bar.h"
#include "platform/windows/sub_view_ref.h"

namespace {

// Inserts `view` hidden: the editor shows it while it is active.
template <class T>
T* InsertHidden(TGroup& group, std::unique_ptr<T> view) {
  view->Hide();
  return group.Adopt(std::move(view));
}

}  // namespace

TTextWindow::TTextWindow(const TRect& bounds, std::string_view aFileName, int16_t aNumber,
                         TMissingFile missing)
    : TWindow(bounds, "", aNumber) {
  options |= ofTileable;
  const int16_t w = size.x;
  const int16_t h = size.y;
  // Right and bottom edges are exclusive: at width 23 the indicator covers columns 2 to 15 and
  // this bar columns 18 to 20.
  auto* horizontal = InsertHidden(*this, std::make_unique<TScrollBar>(TRect(18, h - 1, w - 2, h)));
  auto* vertical = InsertHidden(*this, std::make_unique<TScrollBar>(TRect(w - 1, 1, w, h - 1)));
  auto* indicator = InsertHidden(*this, std::make_unique<TCursorIndicator>(TRect(2, h - 1, 16, h)));
  // Made last, since it takes pointers to the three views above.
  editor = Adopt(std::make_unique<TTextFileEditor>(TRect(1, 1, w - 1, h - 1), horizontal, vertical,
                                                   indicator, aFileName, missing));
}

TTextWindow::TTextWindow(TStream& stream) : TWindow(stream) {
  editor = GetSubViewPtr<TTextFileEditor>(stream, *this);
  if (!editor) stream.Reject();
}

void TTextWindow::Store(TStream& stream) const {
  TWindow::Store(stream);
  PutSubViewPtr(stream, *this, editor);
}

void TTextWindow::HandleEvent(TEvent& event) {
  TWindow::HandleEvent(event);
  if (event.what == evBroadcast && event.message.command == cmEdUpdateTitle) {
    if (frame) frame->DrawView();
    ClearEvent(event);
  }
}

void TTextWindow::SizeLimits(TPoint& min, TPoint& max) {
  TWindow::SizeLimits(min, max);
  // Raises the base class's minimum but never lowers it.
  if (min.x < kMinTextWindowWidth) min.x = kMinTextWindowWidth;
}

void TTextWindow::Close() {
  // Hiding keeps the editor and its text alive, where TWindow::Close may destroy both.
  if (editor && editor->IsClipboardEditor()) {
    Hide();
    return;
  }
  TWindow::Close();  // may destroy this window: nothing follows
}

std::string TTextWindow::GetTitle(int /*maxSize*/) {
  // Tested before the name, or a clipboard editor without one would be titled "Untitled".
  if (editor && editor->IsClipboardEditor()) return "Clipboard";
  if (!editor || editor->fileName.empty()) return "Untitled";
  // The name is kept in the file system's spelling; the frame shows screen characters.
  return ScreenSpelling(editor->fileName);
}

void RegisterTextEditorTypes() {
  RegisterTypeOnce<TTextEditor>(otTextEditor);
  RegisterTypeOnce<TTextMemo>(otTextMemo);
  RegisterTypeOnce<TTextFileEditor>(otTextFileEditor);
  RegisterTypeOnce<TCursorIndicator>(otCursorIndicator);
  RegisterTypeOnce<TTextWindow>(otTextWindow);
}
