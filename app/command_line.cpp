/*
 * Turns the arguments into either file names to open or one reply to print. Parse makes a single
 * pass and leaves its findings in the public fields; Reply builds the text, the stream choice and
 * the exit code from those fields alone. Neither touches the terminal or a file, so main can call
 * both before the application exists.
 */
#include "app/command_line.h"

#include <string_view>

const char* const kNotATerminalMessage = "quillmar: standard input and output must be a terminal\n";

namespace {

constexpr std::string_view kUsage =
    "Usage: quillmar [FILE]...\n"
    "       quillmar --help | --version\n"
    "\n"
    "Opens each FILE in an edit window, over the desktop kept in QLM.DSK.\n"
    "A FILE that does not exist yet opens empty; F2 creates it.\n"
    "\n"
    "  -h, --help     show this help and exit\n"
    "      --version  show the version and exit\n"
    "  --             take every argument after it as a FILE\n";

// Kept apart from kUsage because only the help appends it; an unknown option gets the short usage
// alone.
constexpr std::string_view kMore =
    "\n"
    "Keys to start with:\n"
    "  Enter      close the About box shown at start\n"
    "  F10        the menu bar (Alt and a menu's letter opens that menu)\n"
    "  F4         open a new, untitled edit window\n"
    "  F3         open a file\n"
    "  F2         save the text in front\n"
    "  F6         go to the next window\n"
    "  F5         zoom the window\n"
    "  Ctrl+F5    move and resize the window with the arrow keys\n"
    "  Alt+F3     close the window\n"
    "  Alt+X      quit, saving the desktop\n"
    "\n"
    "The desktop file QLM.DSK in the current directory keeps the windows from one\n"
    "run to the next: it is read at start and written at the end. Quillmar does\n"
    "not start without it; the smallest one is two zero bytes:\n"
    "  printf '\\000\\000' > QLM.DSK\n"
    "\n"
    "Exit codes: 0 after a normal quit; 1 when the desktop file cannot be read or\n"
    "written (\"Error: \" and the reason on standard output); 2 for a command line\n"
    "it cannot follow, or when standard input or output is not a terminal; 128\n"
    "and the signal's number when SIGHUP or SIGTERM ends it.\n";

}  // namespace

TCommandLine TCommandLine::Parse(int argc, const char* const argv[]) {
  TCommandLine line;
  bool namesOnly = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // Must come before front() below, which is undefined on an empty view.
    if (arg.empty()) continue;
    // namesOnly is tested first, so after "--" even "--help" or a second "--" is a file name.
    if (namesOnly || arg == "-" || arg.front() != '-') {
      line.fileNames.emplace_back(arg);
    } else if (arg == "--") {
      namesOnly = true;
    } else {
      if (arg == "-h" || arg == "--help") {
        line.action = Action::showHelp;
      } else if (arg == "--version") {
        line.action = Action::showVersion;
      } else {
        line.action = Action::unknownOption;
        line.unknownOption = arg;
      }
      // The first option ends the scan: "a.txt --version --bad" gives showVersion, with a.txt
      // already in fileNames and --bad never looked at.
      break;
    }
  }
  return line;
}

TCommandLineReply TCommandLine::Reply() const {
  switch (action) {
    case Action::showHelp:
      return {std::string(kUsage) + std::string(kMore), false, 0};
    case Action::showVersion:
      return {"quillmar " QUILLMAR_VERSION "\n", false, 0};
    case Action::unknownOption:
      return {"quillmar: unknown option '" + unknownOption + "'\n" + std::string(kUsage), true,
              kExitUsage};
    case Action::run:
      break;
  }
  // Reached for run only: empty text, standard output and exit code 0.
  return {};
}
