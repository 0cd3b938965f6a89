#pragma once
// dlgChangeList, "Remove Calibration Points List": the calibration points marked for removal, one
// line per point in marking order, and the reverts of one mark or of all. The presenter holds the
// lines and the selection; the widget (ChangeListWindow) shows them. While loaded it follows the
// program's change list through its events, hidden or not; unloading ends the subscription and
// leaves the list as it is.
#include "CalibChangeList.h"
#include "FramePorts.h"
#include "MessagePort.h"

#include <QCoreApplication>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace workbench::calibration {

class ChangeListPresenter {
  Q_DECLARE_TR_FUNCTIONS(dlgChangeList)

 public:
  static constexpr const char* kFormName = "dlgChangeList";
  static constexpr std::int32_t kHelpTopic = 225;

  struct Parts {
    MessagePort& messages;
    FramePort& mainWindow;   // takes the help topic at load
    std::string helpFolder;
  };
  // One line of the list and its item data, the numeric value of the point's change-list ID.
  struct Line {
    std::string text;
    std::int32_t itemData;
  };

  explicit ChangeListPresenter(Parts parts);
  ~ChangeListPresenter();
  ChangeListPresenter(const ChangeListPresenter&) = delete;
  ChangeListPresenter& operator=(const ChangeListPresenter&) = delete;

  // Help topic 225 (the program's, the main window's and its own), the explanation text, the
  // program's change list with its events, and the lines. Again after an unload.
  void Load();
  // The subscription ends and the window's reference goes; the list keeps its entries.
  void Unload();
  bool Loaded() const { return list_ != nullptr; }

  const std::string& Comment() const { return comment_; }
  const std::vector<Line>& Lines() const { return lines_; }
  std::int32_t HelpContextID() const { return helpContextId_; }
  std::optional<std::size_t> Selected() const { return selected_; }
  // The user's selection; a line that does not exist selects nothing.
  void Select(std::optional<std::size_t> line);
  // Told after the lines were rebuilt (nothing selected then).
  void OnLinesChanged(std::function<void()> changed) { changed_ = std::move(changed); }

  // The buttons "Revert selected point" and "Revert all points".
  void RevertSelectedItemClick();
  void RevertAllItemsClick() { RevertAllChangeListItems(); }

  // The window's operations.
  std::int32_t ClearListView();
  // Appends a line per entry; an entry whose line fails is left out, a failure past that keeps
  // the lines appended before it. 0, or the failure's error number.
  std::int32_t ShowList();
  // The entry's line and change-list ID; 0, or the error number after its message box.
  std::int32_t BuildListView(const std::shared_ptr<CCalibChangeListItem>& item, std::string& line,
                             std::string& changeListId);
  void RefreshListView();
  void RevertChangelistItem(const std::string& id);
  void RevertAllChangeListItems();

  // A double as the standard conversion writes it: up to 15 significant digits, no trailing zeros,
  // no group separators, the user's decimal separator.
  static std::string NumberText(double value);

 private:
  struct Sink;
  void failed(std::int32_t number, const std::string& description, const std::string& procedure);
  void linesChanged();

  Parts p_;
  std::shared_ptr<CCalibChangeList> list_;
  std::shared_ptr<Sink> sink_;
  EventSource<CalibChangeListEvents>::Cookie cookie_ = 0;
  std::string comment_;
  std::vector<Line> lines_;
  std::optional<std::size_t> selected_;
  std::int32_t helpContextId_ = 0;
  std::function<void()> changed_;
};

}  // namespace workbench::calibration
