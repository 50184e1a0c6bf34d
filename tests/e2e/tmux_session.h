#pragma once
// Runs a program in a detached tmux server on a private socket, so that an
// end-to-end test can type at it and read its screen back. Every tmux command
// goes through fork/exec with an argument vector: nothing is quoted by a shell.

#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

class TmuxSession {
 public:
  struct Options {
    int width = 80;
    int height = 25;
    // TERM as the program sees it inside the pane.
    std::string term = "tmux-256color";
    // Working directory of the program; empty keeps the test's own.
    std::string workingDirectory;
    // Extra NAME=value pairs for the program's environment.
    std::vector<std::pair<std::string, std::string>> environment;
  };

  struct CommandResult {
    int status = -1;  // exit status of tmux itself, -1 when it could not run
    std::string output;
    bool Ok() const { return status == 0; }
  };

  // Starts `command` (run by /bin/sh -c inside the pane) in a fresh server.
  // The pane stays after the program ends, so its exit status can be read.
  explicit TmuxSession(const std::string& command) : TmuxSession(command, Options{}) {}
  TmuxSession(const std::string& command, const Options& options) : socketName(UniqueSocketName()) {
    // One tmux invocation sets the options and then creates the session, so
    // remain-on-exit holds before the program can end.
    const std::string size_x = std::to_string(options.width);
    const std::string size_y = std::to_string(options.height);
    std::string line = "exec env TERM=" + ShellQuote(options.term);
    for (const auto& [name, value] : options.environment)
      line += " " + ShellQuote(name + "=" + value);
    line += " " + command;
    std::vector<std::string> args = {"start-server",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "remain-on-exit",
                                     "on",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "status",
                                     "off",
                                     ";",
                                     "set-option",
                                     "-g",
                                     "default-size",
                                     size_x + "x" + size_y,
                                     ";",
                                     "new-session",
                                     "-d",
                                     "-s",
                                     kSession,
                                     "-x",
                                     size_x,
                                     "-y",
                                     size_y};
    if (!options.workingDirectory.empty()) {
      args.push_back("-c");
      args.push_back(options.workingDirectory);
    }
    args.push_back(line);
    started = Run(args).Ok();
  }

  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Closing the server hangs the terminal up; a program that saves its state
  // on the hang-up is let finish first, so that the test's directory is not
  // removed under it.
  ~TmuxSession() {
    std::vector<pid_t> processes;
    if (started) CollectProcessTree(PanePid(), processes);
    Run({"kill-server"});
    Poll([&] { return std::none_of(processes.begin(), processes.end(), IsRunning); },
         std::chrono::seconds(5));
  }

  bool Started() const { return started; }
  const std::string& Socket() const { return socketName; }

  // Sends keys by tmux name ("Enter", "C-x", "M-x", "F5", "S-Left") or plain text.
  bool SendKeys(std::initializer_list<std::string_view> keys) {
    std::vector<std::string> args = {"send-keys", "-t", kSession};
    for (auto key : keys) args.emplace_back(key);
    return Run(args).Ok();
  }
  // Sends `text` exactly as written, no key names looked up.
  bool SendLiteral(std::string_view text) {
    return Run({"send-keys", "-t", kSession, "-l", std::string(text)}).Ok();
  }
  // Sends raw bytes, any value 0 to 255 (an escape sequence, a NUL).
  bool SendBytes(std::string_view bytes) {
    std::vector<std::string> args = {"send-keys", "-t", kSession, "-H"};
    char hex[4];
    for (unsigned char byte : bytes) {
      std::snprintf(hex, sizeof hex, "%02x", byte);
      args.emplace_back(hex);
    }
    return Run(args).Ok();
  }

  // Resizes the pane, as a user resizing the terminal window would.
  bool Resize(int width, int height) {
    return Run({"resize-window", "-t", kSession, "-x", std::to_string(width), "-y",
                std::to_string(height)})
        .Ok();
  }

  // The visible screen, one line per row, joined with '\n'. With `colours`
  // the lines carry the SGR sequences tmux uses to describe attributes.
  // Trailing spaces are kept so that columns line up.
  std::string Capture(bool colours = false) {
    std::vector<std::string> args = {"capture-pane", "-p", "-N", "-t", kSession};
    if (colours) args.push_back("-e");
    return Run(args).output;
  }
  std::vector<std::string> CaptureLines(bool colours = false) {
    std::vector<std::string> lines;
    std::string text = Capture(colours);
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  // A tmux format evaluated for the pane, for instance "#{cursor_x}".
  std::string Format(const std::string& format) {
    std::string out = Run({"display-message", "-p", "-t", kSession, format}).output;
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
  }

  // Polls the screen every 20 ms until `predicate` holds or `timeout` passes.
  bool WaitFor(const std::function<bool(const std::string& screen)>& predicate,
               std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return Poll([&] { return predicate(Capture()); }, timeout);
  }
  bool WaitFor(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return WaitFor(
        [&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout);
  }
  // Polls the pane every 20 ms until `predicate` holds for the value of `format`.
  bool WaitForFormat(const std::string& format,
                     const std::function<bool(const std::string&)>& predicate,
                     std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return Poll([&] { return predicate(Format(format)); }, timeout);
  }

  // True once the program has ended and tmux has collected its status
  // (the pane can read as dead a moment before the status is known).
  bool PaneDead() {
    std::string state = Format("#{pane_dead}:#{pane_dead_status}#{pane_dead_signal}");
    if (state == "1:") {
      // The server can miss the SIGCHLD of a pane and leave it a zombie; a
      // child of its own that ends makes it collect every exited child.
      Run({"run-shell", "true"});
      state = Format("#{pane_dead}:#{pane_dead_status}#{pane_dead_signal}");
    }
    return state.size() > 2 && state.compare(0, 2, "1:") == 0;
  }
  // Waits for the program to end; true when it did within `timeout`.
  bool WaitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return Poll([&] { return PaneDead(); }, timeout);
  }
  // The program's exit status once it has ended by exit(); none while it runs
  // or when a signal ended it.
  std::optional<int> ExitStatus() {
    if (!PaneDead()) return std::nullopt;
    std::string status = Format("#{pane_dead_status}");
    if (status.empty()) return std::nullopt;
    return std::atoi(status.c_str());
  }
  // The signal that ended the program, 0 when none did.
  int ExitSignal() {
    if (!PaneDead()) return 0;
    std::string sig = Format("#{pane_dead_signal}");
    return sig.empty() ? 0 : std::atoi(sig.c_str());
  }
  // The process id of the program in the pane.
  pid_t PanePid() { return static_cast<pid_t>(std::atoi(Format("#{pane_pid}").c_str())); }
  // Sends `sig` to the program in the pane.
  bool Signal(int sig) {
    pid_t pid = PanePid();
    return pid > 0 && ::kill(pid, sig) == 0;
  }

  // Runs one tmux command against this session's server.
  CommandResult Run(const std::vector<std::string>& args) {
    std::vector<std::string> full = {"tmux", "-L", socketName, "-f", "/dev/null"};
    full.insert(full.end(), args.begin(), args.end());
    return RunProgram(full);
  }

  // `text` as one word for the shell: in single quotes, each single quote
  // written as '\''.
  static std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
      if (c == '\'')
        quoted += "'\\''";
      else
        quoted += c;
    }
    return quoted + "'";
  }

 private:
  static constexpr const char* kSession = "qm";

  template <typename Condition>
  static bool Poll(Condition condition, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      if (condition()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // `pid` and its descendants, as /proc tells them.
  static void CollectProcessTree(pid_t pid, std::vector<pid_t>& processes) {
    if (pid <= 0 || processes.size() > 64) return;
    processes.push_back(pid);
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) +
                           "/children");
    pid_t child = 0;
    while (children >> child) CollectProcessTree(child, processes);
  }

  // Neither gone nor a zombie waiting for its parent.
  static bool IsRunning(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
  }

  static std::string UniqueSocketName() {
    static std::atomic<int> counter{0};
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return "qm-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
           std::to_string(ticks % 1000000);
  }

  // Runs `argv` with stdin on /dev/null and collects its standard output.
  static CommandResult RunProgram(const std::vector<std::string>& argv) {
    CommandResult result;
    int out[2];
    if (::pipe(out) != 0) return result;
    std::vector<char*> cargv;
    for (const auto& arg : argv) cargv.push_back(const_cast<char*>(arg.c_str()));
    cargv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) {
      ::close(out[0]);
      ::close(out[1]);
      return result;
    }
    if (pid == 0) {
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(out[1], 1);
      ::dup2(null, 2);
      ::close(out[0]);
      ::close(out[1]);
      // A test run from inside tmux must still reach its own private server.
      ::unsetenv("TMUX");
      ::execvp(cargv[0], cargv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    char buffer[4096];
    for (;;) {
      ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n > 0) {
        result.output.append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  std::string socketName;
  bool started = false;
};
