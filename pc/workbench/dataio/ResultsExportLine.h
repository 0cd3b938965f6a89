#pragma once
// The results export's header and data line of one run: the column groups in their order (sample
// identity, summary, per-peak cells, groups, energy, ambient, instrument status, unidentified
// peaks), the header and the line from the same run, cell for cell alike up to the unidentified
// peaks (the header names two pairs, the line has one pair per peak).
#include "ExportCells.h"
#include "ResultsExportRun.h"

#include <string>

namespace workbench::dataio {

// Each cell followed by TAB, without the line end (UTF-8; the writer encodes).
struct ExportLine {
  std::string header;  // empty unless asked for
  std::string data;
};

// The header is built only for a new file: the line alone is what every later run costs.
ExportLine BuildResultsExportLine(const ResultsExportRun& run, const vocabulary::NumberStyle& style, bool withHeader);

}  // namespace workbench::dataio
