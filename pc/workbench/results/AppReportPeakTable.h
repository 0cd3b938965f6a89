#pragma once
// The application report's peak table: 15 columns whose headers follow the run's kind, its
// calibration and the instrument's firmware; one row per listed peak and one per component group.
// Every value is read from the shared results when its cell is written; nothing is kept.
//
// A missing result object (a peak, channel, peak-table record or integration result that is not
// there) throws MissingResult from the writer, leaving the cells written so far.
#include "ReportGrid.h"
#include "ReportSources.h"

#include <cstdint>

namespace workbench::results {

namespace appPeakTable {

constexpr int kColumns = 15;
// The sample's codes the report reads: run type 1, calibration method 1 and level 8 (Rw).
constexpr std::uint8_t kCalibrationRun = 1;
constexpr std::uint8_t kGostR7 = 1;
constexpr std::uint8_t kFieldLevel = 8;

// Clears the grid and sets up its columns and header row: the header and one empty row after it.
void Init(ReportGrid& peaks, const ReportSources& sources);

// Each writer fills the empty last row and adds a new empty row below it. `row` is the running
// number of the rows written in this fill (0 first, shown plus one); `peak` counts the sample's
// peaks from 0; `group` is 0 to 9 (shown as 1 to 10).
void AddPeakRow(ReportGrid& peaks, const ReportSources& sources, std::int32_t row, std::int32_t peak);
void AddGroupRow(ReportGrid& peaks, const ReportSources& sources, std::int32_t row, std::int16_t group);

}  // namespace appPeakTable

}  // namespace workbench::results
