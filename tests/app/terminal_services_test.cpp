#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/desk_app.h"
#include "editor/editor_prompt.h"
#include "editor/text_file_editor.h"
#include "editor/text_window.h"
#include "platform/streams/stream.h"
#include "platform/windows/desktop.h"
#include "tests/app/app_fixture.h"
#include "tests/editor/editor_support.h"
#include "tests/support/headless.h"

namespace {

namespace fs = std::filesystem;

// The whole program, in a directory of its own with the smallest desktop
// file, on the headless platform whose display notes the title and what is
// offered to the system clipboard.
class TerminalServicesTest : public TAppFixture {
 protected:
  static TTextWindow* Front() { return dynamic_cast<TTextWindow*>(Desktop->current); }
  const std::vector<std::string>& Offers() const { return platform.display.ClipboardOffers(); }
};

TEST_F(TerminalServicesTest, TheTitleNamesTheActiveEditWindow) {
  TDeskApp app;
  app.FlushScreen();
  EXPECT_EQ(platform.display.Title(), "Quillmar");
  Deliver(app, TEvent::Command(cmNew));
  EXPECT_EQ(platform.display.Title(), "Quillmar - Untitled");
  Deliver(app, TEvent::Command(cmShowCalculator));
  EXPECT_EQ(platform.display.Title(), "Quillmar");
  Deliver(app, TEvent::Command(cmNext));
  EXPECT_EQ(platform.display.Title(), "Quillmar - Untitled");
  Deliver(app, TEvent::Command(cmShowClipboard));
  EXPECT_EQ(platform.display.Title(), "Quillmar - Clipboard");
  Deliver(app, TEvent::Command(cmClose));
  EXPECT_EQ(platform.display.Title(), "Quillmar - Untitled");
  // A name goes into the title as the frame shows it; its control bytes do not.
  Front()->editor->fileName = "/tmp/n\xc3\xa4me\x1b]0;x\x07.txt";
  app.FlushScreen();
  EXPECT_EQ(platform.display.Title(), "Quillmar - /tmp/n\xc3\xa4me]0;x.txt");
}

TEST_F(TerminalServicesTest, CopyAndCutOfferTheTextAsUtf8WithTheProgramsClipboardAsBefore) {
  TDeskApp app;
  Deliver(app, TEvent::Command(cmNew));
  TTextEditor* editor = Front()->editor;
  LoadText(*editor, "one\r\n\xcd\x01\tx");
  EXPECT_TRUE(Offers().empty());
  editor->SelectRange(0, editor->textLength, false);
  Deliver(app, TEvent::Command(cmCopy));
  ASSERT_EQ(Offers().size(), 1u);
  EXPECT_EQ(Offers()[0], "one\n\xe2\x95\x90\xe2\x98\xba\tx");
  EXPECT_EQ(TextOf(*ClipboardEditor), "one\r\n\xcd\x01\tx");
  editor->SelectRange(0, 3, true);
  Deliver(app, TEvent::Command(cmCut));
  ASSERT_EQ(Offers().size(), 2u);
  EXPECT_EQ(Offers()[1], "one");
  EXPECT_EQ(TextOf(*editor), "\r\n\xcd\x01\tx");
  EXPECT_EQ(SelectedTextOf(*ClipboardEditor), "one");
  // Nothing selected: no copy, nothing offered.
  Deliver(app, TEvent::Command(cmCopy));
  EXPECT_EQ(Offers().size(), 2u);
}

TEST_F(TerminalServicesTest, ACopyTheClipboardRefusesIsNotOffered) {
  TDeskApp app;
  PromptRecorder prompts;
  Deliver(app, TEvent::Command(cmNew));
  TTextEditor* editor = Front()->editor;
  const std::string big(40000, 'a');
  ASSERT_TRUE(Insert(*editor, big));
  editor->SelectRange(0, 40000, false);
  Deliver(app, TEvent::Command(cmCopy));
  ASSERT_EQ(Offers().size(), 1u);
  // Into a clipboard that already holds 40000 bytes kept selected, a second
  // copy that does not fit is refused, and so not offered.
  ClipboardEditor->SelectRange(ClipboardEditor->textLength, ClipboardEditor->textLength, false);
  Deliver(app, TEvent::Command(cmCopy));
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgOutOfMemory});
  EXPECT_EQ(Offers().size(), 1u);
}

}  // namespace
