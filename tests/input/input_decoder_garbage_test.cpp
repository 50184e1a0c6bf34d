#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/input/decoder_support.h"

namespace {

// A small fixed generator, so that a failure can be replayed.
class TBytes {
 public:
  explicit TBytes(uint32_t seed) : state(seed) {}
  uint32_t Next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
  // Bytes leaning towards the ones that escape sequences are made of.
  char NextByte() {
    static const char kParts[] = "\x1b\x1b\x1b[[[O<;;;0123456789MmA~$^@P\xc3\xa4\xe2\x82";
    if (Next() % 3 == 0) return static_cast<char>(Next() & 0xFF);
    return kParts[Next() % (sizeof kParts - 1)];
  }

 private:
  uint32_t state;
};

bool IsWellFormed(const TEvent& event) {
  // A typed character without a code-page byte comes as kbNoKey.
  if (event.what == evKeyDown)
    return event.keyDown.keyCode != kbNoKey || event.keyDown.character >= 0x80;
  if (event.what == evMouseDown || event.what == evMouseUp || event.what == evMouseMove ||
      event.what == evMouseAuto) {
    return event.mouse.where.x >= 0 && event.mouse.where.y >= 0;
  }
  return false;
}

TEST(InputDecoderGarbage, ArbitraryBytesNeverBreakDecodingOfWhatFollows) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TBytes random(seed);
    TInputDecoder decoder(FixedKeyTable());
    int64_t now = 0;
    for (int chunk = 0; chunk < 60; ++chunk) {
      std::string bytes;
      const uint32_t length = random.Next() % 12;
      for (uint32_t i = 0; i < length; ++i) bytes += random.NextByte();
      now += random.Next() % 60;
      decoder.Feed(bytes, now);
      if (random.Next() % 2) decoder.Expire(now + random.Next() % 30);
      for (const TEvent& event : PopAll(decoder)) ASSERT_TRUE(IsWellFormed(event));
      const int64_t deadline = decoder.NextDeadline();
      ASSERT_TRUE(deadline == -1 || deadline <= now + TInputDecoder::kAutoFirstDelayMs + 60);
    }
    // Once the waits are over and the buttons are up, a key decodes as itself.
    now += 1000;
    decoder.Feed("\x1b[<3;1;1m", now);
    decoder.Expire(now + 100);
    PopAll(decoder);
    EXPECT_EQ(decoder.NextDeadline(), -1);
    decoder.Feed("\x1b[1;5D", now + 200);
    const std::vector<TEvent> events = PopAll(decoder);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].keyDown.keyCode, kbCtrlLeft);
  }
}

TEST(InputDecoderGarbage, UnreadEventsAreCappedInsteadOfGrowingWithoutBound) {
  TInputDecoder decoder;
  // At most 4096 events wait to be read.
  decoder.Feed(std::string(3 * 4096, 'a'), 0);
  EXPECT_EQ(PopAll(decoder).size(), 4096u);
}

}  // namespace
