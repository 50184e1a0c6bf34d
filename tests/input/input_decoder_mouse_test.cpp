/*
 * Feeds mouse reports in the SGR and X10 forms to a TInputDecoder and checks the press, move,
 * release, repeat and wheel events it makes of them. Sgr and X10 build the bytes, and ExpectMouse
 * compares a list of events with the expected steps. Reports count cells from 1 while events count
 * from 0, so expected positions are one less than those sent. The decoder remembers the held
 * button, its last cell and the last click, which is why the times and the order of the feeds
 * matter.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/input/decoder_support.h"

namespace {

// Sgr(0, 11, 6) gives `\x1b[<0;11;6M`. The final letter tells a press from a release, so a release
// can still name its button.
std::string Sgr(int code, int x, int y, bool press = true) {
  return "\x1b[<" + std::to_string(code) + ";" + std::to_string(x) + ";" + std::to_string(y) +
         (press ? "M" : "m");
}

// Each number travels as one byte with 32 added: X10(0, 5, 2) sends bytes 32, 37 and 34 after the
// `M`. A column or row above 223 would not fit. The first literal is made a std::string because
// adding a char to a bare literal would move a pointer instead of appending.
std::string X10(int code, int x, int y) {
  return std::string("\x1b[M") + static_cast<char>(32 + code) + static_cast<char>(32 + x) +
         static_cast<char>(32 + y);
}

// `x` and `y` are cells counted from 0. `buttons` holds the button concerned, and for a release
// that is the one let go.
struct MouseStep {
  uint16_t what;
  uint8_t buttons;
  int x, y;
  bool doubleClick;
};

void ExpectMouse(const std::vector<TEvent>& events, const std::vector<MouseStep>& steps) {
  // Guards the indexing below. A failure here leaves just this helper, and the calling test goes
  // on.
  ASSERT_EQ(events.size(), steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    EXPECT_EQ(events[i].what, steps[i].what);
    EXPECT_EQ(events[i].mouse.buttons, steps[i].buttons);
    // The casts are needed because braces refuse to narrow int, and the outer parentheses keep the
    // macro from splitting at the comma.
    EXPECT_EQ(events[i].mouse.where,
              (TPoint{static_cast<int16_t>(steps[i].x), static_cast<int16_t>(steps[i].y)}));
    EXPECT_EQ(events[i].mouse.doubleClick, steps[i].doubleClick);
  }
}

// In the codes, 32 marks motion and is added to the button, so 32 is a drag with the left one. An
// X10 release is code 3, which names no button; the expected mbLeftButton has to come from the
// press the decoder remembers.
TEST(InputDecoderMouse, PressDragAndReleaseArriveWhereTheyWereMadeInAnyPieces) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<MouseStep> steps;
  };
  const std::vector<Case> cases = {
      {"SGR click",
       Sgr(0, 11, 6) + Sgr(0, 11, 6, false),
       {{evMouseDown, mbLeftButton, 10, 5, false}, {evMouseUp, mbLeftButton, 10, 5, false}}},
      {"SGR drag",
       Sgr(0, 3, 4) + Sgr(32, 4, 4) + Sgr(32, 9, 7) + Sgr(0, 9, 7, false),
       {{evMouseDown, mbLeftButton, 2, 3, false},
        {evMouseMove, mbLeftButton, 3, 3, false},
        {evMouseMove, mbLeftButton, 8, 6, false},
        {evMouseUp, mbLeftButton, 8, 6, false}}},
      {"right and middle",
       Sgr(2, 1, 1) + Sgr(2, 1, 1, false) + Sgr(1, 200, 60) + Sgr(1, 200, 60, false),
       {{evMouseDown, mbRightButton, 0, 0, false},
        {evMouseUp, mbRightButton, 0, 0, false},
        {evMouseDown, mbMiddleButton, 199, 59, false},
        {evMouseUp, mbMiddleButton, 199, 59, false}}},
      {"X10 drag",
       X10(0, 5, 2) + X10(32, 6, 3) + X10(3, 6, 3),
       {{evMouseDown, mbLeftButton, 4, 1, false},
        {evMouseMove, mbLeftButton, 5, 2, false},
        {evMouseUp, mbLeftButton, 5, 2, false}}},
      {"sideways wheel and stray release ignored",
       Sgr(66, 5, 5) + Sgr(67, 5, 5) + Sgr(0, 5, 5, false),
       {}},
      {"motion in the same cell is no move",
       Sgr(0, 5, 5) + Sgr(32, 5, 5) + Sgr(0, 5, 5, false),
       {{evMouseDown, mbLeftButton, 4, 4, false}, {evMouseUp, mbLeftButton, 4, 4, false}}},
  };
  for (const Case& c : cases) {
    for (const std::vector<size_t>& cuts : EveryCut(c.bytes.size())) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(cuts.size() + 1) + " pieces");
      // A shared decoder would see the next run's press on the same cell at time 0 and call it a
      // double click.
      TInputDecoder decoder;
      ExpectMouse(FeedInPieces(decoder, c.bytes, cuts), c.steps);
    }
  }
}

// The report code adds 4 for Shift, 8 for Alt and 16 for Ctrl to the button number. The last row
// is 2 + 4 + 8 + 16 = 30, the right button with all three.
TEST(InputDecoderMouse, ModifierBitsGiveTheShiftState) {
  struct Case {
    int code;
    uint8_t shift;
  };
  const Case cases[] = {{0, 0},
                        {4, kbLeftShift},
                        {8, kbAltShift},
                        {16, kbCtrlShift},
                        {4 | 16, kbLeftShift | kbCtrlShift},
                        {2 | 4 | 8 | 16, kbLeftShift | kbAltShift | kbCtrlShift}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TInputDecoder decoder;
    decoder.Feed(Sgr(c.code, 2, 2) + Sgr(c.code, 2, 2, false), 0);
    TEvent event;
    // Just the press is popped; the release stays queued, so ShiftState() still speaks for the
    // press.
    ASSERT_TRUE(decoder.Pop(event));
    EXPECT_EQ(event.what, evMouseDown);
    EXPECT_EQ(event.mouse.shiftState, c.shift);
    EXPECT_EQ(decoder.ShiftState(), c.shift);
  }
  // A key after a Shift+click reports its own state.
  TInputDecoder decoder;
  decoder.Feed(Sgr(4, 2, 2) + "a", 0);
  TEvent event;
  ASSERT_TRUE(decoder.Pop(event));
  EXPECT_EQ(decoder.ShiftState(), kbLeftShift);
  ASSERT_TRUE(decoder.Pop(event));
  EXPECT_EQ(decoder.ShiftState(), 0);
}

// The 400 ms run from the first press, not from its release at 50. A second press at 401 is too
// late, although it comes only 351 ms after the release.
TEST(InputDecoderMouse, DoubleClickNeedsTheSameButtonAndCellInTime) {
  struct Case {
    const char* name;
    int secondCode;
    int secondX;
    int64_t secondAtMs;
    bool doubleClick;
  };
  // clang-format off
  const Case cases[] = {
      {"in time", 0, 7, 300, true},
      {"at the limit", 0, 7, 400, true},
      {"too late", 0, 7, 401, false},
      {"another cell", 0, 8, 100, false},
      {"another button", 2, 7, 100, false},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TInputDecoder decoder;
    decoder.Feed(Sgr(0, 7, 3), 0);
    decoder.Feed(Sgr(0, 7, 3, false), 50);
    decoder.Feed(Sgr(c.secondCode, c.secondX, 3), c.secondAtMs);
    const std::vector<TEvent> events = PopAll(decoder);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_FALSE(events[0].mouse.doubleClick);
    EXPECT_EQ(events[2].what, evMouseDown);
    EXPECT_EQ(events[2].mouse.doubleClick, c.doubleClick);
  }
  // A third quick press starts afresh rather than making another double click.
  TInputDecoder decoder;
  // Presses fall at 0, 100 and 200 ms, each with its release, so events 2 and 4 are the second and
  // third press.
  for (int i = 0; i < 3; ++i) decoder.Feed(Sgr(0, 7, 3) + Sgr(0, 7, 3, false), i * 100);
  const std::vector<TEvent> events = PopAll(decoder);
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[2].mouse.doubleClick, true);
  EXPECT_EQ(events[4].mouse.doubleClick, false);
}

// The first repeat comes 400 ms after the press, 1000 + 400, and later ones every 50 ms.
TEST(InputDecoderMouse, HeldButtonRepeatsAtTheLastPositionUntilReleased) {
  TInputDecoder decoder;
  decoder.Feed(Sgr(0, 11, 6), 1000);
  ASSERT_EQ(PopAll(decoder).size(), 1u);
  EXPECT_EQ(decoder.NextDeadline(), 1400);
  decoder.Expire(1399);
  EXPECT_TRUE(PopAll(decoder).empty());
  decoder.Expire(1400);
  ExpectMouse(PopAll(decoder), {{evMouseAuto, mbLeftButton, 10, 5, false}});
  EXPECT_EQ(decoder.NextDeadline(), 1450);

  // The mouse moves: the repeats keep their pace and follow it.
  decoder.Feed(Sgr(32, 21, 9), 1420);
  decoder.Expire(1449);
  ExpectMouse(PopAll(decoder), {{evMouseMove, mbLeftButton, 20, 8, false}});
  decoder.Expire(1450);
  // Each call that reaches a deadline yields one repeat, so two calls are needed for 1450 and
  // 1500.
  decoder.Expire(1500);
  ExpectMouse(PopAll(decoder), {{evMouseAuto, mbLeftButton, 20, 8, false},
                                {evMouseAuto, mbLeftButton, 20, 8, false}});

  // A program that was busy for a second gets one repeat, not a burst.
  decoder.Expire(2500);
  EXPECT_EQ(PopAll(decoder).size(), 1u);
  // The next repeat is counted from the late call, 2500 + 50, and not from the deadline it
  // overran.
  EXPECT_EQ(decoder.NextDeadline(), 2550);

  // Released before 2550, so the late Expire below finds nothing to repeat.
  decoder.Feed(Sgr(0, 21, 9, false), 2510);
  decoder.Expire(5000);
  ExpectMouse(PopAll(decoder), {{evMouseUp, mbLeftButton, 20, 8, false}});
  EXPECT_EQ(decoder.NextDeadline(), -1);
}

TEST(InputDecoderMouse, RepeatsComeInTimeOrderWithFedBytes) {
  // Bytes fed late still let the due repeat come first.
  TInputDecoder decoder;
  decoder.Feed(Sgr(0, 1, 1), 0);
  // The repeat was due at 400, so Feed has to queue it before it reads the release that arrives at
  // 420.
  decoder.Feed(Sgr(0, 1, 1, false), 420);
  const std::vector<TEvent> events = PopAll(decoder);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1].what, evMouseAuto);
  EXPECT_EQ(events[2].what, evMouseUp);
}

TEST(InputDecoderMouse, LostReleaseEndsTheHold) {
  // Motion with no button held means the release went missing.
  TInputDecoder decoder;
  // Code 35 is motion, 32, plus 3 for no button. The decoder makes up the release itself, at the
  // new cell, and then reports the move with no buttons.
  decoder.Feed(Sgr(0, 3, 3) + Sgr(35, 4, 3), 0);
  const std::vector<TEvent> events = PopAll(decoder);
  ExpectMouse(events, {{evMouseDown, mbLeftButton, 2, 2, false},
                       {evMouseUp, mbLeftButton, 3, 2, false},
                       {evMouseMove, 0, 3, 2, false}});
  EXPECT_EQ(decoder.NextDeadline(), -1);
}

}  // namespace

// Codes 64 and 65 are a notch up and down, given as -1 and 1, and modifiers add to them as they do
// for buttons: 65 + 16 = 81 is down with Ctrl. A notch holds no button, so `buttons` stays 0 and
// no release is awaited.
TEST(InputDecoderMouse, WheelNotchesComeWithDirectionPlaceAndShift) {
  struct Case {
    const char* name;
    std::string bytes;
    int wheel;
    int x, y;
    uint8_t shift;
  };
  const Case cases[] = {
      {"SGR up", Sgr(64, 5, 6), -1, 4, 5, 0},
      {"SGR down", Sgr(65, 80, 25), 1, 79, 24, 0},
      {"SGR with Shift", Sgr(64 | 4, 2, 2), -1, 1, 1, kbLeftShift},
      {"SGR with Ctrl", Sgr(65 | 16, 2, 2), 1, 1, 1, kbCtrlShift},
      {"X10 up", X10(64, 3, 4), -1, 2, 3, 0},
      {"X10 down", X10(65, 3, 4), 1, 2, 3, 0},
  };
  for (const Case& c : cases) {
    for (const std::vector<size_t>& cuts : EveryCut(c.bytes.size())) {
      SCOPED_TRACE(std::string(c.name) + " in " + std::to_string(cuts.size() + 1) + " pieces");
      TInputDecoder decoder;
      const std::vector<TEvent> events = FeedInPieces(decoder, c.bytes, cuts);
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].what, evMouseWheel);
      EXPECT_EQ(events[0].mouse.wheel, c.wheel);
      EXPECT_EQ(events[0].mouse.buttons, 0);
      EXPECT_EQ(events[0].mouse.where,
                (TPoint{static_cast<int16_t>(c.x), static_cast<int16_t>(c.y)}));
      EXPECT_EQ(events[0].mouse.shiftState, c.shift);
      EXPECT_EQ(decoder.ShiftState(), c.shift);
    }
  }
  // The release form some terminals send for a notch is no second notch.
  TInputDecoder decoder;
  decoder.Feed(Sgr(64, 5, 5) + Sgr(64, 5, 5, false), 0);
  EXPECT_EQ(PopAll(decoder).size(), 1u);
}

TEST(InputDecoderMouse, WheelLeavesHeldButtonsAndDoubleClicksAlone) {
  // A notch while the left button is held neither releases nor presses it,
  // and the repeats of the hold go on.
  TInputDecoder decoder;
  decoder.Feed(Sgr(0, 4, 4), 0);
  // The notch must not push back the repeat, which stays due 400 ms after the press.
  decoder.Feed(Sgr(65, 4, 4), 100);
  decoder.Expire(400);  // the first repeat of the hold
  decoder.Feed(Sgr(0, 4, 4, false), 410);
  std::vector<TEvent> events = PopAll(decoder);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].what, evMouseDown);
  EXPECT_EQ(events[1].what, evMouseWheel);
  EXPECT_EQ(events[2].what, evMouseAuto);
  EXPECT_EQ(events[2].mouse.buttons, mbLeftButton);
  EXPECT_EQ(events[3].what, evMouseUp);

  // A notch between two clicks on one cell does not break the double click.
  decoder.Feed(Sgr(0, 9, 9) + Sgr(0, 9, 9, false), 2000);
  decoder.Feed(Sgr(64, 9, 9), 2050);
  // This press comes 100 ms after the one at 2000, on the same cell; the notch between them must
  // not replace the remembered click.
  decoder.Feed(Sgr(0, 9, 9), 2100);
  events = PopAll(decoder);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[3].what, evMouseDown);
  EXPECT_TRUE(events[3].mouse.doubleClick);
}
