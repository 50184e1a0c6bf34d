// The terminal display seen through a real terminal emulator (tmux): the
// glyph probe's 16 by 16 grid of all 256 codes, and the terminal given back
// however the program ends.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "platform/screen/cp437.h"
#include "tests/e2e/tmux_session.h"

namespace {

const std::string kGlyphProbe = std::string(PROBE_DIR) + "/glyphprobe";

// The probe under a shell that reports its exit status and then stays, so
// that the pane can be inspected after the probe has ended.
std::string ReportingProbe() {
  return "sh -c 'ulimit -c 0; " + kGlyphProbe + "; echo exit=$?; exec sleep 600'";
}

std::vector<char32_t> DecodeUtf8(const std::string& text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t ch = length == 1 ? c : c & (0x7F >> length);
    for (size_t k = 1; k < length && i + k < text.size(); ++k)
      ch = (ch << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(ch);
    i += length;
  }
  return out;
}

pid_t ProbePid(TmuxSession& tmux) {
  std::string screen = tmux.Capture();
  size_t at = screen.find("glyphprobe pid ");
  if (at == std::string::npos) return -1;
  return static_cast<pid_t>(std::atoi(screen.c_str() + at + 15));
}

// The probe is showing its grid on the alternate screen with the cursor hidden.
void ExpectProbeRunning(TmuxSession& tmux) {
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("glyphprobe pid")) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "1");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "0");
}

void ExpectTerminalGivenBack(TmuxSession& tmux) {
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0") << "back on the normal screen";
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1") << "cursor visible";
  // The shell's line shows where the program was started: the grid went with
  // the alternate screen.
  EXPECT_EQ(tmux.Capture().find("glyphprobe pid"), std::string::npos);
}

TEST(Screen, AllGlyphsArriveAsTheirUnicodeCharacters) {
  for (const char* term : {"tmux-256color", "xterm-256color"}) {
    SCOPED_TRACE(term);
    TmuxSession::Options options;
    options.term = term;
    TmuxSession tmux(kGlyphProbe, options);
    ExpectProbeRunning(tmux);
    std::vector<std::string> rows = tmux.CaptureLines();
    ASSERT_GE(rows.size(), 18u);
    for (int r = 0; r < 16; ++r) {
      std::vector<char32_t> cells = DecodeUtf8(rows[2 + r]);
      ASSERT_GE(cells.size(), 20u) << "row " << r << ": " << rows[2 + r];
      for (int c = 0; c < 16; ++c) {
        int code = r * 16 + c;
        EXPECT_EQ(static_cast<uint32_t>(cells[4 + c]),
                  static_cast<uint32_t>(Cp437ToUnicode(static_cast<uint8_t>(code))))
            << "code " << code;
      }
      EXPECT_EQ(cells[3], U' ');
      // Cells erased rather than written read back as nothing at all.
      if (cells.size() > 20) {
        EXPECT_EQ(cells[20], U' ') << "nothing spills past the grid in row " << r;
      }
    }
    // The rows' colours: yellow on blue, then white on red.
    std::vector<std::string> coloured = tmux.CaptureLines(/*colours=*/true);
    ASSERT_GE(coloured.size(), 4u);
    EXPECT_NE(coloured[2].find("93"), std::string::npos) << coloured[2];
    EXPECT_NE(coloured[2].find("44"), std::string::npos) << coloured[2];
    EXPECT_NE(coloured[3].find("97"), std::string::npos) << coloured[3];
    EXPECT_NE(coloured[3].find("41"), std::string::npos) << coloured[3];
  }
}

TEST(Screen, NormalExitGivesTheTerminalBackWithStatusZero) {
  TmuxSession tmux(ReportingProbe());
  ExpectProbeRunning(tmux);
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitFor("exit=0")) << tmux.Capture();
  ExpectTerminalGivenBack(tmux);

  TmuxSession direct(kGlyphProbe);
  ExpectProbeRunning(direct);
  direct.SendKeys({"Enter"});
  ASSERT_TRUE(direct.WaitForExit());
  EXPECT_EQ(direct.ExitStatus(), 0);
}

TEST(Screen, SignalsFromOutsideGiveTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
    SCOPED_TRACE(strsignal(sig));
    TmuxSession tmux(ReportingProbe());
    ExpectProbeRunning(tmux);
    pid_t pid = ProbePid(tmux);
    ASSERT_GT(pid, 0);
    ASSERT_EQ(::kill(pid, sig), 0);
    // The shell sees the probe end by the signal itself.
    std::string report = "exit=" + std::to_string(128 + sig);
    ASSERT_TRUE(tmux.WaitFor(report)) << tmux.Capture();
    ExpectTerminalGivenBack(tmux);
  }
}

}  // namespace
