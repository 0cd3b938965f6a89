#pragma once
// One run as the results export sees it: a copy of what the line needs of the library's objects
// (selection, mode, sample results, peak tables and results, energy settings and values, status),
// taken when the export runs (ResultsExportFromLink.h). The line builder works on this alone.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::dataio {

// Export categories, the method's export parameters 0-8.
enum ExportCategory {
  kExportRetention = 0,
  kExportArea = 1,
  kExportHeight = 2,
  kExportUnnorm = 3,
  kExportNormalized = 4,
  kExportEnergyMeter = 5,
  kExportAmbient = 6,
  kExportResponseFactors = 7,
  kExportInstrumentStatus = 8,
  kExportCategories = 9
};

// One integrated peak of a channel.
struct IntegrationPeak {
  bool identified = false;
  double ret = 0, area = 0, height = 0, estd = 0, newRF = 0, usedRF = 0, rwFactor = 0;
};

// One row of a channel's method peak table; `peak` holds its result when indexPekr >= 0 and a
// per-peak category is selected.
struct PeakTableRow {
  bool enabled = false;
  std::string name;
  std::int16_t indexPekr = -1;
  IntegrationPeak peak;
};

struct ChannelRun {
  bool installed = false;
  std::vector<PeakTableRow> rows;         // rows 1 to TotalPeaks
  std::vector<IntegrationPeak> detected;  // peaks 1 to PeaksDetected
  std::int32_t ambientTemp = 0;
  double columnTemp = 0, injectorTemp = 0, columnPressure = 0;
};

// One peak of the application's sample results.
struct AppPeak {
  std::int16_t indexInNormMethod = 0;
  float retention = 0;
  double area = 0, height = 0, unnormConc = 0, normConc = 0, newRF = 0, currentRF = 0, fieldCalibFactor = 0;
};

// One normalisation component; `peak` holds its result when indexUnnorm >= 1.
struct NormComponent {
  bool enabled = false;
  std::string name;
  std::int16_t indexUnnorm = 0;
  AppPeak peak;
};

struct ResultsExportRun {
  std::array<bool, kExportCategories> categories{};
  bool integrationOnly = false;

  // Sample identity.
  std::int16_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
  std::int32_t reportYear = 0, reportMonth = 0, reportDay = 0, reportHour = 0, reportMinute = 0, reportSecond = 0;
  std::int32_t analysisCounter = 0;
  std::uint8_t runType = 0;
  std::string runTypeName;  // "" for a run type outside 0-3
  std::uint8_t calLevel = 0;
  std::int16_t calibAlarm = 0;
  std::uint8_t stream = 0;
  bool streamOK = false;
  std::string dataFile;  // the run's chromatogram file name, without folder

  // Sample summary (application mode).
  double sumTotalArea = 0, sumUnnormConc = 0, sumEstimatedConc = 0;
  bool overalAlarm = false, overalVerification = false, isStartupRun = false;
  std::int16_t unknowPeaks = 0;

  std::array<ChannelRun, 4> channels;   // channels 1-4
  std::vector<NormComponent> components;  // components 1 to MetTotalComps
  std::vector<AppPeak> appPeaks;          // peaks 0 to TotalPeaks - 1
  std::array<float, 10> groupESTD{}, groupNorm{};

  // Energy block: the settings, the firmware answers and one value per column of the family's table.
  std::int16_t methodMode = 0, calorieUnits = 0, calorieUnitsGpa = 0;
  bool massMolSupport = false, iso2016Support = false;
  std::vector<double> energyValues;

  double cabinetPress = 0;
  std::int32_t cabinetTemp = 0;
  double sampleLineTemp = 0;
};

}  // namespace workbench::dataio
