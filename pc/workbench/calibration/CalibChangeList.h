#pragma once
// The program's one list of calibration points marked for removal from the instrument's
// calibration. A list of the list framework keyed by the point's five-digit change-list ID
// (channel, peak, point: "10300"), so it holds at most one entry per point. Every IList operation
// is offered under the same name and answers as the inner list does; the list adds a typed lookup
// and add, and events for the windows that show it.
//
// Events reach every subscriber synchronously, after the list has changed and before the
// operation returns; a subscriber may read or change the list inside its handler. Windows add
// through IList_AddItemByValOverL only: IList_AddItemByVal adds without an event.
//
// The list lives in memory only. Obtain it through SingletonManager::GetCalibChangeList.
#include "EventSource.h"
#include "ListFramework.h"

#include <cstdint>
#include <memory>
#include <string>

namespace workbench::calibration {

// One marked point. Plain properties without checks; whoever marks the point fills them.
class CCalibChangeListItem : public IListItem {
 public:
  std::int32_t Channel = 0;       // 1-4, the channel selected when the point was marked
  std::int32_t Peak = 0;          // peak number within the channel, from 1
  std::int16_t CalibSampleID = 0;  // point number within the peak's calibration table, from 0
  std::int16_t Level = 0;         // calibration level of the point
  double Area = 0;
  double Amount = 0;

  std::string IListItem_ListID() const override { return base_.IListItem_ListID(); }
  void IListItem_ListID(const std::string& id) override { base_.IListItem_ListID(id); }
  // Nothing to prepare.
  void PrepareRemoval() {}

 private:
  CListItemBase base_;
};

// The events; a subscriber overrides those it handles.
struct CalibChangeListEvents {
  virtual ~CalibChangeListEvents() = default;
  // After IList_List was set.
  virtual void ListReplaced() {}
  // After IList_AddItemByValOverL added an entry; `listIdUsedAsIndex` is always false.
  virtual void ItemAdded(const std::string& /*listId*/, bool /*listIdUsedAsIndex*/) {}
  // After IList_RemoveObject removed an entry.
  virtual void ItemRemoved() {}
  // After IList_RemoveAllObjects, once, however many entries there were.
  virtual void AllItemsRemoved() {}
};

class CCalibChangeList : public IList {
 public:
  // Message boxes of the error handlers go to `messages`; without one, to the debugger output.
  explicit CCalibChangeList(workbench::MessagePort* messages = nullptr);

  void SetMessagePort(workbench::MessagePort* messages);
  // Subscribe with advise(sink); the cookie given back ends the subscription.
  EventSource<CalibChangeListEvents>& Events() { return events_; }

  std::shared_ptr<ListCollection> IList_List() const override { return inner_.IList_List(); }
  // Raises ListReplaced. A null collection is refused with a message box, without the event.
  void IList_List(std::shared_ptr<ListCollection> list) override;
  std::string IList_Label() const override { return inner_.IList_Label(); }
  void IList_Label(const std::string& label) override { inner_.IList_Label(label); }
  std::int32_t IList_ListItemIDControl() const override { return inner_.IList_ListItemIDControl(); }
  std::shared_ptr<IListItem> IList_Item(const std::string& changeListId, bool useChangeListIdAsIndex) const override {
    return inner_.IList_Item(changeListId, useChangeListIdAsIndex);
  }
  // The entry as a marked point; null for a bad position or an entry of another kind. An ID that
  // is no key throws RuntimeError 91, as IList_Item does.
  std::shared_ptr<CCalibChangeListItem> IList_ItemOverL(const std::string& changeListId,
                                                        bool useChangeListIdAsIndex) const;
  // Empties the list, raises AllItemsRemoved once; always 0.
  std::int32_t IList_RemoveAllObjects() override;
  // Raises ItemRemoved when the result is 0.
  std::int32_t IList_RemoveObject(const std::string& id, bool useIdAsIndex) override;
  std::int32_t IList_SetListItemIDControl(std::int32_t controller) override {
    return inner_.IList_SetListItemIDControl(controller);
  }
  std::int32_t IList_AddItemByVal(const std::shared_ptr<IListItem>& item, std::string& id,
                                  const std::string& customId = kCustomIDNotSupplied) override {
    return inner_.IList_AddItemByVal(item, id, customId);
  }
  // Adds the point under `changeListId` and raises ItemAdded; otherwise the add's code (-1 no ID
  // control, -2 no ID, 457 already marked) and no event. A null item shows a message box, 0.
  std::int32_t IList_AddItemByValOverL(const std::shared_ptr<CCalibChangeListItem>& item,
                                       const std::string& changeListId);
  std::int32_t IList_NumberOfItemsInList() const override { return inner_.IList_NumberOfItemsInList(); }
  std::int32_t IList_StartPos() const override { return inner_.IList_StartPos(); }
  std::int32_t IList_EndPos() const override { return inner_.IList_EndPos(); }
  std::int32_t IList_CheckIDValid(const std::string& id, bool useIdAsIndex) const override {
    return inner_.IList_CheckIDValid(id, useIdAsIndex);
  }
  std::int32_t IList_CheckItemAlreadyExists(const std::string& changeListId,
                                            bool useChangeListIdAsIndex) const override {
    return inner_.IList_CheckItemAlreadyExists(changeListId, useChangeListIdAsIndex);
  }

  // The point's change-list ID: the channel, then the peak and the point each with a "0" before a
  // value below 10 ("10300", "21205"); larger values keep all their digits.
  static std::string FormCalibChangeListID(std::int16_t channel, std::int32_t peak, std::int16_t sampleId);
  // True exactly when the key (or position) names an entry.
  bool IsPointMarkedForDelete(const std::string& changeListId, bool useChangeListIdAsIndex);

 private:
  void showFailure(std::int32_t number, const std::string& description, const std::string& procedure);

  workbench::MessagePort* messages_;
  CListBase inner_;
  EventSource<CalibChangeListEvents> events_;
};

namespace SingletonManager {

// With 0 (the default): the program's one list, created on first use; with any other value: none.
std::shared_ptr<CCalibChangeList> GetCalibChangeList(std::int32_t flag = 0);
// Drops the module's reference; the list ends when its last holder lets it go, and the next
// GetCalibChangeList makes a new one.
void ReleaseCalibChangeList();
// Empties the program's one list (after an upload or a method refresh).
void ClearCalibChangeList();
// The message boxes of the program's list, the one held now and those made later; the program
// sets its port once at start-up.
void SetMessagePort(workbench::MessagePort* messages);

}  // namespace SingletonManager

}  // namespace workbench::calibration
