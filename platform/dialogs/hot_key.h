#pragma once
#include <cstdint>
#include <string_view>

#include "platform/input/event.h"

// The hot letter of a control's text: the character after the first "~",
// upper-cased; 0 when the text has none.
char HotKey(std::string_view text);

// True when `event` is a key that presses the hot letter `hot`: Alt plus the
// letter always, the letter alone (either case) when `letterAlone` allows it.
bool IsHotKeyEvent(const TEvent& event, char hot, bool letterAlone);
