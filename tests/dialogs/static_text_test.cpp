/*
 * Checks how static text is split into placed lines, first by calling LayOutText directly and then
 * by reading a formatted parameter text off the screen of a running dialog.
 */
#include "platform/dialogs/static_text.h"
#include "tests/dialogs/dialogs_fixture.h"

namespace {

TEST(LayOutText, CentreMarksLineBreaksAndWrapping) {
  // Each expected line is a start column and its text. Centring halves the spare width: "centred"
  // in 11 columns starts at (11 - 7) / 2 = 2. That literal is written in two pieces because the
  // hex escape would otherwise swallow the "ce".
  struct Case {
    const char* text;
    int width;
    std::vector<std::pair<int, std::string>> lines;
  };
  // clang-format off
  const Case cases[] = {
      {"", 10, {}},
      {"short", 10, {{0, "short"}}},
      {"\x03mid", 9, {{3, "mid"}}},
      {"one\rtwo", 10, {{0, "one"}, {0, "two"}}},
      {"one\r\ntwo", 10, {{0, "one"}, {0, "two"}}},
      {"a\r\rb", 10, {{0, "a"}, {0, ""}, {0, "b"}}},
      {"the quick brown fox", 10, {{0, "the quick"}, {0, "brown fox"}}},
      {"\x03the quick brown fox", 11, {{1, "the quick"}, {1, "brown fox"}}},
      {"\x03" "centred\rleft", 11, {{2, "centred"}, {0, "left"}}},
      {"abcdefghijkl", 5, {{0, "abcde"}, {0, "fghij"}, {0, "kl"}}},
      {"word   spaced", 6, {{0, "word"}, {0, "spaced"}}},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<TTextLine> lines = LayOutText(c.text, c.width);
    std::vector<std::pair<int, std::string>> got;
    for (const TTextLine& l : lines) got.emplace_back(l.column, l.text);
    EXPECT_EQ(got, c.lines) << c.text;
  }
}

using StaticTextTest = DialogsTest;

TEST_F(StaticTextTest, ParameterTextShowsItsRecordFormatted) {
  auto* dialog = new TDialog(TRect(10, 5, 50, 15), "Info");
  dialog->Insert(std::make_unique<TParamText>(TRect(2, 2, 30, 4), "%s: %d bytes", 2));
  EXPECT_EQ(dialog->DataSize(), 2 * sizeof(TFormatArg));
  // One entry for each format item, in order; Run passes them to the dialog as its data.
  TFormatArg params[2] = {TFormatArg::Str("notes.txt"), TFormatArg::Num(1234)};
  std::string row;
  uint8_t attr = 0;
  platform
      .Then([&] {
        row = Text(12, 8, 28);
        attr = Attr(12, 8);
      })
      .Key("Esc");
  Run(dialog, params);
  // The text has 21 characters and the view is 28 wide, so seven blanks follow.
  EXPECT_EQ(row, "notes.txt: 1234 bytes" + std::string(7, ' '));
  EXPECT_EQ(attr, DialogColor(6));
}

}  // namespace
