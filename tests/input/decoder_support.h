#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/input_decoder.h"
#include "platform/input/key_codes.h"

// A key table as a terminal's description could give it, so that tests do
// not depend on the machine's TERM. Beside xterm's own strings it holds one
// sequence of no common shape, which only the table can decode.
inline TKeyTable FixedKeyTable() {
  return {
      {"\x1bOA", kbUp, 0},
      {"\x1bOB", kbDown, 0},
      {"\x1bOD", kbLeft, 0},
      {"\x1bOC", kbRight, 0},
      {"\x1bOH", kbHome, 0},
      {"\x1bOF", kbEnd, 0},
      {"\x1b[5~", kbPgUp, 0},
      {"\x1b[6~", kbPgDn, 0},
      {"\x1b[2~", kbIns, 0},
      {"\x1b[3~", kbDel, 0},
      {"\x1bOP", kbF1, 0},
      {"\x1b[15~", kbF5, 0},
      {"\x1b[Z", kbShiftTab, kbLeftShift},
      {"\x1b[1;2D", kbLeft, kbLeftShift},
      {"\x1b[1;5D", kbCtrlLeft, kbCtrlShift},
      {"\x1b#7q", kbF7, 0},
  };
}

// Every event the decoder has ready.
inline std::vector<TEvent> PopAll(TInputDecoder& decoder) {
  std::vector<TEvent> events;
  TEvent event;
  while (decoder.Pop(event)) events.push_back(event);
  return events;
}

// Feeds `bytes` cut at the given positions, all at time `nowMs`.
inline std::vector<TEvent> FeedInPieces(TInputDecoder& decoder, std::string_view bytes,
                                        const std::vector<size_t>& cuts, int64_t nowMs = 0) {
  size_t from = 0;
  for (size_t cut : cuts) {
    decoder.Feed(bytes.substr(from, cut - from), nowMs);
    from = cut;
  }
  decoder.Feed(bytes.substr(from), nowMs);
  return PopAll(decoder);
}

// The ways of cutting `length` bytes that tests try: whole, one byte at a time,
// and in two pieces at every position.
inline std::vector<std::vector<size_t>> EveryCut(size_t length) {
  std::vector<std::vector<size_t>> ways{{}};
  std::vector<size_t> single;
  for (size_t i = 1; i < length; ++i) single.push_back(i);
  ways.push_back(single);
  for (size_t i = 1; i < length; ++i) ways.push_back({i});
  return ways;
}

inline std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<uint8_t>(c);
    if (b >= 0x21 && b < 0x7F) {
      out += c;
    } else {
      out += "\\x";
      out += digits[b >> 4];
      out += digits[b & 15];
    }
  }
  return out;
}
