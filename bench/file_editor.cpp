// The file editor and its edit window: loading and saving a 65,000-byte file
// (with the file service's calls counted) and a 61,000-byte LF file, typing
// across a step of the buffer's growth, and the bytes one typed character
// sends to the terminal from an edit window made by F4.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/desk_app.h"
#include "editor/editor_prompt.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/input/event_source.h"
#include "platform/input/key_codes.h"
#include "platform/screen/terminal_display.h"
#include "platform/system/services.h"
#include "platform/views/commands.h"
#include "platform/windows/desktop.h"
#include "tests/support/pseudo_terminal.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kFileBytes = 65000;

// Lines of 63 letters and a CR LF, each line unlike its neighbours, cut at
// `length` bytes.
std::string LinesOfText(size_t length) {
  std::string text;
  for (int line = 0; text.size() < length; ++line) {
    std::string row = std::to_string(line) + ":";
    while (row.size() < 63)
      row.push_back(static_cast<char>('a' + (row.size() * 7 + line * 3) % 26));
    text += row + "\r\n";
  }
  text.resize(length);
  return text;
}

// A directory of its own for a benchmark's files, removed with everything in
// it at the end.
class TScratchDirectory {
 public:
  TScratchDirectory() {
    std::string pattern = (fs::temp_directory_path() / "qm-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) directory = fs::canonical(pattern);
  }
  ~TScratchDirectory() {
    std::error_code ignored;
    if (!directory.empty()) fs::remove_all(directory, ignored);
  }
  TScratchDirectory(const TScratchDirectory&) = delete;
  TScratchDirectory& operator=(const TScratchDirectory&) = delete;

  bool Made() const { return !directory.empty(); }
  // Writes `bytes` as the file `name` and returns its full path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(directory / name, std::ios::binary) << bytes;
    return (directory / name).string();
  }
  const fs::path& Path() const { return directory; }

 private:
  fs::path directory;
};

// The machine's file service with its calls counted.
class TCountingFileService : public TFileService {
 public:
  TCountingFileService() : inner(FileSystem()) { SetFileSystem(this); }
  ~TCountingFileService() override { SetFileSystem(nullptr); }
  TCountingFileService(const TCountingFileService&) = delete;
  TCountingFileService& operator=(const TCountingFileService&) = delete;

  int Open(const std::string& path, TFileMode mode) override {
    ++opens;
    return inner.Open(path, mode);
  }
  int OpenUnnamed(const std::string& directory) override {
    ++opens;
    return inner.OpenUnnamed(directory);
  }
  bool LinkOpen(int handle, const std::string& path) override {
    return inner.LinkOpen(handle, path);
  }
  bool RunUninterrupted(const std::function<bool()>& steps) override {
    return inner.RunUninterrupted(steps);
  }
  int64_t Read(int handle, void* buffer, uint64_t count) override {
    ++reads;
    return inner.Read(handle, buffer, count);
  }
  int64_t Write(int handle, const void* buffer, uint64_t count) override {
    ++writes;
    bytesWritten += count;
    return inner.Write(handle, buffer, count);
  }
  bool Seek(int handle, uint64_t position) override { return inner.Seek(handle, position); }
  int64_t Size(int handle) override { return inner.Size(handle); }
  bool Truncate(int handle, uint64_t size) override { return inner.Truncate(handle, size); }
  bool Sync(int handle) override {
    ++syncs;
    return inner.Sync(handle);
  }
  bool Close(int handle) override { return inner.Close(handle); }
  bool Delete(const std::string& path) override { return inner.Delete(path); }
  bool Rename(const std::string& from, const std::string& to) override {
    return inner.Rename(from, to);
  }
  bool Link(const std::string& from, const std::string& to) override {
    return inner.Link(from, to);
  }
  bool CopyAccessRightsTo(const std::string& from, int handle) override {
    return inner.CopyAccessRightsTo(from, handle);
  }
  bool SetAccessRights(int handle, uint32_t rights) override {
    return inner.SetAccessRights(handle, rights);
  }
  bool MakeDirectory(const std::string& path, uint32_t rights) override {
    return inner.MakeDirectory(path, rights);
  }
  bool SyncDirectory(const std::string& path) override {
    ++syncs;
    return inner.SyncDirectory(path);
  }
  bool ReadLink(const std::string& path, std::string& target) override {
    return inner.ReadLink(path, target);
  }
  bool Exists(const std::string& path) override { return inner.Exists(path); }
  bool IsDirectory(const std::string& path) override { return inner.IsDirectory(path); }
  std::string CurrentDirectory() override { return inner.CurrentDirectory(); }
  bool ChangeDirectory(const std::string& path) override { return inner.ChangeDirectory(path); }
  bool ListDirectory(const std::string& path, std::vector<TDirEntry>& entries) override {
    return inner.ListDirectory(path, entries);
  }
  bool GetInfo(const std::string& path, TDirEntry& info) override {
    return inner.GetInfo(path, info);
  }
  bool GetStamp(const std::string& path, TFileStamp& stamp) override {
    return inner.GetStamp(path, stamp);
  }
  bool GetOpenStamp(int handle, TFileStamp& stamp) override {
    return inner.GetOpenStamp(handle, stamp);
  }

  void Reset() { opens = reads = writes = syncs = bytesWritten = 0; }

  uint64_t opens = 0;
  uint64_t reads = 0;
  uint64_t writes = 0;
  uint64_t syncs = 0;
  uint64_t bytesWritten = 0;

 private:
  TFileService& inner;
};

// The machine's buffer memory with its resizes counted.
class TCountingBufferMemory : public TBufferMemory {
 public:
  TCountingBufferMemory() : inner(BufferMemory()) { SetBufferMemory(this); }
  ~TCountingBufferMemory() override { SetBufferMemory(nullptr); }
  TCountingBufferMemory(const TCountingBufferMemory&) = delete;
  TCountingBufferMemory& operator=(const TCountingBufferMemory&) = delete;

  void* Allocate(size_t size) override { return inner.Allocate(size); }
  bool Resize(void*& block, size_t oldSize, size_t newSize) override {
    ++resizes;
    return inner.Resize(block, oldSize, newSize);
  }
  void Free(void* block, size_t size) override { inner.Free(block, size); }

  uint64_t resizes = 0;

 private:
  TBufferMemory& inner;
};

benchmark::Counter PerIteration(uint64_t count) {
  return benchmark::Counter(static_cast<double>(count), benchmark::Counter::kAvgIterations);
}

constexpr size_t kLFFileBytes = 61000;

// The same lines with LF line breaks, as a POSIX system writes them, cut at
// `length` bytes: each LF is CR LF in the editor.
std::string LFLinesOfText(size_t length) {
  std::string text = LinesOfText(length + length / 60);
  std::erase(text, '\r');
  text.resize(length);
  return text;
}

std::unique_ptr<TTextFileEditor> OpenEditor(const std::string& path) {
  return std::make_unique<TTextFileEditor>(TRect(1, 1, 79, 22), nullptr, nullptr, nullptr, path);
}

// Making a file editor on a 65,000-byte file: the path expanded, the buffer
// grown to hold the text and the file read. "reads" counts the file service's
// Read calls per load.
void BM_OpenFile(benchmark::State& state) {
  TScratchDirectory scratch;
  if (!scratch.Made()) {
    state.SkipWithError("no scratch directory");
    return;
  }
  const std::string path = scratch.Write("big.txt", LinesOfText(kFileBytes));
  TCountingFileService files;
  for (auto _ : state) {
    auto editor = OpenEditor(path);
    if (!editor->valid || editor->textLength != kFileBytes) {
      state.SkipWithError("the file was not loaded whole");
      break;
    }
    benchmark::DoNotOptimize(editor->bufferPtr);
  }
  state.counters["opens"] = PerIteration(files.opens);
  state.counters["reads"] = PerIteration(files.reads);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMicrosecond);

// Saving the 65,000-byte text over its file, the previous version kept as the
// backup: with the cursor (and so the gap) at the start of the text, where a
// load leaves it, and in the middle; and the 61,000-byte LF file with the gap
// in the middle, each CR LF going out as one LF. "writes" counts the file
// service's Write calls per save, "syncs" its forcing of data to the disk.
void BM_SaveFile(benchmark::State& state) {
  TScratchDirectory scratch;
  if (!scratch.Made()) {
    state.SkipWithError("no scratch directory");
    return;
  }
  const bool middle = state.range(0) >= 1;
  const bool lfFile = state.range(0) == 2;
  const size_t fileBytes = lfFile ? kLFFileBytes : kFileBytes;
  const std::string path =
      scratch.Write("big.txt", lfFile ? LFLinesOfText(fileBytes) : LinesOfText(fileBytes));
  auto editor = OpenEditor(path);
  if (!editor->valid) {
    state.SkipWithError("the file was not loaded");
    return;
  }
  const auto half = static_cast<uint16_t>(editor->textLength / 2);
  if (middle) editor->SelectRange(half, half, false);
  TCountingFileService files;
  for (auto _ : state) {
    if (!editor->WriteToFile()) {
      state.SkipWithError("the save failed");
      break;
    }
  }
  state.counters["opens"] = PerIteration(files.opens);
  state.counters["reads"] = PerIteration(files.reads);
  state.counters["writes"] = PerIteration(files.writes);
  state.counters["syncs"] = PerIteration(files.syncs);
  state.counters["bytes_written"] = PerIteration(files.bytesWritten);
  state.SetLabel(lfFile   ? "LF file, gap in the middle"
                 : middle ? "gap in the middle"
                          : "gap at the start");
  if (fs::file_size(path) != fileBytes || fs::file_size(scratch.Path() / "big.BAK") != fileBytes)
    state.SkipWithError("the file or its backup is not whole");
}
BENCHMARK(BM_SaveFile)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Making a file editor on a 61,000-byte LF file, whose LFs become CR LF in
// the buffer, which grows once more for them. "text_bytes" is the text's
// length in the editor.
void BM_OpenLFFile(benchmark::State& state) {
  TScratchDirectory scratch;
  if (!scratch.Made()) {
    state.SkipWithError("no scratch directory");
    return;
  }
  const std::string path = scratch.Write("lf.txt", LFLinesOfText(kLFFileBytes));
  TCountingBufferMemory memory;
  uint16_t textBytes = 0;
  for (auto _ : state) {
    auto editor = OpenEditor(path);
    textBytes = editor->textLength;
    if (!editor->valid || textBytes <= kLFFileBytes) {
      state.SkipWithError("the file was not loaded whole");
      break;
    }
    benchmark::DoNotOptimize(editor->bufferPtr);
  }
  state.counters["text_bytes"] = textBytes;
  state.counters["buffer_resizes"] = PerIteration(memory.resizes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kLFFileBytes));
}
BENCHMARK(BM_OpenLFFile)->Unit(benchmark::kMicrosecond);

// Eight characters typed into a text of `range(0)` bytes and backspaced away
// again, at the text's start (a change of the buffer's size moves the whole
// text) or at its end. From 8188 and 61436 bytes the typing crosses a step of
// the buffer's size (to 12288 and to 65520 bytes) and the backspacing steps
// back; from 6000 it stays inside one step. "buffer_resizes" counts the
// buffer memory's resizes per round of eight characters and eight
// backspaces, "capacity_typed" is the buffer's size with the eight in.
void BM_TypeAcrossBufferStep(benchmark::State& state) {
  constexpr int kTyped = 8;
  const auto length = static_cast<uint16_t>(state.range(0));
  const bool atEnd = state.range(1) == 1;
  TScratchDirectory scratch;
  if (!scratch.Made()) {
    state.SkipWithError("no scratch directory");
    return;
  }
  auto editor = OpenEditor(scratch.Write("text.txt", LinesOfText(length)));
  if (!editor->valid || editor->textLength != length) {
    state.SkipWithError("the file was not loaded whole");
    return;
  }
  if (atEnd) editor->SelectRange(length, length, false);
  TCountingBufferMemory memory;
  uint16_t capacityTyped = 0;
  for (auto _ : state) {
    for (int i = 0; i < kTyped; ++i) editor->TypeCharacter(static_cast<uint8_t>('a' + i));
    capacityTyped = editor->capacity;
    for (int i = 0; i < kTyped; ++i)
      editor->DeleteSpan(editor->PrevCharOf(editor->cursorOffset), editor->cursorOffset, true);
  }
  if (editor->textLength != length) state.SkipWithError("the text did not come back to its length");
  state.counters["buffer_resizes"] = PerIteration(memory.resizes);
  state.counters["capacity_typed"] = capacityTyped;
  state.counters["capacity_after"] = editor->capacity;
  state.SetItemsProcessed(state.iterations() * kTyped);
  state.SetLabel(atEnd ? "at the end" : "at the start");
}
BENCHMARK(BM_TypeAcrossBufferStep)
    ->Args({6000, 0})
    ->Args({6000, 1})
    ->Args({8188, 0})
    ->Args({8188, 1})
    ->Args({61436, 0})
    ->Args({61436, 1});

// Keys handed to the program one at a time, as the terminal's decoder would
// hand them over.
class TQueuedKeys : public TEventSource {
 public:
  void Start() override {}
  void Stop() override {}
  bool Poll(TEvent& event) override {
    if (keys.empty()) return false;
    event = TEvent::Key(keys.front());
    keys.pop_front();
    return true;
  }
  void Wait(int) override {}
  uint8_t ShiftState() const override { return 0; }
  bool TakeResize() override { return false; }

  std::deque<uint16_t> keys;
};

// Every question an editor asks is answered No, so that no dialog waits for
// keys that never come.
uint16_t AnswerNo(int16_t, void*) { return cmNo; }

// Quillmar's application on an 80 by 25 pseudo-terminal, started in a
// directory of its own with a nil desktop file, taking its keys from a queue.
struct DeskScreen {
  TScratchDirectory scratch;
  fs::path startDirectory = fs::current_path();
  PseudoTerminal pty{80, 25, PseudoTerminal::Output::discard};
  TTerminalDisplay display{pty.Slave(), pty.Slave(), "xterm-256color"};
  TQueuedKeys keys;
  std::unique_ptr<TDeskApp> app;

  DeskScreen() {
    if (!scratch.Made()) return;
    scratch.Write(kDesktopFileName, std::string("\0\0", 2));
    fs::current_path(scratch.Path());
    InstallDriver(&display, &keys);
    app = std::make_unique<TDeskApp>();
    EditorPrompt = AnswerNo;
    app->FlushScreen();
  }
  ~DeskScreen() {
    // The desktop file is written into the scratch directory on the way out.
    app.reset();
    InstallDriver(nullptr, nullptr);
    EditorPrompt = NullEditorPrompt;
    fs::current_path(startDirectory);
  }
  bool Ready() const { return app != nullptr && display.Started(); }

  // One key through the program's own path: its event fetched (the status
  // line turns F4 into New), handled, and the screen flushed.
  void Press(uint16_t key) {
    keys.keys.push_back(key);
    TEvent event;
    app->GetEvent(event);
    app->HandleEvent(event);
    app->FlushScreen();
  }

  // The edit window in front, when the front window is one.
  TTextWindow* FrontEditWindow() const { return dynamic_cast<TTextWindow*>(Desktop->current); }
};

// One character typed into the empty untitled window that F4 makes, 80 by 23
// under the menu bar; every ten characters the typing is undone outside the
// timing, so that the line never scrolls sideways. "bytes" is what reaches the
// terminal per typed character.
void BM_TypeCharacterInNewEditWindow(benchmark::State& state) {
  DeskScreen screen;
  if (!screen.Ready()) {
    state.SkipWithError("no application on the pseudo-terminal");
    return;
  }
  screen.Press(kbF4);
  TTextWindow* window = screen.FrontEditWindow();
  if (!window || window->size.x != 80 || window->size.y != 23) {
    state.SkipWithError("F4 made no 80 by 23 edit window");
    return;
  }
  TTextFileEditor& editor = *window->editor;
  uint64_t untimedBytes = 0;
  uint64_t typed = 0;
  const uint64_t before = screen.display.BytesSent();
  for (auto _ : state) {
    if (typed % 10 == 0 && typed != 0) {
      state.PauseTiming();
      const uint64_t bytes = screen.display.BytesSent();
      editor.UndoLastEdit();
      editor.SelectRange(editor.cursorOffset, editor.cursorOffset, false);
      screen.app->FlushScreen();
      untimedBytes += screen.display.BytesSent() - bytes;
      state.ResumeTiming();
    }
    screen.Press(static_cast<uint16_t>('a' + typed % 26));
    ++typed;
  }
  const uint64_t bytes = screen.display.BytesSent() - before - untimedBytes;
  state.counters["bytes"] = static_cast<double>(bytes) / static_cast<double>(typed);
}
BENCHMARK(BM_TypeCharacterInNewEditWindow);

// The first character typed into a window just made by F4: besides the
// character it puts the modified mark in the frame. The window is made
// before the timing and closed (Alt+F3, the question answered No) after it.
void BM_FirstCharacterInNewEditWindow(benchmark::State& state) {
  DeskScreen screen;
  if (!screen.Ready()) {
    state.SkipWithError("no application on the pseudo-terminal");
    return;
  }
  uint64_t timedBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    screen.Press(kbF4);
    if (!screen.FrontEditWindow()) {
      state.SkipWithError("F4 made no edit window");
      break;
    }
    const uint64_t bytes = screen.display.BytesSent();
    state.ResumeTiming();
    screen.Press('x');
    state.PauseTiming();
    timedBytes += screen.display.BytesSent() - bytes;
    screen.Press(kbAltF3);
    if (screen.FrontEditWindow()) {
      state.SkipWithError("Alt+F3 left the edit window open");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["bytes"] = PerIteration(timedBytes);
}
BENCHMARK(BM_FirstCharacterInNewEditWindow);

}  // namespace
