#pragma once
// The report windows in the main window's MDI area, for the frame's window factory: the
// integration report, the application report, the stream report and the diagnostics report; every other kind comes from the inner factory.
#include "ApplicationReport.h"
#include "ChildWindows.h"

#include <functional>

class IInstrument;

namespace workbench {

class ComboBoxTypeLib;
class MainWindow;
class SettingsPort;

struct ReportWindowParts {
  MainWindow& main;
  IInstrument& root;
  SettingsPort& settings;
  ApplicationReportFiller* filler;  // the application report's rows; none leaves it empty
  ErrorListPort errorList;
  std::function<void(EditorWindow&)> close;       // the user closed the window (ChildWindows::Close)
  std::function<void(EditorWindow&)> rightClick;  // a right press on a grid (EditorViewCommands::RightClick)
  const ComboBoxTypeLib* names = nullptr;  // the stream report's alarm item names; none leaves it to `inner`
};

WindowFactory WithReportWindows(WindowFactory inner, ReportWindowParts parts);

}  // namespace workbench
