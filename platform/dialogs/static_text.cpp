/*
 * Splits text into paragraphs, wraps them to a width, and draws the result as a fixed or a
 * parameterised text view. Draw asks the virtual GetText for the text and lays it out again on
 * every call, so a change to the text or the parameters shows at the next redraw. TParamText
 * replaces only the source of the text and carries its parameters as a raw data record.
 */
#include "platform/dialogs/static_text.h"

#include <algorithm>
#include <cstring>

#include "platform/streams/stream.h"

namespace {

// The next paragraph of `text` from `pos`: up to a line break, which is skipped
// (with a following 10).
std::string_view NextParagraph(std::string_view text, size_t& pos) {
  // From "One\r\nTwo" the first call returns "One" and leaves pos at 5, on the T. A 10 without a
  // 13 before it does not end a paragraph.
  size_t end = text.find(kLineBreak, pos);
  if (end == std::string_view::npos) end = text.size();
  std::string_view paragraph = text.substr(pos, end - pos);
  pos = end;
  if (pos < text.size()) {
    ++pos;
    if (pos < text.size() && text[pos] == '\n') ++pos;
  }
  return paragraph;
}

// Breaks one paragraph into lines of at most `width` characters at spaces.
void WrapParagraph(std::string_view paragraph, int width, bool centred,
                   std::vector<TTextLine>& lines) {
  size_t w = static_cast<size_t>(width);
  size_t p = 0;
  // The body runs at least once, so an empty paragraph still gives one blank line.
  do {
    size_t lineEnd = std::min(paragraph.size(), p + w);
    if (lineEnd < paragraph.size() && paragraph[lineEnd] != ' ') {
      // At width 10, "Hello brave world" would be cut inside "brave" at 10, so the line ends at
      // the space at 5. A word longer than the width has no space after p and is cut at the width.
      size_t space = paragraph.rfind(' ', lineEnd);
      if (space != std::string_view::npos && space > p) lineEnd = space;
    }
    std::string_view line = paragraph.substr(p, lineEnd - p);
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    int column = centred ? (width - static_cast<int>(line.size())) / 2 : 0;
    lines.push_back({std::max(column, 0), std::string(line)});
    p = lineEnd;
    while (p < paragraph.size() && paragraph[p] == ' ') ++p;
  } while (p < paragraph.size());
}

}  // namespace

std::vector<TTextLine> LayOutText(std::string_view text, int width) {
  std::vector<TTextLine> lines;
  // A width of 0 would keep WrapParagraph from ever moving forward.
  if (width <= 0) return lines;
  size_t pos = 0;
  while (pos < text.size()) {
    std::string_view paragraph = NextParagraph(text, pos);
    // The mark counts only at the start of a paragraph, but centres every line wrapped from it.
    bool centred = !paragraph.empty() && paragraph.front() == kCenterMark;
    if (centred) paragraph.remove_prefix(1);
    WrapParagraph(paragraph, width, centred, lines);
  }
  return lines;
}

TStaticText::TStaticText(const TRect& bounds, std::string_view aText)
    : TView(bounds), text(aText) {}

TStaticText::TStaticText(TStream& stream) : TView(stream) { text = stream.ReadString(255); }

void TStaticText::Store(TStream& stream) const {
  TView::Store(stream);
  // Cut to the 255 characters that the loading constructor asks for.
  stream.WriteString(text.size() > 255 ? std::string_view(text).substr(0, 255)
                                       : std::string_view(text));
}

const TPalette* TStaticText::GetPalette() const {
  static const TPalette palette{6};
  return &palette;
}

std::string TStaticText::GetText() const { return text; }

void TStaticText::Draw() {
  uint8_t color = static_cast<uint8_t>(GetColor(cText));
  std::vector<TTextLine> lines = LayOutText(GetText(), size.x);
  TDrawBuffer b;
  for (int y = 0; y < size.y; ++y) {
    // Rows below the last line of text are blanked too, so nothing of a longer earlier text
    // remains.
    b.MoveChar(0, ' ', color, size.x);
    if (static_cast<size_t>(y) < lines.size()) {
      const TTextLine& line = lines[static_cast<size_t>(y)];
      b.MoveStr(line.column, line.text, color);
    }
    WriteLine(0, y, size.x, 1, b);
  }
}

TParamText::TParamText(const TRect& bounds, std::string_view aText, int aParamCount)
    : TStaticText(bounds, aText), paramCount(std::clamp(aParamCount, 0, kMaxParams)) {
  // params holds paramCount elements from here on; GetData and SetData copy that many.
  params.resize(static_cast<size_t>(paramCount));
}

TParamText::TParamText(TStream& stream) : TStaticText(stream) {
  int count = stream.ReadI16();
  if (count < 0 || count > kMaxParams) {
    stream.Reject();
    count = 0;
  }
  paramCount = count;
  params.resize(static_cast<size_t>(paramCount));
}

void TParamText::Store(TStream& stream) const {
  TStaticText::Store(stream);
  stream.WriteI16(static_cast<int16_t>(paramCount));
}

uint16_t TParamText::DataSize() { return static_cast<uint16_t>(paramCount * sizeof(TFormatArg)); }

void TParamText::GetData(void* record) {
  if (paramCount > 0) std::memcpy(record, params.data(), DataSize());
}

void TParamText::SetData(const void* record) {
  if (paramCount > 0) std::memcpy(params.data(), record, DataSize());
  DrawView();
}

void TParamText::SetParams(std::initializer_list<TFormatArg> args) {
  // Extra arguments are dropped, and parameters without a new argument keep their value.
  size_t n = std::min(args.size(), params.size());
  std::copy_n(args.begin(), n, params.begin());
  DrawView();
}

std::string TParamText::GetText() const { return FormatStr(text, params); }
