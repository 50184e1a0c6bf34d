#include "app/desk_app.h"

#include <cstdio>

#include "app/desktop_file.h"
#include "app/report_stream_error.h"
#include "app/text_recovery.h"
#include "app/text_rescue.h"
#include "calculator/calc_dialog.h"
#include "calendar/month_window.h"
#include "clock/time_view.h"
#include "editor/editor_commands.h"
#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"
#include "editor/standard_editor_prompt.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/dialogs/file_dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/dialogs/string_record.h"
#include "platform/menus/menu.h"
#include "platform/menus/menu_view.h"
#include "platform/menus/status_line.h"
#include "platform/streams/safe_file_stream.h"
#include "platform/streams/stream.h"
#include "platform/system/path_names.h"
#include "platform/system/services.h"
#include "platform/windows/desktop.h"
#include "platform/windows/window.h"

TDeskApp::TDeskApp() {
  EditorPrompt = StandardEditorPrompt;
  StreamError = ReportStreamError;
  RegisterDesktopTypes();
  StartUp();
  InsertClock();
  InsertClipboard();
  LoadDesktop();
}

// The clock takes the 9 rightmost columns of the top row, in front of the
// menu bar.
void TDeskApp::InsertClock() {
  TRect r = GetExtent();
  r.a.x = static_cast<int16_t>(r.b.x - 9);
  r.b.y = static_cast<int16_t>(r.a.y + 1);
  auto clock = std::make_unique<TTimeView>(r);
  // It keeps to the right edge when the terminal changes size.
  clock->growMode = gfGrowLoX | gfGrowHiX;
  ClockView = Adopt(std::move(clock));
}

// The clipboard is the editor of a hidden edit window over the whole desktop;
// it keeps no undo. Without it the program runs on with no clipboard.
void TDeskApp::InsertClipboard() {
  auto made = std::make_unique<TTextWindow>(Desktop->GetExtent(), "", wnNoNumber);
  made->Hide();
  ClipboardWindow = made.get();
  ClipboardEditor = made->editor;
  TTextWindow* window = InsertWindow(std::move(made));
  if (!window) {
    ForgetClipboard();
    return;
  }
  window->editor->undoEnabled = false;
}

// A normal quit: every question about the texts is answered, so their
// recovery files go.
TDeskApp::~TDeskApp() {
  SaveDesktop();
  if (recovery && Desktop) recovery->RemoveAll(*Desktop);
}

// ---- Menus and status line ----

TMenuBar* TDeskApp::InitMenuBar(TRect r) {
  r.b.y = static_cast<int16_t>(r.a.y + 1);
  return new TMenuBar(
      r, TMenu{
             TSubMenu("~F~ile",
                      {
                          TMenuItem("~N~ew", cmNew, kbF4, hcNoContext, "F4"),
                          TMenuItem("~O~pen...", cmOpen, kbF3, hcNoContext, "F3"),
                          TMenuItem("~S~ave", cmSave, kbF2, hcNoContext, "F2"),
                          TMenuItem("Save ~a~s...", cmSaveAs, kbNoKey, hcNoContext),
                          NewLine(),
                          TMenuItem("~D~OS shell", cmDosShell, kbNoKey, hcNoContext),
                          TMenuItem("~E~xit", cmQuit, kbAltX, hcNoContext, "Alt+X"),
                      }),
             TSubMenu("~E~dit",
                      {
                          StdEditMenuItems(),
                          NewLine(),
                          TMenuItem("~S~how clipboard", cmShowClipboard, kbNoKey, hcNoContext),
                      }),
             TSubMenu("~S~earch",
                      {
                          TMenuItem("~F~ind...", cmEdFind, kbNoKey, hcNoContext),
                          TMenuItem("~R~eplace...", cmEdReplace, kbNoKey, hcNoContext),
                          TMenuItem("~S~earch again", cmEdSearchAgain, kbNoKey, hcNoContext),
                      }),
             TSubMenu("~T~ools",
                      {
                          TMenuItem("~C~alendar", cmShowCalendar, kbNoKey, hcNoContext),
                          TMenuItem("C~a~lculator", cmShowCalculator, kbNoKey, hcNoContext),
                      }),
             TSubMenu("~W~indow", {StdWindowMenuItems()}),
             TSubMenu("~G~eneral",
                      {
                          TMenuItem("~A~bout...", cmAbout, kbNoKey, hcNoContext),
                          NewLine(),
                          TMenuItem("~T~oggle video", cmToggleVideo, kbNoKey, hcNoContext),
                      }),
         });
}

TStatusLine* TDeskApp::InitStatusLine(TRect r) {
  r.a.y = static_cast<int16_t>(r.b.y - 1);
  return new TStatusLine(r, new TStatusDef(0, 0xEFFF,
                                           {
                                               TStatusItem("~F4~ New", kbF4, cmNew),
                                               TStatusItem("~F3~ Open", kbF3, cmOpen),
                                               TStatusItem("~F2~ Save", kbF2, cmSave),
                                               TStatusItem("~Alt+F3~ Close", kbAltF3, cmClose),
                                               StdStatusKeys(),
                                           }));
}

// ---- Commands ----

void TDeskApp::HandleEvent(TEvent& event) {
  TApplication::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmNew:
      NewEditWindow();
      break;
    case cmOpen:
      OpenFile();
      break;
    case cmShowCalendar:
      OpenCalendar();
      break;
    case cmShowCalculator:
      OpenCalculator();
      break;
    case cmShowClipboard:
      ShowClipboard();
      break;
    case cmAbout:
      About();
      break;
    case cmToggleVideo:
      SetScreenMode(ScreenMode ^ smFont8x8);
      break;
    case cmRecoveryFailed:
      if (recovery) recovery->ShowWriteFailure();
      break;
    default:
      return;
  }
  ClearEvent(event);
}

void TDeskApp::About() {
  MessageBox(
      "\x03Quillmar.\r\x03Quillmar developers, 2026\r\x03"
      "C++20 and ncursesw",
      {}, mfInformation | mfOKButton);
}

void TDeskApp::NewEditWindow() { InsertEditWindow(""); }

// A window whose editor refuses its file is dropped by InsertWindow; only the
// editor's own message has been shown.
TTextWindow* TDeskApp::InsertEditWindow(std::string_view fileName, TMissingFile missing) {
  TTextWindow* window = InsertWindow(
      std::make_unique<TTextWindow>(TRect(0, 0, 80, 23), fileName, wnNoNumber, missing));
  if (window && recovery) recovery->OfferRecoveredText(*window->editor);
  return window;
}

void TDeskApp::StartRecovery(std::string directory) {
  recovery = std::make_unique<TTextRecovery>(std::move(directory));
  if (Desktop) recovery->OfferAll(*Desktop);
  OfferUntitledTexts();
}

// The untitled texts are offered together, once at start; those left
// unopened stay for the next start.
void TDeskApp::OfferUntitledTexts() {
  const std::vector<TRecoveryFile> untitled = recovery->UntitledTexts();
  if (untitled.empty()) return;
  const auto count = static_cast<int32_t>(untitled.size());
  const uint16_t answer =
      MessageBox(count == 1 ? "%d untitled text can be recovered. Open it?"
                            : "%d untitled texts can be recovered. Open them?",
                 {TFormatArg::Num(count)}, mfInformation | mfYesButton | mfNoButton);
  if (answer != cmYes) return;
  for (const TRecoveryFile& file : untitled) {
    if (TTextWindow* window = InsertEditWindow("")) recovery->Adopt(*window->editor, file);
  }
}

void TDeskApp::OpenFiles(const std::vector<std::string>& fileNames) {
  for (const std::string& name : fileNames) InsertEditWindow(name, TMissingFile::startEmpty);
}

// Runs the Open dialog on every name; unless it is cancelled, the chosen full
// path is the file to open.
void TDeskApp::OpenFile() {
  uint8_t record[kMaxPathLength + 1];
  PutStringRecord(record, kAllFilesWildcard, kMaxPathLength);
  if (ExecuteDialog(std::make_unique<TFileDialog>(kAllFilesWildcard, "Open file", "~F~ile name",
                                                  fdOKButton | fdOpenButton, 1),
                    record) == cmCancel)
    return;
  InsertEditWindow(StringRecordText(record, kMaxPathLength));
}

void TDeskApp::OpenCalendar() { InsertWindow(std::make_unique<TMonthWindow>()); }

void TDeskApp::OpenCalculator() { InsertWindow(std::make_unique<TCalcDialog>()); }

// Brings the clipboard window to the front, shown and focused, even when it is
// shown already.
void TDeskApp::ShowClipboard() {
  if (!ClipboardWindow) return;
  ClipboardWindow->Select();
  ClipboardWindow->Show();
}

// ---- Idle ----

void TDeskApp::Idle() {
  TApplication::Idle();
  if (ClockView) ClockView->Tick();
  EnableArrangeCommands();
  if (recovery && Desktop) {
    recovery->Keep(*Desktop, SystemClock().MonotonicMs());
    // Told from the desktop itself, not into a dialog that would drop it.
    if (!ModalViewOpen() && recovery->TakeWriteFailure())
      PutEvent(TEvent::Command(cmRecoveryFailed));
  }
}

int64_t TDeskApp::MsUntilIdleWork() {
  return recovery ? recovery->MsUntilDue(SystemClock().MonotonicMs()) : -1;
}

bool TDeskApp::ModalViewOpen() {
  for (TView* view = current; view;) {
    if (view->state & sfModal) return true;
    auto* group = dynamic_cast<TGroup*>(view);
    view = group ? group->current : nullptr;
  }
  return false;
}

// "Quillmar", and the title of the active window when it is an edit window.
std::string TDeskApp::TerminalTitle() {
  auto* window = Desktop ? dynamic_cast<TTextWindow*>(Desktop->current) : nullptr;
  if (!window) return "Quillmar";
  return "Quillmar - " + window->GetTitle(255);
}

// Tile and Cascade are enabled while the desktop holds a tileable view,
// visible or not (the hidden clipboard window counts).
void TDeskApp::EnableArrangeCommands() {
  if (!Desktop) return;
  bool tileable = Desktop->FirstThat([](TView* v) { return (v->options & ofTileable) != 0; });
  if (tileable == CommandEnabled(cmTile) && tileable == CommandEnabled(cmCascade)) return;
  TCommandSet arrange{cmTile, cmCascade};
  if (tileable) {
    EnableCommands(arrange);
  } else {
    DisableCommands(arrange);
  }
}

// ---- The desktop file ----

namespace {

// A stored edit window whose file could not be read (gone, moved, never
// created) has shown the editor's own message; it is dropped alone, as a
// close would take it off, so that one missing file does not cost every
// other window. Its scroll bars and indicator go with it; the references into
// it from outside are the desktop's current view, which moves on.
void DropUnreadableEditWindows(TDesktop& desktop) {
  desktop.ForEach([&desktop](TView* view) {
    auto* window = dynamic_cast<TTextWindow*>(view);
    if (window && window->editor && !window->editor->valid) desktop.Delete(window).reset();
  });
  if (!desktop.current) desktop.ResetCurrent();
}

}  // namespace

// Reads the desktop file; a valid desktop in it replaces the start-up desktop
// and the clipboard window moves over. A file whose object is not a desktop,
// or is inconsistent, is rejected and the start-up desktop stays. While the
// file is read (a stored window may be showing its read error), a request to
// stop leaves the file as it is.
void TDeskApp::LoadDesktop() {
  std::unique_ptr<TDesktop> loaded;
  bool rejected = false;
  loadingDesktop = true;
  {
    TBufStream stream(kDesktopFileName, stOpenRead, 1024);
    if (!stream.Ok()) {
      loadingDesktop = false;
      return;
    }
    loaded = stream.GetAs<TDesktop>();
    rejected = stream.Rejected();
  }
  loadingDesktop = false;
  const bool nil = !loaded && !rejected;
  if (loaded) DropUnreadableEditWindows(*loaded);
  std::unique_ptr<TView> desktop = ValidView(std::move(loaded));
  if (!desktop) {
    if (!nil) KeepRejectedDesktop();
    return;
  }
  std::unique_ptr<TView> clipboard;
  if (ClipboardWindow && Desktop) clipboard = Desktop->Delete(ClipboardWindow);
  if (Desktop) Delete(Desktop).reset();
  Desktop = static_cast<TDesktop*>(desktop.get());
  InsertBefore(std::move(desktop), nullptr);
  TRect r = GetExtent();
  r.Grow(0, -1);
  Desktop->Locate(r);
  // Locate has kept the windows reachable when the size changed; a desktop
  // of this very size may still hold a window off the screen.
  Desktop->KeepWindowsReachable();
  if (clipboard) ReinsertClipboard(std::move(clipboard));
}

// Writes the desktop without the clipboard window. The file is written beside
// the old one and moved over it only once complete, so a failed save leaves
// the previous desktop file intact.
void TDeskApp::SaveDesktop() {
  if (!Desktop) return;
  std::unique_ptr<TView> clipboard;
  if (ClipboardWindow) clipboard = Desktop->Delete(ClipboardWindow);
  {
    TSafeFileStream stream(kDesktopFileName, 1024);
    stream.Put(Desktop);
    stream.Commit();
  }
  if (clipboard) ReinsertClipboard(std::move(clipboard));
}

// The rejected file moves out of the way, and the start-up desktop is
// written in its place at once: one bad byte never costs the user the
// arrangement, and a program killed before its quit still leaves a desktop
// file that the next start can read.
void TDeskApp::KeepRejectedDesktop() {
  if (FileSystem().Rename(kDesktopFileName, kRejectedDesktopFileName)) {
    startUpNotice = std::string("The desktop file could not be used. It has been kept as ") +
                    kRejectedDesktopFileName + ".";
    SaveDesktop();
  } else {
    startUpNotice = "The desktop file could not be used.";
  }
}

void TDeskApp::Run() {
  if (!startUpNotice.empty()) {
    const std::string notice = std::move(startUpNotice);
    startUpNotice.clear();
    MessageBox(notice, {}, mfWarning | mfOKButton);
  }
  TApplication::Run();
}

// Runs from the loop, in whatever dialog it is in. The dialogs open on the
// desktop are taken off it first, so that the desktop file holds what a quit
// would leave; the program ends here, so nothing takes them back. Where each
// modified text went is told on standard error once the terminal is given
// back.
void TDeskApp::StopRequested(int signal) {
  // The stored desktop is not read whole yet: the start-up desktop must not
  // take its place.
  if (loadingDesktop) {
    TApplication::StopRequested(signal);
    return;
  }
  std::vector<TRescuedText> rescued;
  if (Desktop) {
    rescued = RescueModifiedTexts(*Desktop);
    Desktop->ForEach([](TView* view) {
      if (view->state & sfModal) Desktop->Delete(view).release();
    });
  }
  Suspend();
  const std::string report = RescueReport(rescued);
  if (!report.empty()) {
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
  }
  SaveDesktop();
  TApplication::StopRequested(signal);
}

void TDeskApp::ReinsertClipboard(std::unique_ptr<TView> clipboard) {
  if (!InsertWindow(std::move(clipboard))) ForgetClipboard();
}

// The refused window has been destroyed with its editor: there is no
// clipboard from now on.
void TDeskApp::ForgetClipboard() {
  ClipboardWindow = nullptr;
  ClipboardEditor = nullptr;
}
