#pragma once

// Registers the stream types of the frame, scroll bar, scroller and window.
// Calling it again is harmless.
void RegisterWindowsViews();
