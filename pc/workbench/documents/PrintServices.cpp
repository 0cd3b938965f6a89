/*
 * Funnels the named print calls through one private helper, which logs the call, runs the bound
 * printout or else prints the call's name on a page, and hands back the result.
 */
#include "PrintServices.h"

namespace workbench {

bool PrintServices::print(const std::string& call, const std::function<bool()>& printout) {
  // Logged before printing, so a printout that fails is in the list as well.
  calls_.push_back(call);
  if (printout) return printout();
  return pages_.PrintPage(printer_ ? printer_() : std::nullopt, call);
}

bool PrintServices::PrintChromatograms() { return print("Print.PrintChromatograms", chromatograms_); }

bool PrintServices::PrintMethod() { return print("PrintMethod.PrintMethod", method_); }

bool PrintServices::PrintApplication() { return print("PrintApp.PrintApplication", application_); }

bool PrintServices::PrintAutomation(std::int32_t kind) {
  const std::string call = "PrintAutomation.PrintAutomation " + std::to_string(kind);
  if (kind != kAllAutomationDocuments && !IsAutomationDocument(kind)) {
    calls_.push_back(call);
    return false;
  }
  // An unbound automation_ is passed on as no printout: wrapped in the lambda below it would look
  // bound, and calling it would throw std::bad_function_call.
  if (!automation_) return print(call, nullptr);
  return print(call, [this, kind] { return automation_(kind); });
}

bool PrintServices::PrintConfiguration() { return print("PrintConfiguration.PrintConfiguration", configuration_); }

bool PrintServices::PrintIntegrationReport() {
  return print("PrintReports.PrintIntegrationReport", integrationReport_);
}

bool PrintServices::PrintApplicationReport() {
  return print("PrintReports.PrintApplicationReport", applicationReport_);
}

}  // namespace workbench
