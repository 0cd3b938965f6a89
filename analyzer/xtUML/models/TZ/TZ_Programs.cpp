// Temperature programs: ramp durations, the set point and the element at a time since injection.
#include <cmath>

#include "TZ_Classes.h"

namespace {
// Rates are stored per minute, so the limit amounts to 0.006 degC per minute.
constexpr r_t kEndRate = 0.0001;  // degC per second below which an element ends the program

bool ends(const TZ_RampProgram* self, int k) { return std::fabs(self->RampProgram[k].RampRate / 60.0) < kEndRate; }
}  // namespace

void TZ_RampProgram_op_PreCompute(TZ_RampProgram* self) {
  self->RampDurationTimes[0] = 0.0;
  bool ended = false;
  for (int k = 1; k < TZ_PROGRAM_ELEMENTS; ++k) {
    const r_t r = self->RampProgram[k].RampRate / 60.0;
    // Once a near-zero rate is met, all later durations are 0, which also avoids dividing by it.
    if (!ended && r > -kEndRate && r < kEndRate) ended = true;
    self->RampDurationTimes[k] =
        ended ? 0.0 : (self->RampProgram[k].Setpoint - self->RampProgram[k - 1].Setpoint) / r;
  }
}

r_t TZ_RampProgram_op_getSetpoint(const TZ_RampProgram* self, i_t p_msecSinceInjection) {
  const r_t t = p_msecSinceInjection / 1000.0;
  r_t start = 0.0;
  for (int k = 0; k < TZ_PROGRAM_ELEMENTS; ++k) {
    const SYS_sdt_RAMP_PROGRAM_ELEMENT& e = self->RampProgram[k];
    const r_t end = start + self->RampDurationTimes[k] + e.Holdtime;
    if (t <= end) {
      if (k == 0 || t >= start + self->RampDurationTimes[k]) return e.Setpoint;
      // With 40 held for 60 s and then that ramp, t = 90 gives 40 + (90 - 60) * 30 / 60 = 55.
      return self->RampProgram[k - 1].Setpoint + (t - start) * e.RampRate / 60.0;
    }
    start = end;
    // Element 0 has no ramp, so its rate cannot end the program.
    if (k >= 1 && ends(self, k)) return self->RampProgram[k - 1].Setpoint;
  }
  return self->RampProgram[TZ_PROGRAM_ELEMENTS - 1].Setpoint;
}

i_t TZ_RampProgram_op_getCurrentRampId(const TZ_RampProgram* self, i_t p_msecSinceInjection) {
  // Whole seconds: 60999 ms counts as 60.
  const r_t t = p_msecSinceInjection / 1000;
  r_t start = 0.0;
  for (int k = 0; k < TZ_PROGRAM_ELEMENTS; ++k) {
    const r_t end = start + self->RampDurationTimes[k] + self->RampProgram[k].Holdtime;
    if (t <= end) return k;
    start = end;
    // Past the end, the number is one above the ending element's index.
    if (k >= 1 && ends(self, k)) return k + 1;
  }
  return TZ_PROGRAM_ELEMENTS;
}

void TZ_EmptyTypedVariables_op_initializeRampProgram(SYS_sdt_RAMP_PROGRAM_ELEMENT* p_Program) {
  for (int k = 0; k < TZ_PROGRAM_ELEMENTS; ++k) p_Program[k] = SYS_sdt_RAMP_PROGRAM_ELEMENT{0.0, 0, 0.0};
}
