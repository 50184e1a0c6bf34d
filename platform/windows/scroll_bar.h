#pragma once
#include <cstdint>

#include "platform/views/view.h"

// StandardScrollBar options.
enum : uint16_t {
  sbHorizontal = 0x0000,
  sbVertical = 0x0001,
  sbHandleKeyboard = 0x0002,
};

// The parts of a scroll bar, as ScrollStep and HandleEvent name them.
enum : int16_t {
  sbLeftArrow = 0,
  sbRightArrow = 1,
  sbPageLeft = 2,
  sbPageRight = 3,
  sbUpArrow = 4,
  sbDownArrow = 5,
  sbPageUp = 6,
  sbPageDown = 7,
  sbIndicator = 8,
};

// The stream type of a scroll bar.
constexpr uint16_t otScrollBar = 3;

// A vertical (one column wide) or horizontal bar showing a value between a
// minimum and a maximum, changed by its arrows, page areas, thumb and keys.
// Every change of the value is broadcast to the owner as cmScrollBarChanged.
class TScrollBar : public TView {
 public:
  explicit TScrollBar(const TRect& bounds);
  // Reads the view record and value, minVal, maxVal, pgStep, arStep.
  explicit TScrollBar(TStream& stream);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void Store(TStream& stream) const override;

  // Called when the value changed: tells the owner.
  virtual void ScrollDraw();
  // How far a click on `part` moves the value.
  virtual int16_t ScrollStep(int16_t part);

  // Sets everything at once; the maximum is raised to at least the minimum
  // and the value clamped between them.
  void SetParams(int16_t aValue, int16_t aMin, int16_t aMax, int16_t aPgStep, int16_t aArStep);
  void SetRange(int16_t aMin, int16_t aMax);
  void SetStep(int16_t aPgStep, int16_t aArStep);
  void SetValue(int16_t aValue);

  bool IsVertical() const { return size.x == 1; }
  // The thumb's cell along the bar (1 .. length-2).
  int ThumbPosition() const;
  // The part at a cell of the bar, in view coordinates.
  int16_t PartAt(TPoint local) const;

  int16_t value = 0;
  int16_t minVal = 0;
  int16_t maxVal = 0;
  int16_t pgStep = 1;
  int16_t arStep = 1;

  // Scroll bar palette entries.
  enum : uint8_t { cPage = 1, cArrows = 2, cThumb = 3 };

 private:
  void SetGrowModeForOrientation();
  // The length of the bar along its axis, at least 3.
  int Length() const;
  // The value that puts the thumb on a given cell.
  int16_t ValueAtPosition(int position) const;
  void RepeatClickedPart(TEvent& event, int16_t part);
  void DragThumb(TEvent& event);
  bool HandleKey(TEvent& event);
};

// Scroll bar glyphs of code page 437.
namespace scroll_bar_glyphs {
constexpr uint8_t kUp = 30;      // ▲
constexpr uint8_t kDown = 31;    // ▼
constexpr uint8_t kLeft = 17;    // ◄
constexpr uint8_t kRight = 16;   // ►
constexpr uint8_t kPage = 177;   // ▒
constexpr uint8_t kThumb = 254;  // ■
}  // namespace scroll_bar_glyphs
