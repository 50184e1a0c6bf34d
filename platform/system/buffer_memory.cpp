#include "platform/system/buffer_memory.h"

#include <cstdlib>

#include "platform/system/services.h"

void* THeapBufferMemory::Allocate(size_t size) {
  if (size > budget_ - inUse_ || inUse_ > budget_) return nullptr;
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block) inUse_ += size;
  return block;
}

bool THeapBufferMemory::Resize(void*& block, size_t oldSize, size_t newSize) {
  if (newSize > oldSize && (inUse_ > budget_ || newSize - oldSize > budget_ - inUse_)) return false;
  void* moved = std::realloc(block, newSize == 0 ? 1 : newSize);
  if (!moved) return false;
  block = moved;
  inUse_ = inUse_ - oldSize + newSize;
  return true;
}

void THeapBufferMemory::Free(void* block, size_t size) {
  if (!block) return;
  std::free(block);
  inUse_ -= size < inUse_ ? size : inUse_;
}

void* MemAlloc(size_t size) { return BufferMemory().Allocate(size); }

void MemFree(void* block, size_t size) { BufferMemory().Free(block, size); }
