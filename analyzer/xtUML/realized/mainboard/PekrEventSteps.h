#pragma once
// The PC's numbered list of timed events (N = 1 to 51) and how each number is stored as an
// integrator event code with its integer and real values.
namespace pekr {

enum class StepValue {
  None,       // code only
  Real,       // realValue only
  RealTrunc,  // realValue, then intValue = the real truncated toward zero
  Int,        // intValue, then realValue = the integer
  On,         // intValue = 1
  Off,        // intValue = 0
};

struct EventStepKind {
  int number;        // N, 1-51
  const char* name;  // the accessor's name
  int code;          // integrator event code
  StepValue value;
};

constexpr int kEventStepKinds = 51;
extern const EventStepKind kEventSteps[kEventStepKinds];

// The kind of PC number n, or nullptr outside 1-51.
const EventStepKind* eventStepKind(int number);
// The PC number that a stored step (code, intValue) maps back to, or 0 when none does.
int eventStepNumber(int code, int intValue);

// Writes step `step` (1-30) of channel `channel` (1-4) as PC number `number` with the given value
// (real for the real kinds, the integer for Int; ignored otherwise). False for a bad argument, a
// non-finite real, or a failed write; writes stop at the first failure.
bool writeEventStep(int channel, int step, int number, double value);

}  // namespace pekr
