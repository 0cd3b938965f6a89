#pragma once
// The shared result objects the report windows read, and what a fill does when one is missing: it
// stops at that row (rows written stay) and one line goes to the error list. Fills run inside event
// handling, so nothing is shown in a box.
#include "ComObject.h"

#include <functional>
#include <stdexcept>
#include <string>

class CAnyApp;
class CAnyAppEMResults;
class CAnyAppSampleResults;
class CAutomationStatus;
class CConfig;
class CStatus;
class CMethodCalibration;
class CMethodIntegrationEvents;
class CMethodPeakTable;
class CPEKRResults;
class IAutomation;
class ICompatibility;
class IInstrument;
class IOsprey;

namespace workbench::results {

struct ReportSources {
  ComRef<CPEKRResults> pekr;               // IInstrument.DPEKRrslt
  ComRef<CAnyAppSampleResults> sample;     // IInstrument.DAppRslt
  ComRef<CMethodPeakTable> peakTable;      // IInstrument.DMethPkTable
  ComRef<CAnyApp> application;             // IInstrument.DAppl
  ComRef<CAnyAppEMResults> energy;         // IInstrument.DAppEmRslt
  ComRef<CConfig> config;                           // IInstrument.DConfig
  ComRef<CAutomationStatus> automationStatus;       // IInstrument.DAutomStatus
  ComRef<CMethodIntegrationEvents> integrationEvents;  // IInstrument.DMethIntEvents
  ComRef<CMethodCalibration> calibration;           // IInstrument.DMethCalib
  ComRef<IAutomation> automation;                   // IInstrument.IAutomation
  ComRef<ICompatibility> compatibility;             // IInstrument.ICompatibility
  ComRef<CStatus> status;                           // IInstrument.DStatus, the status now
  ComRef<IOsprey> osprey;                           // IInstrument.IOsprey, the pressure unit
};

// The session's objects (the same ones on every call).
ReportSources ReportSourcesOf(const IInstrument& root);

// Appends one line to the workstation's error list ("ErrorList.txt").
using ErrorListPort = std::function<void(const std::string& text)>;

// A result object that a fill needed and did not get.
class MissingResult : public std::runtime_error {
 public:
  explicit MissingResult(const std::string& what) : std::runtime_error("no result object " + what) {}
};

// The object, or MissingResult naming it.
template <class T>
T& Need(const ComRef<T>& object, const std::string& what) {
  if (!object) throw MissingResult(what);
  return *object;
}

}  // namespace workbench::results
