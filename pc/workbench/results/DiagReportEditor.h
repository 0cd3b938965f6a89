#pragma once
// The diagnostics report on Qt Widgets: the export folder's error log, current sample report and
// the workstation's error list, each in a list with its caption. It reads files only; it writes
// none and never talks to the instrument.
#include "DiagnosticsReport.h"
#include "ReportEditors.h"

#include <functional>
#include <string>

class QLabel;
class QListWidget;

namespace workbench::results {

class DiagReportEditor : public ReportEditorBase {
 public:
  // Loads as the window does: captions set, lists empty. `exportFolder` gives the folder anew on
  // every read.
  explicit DiagReportEditor(std::function<std::string()> exportFolder);

  QListWidget* LocalErrors() const { return listlocalerror_; }
  QListWidget* ErrorLog() const { return listError_; }
  QListWidget* Report() const { return listReport_; }

  void SetResults() override;
  // The resize handler: at least 5000 x 5000 twips, the three lists stacked, none moved while minimised.
  void LayOut();

 private:
  std::function<std::string()> exportFolder_;
  QLabel *lbllocalcaption_, *lblErrorCaption_, *lblReportCaption_;
  QListWidget *listlocalerror_, *listError_, *listReport_;
  bool layingOut_ = false;
};

}  // namespace workbench::results
