#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "app/desk_app.h"
#include "platform/streams/stream.h"
#include "tests/editor/editor_globals_guard.h"
#include "tests/support/headless.h"

// The whole program's surroundings: a fresh directory of its own as the
// current one, holding the smallest desktop file (the nil object), on the
// headless platform. However a test ends, the current directory, the stream
// error hook and the editor globals are put back and the directory goes.
class TAppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    savedDir = std::filesystem::current_path();
    // A short name, so that full paths fit in the window titles.
    static int made = 0;
    dir = std::filesystem::temp_directory_path() /
          ("qa-" + std::to_string(getpid()) + "-" + std::to_string(++made));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::current_path(dir);
    dir = std::filesystem::current_path();  // as the program spells it
    WriteFile(kDesktopFileName, std::string("\0\0", 2));
  }
  void TearDown() override {
    std::filesystem::current_path(savedDir);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    StreamError = nullptr;
  }

  static void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
  }
  static std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // The full name of `name` in the test's directory.
  std::string PathOf(const std::string& name) const { return (dir / name).string(); }
  // The text of row y from column x, `width` cells.
  std::string Text(int x, int y, int width) const { return platform.display.Text(x, y, width); }

  TEditorGlobalsGuard globals;
  THeadless platform;
  std::filesystem::path savedDir;
  std::filesystem::path dir;
};
