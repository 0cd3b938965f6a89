#pragma once
// Memory that the pools grow into. Blocks are zeroed, never handed back while the runtime lives,
// and released together when the runtime is built again (Escher_RuntimeInit).
#include <cstddef>

namespace escher_detail {

// A zeroed block of `bytes`, aligned for any type; null when memory is exhausted.
void* growBlock(std::size_t bytes);
void releaseGrownBlocks();

// Steps of Escher_RuntimeInit that live with their pools.
void initEventPool();
void resetSetNodeGrowth();

}  // namespace escher_detail
