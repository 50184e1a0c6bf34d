#include "calculator/register_calculator.h"

#include "calculator/calc_dialog.h"
#include "calculator/calc_readout.h"

const TStreamRec RCalcReadout = MakeStreamRec<TCalcReadout>(10040);
const TStreamRec RCalcDialog = MakeStreamRec<TCalcDialog>(10041);

void RegisterCalculator() {
  RegisterTypeOnce(RCalcReadout);
  RegisterTypeOnce(RCalcDialog);
}
