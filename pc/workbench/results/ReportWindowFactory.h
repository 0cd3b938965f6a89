#pragma once
// The report windows in the main window's MDI area: the integration report, the application report,
// the stream report and the diagnostics report.
#include "ApplicationReport.h"
#include "ChildWindows.h"
#include "WindowRegistry.h"

#include <functional>

class IInstrument;

namespace workbench::vocabulary {
class ComboBoxTypeLib;
}  // namespace workbench::vocabulary

namespace workbench {
class MainWindow;
class SettingsPort;
}  // namespace workbench

namespace workbench::results {

struct ReportWindowParts {
  MainWindow& main;
  IInstrument& root;
  SettingsPort& settings;
  ApplicationReportFiller* filler;  // the application report's rows; none leaves it empty
  ErrorListPort errorList;
  const vocabulary::ComboBoxTypeLib* names = nullptr;  // the stream report's alarm item names; none: no stream report
};

// The report kinds; the windows close through `registry` and pass a right press on a grid to it.
WindowTable ReportWindowKinds(ReportWindowParts parts, WindowRegistry& registry);

}  // namespace workbench::results
