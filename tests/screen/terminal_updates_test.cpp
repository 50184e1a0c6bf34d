// What the terminal display sends between two screens: checked byte by byte
// where the form matters (colours kept, cursor moves), and against a model of
// the terminal where only the result does (every cell shows what was drawn).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "platform/screen/cp437.h"
#include "platform/screen/terminal_display.h"
#include "tests/screen/terminal_model.h"
#include "tests/support/pseudo_terminal.h"

namespace {

// A display on a fresh 80 by 25 pseudo-terminal, with each action's bytes
// read back.
struct DisplayUnderTest {
  explicit DisplayUnderTest(const char* term) : display(pty.Slave(), pty.Slave(), term) {}
  ~DisplayUnderTest() { display.Stop(); }

  template <typename Action>
  std::string Run(Action action) {
    const uint64_t before = display.BytesSent();
    action();
    EXPECT_TRUE(pty.WaitForBytes(display.BytesSent()));
    return pty.Since(before);
  }
  std::string Flush(const TScreenBuffer& screen) {
    return Run([&] { display.Flush(screen); });
  }

  PseudoTerminal pty;
  TTerminalDisplay display;
};

void Write(TScreenBuffer& screen, int x, int y, const std::string& text, uint8_t attr) {
  for (size_t i = 0; i < text.size(); ++i)
    screen.At(x + static_cast<int>(i), y) = {static_cast<uint8_t>(text[i]), attr};
}

TEST(TerminalUpdates, ColoursAndCursorAreKeptFromOneUpdateToTheNext) {
  DisplayUnderTest t("xterm-256color");
  t.Run([&] { t.display.Start(); });
  TScreenBuffer screen(80, 25);
  t.Flush(screen);
  screen.At(10, 5) = {'a', 0x1E};
  EXPECT_EQ(t.Flush(screen), "\x1b[6;11H\x1b[93;44ma") << "one sequence for both colours";
  struct Step {
    int x;
    uint8_t ch;
    uint8_t attr;
    const char* sent;
  };
  const Step steps[] = {
      {11, 'b', 0x1E, "b"},                      // where the cursor is, in the colours set
      {12, 'c', 0x4F, "\x1b[97;41mc"},           // both colours change
      {13, 'd', 0x1F, "\x1b[44md"},              // only the background changes
      {14, 0xCD, 0x1E, "\x1b[93m\xE2\x95\x90"},  // only the foreground, and a glyph
      {16, 'f', 0x1E, "\x1b[Cf"},                // one cell skipped
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.sent);
    screen.At(step.x, 5) = {step.ch, step.attr};
    EXPECT_EQ(t.Flush(screen), step.sent);
  }
}

TEST(TerminalUpdates, TheCursorTakesTheShortestMove) {
  struct Case {
    TPoint from;
    TPoint to;
    const char* sent;
  };
  const Case cases[] = {
      {{10, 5}, {13, 5}, "\x1b[3C"},
      {{10, 5}, {11, 5}, "\x1b[C"},
      {{10, 5}, {9, 5}, "\b"},
      {{10, 5}, {8, 5}, "\b\b"},
      {{10, 5}, {10, 6}, "\n"},
      {{10, 5}, {0, 6}, "\r\n"},
      {{10, 5}, {0, 5}, "\r"},
      {{10, 5}, {10, 4}, "\x1b[A"},
      {{10, 5}, {70, 20}, "\x1b[21;71H"},
      {{10, 5}, {10, 20}, "\x1b[21d"},
      {{10, 5}, {60, 5}, "\x1b[61G"},
      {{70, 20}, {0, 0}, "\x1b[H"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    DisplayUnderTest t("xterm-256color");
    t.Run([&] { t.display.Start(); });
    TScreenBuffer screen(80, 25);
    screen.cursor = {c.from, true, false};
    t.Flush(screen);
    screen.cursor.where = c.to;
    EXPECT_EQ(t.Flush(screen), c.sent);
  }
}

TEST(TerminalUpdates, AnUpdateIsOneWriteAndEndsWithNoReset) {
  DisplayUnderTest t("xterm-256color");
  t.Run([&] { t.display.Start(); });
  TScreenBuffer screen(80, 25);
  screen.Fill({0xB0, 0x17});
  t.Flush(screen);
  for (int y = 2; y < 20; y += 3) Write(screen, 3 + y, y, "a line of text", 0x1E + y % 2);
  screen.cursor = {{5, 5}, true, false};
  const uint64_t writes = t.display.WriteCalls();
  std::string sent = t.Flush(screen);
  EXPECT_EQ(t.display.WriteCalls(), writes + 1);
  EXPECT_EQ(sent.find("\x1b[m"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("\x1b(B"), std::string::npos) << sent;
}

TEST(TerminalUpdates, ACharacterTypedOrDeletedInALineMovesTheRestOfIt) {
  DisplayUnderTest t("xterm-256color");
  t.Run([&] { t.display.Start(); });
  TScreenBuffer screen(80, 25);
  std::string text = "A line of text that is long enough to be worth moving on the screen.";
  Write(screen, 2, 4, text, 0x1E);
  t.Flush(screen);
  Write(screen, 2, 4, text.substr(0, 5) + "x" + text.substr(5), 0x1E);
  EXPECT_EQ(t.Flush(screen), "\x1b[5;8H\x1b[@\x1b[93;44mx");
  // Deleted again: the cells pulled in at the line's end are then put right.
  Write(screen, 2, 4, text + " ", 0x1E);
  const std::string deleted = t.Flush(screen);
  EXPECT_EQ(deleted.substr(0, 4), "\b\x1b[P") << deleted;
  EXPECT_LT(deleted.size(), 30u) << deleted;
}

TEST(TerminalUpdates, StartClearsTheScreenOnceAndFullUpdatesDrawOverIt) {
  DisplayUnderTest t("xterm-256color");
  const std::string start = t.Run([&] { t.display.Start(); });
  const std::string clear = "\x1b[2J";
  ASSERT_NE(start.find(clear), std::string::npos);
  EXPECT_EQ(start.find(clear, start.find(clear) + 1), std::string::npos);
  TScreenBuffer screen(80, 25);
  screen.Fill({0xB0, 0x17});
  EXPECT_EQ(t.Flush(screen).find(clear), std::string::npos) << "the first full frame";
  t.display.Invalidate();
  EXPECT_EQ(t.Flush(screen).find(clear), std::string::npos) << "a redraw of everything";
}

// The look a cell of `attr` must have on a terminal with `colors` colours.
TerminalModel::Look ExpectedLook(uint8_t attr, int colors) {
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int foreground = attr & 0x0F;
  const int background = attr >> 4;
  TerminalModel::Look look;
  if (colors == 16) {
    look.foreground = kAnsi[foreground & 7] + (foreground & 8);
    look.background = kAnsi[background & 7] + (background & 8);
  } else if (colors == 8) {
    look.foreground = kAnsi[foreground & 7];
    look.background = kAnsi[background & 7];
    look.bold = (foreground & 8) != 0;
  } else {
    look.reverse = (background & 7) != 0;
    look.bold = (foreground & 8) != 0;
    look.underline = (foreground & 7) == 1 && (background & 7) == 0;
  }
  return look;
}

// Every cell of the model against the screen: the glyph, and of the look
// what shows (a blank shows no foreground and no boldness).
void ExpectShown(const TerminalModel& model, const TScreenBuffer& screen, int colors) {
  int wrong = 0;
  for (int y = 0; y < screen.Height(); ++y) {
    for (int x = 0; x < screen.Width() && wrong < 5; ++x) {
      const TScreenCell& cell = screen.At(x, y);
      const TerminalModel::Cell& shown = model.At(x, y);
      const TerminalModel::Look want = ExpectedLook(cell.attr, colors);
      const bool blank = cell.ch == ' ' || cell.ch == 0;
      bool same = shown.ch == Cp437ToUnicode(cell.ch) && shown.look.background == want.background &&
                  shown.look.reverse == want.reverse && shown.look.underline == want.underline;
      if (!blank)
        same = same && shown.look.foreground == want.foreground && shown.look.bold == want.bold;
      if (!same) {
        ++wrong;
        ADD_FAILURE() << "cell " << x << "," << y << ": shows U+" << std::hex
                      << static_cast<uint32_t>(shown.ch) << " in " << std::dec
                      << shown.look.foreground << "/" << shown.look.background << " for "
                      << int(cell.ch) << " in attribute " << int(cell.attr);
      }
    }
  }
  if (screen.cursor.visible) {
    EXPECT_EQ(model.CursorX(), screen.cursor.where.x);
    EXPECT_EQ(model.CursorY(), screen.cursor.where.y);
  }
}

TEST(TerminalUpdates, EveryUpdateLeavesTheTerminalShowingTheScreen) {
  struct Case {
    const char* term;
    int colors;
    bool wrapsAtOnce;
  };
  const Case cases[] = {{"xterm-256color", 16, false},
                        {"tmux-256color", 16, false},
                        {"xterm", 8, false},
                        {"vt100", 0, false},
                        {"teraterm4.59", 8, true}};
  const uint8_t attrs[] = {0x07, 0x17, 0x1E, 0x1F, 0x70, 0x4E, 0xC0, 0x30, 0x71, 0x0F, 0x01, 0x2A};
  const uint8_t chars[] = {' ', ' ', ' ', 'a', 'q', 'Z', '7', 0x00, 0x01, 0x1B, 0xB0, 0xCD, 0xFF};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    DisplayUnderTest t(c.term);
    TerminalModel model(80, 25, c.wrapsAtOnce);
    model.Feed(t.Run([&] { t.display.Start(); }));
    std::mt19937 random(1234);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    TScreenBuffer screen(80, 25);
    screen.Fill({0xB0, 0x17});
    for (int step = 0; step < 200 && !testing::Test::HasFailure(); ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      switch (pick(7)) {
        case 0: {  // a block of one character, blanks most often
          const int x = pick(80), y = pick(25), w = 1 + pick(80 - x), h = 1 + pick(25 - y);
          const TScreenCell cell{chars[pick(4) == 0 ? pick(sizeof chars) : 0],
                                 attrs[pick(sizeof attrs)]};
          for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) screen.At(xx, yy) = cell;
          break;
        }
        case 1:
        case 2: {  // a run of mixed text
          const int x = pick(80), y = pick(25), w = 1 + pick(80 - x);
          const uint8_t attr = attrs[pick(sizeof attrs)];
          for (int xx = x; xx < x + w; ++xx)
            screen.At(xx, y) = {chars[pick(sizeof chars)],
                                pick(5) == 0 ? attrs[pick(sizeof attrs)] : attr};
          break;
        }
        case 3: {  // a band of whole rows moves by a few lines, and one row comes in
          const int top = pick(20), bottom = top + 3 + pick(25 - top - 3);
          const int shift = (1 + pick(3)) * (pick(2) ? 1 : -1);
          TScreenBuffer before = screen;
          for (int y = top; y < bottom; ++y) {
            const int from = y + shift;
            if (from < top || from >= bottom) continue;
            for (int x = 0; x < 80; ++x) screen.At(x, y) = before.At(x, from);
          }
          const int fresh = shift > 0 ? bottom - 1 : top;
          for (int x = 0; x < 80; ++x) screen.At(x, fresh) = {chars[pick(sizeof chars)], 0x1E};
          break;
        }
        case 6: {  // a character typed into a row, or one deleted from it
          const int x = pick(79), y = pick(25);
          TScreenCell* row = screen.Row(y);
          if (pick(2)) {
            std::copy_backward(row + x, row + 79, row + 80);
            row[x] = {chars[pick(sizeof chars)], row[x + 1].attr};
          } else {
            std::copy(row + x + 1, row + 80, row + x);
            row[79] = {' ', row[78].attr};
          }
          break;
        }
        case 4:  // the cursor
          screen.cursor = {{static_cast<int16_t>(pick(80)), static_cast<int16_t>(pick(25))},
                           pick(3) != 0,
                           pick(2) != 0};
          break;
        default:  // one cell
          screen.At(pick(80), pick(25)) = {chars[pick(sizeof chars)], attrs[pick(sizeof attrs)]};
          break;
      }
      if (pick(40) == 0) t.display.Invalidate();
      model.Feed(t.Flush(screen));
      ASSERT_EQ(model.NotUnderstood(), "");
      ExpectShown(model, screen, c.colors);
    }
  }
}

// A run of one glyph goes out written in full, even where terminfo offers a
// repeat; a run of blanks is erased where the terminal erases in its colour.
TEST(TerminalUpdates, ARunOfOneCellIsWrittenOutOrErasedNeverRepeated) {
  // tmux's own description has no back-colour erase: its blanks are written.
  const struct {
    const char* term;
    std::string blanks;
  } cases[] = {{"xterm-256color", "\x1b[60X"}, {"tmux-256color", std::string(60, ' ')}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    DisplayUnderTest t(c.term);
    TerminalModel model(80, 25);
    model.Feed(t.Run([&] { t.display.Start(); }));
    TScreenBuffer screen(80, 25);
    screen.Fill({0xB0, 0x17});
    for (int x = 10; x < 70; ++x) screen.At(x, 3) = {' ', 0x17};
    const std::string sent = t.Flush(screen);
    model.Feed(sent);
    EXPECT_EQ(model.NotUnderstood(), "");
    std::string run;
    for (int k = 0; k < 80; ++k) run += "\xE2\x96\x91";
    EXPECT_NE(sent.find(run), std::string::npos) << "a whole row of the glyph";
    EXPECT_NE(sent.find(c.blanks), std::string::npos) << "the blanks";
    ExpectShown(model, screen, 16);
  }
}

// A band of rows whose text moved by a line is scrolled only where that
// sends fewer bytes than drawing the rows: not where each row differs from
// the one below it in a digit or two alone, and the row that would come in
// is long.
TEST(TerminalUpdates, AScrollGoesOutOnlyWhereItSendsFewerBytes) {
  const struct {
    const char* what;
    std::string (*line)(int);
    bool scrolled;
  } cases[] = {
      {"rows of varied words",
       [](int n) {
         std::string text;
         while (text.size() < 60) text += static_cast<char>('a' + (text.size() * 7 + n * 5) % 26);
         return text;
       },
       true},
      {"rows alike but for their numbers",
       [](int n) {
         return "Line " + std::to_string(n) +
                " of the file, the rest of it alike, long as a line is.";
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayUnderTest t("xterm-256color");
    TerminalModel model(80, 25);
    model.Feed(t.Run([&] { t.display.Start(); }));
    TScreenBuffer screen(80, 25);
    screen.Fill({' ', 0x1E});
    for (int y = 2; y < 23; ++y) Write(screen, 1, y, c.line(y + 10), 0x1E);
    model.Feed(t.Flush(screen));
    for (int y = 2; y < 23; ++y) Write(screen, 1, y, c.line(y + 11), 0x1E);
    const std::string sent = t.Flush(screen);
    model.Feed(sent);
    EXPECT_EQ(sent.find("\x1b[S") != std::string::npos, c.scrolled) << sent;
    EXPECT_EQ(model.NotUnderstood(), "");
    ExpectShown(model, screen, 16);
  }
}

// A band of rows whose text moved up by a line is scrolled in a scrolling
// region of its rows, and the region is kept: the next scroll of the band
// with the cursor on its bottom row is a line feed. Moves out of the band
// go around its edges, and the region is the whole screen again at the end.
TEST(TerminalUpdates, AScrolledBandOfRowsIsScrolledNotRedrawn) {
  DisplayUnderTest t("xterm-256color");
  TerminalModel model(80, 25);
  model.Feed(t.Run([&] { t.display.Start(); }));
  TScreenBuffer screen(80, 25);
  screen.Fill({' ', 0x1E});
  auto line = [](int n) {
    std::string text = "line " + std::to_string(n) + ": ";
    while (text.size() < 70) text += static_cast<char>('a' + (text.size() * 7 + n * 3) % 26);
    return text;
  };
  auto showLinesFrom = [&](int first) {
    for (int y = 2; y < 23; ++y) Write(screen, 1, y, line(first + y), 0x1E);
    Write(screen, 0, 23, "line " + std::to_string(first + 22), 0x1F);
  };
  showLinesFrom(0);
  screen.cursor = {{1, 22}, true, false};
  model.Feed(t.Flush(screen));
  showLinesFrom(1);
  const std::string first = t.Flush(screen);
  model.Feed(first);
  EXPECT_EQ(first.substr(0, 10), "[3;23r[S") << "the band's region, a line scrolled in it";
  EXPECT_EQ(first.find("[r"), std::string::npos) << "the region is kept";
  EXPECT_NE(first.find(line(23)), std::string::npos);
  ExpectShown(model, screen, 16);
  showLinesFrom(2);
  const std::string next = t.Flush(screen);
  model.Feed(next);
  EXPECT_EQ(next.find("\x1b[3;23r"), std::string::npos) << "no region set again: " << next;
  EXPECT_EQ(next.substr(0, 1), "\n") << "a line feed scrolls the band: " << next;
  EXPECT_NE(next.find(line(24)), std::string::npos);
  EXPECT_LT(next.size(), 100u) << next;
  ExpectShown(model, screen, 16);
  // The cursor above, below and back into the band.
  for (const TPoint to :
       {TPoint{1, 23}, TPoint{1, 21}, TPoint{5, 1}, TPoint{5, 2}, TPoint{5, 24}, TPoint{1, 22}}) {
    screen.cursor.where = to;
    model.Feed(t.Flush(screen));
    ExpectShown(model, screen, 16);
  }
  EXPECT_EQ(model.NotUnderstood(), "");
  const std::string stop = t.Run([&] { t.display.Stop(); });
  EXPECT_EQ(stop.substr(0, 3), "\x1b[r") << stop;
}

// Changed cells in two colours on alternate rows go out a colour at a time,
// not a colour change for each.
TEST(TerminalUpdates, CellsGoOutInTheOrderThatChangesColoursLeast) {
  DisplayUnderTest t("xterm-256color");
  TerminalModel model(80, 25);
  model.Feed(t.Run([&] { t.display.Start(); }));
  TScreenBuffer screen(80, 25);
  screen.Fill({' ', 0x17});
  model.Feed(t.Flush(screen));
  for (int y : {4, 8, 12}) Write(screen, 79, y, "\xB2", 0x30);
  for (int y : {6, 10}) Write(screen, 1, y, "a line of text", 0x1E);
  const std::string sent = t.Flush(screen);
  model.Feed(sent);
  size_t colours = 0;
  for (size_t at = sent.find("m"); at != std::string::npos; at = sent.find("m", at + 1))
    colours += sent.rfind("\x1b[", at) != std::string::npos &&
               sent.find_first_not_of("0123456789;", sent.rfind("\x1b[", at) + 2) == at;
  EXPECT_EQ(colours, 2u) << sent;
  EXPECT_EQ(model.NotUnderstood(), "");
  ExpectShown(model, screen, 16);
}

}  // namespace
