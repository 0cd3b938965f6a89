/*
 * Answers whether the instrument is running and builds the rule set the fixed-row I/O grids share,
 * so a table supplies only its record limit and number-column choice.
 */
#include "IoTable.h"

#include "RunGoing.h"

namespace workbench::appsettings {

bool IoTable::Running() const { return workbench::RunGoing(root_); }

grid::GridRules IoTable::FixedRules(std::int32_t records, bool readsNumberColumn) {
  grid::GridRules rules;
  rules.growing = false;
  rules.rowLimit = records;
  rules.commands = grid::kCopyToClipboard;
  rules.contextMenu = "mnuPopupExport";
  rules.leaveCellAppendsRow = false;
  rules.pasteAppendsRow = false;
  rules.clipboardCopiesLastRow = true;
  rules.readRowIncludesNumberColumn = readsNumberColumn;
  return rules;
}

}  // namespace workbench::appsettings
