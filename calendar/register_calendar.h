#pragma once
#include "platform/streams/stream_registry.h"

// The stream records of the month view and the calendar window.
extern const TStreamRec RMonthView;
extern const TStreamRec RMonthWindow;

// Registers the month view and then the calendar window for object streams.
// Calling it again is harmless.
void RegisterCalendar();
