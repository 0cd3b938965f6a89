#pragma once
// The workbench's printing services: each records its call and runs the printout bound to it (the
// program binds every one); one with no printout bound prints a single page naming the call on the
// printer chosen last in the printer dialog.
#include "AutomationKinds.h"
#include "DialogPort.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace workbench {

class PagePrinter {
 public:
  virtual ~PagePrinter() = default;
  // One page with the text; no printer: the system's default. False when nothing was printed.
  virtual bool PrintPage(const std::optional<PrinterChoice>& printer, const std::string& text) = 0;
};

class PrintServices {
 public:
  // `printer` gives the printer chosen last (CommonDialogs::Printer).
  PrintServices(std::function<std::optional<PrinterChoice>()> printer, PagePrinter& pages)
      : printer_(std::move(printer)), pages_(pages) {}

  bool PrintChromatograms();  // Print.PrintChromatograms
  // The printout that prints it: true when it printed.
  void Chromatograms(std::function<bool()> printout) { chromatograms_ = std::move(printout); }
  bool PrintMethod();         // PrintMethod.PrintMethod
  void Method(std::function<bool()> printout) { method_ = std::move(printout); }
  bool PrintApplication();    // PrintApp.PrintApplication
  void Application(std::function<bool()> printout) { application_ = std::move(printout); }
  // PrintAutomation.PrintAutomation of an automation kind (AutomationKinds.h); another kind is
  // recorded and prints nothing.
  bool PrintAutomation(std::int32_t kind);
  void Automation(std::function<bool(std::int32_t)> printout) { automation_ = std::move(printout); }
  bool PrintConfiguration();  // PrintConfiguration.PrintConfiguration
  void Configuration(std::function<bool()> printout) { configuration_ = std::move(printout); }
  bool PrintIntegrationReport();  // PrintReports.PrintIntegrationReport
  void IntegrationReport(std::function<bool()> printout) { integrationReport_ = std::move(printout); }
  bool PrintApplicationReport();  // PrintReports.PrintApplicationReport
  void ApplicationReport(std::function<bool()> printout) { applicationReport_ = std::move(printout); }

  // The calls so far, as printed ("PrintAutomation.PrintAutomation 3").
  const std::vector<std::string>& Calls() const { return calls_; }

 private:
  // Records the call; runs the printout bound, or prints the page naming the call without one.
  bool print(const std::string& call, const std::function<bool()>& printout);

  std::function<std::optional<PrinterChoice>()> printer_;
  PagePrinter& pages_;
  std::vector<std::string> calls_;
  std::function<bool()> chromatograms_;
  std::function<bool()> method_;
  std::function<bool()> application_;
  std::function<bool()> configuration_;
  std::function<bool(std::int32_t)> automation_;
  std::function<bool()> integrationReport_;
  std::function<bool()> applicationReport_;
};

}  // namespace workbench
