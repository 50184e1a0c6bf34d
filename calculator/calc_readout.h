#pragma once
#include <cstdint>
#include <string>

#include "calculator/real48.h"
#include "platform/views/view.h"

// The command the calculator's buttons broadcast, with the button as infoPtr.
constexpr uint16_t cmCalcKey = 100;

// Entry states of the readout.
enum : uint8_t {
  esStart = 0,   // showing 0, a result or an operand; the next digit starts anew
  esTyping = 1,  // a number is being typed
  esError = 2,   // "Error" is shown; only C leaves
};

// The stream type of the calculator's readout.
constexpr uint16_t otCalcReadout = 10040;

// The calculator's one-line display and its whole engine: it takes key
// characters, computes without precedence and shows the number right-aligned.
class TCalcReadout : public TView {
 public:
  explicit TCalcReadout(const TRect& bounds);
  // Reads the view record and the 25 bytes of the readout's own fields; a
  // record that Store could not have written is rejected.
  explicit TCalcReadout(TStream& stream);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void Store(TStream& stream) const override;

  // Runs one key character through the engine and redraws.
  void PressKey(uint8_t key);
  // Back to a positive 0 with "=" pending; the accumulator is kept.
  void Reset();

  // The longest display text.
  static constexpr size_t kMaxDisplayText = 15;

  uint8_t entryState = esStart;
  std::string displayText;  // magnitude, or "Error"; 1 to 15 characters
  char signChar = ' ';      // ' ' or '-', drawn left of displayText
  char pendingOp = '=';     // the last operator key taken
  TReal48 accumulator;      // the left operand of pendingOp

 private:
  void StartEntry();
  void TypeDigit(char digit);
  void TypePoint();
  void DeleteLastCharacter();
  void ToggleSign();
  void ApplyOperator(char key);
  double ReadNumber() const;
  void ShowNumber(double value);
  void ShowError();
};
