/*
 * Ties four view classes to their stream type numbers, so that windows and their parts can be read
 * back from a stream.
 */
#include "platform/windows/register_windows.h"

#include "platform/streams/stream_registry.h"
#include "platform/windows/frame.h"
#include "platform/windows/scroll_bar.h"
#include "platform/windows/scroller.h"
#include "platform/windows/window.h"

void RegisterWindowsViews() {
  RegisterTypeOnce<TFrame>(otFrame);
  RegisterTypeOnce<TScrollBar>(otScrollBar);
  RegisterTypeOnce<TScroller>(otScroller);
  RegisterTypeOnce<TWindow>(otWindow);
}
