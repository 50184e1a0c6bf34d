// Reads arbitrary bytes as a desktop file: one object record through Get, with
// every stream type registered. Whatever the bytes, the reader must end with
// an object, nil, a stream error or a rejection, without crashing, hanging,
// leaking or reading outside its buffers. An object that loads must also store
// again without error and read back from what it stored; a view that loads
// must stand being shown: put on a screen, drawn, made active and fitted to
// the screen as a loaded desktop is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/desktop_file.h"
#include "platform/screen/screen_buffer.h"
#include "platform/streams/stream.h"
#include "platform/views/group.h"

namespace {

// Shows `view` on an 80 by 25 screen the way a loaded desktop is shown; the
// screen's root destroys it at the end.
void ShowOnScreen(std::unique_ptr<TView> view) {
  TScreenBuffer buffer(80, 25);
  TGroup root(TRect(0, 0, 80, 25));
  root.AttachScreen(&buffer);
  root.SetState(sfActive, true);
  root.SetState(sfFocused, true);
  TView* shown = root.Adopt(std::move(view));
  if (!shown) return;
  root.Redraw();
  TRect fitted = root.GetExtent();
  fitted.Grow(0, -1);
  shown->Locate(fitted);
  shown->DrawView();
  root.SetState(sfActive, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = (RegisterDesktopTypes(), true);
  (void)registered;

  // Loading selects windows, and a selected window changes the command set,
  // which a loaded button's disabled state follows: each reading starts from
  // the set a program starts with, so that runs repeat.
  TView::SetCommands(TView::InitialCommands());
  TMemoryStream file(std::vector<uint8_t>(data, data + size));
  std::unique_ptr<TStreamable> object(file.Get());
  if (!object) return 0;
  if (!file.Ok()) std::abort();  // an object handed back from a failed read

  TMemoryStream copy;
  copy.Put(object.get());
  if (copy.status != stOk) std::abort();
  // What was stored reads back whole and without complaint, and stores
  // again: a desktop this program wrote is never refused at the next start.
  // (Its bytes may differ: loading can settle a crafted mix of states, such
  // as a shown scroll bar of an inactive list, that a program never writes.)
  TView::SetCommands(TView::InitialCommands());
  copy.Seek(0);
  std::unique_ptr<TStreamable> again(copy.Get());
  if (!again || !copy.Ok() || copy.GetPos() != copy.GetSize()) std::abort();
  TMemoryStream second;
  second.Put(again.get());
  if (second.status != stOk) std::abort();

  if (dynamic_cast<TView*>(object.get())) {
    ShowOnScreen(std::unique_ptr<TView>(static_cast<TView*>(object.release())));
  }
  return 0;
}
