#include "Recycling.h"

#include <new>

namespace recycling {
namespace {

constexpr std::size_t kGrain = 16;
constexpr std::size_t kClasses = 64;       // blocks up to 1 KiB are kept; larger ones go straight back
constexpr std::size_t kMaxPerClass = 4096;  // free blocks kept per class and thread

struct FreeBlock {
  FreeBlock* next;
};

struct FreeLists : PerThread<FreeLists> {
  FreeBlock* head[kClasses] = {};
  std::size_t count[kClasses] = {};
  ~FreeLists();
};

FreeLists::~FreeLists() {
  markGone();
  for (FreeBlock*& h : head) {
    while (h != nullptr) {
      FreeBlock* next = h->next;
      ::operator delete(h);
      h = next;
    }
  }
}

FreeLists* lists() { return FreeLists::mine(); }

// Size class of a block, kClasses for one too large to keep.
std::size_t classOf(std::size_t size) {
  const std::size_t c = (size + kGrain - 1) / kGrain;
  return c == 0 ? 0 : (c <= kClasses ? c - 1 : kClasses);
}

}  // namespace

void* take(std::size_t size) {
  const std::size_t c = classOf(size);
  if (c < kClasses) {
    if (FreeLists* l = lists()) {
      if (FreeBlock* b = l->head[c]) {
        l->head[c] = b->next;
        --l->count[c];
        return b;
      }
    }
    return ::operator new((c + 1) * kGrain);
  }
  return ::operator new(size);
}

void give(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  const std::size_t c = classOf(size);
  FreeLists* l = c < kClasses ? lists() : nullptr;
  if (l == nullptr || l->count[c] >= kMaxPerClass) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = l->head[c];
  l->head[c] = b;
  ++l->count[c];
}

}  // namespace recycling
