#pragma once
// The integrator front: the clears of the current method's integration tables and the sample-results
// report file, each passed to module PEKR's shared objects; failures reach the caller as the called
// member reports them.
#include "ComObject.h"
#include "MemberTable.h"

#include <cstdint>
#include <string>

class IPEKR : public ComObject {
 public:
  const MemberTable& memberTable() const override;
  void ClearAllIntegrationEvents();
  void ClearAllPeakTables();
  void ClearAllCalibrationTables();
  void ExportSampleResultsReport(const std::string& strFile);
  std::int32_t OpenSampleResultsReport(const std::string& strFile);
};
