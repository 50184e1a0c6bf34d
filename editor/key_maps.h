#pragma once
#include <cstdint>

// A key map: a count n, then n pairs of words (key code, command). An entry
// whose key code has a scan byte of 0 matches that character with any scan
// code; a command with a high byte of 0xFF is a prefix whose low byte becomes
// the editor's prefix state.
using TKeyMap = const uint16_t*;

// The prefix states, indexes of KeyMapTable.
enum : uint16_t {
  prefixNone = 0,
  prefixCtrlQ = 1,
  prefixCtrlK = 2,
};

extern const uint16_t BaseKeyMap[1 + 2 * 37];
extern const uint16_t CtrlQKeyMap[1 + 2 * 8];
extern const uint16_t CtrlKKeyMap[1 + 2 * 5];
// The map for each prefix state.
extern const TKeyMap KeyMapTable[3];

// The command of the first entry matching `keyCode`, or 0.
uint16_t FindKeyCommand(TKeyMap map, uint16_t keyCode);
