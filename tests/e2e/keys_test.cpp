// The terminal input as a user's terminal drives it: keys typed through tmux
// and mouse reports written to the pane reach the key probe as the platform's
// key codes, Shift states and cells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace {

// The probe runs under several terminal descriptions: whatever terminfo says,
// the keys that tmux sends must keep their meaning.
class KeyProbeTest : public ::testing::TestWithParam<const char*> {
 protected:
  KeyProbeTest() : session(std::string(PROBE_DIR) + "/keyprobe", Options()) {}

  static TmuxSession::Options Options() {
    TmuxSession::Options options;
    options.term = GetParam();
    options.width = 80;
    options.height = 50;
    return options;
  }

  void SetUp() override {
    ASSERT_TRUE(session.Started());
    ASSERT_TRUE(session.WaitFor("keyprobe ready")) << session.Capture();
    // Button-motion tracking with SGR coordinates is on while the input runs,
    // where the terminal has a mouse: not the Linux console, nor a dumb
    // terminal (the probe has no display to drive it as xterm). Mouse
    // reports that arrive anyway are still read.
    const std::string term = GetParam();
    const bool mouse = term != "linux" && term != "dumb";
    EXPECT_EQ(session.Format("#{mouse_button_flag} #{mouse_sgr_flag}"), mouse ? "1 1" : "0 0");
  }

  // Waits for the probe's next event line to read `expected`.
  void ExpectNext(const std::string& expected, const std::string& sent) {
    const std::string line = std::to_string(++eventCount) + ": " + expected;
    const bool arrived = session.WaitFor([&](const std::string&) {
      for (std::string row : session.CaptureLines()) {
        while (!row.empty() && row.back() == ' ') row.pop_back();
        if (row == line) return true;
      }
      return false;
    });
    EXPECT_TRUE(arrived) << sent << " should give \"" << line << "\"; screen:\n"
                         << session.Capture();
    if (!arrived) eventCount = LatestEventNumber();  // so that later keys still line up
  }

  // The number of the latest event line on the screen.
  int LatestEventNumber() {
    int latest = 0;
    for (const std::string& row : session.CaptureLines()) {
      const int number = std::atoi(row.c_str());
      if (number > latest && row.find(':') != std::string::npos) latest = number;
    }
    return latest;
  }

  void ExpectQuitEndsTheProbe() {
    ASSERT_TRUE(session.SendKeys({"q", "u", "i", "t"}));
    ASSERT_TRUE(session.WaitForExit());
    EXPECT_EQ(session.ExitStatus(), 0);
    // tmux may still be reading the probe's last output when it sees the
    // exit, so the modes are polled for rather than read once.
    const bool mouseOff =
        session.WaitForFormat("#{mouse_any_flag} #{mouse_sgr_flag}",
                              [](const std::string& flags) { return flags == "0 0"; });
    EXPECT_TRUE(mouseOff) << "mouse reporting left on";
  }

  TmuxSession session;
  int eventCount = 0;
};

TEST_P(KeyProbeTest, EveryKeyOfTheMenusStatusLineAndEditorArrivesWithItsShiftState) {
  struct Case {
    const char* tmuxKey;
    const char* line;
  };
  const std::vector<Case> cases = {
      {"F1", "key 3B00 shift 00"},       {"F2", "key 3C00 shift 00"},
      {"F3", "key 3D00 shift 00"},       {"F4", "key 3E00 shift 00"},
      {"F5", "key 3F00 shift 00"},       {"F6", "key 4000 shift 00"},
      {"F7", "key 4100 shift 00"},       {"F8", "key 4200 shift 00"},
      {"F9", "key 4300 shift 00"},       {"F10", "key 4400 shift 00"},
      {"S-F6", "key 5900 shift 02"},     {"C-F5", "key 6200 shift 04"},
      {"M-F3", "key 6A00 shift 08"},     {"M-x", "key 2D00 shift 08"},
      {"M-BSpace", "key 0800 shift 08"}, {"S-DC", "key 0700 shift 02"},
      {"C-IC", "key 0400 shift 04"},     {"S-IC", "key 0500 shift 02"},
      {"C-DC", "key 0600 shift 04"},     {"Up", "key 4800 shift 00"},
      {"Down", "key 5000 shift 00"},     {"Left", "key 4B00 shift 00"},
      {"Right", "key 4D00 shift 00"},    {"S-Left", "key 4B00 shift 02"},
      {"S-Right", "key 4D00 shift 02"},  {"S-Up", "key 4800 shift 02"},
      {"S-Down", "key 5000 shift 02"},   {"C-Left", "key 7300 shift 04"},
      {"C-Right", "key 7400 shift 04"},  {"Home", "key 4700 shift 00"},
      {"End", "key 4F00 shift 00"},      {"C-Home", "key 7700 shift 04"},
      {"C-End", "key 7500 shift 04"},    {"PPage", "key 4900 shift 00"},
      {"NPage", "key 5100 shift 00"},    {"C-PPage", "key 8400 shift 04"},
      {"C-NPage", "key 7600 shift 04"},  {"IC", "key 5200 shift 00"},
      {"DC", "key 5300 shift 00"},       {"Tab", "key 0F09 shift 00"},
      {"BTab", "key 0F00 shift 02"},     {"Enter", "key 1C0D shift 00"},
      {"Escape", "key 011B shift 00"},   {"BSpace", "key 0E08 shift 00"},
      {"C-a", "key 1E01 shift 04"},      {"C-c", "key 2E03 shift 04"},
      {"C-k", "key 250B shift 04"},      {"C-q", "key 1011 shift 04"},
      {"C-s", "key 1F13 shift 04"},      {"C-y", "key 1519 shift 04"},
      {"C-z", "key 2C1A shift 04"},      {"C-\\", "key 2B1C shift 04"},
      {"M-1", "key 7800 shift 08"},      {"M-a", "key 1E00 shift 08"},
      {"x", "key 2D78 shift 00"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(session.SendKeys({c.tmuxKey}));
    ExpectNext(c.line, c.tmuxKey);
  }
  // Ctrl+A to Ctrl+Z, none taken by the terminal as a signal, flow control or
  // line editing; Ctrl+H, Ctrl+I and Ctrl+M are Backspace, Tab and Enter.
  const char* ctrlLetters[26] = {
      "key 1E01 shift 04", "key 3002 shift 04", "key 2E03 shift 04", "key 2004 shift 04",
      "key 1205 shift 04", "key 2106 shift 04", "key 2207 shift 04", "key 0E08 shift 00",
      "key 0F09 shift 00", "key 240A shift 04", "key 250B shift 04", "key 260C shift 04",
      "key 1C0D shift 00", "key 310E shift 04", "key 180F shift 04", "key 1910 shift 04",
      "key 1011 shift 04", "key 1312 shift 04", "key 1F13 shift 04", "key 1414 shift 04",
      "key 1615 shift 04", "key 2F16 shift 04", "key 1117 shift 04", "key 2D18 shift 04",
      "key 1519 shift 04", "key 2C1A shift 04"};
  for (int i = 0; i < 26; ++i) {
    const std::string key = std::string("C-") + static_cast<char>('a' + i);
    ASSERT_TRUE(session.SendKeys({key}));
    ExpectNext(ctrlLetters[i], key);
  }
  ExpectQuitEndsTheProbe();
}

TEST_P(KeyProbeTest, TypedNonAsciiTextArrivesAsItselfAndAsCodePage437) {
  ASSERT_TRUE(session.SendLiteral("\xc3\xa4\xe2\x82\xac\xc2\xb1"));  // ä, € (no byte), ±
  ExpectNext("key 0084 shift 00 char U+00E4", "a-umlaut");
  ExpectNext("key 0000 shift 00 char U+20AC", "euro");
  ExpectNext("key 00F1 shift 00 char U+00B1", "plus-minus");
  ExpectQuitEndsTheProbe();
}

TEST_P(KeyProbeTest, ClickAndDragArriveWhereTheyWereMade) {
  ASSERT_TRUE(session.SendBytes("\x1b[<0;11;6M"));
  ExpectNext("down 1 x 10 y 5 shift 00 double 0", "press");
  ASSERT_TRUE(session.SendBytes("\x1b[<0;11;6m"));
  ExpectNext("up 1 x 10 y 5", "release");
  ASSERT_TRUE(session.SendBytes("\x1b[<0;11;6M"));
  ExpectNext("down 1 x 10 y 5 shift 00 double 1", "second press");
  ASSERT_TRUE(session.SendBytes("\x1b[<0;11;6m"));
  ExpectNext("up 1 x 10 y 5", "second release");

  ASSERT_TRUE(session.SendBytes("\x1b[<6;31;12M"));  // right button with Shift
  ExpectNext("down 2 x 30 y 11 shift 02 double 0", "shift right press");
  ASSERT_TRUE(session.SendBytes("\x1b[<38;40;20M\x1b[<38;61;21M"));
  ExpectNext("move 2 x 39 y 19", "drag");
  ExpectNext("move 2 x 60 y 20", "drag on");
  ASSERT_TRUE(session.SendBytes("\x1b[<6;61;21m"));
  ExpectNext("up 2 x 60 y 20", "drop");
  ExpectQuitEndsTheProbe();
}

TEST_P(KeyProbeTest, HeldButtonRepeatsUntilReleased) {
  ASSERT_TRUE(session.SendBytes("\x1b[<0;5;5M"));
  ExpectNext("down 1 x 4 y 4 shift 00 double 0", "press");
  ExpectNext("auto 1 x 4 y 4", "holding");
  ExpectNext("auto 1 x 4 y 4", "still holding");
  ASSERT_TRUE(session.SendBytes("\x1b[<0;5;5m"));
  // Repeats may have come before the release was read; find the release.
  const bool released = session.WaitFor(
      [](const std::string& screen) { return screen.find(": up 1 x 4 y 4") != std::string::npos; });
  EXPECT_TRUE(released) << session.Capture();
  ExpectQuitEndsTheProbe();
}

TEST_P(KeyProbeTest, TerminalResizeIsNoticed) {
  ASSERT_TRUE(session.Run({"resize-window", "-t", "qm", "-x", "100", "-y", "40"}).Ok());
  EXPECT_TRUE(session.WaitFor("resize")) << session.Capture();
  // Keys still arrive after the signal.
  ASSERT_TRUE(session.SendKeys({"F2"}));
  ExpectNext("key 3C00 shift 00", "F2");
  ExpectQuitEndsTheProbe();
}

INSTANTIATE_TEST_SUITE_P(Terminals, KeyProbeTest,
                         ::testing::Values("tmux-256color", "xterm-256color", "screen", "linux",
                                           "dumb"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                           std::string name = param.param;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

}  // namespace
