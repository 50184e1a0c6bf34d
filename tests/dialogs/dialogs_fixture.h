#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/program.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/message_box.h"
#include "platform/screen/cp437.h"
#include "platform/views/palette.h"
#include "platform/windows/desktop.h"
#include "tests/support/headless.h"
#include "tests/support/message_box_reader.h"

// The plain application on the headless screen (80 by 25, the desktop on rows
// 1 to 23) with message boxes running on its desktop. The command set is put
// back after each test, since it belongs to the whole platform.
class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TView::GetCommands(savedCommands);
    SetMessageBoxOwner([]() -> TGroup* { return Desktop; });
  }
  void TearDown() override {
    SetMessageBoxOwner(nullptr);
    TView::SetCommands(savedCommands);
  }

  // Runs `dialog` modally on the desktop through the script played so far,
  // and destroys it.
  uint16_t Run(TDialog* dialog, void* data = nullptr) {
    uint16_t answer = app.ExecuteDialog(std::unique_ptr<TDialog>(dialog), data);
    return answer;
  }
  // The colour of an entry of the gray dialog palette.
  uint8_t DialogColor(int entry) const { return ApplicationPalette(app.appPalette)[31 + entry]; }
  std::string Text(int x, int y, int width) const { return platform.display.Text(x, y, width); }
  uint8_t Attr(int x, int y) const { return platform.display.AttrAt(x, y); }
  THeadless platform;
  TTestApplication app;
  TCommandSet savedCommands;
};

// Code-page-437 bytes as the UTF-8 the memory display reads back.
inline std::string Glyphs(std::string_view cp437) {
  std::string out;
  for (char c : cp437) AppendUtf8(out, Cp437ToUnicode(static_cast<uint8_t>(c)));
  return out;
}

// A length-prefixed string record of maxLen + 1 bytes, as an input line's data.
inline std::vector<uint8_t> StringRecord(std::string_view s, size_t maxLen) {
  std::vector<uint8_t> record(maxLen + 1, 0);
  record[0] = static_cast<uint8_t>(s.size());
  std::memcpy(record.data() + 1, s.data(), s.size());
  return record;
}
inline std::string RecordString(const uint8_t* record) {
  return std::string(reinterpret_cast<const char*>(record + 1), record[0]);
}
