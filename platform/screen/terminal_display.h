#pragma once
#include <termios.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/display.h"

// A parameterised terminfo string. The usual forms ("\E[%i%p1%d;%p2%dH" and
// the like) are recognised once and then formatted directly, so that pricing
// and sending a cursor move does not run the terminfo interpreter.
struct TTerminalParamString {
  std::string raw;  // as terminfo gives it, without padding; empty when absent
  bool direct = false;
  std::string prefix, middle, suffix;
  int offset = 0;
  int params = 1;

  bool Present() const { return !raw.empty(); }
  void Load(const char* name, int count);
  void Append(std::string& out, int a, int b = 0) const;
  int Length(int a, int b = 0) const;
};

// The screen on a real terminal, in UTF-8 over the terminal's terminfo
// capabilities. Every code-page-437 byte goes out as its Unicode glyph, never
// as a control byte. Only cells that changed since the last flush are sent,
// and the terminal's colours and cursor are remembered between flushes, so
// that an update sends only the moves and colour changes it needs; each
// flush reaches the terminal in one write(). Input is not read here: the
// terminal is put in raw mode and the input layer decodes its bytes.
class TTerminalDisplay : public TDisplay {
 public:
  // `inFd` and `outFd` are the terminal's; an empty `term` takes $TERM.
  explicit TTerminalDisplay(int inFd = 0, int outFd = 1, std::string term = {});
  ~TTerminalDisplay() override;

  TTerminalDisplay(const TTerminalDisplay&) = delete;
  TTerminalDisplay& operator=(const TTerminalDisplay&) = delete;

  void Start() override;
  void Stop() override;
  TPoint Size() override;
  int ColorCount() override { return colors_; }
  void Flush(const TScreenBuffer& screen) override;
  void Invalidate() override { valid_ = false; }
  void RequestRows(int rows) override;
  uint64_t BytesSent() const override { return bytesSent_; }
  void SetTitle(std::string_view title) override;
  void OfferClipboardText(std::string_view text) override;
  // The write() calls made to the terminal so far.
  uint64_t WriteCalls() const { return writeCalls_; }

  bool Started() const { return started_; }

 private:
  // How a cell's attribute shows on this terminal.
  struct TLook {
    int8_t foreground = -1;  // terminal colour numbers; -1 for none
    int8_t background = -1;
    bool bold = false;
    bool reverse = false;
    bool underline = false;
    friend bool operator==(const TLook&, const TLook&) = default;
  };

  bool OpenTerminfo();
  void CloseTerminfo();
  void LoadCapabilities();
  void TakeTerminalModes();
  void ChooseColors();
  void ArmRestoreBytes();
  void FindTerminalServices();
  std::string TitleBytes() const;
  std::string SizeRequest(int height, int width) const;
  bool RowsDifferFromFound() const;
  void FollowTerminalSize();
  void ForgetSentCells(int width, int height);
  void ScrollWhereCheaper(const TScreenBuffer& screen, int width, int height);
  void ScrollRows(int top, int bottom, int shift, int width);
  void SendChangedRow(const TScreenBuffer& screen, int y, int width, int height);
  void Approach(int x, int y, const TScreenCell* row, const uint32_t* sent);
  bool ShiftRowPart(int x, int y, const TScreenCell* row, uint32_t* sent, int width);
  void SendCell(const TScreenCell& cell, int x, int y, int height);
  void MoveCursor(int x, int y);
  int PlanMove(int x, int y, std::string* out) const;
  void UseLook(uint8_t attr);
  TLook LookOf(uint8_t attr) const;
  // What a cell shows, as the last-sent copy keeps it.
  uint32_t Shown(const TScreenCell& cell) const {
    return cell.ch == ' ' || cell.ch == 0 ? blankShown_[cell.attr]
                                          : (cell.ch | static_cast<uint32_t>(cell.attr) << 8);
  }
  TLook ComputedLook(uint8_t attr) const;
  bool ErasesAs(uint8_t attr) const;
  void SendCursorLooks(const TCursorState& cursor);
  void Send(std::string_view bytes) { out_.append(bytes); }
  void SendPending();
  void WriteOut(const char* bytes, size_t length);
  void WriteOut(const std::string& bytes) { WriteOut(bytes.data(), bytes.size()); }

  int inFd_;
  int outFd_;
  int ttyFd_ = -1;
  std::string term_;
  std::string termName_;  // the terminfo entry in use
  bool started_ = false;
  bool valid_ = false;
  int colors_ = 16;
  TLook looks_[256] = {};
  uint32_t blankShown_[256] = {};
  uint64_t bytesSent_ = 0;
  uint64_t writeCalls_ = 0;
  bool haveSavedModes_ = false;
  termios savedModes_{};

  // The terminal's capabilities, read once at start.
  struct TCapabilities {
    std::string clear, smcup, rmcup, smkx, rmkx, civis, cnorm, cvvis;
    std::string sgr0, bold, rev, smul, el, cr, home, cuf1, cub1, cud1, cuu1, ind, ri;
    std::string rmam, smam;
    TTerminalParamString cup, hpa, vpa, cuf, cub, cud, cuu, csr, indn, rin, ech, il, dl, ich, dch;
    std::string foreground[16], background[16];
    bool autoMargins = false, newlineGlitch = false, backColorErase = false;
    bool moveInStandout = false;
    bool repeatsCharacters = false;  // the terminal takes "ESC [ n b" after a glyph
  } caps_;
  // The UTF-8 form of every code-page-437 glyph.
  char glyphs_[256][4] = {};
  uint8_t glyphLength_[256] = {};

  // What the terminal shows: one value per position as Shown gives it,
  // kUnknownCell where it is not known.
  int sentWidth_ = 0;
  int sentHeight_ = 0;
  std::vector<uint32_t> sent_;
  // The terminal's cursor position (x < 0 when unknown) and colours.
  int atX_ = -1;
  int atY_ = -1;
  TLook look_;
  bool lookKnown_ = false;
  int lookAttr_ = -1;  // the CGA attribute whose look is set, or -1
  TCursorState sentCursor_;
  bool cursorKnown_ = false;
  std::string cursorShapeBlock_;
  std::string cursorShapeNormal_;
  std::string cursorShapeReset_;
  bool cursorShapeChanged_ = false;
  // The bytes of the update being built, sent in one write.
  std::string out_;

  TPoint size_;
  // The size the terminal had before the program asked it for a number of
  // rows, and the rows last asked for (0 while nothing was asked): while they
  // differ, every exit asks for the found size again and every return asks
  // for the rows anew.
  TPoint foundSize_;
  int requestedRows_ = 0;

  // What the terminal takes beyond the screen, found at each start; an empty
  // sequence is one it lacks. A title goes out as titleStart_, the text and
  // titleEnd_; clipboard text in clipboardForm_, terminfo's Ms or xterm's own.
  std::string pasteModeOn_;
  std::string pasteModeOff_;
  std::string titleStart_;
  std::string titleEnd_;
  std::string titlePush_;
  std::string titlePop_;
  std::string clipboardForm_;
  // The title last asked for (UTF-8), shown again after a shell or a stop.
  std::string title_;
};
