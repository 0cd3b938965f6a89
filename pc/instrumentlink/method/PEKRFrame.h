#pragma once
// What the integrator transfers share: the channel loop, the program-table calls, the value
// conventions and the upload's first error with its closing report.
#include "ComObject.h"
#include "GC.h"
#include "PeakTable.h"
#include "RuntimeError.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PEKR {
namespace frame {

// The channels 1-4 whose configuration says they are used, in order.
std::vector<std::int32_t> UsedChannels();

// An object the module needs from another module; run-time error 91 naming it while it is absent.
template <class T>
ComRef<T> Needed(ComRef<T> object, const char* what) {
  if (!object) throw RuntimeError(RuntimeError::ObjectVariableNotSet, what);
  return object;
}

std::int32_t PresetProgram(std::int32_t channel, std::int32_t program);
std::int32_t InsertProgramStep(std::int32_t channel, std::int32_t program, std::int32_t entry);
// The number of entries; `total` is 0 unless the call succeeded.
std::int32_t ReadProgramInfo(std::int32_t channel, std::int32_t program, std::int32_t& total);

// An uploaded integer with a range: outside it, 0.
inline std::int16_t Ranged(std::int32_t value, std::int32_t low, std::int32_t high) {
  return value >= low && value <= high ? static_cast<std::int16_t>(value) : 0;
}
// Peak-table rows 1-29 take part in the integrator's tables.
constexpr std::int32_t kMaxRows = 29;
// A row goes to the instrument when it has a peak number and is enabled; the instrument numbers
// such rows 1, 2, ... without gaps.
bool TakesPart(const ComRef<CMethPeakTableRecord>& row);

inline bool IsTrue(std::int32_t value) { return value == 1; }
constexpr double kSecondsPerMinute = 60.0;

// One upload's reads: every list status counts in the first error (0 and 28 pass their values on).
class Upload {
 public:
  explicit Upload(const char* operation) : operation_(operation) {}
  std::int32_t Read(GC::WorkingList& list, const GC::Stage& stage) {
    const std::int32_t status = GC::ReadList(list, stage, operation_);
    GC::KeepFirst(firstError_, status);
    return status;
  }
  // A status of a call outside the lists (a table size, a single value) that counts in the first error.
  void Keep(std::int32_t status) { GC::KeepFirst(firstError_, status); }
  // The closing report; the first error.
  std::int32_t Close(const GC::WorkingList& list) const;
  // An upload that ends early: the status is reported as the closing report words it (nothing for
  // 0 and 28, whose failing item the list's own report named), then returned.
  std::int32_t EndWith(std::int32_t status, const GC::WorkingList& list) const;
  std::int32_t FirstError() const { return firstError_; }
  const std::string& Operation() const { return operation_; }

 private:
  std::string operation_;
  std::int32_t firstError_ = 0;
};

}  // namespace frame
}  // namespace PEKR
