#pragma once
#include <termios.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/cursor_moves.h"
#include "platform/screen/display.h"
#include "platform/screen/glyph_encoding.h"
#include "platform/screen/scroll_plan.h"
#include "platform/screen/terminal_capabilities.h"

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
  int ColorCount() override { return colorCount; }
  bool TakesUtf8() const override { return eightBitCharset.empty(); }
  void Flush(const TScreenBuffer& screen) override;
  void Invalidate() override { valid = false; }
  void RequestRows(int rows) override;
  uint64_t BytesSent() const override { return bytesSent; }
  void SetTitle(std::string_view title) override;
  void OfferClipboardText(std::string_view text) override;
  // Test and benchmark seam: the write() calls made to the terminal so far,
  // by which the one write of each update is checked.
  uint64_t WriteCalls() const { return writeCalls; }

  bool Started() const { return started; }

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

  bool SetUpTerminfo();
  void LoadGlyphs();
  void LoadEightBitGlyphs();
  void AppendGlyph(uint8_t code);
  // Appends a character past the code page: UTF-8, or in an 8-bit locale its
  // byte of the terminal's character set.
  void AppendUnicodeGlyph(char32_t glyph);
  void NoteAttributesReset();
  void TakeTerminalModes();
  void ChooseColors();
  void ArmRestoreBytes();
  void FindTerminalServices();
  std::string LeaveScreenBytes() const;
  std::string TitleBytes() const;
  std::string SizeRequest(int height, int width) const;
  bool RowsDifferFromFound() const;
  void FollowTerminalSize();
  void ForgetSentCells(int width, int height);
  // A scroll chosen, and the attribute the rows that come in are erased in.
  struct TScrollChoice {
    TScrollBand band;
    int cameInAttr = -1;
  };
  // What sending an update changes, kept to try more than one way of
  // sending it and keep the shorter.
  struct TSendState {
    std::string pendingBytes;
    std::vector<uint32_t> sentCells;
    int atX = -1;
    int atY = -1;
    bool atWrap = false;
    TLook terminalLook;
    bool lookKnown = false;
    int lookAttr = -1;
    bool inLineDrawing = false;
    int regionTop = 0;
    int regionBottom = 0;
  };
  // A run of changed cells in one attribute: row y, columns x to before end.
  struct TRun {
    int y;
    int x;
    int end;
    uint8_t attr;
  };
  void SendScreenRows(const TScreenBuffer& screen, int width, int height);
  TScrollChoice ChooseScroll(const TScreenBuffer& screen, int width, int height);
  TSendState TakeSendState() const;
  void PutSendState(TSendState state);
  void SendChangedCells(const TScreenBuffer& screen, int width, int height);
  bool CollectRuns(const TScreenBuffer& screen, int width);
  void SendRunsByLook(const TScreenBuffer& screen, int width, int height, int last);
  int RunEndingAtFinish() const;
  size_t BytesToFinish() const;
  void ScrollRows(int top, int bottom, int shift, int width, int cameInAttr);
  void ScrollRegion(const std::string& single, const TTerminalParamString& counted, int edge,
                    int n);
  std::string RegionBytes(int top, int bottom) const;
  std::string WholeRegionBytes() const;
  void UseRegion(int top, int bottom);
  bool KeepsRegion() const;
  // Where the cursor is, and the region it moves in, for planning a move.
  TCursorPlace Place() const { return {atX, atY, atWrap, regionTop, regionBottom}; }
  void SendChangedRow(const TScreenBuffer& screen, int y, int width, int height);
  void SendRowPart(const TScreenBuffer& screen, int y, int from, int to, int width, int height,
                   bool shifts = false);
  int RowPartShift(int x, const TScreenCell* row, const uint32_t* sent, int width) const;
  int BridgeBytes(int x, int y, const TScreenCell* row, const uint32_t* sent) const;
  int ApproachBytes(int x, int y, const TScreenCell* row, const uint32_t* sent) const;
  void Approach(int x, int y, const TScreenCell* row, const uint32_t* sent);
  bool ShiftRowPart(int x, int y, const TScreenCell* row, uint32_t* sent, int width);
  // Sends cell `x` of `row`; its width on the terminal, 2 for a wide
  // character with its right half.
  int SendCell(const TScreenCell* row, int x, int y, int width, int height);
  // The cells the terminal takes for cell `x` of `row`: 2 for a wide
  // character shown whole, 1 for any other.
  int CellsOnTerminal(const TScreenCell* row, int x, int width) const;
  void AppendCellGlyph(const TScreenCell* row, int x, int width);
  void MoveCursor(int x, int y);
  void UseLook(uint8_t attr);
  int LookBytes(uint8_t attr) const;
  std::string LookSequence(const TLook& target, bool& reset) const;
  TLook LookOf(uint8_t attr) const;
  // What a cell shows, as the last-sent copy keeps it.
  uint32_t Shown(const TScreenCell& cell) const {
    return cell.ch == ' ' || cell.ch == 0 ? blankShown[cell.attr] : cell.Bits();
  }
  TLook ComputedLook(uint8_t attr) const;
  bool ErasesAs(uint8_t attr) const;
  bool ErasesAsSet(uint8_t attr) const;
  void SendCursorLooks(const TCursorState& cursor);
  void Send(std::string_view bytes) { pendingBytes.append(bytes); }
  void SendPending();
  void WriteOut(const char* bytes, size_t length);
  void WriteOut(const std::string& bytes) { WriteOut(bytes.data(), bytes.size()); }

  int inputFd;
  int outputFd;
  int ttyFd = -1;
  std::string givenTerm;
  std::string termName;  // the terminfo entry in use
  bool started = false;
  bool valid = false;
  int colorCount = 16;
  TLook looks[256] = {};
  uint32_t blankShown[256] = {};
  uint64_t bytesSent = 0;
  uint64_t writeCalls = 0;
  bool haveSavedModes = false;
  termios savedModes{};

  // The terminal's capabilities, read once at start.
  TTerminalCapabilities caps;
  // The form of every code-page-437 glyph: UTF-8, or in an 8-bit locale one
  // byte of its character set (eightBitCharset) or, where lineDrawing says
  // so, of the terminal's line-drawing set, which lineDrawingOn enters and
  // lineDrawingOff leaves (empty where the terminal has none).
  char glyphs[256][4] = {};
  uint8_t glyphLength[256] = {};
  std::string eightBitCharset;
  // The encoder of characters past the code page in an 8-bit locale.
  std::optional<TGlyphEncoding> eightBitEncoding;
  bool lineDrawing[256] = {};
  std::string lineDrawingOn;
  std::string lineDrawingOff;
  std::string lineDrawingEnable;
  bool sgr0LeavesLineDrawing = false;
  bool inLineDrawing = false;

  // What the terminal shows: one value per position as Shown gives it,
  // kUnknownCell where it is not known.
  int sentWidth = 0;
  int sentHeight = 0;
  std::vector<uint32_t> sentCells;
  // What the screen being flushed shows, in the same values, for planning a scroll.
  std::vector<uint32_t> wantedCells;
  // For each row, how it would come in by a scroll, and the attribute set for it.
  std::vector<uint32_t> comeInCells;
  std::vector<int> comeInAttrs;
  // The runs of changed cells of the update being sent.
  std::vector<TRun> runs;
  // Where the cursor goes after the cells of the update being sent; finishX
  // below 0 where it is hidden.
  int finishX = -1;
  int finishY = -1;
  // The terminal's cursor position (x < 0 when unknown) and colours.
  int atX = -1;
  int atY = -1;
  bool atWrap = false;  // in the last column, waiting to wrap
  // The terminal's scrolling region, rows regionTop to regionBottom: set for
  // a scroll and kept, so that the next scroll of the same rows needs only a
  // line feed; the whole screen again on every way out.
  int regionTop = 0;
  int regionBottom = 0;
  TLook terminalLook;
  bool lookKnown = false;
  int lookAttr = -1;  // the CGA attribute whose look is set, or -1
  TCursorState sentCursor;
  bool cursorKnown = false;
  std::string cursorShapeBlock;
  std::string cursorShapeNormal;
  std::string cursorShapeReset;
  bool cursorShapeChanged = false;
  // The bytes of the update being built, sent in one write.
  std::string pendingBytes;

  TPoint size;
  // The size the terminal had before the program asked it for a number of
  // rows, and the rows last asked for (0 while nothing was asked): while they
  // differ, every exit asks for the found size again and every return asks
  // for the rows anew.
  TPoint foundSize;
  int requestedRows = 0;

  // What the terminal takes beyond the screen, found at each start; an empty
  // sequence is one it lacks. A title goes out as titleStart, the text and
  // titleEnd; clipboard text in clipboardForm, terminfo's Ms or xterm's own.
  std::string metaModeOn;
  std::string metaModeOff;
  std::string mouseReportingOff;
  std::string pasteModeOn;
  std::string pasteModeOff;
  std::string titleStart;
  std::string titleEnd;
  std::string titlePush;
  std::string titlePop;
  std::string clipboardForm;
  // The title last asked for (UTF-8), shown again after a shell or a stop.
  std::string titleText;
};
