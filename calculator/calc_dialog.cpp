#include "calculator/calc_dialog.h"

#include <string>

#include "calculator/calc_readout.h"
#include "platform/dialogs/button.h"

TCalcDialog::TCalcDialog() : TDialog(TRect(5, 3, 29, 18), "Calculator") {
  // A click on an inactive calculator both activates it and presses the
  // button under the mouse.
  options |= ofFirstClick;
  for (int i = 0; i < 20; ++i) {
    const int x = (i % 4) * 5 + 2;
    const int y = (i / 4) * 2 + 4;
    auto button = std::make_unique<TButton>(TRect(x, y, x + 5, y + 2),
                                            std::string(1, kButtonKeys[i]), cmCalcKey, bfBroadcast);
    // The focus stays on the readout, which takes all typing.
    button->options &= static_cast<uint16_t>(~ofSelectable);
    Insert(std::move(button));
  }
  Insert(std::make_unique<TCalcReadout>(TRect(3, 2, 21, 3)));
}
