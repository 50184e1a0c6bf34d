#include "platform/screen/terminal_display.h"

#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

// ncurses is included last: its macros (such as `clear` and `move`) would
// clash with names in the standard headers.
#include <curses.h>
#include <term.h>

#include "platform/screen/cp437.h"
#include "platform/screen/terminal_restore.h"

namespace {

// Mouse reporting off, in every mode the input layer may have turned on.
constexpr std::string_view kMouseReportingOff = "\x1b[?1002l\x1b[?1006l\x1b[?1000l";

// The curses colour of each CGA colour: CGA counts blue, green, cyan, red
// where curses counts red, green, yellow, blue.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// DECSCUSR shapes: blinking block for inserting, blinking underline otherwise,
// as the PC's cursor blinked.
constexpr int kBlockCursorShape = 1;
constexpr int kUnderlineCursorShape = 3;

short CursesColor(uint8_t cga) {
  return static_cast<short>(kCursesColor[cga & 7] + ((cga & 8) ? 8 : 0));
}

bool LocaleIsUtf8() {
  std::string_view codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8";
}

// Glyphs go out as UTF-8 whatever the user's locale says. Only the character
// type is taken from the environment: numbers keep the C locale's format.
void UseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (LocaleIsUtf8()) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"}) {
    if (std::setlocale(LC_CTYPE, name) && LocaleIsUtf8()) return;
  }
}

// A terminfo string without its "$<...>" padding, which only ncurses' own
// output routine understands; empty when the terminal lacks it.
std::string Capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  std::string result;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end) {
        p = end;
        continue;
      }
    }
    result += *p;
  }
  return result;
}

// An unnamed file for ncurses to write into; it never blocks, so a screen
// larger than any pipe can be drawn in one update.
int CreateSpoolFile() {
#ifdef MFD_CLOEXEC
  int fd = ::memfd_create("quillmar-screen", MFD_CLOEXEC);
  if (fd >= 0) return fd;
#endif
  FILE* temporary = std::tmpfile();
  if (temporary == nullptr) return -1;
  int fd2 = ::dup(fileno(temporary));
  std::fclose(temporary);
  if (fd2 >= 0) ::fcntl(fd2, F_SETFD, FD_CLOEXEC);
  return fd2;
}

void IgnoreResizeSignal(int) {}

// ncurses puts in a resize handler of its own where none is set; that handler
// would make it read the size of its spool file. A handler that does nothing
// keeps it out; the input layer installs the real one.
void KeepCursesResizeHandlerOut() {
  struct sigaction current {};
  if (::sigaction(SIGWINCH, nullptr, &current) != 0) return;
  if ((current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL) {
    struct sigaction action {};
    action.sa_handler = IgnoreResizeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGWINCH, &action, nullptr);
  }
}

termios RawModes(const termios& found) {
  termios raw = found;
  // Ctrl+C, Ctrl+Z, Ctrl+\, Ctrl+S, Ctrl+Q and Ctrl+V reach the program as keys.
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
#ifdef IXANY
  raw.c_iflag &= ~static_cast<tcflag_t>(IXANY);
#endif
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

TTerminalDisplay::TTerminalDisplay(int inFd, int outFd, std::string term)
    : inFd_(inFd), outFd_(outFd), term_(std::move(term)) {}

TTerminalDisplay::~TTerminalDisplay() {
  Stop();
}

void TTerminalDisplay::Start() {
  if (started_) return;
  UseUtf8Locale();
  ttyFd_ = ::isatty(inFd_) ? inFd_ : (::isatty(outFd_) ? outFd_ : -1);
  haveSavedModes_ = ttyFd_ >= 0 && ::tcgetattr(ttyFd_, &savedModes_) == 0;
  // The handlers go in before ncurses starts, so that it installs none of its own.
  ArmTerminalRestore(outFd_, haveSavedModes_ ? ttyFd_ : -1,
                     haveSavedModes_ ? &savedModes_ : nullptr);
  KeepCursesResizeHandlerOut();
  if (!OpenCurses()) {
    DisarmTerminalRestore();
    return;
  }
  started_ = true;
  raw();
  noecho();
  nonl();
  typeahead(-1);
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, TRUE);
  TakeTerminalModes();
  ChooseColors();
  size_ = {};
  FollowTerminalSize();
  ArmRestoreBytes();
  // The keypad in application mode, so that its Enter arrives as Enter (tmux
  // sends a line feed for it otherwise, which is Ctrl+J); the input decoder
  // reads the cursor keys in either mode.
  WriteOut(Capability("smkx"));
  // Back from the DOS shell or a second start: the rows the program asked for.
  if (RowsDifferFromFound()) WriteOut(SizeRequest(requestedRows_, size_.x));
  curs_set(0);
  sentCursor_ = TCursorState{};
  cursorKnown_ = true;
  cursorShapeChanged_ = false;
  clearok(curscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
  ForwardCursesOutput();
  valid_ = false;
  TakeTerminalRetakenFlag();
}

void TTerminalDisplay::Stop() {
  if (!started_) return;
  endwin();
  ForwardCursesOutput();
  WriteOut(std::string(AddedTerminalRestoreBytes()));
  WriteOut(Capability("cnorm"));
  WriteOut(Capability("rmkx"));
  if (cursorShapeChanged_) WriteOut(cursorShapeReset_);
  if (RowsDifferFromFound()) WriteOut(SizeRequest(foundSize_.y, foundSize_.x));
  if (haveSavedModes_) ::tcsetattr(ttyFd_, TCSADRAIN, &savedModes_);
  DisarmTerminalRestore();
  CloseCurses();
  started_ = false;
  valid_ = false;
}

bool TTerminalDisplay::OpenCurses() {
  spoolFd_ = CreateSpoolFile();
  if (spoolFd_ < 0) return false;
  spool_ = ::fdopen(spoolFd_, "w");
  int inputCopy = ::dup(inFd_);
  if (inputCopy < 0) inputCopy = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  input_ = inputCopy >= 0 ? ::fdopen(inputCopy, "r") : nullptr;
  if (input_ == nullptr && inputCopy >= 0) ::close(inputCopy);
  if (spool_ == nullptr || input_ == nullptr) {
    CloseCurses();
    return false;
  }
  std::string name = term_;
  if (name.empty()) {
    const char* env = std::getenv("TERM");
    name = env ? env : "";
  }
  // A terminal that terminfo does not know, or one that cannot place the
  // cursor (TERM=dumb), is driven as the nearest common full-screen one.
  for (const std::string& candidate :
       {name, std::string("xterm-256color"), std::string("xterm"), std::string("vt100")}) {
    if (candidate.empty()) continue;
    curses_ = newterm(candidate.c_str(), spool_, input_);
    if (curses_ == nullptr) continue;
    if (!Capability("cup").empty()) break;
    delscreen(curses_);
    curses_ = nullptr;
    ForwardCursesOutput();
  }
  if (curses_ == nullptr) {
    CloseCurses();
    return false;
  }
  set_term(curses_);
  ForwardCursesOutput();
  return true;
}

void TTerminalDisplay::CloseCurses() {
  if (curses_) {
    delscreen(curses_);
    curses_ = nullptr;
  }
  ForwardCursesOutput();
  if (spool_) {
    std::fclose(spool_);
  } else if (spoolFd_ >= 0) {
    ::close(spoolFd_);
  }
  spool_ = nullptr;
  spoolFd_ = -1;
  if (input_) std::fclose(input_);
  input_ = nullptr;
}

// ncurses would set the modes of its spool file; the terminal's are set here.
void TTerminalDisplay::TakeTerminalModes() {
  if (!haveSavedModes_) return;
  termios raw = RawModes(savedModes_);
  ::tcsetattr(ttyFd_, TCSADRAIN, &raw);
  SetTerminalProgramModes(&raw);
}

void TTerminalDisplay::ChooseColors() {
  std::fill(std::begin(pairs_), std::end(pairs_), 0);
  nextPair_ = 1;
  colors_ = 0;
  if (!has_colors() || start_color() != OK) return;
  // Pair 0 is then the terminal's own colours, so the attribute reset that
  // ends every update is a plain SGR reset with no colours after it.
  use_default_colors();
  if (COLORS >= 16)
    colors_ = 16;
  else if (COLORS >= 8)
    colors_ = 8;
}

// Precomputes what gives the terminal back, for the signal handlers.
void TTerminalDisplay::ArmRestoreBytes() {
  std::string shape = Capability("Ss");
  std::string reset = Capability("Se");
  std::string_view name = termname() ? termname() : "";
  bool xtermLike = name.find("xterm") != std::string_view::npos;
  auto shapeBytes = [&](int style) -> std::string {
    if (!shape.empty()) {
      const char* bytes = tiparm(shape.c_str(), style);
      return bytes ? bytes : "";
    }
    if (xtermLike) return "\x1b[" + std::to_string(style) + " q";
    return {};
  };
  cursorShapeBlock_ = shapeBytes(kBlockCursorShape);
  cursorShapeNormal_ = shapeBytes(kUnderlineCursorShape);
  cursorShapeReset_ =
      !reset.empty() ? reset : (xtermLike ? std::string("\x1b[0 q") : std::string());
  // The cursor is shown after leaving the alternate screen, for terminals
  // that keep the cursor's visibility with each screen.
  std::string restore = Capability("sgr0");
  restore += kMouseReportingOff;
  restore += Capability("rmcup");
  restore += Capability("cnorm");
  restore += Capability("rmkx");
  restore += cursorShapeReset_;
  std::string retake = Capability("smcup") + Capability("civis") + Capability("smkx");
  if (RowsDifferFromFound()) {
    restore += SizeRequest(foundSize_.y, foundSize_.x);
    retake += SizeRequest(requestedRows_, foundSize_.x);
  }
  SetTerminalRestoreBytes(restore, retake);
}

TPoint TTerminalDisplay::Size() {
  FollowTerminalSize();
  if (size_.x <= 0 || size_.y <= 0) return {80, 25};
  return size_;
}

// Takes the terminal's real size; after a change ncurses is resized and the
// next flush sends everything, since the terminal may have moved the text.
void TTerminalDisplay::FollowTerminalSize() {
  winsize ws{};
  TPoint real = size_;
  if ((::ioctl(outFd_, TIOCGWINSZ, &ws) == 0 || ::ioctl(inFd_, TIOCGWINSZ, &ws) == 0) &&
      ws.ws_col > 0 && ws.ws_row > 0) {
    real = {static_cast<int16_t>(std::min<int>(ws.ws_col, INT16_MAX)),
            static_cast<int16_t>(std::min<int>(ws.ws_row, INT16_MAX))};
  } else if (started_) {
    real = {static_cast<int16_t>(COLS), static_cast<int16_t>(LINES)};
  }
  if (real == size_) return;
  size_ = real;
  if (!started_) return;
  resize_term(size_.y, size_.x);
  // ncurses set the scrolling region for the size terminfo gave before it
  // knew the real one; the region is shared with the normal screen, so it is
  // set to the whole terminal again. The full redraw that follows starts by
  // clearing the screen, which tells ncurses where the cursor is.
  std::string region = Capability("csr");
  if (!region.empty()) {
    const char* bytes = tiparm(region.c_str(), 0, size_.y - 1);
    ForwardCursesOutput();
    if (bytes) WriteOut(std::string(bytes));
  }
  clearok(curscr, TRUE);
  valid_ = false;
}

void TTerminalDisplay::Flush(const TScreenBuffer& screen) {
  if (!started_) return;
  if (TakeTerminalRetakenFlag()) {
    valid_ = false;
    cursorKnown_ = false;
  }
  FollowTerminalSize();
  bool sendAll = !valid_ || sent_.Width() != screen.Width() || sent_.Height() != screen.Height();
  if (sendAll) {
    sent_.Resize(screen.Width(), screen.Height());
    clearok(curscr, TRUE);
  }
  bool cellsChanged = DrawChangedCells(screen, sendAll) || sendAll;
  valid_ = true;

  int width = std::min(screen.Width(), COLS);
  int height = std::min(screen.Height(), LINES);
  TCursorState cursor = screen.cursor;
  if (cursor.where.x < 0 || cursor.where.x >= width || cursor.where.y < 0 ||
      cursor.where.y >= height)
    cursor.visible = false;
  if (!cursor.visible) cursor = TCursorState{};
  bool cursorChanged = !cursorKnown_ || cursor != sentCursor_;
  if (!cellsChanged && !cursorChanged) return;

  bool looksChanged =
      !cursorKnown_ || cursor.visible != sentCursor_.visible || cursor.block != sentCursor_.block;
  // Hide before drawing and show after, so the cursor never flashes in between.
  if (looksChanged && !cursor.visible) curs_set(0);
  PlaceCursor(cursor, width, height);
  wnoutrefresh(stdscr);
  doupdate();
  if (looksChanged && cursor.visible) {
    curs_set(cursor.block ? 2 : 1);
    SendCursorShape(cursor);
  }
  ForwardCursesOutput();
  sentCursor_ = cursor;
  cursorKnown_ = true;
}

bool TTerminalDisplay::DrawChangedCells(const TScreenBuffer& screen, bool all) {
  int width = std::min(screen.Width(), COLS);
  int height = std::min(screen.Height(), LINES);
  bool changed = false;
  for (int y = 0; y < height; ++y) {
    const TScreenCell* row = screen.Row(y);
    TScreenCell* sentRow = sent_.Row(y);
    for (int x = 0; x < width; ++x) {
      if (!all && sentRow[x] == row[x]) continue;
      wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(row[x].ch)), L'\0'};
      unsigned attrs = A_NORMAL;
      short pair = 0;
      CellLook(row[x].attr, attrs, pair);
      cchar_t cell;
      setcchar(&cell, glyph, static_cast<attr_t>(attrs), pair, nullptr);
      // The bottom-right cell reports an error for the cursor that cannot
      // advance past it, but the cell is drawn.
      mvwadd_wch(stdscr, y, x, &cell);
      sentRow[x] = row[x];
      changed = true;
    }
  }
  return changed;
}

bool TTerminalDisplay::PlaceCursor(const TCursorState& cursor, int width, int height) {
  if (!cursor.visible || cursor.where.x >= width || cursor.where.y >= height) {
    leaveok(stdscr, TRUE);
    return false;
  }
  leaveok(stdscr, FALSE);
  wmove(stdscr, cursor.where.y, cursor.where.x);
  return true;
}

void TTerminalDisplay::SendCursorShape(const TCursorState& cursor) {
  const std::string& shape = cursor.block ? cursorShapeBlock_ : cursorShapeNormal_;
  if (shape.empty()) return;
  ForwardCursesOutput();
  WriteOut(shape);
  cursorShapeChanged_ = true;
}

// The colour pair of a foreground and background, made on first use; when
// the terminal has no pair left, one with the same background stands in.
short TTerminalDisplay::PairFor(uint8_t foreground, uint8_t background) {
  int key = (foreground & 0x0F) | ((background & 0x0F) << 4);
  if (pairs_[key] != 0) return pairs_[key];
  if (nextPair_ < COLOR_PAIRS && nextPair_ <= SHRT_MAX &&
      init_pair(static_cast<short>(nextPair_), CursesColor(foreground), CursesColor(background)) ==
          OK) {
    pairs_[key] = static_cast<short>(nextPair_++);
    return pairs_[key];
  }
  for (int fg = 0; fg < 16; ++fg) {
    short candidate = pairs_[fg | ((background & 0x0F) << 4)];
    if (candidate != 0) return candidate;
  }
  return 0;
}

// How a CGA attribute looks with the colours the terminal has.
void TTerminalDisplay::CellLook(uint8_t attr, unsigned& attrs, short& pair) {
  uint8_t foreground = attr & 0x0F;
  uint8_t background = attr >> 4;
  attrs = A_NORMAL;
  pair = 0;
  if (colors_ >= 16) {
    pair = PairFor(foreground, background);
  } else if (colors_ == 8) {
    // Bright foregrounds become bold; bright backgrounds take their normal colour.
    if (foreground & 8) attrs |= A_BOLD;
    pair = PairFor(foreground & 7, background & 7);
  } else {
    // Monochrome, as on the monochrome adapter: a lit background is reverse
    // video, intensity is bold, and blue on black is underlined.
    if ((background & 7) != 0) attrs |= A_REVERSE;
    if (foreground & 8) attrs |= A_BOLD;
    if ((foreground & 7) == 1 && (background & 7) == 0) attrs |= A_UNDERLINE;
  }
}

void TTerminalDisplay::RequestRows(int rows) {
  if (!started_ || rows <= 0) return;
  FollowTerminalSize();
  // The size to give back is the one the terminal had before the program
  // first changed it, whatever the user made of it before that.
  if (!RowsDifferFromFound()) foundSize_ = size_;
  int width = size_.x > 0 ? size_.x : 80;
  WriteOut(SizeRequest(rows, width));
  requestedRows_ = rows;
  ArmRestoreBytes();
}

// The xterm window-size request for `height` rows of `width` cells.
std::string TTerminalDisplay::SizeRequest(int height, int width) const {
  return "\x1b[8;" + std::to_string(height) + ";" + std::to_string(width) + "t";
}

// True while the terminal was asked for rows other than the ones it was found with.
bool TTerminalDisplay::RowsDifferFromFound() const {
  return requestedRows_ != 0 && foundSize_.y > 0 && requestedRows_ != foundSize_.y;
}

// Passes what ncurses has written into the spool file on to the terminal.
void TTerminalDisplay::ForwardCursesOutput() {
  if (spoolFd_ < 0) return;
  if (spool_) std::fflush(spool_);
  off_t end = ::lseek(spoolFd_, 0, SEEK_CUR);
  if (end <= 0) return;
  char buffer[16384];
  off_t position = 0;
  while (position < end) {
    size_t want =
        static_cast<size_t>(std::min<off_t>(end - position, static_cast<off_t>(sizeof buffer)));
    ssize_t n = ::pread(spoolFd_, buffer, want, position);
    if (n <= 0) break;
    WriteOut(buffer, static_cast<size_t>(n));
    position += n;
  }
  // The next batch overwrites this one from the start; its end is again
  // where ncurses stops writing, so nothing stale is sent.
  ::lseek(spoolFd_, 0, SEEK_SET);
}

// Writes to the terminal, waiting while it is full; stops when it is gone.
void TTerminalDisplay::WriteOut(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(outFd_, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<size_t>(n);
      bytesSent_ += static_cast<uint64_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{outFd_, POLLOUT, 0};
      if (::poll(&out, 1, 1000) <= 0) return;
    } else {
      return;
    }
  }
}
