// Saves killed outright: SIGKILL, which no handler sees, at random moments
// while an editor saves a 60 KB text over and over with backups on. Each
// kill must leave the file whole, its backup whole, and no temporary file
// once what the program had started has finished.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "editor/editor_globals.h"
#include "editor/text_file_editor.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKills = 25;
constexpr size_t kTextBytes = 60 * 1024;

// The text with `first` as its first byte: numbered CR LF lines, so that it
// is written byte for byte.
std::string Version(char first) {
  std::string text;
  for (int line = 0; text.size() < kTextBytes; ++line) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%05d killed saves\r\n", line);
    text += buffer;
  }
  text.resize(kTextBytes);
  text[0] = first;
  return text;
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs in the child: saves the file again and again, its first byte
// changed each time, and says on `ready` once the first save is done.
[[noreturn]] void SaveForever(const std::string& file, int ready) {
  EditorOptions |= optBackupFiles;
  TTextFileEditor editor(TRect(0, 0, 80, 23), nullptr, nullptr, nullptr, file);
  if (!editor.valid) _exit(2);
  for (uint64_t save = 0;; ++save) {
    const uint8_t first = save % 2 == 0 ? 'B' : 'A';
    editor.SelectRange(0, 1, false);
    if (!editor.InsertChars(&first, 1, false) || !editor.WriteToFile()) _exit(3);
    if (save == 0 && (::write(ready, "r", 1) != 1 || ::close(ready) != 0)) _exit(4);
  }
}

// What the killed program left running (the last steps of a save run in a
// process of their own) has finished: this process adopts the orphans and
// waits for each.
void WaitForEveryDescendant() {
  for (;;) {
    if (::waitpid(-1, nullptr, 0) > 0) continue;
    if (errno != EINTR) return;
  }
}

TEST(SaveKill, AKillAtAnyMomentOfASaveLeavesTheFileAndItsBackupWholeAndNoTemporaryFile) {
  ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const fs::path dir = fs::temp_directory_path() / ("qm-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "text.txt";
  const fs::path backup = dir / "text.BAK";
  const std::string versionA = Version('A');
  const std::string versionB = Version('B');
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::minstd_rand random(seed);
  int kept[2] = {0, 0};  // kills that found the file at version A, B
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    fs::remove(file);
    fs::remove(backup);
    std::ofstream(file, std::ios::binary) << versionA;
    std::ofstream(backup, std::ios::binary) << versionB;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(ready[0]);
      SaveForever(file.string(), ready[1]);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool started = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    // A moment anywhere in the saves that follow the first.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    WaitForEveryDescendant();
    ASSERT_TRUE(started) << "the child ended with " << status;
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    const std::string saved = Contents(file);
    EXPECT_TRUE(saved == versionA || saved == versionB) << saved.size() << " bytes";
    if (saved == versionA || saved == versionB) ++kept[saved == versionA ? 0 : 1];
    const std::string previous = Contents(backup);
    EXPECT_TRUE(previous == versionA || previous == versionB) << previous.size() << " bytes";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"text.BAK", "text.txt"}));
    for (const std::string& name : names) {
      if (name != "text.BAK" && name != "text.txt") fs::remove(dir / name);
    }
  }
  RecordProperty("kills", kKills);
  RecordProperty("foundAtTheFirstVersion", kept[0]);
  RecordProperty("foundAtTheSecondVersion", kept[1]);
  ::prctl(PR_SET_CHILD_SUBREAPER, 0);
  fs::remove_all(dir);
}
}  // namespace
