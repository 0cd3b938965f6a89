/*
 * Passes the integrator calls on to module PEKR by two routes. The clears go straight to the
 * module's functions, while the two report calls first fetch the shared results object through
 * results().
 */
#include "IPEKR.h"

#include "PEKRModule.h"
#include "PEKRTransfers.h"
#include "RuntimeError.h"

namespace {

// Turns a missing results object into a run-time error, so the report calls below can use the
// reference without testing it. It is fetched anew for each call and not kept.
ComRef<CPEKRResults> results() {
  auto r = PEKR::GetPEKRResults();
  if (!r) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "PEKR module not initialised");
  return r;
}

}  // namespace

const MemberTable& IPEKR::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IPEKR");
    t.method("ClearAllIntegrationEvents");
    t.method("ClearAllPeakTables");
    t.method("ClearAllCalibrationTables");
    t.method("ExportSampleResultsReport", "", {{"strFile", "String"}});
    t.method("OpenSampleResultsReport", "Long", {{"strFile", "String"}});
    return t;
  }();
  return table;
}

void IPEKR::ClearAllIntegrationEvents() { PEKR::ClearAllIntegrationEvents(); }
void IPEKR::ClearAllPeakTables() { PEKR::ClearAllPeakTables(); }
void IPEKR::ClearAllCalibrationTables() { PEKR::ClearAllCalibrationTables(); }
void IPEKR::ExportSampleResultsReport(const std::string& strFile) { results()->ExportSampleResultsReport(strFile); }
std::int32_t IPEKR::OpenSampleResultsReport(const std::string& strFile) {
  return results()->OpenSampleResultsReport(strFile);
}
