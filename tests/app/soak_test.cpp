#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/desk_app.h"
#include "editor/editor_commands.h"
#include "platform/streams/stream.h"
#include "platform/system/services.h"
#include "platform/windows/desktop.h"
#include "tests/editor/editor_globals_guard.h"
#include "tests/support/fake_file_service.h"
#include "tests/support/headless.h"

// Random sessions of the whole program on the headless platform: edit
// windows from F3 and F4, typing, selections and the clipboard, undo, the
// search dialogs, saves, closes and quits with whatever answers the keys that
// follow give, window moves and sizes, calculators, calendars, the 25/50
// toggle, terminal resizes, clicks, drags and pastes. Each session starts
// from the desktop file the one before it left. Nothing may crash, and the
// screen must always equal a full redraw.
//
// QUILLMAR_SOAK_EVENTS sets how many events a run plays (a few thousand by
// default). A failing run names its seed and the file its events were
// written to as they were played; QUILLMAR_SOAK_REPLAY=<file> plays such a
// file again.

namespace {

namespace fs = std::filesystem;

// A file service that reaches nothing outside one directory: whatever the
// file dialogs wander into, no file elsewhere is read, listed or written.
class TConfinedFiles : public TFileService {
 public:
  TFakeFileService inner;

  int Open(const std::string& path, TFileMode mode) override {
    return Inside(path) ? inner.Open(path, mode) : -1;
  }
  int OpenUnnamed(const std::string& directory) override {
    return directory.empty() || Inside(directory) ? inner.OpenUnnamed(directory) : -1;
  }
  bool LinkOpen(int handle, const std::string& path) override {
    return Inside(path) && inner.LinkOpen(handle, path);
  }
  bool RunUninterrupted(const std::function<bool()>& steps) override {
    return inner.RunUninterrupted(steps);
  }
  int64_t Read(int handle, void* buffer, uint64_t count) override {
    return inner.Read(handle, buffer, count);
  }
  int64_t Write(int handle, const void* buffer, uint64_t count) override {
    return inner.Write(handle, buffer, count);
  }
  bool Seek(int handle, uint64_t position) override { return inner.Seek(handle, position); }
  int64_t Size(int handle) override { return inner.Size(handle); }
  bool Truncate(int handle, uint64_t size) override { return inner.Truncate(handle, size); }
  bool Sync(int handle) override { return inner.Sync(handle); }
  bool Close(int handle) override { return inner.Close(handle); }
  bool Delete(const std::string& path) override { return Inside(path) && inner.Delete(path); }
  bool Rename(const std::string& from, const std::string& to) override {
    return Inside(from) && Inside(to) && inner.Rename(from, to);
  }
  bool Link(const std::string& from, const std::string& to) override {
    return Inside(from) && Inside(to) && inner.Link(from, to);
  }
  bool CopyAccessRightsTo(const std::string& from, int handle) override {
    return Inside(from) && inner.CopyAccessRightsTo(from, handle);
  }
  bool SetAccessRights(int handle, uint32_t rights) override {
    return inner.SetAccessRights(handle, rights);
  }
  bool SyncDirectory(const std::string& path) override {
    return Inside(path) && inner.SyncDirectory(path);
  }
  bool MakeDirectory(const std::string& path, uint32_t rights) override {
    return Inside(path) && inner.MakeDirectory(path, rights);
  }
  bool ReadLink(const std::string& path, std::string& target) override {
    return Inside(path) && inner.ReadLink(path, target);
  }
  bool Exists(const std::string& path) override { return Inside(path) && inner.Exists(path); }
  bool IsDirectory(const std::string& path) override {
    return Inside(path) && inner.IsDirectory(path);
  }
  std::string CurrentDirectory() override { return inner.CurrentDirectory(); }
  bool ChangeDirectory(const std::string& path) override {
    return Inside(path) && inner.ChangeDirectory(path);
  }
  bool ListDirectory(const std::string& path, std::vector<TDirEntry>& entries) override {
    return Inside(path) && inner.ListDirectory(path, entries);
  }
  bool GetInfo(const std::string& path, TDirEntry& info) override {
    return Inside(path) && inner.GetInfo(path, info);
  }
  bool GetStamp(const std::string& path, TFileStamp& stamp) override {
    return Inside(path) && inner.GetStamp(path, stamp);
  }
  bool GetOpenStamp(int handle, TFileStamp& stamp) override {
    return inner.GetOpenStamp(handle, stamp);
  }

 private:
  bool Inside(const std::string& path) {
    fs::path full = path.starts_with('/') ? fs::path(path) : fs::path(CurrentDirectory()) / path;
    const std::string normal = full.lexically_normal().string();
    const std::string& root = inner.Root();
    return normal == root || normal == root + "/" || normal.starts_with(root + "/");
  }
};

// One event of a session, or the end of a session, or a look at the screen.
struct TStep {
  char kind;  // k key, c command, p paste, d/u/m/a mouse down/up/move/auto, w wheel,
              // r resize, s screen check, e end of session, f a session
              // that starts from an empty desktop
  int a = 0;
  int b = 0;
  int c = 0;
  std::string text;
};

TStep Step(char kind, int a = 0, int b = 0, int c = 0, std::string text = {}) {
  TStep s{kind, a, b, c, std::move(text)};
  return s;
}

std::string Hex(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char ch : text) {
    out += digits[ch >> 4];
    out += digits[ch & 15];
  }
  return out;
}

std::string Unhex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

std::string Line(const TStep& s) {
  std::string line = std::string(1, s.kind) + " " + std::to_string(s.a) + " " +
                     std::to_string(s.b) + " " + std::to_string(s.c);
  if (!s.text.empty()) line += " " + Hex(s.text);
  return line;
}

TStep Parse(const std::string& line) {
  std::istringstream in(line);
  TStep s = Step(0);
  std::string hex;
  in >> s.kind >> s.a >> s.b >> s.c >> hex;
  s.text = Unhex(hex);
  return s;
}

// Makes the random events of the sessions of one seed.
class TSessionMaker {
 public:
  explicit TSessionMaker(unsigned seed) : random(seed) {}

  // Adds about `count` events of one session, then the keys that end it.
  void MakeSession(int count, std::vector<TStep>& steps) {
    // Every fourth session starts from an empty desktop, so that the windows
    // the desktop files bring back stay a few.
    if (++sessions % 4 == 0) steps.push_back(Step('f'));
    const size_t start = steps.size();
    while (static_cast<int>(steps.size() - start) < count) MakeAction(steps);
    for (int round = 0; round < 6; ++round) {
      for (int i = 0; i < 3; ++i) Key(steps, kbEsc);
      Key(steps, kbAltX);
      for (int i = 0; i < 8; ++i) Key(steps, 'n');
    }
    steps.push_back(Step('e'));
  }

 private:
  int Pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }
  void Key(std::vector<TStep>& steps, int code, int shift = 0) {
    steps.push_back(Step('k', code, shift));
  }
  void Mouse(std::vector<TStep>& steps, char kind, int x, int y, int doubleClick = 0) {
    steps.push_back(Step(kind, x, y, doubleClick));
  }
  std::string Word() {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string word;
    for (int i = 1 + Pick(8); i > 0; --i) word += letters[Pick(36)];
    return word;
  }

  void MakeAction(std::vector<TStep>& steps) {
    // clang-format off
    static const int editKeys[] = {
        kbLeft, kbRight, kbUp, kbDown, kbHome, kbEnd, kbPgUp, kbPgDn, kbCtrlLeft, kbCtrlRight,
        kbCtrlHome, kbCtrlEnd, kbEnter, kbBack, kbDel, kbTab, kbIns, kbCtrlY, kbCtrlT,
        kbCtrlIns, kbShiftIns, kbShiftDel, kbCtrlDel, kbAltBack, kbCtrlQ, kbCtrlK, kbCtrlL,
        kbCtrlB, kbCtrlH};
    static const int windowKeys[] = {
        kbF3, kbF4, kbF2, kbAltF3, kbF5, kbF6, kbShiftF6, kbCtrlF5, kbF10, kbEsc, kbAlt1, kbAlt2,
        kbAlt3, kbAltF, kbAltE, kbAltS, kbAltW, kbAltT, kbShiftTab};
    static const int commands[] = {
        cmNew, cmOpen, cmSave, cmSaveAs, cmClose, cmTile, cmCascade, cmNext, cmPrev, cmZoom,
        cmResize, cmShowCalendar, cmShowCalculator, cmShowClipboard, cmToggleVideo, cmCut,
        cmCopy, cmPaste, cmUndo, cmClear, cmEdFind, cmEdReplace, cmEdSearchAgain, cmCloseAll,
        cmSaveAll};
    static const int answers[] = {'y', 'n', 'Y', 'N', kbEsc, kbEnter};
    static const int arrows[] = {kbLeft, kbRight, kbUp, kbDown};
    // clang-format on
    const int x = Pick(width);
    const int y = Pick(height);
    switch (Pick(21)) {
      case 0:
      case 1:
      case 2:
      case 3: {
        const std::string word = Word() + (Pick(3) == 0 ? " " : "");
        for (char c : word) Key(steps, static_cast<unsigned char>(c));
        break;
      }
      case 4:
      case 5:
      case 6:
        Key(steps, editKeys[Pick(std::size(editKeys))], Pick(3) == 0 ? kbLeftShift : 0);
        break;
      case 7:
      case 8:
        Key(steps, windowKeys[Pick(std::size(windowKeys))]);
        break;
      case 9:
        steps.push_back(Step('c', commands[Pick(std::size(commands))]));
        break;
      case 10:
        // A question's answer, or a name and Enter for a dialog.
        Key(steps, answers[Pick(std::size(answers))]);
        break;
      case 11:
        for (char c : Word() + ".txt") Key(steps, static_cast<unsigned char>(c));
        Key(steps, kbEnter);
        break;
      case 12:
      case 13:
        Mouse(steps, 'd', x, y);
        Mouse(steps, 'u', x, y);
        break;
      case 14: {
        Mouse(steps, 'd', x, y);
        const int toX = Pick(width);
        const int toY = Pick(height);
        const int moves = 1 + Pick(6);
        for (int i = 1; i <= moves; ++i) {
          Mouse(steps, 'm', x + (toX - x) * i / moves, y + (toY - y) * i / moves);
        }
        Mouse(steps, 'u', toX, toY);
        break;
      }
      case 15:
        Mouse(steps, 'd', x, y);
        Mouse(steps, 'u', x, y);
        Mouse(steps, 'd', x, y, 1);
        Mouse(steps, 'u', x, y);
        break;
      case 16:
        if (Pick(2) == 0) {
          steps.push_back(Step('w', x, y, Pick(2) == 0 ? -1 : 1));
        } else {
          Mouse(steps, 'd', x, y);
          for (int i = Pick(4); i > 0; --i) Mouse(steps, 'a', x, y);
          Mouse(steps, 'u', x, y);
        }
        break;
      case 17: {
        std::string text;
        for (int i = Pick(4); i >= 0; --i) text += Word() + (Pick(2) ? "\n" : "\r\n");
        steps.push_back(Step('p', 0, 0, 0, text));
        break;
      }
      case 18:
        if (Pick(8) == 0) {
          width = 1 + Pick(130);
          height = 1 + Pick(56);
          steps.push_back(Step('r', width, height));
        } else {
          steps.push_back(Step('s'));
        }
        break;
      case 19:
        // Now and then a quit, answered by whatever follows.
        Key(steps, Pick(8) == 0 ? kbAltX : kbF6);
        break;
      default:
        Key(steps, kbCtrlF5);
        for (int i = Pick(5); i >= 0; --i) {
          Key(steps, arrows[Pick(std::size(arrows))], Pick(2) ? kbLeftShift : 0);
        }
        Key(steps, Pick(4) == 0 ? kbEsc : kbEnter);
        break;
    }
  }

  std::mt19937 random;
  int sessions = 0;
  int width = 80;
  int height = 25;
};

// Plays the steps of one session into the platform's script; the pastes
// it refers to are kept in `pastes`. Returns where the session ends.
size_t QueueSession(const std::vector<TStep>& steps, size_t from, THeadless& platform,
                    TDeskApp& app, std::deque<TPastedText>& pastes) {
  size_t i = from;
  for (; i < steps.size() && steps[i].kind != 'e'; ++i) {
    const TStep& s = steps[i];
    TEvent mouse;
    mouse.mouse.where = {static_cast<int16_t>(s.a), static_cast<int16_t>(s.b)};
    switch (s.kind) {
      case 'k':
        platform.Key(static_cast<uint16_t>(s.a), static_cast<uint8_t>(s.b));
        break;
      case 'c':
        platform.Command(static_cast<uint16_t>(s.a));
        break;
      case 'p':
        pastes.push_back({s.text, false});
        platform.Command(cmPastedText, &pastes.back());
        break;
      case 'd':
        platform.Press(s.a, s.b);
        if (s.c) {
          // The second press of a double click.
          mouse.what = evMouseDown;
          mouse.mouse.buttons = mbLeftButton;
          mouse.mouse.doubleClick = true;
          platform.events.Push(mouse);
        }
        break;
      case 'u':
        platform.Release(s.a, s.b);
        break;
      case 'm':
        platform.MoveTo(s.a, s.b);
        break;
      case 'a':
        mouse.what = evMouseAuto;
        mouse.mouse.buttons = mbLeftButton;
        platform.events.Push(mouse);
        break;
      case 'w':
        platform.Wheel(s.a, s.b, s.c);
        break;
      case 'r':
        platform.Resize(s.a, s.b);
        break;
      case 's':
        platform.Then([&app, i] { EXPECT_EQ(StaleCells(app), 0) << "at step " << i; });
        break;
      default:
        break;
    }
  }
  return i;
}

int SoakEvents() {
  const char* value = std::getenv("QUILLMAR_SOAK_EVENTS");
  const int events = value ? std::atoi(value) : 0;
  return events > 0 ? events : 3000;
}

// Runs the sessions of `steps` one after another, each on the desktop file
// the one before left; returns the number of events played.
int RunSessions(const std::vector<TStep>& steps) {
  TEditorGlobalsGuard globals;
  TConfinedFiles files;
  SetFileSystem(&files);
  files.inner.WriteFile(kDesktopFileName, std::string("\0\0", 2));
  int events = 0;
  {
    THeadless platform;
    for (size_t at = 0; at < steps.size(); ++at) {
      std::deque<TPastedText> pastes;
      if (steps[at].kind == 'f') {
        files.inner.WriteFile(kDesktopFileName, std::string("\0\0", 2));
        ++at;
      }
      TDeskApp app;
      TView::DisableCommand(cmDosShell);  // no shell from a test
      at = QueueSession(steps, at, platform, app, pastes);
      app.Run();
      platform.events.Clear();
      if (::testing::Test::HasFailure()) break;
    }
    events = platform.events.Played();
  }
  SetFileSystem(nullptr);
  StreamError = nullptr;
  return events;
}

TEST(Soak, RandomSessionsOfTheWholeProgramCrashNothingAndLeaveNoStaleCells) {
  std::vector<TStep> steps;
  if (const char* replay = std::getenv("QUILLMAR_SOAK_REPLAY")) {
    std::ifstream in(replay);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty()) steps.push_back(Parse(line));
    }
    RunSessions(steps);
    return;
  }
  const unsigned seeds[] = {20270101, 4242, 77};
  const int perSeed = SoakEvents() / static_cast<int>(std::size(seeds)) + 1;
  constexpr int kSessionEvents = 400;
  int played = 0;
  for (unsigned seed : seeds) {
    steps.clear();
    TSessionMaker maker(seed);
    for (int made = 0; made < perSeed; made += kSessionEvents) {
      maker.MakeSession(std::min(kSessionEvents, perSeed - made), steps);
    }
    // Written and named before it plays, so that even a crash leaves it
    // behind with its seed.
    const std::string script = "soak-" + std::to_string(seed) + ".events";
    {
      std::ofstream out(script);
      for (const TStep& s : steps) out << Line(s) << "\n";
    }
    std::printf("soak seed %u: its events are in %s\n", seed, fs::absolute(script).c_str());
    std::fflush(stdout);
    played += RunSessions(steps);
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "seed " << seed
                    << ": replay with QUILLMAR_SOAK_REPLAY=" << fs::absolute(script).string();
      return;
    }
    fs::remove(script);
  }
  std::printf("the soak played %d events\n", played);
}

}  // namespace
