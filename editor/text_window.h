#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/text_file_editor.h"
#include "platform/windows/window.h"

// The stream type of an edit window.
constexpr uint16_t otTextWindow = 74;

// The smallest width of an edit window: the indicator and three cells of the
// horizontal scroll bar still fit in its bottom frame row.
constexpr int16_t kMinTextWindowWidth = 23;

// The desktop window that carries one file editor, with a horizontal scroll
// bar and the cursor indicator in its bottom frame row and a vertical scroll
// bar in its right frame column. The three stay hidden until the editor is
// active. The frame shows the file's full path, "Untitled" or "Clipboard".
class TTextWindow : public TWindow {
 public:
  // The editor takes `aFileName` and `missing` as TTextFileEditor does.
  TTextWindow(const TRect& bounds, std::string_view aFileName, int16_t aNumber,
              TMissingFile missing = TMissingFile::reportError);
  // The window's record, then the editor as a reference to one of its
  // sub-views; a reference to anything else rejects the object.
  explicit TTextWindow(TStream& stream);

  void HandleEvent(TEvent& event) override;
  void SizeLimits(TPoint& min, TPoint& max) override;
  // The clipboard's window only hides; any other closes once its editor agrees.
  void Close() override;
  std::string GetTitle(int maxSize) override;
  void Store(TStream& stream) const override;

  // The editor inserted in this window, owned by it as a sub-view.
  TTextFileEditor* editor = nullptr;
};

// Registers the editor family's stream types: the plain editor, the memo,
// the file editor, the cursor indicator and the edit window. Calling it again
// is harmless.
void RegisterTextEditorTypes();
