#include "platform/screen/terminal_display.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/screen/cp437.h"
#include "platform/screen/terminal_restore.h"
#include "tests/support/pseudo_terminal.h"

namespace {

// A terminal output stream split into its escape sequences, the bare control
// bytes between them, and the text.
struct TerminalStream {
  std::string text;
  std::string controls;
  std::vector<std::string> sequences;
  bool wellFormed = true;
};

// Walks the bytes once. After ESC [ it runs over bytes 0x20 to 0x3F up to a final byte from 0x40
// to 0x7E, so ESC[6;11H is one entry. Bytes from 0x80 up go to the text, where DecodeUtf8 can
// check them.
TerminalStream SplitStream(const std::string& s) {
  TerminalStream out;
  size_t i = 0;
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < s.size()) {
    unsigned char c = byte(i);
    if (c != 0x1B) {
      if (c < 0x20 || c == 0x7F)
        out.controls += static_cast<char>(c);
      else
        out.text += static_cast<char>(c);
      ++i;
      continue;
    }
    size_t start = i++;
    if (i < s.size() && s[i] == '[') {
      ++i;
      while (i < s.size() && byte(i) >= 0x20 && byte(i) <= 0x3F) ++i;
      if (i >= s.size() || byte(i) < 0x40 || byte(i) > 0x7E) out.wellFormed = false;
    } else {
      while (i < s.size() && byte(i) >= 0x20 && byte(i) <= 0x2F) ++i;
      // ESC followed by anything but a final byte is a raw ESC from cell content.
      if (i >= s.size() || byte(i) < 0x30 || byte(i) > 0x7E) out.wellFormed = false;
    }
    ++i;
    out.sequences.push_back(s.substr(start, i - start));
  }
  return out;
}

// The code points of a UTF-8 text; false when it is not valid UTF-8.
bool DecodeUtf8(const std::string& text, std::vector<char32_t>& out) {
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits give the length: 110 means two bytes, 1110 three and 11110 four. A
    // stray continuation byte, or 0xF8 and above, gives 0 and ends the decoding.
    int length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    // The mask keeps the payload bits of the lead byte. For E2 94 80 it is 0x7F >> 3 = 0x0F, which
    // leaves 2; the next two bytes add six bits each and give U+2500.
    char32_t ch = length == 1 ? c : c & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      ch = (ch << 6) | (next & 0x3F);
    }
    out.push_back(ch);
    i += length;
  }
  return true;
}

// Every SGR parameter sent before the first occurrence of `glyph`.
std::set<int> SgrParametersBefore(const std::string& stream, const std::string& glyph) {
  // Parameters pile up over all the sequences; a reset adds 0 and takes none of the earlier ones
  // out.
  std::set<int> params;
  size_t end = stream.find(glyph);
  for (size_t i = 0; i < end && i < stream.size(); ++i) {
    if (stream.compare(i, 2, "\x1b[") != 0) continue;
    size_t j = i + 2;
    while (j < stream.size() &&
           (std::isdigit(static_cast<unsigned char>(stream[j])) || stream[j] == ';'))
      ++j;
    if (j < stream.size() && stream[j] == 'm') {
      std::string body = stream.substr(i + 2, j - i - 2);
      size_t p = 0;
      // The bound is <= so that an empty body still runs once: ESC[m means the same as ESC[0m and
      // adds 0. ESC[0;93;44m adds 0, 93 and 44.
      while (p <= body.size()) {
        size_t q = body.find(';', p);
        if (q == std::string::npos) q = body.size();
        params.insert(q > p ? std::stoi(body.substr(p, q - p)) : 0);
        p = q + 1;
      }
    }
  }
  return params;
}

std::string Glyph(uint8_t code) {
  std::string s;
  AppendUtf8(s, Cp437ToUnicode(code));
  return s;
}

bool SameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag &&
         std::equal(std::begin(a.c_cc), std::end(a.c_cc), std::begin(b.c_cc));
}

// Puts one byte into one cell, so the text must be ASCII to show as written. It must also fit in
// the row, as x just counts on.
void Write(TScreenBuffer& screen, int x, int y, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i)
    screen.At(x + static_cast<int>(i), y) = {static_cast<uint8_t>(text[i]), attr};
}

// A display on a fresh pseudo-terminal, with each flush's bytes read back.
class DisplayOnPty {
 public:
  explicit DisplayOnPty(const std::string& term, int width = 80, int height = 25)
      : pty(width, height), display(pty.Slave(), pty.Slave(), term) {}
  // Stops the display while the pseudo-terminal is still open, also when a failed ASSERT leaves
  // the test early.
  ~DisplayOnPty() { display.Stop(); }

  // Starts the display and returns what it sent.
  std::string Start() {
    return Run([&] { display.Start(); });
  }
  std::string Stop() {
    return Run([&] { display.Stop(); });
  }
  std::string Flush(const TScreenBuffer& screen) {
    return Run([&] { display.Flush(screen); });
  }

  template <typename Action>
  std::string Run(Action action) {
    // The count of bytes sent is also the position in the received stream, so it marks where this
    // action's bytes begin. If 500 bytes went out before and the action sends 12, Run waits for
    // 512 and returns the last 12.
    uint64_t before = display.BytesSent();
    action();
    EXPECT_TRUE(pty.WaitForBytes(display.BytesSent()));
    EXPECT_EQ(pty.Received(), display.BytesSent()) << "every byte sent is counted";
    return pty.Since(before);
  }

  // Declared before display, which is built from its slave side. Destruction runs in the opposite
  // order, so the display goes first.
  PseudoTerminal pty;
  TTerminalDisplay display;
};

TEST(TerminalDisplay, UnchangedRedrawSendsNothingAndOneCellIsSmall) {
  struct Case {
    const char* term;
    size_t oneCellBound;  // cursor move, colours, a three-byte glyph and the reset
  };
  const Case cases[] = {
      {"xterm-256color", 36}, {"tmux-256color", 36}, {"xterm", 48}, {"vt100", 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    DisplayOnPty t(c.term);
    ASSERT_TRUE(t.pty.Ok());
    t.Start();
    ASSERT_TRUE(t.display.Started());
    TScreenBuffer screen(80, 25);
    screen.Fill({0xB0, 0x17});
    Write(screen, 2, 3, "Quillmar", 0x1F);
    EXPECT_NE(t.Flush(screen).find("Quillmar"), std::string::npos);
    EXPECT_EQ(t.Flush(screen), "");
    // A cell written again with the same value is no change.
    screen.At(2, 3) = {'Q', 0x1F};
    EXPECT_EQ(t.Flush(screen), "");

    // Cursor move, colours, the glyph, and the attribute reset ncurses ends each update with.
    screen.At(40, 12) = {0x03, 0x4E};
    std::string one = t.Flush(screen);
    EXPECT_LE(one.size(), c.oneCellBound) << one;
    EXPECT_NE(one.find(Glyph(0x03)), std::string::npos);
    EXPECT_EQ(one.find("Quillmar"), std::string::npos);
    EXPECT_EQ(t.Flush(screen), "");
  }
}

TEST(TerminalDisplay, EveryCodeArrivesAsItsGlyphNeverAsAControl) {
  struct Case {
    const char* term;
    std::string
        allowedControls;  // cursor motion, and the shift bytes some terminals' SGR reset uses
  };
  const Case cases[] = {
      {"xterm-256color", "\r\n\b"},
      {"tmux-256color", std::string("\r\n\b\x0f", 4)},
      {"vt100", std::string("\r\n\b\x0e\x0f", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    DisplayOnPty t(c.term);
    t.Start();
    TScreenBuffer screen(80, 25);
    // Lays the codes out in 16 rows of 16 with an empty cell between neighbours: code 0xFF lands
    // at column 4 + 15 * 2 = 34, row 2 + 15 = 17. The attribute changes from one code to the next,
    // so colour sequences are sent between the glyphs as well.
    for (int code = 0; code < 256; ++code)
      screen.At(4 + (code % 16) * 2, 2 + code / 16) = {static_cast<uint8_t>(code),
                                                       static_cast<uint8_t>(0x10 + code % 7)};
    std::string stream = t.Flush(screen);
    TerminalStream split = SplitStream(stream);
    EXPECT_TRUE(split.wellFormed);
    for (char control : split.controls)
      EXPECT_NE(c.allowedControls.find(control), std::string::npos)
          << "control byte " << int(control);
    std::vector<char32_t> text;
    ASSERT_TRUE(DecodeUtf8(split.text, text));
    // A code such as 0x9B taken as the code point of the same number would land in this range,
    // where a terminal may read it as the start of a sequence.
    for (char32_t ch : text)
      EXPECT_FALSE(ch >= 0x7F && ch < 0xA0) << "C1 control or DEL " << uint32_t(ch);
    for (int code = 1; code < 256; ++code)
      EXPECT_NE(split.text.find(Glyph(static_cast<uint8_t>(code))), std::string::npos)
          << "glyph of " << code;
    EXPECT_EQ(stream.find('\x01'), std::string::npos);
    EXPECT_EQ(stream.find('\x07'), std::string::npos);
  }
}

TEST(TerminalDisplay, ColoursFollowWhatTheTerminalHas) {
  struct Case {
    const char* term;
    int colors;
    // The low four bits are the foreground and the high four the background, in PC order, where
    // blue is 1 and red 4; terminals number these two the other way round. So 0x1E has background
    // 1, sent as 40 + 4 = 44, and foreground 14, sent as 90 + 3 = 93.
    uint8_t attr;
    std::set<int> expected;
    std::set<int> forbidden;
  };
  const Case cases[] = {
      {"xterm-256color", 16, 0x1E, {93, 44}, {1}},   // yellow on blue
      {"xterm-256color", 16, 0xC0, {30, 101}, {5}},  // bright background, not blink
      {"xterm-256color", 16, 0x36, {33, 46}, {}},    // brown on cyan
      {"xterm-256color", 16, 0x59, {94, 45}, {}},    // light blue on magenta
      {"xterm", 8, 0x1E, {1, 33, 44}, {}},           // bright becomes bold
      {"xterm", 8, 0xC2, {32, 41}, {1, 5}},          // bright background dimmed
      {"vt100", 0, 0x70, {7}, {1, 4}},               // light background: reverse
      {"vt100", 0, 0x0F, {1}, {7, 4}},               // intensity: bold
      {"vt100", 0, 0x01, {4}, {7, 1}},               // the underline attribute
      {"vt100", 0, 0x07, {}, {7, 1, 4}},             // normal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " attr " + std::to_string(c.attr));
    DisplayOnPty t(c.term);
    t.Start();
    EXPECT_EQ(t.display.ColorCount(), c.colors);
    TScreenBuffer screen(80, 25);
    // Draws the whole screen first, so that the second flush holds just the one changed cell and
    // its parameters are not mixed with those of other cells.
    t.Flush(screen);
    screen.At(10, 10) = {'@', c.attr};
    std::set<int> params = SgrParametersBefore(t.Flush(screen), "@");
    for (int p : c.expected) EXPECT_TRUE(params.count(p)) << "missing SGR " << p;
    for (int p : c.forbidden) EXPECT_FALSE(params.count(p)) << "unexpected SGR " << p;
  }
}

TEST(TerminalDisplay, CursorPositionVisibilityAndShape) {
  DisplayOnPty t("xterm-256color");
  t.Start();
  TScreenBuffer screen(80, 25);
  t.Flush(screen);
  screen.cursor = {{10, 5}, true, false};
  std::string shown = t.Flush(screen);
  // The sequence gives the row first and counts from 1, so x 10, y 5 becomes 6;11.
  EXPECT_NE(shown.find("\x1b[6;11H"), std::string::npos) << shown;
  EXPECT_NE(shown.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(shown.find("\x1b[3 q"), std::string::npos);  // underline
  EXPECT_EQ(t.Flush(screen), "");
  screen.cursor.block = true;
  EXPECT_NE(t.Flush(screen).find("\x1b[1 q"), std::string::npos);
  screen.cursor.where = {0, 24};
  std::string corner = t.Flush(screen);
  // Both forms reach the lower left corner: an absolute address, or a carriage return and then a
  // row address. Comparing the whole string also shows that the unchanged shape is not sent again.
  EXPECT_TRUE(corner == "\x1b[25;1H" || corner == "\r\x1b[25d") << corner;
  screen.cursor.visible = false;
  EXPECT_NE(t.Flush(screen).find("\x1b[?25l"), std::string::npos);
  // A cursor outside the screen is hidden rather than placed.
  screen.cursor = {{80, 3}, true, false};
  // Column 80 is one past the last column, 79. The flush before has already hidden the cursor, so
  // keeping it hidden needs no bytes.
  EXPECT_EQ(t.Flush(screen), "");
}

TEST(TerminalDisplay, InvalidateSendsEverythingAgain) {
  DisplayOnPty t("xterm-256color");
  t.Start();
  TScreenBuffer screen(80, 25);
  Write(screen, 0, 0, "top line", 0x1F);
  Write(screen, 70, 24, "bottom", 0x4E);
  t.Flush(screen);
  // The screen does not change between the two flushes, so without this call the second would send
  // nothing.
  t.display.Invalidate();
  std::string again = t.Flush(screen);
  EXPECT_NE(again.find("top line"), std::string::npos);
  EXPECT_NE(again.find("bottom"), std::string::npos);
}

TEST(TerminalDisplay, SizeFollowsTheTerminal) {
  DisplayOnPty t("xterm-256color", 80, 25);
  EXPECT_EQ(t.display.Size(), (TPoint{80, 25}));
  t.Start();
  TScreenBuffer screen(80, 25);
  Write(screen, 0, 0, "kept", 0x07);
  t.Flush(screen);
  t.pty.Resize(100, 30);
  // Size itself notices the new window size and sends the bytes for it, which is why the call goes
  // through Run.
  std::string resized = t.Run([&] { EXPECT_EQ(t.display.Size(), (TPoint{100, 30})); });
  EXPECT_NE(resized.find("\x1b[1;30r"), std::string::npos) << "scrolling region for the new size";
  screen.Resize(100, 30);
  Write(screen, 0, 0, "kept", 0x07);
  Write(screen, 96, 29, "END", 0x07);
  std::string after = t.Flush(screen);
  EXPECT_NE(after.find("END"), std::string::npos);
  EXPECT_NE(after.find("kept"), std::string::npos)
      << "the last-sent copy is dropped after a resize";
  // A screen larger than the terminal is cut at the terminal's edge.
  t.pty.Resize(40, 10);
  // Called outside Run: bytes sent here come before the position the next Flush starts from, so
  // cut holds the flush alone.
  EXPECT_EQ(t.display.Size(), (TPoint{40, 10}));
  std::string cut = t.Flush(screen);
  EXPECT_NE(cut.find("kept"), std::string::npos);
  EXPECT_EQ(cut.find("END"), std::string::npos);
}

TEST(TerminalDisplay, TerminalsThatCannotPlaceTheCursorAreDrivenAsXterm) {
  for (const char* term : {"dumb", "no-such-terminal"}) {
    SCOPED_TRACE(term);
    DisplayOnPty t(term);
    t.Start();
    ASSERT_TRUE(t.display.Started());
    EXPECT_EQ(t.display.ColorCount(), 16);
    TScreenBuffer screen(80, 25);
    t.Flush(screen);
    screen.At(30, 7) = {0x02, 0x1F};
    std::string cell = t.Flush(screen);
    EXPECT_NE(cell.find("\x1b[8;31H"), std::string::npos) << cell;
    EXPECT_NE(cell.find(Glyph(0x02)), std::string::npos);
  }
}

TEST(TerminalDisplay, RequestRowsSendsTheWindowSizeRequest) {
  DisplayOnPty t("xterm-256color");
  t.display.RequestRows(50);  // not started: nothing to send to
  EXPECT_EQ(t.display.BytesSent(), 0u);
  t.Start();
  // Rows come before columns. The 80 is the terminal's present width, as the caller names rows
  // alone.
  EXPECT_EQ(t.Run([&] { t.display.RequestRows(50); }), "\x1b[8;50;80t");
}

TEST(TerminalDisplay, StopGivesTheTerminalBackAndStartTakesItAgain) {
  DisplayOnPty t("xterm-256color");
  termios found = t.pty.Modes();
  // Added once, yet expected from both stops: the bytes stay registered after they have been sent.
  ASSERT_TRUE(AddTerminalRestoreBytes("\x1b[?1004l"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::string start = t.Start();
    EXPECT_NE(start.find("\x1b[?1049h"), std::string::npos);
    termios raw = t.pty.Modes();
    // Line assembly, echo and signal keys are off, so keys arrive one by one and Ctrl-C comes as a
    // byte.
    EXPECT_EQ(raw.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
    // With output processing on, the terminal driver could turn a line feed into two bytes, and
    // the cursor would end up elsewhere than the display expects.
    EXPECT_EQ(raw.c_oflag & OPOST, 0u);
    TScreenBuffer screen(80, 25);
    screen.cursor = {{3, 3}, true, true};
    Write(screen, 1, 1, "round", 0x1F);
    EXPECT_NE(t.Flush(screen).find("round"), std::string::npos);
    std::string stop = t.Stop();
    size_t leave = stop.find("\x1b[?1049l");
    EXPECT_NE(leave, std::string::npos);
    EXPECT_NE(stop.find("\x1b[?25h"), std::string::npos);
    EXPECT_NE(stop.find("\x1b[2 q"), std::string::npos) << "cursor shape reset";
    EXPECT_NE(stop.find("\x1b[?1004l"), std::string::npos) << "bytes other layers added";
    EXPECT_TRUE(SameModes(t.pty.Modes(), found));
    EXPECT_EQ(t.Flush(screen), "") << "a stopped display sends nothing";
  }
}

// The session as each kind of terminal needs it: the alternate screen
// entered before the scrolling region is set, so that the shell's cursor is
// the one saved; a terminal without one cleared at the end; the xterm
// family's Alt sent as Esc, its own setting saved first and put back.
TEST(TerminalDisplay, TheSessionFitsTheTerminal) {
  struct Case {
    const char* term;
    const char* leave;  // what takes the program's screen away at the end
    bool xtermFamily;
  };
  const Case cases[] = {
      {"xterm-256color", "\x1b[?1049l", true}, {"tmux-256color", "\x1b[?1049l", true},
      {"screen", "\x1b[?1049l", true},         {"linux", "\x1b[H\x1b[J", false},
      {"vt100", "\x1b[H\x1b[J", false},        {"vt220", "\x1b[H\x1b[J", false},
  };
  constexpr const char* kMetaOn = "\x1b[?1036s\x1b[?1036h";
  constexpr const char* kMetaBack = "\x1b[?1036r";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    DisplayOnPty t(c.term);
    ASSERT_TRUE(t.pty.Ok());
    const std::string start = t.Start();
    const size_t region = start.find("\x1b[1;25r");
    ASSERT_NE(region, std::string::npos) << "the scrolling region is set";
    const size_t enter = start.find("\x1b[?1049h");
    if (std::string_view(c.leave) == "\x1b[?1049l") {
      EXPECT_LT(enter, region) << "the alternate screen first";
    } else {
      EXPECT_EQ(enter, std::string::npos);
    }
    EXPECT_EQ(start.find(kMetaOn) != std::string::npos, c.xtermFamily);
    TScreenBuffer screen(80, 25);
    Write(screen, 1, 1, "desktop", 0x1F);
    t.Flush(screen);
    const std::string stop = t.Stop();
    EXPECT_NE(stop.find(c.leave), std::string::npos);
    EXPECT_EQ(stop.find(kMetaBack) != std::string::npos, c.xtermFamily);
    EXPECT_EQ(stop.find("\x1b[?1036h"), std::string::npos);
  }
}

// A Latin-1 locale made for the test in `dir`, for LOCPATH; false where the
// machine cannot make one.
bool MakeLatin1Locale(const std::string& dir) {
  const std::string command =
      "localedef -i en_US -f ISO-8859-1 '" + dir + "/en_US.ISO-8859-1' >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

// In an 8-bit locale the screen goes out in its character set: a letter as
// its Latin-1 byte, a frame from the terminal's line-drawing set, a glyph
// that neither has as an ASCII stand-in; no UTF-8 at all.
TEST(TerminalDisplay, ALatin1LocaleGetsLatin1AndLineDrawingAndNoUtf8) {
  char dir[] = "/tmp/quillmar-locale-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  if (!MakeLatin1Locale(dir)) {
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "localedef cannot make a Latin-1 locale here";
  }
  ::setenv("LOCPATH", dir, 1);
  ::setenv("LC_ALL", "en_US.ISO-8859-1", 1);
  {
    DisplayOnPty t("xterm-256color");
    t.Start();
    TScreenBuffer screen(80, 25);
    // é, a double line, the desktop's shade, a solid block, a smiling face.
    const uint8_t cells[] = {'A', 0x82, 'b', 0xCD, 0xCD, 'c', 0xB0, 'd', 0xDB, 0x01, 'e'};
    for (size_t i = 0; i < std::size(cells); ++i)
      screen.At(static_cast<int>(i), 2) = {cells[i], 0x07};
    const std::string sent = t.Flush(screen);
    EXPECT_NE(sent.find("A\xE9"
                        "b\x1b(0qq\x1b(Bc\x1b(0a\x1b(Bd#oe"),
              std::string::npos)
        << sent;
    for (size_t i = 0; i + 1 < sent.size(); ++i) {
      const auto lead = static_cast<uint8_t>(sent[i]);
      const auto next = static_cast<uint8_t>(sent[i + 1]);
      EXPECT_FALSE(lead >= 0xC2 && lead <= 0xF4 && next >= 0x80 && next <= 0xBF)
          << "UTF-8 at " << i;
    }
    EXPECT_EQ(t.Run([&] { t.display.SetTitle("Quillmar - caf\xC3\xA9 \xE2\x80\xA6"); }),
              "\x1b]2;Quillmar - caf\xE9 .\x07");
    EXPECT_NE(t.Stop().find("\x1b(B"), std::string::npos) << "out of the line-drawing set";
  }
  ::unsetenv("LC_ALL");
  ::unsetenv("LOCPATH");
  std::setlocale(LC_CTYPE, "C");
  std::filesystem::remove_all(dir);
}

TEST(TerminalDisplay, RowsAskedForAreGivenBackOnStopAndAskedAgainOnStart) {
  DisplayOnPty t("xterm-256color");
  t.Start();
  EXPECT_EQ(t.Run([&] { t.display.RequestRows(50); }), "\x1b[8;50;80t");
  EXPECT_NE(t.Stop().find("\x1b[8;25;80t"), std::string::npos);
  // Back from the DOS shell, with the terminal still at the rows it was found with.
  EXPECT_NE(t.Start().find("\x1b[8;50;80t"), std::string::npos);
  // Asked back to the rows found: nothing more to give back.
  t.Run([&] { t.display.RequestRows(25); });
  EXPECT_EQ(t.Stop().find("\x1b[8;"), std::string::npos);
  // The user made the terminal 40 rows high before the next request: 40 is given back.
  t.pty.Resize(100, 40);
  t.Start();
  EXPECT_EQ(t.Run([&] { t.display.RequestRows(50); }), "\x1b[8;50;100t");
  EXPECT_NE(t.Stop().find("\x1b[8;40;100t"), std::string::npos);
}

TEST(TerminalDisplay, LeavesTheInputForTheInputLayer) {
  DisplayOnPty t("xterm-256color");
  t.Start();
  // Typed before the flushes: ncurses may look at its input while it refreshes, and none of these
  // bytes may be used up by that.
  ASSERT_EQ(::write(t.pty.Master(), "abc", 3), 3);
  TScreenBuffer screen(80, 25);
  t.Flush(screen);
  screen.At(1, 1).ch = 'x';
  t.Flush(screen);
  pollfd in{t.pty.Slave(), POLLIN, 0};
  ASSERT_EQ(::poll(&in, 1, 1000), 1);
  char buffer[8] = {};
  EXPECT_EQ(::read(t.pty.Slave(), buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "abc");
}

TEST(TerminalDisplay, PasteModeAndTitleAreTakenWhereTheTerminalHasThemAndGivenBack) {
  struct Case {
    const char* term;
    const char* pasteOn;  // empty: not sent
    const char* pasteOff;
    const char* titlePush;
    const char* titleStart;  // before and after the title's text
    const char* titleEnd;
    const char* titlePop;
  };
  const Case cases[] = {
      // terminfo names the paste mode; the title is xterm's by its XT flag.
      {"xterm-256color", "\x1b[?2004h", "\x1b[?2004l", "\x1b[22;0t", "\x1b]2;", "\x07",
       "\x1b[23;0t"},
      // tmux's terminfo has a title (status line) sequence of its own.
      {"tmux-256color", "\x1b[?2004h", "\x1b[?2004l", "\x1b[22;0t", "\x1b]0;", "\x07",
       "\x1b[23;0t"},
      // Older terminfo without them: screen is known by its name.
      {"screen", "\x1b[?2004h", "\x1b[?2004l", "\x1b[22;0t", "\x1b]2;", "\x07", "\x1b[23;0t"},
      {"vt100", "", "", "", "", "", ""},
      {"linux", "", "", "", "", "", ""},
  };
  auto has = [](const std::string& bytes, const char* part) {
    return bytes.find(part) != std::string::npos;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    DisplayOnPty t(c.term);
    ASSERT_TRUE(t.pty.Ok());
    t.display.SetTitle("T");  // not started: kept for the start, nothing sent
    EXPECT_EQ(t.display.BytesSent(), 0u);
    const std::string start = t.Start();
    // The table either fills in all the sequences or leaves them all empty, so the paste mode
    // answers for the title as well.
    const bool takes = *c.pasteOn != '\0';
    EXPECT_EQ(has(start, "\x1b[?2004h"), takes);
    EXPECT_EQ(has(start, "\x1b[22;"), takes);
    if (takes) {
      EXPECT_TRUE(has(start, c.pasteOn));
      EXPECT_TRUE(has(start, c.titlePush));
      const std::string first = std::string(c.titleStart) + "T" + c.titleEnd;
      EXPECT_TRUE(has(start, first.c_str()));
      EXPECT_LT(start.find(c.titlePush), start.find(first)) << "kept before it is replaced";
      EXPECT_EQ(t.Run([&] { t.display.SetTitle("Quillmar - a.txt"); }),
                std::string(c.titleStart) + "Quillmar - a.txt" + c.titleEnd);
    } else {
      EXPECT_EQ(t.Run([&] { t.display.SetTitle("Quillmar - a.txt"); }), "");
    }
    EXPECT_EQ(t.Run([&] { t.display.SetTitle("Quillmar - a.txt"); }), "") << "no change";
    const std::string stop = t.Stop();
    EXPECT_EQ(has(stop, "\x1b[?2004l"), takes);
    EXPECT_EQ(has(stop, "\x1b[23;"), takes);
    if (takes) {
      EXPECT_TRUE(has(stop, c.pasteOff));
      EXPECT_TRUE(has(stop, c.titlePop));
      // Back from the shell: kept again, and the program's title shown again.
      const std::string again = t.Start();
      EXPECT_TRUE(has(again, c.titlePush));
      EXPECT_TRUE(has(again, "Quillmar - a.txt"));
    }
  }
}

TEST(TerminalDisplay, TitleHoldsNoControlCharacter) {
  DisplayOnPty t("xterm-256color");
  t.Start();
  const std::string sent = t.Run([&] {
    // The literal is split after \x07 and after the last \x9b because b and d are hex digits and
    // would be read as part of the escape.
    t.display.SetTitle(
        "a\x07"
        "b\x1b]0;c\x9b\xc2\x9b"
        "d\xe2\x94\x80");
  });
  // BEL would end the title early and ESC would start a sequence of its own, so both are dropped
  // and ]0; stays as plain text. The lone 0x9B is not valid UTF-8 and C2 9B is the control
  // character U+009B, so both go too, while E2 94 80, U+2500, is kept.
  EXPECT_EQ(sent, "\x1b]2;ab]0;cd\xe2\x94\x80\x07");
}

TEST(TerminalDisplay, ClipboardTextGoesOutAsBase64WhereTheTerminalTakesIt) {
  struct Case {
    const char* term;
    bool takes;
  };
  const Case cases[] = {{"xterm-256color", true},
                        {"tmux-256color", true},
                        {"screen", true},
                        {"vt100", false},
                        {"rxvt", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    DisplayOnPty t(c.term);
    t.display.OfferClipboardText("not started");
    EXPECT_EQ(t.display.BytesSent(), 0u);
    t.Start();
    const std::string sent =
        t.Run([&] { t.display.OfferClipboardText("two\nlines \xe2\x95\x90"); });
    // The 13 bytes become 20 characters: four groups of three, and a last byte padded with ==.
    // Encoded this way, the line feed and the non-ASCII bytes do not reach the terminal as they
    // are.
    EXPECT_EQ(sent, c.takes ? "\x1b]52;c;dHdvCmxpbmVzIOKVkA==\x07" : "");
  }
  // 64 KiB of encoded text is the most offered.
  DisplayOnPty t("xterm-256color");
  t.Start();
  // 49152 / 3 * 4 = 65536 characters just fit. One byte more would need 65540, and the text is
  // then left out whole instead of cut.
  EXPECT_EQ(t.Run([&] { t.display.OfferClipboardText(std::string(49152, 'x')); }).size(),
            std::string("\x1b]52;c;\x07").size() + 65536);
  EXPECT_EQ(t.Run([&] { t.display.OfferClipboardText(std::string(49153, 'x')); }), "");
}

// Runs a display in a child process that then meets `sig`.
pid_t StartChildThatMeets(PseudoTerminal& pty, int sig, bool realFault) {
  pid_t pid = pty.Fork();
  if (pid != 0) return pid;
  // A group of its own, whose parent is in another group of the same session:
  // the kernel discards a stop signal sent to an orphaned group, which the
  // test's own group may be when a test runner starts it in a new session.
  ::setpgid(0, 0);
  // Several of these signals dump core by default; the limit keeps the tests from leaving such
  // files behind.
  rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  // These bytes are expected whenever the terminal is given back, and the retake bytes below when
  // it is taken again after a stop. The parent looks for both.
  AddTerminalRestoreBytes("\x1b[?1004l");
  AddTerminalRetakeBytes("\x1b[?1002h");
  TTerminalDisplay display(pty.Slave(), pty.Slave(), "xterm-256color");
  display.Start();
  // Differs from the 25 rows found at the start, so giving back must ask for 25 and taking again
  // for 50.
  display.RequestRows(50);
  display.SetTitle("running");
  TScreenBuffer screen(80, 25);
  screen.cursor = {{1, 1}, true, true};
  Write(screen, 0, 0, "running", 0x1F);
  display.Flush(screen);
  if (realFault) {
    // A page that may not be touched: a real fault, which no sanitizer stops first.
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
  }
  ::raise(sig);
  // A signal that ends the process does not come back from raise. If one did, the exit status 99
  // would fail the parent's check that a signal ended the child. A stop continues here once
  // SIGCONT arrives.
  if (sig == SIGTSTP) {
    // Continued: the screen is taken again and drawn in full.
    Write(screen, 0, 1, "back", 0x1F);
    display.Flush(screen);
    display.Stop();
    ::_exit(0);
  }
  ::_exit(99);
}

void ExpectGivenBack(const std::string& stream, const termios& found, const termios& now) {
  size_t enter = stream.rfind("\x1b[?1049h");
  ASSERT_NE(enter, std::string::npos);
  std::string tail = stream.substr(enter);
  EXPECT_NE(tail.find("\x1b[?1049l"), std::string::npos);
  EXPECT_NE(tail.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(tail.find("\x1b[?1000l"), std::string::npos);
  EXPECT_NE(tail.find("\x1b[?1004l"), std::string::npos) << "bytes other layers added";
  EXPECT_NE(tail.find("\x1b[?2004l"), std::string::npos) << "bracketed paste off";
  EXPECT_NE(tail.find("\x1b[23;0t"), std::string::npos) << "the terminal's title back";
  EXPECT_NE(tail.find("\x1b[8;25;80t"), std::string::npos) << "the rows found at start asked back";
  EXPECT_NE(tail.find("\x1b[?1036r"), std::string::npos) << "the terminal's Alt setting back";
  EXPECT_LT(tail.find("\x1b[r"), tail.find("\x1b[?1049l")) << "the whole screen's scrolling region";
  EXPECT_TRUE(SameModes(now, found));
}

TEST(TerminalDisplay, GivesTheTerminalBackOnEverySignal) {
  struct Case {
    int sig;
    bool realFault;
  };
  const Case cases[] = {{SIGTERM, false}, {SIGHUP, false},  {SIGINT, false}, {SIGQUIT, false},
                        {SIGABRT, false}, {SIGSEGV, false}, {SIGSEGV, true}, {SIGBUS, false},
                        {SIGFPE, false},  {SIGILL, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.realFault ? " (fault)" : ""));
    PseudoTerminal pty;
    termios found = pty.Modes();
    pid_t child = StartChildThatMeets(pty, c.sig, c.realFault);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), c.sig) << "the signal is raised again, so the exit status tells";
    // The child's end does not show that its last bytes have been read on this side, so they are
    // waited for.
    pty.WaitForText("\x1b[?1049l");
    ExpectGivenBack(pty.Since(0), found, pty.Modes());
  }
}

TEST(TerminalDisplay, StopSignalGivesTheTerminalBackAndContinueTakesIt) {
  PseudoTerminal pty;
  termios found = pty.Modes();
  pid_t child = StartChildThatMeets(pty, SIGTSTP, false);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  pty.WaitForText("\x1b[?1049l");
  uint64_t stopped = pty.Received();
  ExpectGivenBack(pty.Since(0), found, pty.Modes());
  ::kill(child, SIGCONT);
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  pty.WaitForText("back", stopped);
  std::string resumed = pty.Since(stopped);
  EXPECT_NE(resumed.find("\x1b[?1049h"), std::string::npos);
  EXPECT_NE(resumed.find("running"), std::string::npos) << "redrawn in full after the stop";
  EXPECT_NE(resumed.find("back"), std::string::npos);
  EXPECT_NE(resumed.find("\x1b[?1002h"), std::string::npos) << "bytes other layers added";
  EXPECT_NE(resumed.find("\x1b[?2004h"), std::string::npos) << "bracketed paste on";
  EXPECT_NE(resumed.find("\x1b[22;0t\x1b]2;running\x07"), std::string::npos) << "the title";
  EXPECT_NE(resumed.find("\x1b[8;50;80t"), std::string::npos) << "the program's rows asked again";
  EXPECT_NE(resumed.find("\x1b[?1036s\x1b[?1036h"), std::string::npos) << "Alt as Esc again";
  EXPECT_NE(resumed.find("\x1b[r"), std::string::npos) << "whatever region the stop left, reset";
  EXPECT_TRUE(SameModes(pty.Modes(), found));
}

}  // namespace
