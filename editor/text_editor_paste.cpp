#include <string>
#include <string_view>

#include "editor/editor_prompt.h"
#include "editor/text_editor.h"
#include "platform/screen/cp437.h"

namespace {

// The UTF-8 sequences of `text`, without the bytes that belong to none.
std::string WholeUtf8Characters(std::string_view text) {
  std::string kept;
  kept.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const TUtf8Char c = DecodeUtf8(text.substr(i));
    if (c.valid) kept.append(text.substr(i, c.length));
    i += c.length;
  }
  return kept;
}

}  // namespace

std::string PastedTextForEditor(std::string_view text, TCharacterSet characterSet) {
  const std::string bytes =
      characterSet == TCharacterSet::utf8 ? WholeUtf8Characters(text) : Utf8ToCp437(text);
  std::string result;
  result.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      result += "\r\n";
    } else {
      result += bytes[i];
    }
  }
  return result;
}

bool TTextEditor::InsertPastedText(const TPastedText& paste) {
  const std::string text =
      paste.tooLong ? std::string() : PastedTextForEditor(paste.text, characterSet);
  if (paste.tooLong || text.size() > MaxEditBytes) {
    EditorPrompt(dlgOutOfMemory, nullptr);
    return false;
  }
  if (text.empty()) return true;
  const uint16_t first = selFirst;
  const uint16_t last = selLast;
  if (InsertChars(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint16_t>(text.size()),
                  false)) {
    return true;
  }
  // The refusal has been reported; the selection it emptied comes back, so a
  // paste that does not fit leaves everything as it was. The cursor has not
  // moved, so neither does the gap, and the undo record stays.
  SelectRange(first, last, cursorOffset == first);
  return false;
}
