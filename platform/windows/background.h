#pragma once
#include <cstdint>

#include "platform/views/view.h"

// The stream type of the background.
constexpr uint16_t otBackground = 30;

// The desktop's backdrop: every cell filled with one pattern character.
class TBackground : public TView {
 public:
  TBackground(const TRect& bounds, uint8_t aPattern);
  // Reads the view record and the pattern byte.
  explicit TBackground(TStream& stream);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void Store(TStream& stream) const override;

  uint8_t pattern;
};

// The desktop's usual pattern, the light shade of code page 437.
constexpr uint8_t kDesktopPattern = 176;
