/*
 * Ties the stream type numbers of the readout and the calculator window to their classes and
 * registers both.
 */
#include "calculator/register_calculator.h"

#include "calculator/calc_dialog.h"
#include "calculator/calc_readout.h"

const TStreamRec RCalcReadout = MakeStreamRec<TCalcReadout>(otCalcReadout);
const TStreamRec RCalcDialog = MakeStreamRec<TCalcDialog>(otCalcDialog);

void RegisterCalculator() {
  RegisterTypeOnce(RCalcReadout);
  RegisterTypeOnce(RCalcDialog);
}
