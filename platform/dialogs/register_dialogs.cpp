#include "platform/dialogs/register_dialogs.h"

#include "platform/dialogs/button.h"
#include "platform/dialogs/cluster.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/history.h"
#include "platform/dialogs/input_line.h"
#include "platform/dialogs/label.h"
#include "platform/dialogs/list_viewer.h"
#include "platform/dialogs/static_text.h"
#include "platform/dialogs/validator.h"
#include "platform/streams/stream_registry.h"

void RegisterDialogs() {
  RegisterTypeOnce<TDialog>(10);
  RegisterTypeOnce<TInputLine>(11);
  RegisterTypeOnce<TButton>(12);
  RegisterTypeOnce<TCluster>(13);
  RegisterTypeOnce<TRadioButtons>(14);
  RegisterTypeOnce<TCheckBoxes>(15);
  RegisterTypeOnce<TListBox>(16);
  RegisterTypeOnce<TStaticText>(17);
  RegisterTypeOnce<TLabel>(18);
  RegisterTypeOnce<THistory>(19);
  RegisterTypeOnce<TParamText>(20);
  RegisterTypeOnce<TMultiCheckBoxes>(27);
}

void RegisterValidate() {
  RegisterTypeOnce<TPXPictureValidator>(80);
  RegisterTypeOnce<TFilterValidator>(81);
  RegisterTypeOnce<TRangeValidator>(82);
  RegisterTypeOnce<TStringLookupValidator>(83);
}

void RegisterListViewer() { RegisterTypeOnce<TListViewer>(5); }
