/*
 * Stores menu bars, boxes, pop-ups and status lines in memory streams, reads them back and
 * compares the results field by field. The menu classes must be registered before a record is
 * read, which the fixture does ahead of each test. The later tests feed the reader damaged input,
 * either a valid record cut short or a valid view record followed by a hand-written menu, and
 * expect a null object together with a failed stream.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/menus/menu_view.h"
#include "platform/menus/register_menus.h"
#include "platform/menus/status_line.h"
#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"
#include "tests/menus/menu_samples.h"

namespace {

class MenuStreams : public ::testing::Test {
 protected:
  void SetUp() override { RegisterMenus(); }

  // Writes `object` as an object record and returns the bytes.
  static std::vector<uint8_t> Record(const TStreamable& object) {
    TMemoryStream out;
    out.Put(&object);
    EXPECT_EQ(out.status, stOk);
    return out.Bytes();
  }

  // Takes the bytes by value because the stream consumes them; a caller's own vector stays intact
  // for later comparison. The stream is gone on return, and the caller owns the object.
  template <class T>
  static std::unique_ptr<T> ReadBack(std::vector<uint8_t> bytes) {
    TMemoryStream in(std::move(bytes));
    return in.GetAs<T>();
  }
};

// Walks both trees in step and calls itself for sub-menus. The size check is an ASSERT because the
// loop indexes both lists by the length of the first.
void ExpectSameMenu(const TMenu& a, const TMenu& b) {
  EXPECT_EQ(a.defaultIndex, b.defaultIndex);
  ASSERT_EQ(a.items.size(), b.items.size());
  for (size_t i = 0; i < a.items.size(); ++i) {
    const TMenuItem& x = a.items[i];
    const TMenuItem& y = b.items[i];
    SCOPED_TRACE(x.name);
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.IsSeparator(), y.IsSeparator());
    EXPECT_EQ(x.IsSubMenu(), y.IsSubMenu());
    EXPECT_EQ(x.keyCode, y.keyCode);
    EXPECT_EQ(x.helpCtx, y.helpCtx);
    // Both sides are tested because a mismatch reported above does not stop the loop, and subMenu
    // is dereferenced next. Command and param are compared only for other items, as a stored
    // sub-menu has neither.
    if (x.IsSubMenu() && y.IsSubMenu()) {
      ExpectSameMenu(*x.subMenu, *y.subMenu);
    } else {
      EXPECT_EQ(x.command, y.command);
      EXPECT_EQ(x.param, y.param);
    }
  }
}

TEST_F(MenuStreams, RegistersTheFourObjTypes) {
  RegisterMenus();  // a second call is harmless
  struct Case {
    uint16_t objType;
    const std::type_info& cls;
  };
  for (const Case& c : {Case{40, typeid(TMenuBar)}, Case{41, typeid(TMenuBox)},
                        Case{42, typeid(TStatusLine)}, Case{43, typeid(TMenuPopup)}}) {
    const TStreamRec* rec = FindStreamRec(c.objType);
    ASSERT_NE(rec, nullptr) << c.objType;
    EXPECT_EQ(rec->cls, std::type_index(c.cls)) << c.objType;
  }
}

TEST_F(MenuStreams, MenuBarKeepsItsTreeAndStillFindsShortcuts) {
  TMenuBar bar(TRect(0, 0, 80, 1), SampleMenu());
  // A default other than 0 shows that the field is really stored; 2 is the Window title.
  bar.menu->defaultIndex = 2;
  std::vector<uint8_t> bytes = Record(bar);
  // The record opens with its ObjType, low byte first: 40, 0 gives 40 | (0 << 8) = 40.
  EXPECT_EQ(bytes[0] | (bytes[1] << 8), 40);
  auto loaded = ReadBack<TMenuBar>(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetBounds(), bar.GetBounds());
  EXPECT_EQ(loaded->options, bar.options);
  EXPECT_EQ(loaded->growMode, bar.growMode);
  ExpectSameMenu(*loaded->menu, *bar.menu);
  // Exit lies inside the File sub-menu, so the search must descend into the loaded tree. FindItem
  // below matches a title's hot letter, here given in lower case.
  TMenuItem* exit = loaded->HotKey(kbAltX);
  ASSERT_NE(exit, nullptr);
  EXPECT_EQ(exit->command, cmQuit);
  TMenuItem* window = loaded->FindItem('w');
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->name, "~W~indow");
  // Writing the loaded bar again must give identical bytes, which also covers stored fields not
  // compared above.
  EXPECT_EQ(Record(*loaded), bytes);
}

TEST_F(MenuStreams, BoxesAndPopupsKeepBoundsShadowAndItems) {
  TMenuBox box(TRect(3, 2, 60, 20), TMenu{TMenuItem("~O~ne", 300, kbF9, 7, "F9"), NewLine()});
  TMenuPopup popup(TRect(10, 5, 70, 20), TMenu{TMenuItem("~T~wo", 301, kbNoKey)});
  auto loadedBox = ReadBack<TMenuBox>(Record(box));
  auto loadedPopup = ReadBack<TMenuPopup>(Record(popup));
  ASSERT_NE(loadedBox, nullptr);
  ASSERT_NE(loadedPopup, nullptr);
  EXPECT_EQ(loadedBox->GetBounds(), box.GetBounds());
  EXPECT_EQ(loadedPopup->GetBounds(), popup.GetBounds());
  EXPECT_TRUE(loadedBox->GetState(sfShadow));
  EXPECT_TRUE(loadedPopup->GetState(sfShadow));
  ExpectSameMenu(*loadedBox->menu, *box.menu);
  ExpectSameMenu(*loadedPopup->menu, *popup.menu);
  // The record's ObjType decides which class is built, not the type asked for: a pop-up read as a
  // TMenuBox is still a TMenuPopup.
  auto popupAsBox = ReadBack<TMenuBox>(Record(popup));
  EXPECT_NE(dynamic_cast<TMenuPopup*>(popupAsBox.get()), nullptr);
}

TEST_F(MenuStreams, StatusLineKeepsItsDefinitionsAndContext) {
  TStatusLine line(TRect(0, 24, 80, 25), SampleStatus());
  auto loaded = ReadBack<TStatusLine>(Record(line));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->defs.size(), line.defs.size());
  for (size_t d = 0; d < line.defs.size(); ++d) {
    EXPECT_EQ(loaded->defs[d].min, line.defs[d].min);
    EXPECT_EQ(loaded->defs[d].max, line.defs[d].max);
    ASSERT_EQ(loaded->defs[d].items.size(), line.defs[d].items.size());
    for (size_t i = 0; i < line.defs[d].items.size(); ++i) {
      EXPECT_EQ(loaded->defs[d].items[i].text, line.defs[d].items[i].text);
      EXPECT_EQ(loaded->defs[d].items[i].keyCode, line.defs[d].items[i].keyCode);
      EXPECT_EQ(loaded->defs[d].items[i].command, line.defs[d].items[i].command);
    }
  }
  // The loaded line must have its current items ready without being drawn or sent an event; they
  // come from the first definition, which covers 0 to 0xEFFF.
  ASSERT_NE(loaded->CurrentItems(), nullptr);
  EXPECT_EQ(loaded->CurrentItems()->front().text, "~F4~ New");
  EXPECT_EQ(loaded->GetBounds(), line.GetBounds());
}

// Every cut of a valid record is refused cleanly.
TEST_F(MenuStreams, TruncatedRecordsAreRefused) {
  TMenuBar bar(TRect(0, 0, 80, 1), SampleMenu());
  TStatusLine line(TRect(0, 24, 80, 25), SampleStatus());
  for (const TStreamable* object :
       {static_cast<const TStreamable*>(&bar), static_cast<const TStreamable*>(&line)}) {
    std::vector<uint8_t> bytes = Record(*object);
    // Cuts run from 0, an empty stream, to one byte short of the whole record.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      TMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut));
      std::unique_ptr<TStreamable> read(in.Get());
      EXPECT_EQ(read, nullptr) << "cut at " << cut;
      EXPECT_FALSE(in.Ok()) << "cut at " << cut;
    }
  }
}

// The bytes of a stored TMenuBar: ObjType, the 22-byte view record, then
// its menu.
std::vector<uint8_t> BarRecordWithMenu(const std::vector<uint8_t>& menuBytes) {
  TMenuBar bar(TRect(0, 0, 80, 1), TMenu());
  TMemoryStream out;
  out.Put(&bar);
  // Keeps the first 24 bytes, 2 of ObjType and 22 of view record, and drops the bar's own empty
  // menu so that the given bytes take its place.
  std::vector<uint8_t> bytes(out.Bytes().begin(), out.Bytes().begin() + 2 + 22);
  for (uint8_t b : menuBytes) bytes.push_back(b);
  return bytes;
}

TEST_F(MenuStreams, InconsistentMenusAreRejected) {
  // default index, count, then items: kind 0 separator, 1 command (name,
  // command, key, help, param), 2 sub-menu (name, key, help, menu).
  struct Case {
    const char* what;
    std::vector<uint8_t> menu;
  };
  // Eighteen sub-menus one inside the other: deeper than the sixteen levels a
  // menu may have.
  std::vector<uint8_t> tooDeep;
  for (int level = 0; level < 18; ++level) {
    // Each round adds 11 bytes: default 0, count 1, then a sub-menu item with the one-letter name
    // "x", no key and no help context. The item's menu is whatever follows, so the next round
    // nests inside it.
    tooDeep.insert(tooDeep.end(), {0, 0, 1, 0, 2, 1, 'x', 0, 0, 0, 0});
  }
  // The innermost menu, with default 0 and no items, completes the data, leaving the depth as the
  // only thing wrong.
  tooDeep.insert(tooDeep.end(), {0, 0, 0, 0});
  // Numbers are two bytes, low byte first, and a name follows its length byte. In the second case
  // the default is 2 with two separators, so only 0 and 1 would be valid; in the fourth the count
  // is 65535 with a single item byte behind it.
  const Case cases[] = {
      {"unknown item kind", {0, 0, 1, 0, 7}},
      {"default beyond the items", {2, 0, 2, 0, 0, 0}},
      {"command item without a name", {0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}},
      {"count larger than the file", {0, 0, 0xFF, 0xFF, 0}},
      {"sub-menus nested too deep", tooDeep},
  };
  for (const Case& c : cases) {
    TMemoryStream in(BarRecordWithMenu(c.menu));
    std::unique_ptr<TStreamable> read(in.Get());
    EXPECT_EQ(read, nullptr) << c.what;
    EXPECT_FALSE(in.Ok()) << c.what;
  }
  // The same frame around a sound menu is read.
  TMemoryStream sound(BarRecordWithMenu({1, 0, 2, 0, 0, 1, 1, 'A', 30, 0, 0, 0, 0, 0, 0}));
  // Those bytes read as default 1, count 2, a separator, then a command item "A" with command 30,
  // no key, no help context and an empty param. Reading them shows that the refusals above come
  // from the menus and not from the frame.
  auto bar = sound.GetAs<TMenuBar>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->menu->items.size(), 2u);
  EXPECT_EQ(bar->menu->items[1].command, cmNew);
  EXPECT_EQ(bar->menu->defaultIndex, 1);
}

}  // namespace
