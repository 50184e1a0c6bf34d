#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/command_line.h"
#include "app/desk_app.h"
#include "platform/system/recovery_files.h"

namespace {

// The single application object lives in static storage; its destructor runs
// at the end of the program without the storage being freed. It is made in
// place rather than being a global, so that it starts only once the command
// line is read and the terminal checked, and ends at a fixed point in main,
// giving the terminal back before the statics it uses are destroyed, while
// taking no heap block of its own.
alignas(TDeskApp) unsigned char applicationStorage[sizeof(TDeskApp)];

}  // namespace

int main(int argc, char* argv[]) {
  const TCommandLine commandLine = TCommandLine::Parse(argc, argv);
  if (commandLine.action != TCommandLine::Action::run) {
    const TCommandLineReply reply = commandLine.Reply();
    std::FILE* out = reply.toStandardError ? stderr : stdout;
    // Help that cannot be written (a full disk) is no success.
    if (std::fputs(reply.text.c_str(), out) < 0 || std::fflush(out) != 0) return 1;
    return reply.exitCode;
  }
  // Without a terminal on both sides there is no screen to draw and no
  // keyboard to read: say so before the terminal or the desktop file is
  // touched.
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    std::fputs(kNotATerminalMessage, stderr);
    return kExitUsage;
  }
  // Only the character type comes from the user's locale, for the terminal's
  // encoding; numbers and everything else keep the C rules.
  std::setlocale(LC_CTYPE, "");
  auto* application = new (applicationStorage) TDeskApp;
  application->StartRecovery(
      TRecoveryFiles::DirectoryFor(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")));
  application->OpenFiles(commandLine.fileNames);
  application->About();
  application->Run();
  application->~TDeskApp();
  return 0;
}
