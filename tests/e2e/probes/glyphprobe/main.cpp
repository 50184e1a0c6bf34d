// Shows all 256 code-page-437 codes on the terminal display as a 16 by 16
// grid, for end-to-end tests that read the glyphs back through tmux:
//   row 0:      "glyphprobe pid <pid>"
//   rows 2-17:  from column 4, codes 16*r to 16*r+15, row r in colour
//               0x1E when r is even and 0x4F when it is odd.
// Any key ends it with status 0, the terminal given back.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/screen/terminal_display.h"

int main() {
  TTerminalDisplay display;
  display.Start();
  TPoint size = display.Size();
  TScreenBuffer screen(size.x, size.y);
  std::string title = "glyphprobe pid " + std::to_string(::getpid());
  for (size_t i = 0; i < title.size() && static_cast<int>(i) < screen.Width(); ++i)
    screen.At(static_cast<int>(i), 0).ch = static_cast<uint8_t>(title[i]);
  for (int code = 0; code < 256; ++code) {
    int x = 4 + code % 16;
    int y = 2 + code / 16;
    if (x >= screen.Width() || y >= screen.Height()) continue;
    uint8_t attr = (code / 16) % 2 == 0 ? 0x1E : 0x4F;
    screen.At(x, y) = {static_cast<uint8_t>(code), attr};
  }
  display.Flush(screen);
  char key = 0;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  display.Stop();
  return 0;
}
