#pragma once
// Reuse, per thread, of what one integration allocates and frees again (candidate peaks and lines,
// events, their lists): a thread that integrates run after run allocates only during its first runs.
// Memory kept this way is released when the thread ends.
#include <algorithm>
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

// The calling thread's object of type T, built on first use; null once the thread has destroyed it,
// since other thread-local objects may still hand memory back while the thread ends. T's destructor
// calls markGone().
template <class T>
struct PerThread {
  static T* mine() {
    if (gone()) return nullptr;
    thread_local T object;
    return &object;
  }
  static void markGone() { gone() = true; }

 private:
  static bool& gone() {
    thread_local bool flag = false;  // trivially destroyed: still readable while other objects go
    return flag;
  }
};

namespace detail {

template <class V, class Tag>
struct SpareBuffers : PerThread<SpareBuffers<V, Tag>> {
  std::vector<V> spares;
  std::size_t highWater = 0;  // the largest capacity kept so far
  SpareBuffers() {
    try {
      spares.reserve(256);
    } catch (...) {
      // It grows when used instead.
    }
  }
  ~SpareBuffers() { this->markGone(); }
};

}  // namespace detail

// At most this many empty buffers of one kind wait per thread.
constexpr std::size_t kMaxSpareBuffers = 4096;

// Gives the empty vector `v` a buffer kept earlier by keepBuffer with the same Tag, when the thread has
// one. A Tag separates vectors of one type whose sizes differ widely. With `leastRoom`, a vector that
// finds no kept buffer gets a new one of that many elements at least (of the largest kept size).
template <class Tag = void, class V>
void reuseBuffer(V& v, std::size_t leastRoom = 0) noexcept {
  auto* b = detail::SpareBuffers<V, Tag>::mine();
  if (b == nullptr || !v.empty() || v.capacity() != 0) return;
  if (!b->spares.empty()) {
    v.swap(b->spares.back());
    b->spares.pop_back();
    return;
  }
  const std::size_t room = std::max(leastRoom, b->highWater);
  if (room > 0 && leastRoom > 0) {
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
    // Every kept buffer has the largest capacity kept so far: one run that grew its vectors to their
    // sizes spares the next runs all growth.
    if (v.capacity() > b->highWater) {
      b->highWater = v.capacity();
      for (V& spare : b->spares) spare.reserve(b->highWater);
    } else {
      v.reserve(b->highWater);
    }
    b->spares.emplace_back();
    b->spares.back().swap(v);
  } catch (...) {
    // No room to keep it: the vector frees its storage as usual.
  }
}

namespace detail {

template <class V>
struct SpareVectors : PerThread<SpareVectors<V>> {
  std::vector<V*> spares;
  ~SpareVectors() {
    this->markGone();
    for (V* v : spares) delete v;
  }
};

}  // namespace detail

// An empty vector on the heap, released by deleteVector: the object and its buffer wait for the thread's
// next newVector of that type.
template <class V>
V* newVector() {
  auto* s = detail::SpareVectors<V>::mine();
  if (s == nullptr || s->spares.empty()) return new V();
  V* v = s->spares.back();
  s->spares.pop_back();
  return v;
}

template <class V>
void deleteVector(V* v) noexcept {
  if (v == nullptr) return;
  v->clear();
  auto* s = detail::SpareVectors<V>::mine();
  if (s != nullptr && s->spares.size() < kMaxSpareBuffers) {
    try {
      s->spares.push_back(v);
      return;
    } catch (...) {
      // No room to keep it: deleted below.
    }
  }
  delete v;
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
