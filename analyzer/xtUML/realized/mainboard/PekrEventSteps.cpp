// The numbered timed events as data, and the one writer behind the 51 step setters.
#include "PekrEventSteps.h"

#include <cmath>
#include <limits>

#include "PekrDb.h"
#include "PekrStore.h"
#include "SYS_Enums.h"

namespace pekr {

// Translates between the PC's event numbers and the code and values kept in a stored event row.
// One table drives both directions: eventStepKind indexes it by number for writing, and
// eventStepNumber searches it by code for reading back. writeEventStep checks its arguments,
// writes the code, then writes the value items that the kind calls for. The rows must stay in
// number order without gaps, because number N is looked up at position N - 1.
const EventStepKind kEventSteps[kEventStepKinds] = {
    {1, "SetPeakWidth", 0, StepValue::Real},
    {2, "SetThreshold", 5, StepValue::RealTrunc},
    {3, "DoublePeakWidthNow", 1, StepValue::None},
    {4, "HalvePeakWidthNow", 2, StepValue::None},
    {5, "EstimateThreshold", 101, StepValue::None},
    {6, "ComputeNoiseOn", 1000, StepValue::On},
    {7, "ComputeNoiseOff", 1000, StepValue::Off},
    {8, "AddToThreshold", 6, StepValue::RealTrunc},
    {9, "SetMinimalHeight", 402, StepValue::Int},
    {10, "SetMinimalArea", 401, StepValue::RealTrunc},
    {11, "SetMinimalHeightPercent", 404, StepValue::Int},
    {12, "SetMinimalAreaPercent", 403, StepValue::Int},
    {13, "TurnIntegrationOn", 10, StepValue::On},
    {14, "TurnIntegrationOff", 10, StepValue::Off},
    {15, "StartPeakNow", 201, StepValue::None},
    {16, "EndPeakNow", 202, StepValue::None},
    {17, "SplitPeakNow", 203, StepValue::None},
    {18, "DetectNegativePeaksOn", 104, StepValue::On},
    {19, "DetectNegativePeaksOff", 104, StepValue::Off},
    {20, "AddPeaksOn", 501, StepValue::On},
    {21, "AddPeaksOff", 501, StepValue::Off},
    {22, "BaselineValleyToValleyOn", 350, StepValue::On},
    {23, "BaselineValleyToValleyOff", 350, StepValue::Off},
    {24, "HorizontalBaselineOn", 301, StepValue::On},
    {25, "HorizontalBaselineOff", 301, StepValue::Off},
    {26, "HorizBaselineByPeakOn", 306, StepValue::On},
    {27, "HorizBaselineByPeakOff", 306, StepValue::Off},
    {28, "BackwardHorizBaselineOn", 302, StepValue::On},
    {29, "BackwardHorizBaselineOff", 302, StepValue::Off},
    {30, "HorizBackByPeakOn", 307, StepValue::On},
    {31, "HorizBackByPeakOff", 307, StepValue::Off},
    {32, "ForceBaselineOn", 303, StepValue::On},
    {33, "ForceBaselineOff", 303, StepValue::Off},
    {34, "ForceBaselineByPeakOn", 304, StepValue::On},
    {35, "ForceBaselineByPeakOff", 304, StepValue::Off},
    {36, "BaselineNow", 351, StepValue::None},
    {37, "BaselineNextValley", 352, StepValue::None},
    {38, "SetSkimRatio", 7, StepValue::Int},
    {39, "TangentSkimNextPeaksOn", 320, StepValue::On},
    {40, "TangentSkimNextPeaksOff", 320, StepValue::Off},
    {41, "TangentSkimRearOn", 321, StepValue::On},
    {42, "TangentSkimRearOff", 321, StepValue::Off},
    {43, "TangentSkimFrontOn", 322, StepValue::On},
    {44, "TangentSkimFrontOff", 322, StepValue::Off},
    {45, "ExponentialSkimNextPeaksOn", 323, StepValue::On},
    {46, "ExponentialSkimNextPeaksOff", 323, StepValue::Off},
    {47, "ExponentialSkimRearOn", 324, StepValue::On},
    {48, "ExponentialSkimRearOff", 324, StepValue::Off},
    {49, "ExponentialSkimFrontOn", 325, StepValue::On},
    {50, "ExponentialSkimFrontOff", 325, StepValue::Off},
    {51, "SetSolventThreshold", 8, StepValue::RealTrunc},
};

// The bounds check makes the direct indexing valid: 1 gives the first element, 51 the last, while
// 0 and 52 give nullptr.
const EventStepKind* eventStepKind(int number) {
  if (number < 1 || number > kEventStepKinds) return nullptr;
  return &kEventSteps[number - 1];
}

// Code 10 with integer 0 skips number 13, the on kind, and matches 14; with integer 5 it matches
// 13 at once.
int eventStepNumber(int code, int intValue) {
  for (const EventStepKind& k : kEventSteps) {
    if (k.code != code) continue;
    // The integer only matters for on/off pairs. For the other kinds the code is unique in the
    // table and decides alone.
    const bool onOff = k.value == StepValue::On || k.value == StepValue::Off;
    // On/off kinds share a code: any non-zero integer reads as on, as the integrator task reads it.
    if (!onOff || (k.value == StepValue::On) == (intValue != 0)) return k.number;
  }
  return 0;
}

namespace {

// The real value as a 32-bit integer toward zero; values beyond the range saturate instead of
// being undefined.
int truncated(double v) {
  // Both limits are exact as doubles, so 3e9 gives 2147483647 and the cast below only sees values
  // that fit. NaN passes both comparisons, so callers must exclude it first.
  if (v >= 2147483647.0) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

bool writeEventStep(int channel, int step, int number, double value) {
  const EventStepKind* kind = eventStepKind(number);
  // All arguments are checked before the first write, so a refused call leaves the row as it was.
  if (kind == nullptr || !validChannel(channel) || step < 1 || step > kMethodRows) return false;
  // Applies to every kind, even those that ignore the value, and keeps NaN away from truncated().
  if (!std::isfinite(value)) return false;
  // Fetched once, so all writes of this step use the same operations even if setDbOps is called
  // meanwhile.
  const DbOps& d = db();
  // Steps count from 1 and database rows from 0: step 30 is row 29.
  const int row = step - 1;
  // The code goes first. If a later value write fails, the new code stays in the row beside the
  // old values, as nothing is rolled back.
  if (d.writeTableInt(SYS_PDB_INDEX_PEKR_EVENT_CODE_e, channel, row, kind->code) != 0) return false;
  switch (kind->value) {
    case StepValue::None:
      return true;
    case StepValue::Real:
      return d.writeTableD(SYS_PDB_INDEX_PEKR_EVENT_REALVALUE_e, channel, row, value) == 0;
    case StepValue::RealTrunc:
      // The integer is derived from the real: -2.7 is stored as -2.7 and -2.
      return d.writeTableD(SYS_PDB_INDEX_PEKR_EVENT_REALVALUE_e, channel, row, value) == 0 &&
             d.writeTableInt(SYS_PDB_INDEX_PEKR_EVENT_INTVALUE_e, channel, row, truncated(value)) == 0;
    case StepValue::Int: {
      // Here the integer leads and the real is made from it, so both items agree: 12.9 is stored
      // as 12 and 12.0.
      const int i = truncated(value);
      return d.writeTableInt(SYS_PDB_INDEX_PEKR_EVENT_INTVALUE_e, channel, row, i) == 0 &&
             d.writeTableD(SYS_PDB_INDEX_PEKR_EVENT_REALVALUE_e, channel, row, static_cast<double>(i)) == 0;
    }
    case StepValue::On:
      // The 1 or 0 is what lets eventStepNumber tell the two kinds of a shared code apart.
      return d.writeTableInt(SYS_PDB_INDEX_PEKR_EVENT_INTVALUE_e, channel, row, 1) == 0;
    case StepValue::Off:
      return d.writeTableInt(SYS_PDB_INDEX_PEKR_EVENT_INTVALUE_e, channel, row, 0) == 0;
  }
  return false;
}

}  // namespace pekr
