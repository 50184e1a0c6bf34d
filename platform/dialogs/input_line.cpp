#include "platform/dialogs/input_line.h"

#include <algorithm>

#include "platform/dialogs/string_record.h"
#include "platform/input/key_codes.h"
#include "platform/screen/cp437.h"
#include "platform/screen/unicode_text.h"
#include "platform/streams/stream.h"

namespace {

// Skips blanks to the left, then the word itself: from 7 in "one two" it returns 4, the start of
// "two".
int PrevWord(const std::string& s, int pos) {
  while (pos > 0 && s[static_cast<size_t>(pos) - 1] == ' ') --pos;
  while (pos > 0 && s[static_cast<size_t>(pos) - 1] != ' ') --pos;
  return pos;
}

// Skips the rest of the word, then the blanks: from 1 in "one two" it returns 4, and from 4 it
// returns the length, 7.
int NextWord(const std::string& s, int pos) {
  int len = static_cast<int>(s.size());
  while (pos < len && s[static_cast<size_t>(pos)] != ' ') ++pos;
  while (pos < len && s[static_cast<size_t>(pos)] == ' ') ++pos;
  return pos;
}

// The text is UTF-8: offsets stay on whole characters.
int NextChar(const std::string& s, int pos) {
  return static_cast<int>(NextUtf8Char(s, static_cast<size_t>(pos)));
}

int PrevChar(const std::string& s, int pos) {
  return static_cast<int>(PrevUtf8Char(s, static_cast<size_t>(pos)));
}

// The cells that the text from byte `from` to byte `to` takes.
int CellsBetween(const std::string& s, int from, int to) {
  if (to <= from) return 0;
  return Utf8Cells(
      std::string_view(s).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// At most `limit` bytes of `s`, never half a character.
std::string_view WholeCharactersWithin(std::string_view s, size_t limit) {
  if (s.size() <= limit) return s;
  size_t end = 0;
  for (size_t next = 0; (next = NextUtf8Char(s, end)) <= limit && next > end;) end = next;
  return s.substr(0, end);
}

}  // namespace

TInputLine::TInputLine(const TRect& bounds, int aMaxLen, TValidator* aValidator)
    : TView(bounds), maxLen(std::clamp(aMaxLen, 0, kMaxLength)), validator(aValidator) {
  state |= sfCursorVis;
  options |= ofSelectable | ofFirstClick;
}

TInputLine::TInputLine(TStream& stream) : TView(stream) {
  uint16_t storedMax = stream.ReadU16();
  // After a rejection the reading goes on with zeros, so the object still has consistent fields.
  if (storedMax > kMaxLength) {
    stream.Reject();
    storedMax = 0;
  }
  maxLen = storedMax;
  data = stream.ReadString(static_cast<size_t>(maxLen));
  int len = static_cast<int>(data.size());
  // Same order as in Store; changing one side alone breaks stored records.
  int* fields[] = {&curPos, &firstPos, &selStart, &selEnd};
  for (int* field : fields) {
    uint16_t v = stream.ReadU16();
    // A position equal to the length is valid, as the cursor may stand after the last character.
    if (v > len) {
      stream.Reject();
      v = 0;
    }
    *field = v;
  }
  // DeleteSelect and HasSelection rely on selStart not exceeding selEnd.
  if (selStart > selEnd) selStart = selEnd;
  validator = stream.GetAs<TValidator>();
}

TInputLine::~TInputLine() = default;

void TInputLine::Store(TStream& stream) const {
  TView::Store(stream);
  stream.WriteU16(static_cast<uint16_t>(maxLen));
  stream.WriteString(data);
  stream.WriteU16(static_cast<uint16_t>(curPos));
  stream.WriteU16(static_cast<uint16_t>(firstPos));
  stream.WriteU16(static_cast<uint16_t>(selStart));
  stream.WriteU16(static_cast<uint16_t>(selEnd));
  stream.Put(validator.get());
}

const TPalette* TInputLine::GetPalette() const {
  static const TPalette palette{19, 19, 20, 21};
  return &palette;
}

void TInputLine::SetValidator(TValidator* aValidator) { validator.reset(aValidator); }

uint16_t TInputLine::DataSize() {
  if (validator && (validator->options & voTransfer)) {
    // With no record, Transfer is only asked for its size. Zero means the validator does not
    // convert this field, so the plain text layout is used.
    uint16_t recordSize = validator->Transfer(data, nullptr, TVTransfer::dataSize);
    if (recordSize != 0) return recordSize;
  }
  return static_cast<uint16_t>(maxLen + 1);
}

void TInputLine::GetData(void* record) {
  if (validator && (validator->options & voTransfer) &&
      validator->Transfer(data, record, TVTransfer::getData) != 0) {
    return;
  }
  PutStringRecord(record, data, static_cast<size_t>(maxLen));
}

void TInputLine::SetData(const void* record) {
  if (!(validator && (validator->options & voTransfer) &&
        validator->Transfer(data, const_cast<void*>(record), TVTransfer::setData) != 0)) {
    // The length byte is capped at maxLen, so a larger value does not make the copy read past the
    // field's own record size.
    const auto* bytes = static_cast<const uint8_t*>(record);
    size_t len = std::min<size_t>(bytes[0], static_cast<size_t>(maxLen));
    data.assign(reinterpret_cast<const char*>(bytes + 1), len);
  }
  // A validator may have written `data` itself, so the limit is applied on both paths.
  if (static_cast<int>(data.size()) > maxLen) data.resize(static_cast<size_t>(maxLen));
  SelectAll(true);
}

void TInputLine::SetText(std::string_view s) {
  data.assign(WholeCharactersWithin(s, static_cast<size_t>(maxLen)));
  curPos = static_cast<int>(data.size());
  selStart = selEnd = 0;
  firstPos = 0;
  ScrollToCursor();
  DrawView();
}

bool TInputLine::CanScroll(int delta) const {
  if (delta < 0) return firstPos > 0;
  if (delta > 0) return CellsBetween(data, firstPos, static_cast<int>(data.size())) + 2 > size.x;
  return false;
}

void TInputLine::Draw() {
  uint8_t color = static_cast<uint8_t>(GetColor(GetState(sfFocused) ? cActive : cPassive));
  TDrawBuffer b;
  b.MoveChar(0, ' ', color, size.x);
  int visible = std::max(0, size.x - 2);
  if (firstPos < static_cast<int>(data.size()))
    b.MoveUtf8(1, std::string_view(data).substr(static_cast<size_t>(firstPos)), color, 0, visible);
  uint8_t arrows = static_cast<uint8_t>(GetColor(cArrows));
  if (CanScroll(1)) b.MoveChar(size.x - 1, input_line_glyphs::kRightArrow, arrows, 1);
  if (GetState(sfFocused)) {
    if (CanScroll(-1)) b.MoveChar(0, input_line_glyphs::kLeftArrow, arrows, 1);
    int l = CellsBetween(data, firstPos, selStart);
    int r = std::min(visible, CellsBetween(data, firstPos, selEnd));
    if (l < r) b.MoveChar(l + 1, 0, static_cast<uint8_t>(GetColor(cSelected)), r - l);
  }
  WriteLine(0, 0, size.x, size.y, b);
  SetCursor(CellsBetween(data, firstPos, curPos) + 1, 0);
}

void TInputLine::SelectAll(bool enable) {
  selStart = 0;
  selEnd = enable ? static_cast<int>(data.size()) : 0;
  curPos = selEnd;
  firstPos = 0;
  ScrollToCursor();
  DrawView();
}

// Scrolls so that the cursor's cell is shown; a line too narrow to show any
// text still never starts its window past the cursor.
void TInputLine::ScrollToCursor() {
  firstPos = std::clamp(firstPos, 0, curPos);
  while (firstPos < curPos && CellsBetween(data, firstPos, curPos) > size.x - 2)
    firstPos = NextChar(data, firstPos);
}

void TInputLine::AdjustSelectBlock(int anchor) {
  selStart = std::min(anchor, curPos);
  selEnd = std::max(anchor, curPos);
}

void TInputLine::DeleteSelect() {
  if (!HasSelection()) return;
  data.erase(static_cast<size_t>(selStart), static_cast<size_t>(selEnd - selStart));
  curPos = selStart;
  selStart = selEnd = 0;
}

// Must run before each edit that ends in CheckValid, since a refusal restores whatever was saved
// last.
void TInputLine::SaveState() {
  oldData = data;
  oldCurPos = curPos;
  oldFirstPos = firstPos;
  oldSelStart = selStart;
  oldSelEnd = selEnd;
}

void TInputLine::RestoreState() {
  data = oldData;
  curPos = oldCurPos;
  firstPos = oldFirstPos;
  selStart = oldSelStart;
  selEnd = oldSelEnd;
}

bool TInputLine::CheckValid(bool noAutoFill) {
  if (!validator) return true;
  // With voOnAppend only changes that leave the cursor at the end are checked.
  if ((validator->options & voOnAppend) && curPos != static_cast<int>(data.size())) return true;
  // The validator works on a copy because it may alter the text it is given.
  std::string candidate = data;
  bool wasAtEnd = curPos == static_cast<int>(data.size());
  if (!validator->IsValidInput(candidate, noAutoFill)) {
    RestoreState();
    return false;
  }
  if (static_cast<int>(candidate.size()) > maxLen) candidate.resize(static_cast<size_t>(maxLen));
  data = candidate;
  // Keeps a cursor that was at the end there when the validator has lengthened the text.
  if (wasAtEnd || curPos > static_cast<int>(data.size())) curPos = static_cast<int>(data.size());
  return true;
}

bool TInputLine::InsertChar(std::string_view c) {
  SaveState();
  DeleteSelect();
  if (GetState(sfCursorIns) && curPos < static_cast<int>(data.size()))
    data.erase(static_cast<size_t>(curPos), static_cast<size_t>(NextChar(data, curPos) - curPos));
  // A character that does not fit whole is not typed.
  if (data.size() + c.size() > static_cast<size_t>(maxLen)) {
    RestoreState();
    return false;
  }
  data.insert(static_cast<size_t>(curPos), c);
  curPos += static_cast<int>(c.size());
  return CheckValid(false);
}

bool TInputLine::HandleKey(TEvent& event) {
  const uint16_t key = event.keyDown.keyCode;
  const bool extend = (event.keyDown.shiftState & kbShift) != 0;
  const int len = static_cast<int>(data.size());
  const int anchor = HasSelection() ? (curPos == selStart ? selEnd : selStart) : curPos;
  int target = -1;
  // clang-format off
  switch (key) {
    case kbLeft: case kbCtrlS: target = PrevChar(data, curPos); break;
    case kbRight: case kbCtrlD: target = NextChar(data, curPos); break;
    case kbHome: target = 0; break;
    case kbEnd: target = len; break;
    case kbCtrlLeft: target = PrevWord(data, curPos); break;
    case kbCtrlRight: target = NextWord(data, curPos); break;
    default: break;
  }
  // clang-format on
  if (target >= 0) {
    curPos = target;
    if (extend) {
      AdjustSelectBlock(anchor);
    } else {
      selStart = selEnd = 0;
    }
    return true;
  }
  switch (key) {
    case kbBack:
      SaveState();
      if (HasSelection()) {
        DeleteSelect();
      } else if (curPos > 0) {
        const int start = PrevChar(data, curPos);
        data.erase(static_cast<size_t>(start), static_cast<size_t>(curPos - start));
        curPos = start;
      }
      CheckValid(true);
      return true;
    case kbDel:
    case kbCtrlG:
      SaveState();
      if (HasSelection()) {
        DeleteSelect();
      } else if (curPos < len) {
        data.erase(static_cast<size_t>(curPos),
                   static_cast<size_t>(NextChar(data, curPos) - curPos));
      }
      CheckValid(true);
      return true;
    case kbIns:
    case kbCtrlV:
      SetState(sfCursorIns, !GetState(sfCursorIns));
      return true;
    case kbCtrlY:
      SaveState();
      data.clear();
      curPos = 0;
      selStart = selEnd = 0;
      CheckValid(true);
      return true;
    default:
      break;
  }
  if ((event.keyDown.shiftState & (kbAltShift | kbCtrlShift)) != 0) return false;
  // A character past ASCII goes in as its UTF-8.
  if (event.keyDown.character != 0) {
    std::string bytes;
    AppendUtf8(bytes, event.keyDown.character);
    InsertChar(bytes);
    return true;
  }
  const char c = static_cast<char>(event.keyDown.CharCode());
  if (static_cast<uint8_t>(c) >= ' ' && c != 127) {
    InsertChar(std::string_view(&c, 1));
    return true;
  }
  return false;
}

// The offset of the character under the mouse; on the right half of a wide
// character, the offset before it.
int TInputLine::MousePos(const TEvent& event) const {
  TPoint mouse = MakeLocal(event.mouse.where);
  const int cell = std::max(mouse.x, int16_t{1}) - 1;
  int pos = std::clamp(firstPos, 0, static_cast<int>(data.size()));
  int cells = 0;
  while (pos < static_cast<int>(data.size())) {
    const int next = NextChar(data, pos);
    cells += CellsBetween(data, pos, next);
    if (cells > cell) break;
    pos = next;
  }
  return pos;
}

int TInputLine::MouseDelta(const TEvent& event) const {
  TPoint mouse = MakeLocal(event.mouse.where);
  if (mouse.x <= 0) return -1;
  if (mouse.x >= size.x - 1) return 1;
  return 0;
}

void TInputLine::HandleMouse(TEvent& event) {
  int delta = MouseDelta(event);
  if (delta != 0 && CanScroll(delta)) {
    // A click on an arrow scrolls while the button is held.
    do {
      if (CanScroll(delta)) {
        firstPos = delta > 0 ? NextChar(data, firstPos) : PrevChar(data, firstPos);
        DrawView();
      }
    } while (MouseEvent(event, evMouseAuto));
    return;
  }
  if (event.mouse.doubleClick) {
    SelectAll(true);
    return;
  }
  int anchor = MousePos(event);
  do {
    if (event.what == evMouseAuto) {
      int d = MouseDelta(event);
      if (CanScroll(d)) firstPos = d > 0 ? NextChar(data, firstPos) : PrevChar(data, firstPos);
    }
    curPos = MousePos(event);
    AdjustSelectBlock(anchor);
    DrawView();
  } while (MouseEvent(event, evMouseMove | evMouseAuto));
}

void TInputLine::HandleEvent(TEvent& event) {
  TView::HandleEvent(event);
  if (!GetState(sfSelected)) return;
  if (event.what == evMouseDown) {
    HandleMouse(event);
    ClearEvent(event);
  } else if (event.what == evKeyDown) {
    if (HandleKey(event)) {
      ScrollToCursor();
      DrawView();
      ClearEvent(event);
    }
  } else if (event.what == evCommand && event.message.command == cmPastedText &&
             event.message.infoPtr != nullptr) {
    InsertPastedLine(*static_cast<const TPastedText*>(event.message.infoPtr));
    ScrollToCursor();
    DrawView();
    ClearEvent(event);
  }
}

// Types the first line of a paste, without its line break, as if its
// characters were typed: the controls and bytes of no character in it are
// left out, and what does not fit or the validator refuses is lost.
void TInputLine::InsertPastedLine(const TPastedText& paste) {
  const std::string_view text(paste.text);
  const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  // Every character taken moves the cursor on, so no more than maxLen can be.
  int taken = 0;
  for (size_t i = 0; i < line.size();) {
    const TUtf8Char c = DecodeUtf8(line.substr(i));
    const std::string_view bytes = line.substr(i, c.length);
    i += c.length;
    if (!c.valid || !IsPrintable(c.code)) continue;
    if (InsertChar(bytes) && (taken += static_cast<int>(bytes.size())) >= maxLen) break;
  }
}

void TInputLine::SetState(uint16_t aState, bool enable) {
  TView::SetState(aState, enable);
  // Gaining the selection marks the whole text, so typing replaces it; losing it clears the mark.
  if (aState == sfSelected || (aState == sfActive && GetState(sfSelected))) {
    SelectAll(enable);
  } else if (aState == sfFocused) {
    DrawView();
  }
}

bool TInputLine::Valid(uint16_t command) {
  if (!validator) return TView::Valid(command);
  // cmValid asks about the validator's own status, not about the text. Cancel passes whatever the
  // text is; any other command needs valid text, or the line selects itself and refuses.
  if (command == cmValid) return validator->status == vsOk;
  if (command != cmCancel && !validator->Validate(data)) {
    Select();
    return false;
  }
  return true;
}
