#pragma once
// The sample grid's three column blocks, side by side, written row by row: one counter per block
// and a column map per window. A heading row of block 0 starts the grid again on row 0; every
// block-0 row sends the next rows of blocks 1 and 2 back to row 0; another block writes nothing.
// Each report window keeps its own AddSampleRow signature and calls Write.
#include "ReportGrid.h"

#include <array>
#include <cstdint>
#include <string>

namespace workbench::results {

class SampleBlocks {
 public:
  // A block's columns; -1 where the block has no such column.
  struct Columns {
    int label, unit, value, value2, value3;
  };
  using Map = std::array<Columns, 3>;
  explicit SampleBlocks(const Map& map) : map_(map) {}

  struct Texts {
    const std::string& label;
    const std::string& unit;
    const std::string& value;
    const std::string& value2;
    const std::string& value3;
  };
  // Labels and units in button-text colour, values blue; a heading's label is made bold.
  void Write(ReportGrid& grid, std::int16_t block, bool heading, const Texts& texts);
  std::int16_t Counter(int block) const { return counters_[static_cast<std::size_t>(block)]; }

 private:
  Map map_;
  std::array<std::int16_t, 3> counters_{{0, 0, 0}};
};

}  // namespace workbench::results
