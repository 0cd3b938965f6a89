#include "GrownBlocks.h"

#include <cstdlib>
#include <mutex>

namespace escher_detail {
namespace {

// Each block starts with this header so that all blocks form one list from a static head,
// reachable (and releasable) without any further allocation.
struct alignas(alignof(std::max_align_t)) BlockHeader {
  BlockHeader* next;
};

std::mutex gBlocksMutex;
BlockHeader* gBlocks = nullptr;

}  // namespace

void* growBlock(std::size_t bytes) {
  auto* block = static_cast<BlockHeader*>(std::calloc(1, sizeof(BlockHeader) + bytes));
  if (block == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(gBlocksMutex);
  block->next = gBlocks;
  gBlocks = block;
  return block + 1;
}

void releaseGrownBlocks() {
  std::lock_guard<std::mutex> lock(gBlocksMutex);
  while (gBlocks != nullptr) {
    BlockHeader* next = gBlocks->next;
    std::free(gBlocks);
    gBlocks = next;
  }
}

}  // namespace escher_detail
