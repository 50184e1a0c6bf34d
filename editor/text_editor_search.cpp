#include <cstdint>
#include <cstring>

#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"
#include "editor/search_request.h"
#include "editor/text_editor.h"
#include "platform/views/commands.h"

namespace {

constexpr uint16_t kNotFound = 0xFFFF;

uint8_t FoldCase(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

}  // namespace

uint16_t ScanExact(const uint8_t* block, uint16_t size, std::string_view pattern) {
  const size_t m = pattern.size();
  if (m == 0 || size < m) return kNotFound;
  const uint8_t first = static_cast<uint8_t>(pattern[0]);
  const uint8_t* p = block;
  const uint8_t* last = block + (size - m);
  while (p <= last) {
    const void* hit = std::memchr(p, first, static_cast<size_t>(last - p) + 1);
    if (!hit) break;
    p = static_cast<const uint8_t*>(hit);
    if (std::memcmp(p, pattern.data(), m) == 0) return static_cast<uint16_t>(p - block);
    ++p;
  }
  return kNotFound;
}

uint16_t ScanFolded(const uint8_t* block, uint16_t size, std::string_view pattern) {
  const size_t m = pattern.size();
  if (m == 0 || size < m) return kNotFound;
  for (size_t o = 0; o + m <= size; ++o) {
    size_t i = 0;
    while (i < m && FoldCase(block[o + i]) == FoldCase(static_cast<uint8_t>(pattern[i]))) ++i;
    if (i == m) return static_cast<uint16_t>(o);
  }
  return kNotFound;
}

bool TTextEditor::SearchForward(const std::string& text, uint16_t searchOptions) {
  const uint16_t len = static_cast<uint16_t>(text.size());
  uint16_t pos = cursorOffset;
  while (true) {
    // From the cursor on the text lies in one piece after the gap.
    const uint8_t* from = bufferPtr + BufferIndex(pos);
    const uint16_t rest = static_cast<uint16_t>(textLength - pos);
    const uint16_t found = (searchOptions & srCaseSensitive) ? ScanExact(from, rest, text)
                                                              : ScanFolded(from, rest, text);
    if (found == kNotFound) return false;
    const uint16_t i = static_cast<uint16_t>(pos + found);
    const bool touchesWord = (i > 0 && WordCharSet.Contains(CharAt(static_cast<uint16_t>(i - 1)))) ||
                             (i + len < textLength && WordCharSet.Contains(CharAt(static_cast<uint16_t>(i + len))));
    if ((searchOptions & srWholeWords) && touchesWord) {
      pos = static_cast<uint16_t>(i + 1);
      continue;
    }
    LockUpdates();
    SelectRange(i, static_cast<uint16_t>(i + len), /*cursorAtStart=*/false);
    BringCursorIntoView(!IsCursorLineVisible());
    UnlockUpdates();
    return true;
  }
}

void TTextEditor::StartFind() {
  TSearchRequest request;
  request.text.Set(SearchText);
  request.options = EditorOptions;
  if (EditorPrompt(dlgFind, &request) == cmCancel) return;
  SearchText = request.text.Get();
  EditorOptions = static_cast<uint16_t>(request.options & ~srDoReplace);
  RunSearchReplace();
}

void TTextEditor::StartReplace() {
  TReplaceRequest request;
  request.searchText.Set(SearchText);
  request.replaceText.Set(ReplaceText);
  request.options = EditorOptions;
  if (EditorPrompt(dlgReplace, &request) == cmCancel) return;
  SearchText = request.searchText.Get();
  ReplaceText = request.replaceText.Get();
  EditorOptions = static_cast<uint16_t>(request.options | srDoReplace);
  RunSearchReplace();
}

void TTextEditor::RunSearchReplace() {
  uint16_t answer;
  do {
    answer = cmCancel;
    if (!SearchForward(SearchText, EditorOptions)) {
      if ((EditorOptions & (srReplaceAll | srDoReplace)) != (srReplaceAll | srDoReplace)) {
        EditorPrompt(dlgSearchFailed, nullptr);
      }
    } else if (EditorOptions & srDoReplace) {
      answer = cmYes;
      if (EditorOptions & srPromptOnReplace) {
        // Where the text cursor stands on the screen, just after the found
        // text, by value: column in the low 16 bits, row in the high 16 bits.
        const TPoint where = MakeGlobal(cursor);
        const uintptr_t packed = static_cast<uintptr_t>(static_cast<uint16_t>(where.x)) |
                                 (static_cast<uintptr_t>(static_cast<uint16_t>(where.y)) << 16);
        answer = EditorPrompt(dlgReplacePrompt, reinterpret_cast<void*>(packed));
      }
      if (answer == cmYes) {
        LockUpdates();
        InsertChars(reinterpret_cast<const uint8_t*>(ReplaceText.data()),
                    static_cast<uint16_t>(ReplaceText.size()), false);
        BringCursorIntoView(false);
        UnlockUpdates();
      }
    }
  } while (answer != cmCancel && (EditorOptions & srReplaceAll));
}
