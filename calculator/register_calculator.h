#pragma once

// Registers the readout (10040) and the calculator window (10041) for object
// streams. Loading a stored calculator also needs the dialogs' button type.
// Calling it again is harmless.
void RegisterCalculator();
