#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/dialogs/validator.h"
#include "platform/views/view.h"

// The stream type of an input line.
constexpr uint16_t otInputLine = 11;

// A one-line text field holding up to maxLen bytes of UTF-8 text, scrolled
// sideways when the text is wider than the field; the cursor steps over
// whole characters, and a character that does not fit whole is not taken.
// Its data record is a length byte and maxLen bytes (DataSize maxLen + 1). Typing replaces the
// selected text; Ins switches between inserting and overwriting. A paste from the terminal types
// the first line of the pasted text.
class TInputLine : public TView {
 public:
  // `aValidator` (may be none) is owned by the input line.
  TInputLine(const TRect& bounds, int aMaxLen, TValidator* aValidator = nullptr);
  // Reads the view record, maxLen, the text, curPos, firstPos, selStart,
  // selEnd and the validator as an object record.
  explicit TInputLine(TStream& stream);
  ~TInputLine() override;

  uint16_t DataSize() override;
  void Draw() override;
  void GetData(void* record) override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void SetData(const void* record) override;
  void SetState(uint16_t aState, bool enable) override;
  bool Valid(uint16_t command) override;
  void Store(TStream& stream) const override;

  // Selects the whole text (or nothing) and puts the cursor at its end.
  void SelectAll(bool enable);
  // Replaces the validator (owned; may be none).
  void SetValidator(TValidator* aValidator);
  // Replaces the text (cut to maxLen), selects nothing, cursor at the end.
  void SetText(std::string_view s);

  std::string data;
  int maxLen = 0;
  int curPos = 0;
  int firstPos = 0;
  int selStart = 0;
  int selEnd = 0;
  std::unique_ptr<TValidator> validator;

  // Input line palette entries.
  enum : uint8_t { cPassive = 1, cActive = 2, cSelected = 3, cArrows = 4 };

  // The longest text an input line holds.
  static constexpr int kMaxLength = 255;

 private:
  bool CanScroll(int delta) const;
  int MouseDelta(const TEvent& event) const;
  int MousePos(const TEvent& event) const;
  void AdjustSelectBlock(int anchor);
  void DeleteSelect();
  bool HasSelection() const { return selStart < selEnd; }
  bool HandleKey(TEvent& event);
  // Types one character, given by its bytes (UTF-8).
  bool InsertChar(std::string_view c);
  void InsertPastedLine(const TPastedText& paste);
  void HandleMouse(TEvent& event);
  void ScrollToCursor();
  // Undoes a change the validator refuses; true when the change stands.
  bool CheckValid(bool noAutoFill);

  std::string oldData;
  int oldCurPos = 0;
  int oldFirstPos = 0;
  int oldSelStart = 0;
  int oldSelEnd = 0;
  void SaveState();
  void RestoreState();
};

// Input line arrow glyphs of code page 437.
namespace input_line_glyphs {
constexpr uint8_t kLeftArrow = 17;   // ◄ more text to the left
constexpr uint8_t kRightArrow = 16;  // ► more text to the right
}  // namespace input_line_glyphs
