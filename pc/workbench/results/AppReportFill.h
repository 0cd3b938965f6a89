#pragma once
// The application report's rows, in their order of work: the SAMPLE section (block 0) up to the
// calibration rows; the peak table shown only while the method's application calculations are on,
// and the fill ends there when they are off; the remaining sample rows and one row per active
// alarm item; then the later sections (energy, conditions, environment, site information, peak and
// group rows), each in its place. Every value is read when its row is written.
#include "AppReportPeakTable.h"
#include "ApplicationReport.h"

#include <cstdint>
#include <string>

class CAnyAppSampleResults;

namespace workbench::vocabulary {
class ComboBoxTypeLib;
}  // namespace workbench::vocabulary

namespace workbench::results {

class ApplicationReportFill;

// The sections after the sample rows, written by their own fill.
class AppReportLaterSections {
 public:
  virtual ~AppReportLaterSections() = default;
  // Block 1.
  virtual void Energy(ApplicationReport& report, const ReportSources& sources) = 0;
  // Block 2, after a blank block-0 row has sent it back to the top row.
  virtual void Conditions(ApplicationReport& report, const ReportSources& sources) = 0;
  // The peak and group rows through the fill's row writers.
  virtual void PeakRows(ApplicationReport& report, const ReportSources& sources, const ApplicationReportFill& rows) = 0;
};

class ApplicationReportFill : public ApplicationReportFiller {
 public:
  // names: the alarm items' parameter and parameter-type names; later: none writes nothing after
  // the sample section.
  explicit ApplicationReportFill(const vocabulary::ComboBoxTypeLib& names, AppReportLaterSections* later = nullptr)
      : names_(names), later_(later) {}

  void InitPeakGrid(ReportGrid& peaks, const ReportSources& sources) override { appPeakTable::Init(peaks, sources); }
  void Fill(ApplicationReport& report, const ReportSources& sources) override;

  void AddPeakRow(ApplicationReport& report, const ReportSources& sources, std::int32_t row, std::int32_t peak) const {
    appPeakTable::AddPeakRow(report.PeakGrid(), sources, row, peak);
  }
  void AddGroupRow(ApplicationReport& report, const ReportSources& sources, std::int32_t row,
                   std::int16_t group) const {
    appPeakTable::AddGroupRow(report.PeakGrid(), sources, row, group);
  }

 private:
  void alarmItems(ApplicationReport& report, const ReportSources& sources) const;

  const vocabulary::ComboBoxTypeLib& names_;
  AppReportLaterSections* later_;
};

// "dd/mm/yyyy hh:mm:ss", day first, with these separators in every locale.
std::string SamplingTimeText(const CAnyAppSampleResults& sample);
// A GOST-R7 calibration's status: 0 "Failed", 1 "OK", 2 "Calibration in progress", 3 "Acceptance
// failed", any other "?".
std::string GostCalibrationStatusText(std::uint8_t status);

}  // namespace workbench::results
