#include "editor/text_file_editor.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "editor/editor_commands.h"
#include "editor/editor_globals.h"
#include "editor/editor_prompt.h"
#include "platform/app/program.h"
#include "platform/screen/display.h"
#include "platform/streams/stream.h"
#include "platform/system/buffer_memory.h"
#include "platform/system/path_names.h"
#include "platform/system/safe_save.h"
#include "platform/system/services.h"
#include "platform/views/commands.h"
#include "platform/views/group.h"

uint16_t RoundedBufferSize(uint32_t needed) {
  if (needed == 0) return kBufferStep;
  if (needed > kLargestStepped) return MaxEditBytes;
  return static_cast<uint16_t>((needed + kBufferStep - 1) / kBufferStep * kBufferStep);
}

TTextFileEditor::TTextFileEditor(const TRect& bounds, TScrollBar* aHorizScroll,
                                 TScrollBar* aVertScroll, TCursorIndicator* aIndicator,
                                 std::string_view aFileName, TMissingFile missing)
    : TTextEditor(bounds, aHorizScroll, aVertScroll, aIndicator, 0, TDeferBuffer{}) {
  ObtainBuffer(/*lockUntilExposed=*/false);
  if (aFileName.empty()) return;
  if (!TakeFileName(aFileName)) {
    // A path too long to name the file is never cut into another file's
    // name, not even in the message: it is reported as given, and the
    // editor, not valid, keeps no name at all.
    std::string given(aFileName);
    EditorPrompt(dlgReadError, &given);
    valid = false;
    return;
  }
  if (missing == TMissingFile::startEmpty && !FileSystem().Exists(fileName)) {
    NoteDiskFile();
    return;
  }
  if (valid) valid = LoadFromFile();
}

TTextFileEditor::TTextFileEditor(TStream& stream) : TTextEditor(stream, TDeferBuffer{}) {
  capacity = 0;  // the stored size is not used: the buffer follows the text
  ObtainBuffer(/*lockUntilExposed=*/true);
  fileName = stream.ReadString(kMaxPathLength);
  if (valid && !fileName.empty()) valid = LoadFromFile();
  const uint16_t storedFirst = stream.ReadU16();
  const uint16_t storedLast = stream.ReadU16();
  const uint16_t storedCursor = stream.ReadU16();
  // A selection that the file, changed since, no longer holds is dropped.
  if (valid && storedFirst <= storedLast && storedLast <= textLength) {
    SelectRange(storedFirst, storedLast, /*cursorAtStart=*/storedCursor == storedFirst);
    BringCursorIntoView(true);
  }
}

TTextFileEditor::~TTextFileEditor() {
  if (IsClipboardEditor()) ClipboardEditor = nullptr;
}

void TTextFileEditor::Store(TStream& stream) const {
  TTextEditor::Store(stream);
  stream.WriteString(fileName);
  stream.WriteU16(selFirst);
  stream.WriteU16(selLast);
  stream.WriteU16(cursorOffset);
}

bool TTextFileEditor::TakeFileName(std::string_view name) {
  std::string expanded = ExpandPath(name, FileSystem().CurrentDirectory());
  if (expanded.empty()) return false;
  fileName = std::move(expanded);
  return true;
}

void TTextFileEditor::AllocateBuffer() {
  bufferPtr = static_cast<uint8_t*>(MemAlloc(kBufferStep));
  capacity = bufferPtr ? kBufferStep : 0;
}

// Moves the kept text and the text after the gap so that they end at the end
// of a buffer of `newCapacity` bytes, growing the block first or shrinking it
// after.
bool TTextFileEditor::ResizeBuffer(uint16_t needed) {
  if (!bufferPtr) return false;
  // The deleted bytes kept for undo, or those an undo is putting back, lie
  // at the end of the gap and move with the text after it.
  const uint16_t kept = static_cast<uint16_t>(undoDeleted + restoringKept);
  const uint32_t live = uint32_t{textLength} + kept;
  const uint16_t newCapacity = std::max(RoundedBufferSize(needed), RoundedBufferSize(live));
  if (newCapacity == capacity) return true;
  void* block = bufferPtr;
  if (newCapacity > capacity) {
    if (!BufferMemory().Resize(block, capacity, newCapacity)) return false;
    bufferPtr = static_cast<uint8_t*>(block);
  }
  const uint16_t tail = static_cast<uint16_t>(textLength - cursorOffset + kept);
  std::memmove(bufferPtr + newCapacity - tail, bufferPtr + capacity - tail, tail);
  if (newCapacity < capacity) {
    if (!BufferMemory().Resize(block, capacity, newCapacity)) {
      // The block keeps its size: the tail goes back to its end.
      std::memmove(bufferPtr + capacity - tail, bufferPtr + newCapacity - tail, tail);
      return true;
    }
    bufferPtr = static_cast<uint8_t*>(block);
  }
  capacity = newCapacity;
  gapLength = static_cast<uint16_t>(capacity - textLength);
  return true;
}

bool TTextFileEditor::LoadFromFile() {
  TFileService& files = FileSystem();
  uint16_t length = 0;
  int16_t failure = -1;
  int64_t fileSize = 0;
  uint32_t textBytes = 0;
  const int handle = files.Open(fileName, TFileMode::readWrite);
  if (handle < 0) {
    failure = dlgReadError;
  } else {
    fileSize = files.Size(handle);
    if (fileSize < 0) {
      failure = dlgReadError;
    } else if (fileSize > MaxEditBytes) {
      // Too large whatever its line breaks: it is not read at all.
      failure = dlgFileTooLarge;
      textBytes = static_cast<uint32_t>(std::min<int64_t>(fileSize, UINT32_MAX));
    } else if (!ResizeBuffer(static_cast<uint16_t>(fileSize))) {
      failure = dlgOutOfMemory;
    } else {
      // One read straight into the end of the buffer: the gap lies before
      // the text and the cursor at its start.
      const auto bytes = static_cast<uint16_t>(fileSize);
      if (files.Read(handle, bufferPtr + capacity - bytes, bytes) == fileSize) {
        failure = TakeFileBytes(bytes, textBytes);
        if (failure < 0) {
          length = static_cast<uint16_t>(textBytes);
          NoteDiskFile(handle);
        }
      } else {
        failure = dlgReadError;
      }
    }
    files.Close(handle);
  }
  SetTextLength(length);
  // A text refused after its buffer grew gives the room back.
  if (failure >= 0) ResizeBuffer(0);
  if (failure == dlgOutOfMemory) EditorPrompt(dlgOutOfMemory, nullptr);
  if (failure == dlgReadError) EditorPrompt(dlgReadError, &fileName);
  if (failure == dlgFileTooLarge) {
    TFileTooLarge refused{fileName, static_cast<uint64_t>(fileSize), textBytes};
    EditorPrompt(dlgFileTooLarge, &refused);
  }
  return failure < 0;
}

int16_t TTextFileEditor::TakeFileBytes(uint16_t fileBytes, uint32_t& textBytes) {
  const uint8_t* bytes = bufferPtr + capacity - fileBytes;
  lineBreaks = LineBreaksOf(bytes, fileBytes);
  textBytes = static_cast<uint32_t>(TextLengthOf(lineBreaks, bytes, fileBytes));
  if (textBytes == fileBytes) return -1;
  if (textBytes > MaxEditBytes) return dlgFileTooLarge;
  // The file's bytes stand for the text a moment, so that growing the buffer
  // moves them to its new end, where they become the text.
  SetTextLength(fileBytes);
  if (!ResizeBuffer(static_cast<uint16_t>(textBytes))) return dlgOutOfMemory;
  LFBytesToText(bufferPtr + capacity, fileBytes, textBytes);
  return -1;
}

bool TTextFileEditor::WriteToFile() {
  if (ChangedOnDisk() && EditorPrompt(dlgFileChanged, &fileName) != cmYes) return false;
  TSafeSave save(fileName);
  if (!save.Created()) {
    EditorPrompt(dlgCreateError, &fileName);
    return false;
  }
  WriteText(save);
  std::string backupName;
  if (EditorOptions & optBackupFiles) backupName = BackupPathOf(fileName);
  if (!save.Commit(backupName)) {
    EditorPrompt(dlgWriteError, &fileName);
    return false;
  }
  modified = false;
  diskFileName = fileName;
  diskFile = save.SavedStamp();
  diskState = TDiskState::present;
  recovery.Remove();
  RequestRefresh(refreshStatus);
  return true;
}

void TTextFileEditor::NoteDiskFile(int handle) {
  diskFileName = fileName;
  diskState = TDiskState::absent;
  if (handle >= 0 && FileSystem().GetOpenStamp(handle, diskFile)) diskState = TDiskState::present;
}

// A file that has gone since is not asked about: writing it anew replaces
// nothing. Nor is a file that the text was never read from or written to
// (another name chosen in Save as is replaced as the user asked), or a
// directory in its place, which the save refuses.
bool TTextFileEditor::ChangedOnDisk() const {
  if (diskState == TDiskState::unknown || fileName.empty() || fileName != diskFileName) {
    return false;
  }
  if (FileSystem().IsDirectory(fileName)) return false;
  TFileStamp now;
  if (!FileSystem().GetStamp(fileName, now)) return false;
  return diskState == TDiskState::absent || !(now == diskFile);
}

// The two halves around the gap go out as they lie, without joining them,
// unless the LF file's bytes are made of them first.
bool TTextFileEditor::WriteText(TSafeSave& save) const {
  const uint8_t* after = bufferPtr + cursorOffset + gapLength;
  const auto afterLength = static_cast<uint16_t>(textLength - cursorOffset);
  if (lineBreaks == TLineBreaks::lf) {
    const std::string bytes =
        TextToLFBytes({reinterpret_cast<const char*>(bufferPtr), cursorOffset},
                      {reinterpret_cast<const char*>(after), afterLength});
    return save.Write(bytes.data(), bytes.size());
  }
  return save.Write(bufferPtr, cursorOffset) && save.Write(after, afterLength);
}

TRecoveryText TTextFileEditor::RecoveryText() const {
  TRecoveryText text;
  text.fileName = fileName;
  text.lineBreaks = static_cast<uint8_t>(lineBreaks);
  text.charSet = static_cast<uint8_t>(characterSet);
  if (!bufferPtr) return text;
  text.bytes.reserve(textLength);
  text.bytes.append(reinterpret_cast<const char*>(bufferPtr), cursorOffset);
  text.bytes.append(reinterpret_cast<const char*>(bufferPtr) + cursorOffset + gapLength,
                    static_cast<size_t>(textLength - cursorOffset));
  return text;
}

// The buffer is made large enough before the loaded text is let go, so a
// recovered text that does not fit leaves the file's text as it was.
bool TTextFileEditor::TakeRecoveredText(const TRecoveryText& text) {
  if (!bufferPtr || text.bytes.size() > MaxEditBytes ||
      !ResizeBuffer(static_cast<uint16_t>(text.bytes.size()))) {
    EditorPrompt(dlgOutOfMemory, nullptr);
    return false;
  }
  const auto length = static_cast<uint16_t>(text.bytes.size());
  std::memcpy(bufferPtr + capacity - length, text.bytes.data(), length);
  LockUpdates();
  SetTextLength(length);
  ResizeBuffer(length);
  // A kind this editor does not know is written back byte for byte.
  lineBreaks = text.lineBreaks == static_cast<uint8_t>(TLineBreaks::lf) ? TLineBreaks::lf
                                                                        : TLineBreaks::crlf;
  // UTF-8 text stays UTF-8 text even where an edit left bytes of no
  // character in it; code-page text stays code-page text.
  if (text.charSet == static_cast<uint8_t>(TCharacterSet::codePage)) {
    characterSet = TCharacterSet::codePage;
  } else if (text.charSet == static_cast<uint8_t>(TCharacterSet::utf8) &&
             ActiveDisplay().TakesUtf8()) {
    characterSet = TCharacterSet::utf8;
  }
  modified = true;
  UnlockUpdates();
  return true;
}

bool TTextFileEditor::SaveText() { return fileName.empty() ? SaveTextAs() : WriteToFile(); }

bool TTextFileEditor::SaveTextAs() {
  std::string chosen = fileName;
  if (EditorPrompt(dlgSaveAs, &chosen) == cmCancel) return false;
  if (!TakeFileName(chosen)) {
    EditorPrompt(dlgCreateError, &chosen);
    return false;
  }
  Message(owner, evBroadcast, cmEdUpdateTitle, this);
  const bool written = WriteToFile();
  // The clipboard stays untitled whatever it was saved as.
  if (IsClipboardEditor()) fileName.clear();
  return written;
}

bool TTextFileEditor::Valid(uint16_t command) {
  if (command == cmValid) return valid;
  if (!modified) return true;
  const int16_t question = fileName.empty() ? dlgSaveUntitled : dlgSaveModified;
  switch (EditorPrompt(question, &fileName)) {
    case cmYes:
      return SaveText();
    case cmNo:
      // The text stays changed: a quit that a later question cancels goes on
      // with this text, which must be asked about again and rescued as any.
      return true;
    case cmCancel:
      return false;
    default:
      return true;
  }
}

void TTextFileEditor::HandleEvent(TEvent& event) {
  TTextEditor::HandleEvent(event);
  if (event.what != evCommand) return;
  switch (event.message.command) {
    case cmSave:
      SaveText();
      break;
    case cmSaveAs:
      SaveTextAs();
      break;
    default:
      return;
  }
  ClearEvent(event);
}

void TTextFileEditor::RefreshCommandStates() {
  TTextEditor::RefreshCommandStates();
  SetCommandEnabled(cmSave, true);
  SetCommandEnabled(cmSaveAs, true);
}
