/*
 * Checks how a status line picks the definition for the current help context, draws its keys, and
 * turns key presses and clicks into commands. One test hands events straight to a line that has no
 * application. The others queue input and Then steps on a headless platform; RunScript works
 * through them in order, so a check in a Then step sees the screen as it is between two inputs.
 * Commands that no view handled collect in app.issued and are compared after the run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/window.h"
#include "tests/menus/menu_app.h"

namespace {

// Pads with blanks because Row returns the whole row. The width counts bytes, so this suits ASCII
// text only, and longer text would be cut.
std::string Padded(std::string text, size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

// Each key's text has a blank on both sides: F4 New takes columns 0 to 7, F3 Open 8 to 16 and
// Alt+F3 Close 17 to 30. The column numbers in the tests below rest on this.
const std::string kDefaultKeys = Padded(" F4 New  F3 Open  Alt+F3 Close ");
const std::string kHelpKeys = Padded(" F1 Help ");
const std::string kNoKeys = Padded("");

// The command set is static, shared by all views, so a change would leak into the next test if it
// were not put back here.
class StatusLineTest : public ::testing::Test {
 protected:
  void SetUp() override { TView::GetCommands(savedCommands); }
  void TearDown() override { TView::SetCommands(savedCommands); }

 private:
  TCommandSet savedCommands;
};

// A view whose help context a test sets, to stand for the focused view or an
// open menu.
class THelpSource : public TView {
 public:
  explicit THelpSource(uint16_t context) : TView(TRect(0, 0, 1, 1)) { helpCtx = context; }
};

TEST_F(StatusLineTest, KeysOfTheDefinitionInForceBecomeTheirCommands) {
  TStatusLine line(TRect(0, 24, 80, 25), SampleStatus());
  struct Case {
    uint16_t helpCtx;
    uint16_t key;
    uint16_t command;  // 0: the key is left alone
  };
  // clang-format off
  const Case cases[] = {
      {0, kbF4, cmNew},
      {0, kbAltX, cmQuit},    // keys without text work too
      {0, kbF10, cmMenu},
      {0, kbAltF3, 0},        // cmClose is disabled with no window
      {0, kbF1, 0},           // a key of another range
      {0, 'a', 0},
      {0xEFFF, kbF3, cmOpen},  // the last context of the first range
      {0xF000, kbF1, cmHelp},
      {0xF001, kbF4, 0},
      {0xFF10, kbF4, 0},       // no range: no key works
      {0xFF10, kbAltX, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The context decides which definition applies: 0 to 0xEFFF picks the first, 0xF000 to 0xF0FF
    // the second, both ends included.
    THelpSource source(c.helpCtx);
    line.SetHelpSource(&source);
    // A fresh event for each case, since HandleEvent rewrites it in place.
    TEvent event = TEvent::Key(c.key);
    line.HandleEvent(event);
    if (c.command) {
      EXPECT_EQ(event.what, evCommand) << std::hex << c.helpCtx << " " << c.key;
      EXPECT_EQ(event.message.command, c.command) << std::hex << c.helpCtx << " " << c.key;
    } else {
      EXPECT_EQ(event.what, evKeyDown) << std::hex << c.helpCtx << " " << c.key;
    }
    // The source dies at the end of this pass but the line lives on, so its pointer must be
    // dropped first.
    line.SetHelpSource(nullptr);
  }
}

TEST_F(StatusLineTest, ShowsTheKeysWithTextInTheirColours) {
  // Declared before the application, so that it exists while the constructor runs StartUp and is
  // destroyed last.
  THeadless platform;
  TMenuApp app;
  platform.Then([&] {
    EXPECT_EQ(platform.Row(24), kDefaultKeys);
    uint16_t normal = StatusLine->GetColor(0x0301);
    uint8_t disabled = static_cast<uint8_t>(StatusLine->GetColor(0x0202));
    // With equal colours the checks below could not tell a key's name from its text.
    ASSERT_NE(normal & 0xFF, normal >> 8);
    EXPECT_EQ(platform.AttrAt(0, 24), normal & 0xFF);
    EXPECT_EQ(platform.AttrAt(1, 24), normal >> 8);  // ~F4~
    EXPECT_EQ(platform.AttrAt(2, 24), normal >> 8);
    EXPECT_EQ(platform.AttrAt(4, 24), normal & 0xFF);  // New
    EXPECT_EQ(platform.AttrAt(18, 24), disabled);      // Alt+F3 Close, cmClose disabled
    EXPECT_EQ(platform.AttrAt(25, 24), disabled);
  });
  RunScript(app, platform);
}

TEST_F(StatusLineTest, FollowsTheHighlightedMenuItem) {
  THeadless platform;
  TMenuApp app;
  // The standard Edit items lie above every range: the line goes empty.
  platform.Key("Alt+E").Then([&] { EXPECT_EQ(platform.Row(24), kNoKeys); });
  platform.Key("Down").Then([&] { EXPECT_EQ(platform.Row(24), kNoKeys); });
  // End lands on Show clipboard, which is given no help context and so falls in the first range.
  platform.Key("End").Then([&] { EXPECT_EQ(platform.Row(24), kDefaultKeys); });
  // Left moves from Edit to the File box, on New; two Downs reach Save as..., whose context 0xF001
  // lies in the second range.
  platform.Key("Left").Key("Down").Key("Down").Then([&] {
    EXPECT_EQ(platform.Row(24), kHelpKeys);  // File/Save as...
  });
  platform.Key("Esc").Then([&] { EXPECT_EQ(platform.Row(24), kDefaultKeys); });
  // The box opens again on Save as...; the keys of its range work.
  platform.Key("Alt+F").Then([&] { EXPECT_EQ(platform.Row(24), kHelpKeys); });
  platform.Key("F1");
  RunScript(app, platform);
  EXPECT_EQ(app.issued, (std::vector<uint16_t>{cmHelp}));
}

TEST_F(StatusLineTest, FollowsTheFocusedView) {
  THeadless platform;
  TMenuApp app;
  auto ownedWindow = std::make_unique<TWindow>(TRect(5, 3, 40, 12), "Help", 0);
  // Kept because the step below moves the owning pointer away.
  auto* window = ownedWindow.get();
  window->helpCtx = hcTestHelp;
  platform.Then([&] {
    EXPECT_EQ(platform.Row(24), kDefaultKeys);
    Application->InsertWindow(std::move(ownedWindow));
  });
  // A step of its own, so the program can run between the insertion and this check.
  platform.Then([&] { EXPECT_EQ(platform.Row(24), kHelpKeys); });
  platform.Key("F1");
  RunScript(app, platform);
  EXPECT_EQ(app.issued, (std::vector<uint16_t>{cmHelp}));
}

TEST_F(StatusLineTest, ClicksOnShownKeys) {
  struct Case {
    const char* what;
    TScript script;
    std::vector<uint16_t> issued;
  };
  // clang-format off
  const Case cases[] = {
      {"a click on a key", [](THeadless& p) { p.Click(12, 24); }, {cmOpen}},
      {"a click on each blank around a key", [](THeadless& p) { p.Click(0, 24).Click(7, 24); },
       {cmNew, cmNew}},
      {"a click on a disabled key", [](THeadless& p) { p.Click(25, 24); }, {}},
      {"a click beside the keys", [](THeadless& p) { p.Click(50, 24); }, {}},
      {"the key under the release counts",
       [](THeadless& p) { p.Press(3, 24).MoveTo(10, 24).Release(10, 24); }, {cmOpen}},
      {"dragged off the keys", [](THeadless& p) { p.Press(3, 24).MoveTo(50, 24).Release(50, 24); },
       {}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new application for each case starts with an empty issued list.
    THeadless platform;
    TMenuApp app;
    c.script(platform);
    RunScript(app, platform);
    EXPECT_EQ(app.issued, c.issued);
  }
}

TEST_F(StatusLineTest, PressedKeyIsHighlighted) {
  THeadless platform;
  TMenuApp app;
  // The button stays down after this step, so the highlight can be checked while the line tracks
  // the mouse.
  platform.Press(3, 24).Then([&] {
    uint16_t selected = StatusLine->GetColor(0x0604);
    EXPECT_EQ(platform.AttrAt(1, 24), selected >> 8);
    EXPECT_EQ(platform.AttrAt(4, 24), selected & 0xFF);
    // The neighbouring F3 keeps its normal colour.
    EXPECT_EQ(platform.AttrAt(10, 24), StatusLine->GetColor(0x0301) >> 8);
  });
  // Column 60 lies past the last key, so the highlight goes while the button is still held.
  platform.MoveTo(60, 24).Then(
      [&] { EXPECT_EQ(platform.AttrAt(4, 24), StatusLine->GetColor(0x0301) & 0xFF); });
  platform.Release(60, 24).Then(
      [&] { EXPECT_EQ(platform.AttrAt(4, 24), StatusLine->GetColor(0x0301) & 0xFF); });
  RunScript(app, platform);
  EXPECT_TRUE(app.issued.empty());
}

TEST_F(StatusLineTest, AltXFromTheStandardKeysEndsTheProgram) {
  THeadless platform;
  TMenuApp app;
  // Alt+X ends the program: the F4 after it is never handled.
  platform.Key("Alt+X").Key("F4");
  RunScript(app, platform);
  // Were F4 still handled, cmNew would be recorded here.
  EXPECT_TRUE(app.issued.empty());
}

}  // namespace
