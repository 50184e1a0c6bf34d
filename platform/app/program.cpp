/*
 * Runs the program at the root of the view tree and joins it to a display and an event source, the
 * terminal's unless others were installed. StartUp starts both drivers, sizes the screen buffer
 * and builds the desktop, status line and menu bar, which the globals then point to until the
 * destructor clears them. GetEvent is the hub of the loop: it delivers input and, when none is
 * waiting, idles, flushes the buffer and sleeps. Views draw into the buffer, and FlushScreen
 * passes it to the display.
 */
#include "platform/app/program.h"

#include <cstdlib>
#include <memory>

#include "platform/dialogs/message_box.h"
#include "platform/input/key_codes.h"
#include "platform/input/terminal_input.h"
#include "platform/menus/menu.h"
#include "platform/menus/menu_view.h"
#include "platform/menus/status_line.h"
#include "platform/screen/cp437.h"
#include "platform/screen/terminal_display.h"
#include "platform/screen/terminal_restore.h"
#include "platform/system/services.h"
#include "platform/windows/desktop.h"

TProgram* Application = nullptr;
TDesktop* Desktop = nullptr;
TMenuBar* MenuBar = nullptr;
TStatusLine* StatusLine = nullptr;
uint16_t ScreenMode = smCO80;

namespace {

// The driver the next program starts on; the terminal's is made on first use.
TDisplay* installedDisplay = nullptr;
TEventSource* installedEvents = nullptr;

constexpr TPoint kFallbackScreenSize{80, 25};
constexpr unsigned kStopLimitSeconds = 2;

}  // namespace

// A null pointer brings back the terminal's driver at the next use. Nothing is started or stopped
// here, so install before StartUp.
void InstallDriver(TDisplay* display, TEventSource* events) {
  installedDisplay = display;
  installedEvents = events;
}

TDisplay& ActiveDisplay() {
  if (!installedDisplay) {
    static TTerminalDisplay terminal;
    installedDisplay = &terminal;
  }
  return *installedDisplay;
}

TEventSource& ActiveEventSource() {
  if (!installedEvents) {
    static TTerminalInput terminal;
    installedEvents = &terminal;
  }
  return *installedEvents;
}

uint8_t GetShiftState() { return ActiveEventSource().ShiftState(); }

// ---- TProgram ----

TProgram::TProgram() : TGroup(TRect(0, 0, kFallbackScreenSize.x, kFallbackScreenSize.y)) {
  Application = this;
  SetCommands(InitialCommands());
  state = sfVisible | sfSelected | sfFocused | sfModal | sfExposed;
  options = 0;
}

TProgram::~TProgram() {
  // The views go before the globals are cleared, since those point at views this call destroys.
  DestroySubViews();
  Desktop = nullptr;
  MenuBar = nullptr;
  StatusLine = nullptr;
  Suspend();
  if (Application == this) Application = nullptr;
}

void TProgram::StartUp() {
  InitScreen();
  // The lambda reads Desktop at each call, so it can be set before the desktop exists and yields
  // null once the program is gone.
  SetMessageBoxOwner([]() -> TGroup* { return Desktop; });
  // Each Init* operation gets the full extent and cuts its own strip: on 25 rows the menu bar
  // takes row 0, the desktop rows 1 to 23 and the status line row 24.
  TRect r = GetExtent();
  Desktop = Adopt(std::unique_ptr<TDesktop>(InitDesktop(r)));
  StatusLine = Adopt(std::unique_ptr<TStatusLine>(InitStatusLine(r)));
  MenuBar = Adopt(std::unique_ptr<TMenuBar>(InitMenuBar(r)));
  RedrawScreen();
}

void TProgram::InitScreen() {
  TDisplay& display = ActiveDisplay();
  // The terminal going away or a request to stop reaches the loop, which
  // can still save what the user would lose.
  DeferStopSignals(kStopLimitSeconds);
  display.Start();
  ActiveEventSource().Start();
  appPalette = display.ColorCount() >= 8 ? apColor : apMonochrome;
  TPoint screenSize = display.Size();
  if (screenSize.x <= 0 || screenSize.y <= 0) screenSize = kFallbackScreenSize;
  // The mode found at start: colour or monochrome, and the 8x8 font when the
  // terminal already has the rows of one.
  ScreenMode = display.ColorCount() >= 8 ? smCO80 : smMono;
  if (screenSize.y >= 43) ScreenMode |= smFont8x8;
  SetBounds(TRect(TPoint{0, 0}, screenSize));
  clip = GetExtent();
  screenBuffer.Resize(screenSize.x, screenSize.y);
  AttachScreen(&screenBuffer);
}

TDesktop* TProgram::InitDesktop(TRect r) {
  r.a.y += 1;
  r.b.y -= 1;
  return new TDesktop(r);
}

TStatusLine* TProgram::InitStatusLine(TRect r) {
  r.a.y = static_cast<int16_t>(r.b.y - 1);
  return new TStatusLine(r, new TStatusDef(0, 0xFFFF, StdStatusKeys()));
}

TMenuBar* TProgram::InitMenuBar(TRect r) {
  r.b.y = static_cast<int16_t>(r.a.y + 1);
  return new TMenuBar(r, new TMenu());
}

const TPalette* TProgram::GetPalette() const { return &ApplicationPalette(appPalette); }

// There is one slot: a second event put before the next GetEvent replaces the first.
void TProgram::PutEvent(const TEvent& event) { pending = std::make_unique<TEvent>(event); }

bool TProgram::FitToDisplay() {
  TPoint screenSize = ActiveDisplay().Size();
  if (screenSize.x <= 0 || screenSize.y <= 0) return false;
  if (screenSize == size) return false;
  // The buffer is resized before the layout, so that views drawing at their new bounds find cells
  // there.
  screenBuffer.Resize(screenSize.x, screenSize.y);
  ChangeBounds(TRect(TPoint{0, 0}, screenSize));
  return true;
}

void TProgram::GetEvent(TEvent& event) {
  TEventSource& source = ActiveEventSource();
  // A stop request comes before any event, and is checked again after the wait, which it may have
  // interrupted.
  if (const int signal = PendingStopSignal()) StopRequested(signal);
  if (pending) {
    event = *pending;
    pending.reset();
  } else if (!source.Poll(event)) {
    if (source.TakeResize() && FitToDisplay()) RedrawScreen();
    Idle();
    // Flushing only when no input waits lets a burst of events share one screen update.
    FlushScreen();
    // The sleep ends at the nearer deadline: with 700 ms to the next second and idle work due in
    // 200, it waits 200; -1 leaves the 700.
    int waitMs = MsUntilNextSecond(SystemClock().Now());
    const int64_t workMs = MsUntilIdleWork();
    if (workMs >= 0 && workMs < waitMs) waitMs = static_cast<int>(workMs);
    source.Wait(waitMs);
    if (const int signal = PendingStopSignal()) StopRequested(signal);
    if (source.TakeResize() && FitToDisplay()) RedrawScreen();
    if (!source.Poll(event)) event.what = evNothing;
  }
  if (StatusLine) {
    // A press reaches the status line once: while it follows one, a press
    // handed back by a closing menu is not followed over again inside it.
    bool onStatusLine =
        !followingStatusClick && (event.what & evMouseDown) &&
        FirstThat([&event](TView* v) { return v->ContainsMouse(event); }) == StatusLine;
    if (onStatusLine) {
      followingStatusClick = true;
      StatusLine->HandleEvent(event);
      followingStatusClick = false;
    } else if (event.what & evKeyDown) {
      StatusLine->HandleEvent(event);
    }
  }
}

void TProgram::HandleEvent(TEvent& event) {
  if (event.what == evKeyDown) {
    uint16_t key = event.keyDown.keyCode;
    if (key >= kbAlt1 && key <= kbAlt9) {
      // Alt+3 is 0x200 above kbAlt1, giving 0x200 / 0x100 + 1 = 3. The number itself travels in
      // the pointer, and the key is consumed only if the broadcast was answered.
      auto number = static_cast<intptr_t>((key - kbAlt1) / 0x100 + 1);
      if (Message(Desktop, evBroadcast, cmSelectWindowNum, reinterpret_cast<void*>(number))) {
        ClearEvent(event);
      }
    }
  }
  TGroup::HandleEvent(event);
  if (event.what == evCommand && event.message.command == cmQuit) {
    EndModal(cmQuit);
    ClearEvent(event);
  }
}

void TProgram::Idle() {
  if (StatusLine) StatusLine->Update();
  // However many command changes came since the last idle pass, they share one broadcast.
  if (commandSetChanged) {
    Message(this, evBroadcast, cmCommandSetChanged, nullptr);
    commandSetChanged = false;
  }
}

void TProgram::Run() { Execute(); }

void TProgram::StopRequested(int signal) {
  Suspend();
  // exit does not unwind the stack, so a program object living there is not destroyed; hence the
  // Suspend first. SIGTERM, 15, gives status 143.
  std::exit(128 + signal);
}

std::unique_ptr<TView> TProgram::ValidView(std::unique_ptr<TView> view) {
  if (!view || !view->Valid(cmValid)) return nullptr;
  return view;
}

TView* TProgram::InsertView(std::unique_ptr<TView> window) {
  window = ValidView(std::move(window));
  if (!window || !Desktop || !Desktop->Valid(cmReleasedFocus)) return nullptr;
  return Desktop->Adopt(std::move(window));
}

uint16_t TProgram::ExecuteDialog(std::unique_ptr<TView> dialog, void* data) {
  dialog = ValidView(std::move(dialog));
  // A refused dialog also answers cmCancel, with `data` untouched.
  if (!dialog || !Desktop) return cmCancel;
  if (data) dialog->SetData(data);
  uint16_t result = Desktop->ExecView(dialog.get());
  if (result != cmCancel && data) dialog->GetData(data);
  return result;
}

void TProgram::SetScreenMode(uint16_t mode) {
  ScreenMode = mode;
  ActiveDisplay().RequestRows((mode & smFont8x8) ? 50 : 25);
  // The layout follows the size the display reports, not the rows requested.
  if (FitToDisplay()) RedrawScreen();
}

void TProgram::Suspend() {
  ActiveEventSource().Stop();
  ActiveDisplay().Stop();
}

void TProgram::Resume() {
  ActiveDisplay().Start();
  ActiveEventSource().Start();
  // The result is ignored because the screen must be redrawn even at an unchanged size.
  FitToDisplay();
  RedrawScreen();
}

void TProgram::RedrawScreen() {
  ActiveDisplay().Invalidate();
  Redraw();
}

void TProgram::FlushScreen() {
  TView* focused = this;
  // Follows the current views down to the innermost one, which alone may place the cursor; it is
  // hidden first in case that view shows none.
  while (auto* group = dynamic_cast<TGroup*>(focused)) {
    if (!group->current) break;
    focused = group->current;
  }
  screenBuffer.cursor.visible = false;
  if (focused != this) focused->ResetCursor();
  ActiveDisplay().Flush(screenBuffer);
  const std::string title = TerminalTitle();
  if (!title.empty()) {
    // Control bytes of a name are left out: a title must not act on the terminal.
    std::string shown;
    for (char c : title) {
      // Plain char may be signed, which would make code page bytes from 0x80 up negative and drop
      // them as control bytes.
      const auto byte = static_cast<uint8_t>(c);
      if (byte >= 0x20 && byte != 0x7F) AppendUtf8(shown, Cp437ToUnicode(byte));
    }
    ActiveDisplay().SetTitle(shown);
  }
}
