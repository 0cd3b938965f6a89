// Reads arbitrary bytes as a chromatogram data file (".kdat", CHROM.DAT): the header check, the run
// record and the point reader. Besides crashes it catches:
//  - an allocation larger than the file (a point count trusted before it was checked);
//  - a read that took more points than the bytes after the record hold;
//  - a file read whole that, written again from what was read, does not read back the same.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "ChromDataFile.h"
#include "LargestAllocation.h"

namespace {
const std::size_t kAllocationSlack = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzalloc::install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzalloc::start();
  const workbench::dataio::ChromFileContents read = workbench::dataio::ParseChromFile(data, size);
  if (fuzzalloc::stop() > size + kAllocationSlack) std::abort();
  if (read.outcome != workbench::dataio::ChromFileContents::Outcome::Read) {
    for (const auto& channel : read.points)
      if (!channel.empty()) std::abort();  // a refused file hands over no points
    return 0;
  }
  std::size_t points = 0;
  for (int c = 1; c <= 4; ++c) {
    const auto& channel = read.points[static_cast<std::size_t>(c - 1)];
    if (channel.size() != static_cast<std::size_t>(read.record.DataPoints(c))) std::abort();
    points += channel.size();
  }
  if (workbench::dataio::kChromPointsOffset + 4 * points > size) std::abort();
  const std::vector<std::uint8_t> again = workbench::dataio::BuildChromFile(0.0, read.record, read.points);
  const workbench::dataio::ChromFileContents back = workbench::dataio::ParseChromFile(again.data(), again.size());
  if (back.outcome != workbench::dataio::ChromFileContents::Outcome::Read || back.points != read.points ||
      back.record.Bytes() != read.record.Bytes())
    std::abort();
  return 0;
}
