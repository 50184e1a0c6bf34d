#pragma once
#include "platform/dialogs/dialog.h"

// The stream type of the calculator window.
constexpr uint16_t otCalcDialog = 10041;

// The calculator window: a modeless gray dialog titled "Calculator" holding
// the readout above a grid of twenty buttons, each of which broadcasts its
// one-character caption to the readout.
class TCalcDialog : public TDialog {
 public:
  // Always 24 by 15 at column 5, row 3 of the desktop.
  TCalcDialog();
  explicit TCalcDialog(TStream& stream) : TDialog(stream) {}

  // The buttons' key characters, in insertion order: four to a row, from the
  // top left.
  static constexpr char kButtonKeys[20] = {
      'C', 27,  '%', static_cast<char>(241),  // clear, backspace (←), percent, sign (±)
      '7', '8', '9', '/',
      '4', '5', '6', '*',
      '1', '2', '3', '-',
      '0', '.', '=', '+'};
};
