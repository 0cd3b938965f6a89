#pragma once
// Reuse, per thread, of what one integration allocates and frees again (candidate peaks and lines,
// events, their lists): a thread that integrates run after run allocates only during its first runs.
// Memory kept this way is released when the thread ends.
#include <cstddef>
#include <utility>
#include <vector>

namespace recycling {

// A block of at least `size` bytes, from the thread's free blocks of that size class when it has one.
void* take(std::size_t size);
// Hands back a block that take(size) gave, on any thread; it waits there for the next take of its class.
void give(void* block, std::size_t size) noexcept;

// Base of classes whose objects come and go by the hundred in every integration.
struct Recycled {
  static void* operator new(std::size_t size) { return take(size); }
  static void operator delete(void* block, std::size_t size) noexcept { give(block, size); }
};

namespace detail {

template <class V, class Tag>
struct SpareBuffers {
  std::vector<V> spares;
  std::size_t highWater = 0;  // the largest capacity kept so far
  SpareBuffers() {
    try {
      spares.reserve(256);
    } catch (...) {
      // It grows when used instead.
    }
  }
  ~SpareBuffers() { gone() = true; }
  static bool& gone() {
    thread_local bool flag = false;  // trivially destroyed: still readable while other objects go
    return flag;
  }
  static SpareBuffers* mine() {
    if (gone()) return nullptr;
    thread_local SpareBuffers buffers;
    return &buffers;
  }
};

}  // namespace detail

// At most this many empty buffers of one kind wait per thread.
constexpr std::size_t kMaxSpareBuffers = 4096;

// Gives the empty vector `v` a buffer kept earlier by keepBuffer with the same Tag, when the thread has
// one; it is grown to the largest such buffer kept so far, so that every vector of a kind that grew once
// does not grow again. A Tag separates vectors of one type whose sizes differ widely.
// With `leastRoom`, a vector that finds no kept buffer gets a new one of that many elements.
template <class Tag = void, class V>
void reuseBuffer(V& v, std::size_t leastRoom = 0) noexcept {
  auto* b = detail::SpareBuffers<V, Tag>::mine();
  if (b == nullptr || !v.empty() || v.capacity() != 0) return;
  std::size_t room = leastRoom;
  if (!b->spares.empty()) {
    v.swap(b->spares.back());
    b->spares.pop_back();
    room = b->highWater;
  }
  if (v.capacity() < room) {
    try {
      v.reserve(room);
    } catch (...) {
      // It grows when used instead.
    }
  }
}

// Empties `v` and keeps its storage for the thread's next reuseBuffer with the same Tag.
template <class Tag = void, class V>
void keepBuffer(V& v) noexcept {
  if (v.capacity() == 0) return;
  v.clear();
  auto* b = detail::SpareBuffers<V, Tag>::mine();
  if (b == nullptr || b->spares.size() >= kMaxSpareBuffers) return;
  try {
    if (v.capacity() > b->highWater) b->highWater = v.capacity();
    b->spares.emplace_back();
    b->spares.back().swap(v);
  } catch (...) {
    // No room to keep it: the vector frees its storage as usual.
  }
}

// Tags of the vectors kept apart.
struct LongLists;   // the lists of a whole integration (candidates, events)
struct LinePeaks;   // the peaks under one line
struct EventPeaks;  // the peaks of one event

// A vector for one scope whose storage comes from, and goes back to, the thread's spare buffers.
template <class V, class Tag = void>
struct ScopedBuffer {
  ScopedBuffer() { reuseBuffer<Tag>(v); }
  ~ScopedBuffer() { keepBuffer<Tag>(v); }
  ScopedBuffer(const ScopedBuffer&) = delete;
  ScopedBuffer& operator=(const ScopedBuffer&) = delete;
  V v;
};

}  // namespace recycling
