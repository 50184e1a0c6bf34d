#include "platform/windows/register_windows.h"

#include "platform/streams/stream_registry.h"
#include "platform/windows/background.h"
#include "platform/windows/desktop.h"
#include "platform/windows/frame.h"
#include "platform/windows/scroll_bar.h"
#include "platform/windows/scroller.h"
#include "platform/windows/window.h"

void RegisterWindowsViews() {
  RegisterTypeOnce<TFrame>(2);
  RegisterTypeOnce<TScrollBar>(3);
  RegisterTypeOnce<TScroller>(4);
  RegisterTypeOnce<TWindow>(7);
}

void RegisterAppViews() {
  RegisterTypeOnce<TBackground>(30);
  RegisterTypeOnce<TDesktop>(31);
}
