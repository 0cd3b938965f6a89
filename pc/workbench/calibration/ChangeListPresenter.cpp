/*
 * Turns the entries of the program's change list into text lines, and turns a revert of a line
 * into a removal from that list. Load subscribes a Sink to the list's events and fills the lines.
 * A revert changes the list and leaves the lines alone; the event that follows runs
 * RefreshListView, which rebuilds them, drops the selection and calls the OnLinesChanged callback.
 * Unload undoes the subscription before it lets go of the list.
 */
#include "ChangeListPresenter.h"

#include "GenericNumber.h"
#include "HelpTopics.h"
#include "RuntimeError.h"

#include <cmath>
#include <limits>

namespace workbench::calibration {

namespace {

constexpr const char* kOwner = "Form dlgChangeList";

}  // namespace

// Every change of the list rebuilds the lines; a replaced collection is not followed.
struct ChangeListPresenter::Sink : CalibChangeListEvents {
  // Not owning. The list is handed a shared sink that could outlast the presenter, so Unload sets
  // this to null and refresh() then does nothing.
  ChangeListPresenter* owner = nullptr;
  void ItemAdded(const std::string&, bool) override { refresh(); }
  void ItemRemoved() override { refresh(); }
  void AllItemsRemoved() override { refresh(); }
  void refresh() {
    if (owner) owner->RefreshListView();
  }
};

ChangeListPresenter::ChangeListPresenter(Parts parts) : p_(std::move(parts)) {}

// While still loaded this runs the OnLinesChanged callback once more, so whatever the callback
// captured must still be usable here.
ChangeListPresenter::~ChangeListPresenter() { Unload(); }

void ChangeListPresenter::Load() {
  if (Loaded()) return;
  HelpOnLoad(kFormName, nullptr, p_.mainWindow, p_.helpFolder);
  helpContextId_ = kHelpTopic;
  comment_ = (tr("Points in this list are marked to be removed. ") +
              tr("Go to the Start menu and select 'Recalculate calibration curve' with action '") +
              tr("Remove Single Point List") +
              tr("' to remove the marked calibration points in the instrument followed by a recalculation of "
                 "calibration curve."))
                 .toStdString();
  list_ = SingletonManager::GetCalibChangeList();
  sink_ = std::make_shared<Sink>();
  sink_->owner = this;
  cookie_ = list_->Events().advise(sink_);
  ShowList();
  // Comes last because the callback reads both Comment() and Lines().
  linesChanged();
}

void ChangeListPresenter::Unload() {
  if (!Loaded()) return;
  sink_->owner = nullptr;  // an event already on its way finds no window
  list_->Events().unadvise(cookie_);
  sink_.reset();
  // Loaded() tests this pointer, so the reset is what marks the presenter as unloaded. It has to
  // follow unadvise, which goes through the list.
  list_.reset();
  ClearListView();
  linesChanged();
}

void ChangeListPresenter::Select(std::optional<std::size_t> line) {
  // With three lines, 2 picks the last one and 3 selects nothing.
  selected_ = line && *line < lines_.size() ? line : std::nullopt;
}

void ChangeListPresenter::RevertSelectedItemClick() {
  // A revert rebuilds the lines with none selected, so one click takes back at most one mark.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    // An empty selection equals no index, so a click without one does nothing. The ID is copied
    // into a string before the call, since the removal can rebuild lines_ while it runs.
    if (selected_ == i) RevertChangelistItem(std::to_string(lines_[i].itemData));
  }
}

std::int32_t ChangeListPresenter::ClearListView() {
  lines_.clear();
  selected_.reset();
  return 0;
}

std::int32_t ChangeListPresenter::ShowList() {
  if (!list_) return 0;
  for (std::int32_t position = 1; position <= list_->IList_NumberOfItemsInList(); ++position) {
    std::string line;
    std::string id;
    if (BuildListView(list_->IList_ItemOverL(std::to_string(position), true), line, id) != 0) continue;
    double value = 0;
    if (!listframework::ParseNumber(id, value)) {
      failed(RuntimeError::TypeMismatch, RuntimeError::describe(RuntimeError::TypeMismatch), "ShowList");
      return RuntimeError::TypeMismatch;
    }
    value = std::nearbyint(value);
    // Checked after rounding and before the cast, because casting a double outside the range is
    // undefined. 2147483647.4 rounds down and passes; 2147483648 is reported as an overflow.
    if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
      failed(RuntimeError::Overflow, RuntimeError::describe(RuntimeError::Overflow), "ShowList");
      return RuntimeError::Overflow;
    }
    lines_.push_back({line, static_cast<std::int32_t>(value)});
  }
  return 0;
}

std::int32_t ChangeListPresenter::BuildListView(const std::shared_ptr<CCalibChangeListItem>& item, std::string& line,
                                                std::string& changeListId) {
  if (!item) {
    const RuntimeError e(RuntimeError::ObjectVariableNotSet);
    failed(e.number(), e.description(), "BuildListView");
    return e.number();
  }
  // Chained arg() calls fill the lowest marker left, so their order must follow %1 to %5; a
  // translation may still move the markers.
  line = tr("Channel %1;  Peak %2;  Level %3;  Area %4;  Amount %5.")
             .arg(item->Channel)
             .arg(item->Peak)
             .arg(item->Level)
             .arg(QString::fromStdString(NumberText(item->Area)))
             .arg(QString::fromStdString(NumberText(item->Amount)))
             .toStdString();
  changeListId = item->IListItem_ListID();
  return 0;
}

void ChangeListPresenter::RefreshListView() {
  // ShowList appends, so without this the old lines would stay and show twice.
  ClearListView();
  ShowList();
  linesChanged();
}

void ChangeListPresenter::RevertChangelistItem(const std::string& id) {
  if (!list_) return;
  // False makes the ID a key, not a position: with IDs "2", "4", "6", the point with ID "4" stands
  // at position 2.
  const std::int32_t result = list_->IList_RemoveObject(id, false);
  if (result != 0)
    p_.messages.show("Error " + std::to_string(result) + " in procedure RevertChangelistItem of " + kOwner,
                     MsgButtons::OK, MsgIcon::None, "");
}

void ChangeListPresenter::RevertAllChangeListItems() {
  if (list_) list_->IList_RemoveAllObjects();
}

std::string ChangeListPresenter::NumberText(double value) { return WorkbenchGeneric::GeneralNumber(value, 15); }

void ChangeListPresenter::failed(std::int32_t number, const std::string& description, const std::string& procedure) {
  listframework::ShowMessage(&p_.messages, listframework::HandlerMessage(number, description, procedure, kOwner));
}

void ChangeListPresenter::linesChanged() {
  if (changed_) changed_();
}

}  // namespace workbench::calibration
