#pragma once
// What the two method tables (integration events, peak table) share around the grid core: the
// channel selected in the main window, the running lock, the window's flags, its caption and the
// right press that pops up the Edit menu. Each table is a grid descriptor over InstrumentLink's
// shared method objects of the selected channel; it keeps no copy of the table.
#include "FormRecords.h"
#include "GridDescriptor.h"
#include "GridPresenter.h"
#include "IInstrument.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace workbench::method {

struct MethodTablePorts {
  const IInstrument& root;
  CAppStatusGUI& gui;
  // The window's caption after each fill; may be empty.
  std::function<void(const std::string& caption)> caption;
  // A right press: the main window's ChildForm becomes the window, then the menu pops up.
  std::function<void(const std::string& menu)> popup;
};

class MethodTableGrid : public grid::GridDescriptor {
 public:
  grid::GridPresenter& Grid() { return *grid_; }
  const grid::GridPresenter& Grid() const { return *grid_; }

  // As the main window calls them: the fill from the selected channel's table and the write-back.
  void SetLUI();
  std::int32_t GetLUI();
  // Loading fills the grid; unloading commits the open editor and writes the grid back.
  void Load();
  void Unload() { grid_->Unload(); }
  std::string Caption() const;

  bool Running() const override;
  void SetModified() override { p_.gui.Modified().Set(kind_, true); }
  void SetShown(bool open) override { p_.gui.Show().Set(kind_, open); }
  void ContextMenu(const std::string& menu) override {
    if (p_.popup) p_.popup(menu);
  }

 protected:
  MethodTableGrid(MethodTablePorts ports, FormKind kind, std::string captionText);
  // Called at the end of the derived constructor: the core reads the columns and rules then.
  void MakeGrid() { grid_ = std::make_unique<grid::GridPresenter>(*this); }
  std::int32_t Channel() const;
  // The rules both tables share: a growing table of `rowLimit` rows; a row appended at the limit
  // gets no number, Paste Line appends no row, and Delete Line drops only an empty new row.
  static grid::GridRules TableRules(std::int32_t rowLimit);
  // After each fill: the table's own totals (the write-back's are its CloseWriteBack).
  virtual void AfterFill() {}

  MethodTablePorts p_;

 private:
  FormKind kind_;
  std::string captionText_;
  std::unique_ptr<grid::GridPresenter> grid_;
};

}  // namespace workbench::method
