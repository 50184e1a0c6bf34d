#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/format_string.h"
#include "platform/views/view.h"

// Marks in static text: character 3 at the start of a line centres it,
// character 13 ends a line (a 10 right after it belongs to the break).
constexpr char kCenterMark = 3;
constexpr char kLineBreak = 13;

// Lays `text` out in lines of at most `width` cells, breaking at spaces where
// a word would not fit. Each line comes with its starting column (centred
// lines are moved right).
struct TTextLine {
  int column = 0;
  std::string text;
};
std::vector<TTextLine> LayOutText(std::string_view text, int width);

// The stream type of a static text.
constexpr uint16_t otStaticText = 17;

// Fixed text in a dialog.
class TStaticText : public TView {
 public:
  TStaticText(const TRect& bounds, std::string_view aText);
  // Reads the view record and the text.
  explicit TStaticText(TStream& stream);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void Store(TStream& stream) const override;

  // The text to show; a parameter text formats it first.
  virtual std::string GetText() const;

  std::string text;

  // Static text palette entries.
  enum : uint8_t { cText = 1 };
};

// The stream type of a parameterised text.
constexpr uint16_t otParamText = 20;

// Static text whose text is a format string filled from parameters that the
// dialog's data record (an array of paramCount TFormatArg) supplies.
class TParamText : public TStaticText {
 public:
  TParamText(const TRect& bounds, std::string_view aText, int aParamCount);
  // Reads the static text and the parameter count; the parameters start empty.
  explicit TParamText(TStream& stream);

  uint16_t DataSize() override;
  void GetData(void* record) override;
  void SetData(const void* record) override;
  void Store(TStream& stream) const override;
  std::string GetText() const override;

  // Sets the parameters directly and redraws.
  void SetParams(std::initializer_list<TFormatArg> args);

  int paramCount = 0;
  std::vector<TFormatArg> params;

  // The most parameters a parameter text takes.
  static constexpr int kMaxParams = 16;
};
