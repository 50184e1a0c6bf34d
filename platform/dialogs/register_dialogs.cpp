/*
 * Ties dialog classes to the numeric stream types under which streams know their objects. The
 * three functions cover separate groups (controls, validators, list viewer) and do not call one
 * another, so a program whose streams hold objects of several groups has to call each matching
 * function. Each type number must stay paired with its class, since stored data refers to it.
 */
#include "platform/dialogs/register_dialogs.h"

#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/list_viewer.h"
#include "platform/dialogs/picture_validator.h"
#include "platform/dialogs/static_text.h"
#include "platform/dialogs/validator.h"
#include "platform/streams/stream_registry.h"

void RegisterDialogs() {
  RegisterTypeOnce<TDialog>(otDialog);
  RegisterTypeOnce<TInputLine>(otInputLine);
  RegisterTypeOnce<TButton>(otButton);
  RegisterTypeOnce<TCluster>(otCluster);
  RegisterTypeOnce<TRadioButtons>(otRadioButtons);
  RegisterTypeOnce<TCheckBoxes>(otCheckBoxes);
  RegisterTypeOnce<TListBox>(otListBox);
  RegisterTypeOnce<TStaticText>(otStaticText);
  RegisterTypeOnce<TLabel>(otLabel);
  RegisterTypeOnce<THistory>(otHistory);
  RegisterTypeOnce<TParamText>(otParamText);
  RegisterTypeOnce<TMultiCheckBoxes>(otMultiCheckBoxes);
}

// The base TValidator gets no entry here, only classes derived from it.
void RegisterValidate() {
  RegisterTypeOnce<TPXPictureValidator>(otPXPictureValidator);
  RegisterTypeOnce<TFilterValidator>(otFilterValidator);
  RegisterTypeOnce<TRangeValidator>(otRangeValidator);
  RegisterTypeOnce<TStringLookupValidator>(otStringLookupValidator);
}

void RegisterListViewer() { RegisterTypeOnce<TListViewer>(otListViewer); }
