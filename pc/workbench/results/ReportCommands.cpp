/*
 * Maps a report entry's control name to its window kind and brings that window up filled; an
 * unknown name returns false before any window is opened.
 */
#include "ReportCommands.h"

namespace workbench::results {

bool RunReportCommand(const std::string& control, ChildWindows& windows) {
  FormKind kind;
  if (control == "mnuReportIntegrationReport")
    kind = FormKind::IntegrationReport;
  else if (control == "mnuReportApplicationReport")
    kind = FormKind::AnyAppReport;
  else
    return false;
  EditorWindow& window = windows.Open(kind);
  window.SetFocus();
  window.SetNormalState();
  window.SetSampleResults();
  return true;
}

}  // namespace workbench::results
