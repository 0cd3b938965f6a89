#pragma once
// The chromatogram window's part of a chromatogram page: the window hands over its trace, the print
// frame draws it onto the current page. The chromatogram window implements ChromatogramPrintSource
// beside its window interface; a window that does not is printed with its header only.
#include <vector>

namespace workbench::results {

struct ChromatogramPoint {
  double time;
  double signal;
};

// The trace and the range the window shows; points outside the time range are left out, signals
// outside the signal range are drawn at its edge.
struct PrintedChromatogram {
  std::vector<ChromatogramPoint> points;  // in ascending time
  double timeMin = 0, timeMax = 0;
  double signalMin = 0, signalMax = 0;
};

class ChromatogramPrintSource {
 public:
  virtual ~ChromatogramPrintSource() = default;
  virtual PrintedChromatogram PrintedTrace() const = 0;
};

}  // namespace workbench::results
