/*
 * Keeps entries in position order and by key, and puts a code-returning list on top.
 * ListCollection holds a vector for the order and a map for the keys, and changes both together.
 * CListBase takes IDs as text and reads them as a position or a key, depending on a flag;
 * positions are checked by IList_CheckIDValid before they are used. Adding needs the ID control to
 * be chosen first. Messages go through ShowMessage to the message port or the debugger output.
 */
#include "ListFramework.h"

#include "DebugOutput.h"
#include "RuntimeError.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace workbench::calibration {

// --- ListCollection ---------------------------------------------------------------------------

bool ListCollection::Add(const std::string& key, std::shared_ptr<IListItem> item) {
  // Both refusals come before either container is touched, so the two keep holding the same keys.
  if (!item || byKey_.count(key) != 0) return false;
  // The map takes a copy before the next line moves the pointer away; in the other order the map
  // would hold null.
  byKey_.emplace(key, item);
  entries_.emplace_back(key, std::move(item));
  return true;
}

std::shared_ptr<IListItem> ListCollection::At(std::int32_t position) const {
  if (position < 1 || position > Count()) return nullptr;
  return entries_[static_cast<std::size_t>(position - 1)].second;
}

std::shared_ptr<IListItem> ListCollection::Find(const std::string& key) const {
  const auto it = byKey_.find(key);
  return it == byKey_.end() ? nullptr : it->second;
}

bool ListCollection::RemoveAt(std::int32_t position) {
  if (position < 1 || position > Count()) return false;
  const auto at = entries_.begin() + (position - 1);
  // Goes first because the key is read from the vector's entry, which the next line destroys.
  byKey_.erase(at->first);
  entries_.erase(at);
  return true;
}

bool ListCollection::Remove(const std::string& key) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const auto& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  // The map knows no positions, so the vector is searched. An entry found at offset 2 is removed
  // as position 3.
  return RemoveAt(static_cast<std::int32_t>(it - entries_.begin()) + 1);
}

// --- CListBase --------------------------------------------------------------------------------

CListBase::CListBase(workbench::MessagePort* messages)
    : messages_(messages), list_(std::make_shared<ListCollection>()) {}

void CListBase::IList_List(std::shared_ptr<ListCollection> list) {
  if (!list) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "IList_List");
  // The ID control and the automatic counter carry on. If the new collection already holds the
  // next automatic ID, the next add returns 457.
  list_ = std::move(list);
}

std::shared_ptr<IListItem> CListBase::IList_Item(const std::string& id, bool useIdAsIndex) const {
  if (useIdAsIndex) {
    if (IList_CheckIDValid(id, true) != 0) return nullptr;
    double position = 0;
    listframework::ParseNumber(id, position);
    // The text was parsed in the check above, so the second parse cannot fail. A fraction rounds
    // to the nearest position, halves to the even one: "2.5" gives 2. Rounding cannot leave the
    // range, whose ends are whole numbers.
    return list_->At(static_cast<std::int32_t>(std::nearbyint(position)));
  }
  std::shared_ptr<IListItem> item = list_->Find(id);
  if (!item) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "IList_Item " + id);
  return item;
}

std::int32_t CListBase::IList_CheckIDValid(const std::string& id, bool useIdAsIndex) const {
  if (useIdAsIndex) {
    double position = 0;
    if (!listframework::ParseNumber(id, position)) return -2;
    // On an empty list the end is 0 and the start 1, so every position is refused.
    if (position < IList_StartPos() || position > IList_EndPos()) return -3;
    return 0;
  }
  try {
    // IList_Item calls back into this check for positions only, so asking it for a key does not
    // recurse.
    IList_Item(id, false);
    return 0;
  } catch (const RuntimeError& e) {
    return e.number();
  }
}

std::int32_t CListBase::IList_RemoveObject(const std::string& id, bool useIdAsIndex) {
  if (useIdAsIndex) {
    if (IList_CheckIDValid(id, true) != 0) return -2;
    double position = 0;
    listframework::ParseNumber(id, position);
    return list_->RemoveAt(static_cast<std::int32_t>(std::nearbyint(position))) ? 0 : -1;
  }
  return list_->Remove(id) ? 0 : -1;
}

std::int32_t CListBase::IList_RemoveAllObjects() {
  const std::int32_t last = IList_EndPos();
  const std::int32_t first = IList_StartPos();
  std::int32_t result = 0;
  // Runs backwards because a removal moves later entries up. Forwards over A, B, C, removing 1 and
  // then 2 would take A and C, position 3 would fail, and B would stay.
  for (std::int32_t position = last; position >= first; --position) {
    result = IList_RemoveObject(std::to_string(position), true);
    if (result != 0) show("not able to remove changelist object on index: " + std::to_string(position));
  }
  return result;
}

std::int32_t CListBase::IList_SetListItemIDControl(std::int32_t controller) {
  // A choice of 1 or 2 is final, so caller-given and automatic IDs do not mix through later adds.
  if (idControl_ != kNoIDControl) return -1;
  idControl_ = controller;
  return 0;
}

std::int32_t CListBase::IList_AddItemByVal(const std::shared_ptr<IListItem>& item, std::string& id,
                                           const std::string& customId) {
  if (idControl_ == kNoIDControl) return -1;
  if (idControl_ == kCallerGivesID && customId == kCustomIDNotSupplied) return -2;
  if (idControl_ != kCallerGivesID && idControl_ != kAutomaticID) return 0;
  if (!item) {
    const RuntimeError e(RuntimeError::ObjectVariableNotSet);
    show(listframework::HandlerMessage(e.number(), e.description(), "IList_AddItem", "Class Module CListBase"));
    return 0;
  }
  if (idControl_ == kCallerGivesID) {
    item->IListItem_ListID(customId);
    return list_->Add(customId, item) ? 0 : kKeyAlreadyPresent;
  }
  // Automatic IDs: raised by one twice, so they run in steps of two.
  for (int step = 0; step < 2; ++step) {
    // The empty start counts as 0, so the first add passes "1" and uses "2", and the second uses
    // "4".
    double last = 0;
    if (!lastAutomaticId_.empty()) listframework::ParseNumber(lastAutomaticId_, last);
    lastAutomaticId_ = std::to_string(static_cast<std::int64_t>(last) + 1);
  }
  item->IListItem_ListID(lastAutomaticId_);
  // The counter has already moved on when the key is taken, so the next add tries a fresh ID; `id`
  // is left as it was.
  if (!list_->Add(lastAutomaticId_, item)) return kKeyAlreadyPresent;
  id = lastAutomaticId_;
  return 0;
}

void CListBase::show(const std::string& text) const { listframework::ShowMessage(messages_, text); }

// --- helpers ----------------------------------------------------------------------------------

namespace listframework {

bool ParseNumber(const std::string& text, double& value) {
  const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  // Empty or blank text is no number. On this and the other failures `value` keeps what the caller
  // put in it.
  if (begin == end) return false;
  const std::string body = text.substr(begin, end - begin);
  // Decimal only: no hexadecimal, infinity or NaN forms.
  if (body.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  // strtod sets errno on a range error but does not clear it, so an old ERANGE would refuse a good
  // number.
  errno = 0;
  char* stop = nullptr;
  const double parsed = std::strtod(body.c_str(), &stop);
  // The whole text must be used up: "12e" passes the character filter, but strtod stops after
  // "12". "1e999" is refused as out of range.
  if (stop != body.c_str() + body.size() || errno == ERANGE || !std::isfinite(parsed)) return false;
  value = parsed;
  return true;
}

std::string HandlerMessage(std::int32_t number, const std::string& description, const std::string& procedure,
                           const std::string& owner) {
  return "Error " + std::to_string(number) + " (" + description + ") in procedure " + procedure + " of " + owner;
}

void ShowMessage(workbench::MessagePort* messages, const std::string& text) {
  // A text shown in a box is not written to the debugger output as well.
  if (messages) {
    messages->show(text, workbench::MsgButtons::OK, workbench::MsgIcon::None, "");
    return;
  }
  const std::string line = text + "\n";
  DebugOutput::write(line.data(), line.size());
}

}  // namespace listframework

}  // namespace workbench::calibration
