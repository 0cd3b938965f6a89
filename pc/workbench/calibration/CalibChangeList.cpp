/*
 * Wraps an inner framework list and tells subscribers when its contents change. An operation goes
 * to the inner list first, and its event is raised only after that call returns, so a handler sees
 * the finished state. The second half holds one shared list per program, together with the message
 * port that lists created later will start with.
 */
#include "CalibChangeList.h"

#include "RuntimeError.h"

#include <exception>

namespace workbench::calibration {

namespace {

constexpr const char* kOwner = "Class Module CCalibChangeList";

// Text of a whole number with a "0" before a value below 10.
std::string twoDigits(std::int32_t value) {
  // 7 gives "07" and 12 gives "12"; the width is a minimum, so 123 stays "123".
  return (value < 10 ? "0" : "") + std::to_string(value);
}

}  // namespace

CCalibChangeList::CCalibChangeList(workbench::MessagePort* messages) : messages_(messages), inner_(messages) {}

void CCalibChangeList::SetMessagePort(workbench::MessagePort* messages) {
  messages_ = messages;
  inner_.SetMessagePort(messages);
}

void CCalibChangeList::IList_List(std::shared_ptr<ListCollection> list) {
  try {
    inner_.IList_List(std::move(list));
  } catch (const RuntimeError& e) {
    // The early return keeps ListReplaced from being raised for a list that was not taken over.
    showFailure(e.number(), e.description(), "IList_List");
    return;
  }
  events_.raise("ListReplaced", [](CalibChangeListEvents& sink) { sink.ListReplaced(); });
}

std::shared_ptr<CCalibChangeListItem> CCalibChangeList::IList_ItemOverL(const std::string& changeListId,
                                                                        bool useChangeListIdAsIndex) const {
  return std::dynamic_pointer_cast<CCalibChangeListItem>(inner_.IList_Item(changeListId, useChangeListIdAsIndex));
}

std::int32_t CCalibChangeList::IList_RemoveAllObjects() {
  inner_.IList_RemoveAllObjects();
  // Raised without looking at a result, so clearing an empty list raises it as well.
  events_.raise("AllItemsRemoved", [](CalibChangeListEvents& sink) { sink.AllItemsRemoved(); });
  return 0;
}

std::int32_t CCalibChangeList::IList_RemoveObject(const std::string& id, bool useIdAsIndex) {
  const std::int32_t result = inner_.IList_RemoveObject(id, useIdAsIndex);
  if (result == 0) events_.raise("ItemRemoved", [](CalibChangeListEvents& sink) { sink.ItemRemoved(); });
  return result;
}

std::int32_t CCalibChangeList::IList_AddItemByValOverL(const std::shared_ptr<CCalibChangeListItem>& item,
                                                       const std::string& changeListId) {
  if (!item) {
    // The error is built for its number and text and is not thrown; the caller gets 0 and a
    // message box.
    const RuntimeError e(RuntimeError::ObjectVariableNotSet);
    showFailure(e.number(), e.description(), "Ilist_AddItemByValOverL");
    return 0;
  }
  // The inner add wants a string by reference for the ID; this caller already knows its ID, so the
  // content is dropped.
  std::string unused;
  const std::int32_t result = inner_.IList_AddItemByVal(item, unused, changeListId);
  if (result != 0) return result;
  events_.raise("ItemAdded", [&changeListId](CalibChangeListEvents& sink) { sink.ItemAdded(changeListId, false); });
  return 0;
}

std::string CCalibChangeList::FormCalibChangeListID(std::int16_t channel, std::int32_t peak, std::int16_t sampleId) {
  // The last four digits separate peak from point only while both are below 100; within that range
  // two points never share an ID.
  return std::to_string(channel) + twoDigits(peak) + twoDigits(sampleId);
}

bool CCalibChangeList::IsPointMarkedForDelete(const std::string& changeListId, bool useChangeListIdAsIndex) {
  try {
    return IList_CheckIDValid(changeListId, useChangeListIdAsIndex) == 0;
  } catch (const std::exception& e) {
    // An ID check that throws counts as "not marked", and is reported under this one error number
    // with the exception's own text.
    showFailure(RuntimeError::InvalidProcedureCall, e.what(), "IsPointMarkedForDelete");
    return false;
  }
}

void CCalibChangeList::showFailure(std::int32_t number, const std::string& description, const std::string& procedure) {
  listframework::ShowMessage(messages_, listframework::HandlerMessage(number, description, procedure, kOwner));
}

namespace SingletonManager {

namespace {

struct Module {
  std::shared_ptr<CCalibChangeList> list;
  workbench::MessagePort* messages = nullptr;
};

// Built on the first call, so it exists even when another static initialiser calls in early.
Module& module() {
  static Module m;
  return m;
}

}  // namespace

std::shared_ptr<CCalibChangeList> GetCalibChangeList(std::int32_t flag) {
  if (flag != 0) return nullptr;
  Module& m = module();
  if (!m.list) m.list = std::make_shared<CCalibChangeList>(m.messages);
  return m.list;
}

void ReleaseCalibChangeList() { module().list.reset(); }

void ClearCalibChangeList() {
  // The lookup creates the list when none exists, so there is one afterwards.
  if (const auto list = GetCalibChangeList(0)) list->IList_RemoveAllObjects();
}

void SetMessagePort(workbench::MessagePort* messages) {
  Module& m = module();
  // Remembered as well as passed on, because a list made after a release takes its port from here.
  m.messages = messages;
  if (m.list) m.list->SetMessagePort(messages);
}

}  // namespace SingletonManager

}  // namespace workbench::calibration
