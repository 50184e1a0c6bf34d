#include "platform/dialogs/register_dialogs.h"

#include <typeindex>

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

namespace {

// Registers T under `objType` unless that exact registration is already
// there; any other holder of the ObjType is the registry's fatal duplicate.
template <class T>
void RegisterOnce(uint16_t objType) {
  const TStreamRec* rec = FindStreamRec(objType);
  if (rec && rec->cls == std::type_index(typeid(T))) return;
  RegisterType(MakeStreamRec<T>(objType));
}

}  // namespace

void RegisterDialogs() {
  RegisterOnce<TDialog>(10);
  RegisterOnce<TInputLine>(11);
  RegisterOnce<TButton>(12);
  RegisterOnce<TCluster>(13);
  RegisterOnce<TRadioButtons>(14);
  RegisterOnce<TCheckBoxes>(15);
  RegisterOnce<TListBox>(16);
  RegisterOnce<TStaticText>(17);
  RegisterOnce<TLabel>(18);
  RegisterOnce<THistory>(19);
  RegisterOnce<TParamText>(20);
  RegisterOnce<TMultiCheckBoxes>(27);
}

void RegisterValidate() {
  RegisterOnce<TPXPictureValidator>(80);
  RegisterOnce<TFilterValidator>(81);
  RegisterOnce<TRangeValidator>(82);
  RegisterOnce<TStringLookupValidator>(83);
}

void RegisterListViewer() { RegisterOnce<TListViewer>(5); }
