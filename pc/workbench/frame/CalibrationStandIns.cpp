/*
 * Keeps a count of marked points in one shared list, made on the first request with 0.
 */
#include "CalibrationStandIns.h"

std::int32_t CCalibChangeList::IList_RemoveAllObjects() {
  count_ = 0;
  // The count is already 0 here, so a sink that reads Count() sees the emptied list.
  events_.raise("AllItemsRemoved", [](CalibChangeListEvents& sink) { sink.AllItemsRemoved(); });
  return 0;
}

namespace SingletonManager {

namespace {
std::shared_ptr<CCalibChangeList>& theList() {
  static std::shared_ptr<CCalibChangeList> list;
  return list;
}
}  // namespace

std::shared_ptr<CCalibChangeList> GetCalibChangeList(std::int32_t flag) {
  if (flag != 0) return nullptr;
  if (!theList()) theList() = std::make_shared<CCalibChangeList>();
  return theList();
}

void ReleaseCalibChangeList() { theList().reset(); }

}  // namespace SingletonManager
