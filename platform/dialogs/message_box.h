#pragma once
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "platform/dialogs/format_string.h"
#include "platform/screen/rect.h"

class TGroup;

// Message box options: one kind (the low two bits) and any of the buttons.
enum : uint16_t {
  mfWarning = 0x0000,       // titled "Warning"
  mfError = 0x0001,         // titled "Error"
  mfInformation = 0x0002,   // titled "Information"
  mfConfirmation = 0x0003,  // titled "Confirm"
  mfYesButton = 0x0100,     // "~Y~es", cmYes
  mfNoButton = 0x0200,      // "~N~o", cmNo
  mfOKButton = 0x0400,      // "O~K~", cmOK
  mfCancelButton = 0x0800,  // "Cancel", cmCancel
  mfYesNoCancel = mfYesButton | mfNoButton | mfCancelButton,
  mfOKCancel = mfOKButton | mfCancelButton,
};

// The size of the box MessageBox centres on the desktop.
constexpr int kMessageBoxWidth = 40;
constexpr int kMessageBoxHeight = 9;

// Shows `text`, formatted from "%s" and "%d" parameters, in a modal box of 40
// by 9 cells centred on the desktop, with the buttons asked for centred on its
// last rows (the first of them the default and focused). Answers the command
// of the button pressed; cmCancel for Esc or the close icon.
uint16_t MessageBox(std::string_view text, std::initializer_list<TFormatArg> params,
                    uint16_t options);
// The same in the rectangle `bounds`, in the desktop's coordinates.
uint16_t MessageBoxRect(const TRect& bounds, std::string_view text,
                        std::initializer_list<TFormatArg> params, uint16_t options);

// The group that message boxes are placed on and run in: the program's
// current desktop. The program layer links the dialogs, not the other way
// round, so the program installs a function that returns its desktop (the
// desktop may be replaced while the program runs). While none is installed,
// or it returns none, a message box shows nothing and answers cmCancel.
using TMessageBoxOwner = TGroup* (*)();
void SetMessageBoxOwner(TMessageBoxOwner owner);
