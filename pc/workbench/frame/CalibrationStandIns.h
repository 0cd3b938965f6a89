#pragma once
// The calibration windows' services until the calibration editors exist: the peak calibration and
// calibration amounts windows are StubWindows (FormKind::CalibTable, FormKind::UpdateCalLevel), and
// the program's one list of calibration points marked for removal is kept here.
#include "EventSource.h"

#include <cstdint>
#include <memory>

struct CalibChangeListEvents {
  virtual ~CalibChangeListEvents() = default;
  virtual void AllItemsRemoved() {}
};

class CCalibChangeList {
 public:
  EventSource<CalibChangeListEvents>& Events() { return events_; }
  std::int32_t Count() const { return count_; }
  // A point marked for removal (the calibration editor's part, here so the list can be filled).
  void Add() { ++count_; }
  // Empties the list and raises AllItemsRemoved; 0.
  std::int32_t IList_RemoveAllObjects();

 private:
  std::int32_t count_ = 0;
  EventSource<CalibChangeListEvents> events_;
};

namespace SingletonManager {

// With 0: the program's one list, created on first use; with any other value: none.
std::shared_ptr<CCalibChangeList> GetCalibChangeList(std::int32_t flag);
// The program lets go of its list; the next GetCalibChangeList(0) makes a new one.
void ReleaseCalibChangeList();

}  // namespace SingletonManager
