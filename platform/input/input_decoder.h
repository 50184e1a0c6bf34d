#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/event.h"

// One escape sequence a terminal sends for a key, with the key code and Shift
// state it stands for.
struct TKeySequence {
  std::string bytes;
  uint16_t keyCode = 0;
  uint8_t shiftState = 0;
};

// The sequences a terminal's description names; the decoder tries them before
// its own knowledge of the common terminals.
using TKeyTable = std::vector<TKeySequence>;

// The cursor, editing and function keys that terminals send as sequences.
enum class TNamedKey : uint8_t {
  up,
  down,
  left,
  right,
  home,
  end,
  pgUp,
  pgDn,
  ins,
  del,
  f1,
  f2,
  f3,
  f4,
  f5,
  f6,
  f7,
  f8,
  f9,
  f10,
  f11,
  f12,
};

// The PC key code of `key` pressed with `shiftState`, with the modifiers
// folded in where the PC has a code of its own (Ctrl+Left, Shift+Del, Alt+F3).
uint16_t KeyCodeOf(TNamedKey key, uint8_t shiftState);

// The Shift state that an xterm modifier parameter (1 plus a bit mask of
// Shift 1, Alt 2, Ctrl 4, Meta 8) stands for.
uint8_t ShiftOfModifier(int modifier);

// Turns the bytes a terminal sends into key and mouse events. It keeps no
// clock of its own: every call says what time it is, so tests can run it byte
// by byte on a fake clock. Timed decisions (a lone Esc, mouse auto-repeat) are
// made by Expire, or by the next Feed once their time has come.
// Mouse events: evMouseDown carries every button then held, evMouseUp the
// button released, evMouseMove and evMouseAuto the buttons held, and
// evMouseWheel one notch up or down. A bracketed paste (the terminal's
// CSI 200~ ... CSI 201~) becomes one cmPastedText command event, whose text
// stays valid until the next Pop.
class TInputDecoder {
 public:
  // How long a lone Esc (or any unfinished sequence) waits for its next byte.
  static constexpr int64_t kEscTimeoutMs = 25;
  // Two presses of the same button at the same cell within this time make a
  // double click.
  static constexpr int64_t kDoubleClickMs = 400;
  // While a button is held: the first evMouseAuto after this delay...
  static constexpr int64_t kAutoFirstDelayMs = 400;
  // ...and then one every this many milliseconds.
  static constexpr int64_t kAutoRepeatMs = 50;
  // Events waiting beyond this many are dropped rather than kept.
  static constexpr size_t kMaxQueuedEvents = 4096;
  // A paste whose next byte has not come within this time is taken as ended:
  // its end marker was lost, and the keys typed next must reach the program.
  static constexpr int64_t kPasteQuietMs = 500;
  // A paste keeps at most this many bytes. A longer one is delivered as too
  // long, and what follows of it up to its end is dropped, not typed.
  static constexpr size_t kMaxPasteBytes = size_t{1} << 20;

  explicit TInputDecoder(TKeyTable keys = {});

  // Takes bytes that arrived from the terminal at `nowMs`.
  void Feed(std::string_view bytes, int64_t nowMs);
  // Takes the oldest decoded event; false when none is waiting.
  bool Pop(TEvent& event);
  // The time of the next timed decision, or -1 when none is due.
  int64_t NextDeadline() const;
  // Makes every timed decision whose time has come by `nowMs`.
  void Expire(int64_t nowMs);
  // The Shift state reported with the latest key or mouse event taken by Pop.
  uint8_t ShiftState() const { return shiftState; }

 private:
  enum class TParse { done, needMore };

  void DecodePending(int64_t nowMs);
  TParse DecodeOne(std::string_view rest, int64_t nowMs, size_t& used);
  TParse DecodeEscape(std::string_view rest, int64_t nowMs, size_t& used);
  TParse DecodeCsi(std::string_view rest, int64_t nowMs, size_t& used);
  TParse DecodeSs3(std::string_view rest, size_t& used);
  TParse DecodeUtf8(std::string_view rest, size_t& used);
  TParse DecodeOtherTableSequence(std::string_view rest, size_t& used);
  bool DecodeTableSequence(std::string_view sequence);
  void DecodeCsiKey(std::string_view params, char final);
  void DecodeSs3Key(std::string_view params, char final);
  bool EmitCursorOrFunctionKey(char final, uint8_t modifier);
  void EmitRxvtArrow(char final, uint8_t shift);
  void DecodeAltByte(uint8_t byte);
  void DecodeControlOrText(uint8_t byte);
  void DecodeSgrMouse(std::string_view params, char final, int64_t nowMs);
  void DecodeX10Mouse(uint8_t cb, uint8_t cx, uint8_t cy, int64_t nowMs);
  void MouseReport(int code, bool release, int x, int y, int64_t nowMs);
  void ResolveUnfinished();
  size_t TakePasteBytes(std::string_view rest, int64_t nowMs);
  void AppendPasteText(std::string_view bytes);
  void EndPaste();
  void EmitWheel(int notches);
  void EmitNamedKey(TNamedKey key, uint8_t shift);
  void EmitFunctionKey(int number, uint8_t shift);
  void EmitKey(uint16_t keyCode, uint8_t shift);
  void EmitMouse(uint16_t what, uint8_t buttons, bool doubleClick);
  void Push(const TEvent& event);

  TKeyTable keyTable;
  std::string pending;        // bytes of an unfinished sequence
  int64_t pendingSince = -1;  // when its latest byte came
  std::deque<TEvent> events;
  uint8_t shiftState = 0;

  bool pasting = false;            // between a paste's start and its end
  int64_t pasteLastByte = -1;      // when its latest byte came
  TPastedText pasteText;           // the paste being received
  std::deque<TPastedText> pastes;  // the texts of the paste events in `events`
  TPastedText poppedPaste;         // the text of the paste event Pop gave last

  uint8_t heldButtons = 0;
  TPoint lastWhere;
  uint8_t lastMouseShift = 0;
  int64_t nextAuto = -1;        // -1 while no button is held
  uint8_t lastPressButton = 0;  // for double clicks
  TPoint lastPressWhere;
  int64_t lastPressTime = 0;
  bool lastPressWasDouble = false;
};
