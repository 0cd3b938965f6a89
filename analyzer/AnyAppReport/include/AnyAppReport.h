#pragma once
// The sample-results report SAMPRSLT.TXT: the records the application domain fills after every
// analysis (ResultsArchiveServices.h), the 41 rows built from them, and the file, which the
// data-stream write task writes (AnyAppResultsWriteFile) and the FTP and USB exports ship.
#include <cstddef>
#include <string>
#include <vector>

#include "ReportRecordsCopy.h"
#include "ResultsArchiveServices.h"

enum calcmethod_t {
  CALCMETHOD_NONE = 0,
  CALCMETHOD_ISO6976 = 1,
  CALCMETHOD_GPA2172 = 2,
  CALCMETHOD_ASTM3588 = 3,
  CALCMETHOD_GOST = 4,
  CALCMETHOD_GOST31369 = 5,
  CALCMETHOD_GOST31369_AREA_CORR = 6,
  CALCMETHOD_ISO6976_2016 = 7,
};

// Set by every report request (model thread, data lock held).
extern int gCalcMethod;
extern bool gbEnergyMeter;

constexpr int kReportRows = 41;
constexpr const char* kReportFile = "/var/halvex/SAMPRSLT.TXT";

// The 41 rows, each its label, its text and a line feed, from the records and (for the date, the
// raw-peak table, the GOST alarms and the energy block) the application domain and the integrator,
// whose readers need the data lock held. Numbers always carry a decimal point.
std::vector<std::string> buildSampleReportRows(const ReportRecordsCopy& records, int calcMethod, bool energyMeter);
std::string buildSampleReport(const ReportRecordsCopy& records, int calcMethod, bool energyMeter);
// Row 40 alone (empty when energy metering is off).
std::string buildEnergyBlock(int calcMethod, bool energyMeter, const em_t& units);

// Resets the records, the request and the trigger to their start-up state (tests).
void AnyAppReportReset();

// How the report's bytes reach the file; tests put a slow or failing writer here (null restores
// the normal one). Returns false with errno set on failure.
using ReportWriteFn = bool (*)(int fd, const void* data, std::size_t length);
void AnyAppReportSetWriter(ReportWriteFn writer);

// Registers parameter 2297 with the parameter server.
void AnyAppReportInit();
