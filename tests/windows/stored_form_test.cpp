/*
 * Writes views to a memory stream and reads them back, to check that windows, desktops and scroll
 * bars keep their fields and the links between their sub-views. The types must be registered
 * before any record is written or read, which the fixture does in SetUp. Bytes() and Read() make
 * the round trip; the rejection tests instead patch or shorten the bytes in between and expect no
 * object to come out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/streams/stream.h"
#include "platform/streams/stream_registry.h"
#include "platform/views/register_views.h"
#include "platform/windows/background.h"
#include "platform/windows/register_windows.h"
#include "platform/windows/scroll_bar.h"
#include "platform/windows/scroller.h"
#include "tests/windows/windows_fixture.h"

namespace {

// Runs before each test, while registrations can remain from an earlier one. The core views are
// registered only if type 1 is still absent; the other two functions are called each time and so
// have to tolerate repetition.
void RegisterAll() {
  if (!IsRegistered(1)) RegisterViewCore();
  RegisterWindowsViews();
  RegisterAppViews();
}

// A failed write is reported here but does not stop the test; the bytes written so far are still
// returned.
std::vector<uint8_t> Bytes(const TStreamable* object) {
  TMemoryStream out;
  out.Put(object);
  EXPECT_EQ(out.status, stOk);
  return out.Bytes();
}

// The caller owns the object read, and the stream is gone by then, so nothing in the object may
// depend on it.
template <class T>
std::unique_ptr<T> Read(std::vector<uint8_t> bytes) {
  TMemoryStream in(std::move(bytes));
  return in.GetAs<T>();
}

// Overwrites two bytes in the stream's order, low byte first: 500 (0x01F4) becomes F4 01. There is
// no bounds check, so at + 1 must lie inside the vector.
void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t v) {
  bytes[at] = static_cast<uint8_t>(v & 0xFF);
  bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

// A window as an edit window makes one: frame, two standard scroll bars and a
// scroller between them that uses them.
std::unique_ptr<TWindow> MakeScrollingWindow() {
  auto w = std::make_unique<TWindow>(TRect(3, 2, 43, 16), "Report", 3);
  w->palette = wpCyanWindow;
  w->flags = wfMove | wfClose | wfGrow;
  w->zoomRect = TRect(1, 2, 30, 15);
  TScrollBar* h = w->StandardScrollBar(sbHorizontal);
  TScrollBar* v = w->StandardScrollBar(sbVertical | sbHandleKeyboard);
  // The bars come first because the scroller takes pointers to them. The window owns all three, so
  // those pointers hold as long as its sub-views stay.
  auto* s = w->Adopt(std::make_unique<TScroller>(TRect(1, 1, 39, 13), h, v));
  // The limit must precede ScrollTo, since the bars hold the position inside their ranges. The
  // scroller is 38 by 12, so limit 200 by 100 gives maxima of 162 and 88, which leave room for 12
  // and 34.
  s->SetLimit(200, 100);
  s->ScrollTo(12, 34);
  return w;
}

class StoredFormTest : public WindowsTest {
 protected:
  void SetUp() override { RegisterAll(); }
};

TEST_F(StoredFormTest, RegistrationIsIdempotentAndCoversTheTypes) {
  // SetUp has already registered everything, so this is the repeated call under test.
  RegisterAll();
  for (uint16_t objType : {2, 3, 4, 7, 30, 31}) EXPECT_TRUE(IsRegistered(objType)) << objType;
  EXPECT_EQ(FindStreamRec(7)->cls, std::type_index(typeid(TWindow)));
  EXPECT_EQ(FindStreamRec(31)->cls, std::type_index(typeid(TDesktop)));
}

TEST_F(StoredFormTest, WindowComesBackWithItsFieldsFrameAndScrollers) {
  std::unique_ptr<TWindow> original = MakeScrollingWindow();
  std::unique_ptr<TWindow> loaded = Read<TWindow>(Bytes(original.get()));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetBounds(), TRect(3, 2, 43, 16));
  EXPECT_EQ(loaded->title, "Report");
  EXPECT_EQ(loaded->number, 3);
  EXPECT_EQ(loaded->palette, wpCyanWindow);
  EXPECT_EQ(loaded->flags, wfMove | wfClose | wfGrow);
  EXPECT_EQ(loaded->zoomRect, TRect(1, 2, 30, 15));
  ASSERT_EQ(loaded->Count(), original->Count());
  // The frame is also a sub-view, so the loaded pointer must name the new window's own frame at
  // the same place in the order.
  EXPECT_EQ(loaded->IndexOf(loaded->frame), original->IndexOf(original->frame));
  ASSERT_NE(dynamic_cast<TFrame*>(loaded->frame), nullptr);

  auto* scroller = dynamic_cast<TScroller*>(loaded->current);
  ASSERT_NE(scroller, nullptr);
  EXPECT_EQ(scroller->delta, (TPoint{12, 34}));
  EXPECT_EQ(scroller->limit, (TPoint{200, 100}));
  ASSERT_NE(scroller->hScrollBar, nullptr);
  ASSERT_NE(scroller->vScrollBar, nullptr);
  // The scroller's links must lead to the bars inside the loaded window, not to separate copies or
  // to the original's bars.
  EXPECT_EQ(scroller->hScrollBar->owner, loaded.get());
  EXPECT_FALSE(scroller->hScrollBar->IsVertical());
  EXPECT_TRUE(scroller->vScrollBar->IsVertical());
  EXPECT_EQ(scroller->vScrollBar->value, 34);
  // Height 100 less the 12 visible rows leaves 88, and a page is one row less than the view, 11.
  EXPECT_EQ(scroller->vScrollBar->maxVal, 88);
  EXPECT_EQ(scroller->vScrollBar->pgStep, 11);
  EXPECT_TRUE(scroller->vScrollBar->options & ofPostProcess);
  EXPECT_EQ(scroller->hScrollBar->value, 12);
  EXPECT_EQ(scroller->hScrollBar->maxVal, 162);

  // It works on the desktop: drawn with its frame, scrolled by its bar.
  Desktop->Insert(std::move(loaded));
  Flush();
  EXPECT_EQ(platform.display.Text(3, 3, 3), "╔═[");
  EXPECT_NE(platform.display.Row(3).find(" Report "), std::string::npos);
  EXPECT_EQ(platform.AttrAt(3, 3), 0x3F);  // a cyan window's active frame
  platform.Click(42, 15);                  // the vertical bar's down arrow
  Run();
  // Moving the window into the desktop transfers ownership without moving the object, so the
  // scroller pointer taken earlier still holds. One arrow click takes the row from 34 to 35.
  EXPECT_EQ(scroller->delta, (TPoint{12, 35}));
}

TEST_F(StoredFormTest, DesktopComesBackWithBackgroundWindowsAndTilingOrder) {
  TDesktop original(TRect(0, 0, 80, 23));
  original.tileColumnsFirst = true;
  original.Insert(std::make_unique<TWindow>(TRect(0, 0, 30, 10), "First", 1));
  original.Insert(MakeScrollingWindow());
  original.background->pattern = 177;

  std::unique_ptr<TDesktop> loaded = Read<TDesktop>(Bytes(&original));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->tileColumnsFirst);
  ASSERT_NE(loaded->background, nullptr);
  EXPECT_EQ(loaded->background->pattern, 177);
  // Sub-views run from front to back: the window inserted last is first and the background comes
  // last.
  EXPECT_EQ(loaded->At(static_cast<int>(loaded->Count()) - 1), loaded->background);
  ASSERT_EQ(loaded->Count(), 3u);
  auto* front = dynamic_cast<TWindow*>(loaded->First());
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->title, "Report");
  EXPECT_EQ(loaded->current, front);
  EXPECT_EQ(dynamic_cast<TWindow*>(loaded->At(1))->title, "First");

  // Tiling follows the stored order: one window above the other.
  loaded->First()->options |= ofTileable;
  // Tile arranges only windows marked tileable, so both are marked first. Two windows share 23
  // rows, and the upper one gets 23 / 2 = 11.
  loaded->At(1)->options |= ofTileable;
  loaded->Tile(loaded->GetExtent());
  EXPECT_EQ(loaded->At(1)->GetBounds(), TRect(0, 0, 80, 11));
}

TEST_F(StoredFormTest, DesktopWithoutBackgroundStoresNone) {
  TDesktop original(TRect(0, 0, 80, 23), nullptr);
  EXPECT_EQ(original.background, nullptr);
  std::unique_ptr<TDesktop> loaded = Read<TDesktop>(Bytes(&original));
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->background, nullptr);
  EXPECT_EQ(loaded->Count(), 0u);
}

TEST_F(StoredFormTest, InconsistentRecordsAreRejected) {
  std::unique_ptr<TWindow> window = MakeScrollingWindow();
  // A title of one letter fixes the record's tail: palette at n - 6, frame index at n - 4, then
  // the length and the letter. A longer title would shift both offsets used below.
  window->title = "T";
  const std::vector<uint8_t> windowBytes = Bytes(window.get());
  const size_t n = windowBytes.size();  // ... palette, frame index, 1, 'T'
  TDesktop desktop(TRect(0, 0, 80, 23));
  desktop.Insert(std::make_unique<TWindow>(TRect(0, 0, 30, 10), "W", 1));
  const std::vector<uint8_t> desktopBytes = Bytes(&desktop);
  TScrollBar bar(TRect(0, 0, 1, 10));
  bar.SetParams(50, 0, 100, 10, 1);
  const std::vector<uint8_t> barBytes = Bytes(&bar);  // ObjType, view record, value, min, max, ...

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  // The bytes are taken by value, so each case damages its own copy and the base records stay
  // usable.
  auto patched = [](std::vector<uint8_t> bytes, size_t at, uint16_t v) {
    PutU16(bytes, at, v);
    return bytes;
  };
  cases.push_back({"frame index past the sub-views", patched(windowBytes, n - 4, 9)});
  cases.push_back({"frame index naming a scroll bar", patched(windowBytes, n - 4, 3)});
  cases.push_back({"unknown palette", patched(windowBytes, n - 6, 7)});
  // 0xFFFF reads as -1 in the signed palette field.
  cases.push_back({"negative palette", patched(windowBytes, n - 6, 0xFFFF)});
  cases.push_back(
      {"background index naming a window", patched(desktopBytes, desktopBytes.size() - 3, 1)});
  cases.push_back(
      {"background index past the sub-views", patched(desktopBytes, desktopBytes.size() - 3, 3)});
  // SetParams would clamp such a value, but a stored record that breaks the range is refused.
  // Value, minimum and maximum sit at bytes 24, 26 and 28; 0xFFF6 below is -10, under the minimum
  // 0.
  cases.push_back({"scroll bar value above its maximum", patched(barBytes, 24, 500)});
  cases.push_back({"scroll bar maximum below its minimum", patched(barBytes, 28, 0xFFF6)});

  // The unpatched records are fine.
  ASSERT_NE(Read<TWindow>(windowBytes), nullptr);
  ASSERT_NE(Read<TDesktop>(desktopBytes), nullptr);
  ASSERT_NE(Read<TScrollBar>(barBytes), nullptr);
  for (const Case& c : cases) {
    TMemoryStream in(c.bytes);
    EXPECT_EQ(in.Get(), nullptr) << c.name;
  }
}

TEST_F(StoredFormTest, TruncatedWindowRecordsReadAsNothing) {
  std::unique_ptr<TWindow> window = MakeScrollingWindow();
  const std::vector<uint8_t> bytes = Bytes(window.get());
  // Tries each prefix from empty to one byte short. A cut may fall inside a nested sub-view, and
  // the whole read must still yield no object and leave the stream in error.
  for (size_t length = 0; length < bytes.size(); ++length) {
    TMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
    EXPECT_EQ(in.Get(), nullptr) << length;
    EXPECT_FALSE(in.Ok()) << length;
  }
}

}  // namespace
