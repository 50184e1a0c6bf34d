#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/program_fixture.h"
#include "tests/e2e/tmux_session.h"

namespace {

namespace fs = std::filesystem;

// The program in tmux, in a directory of its own that starts with a nil
// desktop file, under a shell that sets a title of its own first and reports
// the exit, so that what the program gives back can be read afterwards.
class PasteEndToEnd : public TProgramUnderEachTerm {
 protected:
  static std::string TitledWrapped() { return Wrapped("printf \"\\033]2;the shell\\007\"; "); }
  // Starts the program, closes the About box and opens a new edit window.
  static bool OpenNewWindow(TmuxSession& tmux) {
    if (!tmux.Started() || !tmux.WaitFor("Quillmar.")) return false;
    tmux.SendKeys({"Enter"});
    if (!tmux.WaitFor(
            [](const std::string& s) { return s.find("Quillmar.") == std::string::npos; }))
      return false;
    tmux.SendKeys({"F4"});
    return tmux.WaitFor("Untitled");
  }
  // The text of the edit window's rows from its first on, trailing spaces cut.
  static std::vector<std::string> TextRows(TmuxSession& tmux, size_t count) {
    std::vector<std::string> rows;
    const std::vector<std::string> lines = tmux.CaptureLines();
    for (size_t r = 2; r < 2 + count && r < lines.size(); ++r) {
      std::string row = lines[r].substr(0, 40);
      // The frame's left edge is one glyph of three bytes.
      if (row.compare(0, 3, "\xe2\x95\x91") == 0) row = row.substr(3);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_P(PasteEndToEnd, AMultiLinePasteIsOneInsertionThatOneUndoTakesOut) {
  TmuxSession tmux(TitledWrapped(), Options());
  ASSERT_TRUE(OpenNewWindow(tmux)) << tmux.Capture();
  // With auto-indent on, typed lines would take the first one's indentation,
  // and Ctrl+Y typed would delete a line: pasted, both are text.
  tmux.SendKeys({"C-o"});
  ASSERT_TRUE(tmux.Run({"set-buffer", "--", "  indented\nplain\nwith \x19 in it\nlast"}).Ok());
  ASSERT_TRUE(tmux.Run({"paste-buffer", "-p", "-t", "qm"}).Ok());
  ASSERT_TRUE(tmux.WaitFor("last")) << tmux.Capture();
  EXPECT_EQ(TextRows(tmux, 5), (std::vector<std::string>{"  indented", "plain",
                                                         "with \xe2\x86\x93 in it", "last", ""}));
  EXPECT_NE(tmux.CaptureLines()[23].find(" 4:5 "), std::string::npos) << "the cursor after it";
  // Alt+Backspace is Undo.
  tmux.SendKeys({"M-BSpace"});
  ASSERT_TRUE(tmux.WaitFor([](const std::string& s) {
    return s.find("indented") == std::string::npos;
  })) << tmux.Capture();
  EXPECT_EQ(TextRows(tmux, 2), (std::vector<std::string>{"", ""}));
  EXPECT_NE(tmux.CaptureLines()[23].find(" 1:1 "), std::string::npos);
  // Typing goes on as before.
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitFor([&](const std::string&) { return TextRows(tmux, 1)[0] == "x"; }))
      << tmux.Capture();
}

TEST_P(PasteEndToEnd, TheWheelScrollsTheTextAndLeavesTheCursor) {
  TmuxSession tmux(TitledWrapped(), Options());
  ASSERT_TRUE(OpenNewWindow(tmux)) << tmux.Capture();
  std::string text;
  for (int i = 1; i <= 60; ++i) text += "line " + std::to_string(i) + "\n";
  ASSERT_TRUE(tmux.Run({"set-buffer", "--", text}).Ok());
  ASSERT_TRUE(tmux.Run({"paste-buffer", "-p", "-t", "qm"}).Ok());
  ASSERT_TRUE(tmux.WaitFor("line 60")) << tmux.Capture();
  tmux.SendKeys({"C-PageUp"});
  ASSERT_TRUE(tmux.WaitFor([&](const std::string&) { return TextRows(tmux, 1)[0] == "line 1"; }))
      << tmux.Capture();
  // Two notches down over the text, as the terminal reports them (SGR).
  tmux.SendBytes("\x1b[<65;10;10M\x1b[<65;10;10M");
  ASSERT_TRUE(tmux.WaitFor([&](const std::string&) { return TextRows(tmux, 1)[0] == "line 7"; }))
      << tmux.Capture();
  EXPECT_NE(tmux.CaptureLines()[23].find(" 1:1 "), std::string::npos) << "the cursor stays";
  // One notch up.
  tmux.SendBytes("\x1b[<64;10;10M");
  ASSERT_TRUE(tmux.WaitFor([&](const std::string&) { return TextRows(tmux, 1)[0] == "line 4"; }))
      << tmux.Capture();
}

TEST_P(PasteEndToEnd, TheTitleNamesTheWindowAndIsGivenBackAtTheEnd) {
  TmuxSession tmux(TitledWrapped(), Options());
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitForFormat("#{pane_title}", [](const std::string& t) {
    return t == "Quillmar";
  })) << tmux.Format("#{pane_title}");
  ASSERT_TRUE(OpenNewWindow(tmux)) << tmux.Capture();
  EXPECT_TRUE(tmux.WaitForFormat("#{pane_title}", [](const std::string& t) {
    return t == "Quillmar - Untitled";
  })) << tmux.Format("#{pane_title}");
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("[exit 0]")) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{pane_title}"), "the shell");
}

TEST_P(PasteEndToEnd, ACopyReachesTmuxsBufferThroughTheClipboardSequence) {
  TmuxSession tmux(TitledWrapped(), Options());
  ASSERT_TRUE(tmux.Run({"set-option", "-g", "set-clipboard", "on"}).Ok());
  ASSERT_TRUE(OpenNewWindow(tmux)) << tmux.Capture();
  tmux.SendLiteral("gr\xc3\xbc\xc3\x9f");
  tmux.SendKeys({"Enter"});
  tmux.SendLiteral("two");
  ASSERT_TRUE(tmux.WaitFor("two")) << tmux.Capture();
  // Shift+Up and Shift+Home select both lines; Ctrl+Ins copies.
  tmux.SendKeys({"S-Up", "S-Home", "C-IC"});
  EXPECT_TRUE(tmux.WaitFor([&](const std::string&) {
    return tmux.Run({"show-buffer"}).output == "gr\xc3\xbc\xc3\x9f\ntwo";
  })) << tmux.Run({"show-buffer"}).output;
}

INSTANTIATE_TEST_SUITE_P(Terms, PasteEndToEnd, TermsOfTmuxUsers(), TermTestName);

}  // namespace
