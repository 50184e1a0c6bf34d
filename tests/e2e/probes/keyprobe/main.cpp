// Prints one numbered line per key or mouse event that the terminal input
// decodes, so that end-to-end tests can type at it through tmux:
//   "3: key 3B00 shift 00", "4: down 1 x 10 y 5 shift 00 double 0",
//   "5: move 1 x 11 y 5", "6: auto 1 x 11 y 5", "7: up 1 x 11 y 5", "resize".
// Typing q, u, i, t in a row ends it with status 0.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/input/terminal_input.h"

namespace {

// Raw mode for as long as the probe runs: every key reaches it, none is a signal.
class TRawMode {
 public:
  TRawMode() {
    active = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (!active) return;
    termios raw = saved;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~TRawMode() {
    if (active) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  }
  TRawMode(const TRawMode&) = delete;
  TRawMode& operator=(const TRawMode&) = delete;

 private:
  termios saved{};
  bool active = false;
};

void PrintEvent(int number, const TEvent& event) {
  const auto& m = event.mouse;
  switch (event.what) {
    case evKeyDown:
      std::printf("%d: key %04X shift %02X", number, event.keyDown.keyCode,
                  event.keyDown.shiftState);
      // A character typed past ASCII also comes as itself.
      if (event.keyDown.character != 0)
        std::printf(" char U+%04X", static_cast<unsigned>(event.keyDown.character));
      std::printf("\r\n");
      break;
    case evMouseDown:
      std::printf("%d: down %d x %d y %d shift %02X double %d\r\n", number, m.buttons, m.where.x,
                  m.where.y, m.shiftState, m.doubleClick ? 1 : 0);
      break;
    case evMouseUp:
      std::printf("%d: up %d x %d y %d\r\n", number, m.buttons, m.where.x, m.where.y);
      break;
    case evMouseMove:
      std::printf("%d: move %d x %d y %d\r\n", number, m.buttons, m.where.x, m.where.y);
      break;
    case evMouseAuto:
      std::printf("%d: auto %d x %d y %d\r\n", number, m.buttons, m.where.x, m.where.y);
      break;
    default:
      break;
  }
  std::fflush(stdout);
}

}  // namespace

int main() {
  TRawMode raw;
  TTerminalInput input(STDIN_FILENO, STDOUT_FILENO);
  input.Start();
  std::printf("keyprobe ready\r\n");
  std::fflush(stdout);

  const std::string quitWord = "quit";
  size_t matched = 0;
  int number = 0;
  for (;;) {
    TEvent event;
    while (input.Poll(event)) {
      PrintEvent(++number, event);
      const char typed = event.what == evKeyDown ? static_cast<char>(event.keyDown.CharCode()) : 0;
      matched = typed == quitWord[matched] ? matched + 1 : (typed == quitWord[0] ? 1 : 0);
      if (matched == quitWord.size()) {
        input.Stop();
        return 0;
      }
    }
    if (input.TakeResize()) {
      std::printf("resize\r\n");
      std::fflush(stdout);
    }
    input.Wait(1000);
  }
}
