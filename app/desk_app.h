#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/text_file_editor.h"
#include "platform/app/application.h"

class TTimeView;
class TTextWindow;
class TTextRecovery;

// The application's own commands.
enum : uint16_t {
  cmShowCalendar = 101,
  cmShowCalculator = 102,
  cmShowClipboard = 260,
  cmAbout = 270,
  cmToggleVideo = 1502,
  // Posted by Idle: the recovery files cannot be written.
  cmRecoveryFailed = 1503,
};

// Quillmar's application object: the platform's application with the clock in
// the top-right corner, the shared clipboard window, the menus and status line
// of the desktop, and the desktop file restored at start-up and saved at the
// end.
class TDeskApp : public TApplication {
 public:
  TDeskApp();
  ~TDeskApp() override;

  void HandleEvent(TEvent& event) override;
  void Idle() override;
  int64_t MsUntilIdleWork() override;
  // Tells, before the loop starts, what start-up has to tell (a desktop file
  // that could not be used), then runs the loop.
  void Run() override;
  // Rescues every modified text, saves the desktop file as a quit would and
  // ends the program with 128 plus the signal's number.
  void StopRequested(int signal) override;
  std::string TerminalTitle() override;
  TMenuBar* InitMenuBar(TRect bounds) override;
  TStatusLine* InitStatusLine(TRect bounds) override;

  // Shows the About box modally and returns when it is closed.
  void About();
  void NewEditWindow();
  void OpenFile();
  // Opens each named file in an edit window as File/Open would, later ones
  // in front; a name that names no file yet opens an empty text under it.
  void OpenFiles(const std::vector<std::string>& fileNames);
  // Keeps the modified texts in recovery files in `directory` from now on,
  // and offers the texts that ended programs left there: those of the files
  // open on the desktop, one by one, then the untitled ones in one question.
  void StartRecovery(std::string directory);
  void OpenCalendar();
  void OpenCalculator();
  // Reads the desktop file and makes its desktop the program's. A file that
  // is read but rejected is kept as QLM.DSK.bad, and Run says so.
  void LoadDesktop();
  // Writes the desktop, without the clipboard window, to the desktop file.
  void SaveDesktop();

  // The hidden window whose editor is the clipboard; none when it could not
  // be made.
  TTextWindow* ClipboardWindow = nullptr;
  TTimeView* ClockView = nullptr;
  // What Run shows before the loop starts; empty for nothing.
  std::string startUpNotice;
  // The recovery files of the texts; none until StartRecovery.
  std::unique_ptr<TTextRecovery> recovery;

 private:
  void InsertClock();
  void InsertClipboard();
  // Inserts an edit window of 80 by 23 at the desktop's top-left on
  // `fileName`, offering a recovered text of the file; returns it, or none.
  TTextWindow* InsertEditWindow(std::string_view fileName,
                                TMissingFile missing = TMissingFile::reportError);
  void OfferUntitledTexts();
  // Whether a dialog or a menu runs in front of the desktop.
  bool ModalViewOpen();
  void KeepRejectedDesktop();

  // Whether the desktop file is being read.
  bool loadingDesktop = false;
  void ReinsertClipboard(std::unique_ptr<TView> clipboard);
  void ForgetClipboard();
  void ShowClipboard();
  void EnableArrangeCommands();
};

// The desktop file, in the current directory.
constexpr const char* kDesktopFileName = "QLM.DSK";
// Where a desktop file that was read but rejected is kept.
constexpr const char* kRejectedDesktopFileName = "QLM.DSK.bad";
