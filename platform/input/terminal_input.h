#pragma once
#include <cstdint>

#include "platform/input/event_source.h"
#include "platform/input/input_decoder.h"

// The key sequences that the terminal's terminfo description names, its
// extended names for modified keys included. With no name given it reads the
// terminal that ncurses has already set up, or else the one $TERM names; an
// unknown terminal gives an empty table (the decoder still knows the common
// terminals by itself).
TKeyTable TerminfoKeyTable(const char* terminalName = nullptr);

// Key and mouse events from the terminal: the input descriptor is read
// without blocking and decoded on the system clock, and a resize of the
// terminal (SIGWINCH) is noticed through a pipe that the signal writes to.
// One terminal input is started at a time.
class TTerminalInput : public TEventSource {
 public:
  explicit TTerminalInput(int inputFd = 0, int outputFd = 1);
  ~TTerminalInput() override;
  TTerminalInput(const TTerminalInput&) = delete;
  TTerminalInput& operator=(const TTerminalInput&) = delete;

  // Loads the key table, catches SIGWINCH and turns on mouse reporting where
  // the terminal has a mouse.
  void Start() override;
  // Turns mouse reporting off and lets SIGWINCH go as before.
  void Stop() override;
  bool Poll(TEvent& event) override;
  void Wait(int timeoutMs) override;
  uint8_t ShiftState() const override { return decoder.ShiftState(); }
  bool TakeResize() override;

 private:
  void ReadAvailableInput();
  void DrainResizePipe();
  void WriteToTerminal(const char* bytes);

  int inputFd;
  int outputFd;
  TInputDecoder decoder;
  int resizePipe[2] = {-1, -1};
  bool started = false;
  bool mouseReporting = false;
  bool inputOpen = true;
  bool resized = false;
};
