#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/windows/desktop.h"
#include "tests/menus/menu_app.h"

namespace {

std::string Padded(std::string text, size_t width = 80) {
  text.resize(width, ' ');
  return text;
}

// Each test starts from the platform's initial command set and leaves it so.
class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override { TView::GetCommands(savedCommands); }
  void TearDown() override { TView::SetCommands(savedCommands); }

  // The bar's colours: low byte the plain text, high byte the hot letter.
  static uint16_t Colors(uint16_t pair) { return MenuBar->GetColor(pair); }
  static uint8_t Plain(uint16_t pair) { return static_cast<uint8_t>(Colors(pair)); }
  static uint8_t Hot(uint16_t pair) { return static_cast<uint8_t>(Colors(pair) >> 8); }

 private:
  TCommandSet savedCommands;
};

constexpr uint16_t kNormal = 0x0301, kSelected = 0x0604, kDisabled = 0x0202,
                   kSelectedDisabled = 0x0505;

TEST_F(MenuTest, BarShowsTitlesWithHotLettersInTheirColour) {
  THeadless platform;
  TMenuApp app;
  std::string desktopRow;
  platform.Then([&] {
    desktopRow = platform.Row(2);
    EXPECT_EQ(platform.Row(0), Padded(" File  Edit  Window "));
    ASSERT_NE(Plain(kNormal), Hot(kNormal));
    EXPECT_EQ(platform.AttrAt(0, 0), Plain(kNormal));
    EXPECT_EQ(platform.AttrAt(1, 0), Hot(kNormal));    // F
    EXPECT_EQ(platform.AttrAt(2, 0), Plain(kNormal));  // i
    EXPECT_EQ(platform.AttrAt(7, 0), Hot(kNormal));    // E
    EXPECT_EQ(platform.AttrAt(13, 0), Hot(kNormal));   // W
  });
  platform.Key("F10").Then([&] {
    // F10 highlights the first title without opening its box.
    EXPECT_EQ(platform.AttrAt(0, 0), Plain(kSelected));
    EXPECT_EQ(platform.AttrAt(1, 0), Hot(kSelected));
    EXPECT_EQ(platform.AttrAt(2, 0), Plain(kSelected));
    EXPECT_EQ(platform.AttrAt(5, 0), Plain(kSelected));
    EXPECT_EQ(platform.AttrAt(7, 0), Hot(kNormal));
    EXPECT_EQ(platform.Row(2), desktopRow);
  });
  platform.Key("Esc").Then([&] { EXPECT_EQ(platform.AttrAt(1, 0), Hot(kNormal)); });
  RunScript(app, platform);
  EXPECT_TRUE(app.issued.empty());
}

TEST_F(MenuTest, BoxShowsItemsShortcutsSeparatorsAndSubMenuMark) {
  THeadless platform;
  TMenuApp app;
  std::string rowUnderBox;
  platform.Then([&] { rowUnderBox = platform.Row(4); });
  platform.Key("Alt+F").Then([&] {
    // clang-format off
    const std::vector<std::string> box = {
        "┌─────────────┐ ",
        "│ New      F4 │ ",
        "│ Open...  F3 │ ",
        "│ Save as...  │ ",
        "├─────────────┤ ",
        "│ Recent    ► │ ",
        "│ Exit  Alt+X │ ",
        "└─────────────┘ ",
    };
    // clang-format on
    for (size_t i = 0; i < box.size(); ++i) {
      EXPECT_EQ(platform.display.Text(0, static_cast<int>(i) + 1, 16), box[i]) << "row " << i + 1;
    }
    // The highlighted first item, its hot letter, and a plain item's hot letter.
    EXPECT_EQ(platform.AttrAt(1, 2), Plain(kSelected));
    EXPECT_EQ(platform.AttrAt(2, 2), Hot(kSelected));
    EXPECT_EQ(platform.AttrAt(3, 2), Plain(kSelected));
    EXPECT_EQ(platform.AttrAt(11, 2), Plain(kSelected));  // the shortcut text
    EXPECT_EQ(platform.AttrAt(2, 3), Hot(kNormal));
    EXPECT_EQ(platform.AttrAt(3, 3), Plain(kNormal));
    EXPECT_EQ(platform.AttrAt(7, 4), Hot(kNormal));    // Save ~a~s
    EXPECT_EQ(platform.AttrAt(0, 2), Plain(kNormal));  // frame
    // The title of the open box stays highlighted; the box casts a shadow.
    EXPECT_EQ(platform.AttrAt(1, 0), Hot(kSelected));
    EXPECT_EQ(platform.AttrAt(16, 3), 0x08);  // dark grey on black
    EXPECT_EQ(platform.AttrAt(8, 9), 0x08);
  });
  platform.Key("Esc").Then([&] { EXPECT_EQ(platform.Row(4), rowUnderBox); });
  RunScript(app, platform);
}

TEST_F(MenuTest, DisabledItemsAreDimmedAndCannotBeChosen) {
  // The window commands are disabled while no window is selected.
  THeadless platform;
  TMenuApp app;
  const int name = 14;  // the Window box's first name column
  platform.Key("Alt+W").Then([&] {
    EXPECT_EQ(platform.display.Text(name, 7, 4), "Zoom");
    EXPECT_EQ(platform.AttrAt(name, 7), Plain(kDisabled));
    EXPECT_EQ(platform.AttrAt(name + 1, 7), Plain(kDisabled));
    EXPECT_EQ(platform.AttrAt(name + 1, 3), Hot(kNormal));  // C~a~scade is enabled
  });
  platform.Key("Down").Key("Down").Key("Down").Then([&] {
    // Past the separator onto Size/Move: highlighted but dimmed.
    EXPECT_EQ(platform.display.Text(name, 6, 9), "Size/Move");
    EXPECT_EQ(platform.AttrAt(name, 6), Plain(kSelectedDisabled));
  });
  platform.Key("Enter").Type("z").Click(name, 7).Then([&] {
    EXPECT_EQ(platform.display.Text(name, 7, 4), "Zoom");  // still open
  });
  platform.Key("Esc").Key("F5").Key("Ctrl+F5");
  RunScript(app, platform);
  EXPECT_TRUE(app.issued.empty());
}

TEST_F(MenuTest, ItemsFollowTheCommandSet) {
  THeadless platform;
  // clang-format off
  TMenuApp app(TMenu{TSubMenu("~T~est", {
                   TMenuItem("~O~ff", 200, kbF7, hcNoContext, "F7"),
                   TMenuItem("O~n~", 201, kbF8, hcNoContext, "F8"),
               })});
  // clang-format on
  TView::DisableCommand(200);
  TMenuItem& off = MenuBar->menu->items[0].subMenu->items[0];
  platform.Key("Alt+T").Key("Enter").Type("o").Key("F7").Key("Esc");  // all refused
  platform.Key("F7").Key("F8");                                       // F8 works
  platform.Then([&] {
    EXPECT_TRUE(off.disabled);
    TView::EnableCommand(200);
  });
  platform.Key("F7").Key("Alt+T").Type("o");
  platform.Then([&] { EXPECT_FALSE(off.disabled); });
  RunScript(app, platform);
  EXPECT_EQ(app.issued, (std::vector<uint16_t>{201, 200, 200}));
}

struct KeyCase {
  std::vector<const char*> keys;
  std::vector<uint16_t> issued;
};

class MenuKeys : public MenuTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MenuKeys, ChooseByKeys) {
  THeadless platform;
  TMenuApp app;
  for (const char* key : GetParam().keys) {
    if (std::string(key).size() == 1) {
      platform.Type(key);
    } else {
      platform.Key(key);
    }
  }
  RunScript(app, platform);
  EXPECT_EQ(app.issued, GetParam().issued);
  EXPECT_EQ(MenuBar->current, nullptr);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Navigation, MenuKeys,
    ::testing::Values(
        KeyCase{{"Alt+F", "Enter"}, {cmNew}},
        KeyCase{{"Alt+F", "Down", "Enter"}, {cmOpen}},
        KeyCase{{"Alt+F", "Down", "Down", "Enter"}, {cmSaveAs}},
        // Down passes the separator; Enter opens the nested box.
        KeyCase{{"Alt+F", "Down", "Down", "Down", "Enter", "Down", "Enter"}, {cmTestRecentB}},
        KeyCase{{"Alt+F", "End", "Home", "Enter"}, {cmNew}},
        KeyCase{{"Alt+F", "End", "Up", "Enter", "Enter"}, {cmTestRecentA}},
        // Up from the first item wraps to the last.
        KeyCase{{"Alt+F", "Home", "Up", "Up", "Enter", "Enter"}, {cmTestRecentA}},
        // Hot letters, in either case, and in the nested box.
        KeyCase{{"Alt+F", "o"}, {cmOpen}},
        KeyCase{{"Alt+F", "A"}, {cmSaveAs}},
        KeyCase{{"Alt+F", "r", "2"}, {cmTestRecentB}},
        KeyCase{{"Alt+E", "x", "Esc"}, {}},
        // F10 highlights the bar; Enter, Down or a title letter opens a box.
        KeyCase{{"F10", "Enter", "Enter"}, {cmNew}},
        KeyCase{{"F10", "Right", "Down", "Enter"}, {cmUndo}},
        KeyCase{{"F10", "e", "Enter"}, {cmUndo}},
        // Left and Right move between titles while a box is open.
        KeyCase{{"Alt+F", "Right", "Enter"}, {cmUndo}},
        KeyCase{{"Alt+F", "Left", "Down", "Down", "Enter"}, {cmCloseAll}},
        KeyCase{{"Alt+F", "Alt+E", "End", "Enter"}, {cmTestShowClipboard}},
        // A shortcut works while a box is open.
        KeyCase{{"Alt+F", "F3"}, {cmOpen}},
        // Esc closes the whole menu; Esc in a nested box closes that box only.
        KeyCase{{"Alt+F", "Esc", "n"}, {}},
        KeyCase{{"Alt+F", "End", "Up", "Enter", "Esc", "Up", "Enter"}, {cmSaveAs}},
        // A box opens on the item chosen last time.
        KeyCase{{"Alt+F", "Down", "Enter", "Alt+F", "Enter"}, {cmOpen, cmOpen}}));
// clang-format on

TEST_F(MenuTest, ShortcutsWorkWhileTheMenuIsClosed) {
  THeadless platform;
  TMenuApp app;
  for (const char* key :
       {"Shift+Del", "Ctrl+Ins", "Shift+Ins", "Ctrl+Del", "Alt+Backspace", "F4", "F3"}) {
    platform.Key(key);
  }
  RunScript(app, platform);
  EXPECT_EQ(app.issued,
            (std::vector<uint16_t>{cmCut, cmCopy, cmPaste, cmClear, cmUndo, cmNew, cmOpen}));
}

TEST_F(MenuTest, MouseOpensTracksAndChooses) {
  struct Case {
    const char* what;
    TScript script;
    std::vector<uint16_t> issued;
  };
  const Case cases[] = {
      {"click a title, then an item", [](THeadless& p) { p.Click(8, 0).Click(9, 5); }, {cmCopy}},
      {"press on a title, drag down, release on an item",
       [](THeadless& p) { p.Drag(2, 0, 3, 3); },
       {cmOpen}},
      {"drag across the titles into another box",
       [](THeadless& p) {
         p.Press(2, 0).MoveTo(5, 0).MoveTo(8, 0).MoveTo(8, 2).MoveTo(8, 4).Release(8, 4);
       },
       {cmCut}},
      {"a nested box by clicks",
       [](THeadless& p) { p.Click(2, 0).Click(4, 6).Click(5, 9); },
       {cmTestRecentB}},
      {"a click on a separator keeps the box open",
       [](THeadless& p) { p.Click(2, 0).Click(5, 5).Click(4, 2); },
       {cmNew}},
      {"a click on the bar beside the titles closes the menu",
       [](THeadless& p) { p.Click(2, 0).Click(50, 0).Type("f").Key(kbEnter); },
       {}},
      {"a click outside closes the menu",
       [](THeadless& p) { p.Click(2, 0).Click(40, 12).Key(kbEnter); },
       {}},
      {"releasing outside after a drag closes the menu",
       [](THeadless& p) { p.Drag(2, 0, 40, 12).Key(kbEnter); },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    THeadless platform;
    TMenuApp app;
    c.script(platform);
    RunScript(app, platform);
    EXPECT_EQ(app.issued, c.issued);
    EXPECT_EQ(MenuBar->current, nullptr);
  }
}

TEST_F(MenuTest, AnEmptyMenuDoesNotOpen) {
  THeadless platform;
  TMenuApp app{TMenu()};
  platform.Key("F10").Click(3, 0).Then([&] {
    EXPECT_EQ(StatusLine->HelpSource(), nullptr);  // no menu loop is running
    EXPECT_EQ(platform.Row(0), Padded(""));
  });
  RunScript(app, platform);
}

TEST_F(MenuTest, ClickedBoxStaysOpenUntilChosen) {
  THeadless platform;
  TMenuApp app;
  platform.Click(8, 0).Then([&] {
    EXPECT_EQ(platform.display.Text(8, 2, 4), "Undo");
    EXPECT_EQ(platform.AttrAt(8, 2), Hot(kSelected));
  });
  platform.Key("Esc").Then([&] { EXPECT_NE(platform.display.Text(8, 2, 4), "Undo"); });
  RunScript(app, platform);
  EXPECT_TRUE(app.issued.empty());
}

TEST_F(MenuTest, PopupIssuesItsItemsByLetterAndKey) {
  THeadless platform;
  TMenuApp app;
  // clang-format off
  auto ownedPopup = std::make_unique<TMenuPopup>(TRect(10, 5, 60, 20), TMenu{
      TMenuItem("~C~opy here", 310, kbNoKey),
      TMenuItem("~M~ove here", 311, kbF9, hcNoContext, "F9"),
  });
  // clang-format on
  Desktop->Insert(std::move(ownedPopup));
  platform.Type("m").Key("F9").Type("c");
  RunScript(app, platform);
  EXPECT_EQ(app.issued, (std::vector<uint16_t>{311, 311, 310}));
}

// An application that runs a pop-up menu modally on command 400 and keeps
// its answer.
class TPopupApp : public TMenuApp {
 public:
  void HandleEvent(TEvent& event) override {
    if (event.what == evCommand && event.message.command == 400) {
      // clang-format off
      TMenuPopup popup(TRect(10, 5, 60, 20), TMenu{
          TMenuItem("~C~opy here", 310, kbNoKey),
          NewLine(),
          TMenuItem("~M~ove here", 311, kbF9, hcNoContext, "F9"),
      });
      // clang-format on
      answers.push_back(Desktop->ExecView(&popup));
      ClearEvent(event);
      return;
    }
    TMenuApp::HandleEvent(event);
  }

  std::vector<uint16_t> answers;
};

TEST_F(MenuTest, PopupRunModallyAnswersTheChosenCommand) {
  THeadless platform;
  TPopupApp app;
  platform.Command(400).Then([&] {
    EXPECT_EQ(platform.display.Text(13, 7, 9), "Copy here");
    EXPECT_EQ(platform.AttrAt(13, 7), Hot(kSelected));
  });
  platform.Key("Down").Key("Enter");  // past the separator
  platform.Command(400).Key("Right").Key("Left").Key("Esc");
  platform.Command(400).Type("m");
  platform.Command(400).Key("F9");
  platform.Command(400).Click(14, 7);
  RunScript(app, platform);
  EXPECT_EQ(app.answers, (std::vector<uint16_t>{311, 0, 311, 311, 310}));
  EXPECT_TRUE(app.issued.empty());
}

TEST_F(MenuTest, BarAndStatusLineFollowATerminalResize) {
  THeadless platform;
  TMenuApp app;
  platform.Resize(100, 30).Then([&] {
    EXPECT_EQ(platform.Row(0), Padded(" File  Edit  Window ", 100));
    EXPECT_EQ(platform.Row(29), Padded(" F4 New  F3 Open  Alt+F3 Close ", 100));
  });
  platform.Click(95, 0).Click(10, 29);  // nothing on the bar there; F3 Open
  RunScript(app, platform);
  EXPECT_EQ(app.issued, (std::vector<uint16_t>{cmOpen}));
}

}  // namespace
