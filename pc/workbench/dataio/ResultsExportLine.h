#pragma once
// The results export's header and data line of one run: the column groups in their order (sample
// identity, summary, per-peak cells, groups, energy, ambient, instrument status, unidentified
// peaks), the header and the line from the same run, cell for cell alike up to the unidentified
// peaks (the header names two pairs, the line has one pair per peak).
#include "ExportCells.h"
#include "ResultsExportRun.h"

#include <string>
#include <vector>

namespace dataio {

struct ExportLine {
  std::vector<std::string> header;
  std::vector<std::string> data;
};

ExportLine BuildResultsExportLine(const ResultsExportRun& run, const NumberStyle& style);

// Every cell followed by TAB, then CR LF (UTF-8; the writer encodes).
std::string JoinExportCells(const std::vector<std::string>& cells);

}  // namespace dataio
