// Long random sequences of keys, clicks, drags, resizes and scroll bar moves
// on an editor in a window, with the screen, the scroll bars, the indicator
// and the text cursor compared after every step against a plain rendering of
// the text.

#include <algorithm>
#include <random>

#include "editor/key_maps.h"
#include "editor_view_fixture.h"
#include "platform/input/key_codes.h"

namespace {

// What one row of the editor must show: characters and 'n'/'s' colours,
// from the text alone by the line, TAB and selection rules.
struct PlainRow {
  std::string chars;
  std::string colours;
};

// Works from the bytes, the cursor offset, the selection and the scroll origin alone, so a mistake
// in the editor's own line or drawing code can't repeat itself here. It rescans the whole text for
// each row.
PlainRow RenderRow(const TTextEditor& e, const std::string& text, int row) {
  const int length = static_cast<int>(text.size());
  // The LF of a CR LF pair belongs to the break unless the cursor splits them.
  std::vector<int> starts{0};
  // A lone LF starts no line. In "ab\r\ncd" the starts are 0 and 4, but with the cursor at 3,
  // between CR and LF, they are 0 and 3 and the LF becomes the first character of row 1.
  for (int i = 0; i < length; ++i) {
    if (text[i] != '\r') continue;
    int s = i + 1;
    if (s != e.cursorOffset && s < length && text[s] == '\n') ++s;
    starts.push_back(s);
  }
  // Selected: the bytes from selFirst to the cursor and from the cursor to selLast.
  auto selected = [&e](int o) {
    // The two halves matter when selFirst equals selLast away from the cursor: with both at 1 and
    // the cursor at 4, bytes 1 to 3 still count as selected, as after a failed replacement.
    return (e.selFirst <= o && o < e.cursorOffset) || (e.cursorOffset <= o && o < e.selLast);
  };
  // Blank and normal is the starting state, so rows below the last line and cells past a line's
  // end need no further work.
  std::string chars(MaxLineColumns, ' ');
  std::string colours(MaxLineColumns, 'n');
  const int line = e.scrollOrigin.y + row;
  if (line < static_cast<int>(starts.size())) {
    int column = 0;
    int p = starts[line];
    for (; p < length && text[p] != '\r' && column < MaxLineColumns; ++p) {
      const char colour = selected(p) ? 's' : 'n';
      // The body runs at least once, so a TAB at column 8 fills 8 to 15 and one at column 2 fills
      // 2 to 7. Other characters take one cell.
      do {
        chars[column] = text[p] == '\t' ? ' ' : text[p];
        colours[column++] = colour;
      } while (text[p] == '\t' && column % 8 != 0);
    }
    // The rest of a row whose CR is selected is selected too.
    if (p < length && text[p] == '\r' && selected(p))
      std::fill(colours.begin() + column, colours.end(), 's');
  }
  PlainRow shown;
  for (int x = 0; x < e.size.x; ++x) {
    // The view is cut from the full line only now, after TABs are expanded, so a TAB straddling
    // the left edge shows just its remaining columns.
    const int c = e.scrollOrigin.x + x;
    shown.chars.push_back(c < MaxLineColumns ? chars[c] : ' ');
    shown.colours.push_back(c < MaxLineColumns ? colours[c] : 'n');
  }
  return shown;
}

struct ViewModelConfig {
  uint32_t seed;
  // A small buffer makes insertions fail for lack of room, a path that a large one rarely reaches.
  uint16_t capacity;      // the editor's fixed buffer
  uint16_t clipCapacity;  // the clipboard's
  uint16_t searchOptions;
  const char* replacement;
};

// GoogleTest finds this overload by argument type and names a failing parameter by its seed, which
// is unique in kViewConfigs.
void PrintTo(const ViewModelConfig& c, std::ostream* os) { *os << "seed " << c.seed; }

class EditorViewModelTest : public EditorViewTest,
                            public ::testing::WithParamInterface<ViewModelConfig> {
 protected:
  // Returns 0 to n - 1, so n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  TPoint Inside() { return Screen(Pick(editor->size.x), Pick(editor->size.y)); }

  std::mt19937 rng;
};

TEST_P(EditorViewModelTest, ScreenFollowsEveryStep) {
  const ViewModelConfig& config = GetParam();
  // All random choices of a run come from this one generator, so the seed and the step number in
  // the trace lead back to a failing step.
  rng.seed(config.seed);
  Open(24, 9, config.capacity);
  TTextEditor clip(TRect(0, 0, 10, 3), nullptr, nullptr, nullptr, config.clipCapacity);
  clip.undoEnabled = false;
  ClipboardEditor = &clip;
  // The keys 'a' and 'b' and the piece "ab" keep putting this into the text, so a search has
  // something to find.
  SearchText = "ab";
  ReplaceText = config.replacement;
  EditorOptions = config.searchOptions;

  static const uint16_t keys[] = {
      'a',        'b',         ' ',     '\t',       'x',        'Z',        kbEnter,
      kbBack,     kbDel,       kbLeft,  kbRight,    kbUp,       kbDown,     kbHome,
      kbEnd,      kbPgUp,      kbPgDn,  kbCtrlPgUp, kbCtrlPgDn, kbCtrlY,    kbCtrlT,
      kbCtrlU,    kbIns,       kbCtrlO, kbCtrlIns,  kbShiftDel, kbShiftIns, kbCtrlDel,
      kbCtrlLeft, kbCtrlRight, kbCtrlL, 0x4838,     0x5032,     0x4B34};  // keypad 8, 2, 4
  static const uint16_t afterCtrlQ[] = {'y', 'h', 'D', 's', 'r', 'c'};
  static const uint16_t afterCtrlK[] = {'b', 'h', 'k', 'y', 'c'};
  // Separate "\r" and "\n" pieces can also land side by side and form a pair.
  static const char* const pieces[] = {
      "ab", "\r\n", "\r", "\n", "\t", "    ", "longer words here "};

  // A failed EXPECT doesn't leave the loop by itself. Checking HasFailure stops at the first bad
  // step, before later steps add failures that merely follow from it.
  for (int step = 0; step < 2000 && !HasFailure(); ++step) {
    std::string what;
    switch (Pick(20)) {
      // clang-format off
      case 0: case 1: case 2: case 3: case 4: case 5:
      case 6: case 7: case 8: case 9: case 10: case 11: {
        // clang-format on
        const uint16_t key = keys[Pick(static_cast<int>(std::size(keys)))];
        const uint8_t shift = Pick(4) == 0 ? kbLeftShift : 0;
        Key(key, shift);
        what = "key " + std::to_string(key) + (shift ? " with Shift" : "");
        break;
      }
      case 12:
        Key(kbCtrlQ);
        Key(afterCtrlQ[Pick(static_cast<int>(std::size(afterCtrlQ)))]);
        what = "Ctrl-Q prefix";
        break;
      case 13:
        Key(kbCtrlK);
        Key(afterCtrlK[Pick(static_cast<int>(std::size(afterCtrlK)))]);
        what = "Ctrl-K prefix";
        break;
      case 14: {
        std::string s;
        for (int i = Pick(12); i > 0; --i) s += pieces[Pick(static_cast<int>(std::size(pieces)))];
        // The result is ignored because refusal is a valid outcome: eleven pieces of 18 bytes make
        // 198, more than a 120-byte buffer holds. The string may also be empty.
        Insert(*editor, s, Pick(2) == 1);
        // This change bypasses the event loop, so the screen is flushed here before it is read.
        app.FlushScreen();
        what = "insert";
        break;
      }
      case 15: {
        const TPoint p = Inside();
        platform.Click(p.x, p.y, Pick(3) == 0 ? kbLeftShift : 0);
        Run();
        what = "click";
        break;
      }
      case 16: {
        const TPoint p = Inside();
        platform.DoubleClick(p.x, p.y);
        Run();
        what = "double click";
        break;
      }
      case 17: {
        // From inside the view to anywhere near it, held there for a few repeats.
        const TPoint a = Inside();
        // Reaches up to three cells outside each edge: a view 22 columns wide gives x from -3 to
        // 24.
        const TPoint b = Screen(Pick(editor->size.x + 6) - 3, Pick(editor->size.y + 6) - 3);
        platform.Press(a.x, a.y);
        platform.MoveTo(b.x, b.y);
        for (int i = Pick(5); i > 0; --i) {
          TEvent repeat;
          repeat.what = evMouseAuto;
          repeat.mouse.where = b;
          repeat.mouse.buttons = mbLeftButton;
          platform.events.Push(repeat);
        }
        // The release is queued with the rest of the gesture before Run plays it, so the drag
        // always has an end.
        platform.Release(b.x, b.y);
        Run();
        what = "drag";
        break;
      }
      case 18:
        // Windows range from 8 by 4 to 47 by 17. The frame takes two cells each way, so the text
        // area keeps at least 6 by 2 and Pick never gets 0.
        window->Locate(TRect(0, 0, 8 + Pick(40), 4 + Pick(14)));
        app.FlushScreen();
        what = "resize";
        break;
      default:
        if (Pick(2) == 1) {
          // The value may lie beyond the bar's range; the checks below demand that bar and origin
          // still agree and stay within limits.
          hbar->SetValue(static_cast<int16_t>(Pick(300)));
        } else {
          vbar->SetValue(static_cast<int16_t>(Pick(60)));
        }
        app.FlushScreen();
        what = "scroll bar";
        break;
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
    // Comes first and ends the test on failure, since the checks below read the text through the
    // very fields it verifies.
    ASSERT_EQ(editor->InvariantViolation(), "");
    ASSERT_EQ(clip.InvariantViolation(), "");
    const TTextEditor& e = *editor;
    const std::string text = TextOf(e);
    EXPECT_GE(e.scrollOrigin.x, 0);
    // The max covers a view wider than the longest line, where the only valid origin is 0.
    EXPECT_LE(e.scrollOrigin.x, std::max(0, MaxLineColumns - e.size.x));
    EXPECT_GE(e.scrollOrigin.y, 0);
    EXPECT_LE(e.scrollOrigin.y, std::max(0, e.contentExtent.y - e.size.y));
    EXPECT_EQ(hbar->value, e.scrollOrigin.x);
    EXPECT_EQ(hbar->maxVal, std::max(0, MaxLineColumns - e.size.x));
    EXPECT_EQ(vbar->value, e.scrollOrigin.y);
    EXPECT_EQ(vbar->maxVal, std::max(0, e.contentExtent.y - e.size.y));
    EXPECT_EQ(indicator->position, e.cursorCell);
    EXPECT_EQ(TView::CommandEnabled(cmUndo), e.undoDeleted != 0 || e.undoInserted != 0);
    EXPECT_EQ(TView::CommandEnabled(cmCut), e.HasSelectedText());
    EXPECT_EQ(TView::CommandEnabled(cmCopy), e.HasSelectedText());
    EXPECT_EQ(TView::CommandEnabled(cmClear), e.HasSelectedText());
    // Paste depends on the clipboard editor's selection, not on this editor's.
    EXPECT_EQ(TView::CommandEnabled(cmPaste), clip.HasSelectedText());
    EXPECT_EQ(indicator->modifiedMark, e.modified);
    // Scrolling can leave the cursor off screen, so this difference may be negative or exceed the
    // view's size.
    EXPECT_EQ(e.cursor.x, e.cursorCell.x - e.scrollOrigin.x);
    EXPECT_EQ(e.cursor.y, e.cursorCell.y - e.scrollOrigin.y);
    // The deferred refresh has drawn every cell that changed.
    for (int y = 0; y < e.size.y; ++y) {
      // This pass must precede the DrawView below, which would paint over any cell the refresh had
      // missed.
      const PlainRow expected = RenderRow(e, text, y);
      ASSERT_EQ(Row(y), expected.chars) << "row " << y;
      // Colours gives '?' for an attribute that is neither normal nor selected, which never
      // matches a rendered row.
      ASSERT_EQ(Colours(y), expected.colours) << "row " << y;
    }
    // A full redraw shows exactly the plain rendering.
    editor->DrawView();
    app.FlushScreen();
    for (int y = 0; y < e.size.y; ++y) {
      // A failure here after the first pass succeeded means that full and partial drawing
      // disagree.
      const PlainRow expected = RenderRow(e, text, y);
      ASSERT_EQ(Row(y), expected.chars) << "row " << y;
      ASSERT_EQ(Colours(y), expected.colours) << "row " << y;
    }
  }
}

// The replacements cover deletion (""), a line break ("b\ra") and a text that contains the search
// text itself ("abab").
const ViewModelConfig kViewConfigs[] = {
    // seed, capacity, clipboard capacity, search options, replacement
    {1, 2000, 500, srPromptOnReplace, ""},
    {2, 120, 60, srPromptOnReplace, ""},
    {3, 2000, 60, srDoReplace | srReplaceAll, "b\ra"},
    {4, 120, 500, srDoReplace, "x"},
    {5, 2000, 500, srCaseSensitive | srWholeWords, ""},
    {6, 300, 60, srDoReplace | srReplaceAll, ""},
    {7, 2000, 500, srPromptOnReplace, ""},
    {8, 120, 60, srDoReplace | srReplaceAll, "abab"},
};

INSTANTIATE_TEST_SUITE_P(Seeds, EditorViewModelTest, ::testing::ValuesIn(kViewConfigs));

}  // namespace
