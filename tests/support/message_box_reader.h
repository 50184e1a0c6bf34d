#pragma once
// Reading a running dialog or message box back in tests: header-only, for
// every layer's tests that run dialogs on the headless platform.
#include <string>
#include <vector>

#include "platform/dialogs/button.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/static_text.h"
#include "platform/windows/desktop.h"

// The dialog in front on the desktop, or none.
inline TDialog* TopDialog() { return Desktop ? dynamic_cast<TDialog*>(Desktop->current) : nullptr; }

// What a running message box shows, noted while it waits for input.
struct TSeenBox {
  bool shown = false;
  TRect bounds;
  std::string title;
  std::string text;
  TRect textBounds;
  std::vector<std::string> buttons;  // in the order they were inserted
  std::vector<TRect> buttonBounds;
  std::string focused;
  std::string defaultButton;
};

inline TSeenBox LookAtBox(TDialog* box) {
  TSeenBox seen;
  if (!box) return seen;
  seen.shown = true;
  seen.bounds = box->GetBounds();
  seen.title = box->title;
  for (int i = static_cast<int>(box->Count()) - 1; i >= 0; --i) {
    TView* v = box->At(i);
    if (auto* button = dynamic_cast<TButton*>(v)) {
      seen.buttons.push_back(button->title);
      seen.buttonBounds.push_back(button->GetBounds());
      if (button->GetState(sfFocused)) seen.focused = button->title;
      if (button->amDefault) seen.defaultButton = button->title;
    } else if (auto* text = dynamic_cast<TStaticText*>(v)) {
      seen.text = text->GetText();
      seen.textBounds = text->GetBounds();
    }
  }
  return seen;
}
