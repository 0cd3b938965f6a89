/*
 * Turns a pressure error into a valve duty value without keeping state between calls. chooseConfig
 * picks one of four constant tables from the ramp flag and the band set point, membership grades
 * the error against three of the table's five sets, and FPC_BRIDGE_ComputeOutput weighs the
 * matching output sets into a centre of gravity. PM_Realized_FuzzyComputeOutput passes its
 * arguments to the same calculation and widens the result to a real.
 */
#include "FuzzyPressureController.h"

namespace {

enum : int { kOpenLeft = 2, kTrapezoid = 1, kOpenRight = 3 };
constexpr int kSets = 5;

// Indexed by input set, from the most negative errors to the most positive. The two outer sets
// stay at 1 beyond their shoulder, so an error outside the table saturates the output instead of
// matching nothing.
constexpr int FinSetType[kSets] = {kOpenLeft, kTrapezoid, kTrapezoid, kTrapezoid, kOpenRight};
constexpr int RuleIn_ID1[kSets] = {0, 0, 0, 0, 0};
constexpr int RuleInSet_ID1[kSets] = {4, 3, 2, 1, 0};
constexpr int RuleOutSet_ID1[kSets] = {4, 3, 2, 1, 0};
// Each moment is the output set's centre times its area: 31250 / 125 = 250, which the final factor
// 100 turns into the limit 25000.
constexpr double FoutSetMoment[kSets] = {-31250, -15625, 0, 15625, 31250};
constexpr double FoutSetArea[kSets] = {125, 125, 125, 125, 125};

// One input set: LowLeft, UpLeft, UpRight, LowRight, LeftDelta, RightDelta.
struct InputSet {
  // The deltas repeat the corner distances, leftDelta = upLeft - lowLeft and rightDelta = lowRight
  // - upRight, so change them together with the corners. A zero delta is allowed only on the flat
  // side of an outer set, where membership never divides by it.
  i_t lowLeft, upLeft, upRight, lowRight, leftDelta, rightDelta;
};
using Configuration = InputSet[kSets];

// Neighbouring sets share their slopes, so one falls exactly as the next rises. The flat top of
// the middle set gives output 0 for errors from -250 to 250.
constexpr Configuration kRamp = {{-5000, -5000, -5000, -2500, 0, 2500},
                                 {-5000, -2500, -2500, -250, 2500, 2250},
                                 {-2500, -250, 250, 2500, 2250, 2250},
                                 {250, 2500, 2500, 5000, 2250, 2500},
                                 {2500, 5000, 5000, 5000, 2500, 0}};
constexpr Configuration kLowBand = {{-20000, -20000, -20000, -15000, 0, 5000},
                                    {-20000, -15000, -15000, -10, 5000, 14990},
                                    {-15000, -10, 10, 40000, 14990, 39990},
                                    {10, 40000, 40000, 50000, 39990, 10000},
                                    {40000, 50000, 50000, 50000, 10000, 0}};
constexpr Configuration kMidBand = {{-25000, -25000, -25000, -20000, 0, 5000},
                                    {-25000, -20000, -20000, -200, 5000, 19800},
                                    {-20000, -200, 200, 20000, 19800, 19800},
                                    {200, 20000, 20000, 25000, 19800, 5000},
                                    {20000, 25000, 25000, 25000, 5000, 0}};
constexpr Configuration kHighBand = {{-50000, -50000, -50000, -40000, 0, 10000},
                                     {-50000, -40000, -40000, -250, 10000, 39750},
                                     {-40000, -250, 250, 10000, 39750, 9750},
                                     {250, 10000, 10000, 20000, 9750, 10000},
                                     {10000, 20000, 20000, 20000, 10000, 0}};

const Configuration& table(fpc::Config config) {
  switch (config) {
    case fpc::Config::Ramp: return kRamp;
    case fpc::Config::MidBand: return kMidBand;
    case fpc::Config::HighBand: return kHighBand;
    case fpc::Config::LowBand: break;
  }
  return kLowBand;
}

double membership(int shape, const InputSet& s, i_t e) {
  const double x = e;
  switch (shape) {
    case kOpenLeft:
      if (e >= s.lowRight) return 0.0;
      if (e <= s.upRight) return 1.0;
      return (s.lowRight - x) / s.rightDelta;
    case kOpenRight:
      if (e <= s.lowLeft) return 0.0;
      if (e >= s.upLeft) return 1.0;
      return (x - s.lowLeft) / s.leftDelta;
    default:
      if (e <= s.lowLeft || e >= s.lowRight) return 0.0;
      if (e < s.upLeft) return (x - s.lowLeft) / s.leftDelta;
      if (e <= s.upRight) return 1.0;
      return (s.lowRight - x) / s.rightDelta;
  }
}

}  // namespace

// A ramp wins over every band. The limits are exclusive: 180000 still gives MidBand and 100000
// gives LowBand.
fpc::Config fpc::chooseConfig(bool inRamp, i_t setpoint) {
  if (inRamp) return Config::Ramp;
  if (setpoint > 180000) return Config::HighBand;
  if (setpoint > 100000) return Config::MidBand;
  return Config::LowBand;
}

i_t FPC_BRIDGE_ComputeOutput(bool bInRamp, i_t iPressureError, i_t iSetpoint) {
  const Configuration& sets = table(fpc::chooseConfig(bInRamp, iSetpoint));
  // Rules 0-2 cover errors at and above zero, rules 2-4 those below; rule 2 (about zero) both.
  const int first = iPressureError >= 0 ? 0 : 2;
  double moment = 0.0;
  double area = 0.0;
  for (int rule = first; rule < first + 3; ++rule) {
    const int in = RuleInSet_ID1[rule] + kSets * RuleIn_ID1[rule];
    const int out = RuleOutSet_ID1[rule];
    const double mu = membership(FinSetType[in], sets[in], iPressureError);
    // Worked example for a ramp with error 1375: sets 2 and 3 both grade 0.5, so the moment is 0.5
    // * 15625 = 7812.5, the area is 125 and the output is 6250.
    if (mu == 0.0) continue;
    moment += mu * FoutSetMoment[out];
    area += mu * FoutSetArea[out];
  }
  if (area == 0.0) return 0;
  // The cast cuts toward zero, so 6248.4 becomes 6248.
  return static_cast<i_t>(moment / area * 100.0);
}

r_t PM_Realized_FuzzyComputeOutput(i_t /*p_Channel*/, bool p_InRamp, i_t p_PressureError, i_t p_Setpoint) {
  return FPC_BRIDGE_ComputeOutput(p_InRamp, p_PressureError, p_Setpoint);
}
