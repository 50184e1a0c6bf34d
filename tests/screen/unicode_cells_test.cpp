#include <gtest/gtest.h>

#include <string>

#include "platform/screen/terminal_display.h"
#include "tests/support/pseudo_terminal.h"

namespace {

// What a flush of `screen` sends to a UTF-8 xterm.
class Utf8Terminal {
 public:
  Utf8Terminal() : pty(20, 3), display(pty.Slave(), pty.Slave(), "xterm-256color") {
    display.Start();
  }
  ~Utf8Terminal() { display.Stop(); }

  std::string Flush(const TScreenBuffer& screen) {
    const uint64_t before = display.BytesSent();
    display.Flush(screen);
    EXPECT_TRUE(pty.WaitForBytes(display.BytesSent()));
    return pty.Since(before);
  }

  PseudoTerminal pty;
  TTerminalDisplay display;
};

void Put(TScreenBuffer& screen, int x, uint32_t ch) { screen.At(x, 0) = {ch, 0x07}; }

// Characters past the code page go out as UTF-8, a wide one once for its two
// cells, and nothing without a glyph of its own goes out as it is.
TEST(UnicodeCells, GoOutAsUtf8AndNeverAsControls) {
  Utf8Terminal t;
  ASSERT_TRUE(t.pty.Ok());
  TScreenBuffer screen(20, 3);
  t.Flush(screen);
  Put(screen, 1, UnicodeCellChar(0xE9));
  Put(screen, 2, UnicodeCellChar(0x65E5));
  Put(screen, 3, kWideTail);
  Put(screen, 4, UnicodeCellChar(0x1F600));
  Put(screen, 5, kWideTail);
  Put(screen, 6, UnicodeCellChar(0x85));    // a C1 control
  Put(screen, 7, UnicodeCellChar(0x202E));  // right-to-left override
  Put(screen, 8, UnicodeCellChar(0x65E5));  // a wide character without its right half
  Put(screen, 9, 'x');
  const std::string sent = t.Flush(screen);
  EXPECT_NE(sent.find("\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80"), std::string::npos) << sent;
  EXPECT_NE(sent.find("\xEF\xBF\xBD\xEF\xBF\xBD x"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("\xC2\x85"), std::string::npos);
  EXPECT_EQ(sent.find("\xE2\x80\xAE"), std::string::npos);
  EXPECT_EQ(t.Flush(screen), "");

  // Its right half coming back sends the whole character again.
  Put(screen, 9, kWideTail);
  EXPECT_NE(t.Flush(screen).find("\xE6\x97\xA5"), std::string::npos);
  EXPECT_EQ(t.Flush(screen), "");
}

}  // namespace
