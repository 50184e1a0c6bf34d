#pragma once
#include <cstdint>

#include "platform/streams/stream.h"
#include "platform/views/group.h"

// A group's reference to one of its own sub-views, written after the group's
// record: the sub-view's 1-based place from the front, 0 for none. It is read
// back once the sub-views are loaded, so it resolves at once.
void PutSubViewPtr(TStream& stream, const TGroup& group, const TView* view);

// Reads such a reference; rejects the object being read when the index names
// no sub-view of class T.
template <class T>
T* GetSubViewPtr(TStream& stream, const TGroup& group) {
  uint16_t index = stream.ReadU16();
  if (index == 0) return nullptr;
  T* view = index <= group.Count() ? dynamic_cast<T*>(group.At(index - 1)) : nullptr;
  if (!view) stream.Reject();
  return view;
}
