/*
 * Checks the key tables that TerminfoKeyTable builds for terminals given by name. For
 * xterm-256color each expected sequence is looked up in the table and then fed to a decoder built
 * from that table, so the entry and its decoding must agree. An unknown name must give an empty
 * table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/input/terminal_input.h"
#include "tests/input/decoder_support.h"

namespace {

// Returns the first entry whose bytes match in full, or null. The pointer leads into the table, so
// the table must outlive it.
const TKeySequence* Find(const TKeyTable& table, const std::string& bytes) {
  for (const TKeySequence& entry : table) {
    if (entry.bytes == bytes) return &entry;
  }
  return nullptr;
}

TEST(TerminfoKeyTable, XtermDescriptionGivesPlainAndModifiedKeys) {
  const TKeyTable table = TerminfoKeyTable("xterm-256color");
  struct Expected {
    // Used only to label failures; the lookup goes by bytes.
    const char* capability;
    std::string bytes;
    uint16_t keyCode;
    // Shift+Left keeps the plain kbLeft and shows Shift only here, while Ctrl+Left has both its
    // own code, kbCtrlLeft, and kbCtrlShift. A test of the code alone would miss the first.
    uint8_t shift;
  };
  const std::vector<Expected> expected = {
      {"kf1", "\x1bOP", kbF1, 0},
      {"kf10", "\x1b[21~", kbF10, 0},
      {"khome", "\x1bOH", kbHome, 0},
      {"kdch1", "\x1b[3~", kbDel, 0},
      {"kcbt", "\x1b[Z", kbShiftTab, kbLeftShift},
      {"kDC", "\x1b[3;2~", kbShiftDel, kbLeftShift},
      {"kLFT", "\x1b[1;2D", kbLeft, kbLeftShift},
      {"kUP", "\x1b[1;2A", kbUp, kbLeftShift},
      {"kLFT5", "\x1b[1;5D", kbCtrlLeft, kbCtrlShift},
      {"kRIT5", "\x1b[1;5C", kbCtrlRight, kbCtrlShift},
      {"kHOM5", "\x1b[1;5H", kbCtrlHome, kbCtrlShift},
      {"kEND5", "\x1b[1;5F", kbCtrlEnd, kbCtrlShift},
      {"kPRV5", "\x1b[5;5~", kbCtrlPgUp, kbCtrlShift},
      {"kNXT5", "\x1b[6;5~", kbCtrlPgDn, kbCtrlShift},
      {"kDC5", "\x1b[3;5~", kbCtrlDel, kbCtrlShift},
      {"kIC5", "\x1b[2;5~", kbCtrlIns, kbCtrlShift},
      {"kIC2 (kIC)", "\x1b[2;2~", kbShiftIns, kbLeftShift},
      {"kLFT3", "\x1b[1;3D", kbLeft, kbAltShift},
      {"kDN6", "\x1b[1;6B", kbDown, kbLeftShift | kbCtrlShift},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.capability);
    const TKeySequence* entry = Find(table, e.bytes);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->keyCode, e.keyCode);
    EXPECT_EQ(entry->shiftState, e.shift);

    TInputDecoder decoder(table);
    decoder.Feed(e.bytes, 0);
    // There is no Expire call, so a complete sequence must give its one event at once, without
    // waiting for a deadline.
    const std::vector<TEvent> events = PopAll(decoder);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].keyDown.keyCode, e.keyCode);
    EXPECT_EQ(events[0].keyDown.shiftState, e.shift);
  }
}

TEST(TerminfoKeyTable, LinuxConsoleFunctionKeysComeFromItsDescription) {
  const TKeyTable table = TerminfoKeyTable("linux");
  const TKeySequence* f1 = Find(table, "\x1b[[A");
  ASSERT_NE(f1, nullptr);
  EXPECT_EQ(f1->keyCode, kbF1);
}

TEST(TerminfoKeyTable, UnknownTerminalGivesAnEmptyTable) {
  EXPECT_TRUE(TerminfoKeyTable("no-such-terminal-quillmar").empty());
}

}  // namespace
