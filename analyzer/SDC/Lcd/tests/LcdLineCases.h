#pragma once
// Row sets and the lines the display shows for them in successive steps: the PC's display preview
// and the panel pick rows by the same scheme, so both are checked against this one table.
#include <array>
#include <string>
#include <vector>

#include "LcdPanel.h"

namespace lcdcases {

struct CaseRow {
  int row;  // 1-30
  int paramID;
  int line;
};

struct LineCase {
  std::string name;
  std::vector<CaseRow> rows;
  int totalRecords;
  std::vector<std::array<int, 4>> steps;  // rows shown on lines 1-4, 0 for an empty line
};

inline std::array<lcd::Row, lcd::kRows> rowsOf(const LineCase& c) {
  std::array<lcd::Row, lcd::kRows> rows{};
  for (const CaseRow& r : c.rows) {
    rows[static_cast<std::size_t>(r.row - 1)].paramID = r.paramID;
    rows[static_cast<std::size_t>(r.row - 1)].line = r.line;
  }
  return rows;
}

inline std::vector<LineCase> lineCases() {
  return {
      {"NoCountingRow", {}, 30, {{0, 0, 0, 0}, {0, 0, 0, 0}}},
      // Line 1 has A and B, line 2 C, line 4 D, none line 3: D is never shown.
      {"GapStopsTheLinesBelow",
       {{1, 101, 1}, {2, 102, 1}, {3, 103, 2}, {4, 104, 4}},
       4,
       {{1, 3, 0, 0}, {2, 3, 0, 0}, {1, 3, 0, 0}}},
      {"LineZeroNeverShown", {{1, 101, 0}, {2, 102, 1}}, 2, {{2, 0, 0, 0}, {2, 0, 0, 0}}},
      {"LineAboveFourNeverShown", {{1, 101, 5}, {2, 102, 1}}, 2, {{2, 0, 0, 0}}},
      {"ParameterZeroNeverShown", {{1, 0, 1}, {2, 102, 1}}, 2, {{2, 0, 0, 0}, {2, 0, 0, 0}}},
      {"RowsBeyondTheTotalNeverShown", {{1, 101, 1}, {2, 102, 1}, {3, 103, 2}}, 2, {{1, 0, 0, 0}, {2, 0, 0, 0}}},
      // The commissioning table: rows 1-9 on lines 1, 2, 3, 4, 1, 2, 3, 4, 1.
      {"CommissioningTable",
       {{1, 102, 1}, {2, 132, 2}, {3, 153, 3}, {4, 138, 4}, {5, 139, 1}, {6, 58, 2}, {7, 131, 3}, {8, 2213, 4},
        {9, 2202, 1}},
       9,
       {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 2, 3, 4}, {1, 6, 7, 8}}},
      {"LastRowWraps", {{30, 101, 1}, {1, 102, 1}}, 30, {{1, 0, 0, 0}, {30, 0, 0, 0}, {1, 0, 0, 0}}},
  };
}

}  // namespace lcdcases
