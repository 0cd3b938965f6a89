#pragma once
// A small list of entries that carry an ID, found by position (from 1) or by the ID as a unique
// key. How IDs are given is the list's ID control, chosen once: 1 the caller gives each ID, 2 the
// list numbers the entries itself; until then adds are refused.
//
// Members carry the interface's prefix (IList_, IListItem_) as their callers name them. Results
// are codes: 0 done, -1 failed or not allowed, -2 bad position or no ID, -3 position out of range,
// 457 key already present. An ID is read as a position only when the flag is true, else as a key.
// Looking up a key that is not present throws RuntimeError 91; nothing else throws.
#include "MessagePort.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace workbench::calibration {

// An entry of a list: its ID, empty until a list gives it one.
class IListItem {
 public:
  virtual ~IListItem() = default;
  virtual std::string IListItem_ListID() const = 0;
  virtual void IListItem_ListID(const std::string& id) = 0;
};

// The plain entry: holds the ID, no checks.
class CListItemBase : public IListItem {
 public:
  std::string IListItem_ListID() const override { return listId_; }
  void IListItem_ListID(const std::string& id) override { listId_ = id; }

 private:
  std::string listId_;
};

// The ordered entries, each under a key unique in the collection. Removing an entry moves every
// later one up a position. Entries are shared with whoever else holds them.
class ListCollection {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(entries_.size()); }
  // Appends under `key`; false (nothing added) when the key is taken or the item is null.
  bool Add(const std::string& key, std::shared_ptr<IListItem> item);
  // The entry at 1..Count, or under the key; null when there is none.
  std::shared_ptr<IListItem> At(std::int32_t position) const;
  std::shared_ptr<IListItem> Find(const std::string& key) const;
  // False when there is no such entry.
  bool RemoveAt(std::int32_t position);
  bool Remove(const std::string& key);

 private:
  std::vector<std::pair<std::string, std::shared_ptr<IListItem>>> entries_;  // in position order
  std::unordered_map<std::string, std::shared_ptr<IListItem>> byKey_;
};

class IList {
 public:
  // The ID control's values.
  static constexpr std::int32_t kNoIDControl = 0;
  static constexpr std::int32_t kCallerGivesID = 1;
  static constexpr std::int32_t kAutomaticID = 2;
  // A CustomID with this text counts as not given.
  static constexpr const char* kCustomIDNotSupplied = "CustomIDNotSupplied";
  static constexpr std::int32_t kKeyAlreadyPresent = 457;

  virtual ~IList() = default;
  virtual std::shared_ptr<ListCollection> IList_List() const = 0;
  // Replaces the collection; a null one throws RuntimeError 91 and changes nothing.
  virtual void IList_List(std::shared_ptr<ListCollection> list) = 0;
  virtual std::string IList_Label() const = 0;
  virtual void IList_Label(const std::string& label) = 0;
  virtual std::int32_t IList_ListItemIDControl() const = 0;
  // By position: the entry, or null for a bad position. By key: the entry, or RuntimeError 91.
  virtual std::shared_ptr<IListItem> IList_Item(const std::string& id, bool useIdAsIndex) const = 0;
  // From the last position down; each failed position is reported in a message box. The last
  // removal's result (0 for an empty list).
  virtual std::int32_t IList_RemoveAllObjects() = 0;
  // 0 removed; -2 bad position; -1 no such key.
  virtual std::int32_t IList_RemoveObject(const std::string& id, bool useIdAsIndex) = 0;
  // 0 set; -1 when already chosen (nothing changes).
  virtual std::int32_t IList_SetListItemIDControl(std::int32_t controller) = 0;
  // Control 1: `customId` becomes the entry's ID and key (-2 when not given, 457 when taken; `id`
  // untouched). Control 2: the next automatic ID ("2", "4", "6", ...) is the entry's ID and is
  // written to `id`. 0 added; -1 no ID control yet.
  virtual std::int32_t IList_AddItemByVal(const std::shared_ptr<IListItem>& item, std::string& id,
                                          const std::string& customId = kCustomIDNotSupplied) = 0;
  virtual std::int32_t IList_NumberOfItemsInList() const = 0;
  virtual std::int32_t IList_StartPos() const = 0;
  virtual std::int32_t IList_EndPos() const = 0;
  // By position: 0, -2 not a number, -3 out of range. By key: 0 or the lookup's error number.
  virtual std::int32_t IList_CheckIDValid(const std::string& id, bool useIdAsIndex) const = 0;
  // Does no lookup; always 0.
  virtual std::int32_t IList_CheckItemAlreadyExists(const std::string& changeListId,
                                                    bool useChangeListIdAsIndex) const = 0;
};

class CListBase : public IList {
 public:
  // Message boxes of the error handlers go to `messages`; without one, to the debugger output.
  explicit CListBase(workbench::MessagePort* messages = nullptr);

  void SetMessagePort(workbench::MessagePort* messages) { messages_ = messages; }

  std::shared_ptr<ListCollection> IList_List() const override { return list_; }
  void IList_List(std::shared_ptr<ListCollection> list) override;
  std::string IList_Label() const override { return label_; }
  void IList_Label(const std::string& label) override { label_ = label; }
  std::int32_t IList_ListItemIDControl() const override { return idControl_; }
  std::shared_ptr<IListItem> IList_Item(const std::string& id, bool useIdAsIndex) const override;
  std::int32_t IList_RemoveAllObjects() override;
  std::int32_t IList_RemoveObject(const std::string& id, bool useIdAsIndex) override;
  std::int32_t IList_SetListItemIDControl(std::int32_t controller) override;
  std::int32_t IList_AddItemByVal(const std::shared_ptr<IListItem>& item, std::string& id,
                                  const std::string& customId = kCustomIDNotSupplied) override;
  std::int32_t IList_NumberOfItemsInList() const override { return list_->Count(); }
  std::int32_t IList_StartPos() const override { return 1; }
  std::int32_t IList_EndPos() const override { return IList_NumberOfItemsInList(); }
  std::int32_t IList_CheckIDValid(const std::string& id, bool useIdAsIndex) const override;
  std::int32_t IList_CheckItemAlreadyExists(const std::string&, bool) const override { return 0; }

 private:
  void show(const std::string& text) const;

  workbench::MessagePort* messages_;
  std::shared_ptr<ListCollection> list_;
  std::string label_;
  std::string lastAutomaticId_;
  std::int32_t idControl_ = kNoIDControl;
};

namespace listframework {

// A position's text read as a number: the whole text (blanks around it allowed) a decimal number.
bool ParseNumber(const std::string& text, double& value);

// An error handler's message box text: "Error <n> (<description>) in procedure <procedure> of
// <owner>", the owner being "Class Module <class>" or "Form <form>".
std::string HandlerMessage(std::int32_t number, const std::string& description, const std::string& procedure,
                           const std::string& owner);

// Shows an OK message box through `messages`, or writes the line to the debugger output.
void ShowMessage(workbench::MessagePort* messages, const std::string& text);

}  // namespace listframework

}  // namespace workbench::calibration
