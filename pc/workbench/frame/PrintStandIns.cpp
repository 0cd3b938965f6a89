/*
 * Routes each print request to the callback set for it, or to a page that carries the call's name
 * when there is none. Either way the call is recorded in calls_ before printing starts, so the
 * list keeps the order of requests, failed ones included.
 */
#include "PrintStandIns.h"

namespace workbench {

// The printer is asked for at each call, so a changed choice takes effect at once; without a
// printer source the page gets nullopt.
bool PrintStandIns::print(const std::string& call) {
  calls_.push_back(call);
  return pages_.PrintPage(printer_ ? printer_() : std::nullopt, call);
}

bool PrintStandIns::PrintChromatograms() {
  if (!chromatograms_) return print("Print.PrintChromatograms");
  calls_.push_back("Print.PrintChromatograms");
  return chromatograms_();
}

bool PrintStandIns::PrintMethod() {
  if (!method_) return print("PrintMethod.PrintMethod");
  calls_.push_back("PrintMethod.PrintMethod");
  return method_();
}

bool PrintStandIns::PrintApplication() {
  if (!application_) return print("PrintApp.PrintApplication");
  calls_.push_back("PrintApp.PrintApplication");
  return application_();
}

bool PrintStandIns::PrintAutomation(std::int32_t kind) {
  const std::string call = "PrintAutomation.PrintAutomation " + std::to_string(kind);
  // A kind that is neither an automation document nor the value for all of them is still recorded,
  // but returns false without reaching the callback or the page.
  if (kind != kAllAutomationDocuments && !IsAutomationDocument(kind)) {
    calls_.push_back(call);
    return false;
  }
  if (!automation_) return print(call);
  calls_.push_back(call);
  return automation_(kind);
}

bool PrintStandIns::PrintConfiguration() {
  if (!configuration_) return print("PrintConfiguration.PrintConfiguration");
  calls_.push_back("PrintConfiguration.PrintConfiguration");
  return configuration_();
}

bool PrintStandIns::PrintIntegrationReport() {
  if (!integrationReport_) return print("PrintReports.PrintIntegrationReport");
  calls_.push_back("PrintReports.PrintIntegrationReport");
  return integrationReport_();
}

bool PrintStandIns::PrintApplicationReport() {
  if (!applicationReport_) return print("PrintReports.PrintApplicationReport");
  calls_.push_back("PrintReports.PrintApplicationReport");
  return applicationReport_();
}

}  // namespace workbench
