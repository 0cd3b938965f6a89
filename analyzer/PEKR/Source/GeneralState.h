#pragma once
// Base of the engine's state objects: each consumes its own time-sorted list of events as the walk
// over the signal reaches their times.
#include "IntegrationEvents.h"
#include "Recycling.h"

#include <cstddef>
#include <vector>

// A time-sorted queue of events, taken from the front; not owning. Its storage is reused by the thread's
// next integration.
class TIntegrationEventList {
 public:
  using iterator = std::vector<TIntegrationEvent*>::iterator;
  using const_iterator = std::vector<TIntegrationEvent*>::const_iterator;

  // Every list holds a buffer, even one that stays empty, so that each finds one again in the next run.
  TIntegrationEventList() { recycling::reuseBuffer<recycling::LongLists>(items_, kLeastRoom); }
  ~TIntegrationEventList() { recycling::keepBuffer<recycling::LongLists>(items_); }
  TIntegrationEventList(const TIntegrationEventList& other) : items_(other.begin(), other.end()) {}
  TIntegrationEventList& operator=(const TIntegrationEventList& other) {
    if (this != &other) {
      std::vector<TIntegrationEvent*> copy(other.begin(), other.end());
      items_.swap(copy);
      head_ = 0;
    }
    return *this;
  }

  void push_back(TIntegrationEvent* evt) { items_.push_back(evt); }
  bool empty() const { return head_ == items_.size(); }
  std::size_t size() const { return items_.size() - head_; }
  TIntegrationEvent* front() const { return items_[head_]; }
  TIntegrationEvent* back() const { return items_.back(); }
  void pop_front() {
    if (++head_ == items_.size()) clear();
  }
  void clear() {
    items_.clear();
    head_ = 0;
  }
  TIntegrationEvent* operator[](std::size_t i) const { return items_[head_ + i]; }
  iterator begin() { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin() + static_cast<std::ptrdiff_t>(head_); }
  const_iterator end() const { return items_.end(); }

 private:
  static constexpr std::size_t kLeastRoom = 8;
  std::vector<TIntegrationEvent*> items_;
  std::size_t head_ = 0;  // items before it are taken
};

// Events up to this much later than the current time are already due.
constexpr INT_FLOAT EPSILON_ZERO_TIME = 0.001;

class TGeneralState {
 public:
  virtual ~TGeneralState() = default;
  // Processes and removes every event at the front of aEvents that is due at curTime.
  virtual void UpdateFromEvents(INT_TIME curTime, TIntegrationEventList& aEvents);
  virtual void ProcessEvent(TIntegrationEvent* theEvent);
};
