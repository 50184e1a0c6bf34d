// Long random sequences of edits, moves and undos, run on an editor and on a
// plain model of its text, compared after every step: on code-page text,
// where a character is a byte, and on UTF-8 text, where the model counts
// characters and cells by its own reading of the few characters its texts
// hold.

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "editor_globals_guard.h"
#include "editor_support.h"

namespace {

// The model counts lines by CR alone. An LF joins a break only when it directly follows a CR;
// anywhere else it is an ordinary character of its line.
constexpr char kCR = '\r';
constexpr char kLF = '\n';

// Compares unsigned values against ASCII ranges, so the result does not depend on the locale or on
// whether char is signed. A byte such as 0xE9 is not a word character.
bool IsWordChar(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_';
}

// The characters of the UTF-8 texts: two, three and four bytes, wide ones,
// a combining mark, and bytes of no character.
const std::string kEAcute = "\xC3\xA9";
const std::string kDay = "\xE6\x97\xA5";        // wide
const std::string kSmile = "\xF0\x9F\x98\x80";  // wide, no word character
const std::string kMark = "\xCC\x81";           // combining acute

// The editor's behaviour over a flat string: no gap, no counters kept up to
// date, everything recomputed from the text.
struct EditorModel {
  // Set from the configuration, not detected from the text. When false, each byte is one
  // character, and one cell unless it is a TAB.
  bool utf8 = false;
  std::string text;
  // Byte offsets held as int, so that sums beyond 16 bits do not wrap. The cursor normally sits at
  // one end of the selection; a refused Replace can leave an empty selection away from it.
  int cursor = 0, selFirst = 0, selLast = 0;
  // Kept in text order around the cursor: what is deleted before the cursor goes to the front,
  // what is deleted after it to the back.
  std::string kept;  // deleted text kept for undo
  // The number of bytes directly before the cursor that were inserted since the undo record was
  // last cleared. Undo takes exactly these away.
  int inserted = 0;
  // Nonzero only while Undo runs: the size of the text on its way back, which no longer counts in
  // `kept` but still needs room in the buffer.
  int restoring = 0;
  bool undoEnabled = true, isClipboard = false;
  bool modified = false, selecting = false, overwrite = false, autoIndent = false;
  int scrollX = 0, scrollY = 0;
  int width = 0, height = 0;
  // Whether the buffer can make room for `need` bytes while holding `live`.
  std::function<bool(int need, int live)> fits;

  int Length() const { return static_cast<int>(text.size()); }
  int Breaks(int from, int to) const {
    return static_cast<int>(std::count(text.begin() + from, text.begin() + to, kCR));
  }
  int Lines() const { return Breaks(0, Length()) + 1; }

  // The result can lie beyond `p`. When `p` is between a CR and its LF and the cursor is not
  // there, the LF is skipped, so the line starts at p + 1. With the cursor at that place the pair
  // counts as split, and the LF begins the line. An LF at offset 0 is never skipped.
  int LineStart(int p) const {
    int i = p;
    while (i > 0 && text[i - 1] != kCR) --i;
    if (i == 0) return 0;
    if (i != cursor && i != Length() && text[i] == kLF) ++i;
    return i;
  }
  int LineEnd(int p) const {
    while (p < Length() && text[p] != kCR) ++p;
    return p;
  }
  // UTF-8: the bytes of the sequence at `p`, 1 for a byte of none; no
  // sequence reaches past `end`.
  int SequenceLength(int p, int end) const {
    // The lead byte only proposes a length. A sequence cut off by `end`, or one with a byte that
    // is not a continuation, counts as single bytes: E6 97 followed by "a" is two characters of
    // one byte and then the letter.
    const auto lead = static_cast<unsigned char>(text[p]);
    const int n = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 1;
    if (p + n > end) return 1;
    for (int i = 1; i < n; ++i) {
      if ((static_cast<unsigned char>(text[p + i]) & 0xC0) != 0x80) return 1;
    }
    return n;
  }
  // A character never reaches over the cursor.
  int UnitEnd(int p) const { return p < cursor ? cursor : Length(); }
  std::string Sequence(int p) const { return text.substr(p, SequenceLength(p, UnitEnd(p))); }
  bool IsMarkAt(int p) const { return Sequence(p) == kMark; }
  // A printable character that is not a mark takes the marks after it.
  bool TakesMarks(int p) const {
    // Among single bytes only printable ASCII takes marks. After a TAB, a line break or a stray
    // byte, a mark stands as a character of its own.
    const std::string c = Sequence(p);
    if (c.size() == 1) return c[0] >= 0x20 && c[0] < 0x7F;
    return c != kMark;
  }
  // The bytes of the character at `p`: its sequence and the marks it takes.
  int UnitLength(int p) const {
    // An "e" with one mark is 1 + 2 = 3 bytes. If the cursor stands between them, `end` stops the
    // search there, and the letter and the mark are two characters.
    const int end = UnitEnd(p);
    int q = p + SequenceLength(p, end);
    if (TakesMarks(p)) {
      while (q < end && text.compare(q, kMark.size(), kMark) == 0)
        q += static_cast<int>(kMark.size());
    }
    return q - p;
  }
  // Looks only at the first sequence, so marks that a character has taken add no cells, while a
  // mark standing alone fills one.
  int UnitCells(int p) const {
    const std::string c = Sequence(p);
    return c == kDay || c == kSmile ? 2 : 1;
  }
  bool WordAt(int p) const {
    if (!utf8) return IsWordChar(text[p]);
    const std::string c = Sequence(p);
    // Marks belong to words as letters do.
    return c.size() == 1 ? IsWordChar(c[0]) : c == kEAcute || c == kDay || c == kMark;
  }
  // The starts of the characters from `from` up to `to`, reading forwards.
  std::vector<int> UnitStarts(int from, int to) const {
    // CR and LF get separate starts here, so a random offset can fall between them. That is how
    // the split-pair rules come to be tested.
    std::vector<int> starts;
    for (int q = from; q < to; q += UnitLength(q)) starts.push_back(q);
    return starts;
  }

  int NextChar(int p) const {
    // Also makes sure that text[p + 1] exists for the test on the next line.
    if (p >= Length() - 1) return Length();
    // A CR LF pair is one step, unless the cursor stands between the two; then each is a step of
    // its own.
    if (text[p] == kCR && text[p + 1] == kLF && p + 1 != cursor) return p + 2;
    return utf8 ? std::min(p + UnitLength(p), Length()) : p + 1;
  }
  int PrevChar(int p) const {
    // Offsets 0 and 1 both lead to 0, and text[p - 2] below is never read before the start of the
    // text.
    if (p <= 1) return 0;
    if (text[p - 2] == kCR && text[p - 1] == kLF && p - 1 != cursor) return p - 2;
    if (!utf8) return p - 1;
    // Read forwards from the last line break, or from the cursor.
    int from = p - 1;
    while (from > 0 && text[from - 1] != kCR && text[from - 1] != kLF) --from;
    // No character reaches over the cursor, so a cursor before `p` is a sure character start.
    // `from` stays below `p`, which means the list of starts is never empty when its last entry is
    // taken.
    if (cursor < p) from = std::max(from, cursor);
    return UnitStarts(from, p).back();
  }
  int NextLine(int p) const { return NextChar(LineEnd(p)); }
  // From a line's start this is the line before; from inside a line it is the start of that same
  // line. MoveCursorTo relies on both results.
  int PrevLine(int p) const { return LineStart(PrevChar(p)); }
  // Skips the rest of the current word and then the gap after it. In "one two" both offset 0 and
  // offset 3 lead to 4.
  int NextWord(int p) const {
    while (p < Length() && WordAt(p)) p = NextChar(p);
    while (p < Length() && !WordAt(p)) p = NextChar(p);
    return p;
  }
  // Goes the other way round: first back over the gap, then to the front of the word, so in "one
  // two" offset 4 leads to 0.
  int PrevWord(int p) const {
    while (p > 0 && !WordAt(PrevChar(p))) p = PrevChar(p);
    while (p > 0 && WordAt(PrevChar(p))) p = PrevChar(p);
    return p;
  }
  // The cells from `p`: a TAB to the next multiple of 8, a character its cells.
  int Advance(int p, int column) const {
    if (text[p] == '\t') return (column / 8 + 1) * 8;
    return column + (utf8 ? UnitCells(p) : 1);
  }
  int Step(int p) const { return utf8 ? UnitLength(p) : 1; }
  // Needs `start` to be a line start no later than `p`; with a later start the loop does not run
  // and the result is 0.
  int Column(int start, int p) const {
    int column = 0;
    for (int i = start; i < p; i += Step(i)) column = Advance(i, column);
    return column;
  }
  // Returns the last offset that does not pass `column`. With a TAB at the line's start, column 3
  // jumps to 8, so the result is the offset before the TAB. A line that is too short gives its
  // end, and a negative column gives `p` itself.
  int OffsetAtColumn(int p, int column) const {
    const int start = p;
    int previous = p;
    int c = 0;
    while (c < column && p < Length() && text[p] != kCR) {
      c = Advance(p, c);
      previous = p;
      p = std::min(p + Step(p), Length());
    }
    return c > column && p > start ? previous : p;
  }
  // The column is measured once at the start, so short lines passed on the way do not reduce it.
  int MoveLines(int p, int count) const {
    int start = LineStart(p);
    int column = Column(start, p);
    int previous = p, q = start;
    for (; count < 0; ++count) previous = q, q = PrevLine(q);
    for (; count > 0; --count) previous = q, q = NextLine(q);
    return q != previous ? OffsetAtColumn(q, column) : q;
  }

  TTextPoint CursorCell() const { return {Column(LineStart(cursor), cursor), Breaks(0, cursor)}; }

  // The outer max comes last, so a text with fewer lines than the view gives 0 and not a negative
  // origin. At a width of 20 the largest scrollX is 256 - 20 = 236.
  void ScrollTo(int x, int y) {
    scrollX = std::max(0, std::min(x, 256 - width));
    scrollY = std::max(0, std::min(y, Lines() - height));
  }
  bool CursorLineVisible() const {
    int y = CursorCell().y;
    return scrollY <= y && y < scrollY + height;
  }
  void BringCursorIntoView(bool center) {
    TTextPoint cell = CursorCell();
    if (center) {
      ScrollTo(cell.x - width + 1, cell.y - height / 2);
    } else {
      ScrollTo(std::max(cell.x - width + 1, std::min(scrollX, static_cast<int>(cell.x))),
               std::max(cell.y - height + 1, std::min(scrollY, static_cast<int>(cell.y))));
    }
  }

  // Clears text, selection, undo record and scroll place, but leaves the selecting, overwrite and
  // indent modes as they were.
  void Load(const std::string& t) {
    text = t;
    cursor = selFirst = selLast = 0;
    kept.clear();
    inserted = 0;
    modified = false;
    scrollX = scrollY = 0;
  }

  // Swaps the selection for `source` at the cursor; typing, deleting, inserting, breaking lines
  // and undoing all go through here. Returns false when the buffer has no room, in which case text
  // and undo record stay as they were.
  bool Replace(const std::string& source, bool allowUndo, bool selectText) {
    // Done before the early return, so even an edit with nothing to do ends the keyboard
    // selection.
    selecting = false;
    const int selLength = selLast - selFirst;
    const int length = static_cast<int>(source.size());
    if (selLength == 0 && length == 0) return true;
    int keep = 0;
    if (allowUndo) {
      if (cursor == selFirst) {
        // Text after the cursor was not typed in this run of edits, so all of it is kept for undo.
        keep = selLength;
      } else if (selLength > inserted) {
        // The last `inserted` bytes before the cursor are new and need no undo copy. With 10 bytes
        // selected and 4 of them new, the first 6 are kept; with all of them new, nothing is.
        keep = selLength - inserted;
      }
    }
    const int held = Length() + static_cast<int>(kept.size());
    // Kept text takes room in the same buffer. With 30 bytes of text and 5 kept, replacing 3 old
    // bytes by 10 needs 35 - 3 + 3 + 10 = 45 bytes.
    const int need = held - selLength + keep + length;
    // An edit that needs no more than is already held is not refused, so deleting works even in a
    // full buffer.
    if (need > held && (need > MaxEditBytes || !fits(need, held + restoring))) {
      // A refused edit still drops the selection, and the cursor may then be away from it. The
      // next edit has to allow for that.
      selLast = selFirst;
      return false;
    }
    // An empty selection left before the cursor by a failed edit: the bytes go
    // in at the cursor, and only they may become the selection.
    if (selLength == 0) selFirst = selLast = cursor;
    // Counted before the erase, because afterwards the breaks are gone and the scroll correction
    // below still needs their number.
    const int selLines = Breaks(selFirst, selLast);
    if (cursor == selLast) {
      if (allowUndo) {
        kept = text.substr(selFirst, keep) + kept;
        // The deleted bytes that were not kept are the new ones, so they no longer count as
        // inserted.
        inserted -= selLength - keep;
      }
      text.erase(selFirst, selLength);
      cursor = selFirst;
    } else if (cursor == selFirst) {
      if (allowUndo) kept += text.substr(selFirst, selLength);
      text.erase(selFirst, selLength);
    }
    const int cursorLine = Breaks(0, cursor);
    if (scrollY > cursorLine) scrollY = std::max(scrollY - selLines, cursorLine);
    text.insert(cursor, source);
    cursor += length;
    // selFirst already marks where the new text begins, so with selectText set the selection
    // covers just that text.
    if (!selectText) selFirst = cursor;
    selLast = cursor;
    if (allowUndo) inserted += length;
    // The number of lines may have shrunk, so the origin is limited again to what the text now
    // allows.
    scrollY = std::max(0, std::min(scrollY, Lines() - height));
    if (!isClipboard) modified = true;
    return true;
  }

  // Moving the cursor forgets the undo record, because both parts of it are tied to the cursor's
  // place. A new selection that leaves the cursor where it is keeps the record.
  void SelectRange(int first, int last, bool atStart) {
    int p = atStart ? first : last;
    if (p != cursor) {
      cursor = p;
      kept.clear();
      inserted = 0;
    }
    selFirst = first;
    selLast = last;
  }
  void MoveCursorTo(int p, uint8_t mode) {
    int anchor = p;
    // The anchor is the end of the selection opposite the cursor; that end stays while the cursor
    // moves.
    if (mode & selectExtend) anchor = cursor == selFirst ? selLast : selFirst;
    if (p < anchor) {
      if (mode & selectLines) {
        // By whole lines, the front goes back to the start of its line and the back goes on to the
        // start of the next. An anchor already at a line start stays there, since PrevLine
        // followed by NextLine returns to it.
        p = PrevLine(NextLine(p));
        anchor = NextLine(PrevLine(anchor));
      }
      SelectRange(p, anchor, true);
    } else {
      if (mode & selectLines) {
        // When moving forwards the roles are exchanged: `p` takes in its whole line including the
        // break, and the anchor goes back to its line's start.
        p = NextLine(p);
        anchor = PrevLine(NextLine(anchor));
      }
      SelectRange(anchor, p, false);
    }
  }
  void DeleteSelection() { Replace("", undoEnabled, false); }
  // Needs start <= cursor <= end. With selectionFirst, an existing selection is deleted in place
  // of the span.
  void DeleteSpan(int start, int end, bool selectionFirst) {
    if (selectionFirst && selFirst != selLast) {
      DeleteSelection();
      return;
    }
    // The part after the cursor goes first, then the part before it. In both calls the cursor
    // stays where it is, so SelectRange keeps the undo record and one undo brings the whole span
    // back.
    SelectRange(cursor, end, true);
    DeleteSelection();
    SelectRange(start, cursor, false);
    DeleteSelection();
  }
  void Type(const std::string& c) {
    // Asked before the edit, since Replace may change both the cursor's line and the scroll
    // origin.
    bool center = !CursorLineVisible();
    // Overwriting works by selecting the next character and replacing it. At a line's end nothing
    // is selected, so the break survives and the typed text is inserted.
    if (overwrite && selFirst == selLast && LineEnd(cursor) != cursor) {
      selFirst = cursor;
      selLast = NextChar(cursor);
    }
    Replace(c, undoEnabled, false);
    BringCursorIntoView(center);
  }
  void BreakLine() {
    // The indent is copied before the break goes in and stops at the cursor. With the cursor after
    // two of four leading spaces, the new line gets two.
    int i = LineStart(cursor);
    std::string indent;
    while (i < cursor && (text[i] == ' ' || text[i] == '\t')) indent.push_back(text[i++]);
    Replace("\r\n", undoEnabled, false);
    if (autoIndent) Replace(indent, undoEnabled, false);
  }
  // Selects the inserted bytes before the cursor and puts the kept text in their place. In "abc"
  // with the cursor at 2, one byte inserted and "xy" kept, the "b" gives way and "axyc" results,
  // with "xy" selected.
  void Undo() {
    if (kept.empty() && inserted == 0) return;
    selFirst = cursor - inserted;
    selLast = cursor;
    std::string back = kept;
    // The record is emptied first and Replace runs with undo off, so undoing leaves nothing that a
    // second undo could reverse.
    kept.clear();
    inserted = 0;
    restoring = static_cast<int>(back.size());
    Replace(back, false, true);
    restoring = 0;
  }
};

// One configuration of the editor under test.
struct ModelConfig {
  const char* name;
  bool growing;
  uint16_t capacity;  // fixed buffers
  size_t budget;      // buffer memory
  bool undoEnabled;
  bool clipboard;
  // Seeds the generator of the run, so a failing row repeats the same steps when it is run again
  // with the same standard library.
  uint32_t seed;
  int steps;
  // Compared in both directions: a row marked false fails if the prompt appears, and a row marked
  // true fails if it does not.
  bool reachesOutOfMemory;
  bool utf8;
};

// GoogleTest finds this overload through the argument's type and prints the name and seed of a
// failing row instead of its raw bytes.
void PrintTo(const ModelConfig& c, std::ostream* os) { *os << c.name << ", seed " << c.seed; }

// Owns an editor and a model set up alike, applies the same random operation to both and compares
// them after each one.
class ModelRun {
 public:
  explicit ModelRun(const ModelConfig& aConfig)
      : config(aConfig), memory(aConfig.budget), generator(aConfig.seed) {
    const TRect bounds(0, 0, 20, 6);
    if (aConfig.growing) {
      editor = std::make_unique<TGrowingEditor>(bounds);
      // Copied into a local so that the lambda holds the number itself and not a reference to the
      // constructor's argument.
      const size_t budget = aConfig.budget;
      model.fits = [budget](int need, int live) {
        // A growing buffer must hold the larger of what is needed and what is still live, rounded
        // up to the block size the editor asks for.
        return TGrowingEditor::Rounded(static_cast<uint32_t>(std::max(need, live))) <= budget;
      };
    } else {
      editor = std::make_unique<TTextEditor>(bounds, nullptr, nullptr, nullptr, aConfig.capacity);
      const int capacity = editor->capacity;  // 0 when the memory refused it
      model.fits = [capacity](int need, int) { return need <= capacity; };
    }
    editor->undoEnabled = model.undoEnabled = aConfig.undoEnabled;
    model.isClipboard = aConfig.clipboard;
    // Being the global clipboard editor is what sets this editor apart; the model has isClipboard
    // for it and then never marks the text as modified.
    if (aConfig.clipboard) ClipboardEditor = editor.get();
    // Must agree with `bounds` above, or paging, centring and the scroll limits would differ
    // between the two sides.
    model.width = 20;
    model.height = 6;
    model.utf8 = aConfig.utf8;
    SetCharacterSet();
  }
  ModelRun(const ModelRun&) = delete;
  ModelRun& operator=(const ModelRun&) = delete;

  void Run() {
    if (!config.growing) {
      // With a capacity of 0 the limit is 0 and the starting text is empty.
      std::string start = RandomText(std::min<int>(editor->capacity, 40));
      LoadText(*editor, start);
      // Set a second time after loading, so that the character set does not depend on what
      // LoadText made of the random bytes.
      SetCharacterSet();
      model.Load(start);
      Check("load");
    }
    // Stops at the first failure, so that the trace names the step where the two sides parted and
    // not the ones that follow from it.
    for (step = 0; step < config.steps && !::testing::Test::HasFailure(); ++step) {
      std::string what = Step();
      Check(what);
    }
  }

 private:
  // The kind of text under test, whatever the loaded bytes are.
  void SetCharacterSet() {
    editor->characterSet = config.utf8 ? TCharacterSet::utf8 : TCharacterSet::codePage;
  }

  // Gives 0 to n - 1, so `n` must be at least 1. Callers add 1 where the end of the text is a
  // valid choice.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(generator); }
  // A place in the text; in UTF-8 text always between characters, as the
  // commands place the cursor.
  int Offset() {
    if (!config.utf8) return Pick(model.Length() + 1);
    std::vector<int> places = model.UnitStarts(0, model.Length());
    // The end of the text is a place for the cursor but no character's start, so it is added by
    // hand.
    places.push_back(model.Length());
    return places[static_cast<size_t>(Pick(static_cast<int>(places.size())))];
  }

  std::string RandomText(int maxLength) {
    static const std::vector<std::string> codePagePieces = {
        "a",  "b",  "Zz",   " ",  "\t",   "_",        "\r\n",
        "\r", "\n", "word", "  ", "\xE9", "\r\n\r\n", "x\ry\nz"};
    static const std::vector<std::string> utf8Pieces = {
        "a",  "Zz",   " ",         "\t",  "\r\n", "\r",       "\n",      "word", kEAcute,
        kDay, kSmile, "e" + kMark, kMark, "\xE9", "\xE6\x97", "x\ry\nz", "_"};
    const std::vector<std::string>& pieces = config.utf8 ? utf8Pieces : codePagePieces;
    std::string s;
    int count = Pick(maxLength / 2 + 1);
    for (int i = 0; i < count && static_cast<int>(s.size()) < maxLength; ++i) {
      const std::string& piece = pieces[static_cast<size_t>(Pick(static_cast<int>(pieces.size())))];
      // UTF-8 text is cut only between pieces, so that no sequence of the
      // model's characters is made by chance.
      if (config.utf8 && static_cast<int>(s.size() + piece.size()) > maxLength) break;
      s += piece;
    }
    // Reached with too long a text only for code-page pieces. The cut may split a CR LF pair and
    // leave a lone CR at the end.
    if (static_cast<int>(s.size()) > maxLength) s.resize(maxLength);
    return s;
  }

  // A cursor target reached the way a command reaches it, compared on both sides.
  int Target() {
    TTextEditor& e = *editor;
    const uint16_t c = e.cursorOffset;
    // From -4 to 4, so moves go both ways and also include none at all.
    const int k = static_cast<int16_t>(Pick(9) - 4);
    int expected = 0, actual = 0;
    const int16_t lines = static_cast<int16_t>(k);
    // Five lines is a page here, one less than the six rows of the view; the moves reach up to 20
    // lines.
    const int16_t pages = static_cast<int16_t>(5 * k);
    // clang-format off
    switch (Pick(11)) {
      case 0: expected = model.PrevChar(c), actual = e.PrevCharOf(c); break;
      case 1: expected = model.NextChar(c), actual = e.NextCharOf(c); break;
      case 2: expected = model.PrevWord(c), actual = e.PrevWordOf(c); break;
      case 3: expected = model.NextWord(c), actual = e.NextWordOf(c); break;
      case 4: expected = model.LineStart(c), actual = e.LineStartOf(c); break;
      case 5: expected = model.LineEnd(c), actual = e.LineEndOf(c); break;
      case 6: expected = model.MoveLines(c, lines), actual = e.MoveLines(c, lines); break;
      case 7: expected = model.MoveLines(c, pages), actual = e.MoveLines(c, pages); break;
      case 8: expected = 0, actual = 0; break;
      case 9: expected = actual = model.Length(); break;
      default: expected = actual = Offset(); break;
    }
    // clang-format on
    EXPECT_EQ(actual, expected) << "cursor target at step " << step;
    // Both sides go on with the model's value, so a wrong target is reported here and does not
    // make the two drift apart.
    return expected;
  }

  // Picks one operation, carries it out on the editor and on the model, and returns a description
  // for the failure trace. Random choices are made once and shared by both sides.
  std::string Step() {
    TTextEditor& e = *editor;
    // Phases of mostly inserting let the text grow until the buffer is full.
    const bool growing = (step / 400) % 2 == 0;
    // In steps 0 to 399, 800 to 1199 and so on, half of the picks go straight to the insertion in
    // case 4. The phases between them use the 16 cases evenly, so that the text can shrink again.
    switch (growing && Pick(2) == 0 ? 4 : Pick(16)) {
      case 0:
      case 1: {
        int p = Target();
        uint8_t mode = static_cast<uint8_t>(Pick(4));
        // Extending during a keyboard selection is up to the caller of MoveCursorTo, so the flag
        // is added here for both sides.
        if (model.selecting) mode |= selectExtend;
        e.MoveCursorTo(static_cast<uint16_t>(p), mode);
        model.MoveCursorTo(p, mode);
        return "move to " + std::to_string(p) + " mode " + std::to_string(mode);
      }
      case 2:
      case 3: {
        if (config.utf8) {
          static const std::string typed[] = {"a", " ", "\t", "Q", kEAcute, kDay, kSmile, kMark};
          const std::string& c = typed[Pick(static_cast<int>(std::size(typed)))];
          // The bytes of a character go in as one call, so the edit is accepted or refused as a
          // whole.
          e.TypeBytes(reinterpret_cast<const uint8_t*>(c.data()), static_cast<uint16_t>(c.size()));
          model.Type(c);
          return "type \"" + c + "\"";
        }
        static const char typed[] = "ab \t_x\xE9Q9";
        // The 1 taken off leaves out the terminating null of the string literal.
        char ch = typed[Pick(static_cast<int>(sizeof typed) - 1)];
        e.TypeCharacter(static_cast<uint8_t>(ch));
        model.Type(std::string(1, ch));
        return "type " + std::to_string(static_cast<unsigned char>(ch));
      }
      case 4: {
        std::string s = RandomText(24);
        bool selectText = Pick(2) == 1;
        bool ok = Insert(e, s, selectText);
        bool modelOk = model.Replace(s, model.undoEnabled, selectText);
        // The result is compared as well as the text, so both sides must refuse an insertion at
        // the same moment.
        EXPECT_EQ(ok, modelOk) << "insert result at step " << step;
        return "insert \"" + s + "\"";
      }
      case 5: {
        e.DeleteSelection();
        model.DeleteSelection();
        return "delete selection";
      }
      case 6:
      case 7: {
        const uint16_t c = e.cursorOffset;
        int kind = Pick(6);
        // Both tables are filled before either side changes. The kinds are previous character,
        // next character, next word, back to the line's start, on to its end, and the whole line
        // with its break.
        const int ms[6][2] = {{model.PrevChar(c), c}, {c, model.NextChar(c)},
                              {c, model.NextWord(c)}, {model.LineStart(c), c},
                              {c, model.LineEnd(c)},  {model.LineStart(c), model.NextLine(c)}};
        const uint16_t es[6][2] = {{e.PrevCharOf(c), c}, {c, e.NextCharOf(c)},
                                   {c, e.NextWordOf(c)}, {e.LineStartOf(c), c},
                                   {c, e.LineEndOf(c)},  {e.LineStartOf(c), e.NextLineOf(c)}};
        // Only the two single-character deletions remove an existing selection instead of their
        // span.
        bool selectionFirst = kind < 2;
        EXPECT_EQ(es[kind][0], ms[kind][0]);
        EXPECT_EQ(es[kind][1], ms[kind][1]);
        e.DeleteSpan(es[kind][0], es[kind][1], selectionFirst);
        model.DeleteSpan(ms[kind][0], ms[kind][1], selectionFirst);
        return "delete span kind " + std::to_string(kind);
      }
      case 8: {
        e.BreakLine();
        model.BreakLine();
        return "break line";
      }
      case 9:
      case 10: {
        e.UndoLastEdit();
        model.Undo();
        return "undo";
      }
      case 11: {
        int a = Offset(), b = Offset();
        // SelectRange takes its ends in order; which of them gets the cursor is decided separately
        // by atStart.
        if (a > b) std::swap(a, b);
        bool atStart = Pick(2) == 1;
        e.SelectRange(static_cast<uint16_t>(a), static_cast<uint16_t>(b), atStart);
        model.SelectRange(a, b, atStart);
        return "select " + std::to_string(a) + ".." + std::to_string(b);
      }
      case 12: {
        if (Pick(2)) {
          e.BeginKeyboardSelection();
          // An empty selection at the cursor leaves the cursor in place, so starting a selection
          // must not lose the undo record.
          model.SelectRange(model.cursor, model.cursor, false);
          model.selecting = true;
          return "begin selection";
        }
        e.ClearSelection();
        model.SelectRange(model.cursor, model.cursor, false);
        model.selecting = false;
        return "clear selection";
      }
      case 13: {
        e.ToggleOverwrite();
        model.overwrite = !model.overwrite;
        return "toggle overwrite";
      }
      case 14: {
        e.autoIndentMode = !e.autoIndentMode;
        model.autoIndent = !model.autoIndent;
        return "toggle auto-indent";
      }
      default: {
        // Runs from -20 to 279 across and from two rows above the text to beyond its last line, so
        // the limits at both ends are tested.
        int x = Pick(300) - 20, y = Pick(model.Lines() + 4) - 2;
        e.ScrollOriginTo(static_cast<int16_t>(x), static_cast<int16_t>(y));
        model.ScrollTo(x, y);
        return "scroll";
      }
    }
  }

  // Compares the whole visible state first and then navigation. SCOPED_TRACE adds configuration,
  // seed, step and operation to each failure reported below.
  void Check(const std::string& what) {
    const TTextEditor& e = *editor;
    SCOPED_TRACE(std::string(config.name) + " seed " + std::to_string(config.seed) + " step " +
                 std::to_string(step) + ": " + what);
    EXPECT_EDITOR_SOUND(e);
    EXPECT_EQ(TextOf(e), model.text);
    EXPECT_EQ(e.cursorOffset, model.cursor);
    EXPECT_EQ(e.selFirst, model.selFirst);
    EXPECT_EQ(e.selLast, model.selLast);
    EXPECT_EQ(KeptTextOf(e), model.kept);
    EXPECT_EQ(e.undoInserted, model.inserted);
    EXPECT_EQ(e.cursorCell, model.CursorCell());
    EXPECT_EQ(e.contentExtent, (TTextPoint{256, model.Lines()}));
    // The expected values are the cursor's line and the start of that line, not the first row of
    // the view, which scrollOrigin holds.
    EXPECT_EQ(e.topLine, e.cursorCell.y);
    EXPECT_EQ(e.topLineOffset, model.LineStart(model.cursor));
    EXPECT_EQ(e.scrollOrigin, (TTextPoint{model.scrollX, model.scrollY}));
    EXPECT_EQ(e.modified, model.modified);
    EXPECT_EQ(e.selecting, model.selecting);
    EXPECT_EQ(e.overwriteMode, model.overwrite);
    // Between commands no lock, no postponed update and no half-done undo may remain.
    EXPECT_EQ(e.lockDepth, 0);
    EXPECT_EQ(e.pendingUpdates, 0);
    EXPECT_EQ(e.restoringKept, 0);
    if (config.growing) {
      // A growing buffer is exactly as large as its text and kept bytes require, so it must shrink
      // after deletions as well as grow.
      EXPECT_EQ(e.capacity, TGrowingEditor::Rounded(uint32_t{e.textLength} + e.undoDeleted));
    }
    // Navigation from a few places, against the plain definitions.
    for (int i = 0; i < 4; ++i) {
      // The cursor's own place comes first, because the rules for split pairs and characters
      // change there; three random places follow.
      const int p = i == 0 ? model.cursor : Offset();
      const uint16_t q = static_cast<uint16_t>(p);
      const int start = model.LineStart(p);
      ASSERT_EQ(e.LineStartOf(q), start) << "at " << p;
      ASSERT_EQ(e.LineEndOf(q), model.LineEnd(p)) << "at " << p;
      ASSERT_EQ(e.NextCharOf(q), model.NextChar(p)) << "at " << p;
      ASSERT_EQ(e.PrevCharOf(q), model.PrevChar(p)) << "at " << p;
      ASSERT_EQ(e.NextWordOf(q), model.NextWord(p)) << "at " << p;
      ASSERT_EQ(e.PrevWordOf(q), model.PrevWord(p)) << "at " << p;
      // Between a CR and its LF the line start lies after `p`, and there is no column to measure.
      if (start <= p) {
        const int column = model.Column(start, p);
        ASSERT_EQ(e.ColumnOf(static_cast<uint16_t>(start), q), column) << "at " << p;
        // Tries the columns from one before the true one to two after it, which covers a negative
        // column, the inside of a TAB or wide character, and places past the line's end.
        ASSERT_EQ(
            e.OffsetAtColumn(static_cast<uint16_t>(start), static_cast<int16_t>(column + i - 1)),
            model.OffsetAtColumn(start, column + i - 1))
            << "at " << p;
      }
    }
  }

  ModelConfig config;
  // Declared before the editor, so the budget is in force when the editor's buffer is allocated
  // and lasts until the editor is gone.
  ScopedBufferMemory memory;
  std::mt19937 generator;
  std::unique_ptr<TTextEditor> editor;
  EditorModel model;
  int step = 0;
  // Last, so that the globals are put back before the editors they may
  // point to go.
  TEditorGlobalsGuard globals;
};

class EditorModelTest : public ::testing::TestWithParam<ModelConfig> {};

TEST_P(EditorModelTest, MatchesThePlainModelAfterEveryStep) {
  // Created before the run, so that prompts raised while the editor is being built are recorded
  // too.
  PromptRecorder prompts;
  ModelRun run(GetParam());
  run.Run();
  // The configurations meant to run out of room must have done so.
  const bool reported =
      std::count(prompts.Requests().begin(), prompts.Requests().end(), dlgOutOfMemory) > 0;
  // Without this check, a row meant to fill its buffer could stop doing so unnoticed and the
  // refusal paths would go untested.
  EXPECT_EQ(reported, GetParam().reachesOutOfMemory);
}

const ModelConfig kConfigs[] = {
    // name, growing, capacity, budget, undo, clipboard, seed, steps, out of memory, UTF-8
    {"tiny fixed buffer", false, 48, 1 << 20, true, false, 1, 6000, true, false},
    {"tiny fixed buffer", false, 48, 1 << 20, true, false, 2, 6000, true, false},
    {"small fixed buffer", false, 400, 1 << 20, true, false, 3, 6000, true, false},
    {"small fixed buffer", false, 400, 1 << 20, true, false, 4, 6000, true, false},
    {"fixed buffer without undo", false, 200, 1 << 20, false, true, 5, 6000, true, false},
    {"growing buffer with a small budget", true, 0, 160, true, false, 6, 6000, true, false},
    {"growing buffer with a small budget", true, 0, 160, true, false, 7, 6000, true, false},
    {"growing buffer", true, 0, 1 << 20, true, false, 8, 4000, false, false},
    {"buffer memory refuses the first block", false, 300, 100, true, false, 9, 500, true, false},
    {"UTF-8 text, tiny fixed buffer", false, 48, 1 << 20, true, false, 10, 6000, true, true},
    {"UTF-8 text, small fixed buffer", false, 400, 1 << 20, true, false, 11, 6000, true, true},
    {"UTF-8 text, small fixed buffer", false, 400, 1 << 20, true, false, 12, 6000, true, true},
    {"UTF-8 text without undo", false, 200, 1 << 20, false, true, 13, 6000, true, true},
    {"UTF-8 text, growing buffer", true, 0, 1 << 20, true, false, 14, 4000, false, true},
};

// Makes a separate test of each row, so one failing seed does not keep the others from running.
INSTANTIATE_TEST_SUITE_P(Seeds, EditorModelTest, ::testing::ValuesIn(kConfigs));

}  // namespace
