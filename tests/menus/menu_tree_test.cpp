/*
 * Checks how menus and status definitions are built from nested expressions and how the resulting
 * values answer queries. The standard lists are compared with literal numbers, through ExpectItems
 * where they are menu items, so a change to a key code, command or help context shows up as a
 * failing row. The later tests splice those lists into larger trees and look at the position each
 * entry lands on. No screen or application is started: the tests work on plain values and share no
 * state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/menus/menu.h"
#include "platform/menus/status_line.h"

namespace {

// One expected menu item. In a separator row the other columns are filler, because ExpectItems
// stops comparing once it has seen a separator.
struct ItemRow {
  std::string name;  // empty: a separator
  std::string param;
  uint16_t keyCode;
  uint16_t command;
  uint16_t helpCtx;
};

void ExpectItems(const std::vector<TMenuItem>& items, const std::vector<ItemRow>& rows) {
  // Guards the indexing below. In a void helper ASSERT_EQ returns from the helper alone, so the
  // calling test still runs its remaining lines.
  ASSERT_EQ(items.size(), rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE("item " + std::to_string(i) + " " + rows[i].name);
    const TMenuItem& item = items[i];
    EXPECT_EQ(item.name, rows[i].name);
    EXPECT_EQ(item.IsSeparator(), rows[i].name.empty());
    // The checks below are for ordinary commands. A submenu title in the list would fail the next
    // one, so nested menus have to be checked by separate calls.
    if (item.IsSeparator()) continue;
    EXPECT_FALSE(item.IsSubMenu());
    EXPECT_EQ(item.param, rows[i].param);
    EXPECT_EQ(item.keyCode, rows[i].keyCode);
    EXPECT_EQ(item.command, rows[i].command);
    EXPECT_EQ(item.helpCtx, rows[i].helpCtx);
  }
}

// The help contexts run in display order, 0xFF10 to 0xFF14, and the separator uses none up. The
// commands do not follow that order: Undo stands first but is 23, while Cut, Copy and Paste are 20
// to 22. Reordering the list must therefore not renumber the commands.
TEST(StandardLists, EditItemsAreUndoSeparatorCutCopyPasteClear) {
  // clang-format off
  ExpectItems(StdEditMenuItems().items,
              {
                  {"~U~ndo", "", 0x0800, 23, 0xFF10},
                  {"", "", 0, 0, 0},
                  {"Cu~t~", "Shift+Del", 0x0700, 20, 0xFF11},
                  {"~C~opy", "Ctrl+Ins", 0x0400, 21, 0xFF12},
                  {"~P~aste", "Shift+Ins", 0x0500, 22, 0xFF13},
                  {"C~l~ear", "Ctrl+Del", 0x0600, 24, 0xFF14},
              });
  // clang-format on
}

TEST(StandardLists, WindowItemsInOrder) {
  // clang-format off
  ExpectItems(StdWindowMenuItems().items,
              {
                  {"~T~ile", "", 0, 25, 0xFF20},
                  {"C~a~scade", "", 0, 26, 0xFF21},
                  {"Cl~o~se all", "", 0, 37, 0xFF22},
                  {"", "", 0, 0, 0},
                  {"~S~ize/Move", "Ctrl+F5", 0x6200, 6, 0xFF23},
                  {"~Z~oom", "F5", 0x3F00, 5, 0xFF24},
                  {"~N~ext", "F6", 0x4000, 7, 0xFF25},
                  {"~P~revious", "Shift+F6", 0x5900, 8, 0xFF26},
                  {"~C~lose", "Alt+F3", 0x6A00, 4, 0xFF27},
              });
  // clang-format on
}

TEST(StandardLists, StatusKeysHaveNoTextAndKeepTheirOrder) {
  struct KeyRow {
    uint16_t keyCode;
    uint16_t command;
  };
  const std::vector<KeyRow> expected = {
      {0x2D00, 1}, {0x4400, 3}, {0x6A00, 4}, {0x3F00, 5}, {0x6200, 6}, {0x4000, 7}, {0x5900, 8},
  };
  const auto keys = StdStatusKeys().items;
  // A shorter or longer list stops the test here, before the loop could index past the end of
  // expected.
  ASSERT_EQ(keys.size(), expected.size());
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_TRUE(keys[i].text.empty()) << i;
    EXPECT_EQ(keys[i].keyCode, expected[i].keyCode) << i;
    EXPECT_EQ(keys[i].command, expected[i].command) << i;
  }
}

// Builds the same kind of box in two ways: from a braced list and by adding items to a TSubMenu
// with +. The added items must go into that submenu and not beside it, so the menu has three
// titles and General has two entries.
TEST(MenuTree, OneExpressionSplicesListsInTableOrder) {
  // clang-format off
  TMenu menu{
      TSubMenu("~F~ile", {
          TMenuItem("~N~ew", cmNew, kbF4, hcNoContext, "F4"),
          NewLine(),
          TMenuItem("~E~xit", cmQuit, kbAltX, hcNoContext, "Alt+X"),
      }),
      TSubMenu("~E~dit", {
          StdEditMenuItems(),
          NewLine(),
          TMenuItem("~S~how clipboard", 260, kbNoKey),
      }),
      TSubMenu("~G~eneral", kbNoKey) + TMenuItem("~A~bout...", 270, kbNoKey) + NewLine(),
  };
  // clang-format on
  ASSERT_EQ(menu.items.size(), 3u);
  for (const TMenuItem& title : menu.items) {
    EXPECT_TRUE(title.IsSubMenu()) << title.name;
    EXPECT_EQ(title.helpCtx, hcNoContext);
  }
  // clang-format off
  ExpectItems(menu.items[0].subMenu->items, {{"~N~ew", "F4", kbF4, cmNew, 0},
                                             {"", "", 0, 0, 0},
                                             {"~E~xit", "Alt+X", kbAltX, cmQuit, 0}});
  // clang-format on
  const auto& edit = menu.items[1].subMenu->items;
  // Six entries come from the standard list, its own separator included, then one NewLine and one
  // item: 6 + 1 + 1 = 8. The spliced entries thus take indexes 0 to 5, the added separator 6 and
  // the clipboard item 7.
  ASSERT_EQ(edit.size(), 8u);
  EXPECT_EQ(edit[0].name, "~U~ndo");
  EXPECT_EQ(edit[5].name, "C~l~ear");
  EXPECT_TRUE(edit[6].IsSeparator());
  EXPECT_EQ(edit[7].command, 260);
  const auto& general = menu.items[2].subMenu->items;
  ASSERT_EQ(general.size(), 2u);
  EXPECT_EQ(general[0].command, 270);
  EXPECT_TRUE(general[1].IsSeparator());
}

// The copy is changed in two ways, by renaming an item and by lengthening the list. If the two
// menus shared the submenu, either change would appear in the original.
TEST(MenuTree, CopiesAreDeep) {
  TMenu original{TSubMenu("~F~ile", {TMenuItem("~N~ew", cmNew, kbF4)})};
  TMenu copy = original;
  copy.items[0].subMenu->items[0].name = "~C~hanged";
  copy.items[0].subMenu->items.push_back(NewLine());
  EXPECT_EQ(original.items[0].subMenu->items.size(), 1u);
  EXPECT_EQ(original.items[0].subMenu->items[0].name, "~N~ew");
}

// The letter comes back in upper case, so "Cu~t~" gives 'T', and a digit comes back as it is. The
// result is 0 when there is no tilde, when nothing follows it, or when another tilde follows it
// directly.
TEST(MenuTree, HotLetterIsTheLetterAfterTheFirstTilde) {
  struct Case {
    const char* name;
    char letter;
  };
  for (const Case& c :
       {Case{"~F~ile", 'F'}, Case{"Cu~t~", 'T'}, Case{"Save ~a~s...", 'A'}, Case{"~1~ notes", '1'},
        Case{"Plain", 0}, Case{"Trailing~", 0}, Case{"~~", 0}}) {
    EXPECT_EQ(TMenuItem(c.name, 1, kbNoKey).HotLetter(), c.letter) << c.name;
  }
}

// Compares addresses, so Default must return a pointer into the menu's own items and not to a
// copy. Index 0 is a separator, which makes item 1 the first choice.
TEST(MenuTree, DefaultIsTheRememberedItemOrElseTheFirstThatCanBeHighlighted) {
  TMenu menu{NewLine(), TMenuItem("~A~", 1, kbNoKey), TMenuItem("~B~", 2, kbNoKey)};
  EXPECT_EQ(menu.Default(), &menu.items[1]);
  menu.defaultIndex = 2;
  EXPECT_EQ(menu.Default(), &menu.items[2]);
  // Past the end of the three items: the index is ignored and the search for the first usable item
  // applies again.
  menu.defaultIndex = 9;
  EXPECT_EQ(menu.Default(), &menu.items[1]);
  // With separators alone, or no items, there is nothing to highlight, so callers have to be ready
  // for a null result.
  EXPECT_EQ(TMenu{NewLine()}.Default(), nullptr);
  EXPECT_EQ(TMenu().Default(), nullptr);
}

TEST(StatusDefs, OneExpressionSplicesTheStandardKeys) {
  // clang-format off
  TStatusDef def(0, 0xEFFF, {
      TStatusItem("~F4~ New", kbF4, cmNew),
      TStatusItem("~Alt+F3~ Close", kbAltF3, cmClose),
      StdStatusKeys(),
  });
  // clang-format on
  EXPECT_EQ(def.min, 0);
  EXPECT_EQ(def.max, 0xEFFF);
  // Two keys of its own plus the seven standard ones. The standard keys keep their order after the
  // splice: the first lands on index 2 and the last on index 8.
  ASSERT_EQ(def.items.size(), 9u);
  EXPECT_EQ(def.items[0].text, "~F4~ New");
  EXPECT_EQ(def.items[1].command, cmClose);
  EXPECT_EQ(def.items[2].keyCode, kbAltX);
  EXPECT_EQ(def.items[8].command, cmPrev);
}

}  // namespace
