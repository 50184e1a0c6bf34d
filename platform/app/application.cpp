/*
 * Adds tiling, cascading and a shell to the base program's command handling. Commands it carries
 * out are cleared from the event; others are left as they are. For the shell, the program is
 * suspended, a child process runs, and the program resumes once the wait for it ends.
 */
#include "platform/app/application.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/windows/desktop.h"

TApplication::TApplication() = default;

TApplication::~TApplication() = default;

void TApplication::HandleEvent(TEvent& event) {
  TProgram::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmDosShell:
      DosShell();
      break;
    case cmTile:
      Tile();
      break;
    case cmCascade:
      Cascade();
      break;
    default:
      return;
  }
  ClearEvent(event);
}

void TApplication::GetTileRect(TRect& rect) { rect = Desktop ? Desktop->GetExtent() : TRect(); }

void TApplication::Tile() {
  if (!Desktop) return;
  TRect r;
  GetTileRect(r);
  Desktop->Tile(r);
}

void TApplication::Cascade() {
  if (!Desktop) return;
  TRect r;
  GetTileRect(r);
  Desktop->Cascade(r);
}

namespace {

// Runs the user's shell and waits for it. Quillmar itself ignores the
// keyboard signals meanwhile, so that Ctrl+C in the shell reaches only the
// shell.
void RunUserShell() {
  const char* shell = std::getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  struct sigaction ignore {};
  struct sigaction savedInt {};
  struct sigaction savedQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &savedInt);
  sigaction(SIGQUIT, &ignore, &savedQuit);
  pid_t child = fork();
  if (child == 0) {
    // Ignored signals stay ignored across exec, so without this the shell would start with Ctrl+C
    // ignored.
    sigaction(SIGINT, &savedInt, nullptr);
    sigaction(SIGQUIT, &savedQuit, nullptr);
    execl(shell, shell, static_cast<char*>(nullptr));
    // Reached only when exec fails; _exit skips the exit handlers and stdio flushing that belong
    // to the parent.
    _exit(127);
  }
  if (child > 0) {
    int status = 0;
    // A signal handler can interrupt the wait, which then starts again.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // Also runs when fork failed.
  sigaction(SIGINT, &savedInt, nullptr);
  sigaction(SIGQUIT, &savedQuit, nullptr);
}

}  // namespace

void TApplication::DosShell() {
  Suspend();
  std::fputs("Type EXIT to return...\n", stdout);
  std::fflush(stdout);
  RunUserShell();
  Resume();
}
