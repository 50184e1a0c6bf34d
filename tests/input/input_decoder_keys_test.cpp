/*
 * Feeds terminal byte strings to TInputDecoder and compares the key events that come out with
 * expected PC key codes, shift states and characters. Bytes enter through Feed with a time in
 * milliseconds chosen by the test, so waits run out by arithmetic and not by a real clock. Events
 * leave through Pop, mostly by way of PopAll, and Expire or a later Feed ends a wait that is over.
 * Most tests walk a table of cases and build a new decoder for each one, so bytes held back by one
 * case cannot leak into the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/input/decoder_support.h"

namespace {

// One row of the table below: the bytes of a single key press and the one event they must give.
struct KeyCase {
  // Goes only into the failure trace; the decoder is not told which terminal sent the bytes, so
  // all these forms must decode side by side.
  const char* terminal;
  std::string bytes;
  // For typed text the low byte is the character itself: "a" is 0x1E61 and 0x61 is ASCII "a".
  uint16_t keyCode;
  // Carries the modifiers even where the key code has no form of its own for them: Shift+Up is
  // plain kbUp with kbLeftShift here.
  uint8_t shift;
};

// Short names keep a table row on one line, and they are joined with | for combined modifiers. In
// xterm's sequences the modifier number is 1 plus a sum of Shift 1, Alt 2, Ctrl 4 and Meta 8. So 6
// is 1 + 1 + 4, Shift and Ctrl, and 9 is 1 + 8, which the table expects as Alt.
constexpr uint8_t S = kbLeftShift;
constexpr uint8_t C = kbCtrlShift;
// With several modifiers down the key code follows one of them while the shift state keeps them
// all: Alt goes before Ctrl (kbAltF5 with A | C), and Ctrl before Shift (kbCtrlLeft with S | C).
constexpr uint8_t A = kbAltShift;

// Every key that the menus, the status line and the editor's key maps name,
// in the forms that xterm, tmux, rxvt and the Linux console send.
const std::vector<KeyCase> kKeyCases = {
    {"xterm", "\x1bOP", kbF1, 0},
    {"xterm", "\x1bOQ", kbF2, 0},
    {"xterm", "\x1bOR", kbF3, 0},
    {"xterm", "\x1bOS", kbF4, 0},
    {"xterm", "\x1b[15~", kbF5, 0},
    {"xterm", "\x1b[17~", kbF6, 0},
    {"xterm", "\x1b[18~", kbF7, 0},
    {"xterm", "\x1b[19~", kbF8, 0},
    {"xterm", "\x1b[20~", kbF9, 0},
    {"xterm", "\x1b[21~", kbF10, 0},
    {"xterm", "\x1b[23~", kbF11, 0},
    {"xterm", "\x1b[24~", kbF12, 0},
    {"xterm", "\x1b[23;2~", 0x8700, S},
    {"xterm", "\x1b[24;5~", 0x8A00, C},
    {"xterm", "\x1b[24;3~", 0x8C00, A},
    {"xterm", "\x1b[17;2~", kbShiftF6, S},
    {"xterm", "\x1b[15;5~", kbCtrlF5, C},
    {"xterm", "\x1b[1;3R", kbAltF3, A},
    {"xterm", "\x1b[1;2P", kbShiftF1, S},
    {"xterm", "\x1b[1;5S", kbCtrlF4, C},
    {"xterm", "\x1b[21;3~", kbAltF10, A},
    {"xterm", "\x1b[15;7~", kbAltF5, A | C},
    {"xterm", "\x1b[1;9R", kbAltF3, A},
    {"old xterm", "\x1bO2P", kbShiftF1, S},
    {"old xterm", "\x1bO5R", kbCtrlF3, C},
    {"xterm", "\x1b[A", kbUp, 0},
    {"xterm", "\x1b[B", kbDown, 0},
    {"xterm", "\x1b[C", kbRight, 0},
    {"xterm", "\x1b[D", kbLeft, 0},
    {"xterm", "\x1bOA", kbUp, 0},
    {"xterm", "\x1bOB", kbDown, 0},
    {"xterm", "\x1bOC", kbRight, 0},
    {"xterm", "\x1bOD", kbLeft, 0},
    {"xterm", "\x1b[1;2A", kbUp, S},
    {"xterm", "\x1b[1;2B", kbDown, S},
    {"xterm", "\x1b[1;2C", kbRight, S},
    {"xterm", "\x1b[1;2D", kbLeft, S},
    {"xterm", "\x1b[1;5C", kbCtrlRight, C},
    {"xterm", "\x1b[1;5D", kbCtrlLeft, C},
    {"xterm", "\x1b[1;6D", kbCtrlLeft, S | C},
    {"xterm", "\x1b[1;3A", kbUp, A},
    {"xterm", "\x1b[1;5A", kbUp, C},
    {"xterm", "\x1b[H", kbHome, 0},
    {"xterm", "\x1b[F", kbEnd, 0},
    {"xterm", "\x1bOH", kbHome, 0},
    {"xterm", "\x1bOF", kbEnd, 0},
    {"xterm", "\x1b[1;5H", kbCtrlHome, C},
    {"xterm", "\x1b[1;5F", kbCtrlEnd, C},
    {"xterm", "\x1b[1;2H", kbHome, S},
    {"xterm", "\x1b[1;2F", kbEnd, S},
    {"xterm", "\x1b[5~", kbPgUp, 0},
    {"xterm", "\x1b[6~", kbPgDn, 0},
    {"xterm", "\x1b[5;5~", kbCtrlPgUp, C},
    {"xterm", "\x1b[6;5~", kbCtrlPgDn, C},
    {"xterm", "\x1b[5;2~", kbPgUp, S},
    {"xterm", "\x1b[6;2~", kbPgDn, S},
    {"xterm", "\x1b[2~", kbIns, 0},
    {"xterm", "\x1b[3~", kbDel, 0},
    {"xterm", "\x1b[3;2~", kbShiftDel, S},
    {"xterm", "\x1b[3;5~", kbCtrlDel, C},
    {"xterm", "\x1b[2;2~", kbShiftIns, S},
    {"xterm", "\x1b[2;5~", kbCtrlIns, C},
    {"xterm", "\x1b[Z", kbShiftTab, S},
    {"tmux", "\x1b[1~", kbHome, 0},
    {"tmux", "\x1b[4~", kbEnd, 0},
    {"rxvt", "\x1b[11~", kbF1, 0},
    {"rxvt", "\x1b[12~", kbF2, 0},
    {"rxvt", "\x1b[13~", kbF3, 0},
    {"rxvt", "\x1b[14~", kbF4, 0},
    {"rxvt", "\x1b[25~", kbShiftF3, S},
    {"rxvt", "\x1b[26~", kbShiftF4, S},
    {"rxvt", "\x1b[28~", kbShiftF5, S},
    {"rxvt", "\x1b[29~", kbShiftF6, S},
    {"rxvt", "\x1b[31~", kbShiftF7, S},
    {"rxvt", "\x1b[34~", kbShiftF10, S},
    {"rxvt", "\x1b[15^", kbCtrlF5, C},
    {"rxvt", "\x1b[7~", kbHome, 0},
    {"rxvt", "\x1b[8~", kbEnd, 0},
    {"rxvt", "\x1b[7^", kbCtrlHome, C},
    {"rxvt", "\x1b[8^", kbCtrlEnd, C},
    {"rxvt", "\x1b[5^", kbCtrlPgUp, C},
    {"rxvt", "\x1b[6^", kbCtrlPgDn, C},
    {"rxvt", "\x1b[3$", kbShiftDel, S},
    {"rxvt", "\x1b[2$", kbShiftIns, S},
    {"rxvt", "\x1b[2^", kbCtrlIns, C},
    {"rxvt", "\x1b[3^", kbCtrlDel, C},
    {"rxvt", "\x1b[3@", kbCtrlDel, S | C},
    {"rxvt", "\x1b[a", kbUp, S},
    {"rxvt", "\x1b[b", kbDown, S},
    {"rxvt", "\x1b[c", kbRight, S},
    {"rxvt", "\x1b[d", kbLeft, S},
    {"rxvt", "\x1bOc", kbCtrlRight, C},
    {"rxvt", "\x1bOd", kbCtrlLeft, C},
    {"linux", "\x1b[[A", kbF1, 0},
    {"linux", "\x1b[[B", kbF2, 0},
    {"linux", "\x1b[[C", kbF3, 0},
    {"linux", "\x1b[[D", kbF4, 0},
    {"linux", "\x1b[[E", kbF5, 0},
    {"keypad", "\x1bOM", kbEnter, 0},
    {"keypad", "\x1bOk", kbGrayPlus, 0},
    {"keypad", "\x1bOm", kbGrayMinus, 0},
    {"keypad", "\x1bOw", 0x4737, 0},
    {"keypad", "\x1bOq", 0x4F31, 0},
    {"table only", "\x1b#7q", kbF7, 0},
    {"control", "\t", kbTab, 0},
    {"control", "\r", kbEnter, 0},
    {"control", "\x7f", kbBack, 0},
    {"control", "\x08", kbBack, 0},
    {"control", "\n", kbCtrlJ, C},
    {"control", "\x1c", 0x2B1C, C},
    {"alt", "\x1bx", kbAltX, A},
    {"alt", "\x1bX", kbAltX, A | S},
    {"alt", "\x1b\x7f", kbAltBack, A},
    {"alt", "\x1b\x08", kbAltBack, A},
    {"alt",
     "\x1b"
     "1",
     kbAlt1, A},
    {"alt",
     "\x1b"
     "9",
     kbAlt9, A},
    {"alt",
     "\x1b"
     "0",
     kbAlt0, A},
    {"alt", "\x1b-", kbAltMinus, A},
    {"alt", "\x1b=", kbAltEqual, A},
    {"alt", "\x1b ", kbAltSpace, A},
    {"text", "a", 0x1E61, 0},
    {"text", "Q", 0x1051, 0},
    {"text", " ", kbSpace, 0},
    {"text", "1", 0x0231, 0},
    {"text", "+", 0x0D2B, 0},
    {"text", "~", 0x297E, 0},
};

// Runs each row once for each way of cutting its bytes, since a read from a terminal can end in
// the middle of a sequence. The result must not depend on where the cut falls.
TEST(InputDecoderKeys, EveryNamedKeyDecodesWhateverTheBytesArriveIn) {
  for (const KeyCase& c : kKeyCases) {
    // Three bytes such as ESC O P give four ways: whole, three single bytes, and two pieces cut
    // after the first or the second byte.
    for (const std::vector<size_t>& cuts : EveryCut(c.bytes.size())) {
      // The fixed table is needed for the "table only" row, whose sequence has no built-in form.
      TInputDecoder decoder(FixedKeyTable());
      // All pieces arrive at time 0, so a piece that is only ESC is still within its wait when the
      // next one comes and does not turn into the Esc key.
      const std::vector<TEvent> events = FeedInPieces(decoder, c.bytes, cuts);
      SCOPED_TRACE(std::string(c.terminal) + " " + Hex(c.bytes) + " in " +
                   std::to_string(cuts.size() + 1) + " pieces");
      // Stops the test here on a wrong count, because the lines below read events[0].
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(events[0].what, evKeyDown);
      EXPECT_EQ(events[0].keyDown.keyCode, c.keyCode);
      EXPECT_EQ(events[0].keyDown.shiftState, c.shift);
      // The decoder's own state must agree with the event just popped.
      EXPECT_EQ(decoder.ShiftState(), c.shift);
      // -1 means that no wait is running; a deadline here would show that bytes were left over
      // after the key.
      EXPECT_EQ(decoder.NextDeadline(), -1) << "nothing may stay waiting";
    }
  }
}

// Checks the 26 letters in both forms a terminal sends, a control byte and ESC with the letter,
// and then the two functions that convert between letters and Alt keys.
TEST(InputDecoderKeys, ControlLettersAndAltLettersCarryThePcScanCodes) {
  // Both arrays are in alphabetical order, so index i stands for the letter 'a' + i.
  const uint16_t ctrl[26] = {kbCtrlA, kbCtrlB, kbCtrlC, kbCtrlD, kbCtrlE, kbCtrlF, kbCtrlG,
                             kbCtrlH, kbCtrlI, kbCtrlJ, kbCtrlK, kbCtrlL, kbCtrlM, kbCtrlN,
                             kbCtrlO, kbCtrlP, kbCtrlQ, kbCtrlR, kbCtrlS, kbCtrlT, kbCtrlU,
                             kbCtrlV, kbCtrlW, kbCtrlX, kbCtrlY, kbCtrlZ};
  const uint16_t alt[26] = {kbAltA, kbAltB, kbAltC, kbAltD, kbAltE, kbAltF, kbAltG, kbAltH, kbAltI,
                            kbAltJ, kbAltK, kbAltL, kbAltM, kbAltN, kbAltO, kbAltP, kbAltQ, kbAltR,
                            kbAltS, kbAltT, kbAltU, kbAltV, kbAltW, kbAltX, kbAltY, kbAltZ};
  for (int i = 0; i < 26; ++i) {
    const char letter = static_cast<char>('a' + i);
    SCOPED_TRACE(std::string(1, letter));
    TInputDecoder decoder;
    // Ctrl with a letter arrives as the letter's place in the alphabet: Ctrl+A is byte 1 and
    // Ctrl+Z is byte 26.
    decoder.Feed(std::string(1, static_cast<char>(i + 1)), 0);
    // Lower case matters here: ESC with a capital O also begins sequences such as ESC O P, so the
    // decoder would have to wait for more before it could report Alt+O.
    decoder.Feed(std::string("\x1b") + letter, 0);
    const std::vector<TEvent> events = PopAll(decoder);
    ASSERT_EQ(events.size(), 2u);
    // Tab, Backspace and Enter are the PC's own keys on those bytes.
    uint16_t expectedCtrl = ctrl[i];
    if (letter == 'h') expectedCtrl = kbBack;
    if (letter == 'i') expectedCtrl = kbTab;
    if (letter == 'm') expectedCtrl = kbEnter;
    EXPECT_EQ(events[0].keyDown.keyCode, expectedCtrl);
    // The character stays the received byte even where the key code was replaced: Tab still
    // carries 9 and Enter 13.
    EXPECT_EQ(events[0].keyDown.CharCode(), i + 1);
    EXPECT_EQ(events[1].keyDown.keyCode, alt[i]);
    EXPECT_EQ(events[1].keyDown.shiftState, kbAltShift);
    EXPECT_EQ(AltKeyOf(letter), alt[i]);
    // Capital letters lie 32 below small ones in ASCII ('a' is 97, 'A' is 65). Both cases map to
    // the same Alt key, and the way back gives the capital.
    EXPECT_EQ(AltKeyOf(static_cast<char>(letter - 32)), alt[i]);
    EXPECT_EQ(LetterOfAltKey(alt[i]), letter - 32);
  }
}

// Digits must survive the trip to an Alt key and back, and both functions answer 0 for anything
// they have no counterpart for.
TEST(InputDecoderKeys, AltDigitsAndNonLetters) {
  // Indexed by the digit's value, so kbAlt0 stands first.
  const uint16_t digits[10] = {kbAlt0, kbAlt1, kbAlt2, kbAlt3, kbAlt4,
                               kbAlt5, kbAlt6, kbAlt7, kbAlt8, kbAlt9};
  for (int d = 0; d < 10; ++d) {
    EXPECT_EQ(AltKeyOf(static_cast<char>('0' + d)), digits[d]);
    EXPECT_EQ(LetterOfAltKey(digits[d]), '0' + d);
  }
  EXPECT_EQ(AltKeyOf('.'), 0);
  EXPECT_EQ(AltKeyOf('\0'), 0);
  EXPECT_EQ(LetterOfAltKey(kbF1), 0);
  EXPECT_EQ(LetterOfAltKey(kbCtrlA), 0);  // a character code is no Alt key
  // Alt+Space is a key the decoder does report, but it stands for neither a letter nor a digit.
  EXPECT_EQ(LetterOfAltKey(kbAltSpace), 0);
}

// All the bytes go in before the first Pop, so ShiftState has to follow the event being read and
// not the last bytes fed. Otherwise Shift+Left would show the empty state of the F2 at the end.
TEST(InputDecoderKeys, KeysInARowKeepTheirOrderAndEachItsShiftState) {
  TInputDecoder decoder(FixedKeyTable());
  // The literal is split before "a" because a hex escape takes in every hex digit that follows:
  // "\x1ba" would be read as one escape and not as ESC and a letter.
  decoder.Feed(
      "\x1b[A\x1b[1;2Dx\x1bOP\x1b[3;2~\x1b"
      "a\x1b[[B",
      0);
  struct Expected {
    uint16_t key;
    uint8_t shift;
  };
  const Expected expected[] = {{kbUp, 0},       {kbLeft, S}, {0x2D78, 0}, {kbF1, 0},
                               {kbShiftDel, S}, {kbAltA, A}, {kbF2, 0}};
  for (const Expected& e : expected) {
    TEvent event;
    // Popped one at a time, since ShiftState has to be read between two events; PopAll would leave
    // only the last state to look at.
    ASSERT_TRUE(decoder.Pop(event));
    EXPECT_EQ(event.keyDown.keyCode, e.key);
    EXPECT_EQ(decoder.ShiftState(), e.shift);
  }
  TEvent event;
  EXPECT_FALSE(decoder.Pop(event));
}

TEST(InputDecoderKeys, LoneEscWaitsItsTimeThenBecomesTheEscKey) {
  TInputDecoder decoder;
  // Starting at 1000 shows that NextDeadline gives a point on the caller's clock, 1025, and not
  // the 25 ms still to wait.
  decoder.Feed("\x1b", 1000);
  TEvent event;
  EXPECT_FALSE(decoder.Pop(event));
  // A lone Esc waits 25 ms for the rest of a sequence.
  EXPECT_EQ(decoder.NextDeadline(), 1025);
  decoder.Expire(1024);
  EXPECT_FALSE(decoder.Pop(event));
  // The deadline itself counts as over: 1024 is too early, 1025 is enough.
  decoder.Expire(1025);
  ASSERT_TRUE(decoder.Pop(event));
  EXPECT_EQ(event.keyDown.keyCode, kbEsc);
  EXPECT_EQ(decoder.NextDeadline(), -1);
}

// Feeds `first` at time 0 and `second` at `gapMs`, then expires whatever still waits. A gap below
// 25 ms joins the two parts, a longer one separates them.
TEST(InputDecoderKeys, EscTimingDecidesBetweenEscAndAnEscSequence) {
  struct Case {
    const char* name;
    std::string first;
    int64_t gapMs;
    // Empty where the first part alone decides the result.
    std::string second;
    std::vector<uint16_t> keys;
  };
  // When the wait runs out, the outcome depends on what was held: ESC alone becomes Esc, ESC O
  // becomes Alt+O, and an unfinished ESC [ sequence with a number vanishes. Bytes that come later
  // are then plain text, so the "B" after "ESC [ 1 ;" is 0x3042, a capital B.
  const std::vector<Case> cases = {
      {"Alt+X in time", "\x1b", 10, "x", {kbAltX}},
      {"Esc then x", "\x1b", 30, "x", {kbEsc, 0x2D78}},
      {"arrow split in time", "\x1b[", 20, "A", {kbUp}},
      {"Esc then [A after the wait", "\x1b", 40, "[A", {kbEsc, 0x1A5B, 0x1E41}},
      {"unfinished sequence dropped", "\x1b[1;", 40, "B", {0x3042}},
      {"Esc O alone is Alt+O", "\x1bO", 40, "", {kbAltO}},
      {"Esc Esc is two Escs", "\x1b\x1b", 40, "", {kbEsc, kbEsc}},
      {"Esc before an arrow", "\x1b\x1b[D", 0, "", {kbEsc, kbLeft}},
      {"Esc before typed text", "\x1b\xc3\xa4", 0, "", {kbEsc, 0x84}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TInputDecoder decoder;
    decoder.Feed(c.first, 0);
    // No Expire comes in between, so Feed must itself settle an overdue wait before it looks at
    // the new bytes. In "Esc then x" the wait ended at 25 and the x comes at 30, which gives Esc
    // and x instead of Alt+X.
    decoder.Feed(c.second, c.gapMs);
    decoder.Expire(c.gapMs + 25);  // past the lone Esc wait
    std::vector<uint16_t> keys;
    for (const TEvent& e : PopAll(decoder)) keys.push_back(e.keyDown.keyCode);
    EXPECT_EQ(keys, c.keys);
  }
}

// A typed character past ASCII comes with its code point, and with its
// code-page-437 byte as the key code where it has one that is no control
// glyph; bytes of no character are dropped.
TEST(InputDecoderKeys, TypedUtf8ComesAsItsCharacterAndCodePage437Byte) {
  // `keys` and `characters` run in parallel, one entry of each for an event. Dropped bytes have no
  // entry in either.
  struct Case {
    std::string bytes;
    std::vector<uint16_t> keys;
    // 0 for ASCII keys, whose character is already in the key code. The euro sign, E2 82 AC, gives
    // 0x2000 + 0x80 + 0x2C = 0x20AC.
    std::vector<char32_t> characters;
  };
  // The ASCII letter after a dropped or codeless character shows that decoding picks up at the
  // right byte. After the lone lead C3, "f" is no continuation byte, so only the lead is lost and
  // "f" remains a key.
  const std::vector<Case> cases = {
      {"\xc3\xa4", {0x0084}, {0xE4}},        // ä
      {"\xc3\xa9", {0x0082}, {0xE9}},        // é
      {"\xc2\xa3", {0x009C}, {0xA3}},        // £
      {"\xc2\xb1", {0x00F1}, {0xB1}},        // ±
      {"\xe2\x94\x80", {0x00C4}, {0x2500}},  // ─
      {"a\xe2\x82\xac"
       "b",
       {0x1E61, 0x0000, 0x3062},
       {0, 0x20AC, 0}},  // € has no code
      {"\xf0\x9f\x98\x80"
       "c",
       {0x0000, 0x2E63},
       {0x1F600, 0}},  // an emoji
      {"\xe2\x98\xba"
       "d",
       {0x0000, 0x2064},
       {0x263A, 0}},  // ☺ would act as Ctrl+A: no code
      {"\x80"
       "e",
       {0x1265},
       {0}},  // a stray continuation byte
      {"\xc3"
       "f",
       {0x2166},
       {0}},  // a lead without its continuation
      {"\xc0\xaf"
       "g",
       {0x2267},
       {0}},  // an overlong "/"
      {"\xed\xa0\x80"
       "h",
       {0x2368},
       {0}},  // a surrogate
      {"\xff\xfe"
       "i",
       {0x1769},
       {0}},  // bytes no encoder writes
  };
  for (const Case& c : cases) {
    for (const std::vector<size_t>& cuts : EveryCut(c.bytes.size())) {
      SCOPED_TRACE(Hex(c.bytes) + " in " + std::to_string(cuts.size() + 1) + " pieces");
      TInputDecoder decoder;
      std::vector<uint16_t> keys;
      std::vector<char32_t> characters;
      for (const TEvent& e : FeedInPieces(decoder, c.bytes, cuts)) {
        EXPECT_EQ(e.what, evKeyDown);
        keys.push_back(e.keyDown.keyCode);
        characters.push_back(e.keyDown.character);
      }
      // Comparing whole vectors also catches an event too many or too few.
      EXPECT_EQ(keys, c.keys);
      EXPECT_EQ(characters, c.characters);
    }
  }
}

// An unfinished character waits the same 25 ms as a lone Esc, but leaves no event when the time is
// over.
TEST(InputDecoderKeys, UnfinishedUtf8IsDroppedAfterTheWait) {
  TInputDecoder decoder;
  decoder.Feed("\xe2\x82", 0);
  EXPECT_EQ(decoder.NextDeadline(), 25);
  // Joined to the held bytes, A4 would complete E2 82 A4, which is U+20A4. At 100 ms those bytes
  // are gone, so A4 is a stray continuation byte and is dropped as well, and only "z" comes out.
  decoder.Feed("\xa4z", 100);  // the rest came too late to belong
  std::vector<uint16_t> keys;
  for (const TEvent& e : PopAll(decoder)) keys.push_back(e.keyDown.keyCode);
  EXPECT_EQ(keys, std::vector<uint16_t>{0x2C7A});
}

// Most rows end in an ordinary letter, which must still come out as its own key after the bad
// bytes.
TEST(InputDecoderKeys, UnknownAndBrokenSequencesAreDroppedAndDecodingGoesOn) {
  struct Case {
    std::string bytes;
    std::vector<uint16_t> keys;
  };
  const std::vector<Case> cases = {
      {"\x1b[99~a", {0x1E61}},  // no such key number
      {"\x1b[?1;2c"
       "a",
       {0x1E61}},                // a terminal's answer to a query
      {"\x1b[201~b", {0x3062}},  // a paste's end marker without its start
      {"\x1b[12\x03"
       "c",
       {kbCtrlC, 0x2E63}},           // broken off by a control byte
      {"\x1b[1;2\x1b[B", {kbDown}},  // broken off by the next sequence
      {"\x1b[<0;5M"
       "d",
       {0x2064}},  // a mouse report short of a number
      {"\x1b[<128;5;5M"
       "e",
       {0x1265}},  // mouse buttons 8 to 11
      {"\x1bO\x01"
       "f",
       {kbAltO, kbCtrlA, 0x2166}},
      {"\x1b[[Z"
       "g",
       {0x2267}},
      {"\x1b\x01"
       "h",
       {0x2368}},  // Ctrl+Alt+A has no PC code
      {"\x1bO;;;;;;;;2P"
       "j",
       {kbF1, 0x246A}},  // more numbers than any key has
      {"\x1b[<0;1;1;1;1M"
       "k",
       {0x256B}},
      {std::string("\x1b[") + std::string(100, '1') + "~i", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Hex(c.bytes));
    TInputDecoder decoder;
    // Expire is not called, so the expected keys have to be ready from Feed alone; a decoder still
    // waiting for the end of a bad sequence would fail here.
    decoder.Feed(c.bytes, 0);
    std::vector<uint16_t> keys;
    for (const TEvent& e : PopAll(decoder)) keys.push_back(e.keyDown.keyCode);
    // Only the row with the digit run is this long, 2 + 100 + 2 = 104 bytes. Its empty `keys` is
    // not compared; just the last key is checked, and it must be "i".
    if (c.bytes.size() > 100) {
      // An endless run of digits may come out as text, but never hangs on.
      EXPECT_EQ(keys.empty() ? 0 : keys.back(), 0x1769);
    } else {
      EXPECT_EQ(keys, c.keys);
    }
  }
}

// Two table strings share a beginning: ESC # 7 is a key by itself and also the start of ESC # 7 q.
// The decoder can settle on the short one only when the next byte rules out the long one.
TEST(InputDecoderKeys, TableSequencesWaitForTheirLastByteAndWinOverBuiltInForms) {
  // A table whose F-key strings differ from what the decoder knows by itself.
  TInputDecoder decoder({{"\x1b[15~", kbF6, 0}, {"\x1b#7q", kbF7, 0}, {"\x1b#7", kbF8, 0}});
  // Must come out as F6, as this table says, and not as the usual F5.
  decoder.Feed("\x1b[15~", 0);
  decoder.Feed("\x1b#", 0);
  EXPECT_EQ(decoder.NextDeadline(), 25);
  // The "7q" completes the waiting ESC # to the longer string, F7. In the second sequence "x" does
  // not fit, so ESC # 7 counts as F8 and "x" is typed text.
  decoder.Feed("7q\x1b#7x", 0);
  std::vector<uint16_t> keys;
  for (const TEvent& e : PopAll(decoder)) keys.push_back(e.keyDown.keyCode);
  // The parentheses around the vector keep the preprocessor from taking the commas in the braces
  // as separators between macro arguments.
  EXPECT_EQ(keys, (std::vector<uint16_t>{kbF6, kbF7, kbF8, 0x2D78}));
}

}  // namespace
