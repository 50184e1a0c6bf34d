#pragma once
#include <cstdint>
#include <string_view>

#include "platform/input/event.h"
#include "platform/screen/draw_buffer.h"  // HotKey, the hot letter of a text

// True when `event` is a key that presses the hot letter `hot`: Alt plus the
// letter always, the letter alone (either case) when `letterAlone` allows it.
bool IsHotKeyEvent(const TEvent& event, char hot, bool letterAlone);
