/*
 * Writes place 0 as 1, and null or a negative index as 0.
 */
#include "platform/windows/sub_view_ref.h"

void PutSubViewPtr(TStream& stream, const TGroup& group, const TView* view) {
  int index = view ? group.IndexOf(view) : -1;
  stream.WriteU16(index < 0 ? 0 : static_cast<uint16_t>(index + 1));
}
