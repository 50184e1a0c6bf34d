#include "calculator/register_calculator.h"

#include "calculator/calc_dialog.h"
#include "calculator/calc_readout.h"
#include "platform/streams/stream_registry.h"

void RegisterCalculator() {
  RegisterTypeOnce(MakeStreamRec<TCalcReadout>(10040));
  RegisterTypeOnce(MakeStreamRec<TCalcDialog>(10041));
}
