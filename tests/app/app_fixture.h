#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app/desk_app.h"
#include "editor/editor_prompt.h"
#include "editor/standard_editor_prompt.h"
#include "editor/text_window.h"
#include "platform/streams/stream.h"
#include "platform/windows/desktop.h"
#include "tests/editor/editor_globals_guard.h"
#include "tests/support/headless.h"

// A request that reached the prompt hook, with the file name it was about.
struct TNotedRequest {
  int16_t request;
  std::string name;
};
// The requests NotingFilePrompt has seen, in order; a test clears them.
inline std::vector<TNotedRequest> NotedRequests;
// The standard prompt, with every request noted on the way.
inline uint16_t NotingFilePrompt(int16_t request, void* info) {
  const bool aboutFile =
      ((request >= dlgReadError && request <= dlgSaveAs) || request == dlgFileChanged) && info;
  NotedRequests.push_back({request, aboutFile ? *static_cast<std::string*>(info) : std::string()});
  return StandardEditorPrompt(request, info);
}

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
    WriteFile("QLM.DSK", std::string("\0\0", 2));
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
  // Delivers a key to the program as its loop would, with the command that a
  // menu or status key makes of it.
  void Press(TDeskApp& app, const std::string& key) {
    uint16_t code = 0;
    uint8_t shift = 0;
    ASSERT_TRUE(KeyByName(key, code, shift)) << key;
    Deliver(app, TEvent::Key(code, shift));
    while (app.pending) {
      const TEvent next = *app.pending;
      app.pending.reset();
      Deliver(app, next);
    }
  }
  // The edit windows on the desktop, front first, without the clipboard's.
  static std::vector<TTextWindow*> EditWindows(TDeskApp& app) {
    std::vector<TTextWindow*> windows;
    Desktop->ForEach([&](TView* view) {
      auto* window = dynamic_cast<TTextWindow*>(view);
      if (window && window != app.ClipboardWindow) windows.push_back(window);
    });
    return windows;
  }
  // Delivers the characters of `text` as typed keys.
  static void TypeInto(TDeskApp& app, const std::string& text) {
    for (char c : text) Deliver(app, TEvent::Key(static_cast<uint8_t>(c)));
  }

  TEditorGlobalsGuard globals;
  THeadless platform;
  std::filesystem::path savedDir;
  std::filesystem::path dir;
};
