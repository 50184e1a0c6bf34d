#pragma once
#include <termios.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/screen/display.h"

struct screen;

// The screen on a real terminal, drawn through ncursesw in UTF-8. Every
// code-page-437 byte goes out as its Unicode glyph, never as a control byte;
// only cells that changed since the last flush are sent. Input is not read
// here: the terminal is put in raw mode and the input layer decodes its bytes.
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

  bool Started() const { return started_; }

 private:
  bool OpenCurses();
  void CloseCurses();
  void TakeTerminalModes();
  void ChooseColors();
  void ArmRestoreBytes();
  std::string SizeRequest(int height, int width) const;
  bool RowsDifferFromFound() const;
  void FollowTerminalSize();
  bool DrawChangedCells(const TScreenBuffer& screen, bool all);
  bool PlaceCursor(const TCursorState& cursor, int width, int height);
  void SendCursorShape(const TCursorState& cursor);
  short PairFor(uint8_t foreground, uint8_t background);
  void CellLook(uint8_t attr, unsigned& attrs, short& pair);
  void ForwardCursesOutput();
  void WriteOut(const char* bytes, size_t length);
  void WriteOut(const std::string& bytes) { WriteOut(bytes.data(), bytes.size()); }

  int inFd_;
  int outFd_;
  int ttyFd_ = -1;
  std::string term_;
  bool started_ = false;
  bool valid_ = false;
  int colors_ = 16;
  uint64_t bytesSent_ = 0;

  // ncurses writes into this unnamed file, and each batch is passed on to
  // the terminal from here, so that every byte sent is counted.
  int spoolFd_ = -1;
  FILE* spool_ = nullptr;
  FILE* input_ = nullptr;
  screen* curses_ = nullptr;

  bool haveSavedModes_ = false;
  termios savedModes_{};

  TPoint size_;
  TScreenBuffer sent_;
  TCursorState sentCursor_;
  bool cursorKnown_ = false;
  std::string cursorShapeBlock_;
  std::string cursorShapeNormal_;
  std::string cursorShapeReset_;
  bool cursorShapeChanged_ = false;
  short pairs_[256] = {};
  int nextPair_ = 1;

  // The size the terminal had before the program asked it for a number of
  // rows, and the rows last asked for (0 while nothing was asked): while they
  // differ, every exit asks for the found size again and every return asks
  // for the rows anew.
  TPoint foundSize_;
  int requestedRows_ = 0;
};
