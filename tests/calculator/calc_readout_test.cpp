/*
 * Feeds key characters straight into calculator readouts and checks the number, sign, entry state
 * and pending operator they leave. No dialog or application is involved; the drawing test supplies
 * a small root group with its own buffer. The number's text and its sign are separate fields, so a
 * result of -2 is expected as "2" with '-'. The later tests turn a readout into bytes, compare or
 * alter them, and construct a new readout from them.
 */
#include "calculator/calc_readout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/key_codes.h"
#include "platform/screen/screen_buffer.h"
#include "platform/streams/stream.h"
#include "platform/views/group.h"

namespace {

// Key sequences are written as the characters typed: "\b" backspace, "\x1b"
// escape, "\r" Enter, "\xF1" the ± key.
void PressKeys(TCalcReadout& readout, std::string_view keys) {
  // Where char is signed, '\xF1' is negative; the cast hands PressKey the value 0xF1 instead.
  for (char key : keys) readout.PressKey(static_cast<uint8_t>(key));
}

// n must not be negative, because the cast would turn it into an enormous length.
std::string Repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

struct KeyCase {
  // A std::string, since some sequences are joined from Repeat and a literal.
  std::string keys;
  const char* text;
  char sign;
};

// Some cases in steps: "5+-3=" gives 2 because the second operator replaces the first. "2*3=+4="
// gives 10 because the result 6 becomes the left operand. With '+' or '-' the percentage is taken
// of the left operand, so "200+10%" adds 20; with '*' or '/' it is a plain fraction, so "200/10%"
// is 200 / 0.1 = 2000.
TEST(CalcReadout, KeySequencesLeaveTheirDisplay) {
  // Eleven digits survive rounding unchanged. Times 10000 they make fifteen digits, the longest
  // number that fits; times 100000 they make sixteen, which gives Error.
  const std::string nines11 = Repeat('9', 11);
  // Rounding to eleven significant digits carries this up to 1000000000000000, sixteen digits, so
  // even adding 0 ends in Error.
  const std::string nines15 = Repeat('9', 15);
  const KeyCase cases[] = {
      {"", "0", ' '},
      // Chains apply each operator at once, without precedence.
      {"12+3=", "15", ' '},
      {"2+3*4=", "20", ' '},
      {"2*3=+4=", "10", ' '},
      {"12+3", "3", ' '},
      {"12+", "12", ' '},
      {"3-5=", "2", '-'},
      {"2+3\r", "5", ' '},
      {"2+3==", "5", ' '},
      {"5+-3=", "2", ' '},
      // Results and their rounding.
      {"1/3=", "0.3333333333", ' '},
      {"2/3=", "0.6666666667", ' '},
      {"10/4=", "2.5", ' '},
      {"1/3=*3=", "0.9999999999", ' '},
      {"0.1+0.2=", "0.3", ' '},
      {"123456789012+0=", "123456789010", ' '},
      {"123456789016+0=", "123456789020", ' '},
      {"99999999999.5+0=", "100000000000", ' '},
      {nines11 + "*10000=", "999999999990000", ' '},
      {nines11 + "*100000=", "Error", ' '},
      {nines15 + "+0=", "Error", ' '},
      {"0.00000000006+0=", "0.0000000001", ' '},
      {"0.00000000001-0.00000000002=", "0", '-'},
      {"0-0.00000000004=", "0", '-'},
      // Percent after each operator, and with nothing pending.
      {"200+10%", "220", ' '},
      {"200-10%", "180", ' '},
      {"200*10%", "20", ' '},
      {"200/10%", "2000", ' '},
      {"50%", "50", ' '},
      {"2+3=%", "5", ' '},
      {"200+10%=", "220", ' '},
      // Division by zero and the error state.
      {"7/0=", "Error", ' '},
      {"7/0=5", "Error", ' '},
      {"7/0=+", "Error", ' '},
      {"7/0=\xF1", "Error", ' '},
      {"7/0=\b", "Error", ' '},
      {"7/0=c", "0", ' '},
      {"7/0=C4+1=", "5", ' '},
      {"200/0%", "Error", ' '},
      // Typing: the first digit replaces 0, fifteen characters at most.
      {"007", "7", ' '},
      {"1234567890123456", "123456789012345", ' '},
      {"12345678901234.5", "12345678901234.", ' '},
      {"123456789012345.", "123456789012345", ' '},
      {".", "0.", ' '},
      {"..", "0.", ' '},
      {"1.2.3", "1.23", ' '},
      {"2+3=.5", "0.5", ' '},
      // Backspace and escape.
      {"5\b", "0", ' '},
      {"12\b", "1", ' '},
      {"12\x1b", "1", ' '},
      {"0.\b", "0", ' '},
      {"2+3=\b", "0", ' '},
      {"3-5=\b", "0", ' '},
      // The sign key, before and after typing.
      {"\xF1", "0", '-'},
      {"_5", "5", ' '},
      {"5_", "5", '-'},
      {"5__", "5", ' '},
      {"5_+3=", "2", '-'},
      {"5+_3=", "8", ' '},
      {"3-5=\xF1", "2", ' '},
      {"5_\b", "0", '-'},
      // C clears, the accumulator is reloaded by the next operator.
      {"12+3c", "0", ' '},
      {"12+3C=", "0", ' '},
      // Keys the calculator does not know change nothing.
      {"5x\t!", "5", ' '},
  };
  for (const auto& c : cases) {
    // A new readout for each case, so no operator, accumulator or error state carries over.
    TCalcReadout readout(TRect(0, 0, 18, 1));
    PressKeys(readout, c.keys);
    EXPECT_EQ(readout.displayText, c.text) << "keys: " << c.keys;
    EXPECT_EQ(readout.signChar, c.sign) << "keys: " << c.keys;
  }
}

TEST(CalcReadout, ErrorStateTakesTheKeyAsOperatorAndZeroAsOperand) {
  TCalcReadout readout(TRect(0, 0, 18, 1));
  // The '*' first carries out 7 / 0, which fails, and is still recorded as the pending operator.
  PressKeys(readout, "7/0*");
  EXPECT_EQ(readout.entryState, esError);
  EXPECT_EQ(readout.pendingOp, '*');
  EXPECT_TRUE(readout.accumulator.IsZero());
  // Digits and operators are ignored in the error state, so '*' stays pending until C resets it to
  // '='.
  PressKeys(readout, "5+=");
  EXPECT_EQ(readout.pendingOp, '*');
  PressKeys(readout, "c");
  EXPECT_EQ(readout.entryState, esStart);
  EXPECT_EQ(readout.pendingOp, '=');
}

TEST(CalcReadout, StatesFollowTypingAndOperators) {
  TCalcReadout readout(TRect(0, 0, 18, 1));
  EXPECT_EQ(readout.entryState, esStart);
  EXPECT_EQ(readout.pendingOp, '=');
  // The sign key does not count as typing. The next digit therefore starts a fresh number and
  // drops the sign, which is why "_5" shows a positive 5.
  PressKeys(readout, "_");
  EXPECT_EQ(readout.entryState, esStart);
  PressKeys(readout, "4");
  EXPECT_EQ(readout.entryState, esTyping);
  // The pending operator is still '=', so '+' simply loads the typed 4 into the accumulator.
  PressKeys(readout, "+");
  EXPECT_EQ(readout.entryState, esStart);
  EXPECT_EQ(readout.accumulator.ToDouble(), 4.0);
  PressKeys(readout, "*");  // replaces the operator, reloads the accumulator
  EXPECT_EQ(readout.pendingOp, '*');
  EXPECT_EQ(readout.accumulator.ToDouble(), 4.0);
}

// A root group drawing into a screen buffer of its own size.
struct Screen {
  explicit Screen(int width) : buffer(width, 1), root(TRect(0, 0, width, 1)) {
    root.AttachScreen(&buffer);
  }
  std::string Row() const {
    std::string row;
    for (int x = 0; x < buffer.Width(); ++x) row += static_cast<char>(buffer.At(x, 0).ch);
    return row;
  }
  // Declared before root, which is given its address, so the buffer is destroyed after the group
  // that draws into it.
  TScreenBuffer buffer;
  TGroup root;
};

TEST(CalcReadout, DrawsTheNumberRightAlignedWithTheSignJustLeftOfIt) {
  Screen screen(18);
  auto* readout = screen.root.Adopt(std::make_unique<TCalcReadout>(TRect(0, 0, 18, 1)));
  // Needed once for the first picture; the key presses below show up without another call.
  screen.root.Redraw();
  EXPECT_EQ(screen.Row(), "                0 ");
  PressKeys(*readout, "3-5=");
  EXPECT_EQ(screen.Row(), "               -2 ");
  // The leading c clears the previous result, and the sign comes last because a digit typed after
  // it would drop it. Fifteen digits fill columns 2 to 16, the minus takes column 1, and columns 0
  // and 17 stay blank.
  PressKeys(*readout, "c123456789012345_");
  EXPECT_EQ(screen.Row(), " -123456789012345 ");
  PressKeys(*readout, "c7/0=");
  EXPECT_EQ(screen.Row(), "            Error ");
  // Its one colour is entry 19 of the owner's palette.
  EXPECT_EQ(readout->GetPalette()->Size(), 1);
  // Palette entries count from 1, so this is the first and sole entry.
  EXPECT_EQ((*readout->GetPalette())[1], 19);
  // Column 0 is blank and column 16 holds the last letter of "Error"; both must have the same
  // colour.
  EXPECT_EQ(screen.buffer.At(0, 0).attr, screen.buffer.At(16, 0).attr);
}

TEST(CalcReadout, ConsumesEveryKeyAndTheButtonsBroadcastOnly) {
  TCalcReadout readout(TRect(0, 0, 18, 1));
  EXPECT_EQ(readout.options & ofSelectable, ofSelectable);
  EXPECT_EQ(readout.eventMask, evKeyDown | evBroadcast);
  // The casts give the list elements one common type, which the range-for needs to deduce the
  // list.
  for (uint16_t key : {uint16_t('7'), uint16_t(kbTab), uint16_t(kbUp), uint16_t(kbF1),
                       uint16_t(kbEsc), uint16_t(kbEnter)}) {
    TEvent event = TEvent::Key(key);
    readout.HandleEvent(event);
    // Keys without a function here are consumed as well, so Tab or an arrow cannot go on to move
    // the focus.
    EXPECT_EQ(event.what, evNothing) << std::hex << key;
  }
  EXPECT_EQ(readout.displayText, "0");  // 7, then escape took it back
  // A broadcast with a command other than the buttons' must be left for other views.
  TEvent other = TEvent::Broadcast(cmCommandSetChanged);
  readout.HandleEvent(other);
  EXPECT_EQ(other.what, evBroadcast);
}

std::vector<uint8_t> StoredBytes(const TCalcReadout& readout) {
  TMemoryStream stream;
  // Store is called directly, so the bytes begin with the view record and not with the type number
  // that Put writes ahead of it.
  readout.Store(stream);
  return stream.Bytes();
}

// Fixes the stored layout: 22 bytes of view record, then the state at offset 22, the text length
// at 23, fifteen text bytes from 24, the sign at 39, the operator at 40 and the six-byte
// accumulator from 41. Numbers of two bytes are written low byte first, and unused text bytes are
// zero.
TEST(CalcReadout, StoresItsRecordByteForByte) {
  TCalcReadout readout(TRect(3, 2, 21, 3));
  PressKeys(readout, "12+3");
  // clang-format off
  const std::vector<uint8_t> expected = {
      // The view record: origin, size, cursor, grow and drag mode, help
      // context, state, options, event mask.
      3, 0, 2, 0, 18, 0, 1, 0, 0, 0, 0, 0, 0x00, dmLimitLoY, 0, 0, 0x01, 0x00, 0x01, 0x00,
      0x10, 0x02,
      // Typing, the text "3" in 15 bytes, the sign, the operator.
      esTyping, 1, '3', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, ' ', '+',
      // The accumulator 12.
      0x84, 0x00, 0x00, 0x00, 0x00, 0x40};
  // clang-format on
  EXPECT_EQ(StoredBytes(readout), expected);
}

TEST(CalcReadout, ALoadedReadoutContinuesThePendingOperation) {
  TCalcReadout readout(TRect(3, 2, 21, 3));
  // Leaves 12 + -3 pending, so the '=' pressed after loading must give 9.
  PressKeys(readout, "12+3_");
  TMemoryStream stream(StoredBytes(readout));
  TCalcReadout loaded(stream);
  ASSERT_TRUE(stream.Ok());
  EXPECT_EQ(loaded.displayText, "3");
  EXPECT_EQ(loaded.signChar, '-');
  EXPECT_EQ(loaded.GetBounds(), TRect(3, 2, 21, 3));
  PressKeys(loaded, "=");
  EXPECT_EQ(loaded.displayText, "9");
  // 22 bytes of view record and 25 of the readout's own. The text slot has a fixed size, so the
  // length does not depend on the number shown.
  EXPECT_EQ(StoredBytes(loaded).size(), 47u);
}

TEST(CalcReadout, LoadRejectsRecordsStoreNeverWrites) {
  TCalcReadout readout(TRect(3, 2, 21, 3));
  PressKeys(readout, "7/0=");
  const std::vector<uint8_t> errorRecord = StoredBytes(readout);
  TCalcReadout typing(TRect(3, 2, 21, 3));
  PressKeys(typing, "1.5");
  const std::vector<uint8_t> typingRecord = StoredBytes(typing);
  struct Corruption {
    const char* what;
    // Refers to one of the two records above, which outlive the table.
    const std::vector<uint8_t>& record;
    size_t offset;
    uint8_t value;
  };
  // Each case changes a single byte. In the typing record "1.5" occupies offsets 24 to 26, so 'x'
  // at 25 makes "1x5" and '.' at 26 makes "1..". The last three cases use values that are valid
  // alone but contradict the rest of the record.
  const Corruption cases[] = {
      {"state above 2", typingRecord, 22, 3},
      {"empty text", typingRecord, 23, 0},
      {"text of 16", typingRecord, 23, 16},
      {"letter in a number", typingRecord, 25, 'x'},
      {"second point", typingRecord, 26, '.'},
      {"sign other than blank or minus", typingRecord, 39, '+'},
      {"unknown operator", typingRecord, 40, 'x'},
      {"Error while typing", errorRecord, 22, esTyping},
      {"number in the error state", typingRecord, 22, esError},
      {"Error with a minus", errorRecord, 39, '-'},
  };
  for (const auto& c : cases) {
    // Works on a copy, so one altered byte does not reach the next case.
    std::vector<uint8_t> bytes = c.record;
    bytes[c.offset] = c.value;
    TMemoryStream stream(bytes);
    TCalcReadout loaded(stream);
    // Construction completes even for a bad record; the refusal is noted in the stream, which the
    // loader has to check.
    EXPECT_TRUE(stream.Rejected()) << c.what;
  }
  // The unaltered records must load, which ties the rejections above to the changed byte.
  for (const auto* good : {&errorRecord, &typingRecord}) {
    TMemoryStream stream(*good);
    TCalcReadout loaded(stream);
    EXPECT_FALSE(stream.Rejected());
  }
}

TEST(CalcReadout, ALoadedAccumulatorAtTheFormatsLimitsGivesErrorOrZero) {
  struct Case {
    std::array<uint8_t, 6> accumulator;
    char op;
    const char* keys;
    const char* text;
  };
  // The first three accumulators have the format's largest magnitude, so a product overflows and a
  // sum is far too long for fifteen digits. The last two have its smallest nonzero value, and
  // dividing or shrinking it further gives 0.
  const Case cases[] = {
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, '*', "99=", "Error"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, '+', "1=", "Error"},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, '+', "2%", "Error"},
      {{0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, '/', "99=", "0"},
      {{0x01, 0x00, 0x00, 0x00, 0x00, 0x00}, '*', "0.00000000001=", "0"},
  };
  for (const auto& c : cases) {
    TCalcReadout stored(TRect(3, 2, 21, 3));
    // The fields are set directly because such accumulators cannot be typed in fifteen characters.
    // The state stays at start, so the first key after loading begins the right operand.
    stored.pendingOp = c.op;
    stored.accumulator = TReal48(c.accumulator);
    TMemoryStream stream(StoredBytes(stored));
    TCalcReadout loaded(stream);
    ASSERT_TRUE(stream.Ok());
    PressKeys(loaded, c.keys);
    EXPECT_EQ(loaded.displayText, c.text) << c.op << c.keys;
  }
}

}  // namespace
