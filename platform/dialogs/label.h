#pragma once
#include <cstdint>
#include <string_view>

#include "platform/dialogs/static_text.h"

// The stream type of a label.
constexpr uint16_t otLabel = 18;

// The caption of a control. Its hot letter (Alt+letter, or the letter alone
// when the focused control takes no text) and a click focus the linked
// control; it is drawn highlighted while that control has the focus.
class TLabel : public TStaticText {
 public:
  TLabel(const TRect& bounds, std::string_view aText, TView* aLink);
  // Reads the static text and the link as a peer reference.
  explicit TLabel(TStream& stream);

  void Draw() override;
  const TPalette* GetPalette() const override;
  void HandleEvent(TEvent& event) override;
  void Store(TStream& stream) const override;

  TView* link = nullptr;
  bool light = false;

  // Label palette entries.
  enum : uint8_t { cNormal = 1, cSelected = 2, cNormalShortcut = 3, cSelectedShortcut = 4 };

 private:
  void FocusLink();
};
