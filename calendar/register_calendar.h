#pragma once

// Registers the month view (10020) and the calendar window (10021) for
// object streams. Calling it again is harmless.
void RegisterCalendar();
