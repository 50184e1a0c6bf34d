#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/views/group.h"

class TDesktop;
class TMenuBar;
class TStatusLine;
class TDisplay;
class TEventSource;
class TDialog;

// Screen modes.
enum : uint16_t {
  smBW80 = 0x0002,
  smCO80 = 0x0003,
  smMono = 0x0007,
  smFont8x8 = 0x0100,
};

// The program: the root of the view tree, owner of the desktop, menu bar and
// status line, and the event loop that runs Idle whenever nothing is waiting.
class TProgram : public TGroup {
 public:
  TProgram();
  ~TProgram() override;

  // The program's start-up: the screen, then the desktop, status line and menu
  // bar from the Init* operations. The most derived constructor calls it once,
  // so that the overridden Init* operations take effect.
  void StartUp();

  void GetEvent(TEvent& event) override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void PutEvent(const TEvent& event) override;

  virtual void Idle();
  // Milliseconds from now until Idle has work due of its own, for the loop
  // to wake for; -1 while it has none, so the loop sleeps until the next
  // second of the clock or the next input.
  virtual int64_t MsUntilIdleWork() { return -1; }
  virtual void InitScreen();
  virtual TDesktop* InitDesktop(TRect bounds);
  virtual TStatusLine* InitStatusLine(TRect bounds);
  virtual TMenuBar* InitMenuBar(TRect bounds);
  // The terminal's title while the program runs, in the code page; empty
  // leaves the terminal's own. Asked at every flush of the screen.
  virtual std::string TerminalTitle() { return {}; }

  // Runs the event loop until cmQuit ends it.
  virtual void Run();
  // Called from the loop, in whatever modal view it runs, when the program
  // has been told to stop (SIGHUP, SIGTERM) with `signal`; it must finish
  // within the two seconds that the signal leaves. This one gives the
  // terminal back and ends the program with 128 plus the signal's number; it
  // does not return.
  virtual void StopRequested(int signal);
  // Inserts `window` into the desktop if ValidView accepts it and the
  // desktop lets the focus go; returns it, or none when it was refused and
  // destroyed.
  template <class T>
  T* InsertWindow(std::unique_ptr<T> window) {
    return static_cast<T*>(InsertView(std::move(window)));
  }
  // Runs `dialog` modally on the desktop with `data` passed in and out (in on
  // start, out unless cancelled); destroys it and returns its end command.
  uint16_t ExecuteDialog(std::unique_ptr<TView> dialog, void* data);
  // Returns `view` if it is valid, else destroys it and returns none.
  std::unique_ptr<TView> ValidView(std::unique_ptr<TView> view);
  void SetScreenMode(uint16_t mode);
  // Gives the terminal back to whatever runs next (the DOS shell, or the
  // last words of a program that ends): the event source, then the display.
  static void Suspend();
  // Takes the terminal again after Suspend and draws the whole screen at the
  // display's size, which may have changed meanwhile.
  void Resume();
  // Draws the whole screen again.
  void RedrawScreen();
  // Sends the changed cells to the display.
  void FlushScreen();

  TScreenBuffer screenBuffer;
  std::unique_ptr<TEvent> pending;
  uint8_t appPalette = 0;  // apColor, apBlackWhite or apMonochrome

 protected:
  // InsertWindow for any view.
  TView* InsertView(std::unique_ptr<TView> window);
  // Relays the program out to the display's size (after a terminal resize, a
  // change of screen mode or the DOS shell); true when the size changed.
  bool FitToDisplay();

 private:
  bool followingStatusClick = false;
};

// The platform's globals.
extern TProgram* Application;
extern TDesktop* Desktop;
extern TMenuBar* MenuBar;
extern TStatusLine* StatusLine;
extern uint16_t ScreenMode;

// The display and event source the next program starts on: the terminal
// unless a test installs its own (not owned).
void InstallDriver(TDisplay* display, TEventSource* events);
TDisplay& ActiveDisplay();
TEventSource& ActiveEventSource();

// The Shift state the platform saw with the latest key or mouse event.
uint8_t GetShiftState();
