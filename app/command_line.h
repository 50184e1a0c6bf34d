#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The exit code of a command line the program cannot follow, and of a start
// without a terminal.
constexpr int kExitUsage = 2;

// What the program prints instead of starting, where, and how it ends.
struct TCommandLineReply {
  std::string text;
  bool toStandardError = false;
  int exitCode = 0;
};

// The program's command line: the names of the files to open at start-up,
// or a request to print the help or the version instead. Options may stand
// anywhere among the names and are read from the left, the first of them
// deciding; "--" makes every argument after it a name, and a lone "-" is a
// name too. An empty argument names no file and is passed over.
class TCommandLine {
 public:
  enum class Action : uint8_t { run, showHelp, showVersion, unknownOption };

  // Reads the arguments after the program's own name, argv[0].
  static TCommandLine Parse(int argc, const char* const argv[]);

  // For any action but run: the help, the version or the unknown option
  // with the usage.
  TCommandLineReply Reply() const;

  Action action = Action::run;
  std::vector<std::string> fileNames;
  // The argument that is no option of the program, for unknownOption.
  std::string unknownOption;
};

// The one line printed when standard input or output is not a terminal.
extern const char* const kNotATerminalMessage;
