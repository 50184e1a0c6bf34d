/*
 * Serves blocks from malloc and counts the requested bytes against a budget; no size is stored
 * with a block, so callers must pass back the size they asked for.
 */
#include "platform/system/buffer_memory.h"

#include <cstdlib>

#include "platform/system/services.h"

void* THeapBufferMemory::Allocate(size_t size) {
  if (size > byteBudget - bytesInUse || bytesInUse > byteBudget) return nullptr;
  // malloc(0) may return null, which would look like a refusal.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block) bytesInUse += size;
  return block;
}

bool THeapBufferMemory::Resize(void*& block, size_t oldSize, size_t newSize) {
  // Only growth is checked: with 90 of 100 bytes used, growing by 10 passes and by 11 fails.
  if (newSize > oldSize && (bytesInUse > byteBudget || newSize - oldSize > byteBudget - bytesInUse))
    return false;
  void* moved = std::realloc(block, newSize == 0 ? 1 : newSize);
  if (!moved) return false;
  block = moved;
  bytesInUse = bytesInUse - oldSize + newSize;
  return true;
}

void THeapBufferMemory::Free(void* block, size_t size) {
  if (!block) return;
  std::free(block);
  bytesInUse -= size < bytesInUse ? size : bytesInUse;
}

void* MemAlloc(size_t size) { return BufferMemory().Allocate(size); }

void MemFree(void* block, size_t size) { BufferMemory().Free(block, size); }
