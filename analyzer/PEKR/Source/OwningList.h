#pragma once
// An ordered list of pointers that owns what it holds: removing an element deletes it.
#include "Recycling.h"

#include <algorithm>
#include <cstddef>
#include <vector>

template <class T>
class OwningList {
 public:
  // Every list holds a buffer, even one that stays empty, so that each finds one again in the next run.
  OwningList() { recycling::reuseBuffer<recycling::LongLists>(items_, 8); }
  ~OwningList() {
    clear();
    recycling::keepBuffer<recycling::LongLists>(items_);
  }
  OwningList(const OwningList&) = delete;
  OwningList& operator=(const OwningList&) = delete;

  void push_back(T* item) { items_.push_back(item); }
  T* operator[](std::size_t i) const { return items_[i]; }
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  T* front() const { return items_.front(); }
  T* back() const { return items_.back(); }
  void erase(std::size_t i) {
    delete items_[i];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  void erase(T* item) {
    int i = indexof(item);
    if (i >= 0) erase(static_cast<std::size_t>(i));
  }
  void pop_back() {
    delete items_.back();
    items_.pop_back();
  }
  // Last first: objects that keep buffers for the next run then find them in the order they are made.
  void clear() {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) delete *it;
    items_.clear();
  }
  // Position of `item`, -1 when it is not held.
  int indexof(const T* item) const {
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
  typename std::vector<T*>::const_iterator end() const { return items_.end(); }

 private:
  std::vector<T*> items_;
};
