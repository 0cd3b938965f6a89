// The IO-controller shell's periodic-data functions; AnalyzerCore links the real shell (IocShell).
#include <cstring>

#include "Answer.h"
#include "HardwareServices.h"

using doubles::answer;
using doubles::note;

bool GetLastPeriodicData(int timeoutMs, sPeriodicData* out) {
  // The answer a test sets under "GetLastPeriodicData" decides whether a record came; by default
  // none does and `out` stays as the caller left it.
  const bool came = answer<bool>(__func__, 0, timeoutMs);
  if (came && out) {
    // Every field but dId reads as zero, since only dId has a result a test can set.
    std::memset(out, 0, sizeof *out);
    out->dId = static_cast<std::uint32_t>(doubles::result("GetLastPeriodicData.dId", 0));
  }
  return came;
}
// A null record is logged as 0, just like one whose dId is 0.
void ProcessPeriodicData(sPeriodicData* data) { note(__func__, data ? static_cast<unsigned long>(data->dId) : 0ul); }
unsigned GetExternalEventCount() { return answer<unsigned>(__func__, 0); }
void ResetMaxExternalEvents() { note(__func__); }
void SetPeriodicRecordHold(unsigned) {}
unsigned PeriodicRecordSleepBound(unsigned wantedMs) { return wantedMs; }
unsigned PeriodicRecordHoldFor(SYS_RUNMODE_STATE_t) { return 0; }
int OverrideIocLocation(const char* path) {
  note(__func__, path);
  return 1;
}
