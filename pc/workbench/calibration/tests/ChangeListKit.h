#pragma once
// Marked points for the tests of the change list and its windows: a point filled as the
// calibration chart fills it, and the chart's way of marking it (a point marked again replaces its
// entry, so it moves to the end).
#include "CalibChangeList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace calibtest {

inline std::shared_ptr<workbench::calibration::CCalibChangeListItem> Point(std::int32_t channel, std::int32_t peak, std::int16_t sample,
                                                   std::int16_t level = 1, double area = 100, double amount = 1) {
  auto item = std::make_shared<workbench::calibration::CCalibChangeListItem>();
  item->Channel = channel;
  item->Peak = peak;
  item->CalibSampleID = sample;
  item->Level = level;
  item->Area = area;
  item->Amount = amount;
  return item;
}

// The add's result; on a point already marked, its entry removed and the point added again.
inline std::int32_t Mark(workbench::calibration::CCalibChangeList& list, const std::shared_ptr<workbench::calibration::CCalibChangeListItem>& item) {
  const std::string id = workbench::calibration::CCalibChangeList::FormCalibChangeListID(static_cast<std::int16_t>(item->Channel), item->Peak,
                                                                 item->CalibSampleID);
  std::int32_t result = list.IList_AddItemByValOverL(item, id);
  if (result == workbench::calibration::IList::kKeyAlreadyPresent) {
    list.IList_RemoveObject(id, false);
    result = list.IList_AddItemByValOverL(item, id);
  }
  return result;
}

}  // namespace calibtest
