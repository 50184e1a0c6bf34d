#include "platform/screen/terminal_display.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/screen/cp437.h"
#include "platform/screen/cursor_moves.h"
#include "platform/screen/glyph_encoding.h"
#include "platform/screen/scroll_plan.h"
#include "platform/screen/terminal_capabilities.h"
#include "platform/screen/terminal_restore.h"
#include "platform/screen/terminal_sequences.h"
#include "platform/screen/unicode_text.h"

namespace {

// Mouse reporting off, in every mode the input layer may have turned on.
constexpr std::string_view kMouseReportingOff = "\x1b[?1002l\x1b[?1006l\x1b[?1000l";

// The terminal colour of each CGA colour: CGA counts blue, green, cyan, red
// where terminals count red, green, yellow, blue (black 0, red 1, green 2,
// yellow 3, blue 4, magenta 5, cyan 6, white 7).
constexpr int8_t kTerminalColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// DECSCUSR shapes: blinking block for inserting, blinking underline otherwise,
// as the PC's cursor blinked.
constexpr int kBlockCursorShape = 1;
constexpr int kUnderlineCursorShape = 3;

// The longest title sent: with the rest of the retake bytes it must fit the
// block that the stop handler sends.
constexpr size_t kMaxTitleBytes = 200;
// A copy whose clipboard sequence would carry more encoded text than this is
// not offered: terminals cut or refuse longer ones.
constexpr size_t kMaxClipboardBase64 = 64 * 1024;
// xterm's clipboard sequence, for terminals whose terminfo lacks Ms.
constexpr const char* kXtermClipboardForm = "\x1b]52;%p1%s;%p2%s\x07";

// A position of the last-sent copy whose content the terminal may have lost.
constexpr uint32_t kUnknownCell = 0xFFFFFFFF;
// The mark of a blank's value in the last-sent copy, above any packed cell.
// The mark of a blank's value in the last-sent copy: a cell character no
// cell holds (TScreenCell::Bits).
constexpr uint32_t kBlankShown = 0x800000;

int8_t TerminalColor(uint8_t cga) {
  return static_cast<int8_t>(kTerminalColor[cga & 7] + ((cga & 8) ? 8 : 0));
}

bool IsBlank(const TScreenCell& cell) { return cell.ch == ' ' || cell.ch == 0; }

bool LocaleIsUtf8() {
  std::string_view codeset = nl_langinfo(CODESET);
  return codeset == "UTF-8" || codeset == "utf8" || codeset == "UTF8";
}

// A locale whose character type is UTF-8, for glyphs that go out as UTF-8.
void UseUtf8Locale() {
  if (LocaleIsUtf8()) return;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "en_US.utf8"}) {
    if (std::setlocale(LC_CTYPE, name) && LocaleIsUtf8()) return;
  }
}

// The length of a select-graphic-rendition sequence ("ESC [ params m") that
// starts at `at`, or 0 when none does.
size_t SgrLengthAt(std::string_view s, size_t at) {
  if (at + 2 >= s.size() || s[at] != '\x1b' || s[at + 1] != '[') return 0;
  size_t i = at + 2;
  while (i < s.size() && ((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) ++i;
  return i < s.size() && s[i] == 'm' ? i + 1 - at : 0;
}

// `s` with every run of adjacent select-graphic-rendition sequences merged
// into one: "ESC[m ESC[93m ESC[44m" becomes "ESC[0;93;44m".
std::string MergedSgr(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    size_t length = SgrLengthAt(s, i);
    if (length == 0) {
      out += s[i++];
      continue;
    }
    std::string params;
    int count = 0;
    while (length != 0) {
      std::string_view body = s.substr(i + 2, length - 3);
      if (count++ > 0) params += ';';
      params += body.empty() ? std::string_view("0") : body;
      i += length;
      length = SgrLengthAt(s, i);
    }
    out += "\x1b[";
    out += params;
    out += 'm';
  }
  return out;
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
    : inputFd(inFd), outputFd(outFd), givenTerm(std::move(term)) {}

TTerminalDisplay::~TTerminalDisplay() { Stop(); }

void TTerminalDisplay::Start() {
  if (started) return;
  // Only the character type is taken from the environment: numbers keep the
  // C locale's format. An 8-bit locale's character set is the terminal's;
  // in every other locale the terminal is taken to be UTF-8.
  std::setlocale(LC_CTYPE, "");
  eightBitCharset = EightBitLocaleCharset();
  if (eightBitCharset.empty()) UseUtf8Locale();
  ttyFd = ::isatty(inputFd) ? inputFd : (::isatty(outputFd) ? outputFd : -1);
  haveSavedModes = ttyFd >= 0 && ::tcgetattr(ttyFd, &savedModes) == 0;
  ArmTerminalRestore(outputFd, haveSavedModes ? ttyFd : -1, haveSavedModes ? &savedModes : nullptr);
  if (!SetUpTerminfo()) {
    DisarmTerminalRestore();
    return;
  }
  started = true;
  caps.Load();
  LoadGlyphs();
  FindTerminalServices();
  TakeTerminalModes();
  ChooseColors();
  pendingBytes.clear();
  // The alternate screen comes first: entering it saves the shell's cursor,
  // which the scrolling region set for the size would otherwise have homed.
  Send(caps.smcup);
  size = {};
  // Following the size sets the scrolling region and arms the restore bytes.
  FollowTerminalSize();
  // The keypad in application mode, so that its Enter arrives as Enter (tmux
  // sends a line feed for it otherwise, which is Ctrl+J); the input decoder
  // reads the cursor keys in either mode.
  Send(caps.smkx);
  // Alt+letter arrives as Esc and the letter rather than as an 8-bit
  // character; the terminal's own setting is kept to be given back.
  Send(metaModeOn);
  // Pastes arrive bracketed, as one block; the terminal's title is kept to
  // be given back, and the program's is shown again after a shell.
  Send(pasteModeOn);
  Send(titlePush);
  if (!titleText.empty()) Send(TitleBytes());
  // Back from the DOS shell or a second start: the rows the program asked for.
  if (RowsDifferFromFound()) Send(SizeRequest(requestedRows, size.x));
  Send(caps.civis);
  Send(lineDrawingEnable);
  // The one clear of the screen, in the terminal's own colours; every cell
  // is then drawn by the first flush.
  Send(caps.sgr0);
  Send(lineDrawingOff);
  inLineDrawing = false;
  Send(caps.clear);
  terminalLook = TLook{};
  lookKnown = true;
  lookAttr = -1;
  atX = caps.clear.empty() ? -1 : 0;
  atWrap = false;
  atY = 0;
  sentCursor = TCursorState{};
  cursorKnown = true;
  cursorShapeChanged = false;
  SendPending();
  valid = false;
  TakeTerminalRetakenFlag();
}

void TTerminalDisplay::Stop() {
  if (!started) return;
  pendingBytes.clear();
  Send(WholeRegionBytes());
  Send(AddedTerminalRestoreBytes());
  Send(caps.sgr0);
  Send(lineDrawingOff);
  Send(LeaveScreenBytes());
  // The cursor is shown after leaving the alternate screen, for terminals
  // that keep the cursor's visibility with each screen.
  Send(caps.cnorm);
  Send(caps.rmkx);
  Send(metaModeOff);
  Send(pasteModeOff);
  Send(titlePop);
  if (cursorShapeChanged) Send(cursorShapeReset);
  if (RowsDifferFromFound()) Send(SizeRequest(foundSize.y, foundSize.x));
  SendPending();
  if (haveSavedModes) ::tcsetattr(ttyFd, TCSADRAIN, &savedModes);
  DisarmTerminalRestore();
  CloseTerminfo();
  started = false;
  valid = false;
}

// Reads the terminal's description, or the nearest common one's.
bool TTerminalDisplay::SetUpTerminfo() {
  std::string name = givenTerm;
  if (name.empty()) {
    const char* env = std::getenv("TERM");
    name = env ? env : "";
  }
  termName = OpenTerminfo(name, outputFd);
  return !termName.empty();
}

void TTerminalDisplay::LoadGlyphs() {
  std::fill(std::begin(lineDrawing), std::end(lineDrawing), false);
  lineDrawingOn.clear();
  lineDrawingOff.clear();
  lineDrawingEnable.clear();
  sgr0LeavesLineDrawing = false;
  eightBitEncoding.reset();
  if (!eightBitCharset.empty()) {
    LoadEightBitGlyphs();
    return;
  }
  for (int code = 0; code < 256; ++code) {
    std::string utf8;
    AppendUtf8(utf8, Cp437ToUnicode(static_cast<uint8_t>(code)));
    glyphLength[code] = static_cast<uint8_t>(std::min<size_t>(utf8.size(), 4));
    std::memcpy(glyphs[code], utf8.data(), glyphLength[code]);
  }
}

// Every glyph as one byte of the terminal's character set or of its
// line-drawing set, which is used only where the terminal can go in and out
// of it.
void TTerminalDisplay::LoadEightBitGlyphs() {
  const bool canDrawLines = !Capability("smacs").empty() && !Capability("rmacs").empty();
  if (canDrawLines) {
    lineDrawingOn = Capability("smacs");
    lineDrawingOff = Capability("rmacs");
    lineDrawingEnable = Capability("enacs");
  }
  // A terminal whose reset of attributes also leaves the line-drawing set.
  sgr0LeavesLineDrawing = canDrawLines && caps.sgr0.find(lineDrawingOff) != std::string::npos;
  eightBitEncoding.emplace(eightBitCharset, canDrawLines ? Capability("acsc") : "");
  const TGlyphEncoding& encoding = *eightBitEncoding;
  for (int code = 0; code < 256; ++code) {
    const TEncodedGlyph glyph = encoding.Encode(Cp437ToUnicode(static_cast<uint8_t>(code)));
    glyphs[code][0] = static_cast<char>(glyph.byte);
    glyphLength[code] = 1;
    lineDrawing[code] = glyph.lineDrawing;
  }
}

// Appends the glyph of `code`, going in or out of the line-drawing set first
// where it differs from the one the terminal is in.
void TTerminalDisplay::AppendGlyph(uint8_t code) {
  if (lineDrawing[code] != inLineDrawing) {
    Send(lineDrawing[code] ? lineDrawingOn : lineDrawingOff);
    inLineDrawing = lineDrawing[code];
  }
  pendingBytes.append(glyphs[code], glyphLength[code]);
}

void TTerminalDisplay::AppendUnicodeGlyph(char32_t glyph) {
  if (!eightBitEncoding) {
    AppendUtf8(pendingBytes, glyph);
    return;
  }
  const TEncodedGlyph encoded = eightBitEncoding->Encode(glyph);
  if (encoded.lineDrawing != inLineDrawing) {
    Send(encoded.lineDrawing ? lineDrawingOn : lineDrawingOff);
    inLineDrawing = encoded.lineDrawing;
  }
  pendingBytes += static_cast<char>(encoded.byte);
}

// A cell past the code page goes out as the glyph the row shows there
// (RowGlyph), never as a control; the right half of a wide character shown
// whole sends nothing, the character before it took its place. In an 8-bit
// locale a character takes one cell and its right half is a blank.
void TTerminalDisplay::AppendCellGlyph(const TScreenCell* row, int x, int width) {
  const uint32_t ch = row[x].ch;
  if (ch < 0x100) {
    AppendGlyph(static_cast<uint8_t>(ch));
    return;
  }
  char32_t glyph = RowGlyph(row, x, width);
  if (eightBitEncoding && ch == kWideTail) glyph = U' ';
  if (glyph != 0) AppendUnicodeGlyph(glyph);
}

int TTerminalDisplay::CellsOnTerminal(const TScreenCell* row, int x, int width) const {
  if (row[x].ch < 0x100 || eightBitEncoding || x + 1 >= width || row[x + 1].ch != kWideTail)
    return 1;
  return CellWidth(row[x].ch & ~kUnicodeCell) == 2 ? 2 : 1;
}

// Notes that the attributes were reset, which on some terminals also leaves
// the line-drawing set.
void TTerminalDisplay::NoteAttributesReset() {
  if (sgr0LeavesLineDrawing) inLineDrawing = false;
}

// The terminal is put in raw mode here, and given its found modes back on
// every way out.
void TTerminalDisplay::TakeTerminalModes() {
  if (!haveSavedModes) return;
  termios raw = RawModes(savedModes);
  ::tcsetattr(ttyFd, TCSADRAIN, &raw);
  SetTerminalProgramModes(&raw);
}

void TTerminalDisplay::ChooseColors() {
  int count = Number("colors");
  bool canSet = !caps.foreground[0].empty() && !caps.background[0].empty();
  colorCount = !canSet ? 0 : count >= 16 ? 16 : count >= 8 ? 8 : 0;
  for (int attr = 0; attr < 256; ++attr) looks[attr] = ComputedLook(static_cast<uint8_t>(attr));
  // A blank shows only its background (and, in monochrome, reverse video and
  // the underline): blanks that look alike are one value.
  for (int attr = 0; attr < 256; ++attr) {
    const TLook& look = looks[attr];
    blankShown[attr] = kBlankShown | static_cast<uint32_t>(look.background + 1) |
                       (look.reverse ? 0x100u : 0u) | (look.underline ? 0x200u : 0u);
  }
}

// Precomputes what gives the terminal back, for the signal handlers.
void TTerminalDisplay::ArmRestoreBytes() {
  std::string shape = Capability("Ss");
  std::string reset = Capability("Se");
  bool xtermLike = termName.find("xterm") != std::string::npos;
  auto shapeBytes = [&](int style) -> std::string {
    if (!shape.empty()) return Formatted(shape, style, 0);
    if (xtermLike) return "\x1b[" + std::to_string(style) + " q";
    return {};
  };
  cursorShapeBlock = shapeBytes(kBlockCursorShape);
  cursorShapeNormal = shapeBytes(kUnderlineCursorShape);
  cursorShapeReset = !reset.empty() ? reset : (xtermLike ? std::string("\x1b[0 q") : std::string());
  // The cursor is shown after leaving the alternate screen, for terminals
  // that keep the cursor's visibility with each screen.
  // The scrolling region is the terminal's, not the alternate screen's: it is
  // set to the whole screen again first.
  std::string restore = WholeRegionBytes();
  restore += caps.sgr0;
  restore += lineDrawingOff;
  restore += mouseReportingOff;
  restore += LeaveScreenBytes();
  restore += caps.cnorm;
  restore += caps.rmkx;
  restore += cursorShapeReset;
  restore += metaModeOff;
  restore += pasteModeOff;
  restore += titlePop;
  std::string retake = caps.smcup + caps.civis + caps.smkx + lineDrawingEnable;
  retake += metaModeOn;
  retake += pasteModeOn;
  retake += titlePush;
  if (!titleText.empty()) retake += TitleBytes();
  if (RowsDifferFromFound()) {
    restore += SizeRequest(foundSize.y, foundSize.x);
    retake += SizeRequest(requestedRows, foundSize.x);
  }
  SetTerminalRestoreBytes(restore, retake);
}

// Looks up the sequences for bracketed paste, the title and the clipboard:
// terminfo's extended names where the description has them, else xterm's
// forms for terminals that $TERM names as of its family.
void TTerminalDisplay::FindTerminalServices() {
  std::string name = givenTerm;
  if (name.empty()) {
    const char* env = std::getenv("TERM");
    name = env ? env : "";
  }
  const bool xtermFamily = XtermFamilyName(name) || Flag("XT");
  // The terminal's meta-sends-escape setting is saved and then set; the
  // restore puts back whatever it was.
  metaModeOn = xtermFamily ? "\x1b[?1036s\x1b[?1036h" : "";
  metaModeOff = xtermFamily ? "\x1b[?1036r" : "";
  mouseReportingOff = ReportsMouse(name, Capability("kmous")) ? kMouseReportingOff : "";
  pasteModeOn = Capability("BE");
  pasteModeOff = Capability("BD");
  if (pasteModeOn.empty() || pasteModeOff.empty()) {
    pasteModeOn = xtermFamily ? "\x1b[?2004h" : "";
    pasteModeOff = xtermFamily ? "\x1b[?2004l" : "";
  }
  // A status-line sequence that takes no column is a title's.
  titleStart = Capability("tsl");
  titleEnd = Capability("fsl");
  if (titleStart.empty() || titleEnd.empty() || titleStart.find('%') != std::string::npos) {
    titleStart = xtermFamily ? "\x1b]2;" : "";
    titleEnd = xtermFamily ? "\x07" : "";
  }
  // Pushing and popping keep both the window's and the icon's title.
  titlePush = xtermFamily && !titleStart.empty() ? "\x1b[22;0t" : "";
  titlePop = xtermFamily && !titleStart.empty() ? "\x1b[23;0t" : "";
  clipboardForm = Capability("Ms");
  if (clipboardForm.empty() && xtermFamily) clipboardForm = kXtermClipboardForm;
}

// What takes the program's screen away: leaving the alternate screen, or
// where the terminal has none (the Linux console, vt100), clearing it, as
// full-screen programs leave such a terminal.
std::string TTerminalDisplay::LeaveScreenBytes() const {
  return caps.smcup.empty() ? caps.clear : caps.rmcup;
}

// The title in the terminal's character set: UTF-8, or the bytes of an 8-bit
// one, a character it lacks by an ASCII stand-in.
std::string TTerminalDisplay::TitleBytes() const {
  if (eightBitCharset.empty()) return titleStart + titleText + titleEnd;
  const TGlyphEncoding encoding(eightBitCharset, "");
  std::string text;
  for (size_t i = 0; i < titleText.size();) {
    const TUtf8Char c = DecodeUtf8(std::string_view(titleText).substr(i));
    text += static_cast<char>(encoding.Encode(c.code).byte);
    i += c.length;
  }
  return titleStart + text + titleEnd;
}

void TTerminalDisplay::SetTitle(std::string_view title) {
  std::string text = TitleSafeText(title, kMaxTitleBytes);
  if (text == titleText) return;
  titleText = std::move(text);
  if (!started || titleStart.empty()) return;
  Send(TitleBytes());
  SendPending();
  ArmRestoreBytes();  // a return from a stop shows this title
}

void TTerminalDisplay::OfferClipboardText(std::string_view text) {
  if (!started || clipboardForm.empty()) return;
  const std::string encoded = Base64(text);
  if (encoded.size() > kMaxClipboardBase64) return;
  Send(ClipboardSequence(clipboardForm, encoded));
  SendPending();
}

TPoint TTerminalDisplay::Size() {
  FollowTerminalSize();
  SendPending();
  if (size.x <= 0 || size.y <= 0) return {80, 25};
  return size;
}

// Takes the terminal's real size; after a change the next flush sends
// everything, since the terminal may have moved the text.
void TTerminalDisplay::FollowTerminalSize() {
  winsize ws{};
  TPoint real = size;
  if ((::ioctl(outputFd, TIOCGWINSZ, &ws) == 0 || ::ioctl(inputFd, TIOCGWINSZ, &ws) == 0) &&
      ws.ws_col > 0 && ws.ws_row > 0) {
    real = {static_cast<int16_t>(std::min<int>(ws.ws_col, INT16_MAX)),
            static_cast<int16_t>(std::min<int>(ws.ws_row, INT16_MAX))};
  } else if (started && size.x <= 0) {
    int across = Number("cols");
    int down = Number("lines");
    real = {static_cast<int16_t>(across > 0 ? across : 80),
            static_cast<int16_t>(down > 0 ? down : 25)};
  }
  if (real == size) return;
  size = real;
  if (!started) return;
  // The scrolling region is shared with the normal screen and may still be
  // set for the old size; it is set to the whole terminal again.
  if (caps.csr.Present()) {
    std::string region;
    caps.csr.Append(region, 0, size.y - 1);
    Send(region);
  }
  regionTop = 0;
  regionBottom = size.y - 1;
  atX = -1;
  valid = false;
  // What gives the terminal back resets the region for this size.
  ArmRestoreBytes();
}

// The scrolling region set to the whole screen, in its short form where the
// terminal's is the usual one; empty where the terminal has none.
std::string TTerminalDisplay::WholeRegionBytes() const {
  return caps.csr.Present() ? RegionBytes(0, size.y - 1) : std::string();
}

// Whether a scrolling region may stay set between updates: not where a glyph
// in the last column wraps at once, which on the region's bottom row would
// scroll it.
bool TTerminalDisplay::KeepsRegion() const { return !caps.autoMargins || caps.newlineGlitch; }

// Sets the terminal's scrolling region to rows top..bottom where it is not
// set so already; the region stays set until a scroll needs another.
void TTerminalDisplay::UseRegion(int top, int bottom) {
  if (regionTop == top && regionBottom == bottom) return;
  Send(RegionBytes(top, bottom));
  regionTop = top;
  regionBottom = bottom;
  // Setting the region leaves the cursor where the terminal likes.
  atX = -1;
}

void TTerminalDisplay::ForgetSentCells(int width, int height) {
  sentWidth = width;
  sentHeight = height;
  sentCells.assign(static_cast<size_t>(width) * static_cast<size_t>(height), kUnknownCell);
}

void TTerminalDisplay::Flush(const TScreenBuffer& screen) {
  if (!started) return;
  // A new scrolling region after a resize or a stop goes out with the update.
  pendingBytes.clear();
  if (TakeTerminalRetakenFlag()) {
    valid = false;
    cursorKnown = false;
    lookKnown = false;
    atX = -1;
    // Whatever ran while the program was stopped may have set a region.
    if (caps.csr.Present()) {
      regionTop = -1;
      UseRegion(0, size.y - 1);
    }
  }
  FollowTerminalSize();
  const int width = std::min<int>(screen.Width(), size.x);
  const int height = std::min<int>(screen.Height(), size.y);
  if (!valid || sentWidth != width || sentHeight != height) ForgetSentCells(width, height);
  valid = true;

  TCursorState cursor = screen.cursor;
  if (cursor.where.x < 0 || cursor.where.x >= width || cursor.where.y < 0 ||
      cursor.where.y >= height)
    cursor.visible = false;
  if (!cursor.visible) cursor = TCursorState{};
  const bool looksChanged =
      !cursorKnown || cursor.visible != sentCursor.visible || cursor.block != sentCursor.block;

  // Hide before drawing and show after, so the cursor never flashes in between.
  if (looksChanged && !cursor.visible) Send(caps.civis);
  finishX = cursor.visible ? cursor.where.x : -1;
  finishY = cursor.where.y;
  SendScreenRows(screen, width, height);
  if (cursor.visible) MoveCursor(cursor.where.x, cursor.where.y);
  if (looksChanged && cursor.visible) SendCursorLooks(cursor);
  sentCursor = cursor;
  cursorKnown = true;
  SendPending();
}

void TTerminalDisplay::SendCursorLooks(const TCursorState& cursor) {
  Send(cursor.block && !caps.cvvis.empty() ? caps.cvvis : caps.cnorm);
  const std::string& shape = cursor.block ? cursorShapeBlock : cursorShapeNormal;
  if (shape.empty()) return;
  Send(shape);
  cursorShapeChanged = true;
}

// Sends the rows of the new screen: scrolled first where that sends fewer
// bytes than drawing them. Where the scroll is reckoned to save little, both
// are tried and the shorter, with the cursor's move after it, goes out.
void TTerminalDisplay::SendScreenRows(const TScreenBuffer& screen, int width, int height) {
  constexpr int kSurelySaved = 64;
  const TScrollChoice scroll = ChooseScroll(screen, width, height);
  if (scroll.band.shift == 0 || scroll.band.saved > kSurelySaved) {
    if (scroll.band.shift != 0)
      ScrollRows(scroll.band.top, scroll.band.bottom, scroll.band.shift, width, scroll.cameInAttr);
    SendChangedCells(screen, width, height);
    return;
  }
  TSendState unscrolled = TakeSendState();
  SendChangedCells(screen, width, height);
  const size_t patchedBytes = BytesToFinish();
  TSendState patched = TakeSendState();
  PutSendState(std::move(unscrolled));
  ScrollRows(scroll.band.top, scroll.band.bottom, scroll.band.shift, width, scroll.cameInAttr);
  SendChangedCells(screen, width, height);
  if (BytesToFinish() > patchedBytes) PutSendState(std::move(patched));
}

// The bytes of the update built so far and of the cursor's move after them.
size_t TTerminalDisplay::BytesToFinish() const {
  const size_t bytes = pendingBytes.size();
  if (finishX < 0) return bytes;
  return bytes + static_cast<size_t>(PlanCursorMove(caps, Place(), finishX, finishY, nullptr));
}

// The scroll that makes the terminal's rows line up with the new screen for
// the fewest bytes, as far as the cells tell; none where no scroll saves.
TTerminalDisplay::TScrollChoice TTerminalDisplay::ChooseScroll(const TScreenBuffer& screen,
                                                               int width, int height) {
  if ((!caps.ScrollsByRegion() && !caps.ScrollsByLines()) || height < 3 || width <= 0) return {};
  wantedCells.resize(sentCells.size());
  comeInCells.assign(static_cast<size_t>(height), kUnknownCell);
  comeInAttrs.assign(static_cast<size_t>(height), -1);
  for (int y = 0; y < height; ++y) {
    const TScreenCell* row = screen.Row(y);
    uint32_t* wanted = &wantedCells[static_cast<size_t>(y) * width];
    for (int x = 0; x < width; ++x) wanted[x] = Shown(row[x]);
    // A row that comes in by a scroll is blank in the colours set: those of
    // its most common blank, where the terminal erases in them.
    int counts[256] = {};
    int most = -1;
    for (int x = 0; x < width; ++x) {
      if (!IsBlank(row[x]) || !ErasesAs(row[x].attr)) continue;
      if (++counts[row[x].attr] > (most < 0 ? 0 : counts[most])) most = row[x].attr;
    }
    if (most < 0) continue;
    comeInAttrs[y] = most;
    comeInCells[y] = Shown({' ', static_cast<uint8_t>(most)});
  }
  TScrollCosts costs;
  if (caps.ScrollsByRegion()) {
    costs.scroll = std::min(caps.indn.Length(1), caps.cup.Length(size.y - 1, 0) + 1);
    costs.region = caps.csr.Length(0, size.y - 1);
    if (!KeepsRegion()) costs.region += static_cast<int>(WholeRegionBytes().size());
    costs.keptTop = regionTop;
    costs.keptBottom = regionBottom;
  } else {
    costs.scroll = caps.dl.Length(1) + caps.il.Length(1) + caps.cup.Length(size.y - 1, 0) * 2;
  }
  const TScrollBand band =
      PlanScroll(sentCells.data(), wantedCells.data(), comeInCells.data(), width, height, costs);
  if (band.shift == 0) return {};
  const int firstIn = band.shift > 0 ? band.bottom - band.shift + 1 : band.top;
  return {band, comeInAttrs[firstIn]};
}

TTerminalDisplay::TSendState TTerminalDisplay::TakeSendState() const {
  return {pendingBytes, sentCells, atX,           atY,       atWrap,      terminalLook,
          lookKnown,    lookAttr,  inLineDrawing, regionTop, regionBottom};
}

void TTerminalDisplay::PutSendState(TSendState state) {
  pendingBytes = std::move(state.pendingBytes);
  sentCells = std::move(state.sentCells);
  atX = state.atX;
  atY = state.atY;
  atWrap = state.atWrap;
  terminalLook = state.terminalLook;
  lookKnown = state.lookKnown;
  lookAttr = state.lookAttr;
  inLineDrawing = state.inLineDrawing;
  regionTop = state.regionTop;
  regionBottom = state.regionBottom;
}

// Sends every changed cell row by row, and where the update has few runs of
// changed cells, also run by run in the order that sets colours and moves
// the cursor least, once more with the run that ends where the cursor goes
// kept for last: whichever is shortest, with the cursor's move after it,
// goes out.
void TTerminalDisplay::SendChangedCells(const TScreenBuffer& screen, int width, int height) {
  const bool fewRuns = CollectRuns(screen, width);
  TSendState before;
  if (fewRuns) before = TakeSendState();
  for (int y = 0; y < height; ++y) SendChangedRow(screen, y, width, height);
  if (!fewRuns) return;
  size_t bestBytes = BytesToFinish();
  TSendState best = TakeSendState();
  const int endingAtCursor = RunEndingAtFinish();
  auto tryOrder = [&](int last) {
    PutSendState(before);
    SendRunsByLook(screen, width, height, last);
    const size_t bytes = BytesToFinish();
    if (bytes >= bestBytes) return;
    bestBytes = bytes;
    best = TakeSendState();
  };
  tryOrder(-1);
  if (endingAtCursor >= 0) tryOrder(endingAtCursor);
  PutSendState(std::move(best));
}

// The run that ends where the cursor goes after the update, or -1.
int TTerminalDisplay::RunEndingAtFinish() const {
  for (size_t i = 0; i < runs.size(); ++i) {
    if (runs[i].y == finishY && runs[i].end == finishX) return static_cast<int>(i);
  }
  return -1;
}

// The runs of changed cells in one attribute, row by row; false where there
// are too many to order, or none, or a row's rest moved along it.
bool TTerminalDisplay::CollectRuns(const TScreenBuffer& screen, int width) {
  constexpr size_t kMaxOrderedRuns = 24;
  runs.clear();
  for (int y = 0; y < sentHeight; ++y) {
    const TScreenCell* row = screen.Row(y);
    const uint32_t* sent = &sentCells[static_cast<size_t>(y) * width];
    bool first = true;
    for (int x = 0; x < width;) {
      if (sent[x] == Shown(row[x])) {
        ++x;
        continue;
      }
      if (first && RowPartShift(x, row, sent, width) != 0) return false;
      first = false;
      const uint8_t attr = row[x].attr;
      const int start = x;
      while (x < width && sent[x] != Shown(row[x]) && row[x].attr == attr) ++x;
      if (runs.size() == kMaxOrderedRuns) return false;
      runs.push_back({y, start, x, attr});
    }
  }
  return runs.size() > 1;
}

// Sends the runs collected, each time the one that costs least to reach in
// moves and colours; among equals the first in row order. Run `last`, where
// not -1, goes out after all the others.
void TTerminalDisplay::SendRunsByLook(const TScreenBuffer& screen, int width, int height,
                                      int last) {
  std::vector<bool> done(runs.size(), false);
  if (last >= 0) done[static_cast<size_t>(last)] = true;
  const size_t chosen = last >= 0 ? runs.size() - 1 : runs.size();
  for (size_t count = 0; count < chosen; ++count) {
    // The colours' costs from the look now, found once for each attribute.
    int lookCost[256];
    std::fill(std::begin(lookCost), std::end(lookCost), -1);
    size_t best = 0;
    int bestCost = INT_MAX;
    for (size_t i = 0; i < runs.size(); ++i) {
      if (done[i]) continue;
      const TRun& run = runs[i];
      if (lookCost[run.attr] < 0) lookCost[run.attr] = LookBytes(run.attr);
      if (lookCost[run.attr] >= bestCost) continue;
      const uint32_t* sent = &sentCells[static_cast<size_t>(run.y) * width];
      const int cost = lookCost[run.attr] + ApproachBytes(run.x, run.y, screen.Row(run.y), sent);
      if (cost < bestCost) {
        bestCost = cost;
        best = i;
      }
    }
    done[best] = true;
    SendRowPart(screen, runs[best].y, runs[best].x, runs[best].end, width, height);
  }
  if (last >= 0) {
    const TRun& run = runs[static_cast<size_t>(last)];
    SendRowPart(screen, run.y, run.x, run.end, width, height);
  }
}

// The scrolling region of rows top..bottom; the whole screen's in the short
// form where the terminal's is the usual one.
std::string TTerminalDisplay::RegionBytes(int top, int bottom) const {
  const TTerminalParamString& csr = caps.csr;
  if (top == 0 && bottom == size.y - 1 && csr.direct && csr.offset == 1 && csr.prefix == "\x1b[" &&
      csr.middle == ";" && csr.suffix == "r")
    return "\x1b[r";
  std::string region;
  csr.Append(region, top, bottom);
  return region;
}

// Moves the terminal's rows top..bottom up by `shift` lines (down when
// negative) and the last-sent copy with them. The rows that come in are blank
// in the colours of `cameInAttr` where that is not -1 and the terminal erases
// in them; otherwise unknown.
void TTerminalDisplay::ScrollRows(int top, int bottom, int shift, int width, int cameInAttr) {
  const TTerminalCapabilities& c = caps;
  const int n = shift < 0 ? -shift : shift;
  if (cameInAttr >= 0 && !ErasesAsSet(static_cast<uint8_t>(cameInAttr)))
    UseLook(static_cast<uint8_t>(cameInAttr));
  if (c.ScrollsByRegion()) {
    UseRegion(top, bottom);
    if (shift > 0) {
      ScrollRegion(c.ind, c.indn, bottom, n);
    } else {
      ScrollRegion(c.ri, c.rin, top, n);
    }
    if (!KeepsRegion()) UseRegion(0, size.y - 1);
  } else if (shift > 0) {
    // Lines deleted at the top and inserted again below the part, so the
    // rows under it stay where they are.
    MoveCursor(0, top);
    c.dl.Append(pendingBytes, n);
    if (bottom < size.y - 1) {
      atX = -1;
      MoveCursor(0, bottom - n + 1);
      c.il.Append(pendingBytes, n);
    }
    atX = -1;
  } else {
    if (bottom < size.y - 1) {
      MoveCursor(0, bottom - n + 1);
      c.dl.Append(pendingBytes, n);
      atX = -1;
    }
    MoveCursor(0, top);
    c.il.Append(pendingBytes, n);
    atX = -1;
  }
  const uint32_t cameIn = lookKnown && lookAttr >= 0 && ErasesAs(static_cast<uint8_t>(lookAttr))
                              ? Shown({' ', static_cast<uint8_t>(lookAttr)})
                              : kUnknownCell;
  auto row = [&](int y) { return sentCells.begin() + static_cast<ptrdiff_t>(y) * width; };
  if (shift > 0) {
    for (int y = top; y <= bottom - n; ++y) std::copy(row(y + n), row(y + n) + width, row(y));
    for (int y = bottom - n + 1; y <= bottom; ++y) std::fill(row(y), row(y) + width, cameIn);
  } else {
    for (int y = bottom; y >= top + n; --y) std::copy(row(y - n), row(y - n) + width, row(y));
    for (int y = top; y < top + n; ++y) std::fill(row(y), row(y) + width, cameIn);
  }
}

// Scrolls the region set by `n` lines, whichever way is shorter: `single`
// (a line feed, or a reverse one) sent `n` times with the cursor on row
// `edge`, the region's edge it scrolls at, which keeps the cursor's column;
// or `counted`, which scrolls it from wherever the cursor is.
void TTerminalDisplay::ScrollRegion(const std::string& single, const TTerminalParamString& counted,
                                    int edge, int n) {
  const int x = atX >= 0 && !atWrap ? atX : 0;
  const int singles = single.empty() ? INT_MAX / 4
                                     : PlanCursorMove(caps, Place(), x, edge, nullptr) +
                                           n * static_cast<int>(single.size());
  if (singles <= counted.Length(n)) {
    MoveCursor(x, edge);
    for (int i = 0; i < n; ++i) Send(single);
    return;
  }
  counted.Append(pendingBytes, n);
  // Terminals differ in where a counted scroll leaves the cursor.
  atX = -1;
}

// Sends the cells of row `y` that differ from what the terminal shows.
void TTerminalDisplay::SendChangedRow(const TScreenBuffer& screen, int y, int width, int height) {
  SendRowPart(screen, y, 0, width, width, height, /*shifts=*/true);
}

// Sends the cells of row `y` from `from` to before `to` that differ from
// what the terminal shows; with `shifts`, moving the rest of the row along
// where that is shorter.
void TTerminalDisplay::SendRowPart(const TScreenBuffer& screen, int y, int from, int to, int width,
                                   int height, bool shifts) {
  const TScreenCell* row = screen.Row(y);
  uint32_t* sent = &sentCells[static_cast<size_t>(y) * width];
  int x = from;
  int shiftedAt = -1;
  while (x < to) {
    const TScreenCell& cell = row[x];
    if (sent[x] == Shown(cell)) {
      ++x;
      continue;
    }
    // The right half of a wide character goes out with the character.
    if (cell.ch == kWideTail && x > 0 && CellsOnTerminal(row, x - 1, width) == 2) --x;
    if (shifts && shiftedAt != x && ShiftRowPart(x, y, row, sent, width)) {
      shiftedAt = x;
      continue;
    }
    if (IsBlank(cell) && ErasesAs(cell.attr)) {
      // A run of blanks is erased rather than written where that is shorter.
      int end = x + 1;
      int blanks = 1;
      while (end < to && Shown(row[end]) == Shown(cell)) {
        blanks += sent[end] != Shown(row[end]);
        ++end;
      }
      const bool toEdge = end == width && width == size.x && !caps.el.empty();
      const int erase = toEdge ? static_cast<int>(caps.el.size())
                               : caps.ech.Length(end - x) + caps.cuf.Length(end - x);
      if (blanks > erase && (toEdge || caps.ech.Present())) {
        Approach(x, y, row, sent);
        UseLook(cell.attr);
        if (toEdge) {
          Send(caps.el);
        } else {
          caps.ech.Append(pendingBytes, end - x);
        }
        for (int k = x; k < end; ++k) sent[k] = Shown(row[k]);
        x = end;
        continue;
      }
    }
    Approach(x, y, row, sent);
    UseLook(row[x].attr);
    const int cells = SendCell(row, x, y, width, height);
    for (int k = x; k < x + cells; ++k) sent[k] = Shown(row[k]);
    x += cells;
  }
}

// Where the rest of a row moved right by one cell (a character typed into a
// line) or left by one (one deleted), inserts or deletes a cell at `x` on the
// terminal, when that spares more than it costs; true when it did.
bool TTerminalDisplay::ShiftRowPart(int x, int y, const TScreenCell* row, uint32_t* sent,
                                    int width) {
  const TTerminalCapabilities& c = caps;
  const int shift = RowPartShift(x, row, sent, width);
  if (shift == 0) return false;
  // Terminals move the halves of a wide character apart in their own ways.
  for (int k = x; k < width; ++k) {
    if (row[k].ch == kWideTail) return false;
  }
  Approach(x, y, row, sent);
  // The cursor stays where the cell is inserted or deleted.
  if (shift > 0) {
    c.ich.Append(pendingBytes, 1);
    std::copy_backward(sent + x, sent + width - 1, sent + width);
    sent[x] = kUnknownCell;
  } else {
    c.dch.Append(pendingBytes, 1);
    std::copy(sent + x + 1, sent + width, sent + x);
    sent[width - 1] = kUnknownCell;
  }
  return true;
}

// 1 where inserting a cell at `x` spares more than it costs, -1 where
// deleting one does, else 0.
int TTerminalDisplay::RowPartShift(int x, const TScreenCell* row, const uint32_t* sent,
                                   int width) const {
  // A cell pushed past the last column, or pulled into it, is fixed after.
  constexpr int kCost = 24;
  int inserted = 0;
  if (caps.ich.Present()) {
    for (int k = x + 1; k < width && Shown(row[k]) == sent[k - 1]; ++k)
      inserted += sent[k] != Shown(row[k]);
  }
  int deleted = 0;
  if (caps.dch.Present()) {
    for (int k = x; k + 1 < width && Shown(row[k]) == sent[k + 1]; ++k)
      deleted += sent[k] != Shown(row[k]);
  }
  if (std::max(inserted, deleted) <= kCost) return 0;
  return inserted >= deleted ? 1 : -1;
}

// Puts the cursor at (x, y) of `row`, writing the cells in between again
// when they already show what they should and that is shorter than a move.
void TTerminalDisplay::Approach(int x, int y, const TScreenCell* row, const uint32_t* sent) {
  const int bridge = BridgeBytes(x, y, row, sent);
  if (bridge != INT_MAX && bridge <= PlanCursorMove(caps, Place(), x, y, nullptr)) {
    for (int k = atX; k < x; ++k) AppendGlyph(static_cast<uint8_t>(row[k].ch));
    atX = x;
    return;
  }
  MoveCursor(x, y);
}

// What writing the cells between the cursor and (x, y) again costs, where
// they show what they should in the colours set; INT_MAX where they do not.
int TTerminalDisplay::BridgeBytes(int x, int y, const TScreenCell* row,
                                  const uint32_t* sent) const {
  if (atY != y || atX < 0 || atX >= x || lookAttr < 0) return INT_MAX;
  int bytes = 0;
  for (int k = atX; k < x; ++k) {
    // A character past the code page is sent only as a cell of its own.
    if (row[k].attr != lookAttr || sent[k] != Shown(row[k]) || row[k].ch >= 0x100) return INT_MAX;
    bytes += glyphLength[row[k].ch];
  }
  return bytes;
}

// What Approach would send to reach (x, y).
int TTerminalDisplay::ApproachBytes(int x, int y, const TScreenCell* row,
                                    const uint32_t* sent) const {
  const int move = PlanCursorMove(caps, Place(), x, y, nullptr);
  return std::min(move, BridgeBytes(x, y, row, sent));
}

int TTerminalDisplay::SendCell(const TScreenCell* row, int x, int y, int width, int height) {
  const int cells = CellsOnTerminal(row, x, width);
  const bool lastCell = x + cells == size.x && y == size.y - 1 && y == height - 1;
  if (lastCell && caps.autoMargins && !caps.newlineGlitch) {
    // Writing the bottom-right cell would scroll such a terminal; without a
    // way to turn the margins off the cell is left alone.
    if (caps.rmam.empty() || caps.smam.empty()) return cells;
    Send(caps.rmam);
    AppendCellGlyph(row, x, width);
    Send(caps.smam);
  } else {
    AppendCellGlyph(row, x, width);
  }
  // In the last column the cursor waits there to wrap where the terminal has
  // the usual margins (and may as well without them); where a glyph there
  // wraps at once its place is not known. A wide glyph ends a cell later.
  const int end = x + cells - 1;
  atWrap = end + 1 >= size.x;
  atX = !atWrap ? end + 1 : (caps.newlineGlitch || !caps.autoMargins || lastCell) ? end : -1;
  return cells;
}

void TTerminalDisplay::MoveCursor(int x, int y) {
  if (atX == x && atY == y && !atWrap) return;
  // Some terminals cannot move while attributes are on; they go first.
  if (!caps.moveInStandout && lookKnown &&
      (terminalLook.bold || terminalLook.reverse || terminalLook.underline)) {
    Send(caps.sgr0);
    NoteAttributesReset();
    terminalLook = TLook{};
    lookAttr = -1;
  }
  PlanCursorMove(caps, Place(), x, y, &pendingBytes);
  atX = x;
  atWrap = false;
  atY = y;
}

// Sets the terminal's colours and attributes for `attr` with one sequence,
// changing only what differs from what is set.
void TTerminalDisplay::UseLook(uint8_t attr) {
  if (lookKnown && lookAttr == attr) return;
  const TLook target = LookOf(attr);
  if (lookKnown && target == terminalLook) {
    lookAttr = attr;
    return;
  }
  bool reset = false;
  Send(LookSequence(target, reset));
  if (reset) NoteAttributesReset();
  terminalLook = target;
  lookKnown = true;
  lookAttr = attr;
}

// The bytes UseLook sends for `attr`.
int TTerminalDisplay::LookBytes(uint8_t attr) const {
  if (lookKnown && (lookAttr == attr || LookOf(attr) == terminalLook)) return 0;
  bool reset = false;
  return static_cast<int>(LookSequence(LookOf(attr), reset).size());
}

// The one sequence that takes the terminal from its look to `target`;
// `reset` tells whether it turns every attribute off first.
std::string TTerminalDisplay::LookSequence(const TLook& target, bool& reset) const {
  TLook from = terminalLook;
  // Attributes can only be turned off all at once.
  reset = !lookKnown || (from.bold && !target.bold) || (from.reverse && !target.reverse) ||
          (from.underline && !target.underline) ||
          (from.foreground >= 0 && target.foreground < 0) ||
          (from.background >= 0 && target.background < 0);
  std::string sequence;
  if (reset) {
    sequence += caps.sgr0;
    from = TLook{};
  }
  if (target.bold && !from.bold) sequence += caps.bold;
  if (target.reverse && !from.reverse) sequence += caps.rev;
  if (target.underline && !from.underline) sequence += caps.smul;
  if (target.foreground >= 0 && target.foreground != from.foreground)
    sequence += caps.foreground[target.foreground];
  if (target.background >= 0 && target.background != from.background)
    sequence += caps.background[target.background];
  return MergedSgr(sequence);
}

// How a CGA attribute looks with the colours the terminal has.
TTerminalDisplay::TLook TTerminalDisplay::LookOf(uint8_t attr) const { return looks[attr]; }

TTerminalDisplay::TLook TTerminalDisplay::ComputedLook(uint8_t attr) const {
  const uint8_t foreground = attr & 0x0F;
  const uint8_t background = attr >> 4;
  TLook look;
  if (colorCount >= 16) {
    look.foreground = TerminalColor(foreground);
    look.background = TerminalColor(background);
  } else if (colorCount == 8) {
    // Bright foregrounds become bold; bright backgrounds take their normal colour.
    look.bold = (foreground & 8) != 0;
    look.foreground = TerminalColor(foreground & 7);
    look.background = TerminalColor(background & 7);
  } else {
    // Monochrome, as on the monochrome adapter: a lit background is reverse
    // video, intensity is bold, and blue on black is underlined.
    look.reverse = (background & 7) != 0;
    look.bold = (foreground & 8) != 0;
    look.underline = (foreground & 7) == 1 && (background & 7) == 0;
  }
  return look;
}

// True when the colours set erase a blank as one of `attr` shows.
bool TTerminalDisplay::ErasesAsSet(uint8_t attr) const {
  return lookKnown && lookAttr >= 0 && ErasesAs(static_cast<uint8_t>(lookAttr)) &&
         blankShown[lookAttr] == blankShown[attr];
}

// True when erasing a blank in the look of `attr` shows the same as writing
// it: the terminal erases in its current background colour, or the look is
// the terminal's plain one.
bool TTerminalDisplay::ErasesAs(uint8_t attr) const {
  const TLook look = LookOf(attr);
  if (look.reverse || look.underline) return false;
  if (look.background < 0) return true;
  return caps.backColorErase;
}

void TTerminalDisplay::RequestRows(int rows) {
  if (!started || rows <= 0) return;
  FollowTerminalSize();
  // The size to give back is the one the terminal had before the program
  // first changed it, whatever the user made of it before that.
  if (!RowsDifferFromFound()) foundSize = size;
  int width = size.x > 0 ? size.x : 80;
  Send(SizeRequest(rows, width));
  SendPending();
  requestedRows = rows;
  ArmRestoreBytes();
}

// The xterm window-size request for `height` rows of `width` cells.
std::string TTerminalDisplay::SizeRequest(int height, int width) const {
  return "\x1b[8;" + std::to_string(height) + ";" + std::to_string(width) + "t";
}

// True while the terminal was asked for rows other than the ones it was found with.
bool TTerminalDisplay::RowsDifferFromFound() const {
  return requestedRows != 0 && foundSize.y > 0 && requestedRows != foundSize.y;
}

// Sends the update built so far in one write.
void TTerminalDisplay::SendPending() {
  if (pendingBytes.empty()) return;
  WriteOut(pendingBytes);
  pendingBytes.clear();
}

// Writes to the terminal, waiting while it is full; stops when it is gone.
void TTerminalDisplay::WriteOut(const char* bytes, size_t length) {
  while (length > 0) {
    ssize_t n = ::write(outputFd, bytes, length);
    ++writeCalls;
    if (n > 0) {
      bytes += n;
      length -= static_cast<size_t>(n);
      bytesSent += static_cast<uint64_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd out{outputFd, POLLOUT, 0};
      if (::poll(&out, 1, 1000) <= 0) return;
    } else {
      return;
    }
  }
}
