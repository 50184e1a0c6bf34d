#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/line_breaks.h"
#include "editor/text_editor.h"
#include "platform/system/file_service.h"
#include "platform/system/recovery_files.h"

class TSafeSave;

// The stream type of a file editor.
constexpr uint16_t otTextFileEditor = 72;

// The text buffer's sizes: it grows and shrinks in steps of 4096 bytes, up to
// the most an editor may hold.
constexpr uint16_t kBufferStep = 4096;
constexpr uint16_t kLargestStepped = 0xF000;

// The buffer size that holds `needed` bytes: 4096 for none, a multiple of 4096
// up to 61440, and 65520 above that.
uint16_t RoundedBufferSize(uint32_t needed);

// What a file editor made on a name does when no file has that name: the
// read error of a file that cannot be opened (File/Open), or an empty text
// under the name, which the first save creates (a name given to the program
// to start with).
enum class TMissingFile : uint8_t { reportError, startEmpty };

// The editor bound to a disk file: it reads the file whole when it is made or
// reloaded from the desktop file, writes it back (keeping the previous
// version as a ".BAK" file) on Save, asks for a name when the text is
// untitled, and asks whether to save unsaved changes before it may close.
// Its buffer comes from the platform's buffer memory and follows the text's
// size in 4096-byte steps.
class TTextFileEditor : public TTextEditor {
 public:
  // An empty name makes an untitled editor; any other is expanded to a full
  // path and its file loaded. A file that cannot be loaded is reported and
  // leaves the editor not valid; a name that names nothing yet may start an
  // empty text instead (`missing`).
  TTextFileEditor(const TRect& bounds, TScrollBar* aHorizScroll, TScrollBar* aVertScroll,
                  TCursorIndicator* aIndicator, std::string_view aFileName,
                  TMissingFile missing = TMissingFile::reportError);
  // Reads the editor's record, its file name, selection and cursor, and
  // reads the file again; the text itself is not stored.
  explicit TTextFileEditor(TStream& stream);
  ~TTextFileEditor() override;

  void HandleEvent(TEvent& event) override;
  bool Valid(uint16_t command) override;
  void Store(TStream& stream) const override;
  void AllocateBuffer() override;
  bool ResizeBuffer(uint16_t needed) override;
  void RefreshCommandStates() override;

  // Reads fileName into the buffer, its line breaks as the file's kind
  // holds them (lineBreaks, found again); false, reported, and an empty text
  // when it cannot be opened, is too large or cannot be read whole.
  bool LoadFromFile();
  // Writes the text to fileName, keeping the previous version under the
  // ".BAK" name when backups are on.
  bool WriteToFile();
  // Writes the text as it stands into `save`, begun on any name, its line
  // breaks as lineBreaks says; false when a write fails. The editor's state
  // does not change.
  bool WriteText(TSafeSave& save) const;
  // Save: asks for a name first when the text is untitled.
  bool SaveText();
  // Save as: asks for a name, retitles the window and writes.
  bool SaveTextAs();

  // The text as its recovery file keeps it.
  TRecoveryText RecoveryText() const;
  // Takes a recovered text in place of the one loaded, modified, so that
  // Save writes it; false, reported, when the buffer cannot hold it.
  bool TakeRecoveredText(const TRecoveryText& text);

  // The file's full path; empty while the text is untitled.
  std::string fileName;
  // How the text's line breaks stand in its file: found when the file is
  // read, kept through Save as, LF for a new text.
  TLineBreaks lineBreaks = TLineBreaks::lf;
  // The text's recovery files, which go once it is saved or closed.
  TTextRecoveryFiles recovery;

 private:
  // Sets fileName to `name` made into a full path; false (and fileName left
  // alone) when the full path would be too long.
  bool TakeFileName(std::string_view name);
  // Finds the line breaks of the `fileBytes` bytes just read into the end of
  // the buffer and turns them into the text, whose length it gives in
  // `textBytes`, at the end of the buffer. Answers the request to report when
  // the text is longer than the editor holds (dlgFileTooLarge) or no room can
  // be had for it (dlgOutOfMemory), and -1 when it is in place.
  int16_t TakeFileBytes(uint16_t fileBytes, uint32_t& textBytes);
  // Notes the file as the text now has it: the open file `handle` just read,
  // or none on the disk.
  void NoteDiskFile(int handle = -1);
  // Whether the file on disk is no longer the one last read or written: by
  // size, modification time and identity.
  bool ChangedOnDisk() const;

  // What the text knows of the file named diskFileName on disk.
  enum class TDiskState : uint8_t { unknown, absent, present };
  TDiskState diskState = TDiskState::unknown;
  std::string diskFileName;
  TFileStamp diskFile;
};
