#pragma once

// Registers the stream types of the frame (2), scroll bar (3), scroller (4)
// and window (7). Calling it again is harmless.
void RegisterWindowsViews();
// Registers the stream types of the background (30) and the desktop (31).
void RegisterAppViews();
