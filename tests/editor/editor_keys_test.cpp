/*
 * Checks how key presses and mouse events become editor commands, cursor moves and selections. The
 * EditorKeyMaps tests pass events straight to MapKeyEvent and look at what the event has turned
 * into and at the prefix state left behind. The EditorKeysTest cases open an editor window through
 * the fixture, send it keys or mouse input, and read back its text, offsets, cursor cell and
 * scroll origin. Mouse input is handed to the platform first and takes effect in Run, so the
 * expectations come after that call. Within a test the steps build on each other: a selection, a
 * cursor place or a pending prefix from one step is the starting point of the next.
 */
#include "editor/key_maps.h"
#include "editor_view_fixture.h"
#include "platform/input/key_codes.h"

namespace {

// One row is a complete key sequence. A prefix key, if there is one, is sent as an event of its
// own before keyCode, just as two key presses arrive.
struct KeyCase {
  const char* keys;    // as the user presses them
  uint16_t prefixKey;  // 0, kbCtrlQ or kbCtrlK
  // After a prefix the same command may be reached by a small letter, a capital or the Ctrl form:
  // 'f', 'F' and kbCtrlF all give cmEdFind after Ctrl+Q.
  uint16_t keyCode;    // as the keyboard reports it
  uint16_t command;
};

// Every entry of the three maps, reached with the codes the keyboard sends.
const KeyCase kKeyCases[] = {
    {"Ctrl+A", 0, kbCtrlA, cmEdWordLeft},
    {"Ctrl+C", 0, kbCtrlC, cmEdPageDown},
    {"Ctrl+D", 0, kbCtrlD, cmEdCharRight},
    {"Ctrl+E", 0, kbCtrlE, cmEdLineUp},
    {"Ctrl+F", 0, kbCtrlF, cmEdWordRight},
    {"Ctrl+G", 0, kbCtrlG, cmEdDelChar},
    {"Ctrl+H", 0, kbCtrlH, cmEdBackSpace},
    {"Backspace", 0, kbBack, cmEdBackSpace},
    {"Ctrl+L", 0, kbCtrlL, cmEdSearchAgain},
    {"Ctrl+M", 0, kbCtrlM, cmEdNewLine},
    {"Enter", 0, kbEnter, cmEdNewLine},
    {"Ctrl+O", 0, kbCtrlO, cmEdIndentMode},
    {"Ctrl+R", 0, kbCtrlR, cmEdPageUp},
    {"Ctrl+S", 0, kbCtrlS, cmEdCharLeft},
    {"Ctrl+T", 0, kbCtrlT, cmEdDelWord},
    {"Ctrl+U", 0, kbCtrlU, cmUndo},
    {"Ctrl+V", 0, kbCtrlV, cmEdInsMode},
    {"Ctrl+X", 0, kbCtrlX, cmEdLineDown},
    {"Ctrl+Y", 0, kbCtrlY, cmEdDelLine},
    {"Left", 0, kbLeft, cmEdCharLeft},
    {"Right", 0, kbRight, cmEdCharRight},
    {"Ctrl+Left", 0, kbCtrlLeft, cmEdWordLeft},
    {"Ctrl+Right", 0, kbCtrlRight, cmEdWordRight},
    {"Home", 0, kbHome, cmEdLineStart},
    {"End", 0, kbEnd, cmEdLineEnd},
    {"Up", 0, kbUp, cmEdLineUp},
    {"Down", 0, kbDown, cmEdLineDown},
    {"PgUp", 0, kbPgUp, cmEdPageUp},
    {"PgDn", 0, kbPgDn, cmEdPageDown},
    {"Ctrl+PgUp", 0, kbCtrlPgUp, cmEdTextStart},
    {"Ctrl+PgDn", 0, kbCtrlPgDn, cmEdTextEnd},
    {"Ins", 0, kbIns, cmEdInsMode},
    {"Del", 0, kbDel, cmEdDelChar},
    {"Shift+Ins", 0, kbShiftIns, cmPaste},
    {"Shift+Del", 0, kbShiftDel, cmCut},
    {"Ctrl+Ins", 0, kbCtrlIns, cmCopy},
    {"Ctrl+Del", 0, kbCtrlDel, cmClear},
    {"Ctrl+Q a", kbCtrlQ, 'a', cmEdReplace},
    {"Ctrl+Q C", kbCtrlQ, 'C', cmEdTextEnd},
    {"Ctrl+Q Ctrl+D", kbCtrlQ, kbCtrlD, cmEdLineEnd},
    {"Ctrl+Q f", kbCtrlQ, 'f', cmEdFind},
    {"Ctrl+Q F", kbCtrlQ, 'F', cmEdFind},
    {"Ctrl+Q Ctrl+F", kbCtrlQ, kbCtrlF, cmEdFind},
    {"Ctrl+Q h", kbCtrlQ, 'h', cmEdDelStart},
    {"Ctrl+Q Ctrl+R", kbCtrlQ, kbCtrlR, cmEdTextStart},
    {"Ctrl+Q S", kbCtrlQ, 'S', cmEdLineStart},
    {"Ctrl+Q Ctrl+Y", kbCtrlQ, kbCtrlY, cmEdDelEnd},
    {"Ctrl+K b", kbCtrlK, 'b', cmEdStartSelect},
    {"Ctrl+K Ctrl+C", kbCtrlK, kbCtrlC, cmPaste},
    {"Ctrl+K H", kbCtrlK, 'H', cmEdHideSelect},
    {"Ctrl+K Ctrl+K", kbCtrlK, kbCtrlK, cmCopy},
    {"Ctrl+K y", kbCtrlK, 'y', cmCut},
};

// One editor serves all the rows, so the test also depends on each sequence leaving no prefix
// behind for the next one.
TEST(EditorKeyMaps, EveryEntryMapsItsKeysToItsCommand) {
  TTextEditor e(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 10);
  for (const auto& c : kKeyCases) {
    SCOPED_TRACE(c.keys);
    if (c.prefixKey) {
      TEvent prefix = TEvent::Key(c.prefixKey);
      e.MapKeyEvent(prefix);
      EXPECT_EQ(prefix.what, evNothing);  // a prefix is consumed
    }
    TEvent event = TEvent::Key(c.keyCode);
    e.MapKeyEvent(event);
    EXPECT_EQ(event.what, evCommand);
    EXPECT_EQ(event.message.command, c.command);
    // The second key has used up the prefix. If it stayed set, the next row's key would be looked
    // up in the wrong map.
    EXPECT_EQ(e.prefixState, 0);
  }
  // Element 0 of each map is checked against the number of different keys in the table, so a
  // changed count shows that the table needs attention. There are 37 rows without a prefix. The
  // ten Ctrl+Q rows cover eight letters, because F appears three times, and the five Ctrl+K rows
  // cover five.
  EXPECT_EQ(BaseKeyMap[0], 37);
  EXPECT_EQ(CtrlQKeyMap[0], 8);
  EXPECT_EQ(CtrlKKeyMap[0], 5);
}

// A key without a command must come out of the mapping as the same key, so that it can still be
// typed or handled elsewhere. Ctrl+Q Left shows that a prefixed key is not looked up in the base
// map as a fallback, although Left alone has a command there.
TEST(EditorKeyMaps, UnknownKeysStayKeysAndEndThePrefix) {
  TTextEditor e(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 10);
  struct Case {
    const char* keys;
    uint16_t prefix;
    uint16_t key;
  };
  // clang-format off
  const Case cases[] = {
      {"Ctrl+J", 0, kbCtrlJ},           {"Ctrl+Z", 0, kbCtrlZ},
      {"Esc", 0, kbEsc},                {"F1", 0, kbF1},
      {"x", 0, 'x'},                    {"Ctrl+K x", kbCtrlK, 'x'},
      {"Ctrl+K F2", kbCtrlK, kbF2},     {"Ctrl+Q Ctrl+Q", kbCtrlQ, kbCtrlQ},
      {"Ctrl+Q Left", kbCtrlQ, kbLeft},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    if (c.prefix) {
      TEvent p = TEvent::Key(c.prefix);
      e.MapKeyEvent(p);
    }
    TEvent event = TEvent::Key(c.key);
    e.MapKeyEvent(event);
    EXPECT_EQ(event.what, evKeyDown);
    EXPECT_EQ(event.keyDown.keyCode, c.key);
    // An unknown second key ends the prefix too. For Ctrl+Q Ctrl+Q this means that the second
    // press does not open a new prefix.
    EXPECT_EQ(e.prefixState, 0);
  }
  // Other events leave the prefix as it is.
  TEvent p = TEvent::Key(kbCtrlQ);
  // The prefix is left pending on purpose, so that the command event that follows has a state it
  // could wrongly clear.
  e.MapKeyEvent(p);
  TEvent command = TEvent::Command(cmEdLineEnd);
  e.MapKeyEvent(command);
  EXPECT_EQ(e.prefixState, prefixCtrlQ);
  // The lookup answers 0 for a key the map lacks: 0x41 is the letter A, and the Ctrl+K map is only
  // known here for B, C, H, K and Y.
  EXPECT_EQ(FindKeyCommand(CtrlKKeyMap, 0x0041), 0);
}

// With Shift held, the keypad sends a digit in the low byte of the key code. The mapping drops
// that byte for the keypad range before the lookup, so 0x4838 is found as the Up key. Where no
// command exists the shortened code remains, as in 0x4A2D becoming 0x4A00.
TEST(EditorKeyMaps, ShiftTurnsKeypadDigitsBackIntoCursorKeys) {
  TTextEditor e(TRect(0, 0, 20, 5), nullptr, nullptr, nullptr, 10);
  struct Case {
    uint16_t key;
    uint8_t shift;
    uint16_t what;
    uint16_t result;  // command, or the key code left
  };
  // clang-format off
  const Case cases[] = {
      {0x4838, kbLeftShift, evCommand, cmEdLineUp},      // keypad 8
      {0x4B34, kbRightShift, evCommand, cmEdCharLeft},   // keypad 4
      {0x4731, kbLeftShift, evCommand, cmEdLineStart},   // keypad 7
      {0x5133, kbLeftShift, evCommand, cmEdPageDown},    // keypad 3
      {0x4838, 0, evKeyDown, 0x4838},                    // without Shift: the digit
      {0x4A2D, kbLeftShift, evKeyDown, 0x4A00},          // grey minus: nothing left
      {0x4E2B, kbLeftShift, evKeyDown, 0x4E00},          // grey plus
      {0x4C35, kbLeftShift, evKeyDown, 0x4C00},          // centre
      {0x1E41, kbLeftShift, evKeyDown, 0x1E41},          // outside the keypad: unchanged
      {0x5230, kbLeftShift, evKeyDown, 0x5230},          // Ins reporting 0: not in the range
  };
  // clang-format on
  for (const auto& c : cases) {
    TEvent event = TEvent::Key(c.key, c.shift);
    e.MapKeyEvent(event);
    EXPECT_EQ(event.what, c.what) << std::hex << c.key;
    // The expected kind of event decides which member is read: the command for evCommand,
    // otherwise the key code that is left.
    EXPECT_EQ(c.what == evCommand ? event.message.command : event.keyDown.keyCode, c.result)
        << std::hex << c.key;
  }
}

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class EditorKeysTest : public EditorViewTest {};

TEST_F(EditorKeysTest, TypedKeysAndUnhandledKeys) {
  Open(40, 12);
  Type("a\tb");
  EXPECT_EQ(TextOf(*editor), "a\tb");
  // None of these keys may change the text, and the event must stay a key event so that whoever
  // handles events after the editor still sees it.
  for (uint16_t key : std::initializer_list<uint16_t>{kbCtrlJ, kbCtrlZ, kbEsc, kbF5, kbAltX}) {
    TEvent event = TEvent::Key(key);
    editor->HandleEvent(event);
    EXPECT_EQ(event.what, evKeyDown) << std::hex << key;
  }
  // Ctrl-K followed by a letter no map knows types the letter.
  Key(kbCtrlK);
  Key('x');
  EXPECT_EQ(TextOf(*editor), "a\tbx");
  Key(0x82);  // é in the code page
  EXPECT_EQ(TextOf(*editor), "a\tbx\x82");
  // Enter adds a line break, Backspace takes the whole break away in one step, and Ctrl+H then
  // removes the 0x82. Had Backspace removed only half of the break, the 0x82 would still be in the
  // text.
  Key(kbEnter);
  Key(kbBack);
  Key(kbCtrlH);
  EXPECT_EQ(TextOf(*editor), "a\tbx");
}

TEST_F(EditorKeysTest, ShiftAndKeyboardSelectionExtendTheSelection) {
  Open(40, 12);
  SetText("one two three");
  // Three steps to the right with Shift select offsets 0 to 3. The third uses the keypad code, so
  // the selection also depends on the Shift mapping tested above.
  Key(kbRight, kbLeftShift);
  Key(kbRight, kbLeftShift);
  Key(0x4D36, kbLeftShift);  // keypad 6 with Shift
  EXPECT_EQ(editor->selFirst, 0);
  EXPECT_EQ(editor->selLast, 3);
  // An unshifted move drops the selection and leaves the cursor at 4, which is where the keyboard
  // selection below begins.
  Key(kbRight);
  EXPECT_FALSE(editor->HasSelectedText());

  Key(kbCtrlK);
  Key('B');
  EXPECT_TRUE(editor->selecting);
  // From 4 the next word starts at 8, and one more step gives 9. Neither key is shifted: the
  // selecting mode alone makes the moves extend.
  Key(kbCtrlRight);
  Key(kbRight);
  EXPECT_EQ(editor->selFirst, 4);
  EXPECT_EQ(editor->selLast, 9);
  Key(kbCtrlK);
  Key(kbCtrlH);
  EXPECT_FALSE(editor->selecting);
  EXPECT_FALSE(editor->HasSelectedText());
  // A typed character also ends the mode.
  Key(kbCtrlK);
  // The cursor is still at 9, so Left selects offsets 8 to 9, the "t" of "three", and the typed X
  // replaces it.
  Key('b');
  Key(kbLeft);
  Type("X");
  EXPECT_FALSE(editor->selecting);
  EXPECT_EQ(TextOf(*editor), "one two Xhree");  // the selected "t" was replaced
}

TEST_F(EditorKeysTest, PageKeysMoveOneLineLessThanTheView) {
  Open(40, 22);  // 38 by 20
  std::string text;
  for (int i = 0; i < 50; ++i)
    text += (i == 19 ? std::string("ab") : "line " + std::to_string(i)) + "\r\n";
  text += "last";
  SetText(text);
  editor->SelectRange(3, 3, false);
  Key(kbPgDn);
  EXPECT_EQ(editor->cursorCell, (TTextPoint{2, 19}));  // a short line: its end
  Key(kbPgDn);
  // The column is taken afresh from the cursor's place for each move: after the short line it
  // stays 2 and does not go back to 3.
  EXPECT_EQ(editor->cursorCell, (TTextPoint{2, 38}));
  Key(kbPgUp);
  EXPECT_EQ(editor->cursorCell, (TTextPoint{2, 19}));
  EXPECT_EQ(editor->scrollOrigin.y, 19);
  Command(cmEdTextEnd);
  Key(kbUp);
  Key(kbPgDn);
  EXPECT_EQ(editor->cursorOffset, editor->textLength);
}

TEST_F(EditorKeysTest, EditingCommandsThroughTheirKeys) {
  Open(40, 12);
  SetText("alpha beta\r\ngamma\r\ndelta");
  editor->SelectRange(6, 6, false);
  // Each step runs on the text and cursor the step before it left, so the order of the rows
  // matters and a row cannot be moved or removed alone.
  struct Step {
    std::vector<uint16_t> keys;
    const char* text;
    uint16_t cursor;
  };
  const Step steps[] = {
      {{kbCtrlT}, "alpha gamma\r\ndelta", 6},
      {{kbCtrlQ, 'h'}, "gamma\r\ndelta", 0},
      {{kbDown, kbCtrlQ, 'y'}, "gamma\r\n", 7},
      {{kbCtrlU}, "gamma\r\ndelta", 12},
      {{kbHome, kbCtrlG}, "gamma\r\nelta", 7},
      {{kbCtrlY}, "gamma\r\n", 7},
      {{kbBack}, "gamma", 5},
      {{kbCtrlPgUp, kbCtrlQ, 'c'}, "gamma", 5},
      {{kbCtrlA}, "gamma", 0},
      {{kbCtrlQ, kbCtrlD}, "gamma", 5},
  };
  for (const auto& s : steps) {
    for (uint16_t k : s.keys) Key(k);
    EXPECT_EQ(TextOf(*editor), s.text);
    EXPECT_EQ(editor->cursorOffset, s.cursor);
  }
  // Both modes start off, so one key press is enough to see each toggle turn on.
  Key(kbIns);
  EXPECT_TRUE(editor->overwriteMode);
  Key(kbCtrlO);
  EXPECT_TRUE(editor->autoIndentMode);
}

TEST_F(EditorKeysTest, ClicksPlaceTheCursorAndShiftClicksExtend) {
  Open(40, 12);
  SetText("first line\r\nsecond\tx\r\nthird");
  TPoint p = Screen(3, 1);
  platform.Click(p.x, p.y);
  Run();
  EXPECT_EQ(editor->cursorOffset, 15);
  EXPECT_FALSE(editor->HasSelectedText());
  // "second" fills columns 0 to 5 and the TAB covers 6 and 7. Column 7 therefore gives offset 12 +
  // 6 = 18, which becomes the fixed end of the selection.
  p = Screen(7, 1);  // inside the TAB's span: before the TAB
  platform.Click(p.x, p.y);
  p = Screen(30, 0);  // beyond the line's end: its end
  platform.Click(p.x, p.y, kbLeftShift);
  Run();
  EXPECT_EQ(editor->selFirst, 10);
  EXPECT_EQ(editor->selLast, 18);
  // The shifted click lies before the fixed end, so the cursor is at the front of the selection.
  EXPECT_EQ(editor->cursorOffset, 10);
  p = Screen(2, 8);  // below the text: its end
  platform.Click(p.x, p.y);
  Run();
  EXPECT_EQ(editor->cursorOffset, editor->textLength);
}

TEST_F(EditorKeysTest, DraggingAndDoubleClicksSelect) {
  Open(40, 12);
  SetText("first line\r\nsecond\r\nthird\r\nfourth");
  TPoint a = Screen(2, 0), b = Screen(3, 2);
  platform.Drag(a.x, a.y, b.x, b.y);
  Run();
  EXPECT_EQ(editor->selFirst, 2);
  EXPECT_EQ(editor->selLast, 23);
  EXPECT_EQ(editor->cursorOffset, 23);

  TPoint line = Screen(1, 1);
  platform.DoubleClick(line.x, line.y);
  Run();
  EXPECT_EQ(SelectedTextOf(*editor), "second\r\n");
  // A line selected by double click includes its break, so the cursor ends up at the start of the
  // next line.
  EXPECT_EQ(editor->cursorOffset, 20);

  // A drag that starts with a double click extends by whole lines.
  TPoint down = Screen(2, 3);
  // The press that carries the doubleClick flag is built by hand, because the button has to stay
  // down while the mouse moves. The plain click before it stands for the first half of the double
  // click.
  platform.Click(line.x, line.y);
  TEvent press;
  press.what = evMouseDown;
  press.mouse.where = line;
  press.mouse.buttons = mbLeftButton;
  press.mouse.doubleClick = true;
  platform.events.Push(press);
  platform.MoveTo(down.x, down.y);
  platform.Release(down.x, down.y);
  Run();
  EXPECT_EQ(SelectedTextOf(*editor), "second\r\nthird\r\nfourth");
}

TEST_F(EditorKeysTest, HoldingTheButtonBelowTheViewScrollsAndExtends) {
  Open(40, 7);  // 5 rows
  std::string text;
  for (int i = 0; i < 30; ++i) text += "line " + std::to_string(i) + "\r\n";
  SetText(text);
  TPoint start = Screen(0, 1), below = Screen(0, 6);
  platform.Press(start.x, start.y);
  platform.MoveTo(below.x, below.y);
  // A button held outside the view produces repeat events without any movement. Three of them
  // leave the view three rows down.
  for (int i = 0; i < 3; ++i) {
    TEvent repeat;
    repeat.what = evMouseAuto;
    repeat.mouse.where = below;
    repeat.mouse.buttons = mbLeftButton;
    platform.events.Push(repeat);
  }
  platform.Release(below.x, below.y);
  Run();
  EXPECT_EQ(editor->scrollOrigin.y, 3);
  EXPECT_EQ(editor->selFirst, editor->LineStartOf(editor->MoveLines(0, 1)));
  EXPECT_EQ(editor->cursorCell.y, 3 + 4);  // the last visible row
  EXPECT_EQ(editor->cursorOffset, editor->selLast);
}

TEST_F(EditorKeysTest, SearchCommandsDoNotRecentreTheView) {
  Open(40, 7);  // 5 rows
  std::string text;
  for (int i = 0; i < 40; ++i) text += i == 23 ? "needle\r" : "line\r";
  SetText(text);
  PromptRecorder prompts;
  SearchText = "needle";
  EditorOptions = srPromptOnReplace | optBackupFiles;
  // The cursor's line is off screen, the occurrence on a visible row: the
  // search scrolls minimally and the handler adds no centring.
  editor->ScrollOriginTo(0, 20);
  Key(kbCtrlL);
  EXPECT_EQ(SelectedTextOf(*editor), "needle");
  EXPECT_EQ(editor->scrollOrigin.y, 20);
  Key(kbCtrlQ);
  Key('f');
  // Exactly one request is recorded, so Ctrl+L searched with SearchText without asking and only
  // Ctrl+Q f opened the find prompt.
  EXPECT_EQ(prompts.Requests(), std::vector<int16_t>{dlgFind});
}

}  // namespace
