#pragma once
#include "platform/streams/stream_registry.h"

// The stream records of the readout and the calculator window.
extern const TStreamRec RCalcReadout;
extern const TStreamRec RCalcDialog;

// Registers the readout and then the calculator window for object streams.
// Loading a stored calculator also needs the dialogs' button type. Calling it
// again is harmless.
void RegisterCalculator();
