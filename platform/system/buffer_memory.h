#pragma once
#include <cstddef>
#include <cstdint>

// The resizable memory that text buffers come from. It has an overall budget:
// the normal one is generous, tests set a small one to reach every
// out-of-memory path of the editors.
class TBufferMemory {
 public:
  virtual ~TBufferMemory() = default;
  // A block of `size` bytes, or nullptr when the budget or the heap refuses.
  virtual void* Allocate(size_t size) = 0;
  // Changes the size of `block` (of `oldSize` bytes) to `newSize`, keeping the
  // first min(oldSize, newSize) bytes. On refusal returns false and leaves the
  // block as it was.
  virtual bool Resize(void*& block, size_t oldSize, size_t newSize) = 0;
  virtual void Free(void* block, size_t size) = 0;
};

// Buffer memory over the C++ heap with a budget on the bytes handed out.
class THeapBufferMemory : public TBufferMemory {
 public:
  static constexpr size_t kDefaultBudget = size_t{256} << 20;
  explicit THeapBufferMemory(size_t budget = kDefaultBudget) : byteBudget(budget) {}

  void* Allocate(size_t size) override;
  bool Resize(void*& block, size_t oldSize, size_t newSize) override;
  void Free(void* block, size_t size) override;

  size_t InUse() const { return bytesInUse; }

 private:
  size_t byteBudget;
  size_t bytesInUse = 0;
};

// The platform's block allocation for text buffers: none instead of failing.
void* MemAlloc(size_t size);
void MemFree(void* block, size_t size);
