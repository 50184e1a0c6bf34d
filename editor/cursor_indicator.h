#pragma once
#include <cstdint>

#include "editor/text_point.h"
#include "platform/views/view.h"

// The stream type of the indicator (stored as a plain view).
constexpr uint16_t otCursorIndicator = 73;

// The line:column indicator set into an edit window's bottom frame row, with
// the modified mark in its first cell. It is drawn in the frame's line
// character and colour, and only knows what its editor last reported.
class TCursorIndicator : public TView {
 public:
  explicit TCursorIndicator(const TRect& bounds);
  // The plain view record; neither field is stored.
  explicit TCursorIndicator(TStream& stream);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void SetState(uint16_t aState, bool enable) override;

  // Takes the editor's cursor cell and modified flag; redraws only on a change.
  void ShowPosition(TTextPoint aPosition, bool aModified);

  // Column and line of the cursor, as the editor counts them.
  TTextPoint position;
  bool modifiedMark = false;
};
