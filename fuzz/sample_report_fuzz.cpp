// Arbitrary bytes as the sample report's records (any name bytes, NaN and huge doubles, any peak
// count) and as the readers' answers: the 41 rows are built without reading outside the records.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "AnyAppReport.h"
#include "NeighbourDoubles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto* records = new ReportRecordsCopy;
  std::memset(static_cast<void*>(records), 0, sizeof *records);
  const std::size_t n = size < sizeof *records ? size : sizeof *records;
  std::memcpy(static_cast<void*>(records), data, n);
  // Bools must hold 0 or 1; the rest of the bytes is taken as it comes.
  auto boolean = [](bool& b) {
    unsigned char raw;
    std::memcpy(&raw, &b, 1);
    b = (raw & 1) != 0;
  };
  boolean(records->anal.bAnyAppDisabled);
  boolean(records->anal.bPEKRCalibError);
  for (bool& b : records->anal.bAlarmItemStatus) boolean(b);
  doubles::reset();
  const std::uint8_t* rest = data + n;
  const std::size_t left = size - n;
  double answer = 0.0;
  if (left >= sizeof answer) std::memcpy(&answer, rest, sizeof answer);
  doubles::setResult("GetNumberPeakResults", left > 8 ? static_cast<double>(rest[8]) : 3.0);
  doubles::setResult("GetPeakIdentifiedYesNo", 1);
  doubles::setResult("GetResultsPeakIDTableIndex", left > 9 ? static_cast<double>(rest[9]) : 1.0);
  doubles::setResult("GetPeakName", left > 10 ? static_cast<double>(rest[10]) : 65.0);
  doubles::setResult("GetPeakArea", answer);
  doubles::setResult("ANYAPP_BRIDGE_ReadISOHs", answer);
  doubles::setResult("ANYAPP_BRIDGE_ReadBTUHvAct", answer);
  const int method = left > 11 ? rest[11] % 10 : 1;
  const std::string text = buildSampleReport(*records, method, true);
  delete records;
  return text.empty() ? 1 : 0;
}
