#pragma once
// The application report's later sections: ENERGY in block 1 (the method row, then the rows of the
// sample's calculation method), CONDITIONS, ENVIRONMENT and SITE INFO in block 2, and the peak and
// group rows with the two hide options. The values arrive in the configured units: only the unit
// texts and the decimals follow the settings, and a unit code without a text drops its rows.
#include "AppReportFill.h"

#include <cstdint>
#include <string>

namespace workbench::results {

// The unit text and decimals of a calorific-unit code, or decimals -1 when the code has none.
struct EnergyUnit {
  std::string text;
  int decimals = -1;
};
// ISO-type heating values by volume and Wobbe indices (CalorieUnits, codes 0-4).
EnergyUnit IsoVolumeUnit(std::int32_t code);
// GPA and ASTM volume rows and Wobbe row (CalorieUnits_gpa, codes 5-9).
EnergyUnit GpaVolumeUnit(std::int32_t code);
// GPA and ASTM mass rows (CalorieUnits_gpa_mass, codes 10 and 11), always one decimal.
EnergyUnit GpaMassUnit(std::int32_t code);

class AppReportLater : public AppReportLaterSections {
 public:
  void Energy(ApplicationReport& report, const ReportSources& sources) override;
  void Conditions(ApplicationReport& report, const ReportSources& sources) override;
  void PeakRows(ApplicationReport& report, const ReportSources& sources, const ApplicationReportFill& rows) override;
};

}  // namespace workbench::results
