#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"
#include "editor/text_editor.h"
#include "platform/system/buffer_memory.h"
#include "platform/system/services.h"

// The whole text of an editor, read across the gap.
inline std::string TextOf(const TTextEditor& e) {
  std::string text;
  text.reserve(e.textLength);
  for (uint16_t i = 0; i < e.textLength; ++i) text.push_back(static_cast<char>(e.CharAt(i)));
  return text;
}

inline std::string SelectedTextOf(const TTextEditor& e) {
  return TextOf(e).substr(e.selFirst, e.selLast - e.selFirst);
}

// The deleted text kept for undo at the end of the gap.
inline std::string KeptTextOf(const TTextEditor& e) {
  const uint8_t* end = e.bufferPtr + e.cursorOffset + e.gapLength;
  return std::string(reinterpret_cast<const char*>(end - e.undoDeleted), e.undoDeleted);
}

// Loads `text` the way the loaders do: at the end of the buffer, then
// SetTextLength.
inline void LoadText(TTextEditor& e, const std::string& text) {
  ASSERT_LE(text.size(), e.capacity);
  if (!text.empty()) std::memcpy(e.bufferPtr + e.capacity - text.size(), text.data(), text.size());
  e.SetTextLength(static_cast<uint16_t>(text.size()));
}

inline void PlaceCursor(TTextEditor& e, uint16_t offset) { e.SelectRange(offset, offset, false); }

inline bool Insert(TTextEditor& e, const std::string& s, bool selectText = false) {
  return e.InsertChars(reinterpret_cast<const uint8_t*>(s.data()), static_cast<uint16_t>(s.size()),
                       selectText);
}

inline void PrintTo(const TTextPoint& p, std::ostream* os) {
  *os << "(" << p.x << ", " << p.y << ")";
}

#define EXPECT_EDITOR_SOUND(e) EXPECT_EQ((e).InvariantViolation(), "")

// Counts the requests that reach the prompt hook, answering like the null hook.
class PromptRecorder {
 public:
  PromptRecorder() {
    requests.clear();
    EditorPrompt = &Record;
  }
  ~PromptRecorder() { EditorPrompt = NullEditorPrompt; }
  PromptRecorder(const PromptRecorder&) = delete;
  PromptRecorder& operator=(const PromptRecorder&) = delete;

  const std::vector<int16_t>& Requests() const { return requests; }
  void Clear() { requests.clear(); }

 private:
  static uint16_t Record(int16_t request, void* info) {
    requests.push_back(request);
    return NullEditorPrompt(request, info);
  }
  static inline std::vector<int16_t> requests;
};

// Installs a buffer memory with its own budget for the duration of a test.
class ScopedBufferMemory {
 public:
  explicit ScopedBufferMemory(size_t budget) : memory(budget) { SetBufferMemory(&memory); }
  ~ScopedBufferMemory() { SetBufferMemory(nullptr); }
  ScopedBufferMemory(const ScopedBufferMemory&) = delete;
  ScopedBufferMemory& operator=(const ScopedBufferMemory&) = delete;

  THeapBufferMemory& Memory() { return memory; }

 private:
  THeapBufferMemory memory;
};

// An editor whose buffer grows and shrinks in steps of `kStep` bytes, the way
// a file editor's does: it keeps the kept text and the text after the gap at
// the end of the buffer, and never shrinks below what it holds.
class TGrowingEditor : public TTextEditor {
 public:
  static constexpr uint16_t kStep = 16;

  explicit TGrowingEditor(const TRect& bounds)
      : TTextEditor(bounds, nullptr, nullptr, nullptr, 0, TDeferBuffer{}) {
    ObtainBuffer(/*lockUntilExposed=*/false);
  }
  ~TGrowingEditor() override { ReleaseBuffer(); }

  static uint16_t Rounded(uint32_t bytes) {
    if (bytes == 0) return kStep;
    uint32_t r = (bytes + kStep - 1) / kStep * kStep;
    return static_cast<uint16_t>(r > MaxEditBytes ? MaxEditBytes : r);
  }

  void AllocateBuffer() override {
    capacity = kStep;
    bufferPtr = static_cast<uint8_t*>(MemAlloc(capacity));
  }

  bool ResizeBuffer(uint16_t needed) override {
    const uint32_t kept = undoDeleted + restoringKept;
    const uint32_t live = uint32_t{textLength} + kept;
    const uint16_t c = std::max(Rounded(needed), Rounded(live));
    if (c == capacity) return true;
    void* block = bufferPtr;
    if (c > capacity) {
      if (!BufferMemory().Resize(block, capacity, c)) return false;
      bufferPtr = static_cast<uint8_t*>(block);
    }
    const uint32_t tail = textLength - cursorOffset + kept;
    std::memmove(bufferPtr + c - tail, bufferPtr + capacity - tail, tail);
    if (c < capacity) {
      BufferMemory().Resize(block, capacity, c);
      bufferPtr = static_cast<uint8_t*>(block);
    }
    capacity = c;
    gapLength = static_cast<uint16_t>(c - textLength);
    return true;
  }
};
