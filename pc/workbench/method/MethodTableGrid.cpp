/*
 * Wraps the grid core with the caption and channel handling that its derived tables share. The
 * channel is asked from the application status on each call, so the caption follows a changed
 * selection. In both SetLUI and Load the caption goes out first and AfterFill runs last, once the
 * grid has been filled.
 */
#include "MethodTableGrid.h"

#include "RunGoing.h"

namespace workbench::method {

MethodTableGrid::MethodTableGrid(MethodTablePorts ports, FormKind kind, std::string captionText)
    : p_(std::move(ports)), kind_(kind), captionText_(std::move(captionText)) {}

grid::GridRules MethodTableGrid::TableRules(std::int32_t rowLimit) {
  grid::GridRules rules;
  rules.rowLimit = rowLimit;
  rules.numberRowAtLimit = false;
  rules.pasteAppendsRow = false;
  rules.deleteDropsEmptyNewRow = true;
  return rules;
}

std::int32_t MethodTableGrid::Channel() const { return p_.root.DAppStatus()->SelChan(); }

bool MethodTableGrid::Running() const { return workbench::RunGoing(p_.root); }

std::string MethodTableGrid::Caption() const { return captionText_ + std::to_string(Channel()); }

void MethodTableGrid::SetLUI() {
  if (p_.caption) p_.caption(Caption());
  grid_->SetLUI();
  AfterFill();
}

std::int32_t MethodTableGrid::GetLUI() { return grid_->GetLUI(); }

void MethodTableGrid::Load() {
  if (p_.caption) p_.caption(Caption());
  grid_->Load();
  AfterFill();
}

}  // namespace workbench::method
