/*
 * Turns the responses of a channel's result peaks into quantities and keeps the curves, response
 * factors and field factors this needs. A peak's results are addressed by channel and peak number
 * n, its method data by channel and peak-table entry k; identifiedEntry links the two. Calibration
 * stores a sample (response, quantity, level) for the entry, averages the samples per level,
 * refits the cubic and writes its coefficients, which later runs read to compute quantities. State
 * lives behind the Get and Set accessors, so the calls work together through stored values.
 * LeastSquareCoefsFailed can check a level 1-7 run without storing samples, and
 * CalculateRFCoefsGOST averages the samples that TestRFCoefsGOST has stored.
 */
#include "Calibration.h"

#include <ace/Unbounded_Set.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ApplicationServices.h"
#include "ComplexNumber.h"
#include "LeastSquaresFit.h"
#include "PekrAccessors.h"
#include "PekrStore.h"
#include "PolynomialSolver.h"
#include "SYS_Enums.h"
#include "osxLog.h"

namespace {

using pekr::kCalibPoints;
using pekr::kLevels;
using pekr::kMethodRows;
using pekr::LeastSquares;

constexpr int kCurveLevels = 7;  // level 8 is the field check and never enters a curve
constexpr int kNormComponents = 100;
constexpr double kGostFactor = 0.48999999999999994;  // 0.7 x 0.7 as the double the limit uses

// Entries count from 1, which leaves 0 free to mean "no entry" in identifiedEntry and in the
// reference to another entry's factor.
bool validEntry(int k) { return k >= 1 && k <= kMethodRows; }

// Entry of an identified result peak, or 0.
int identifiedEntry(int c, int n) {
  if (GetPeakIdentifiedYesNo(c, n) <= 0) return 0;
  // The index comes from the results, so it is checked against the table size before it is used to
  // address a row.
  const int k = GetResultsPeakIDTableIndex(c, n);
  return validEntry(k) ? k : 0;
}

// Calibration and quantity calculation both take the response from here, so a stored curve matches
// later runs only while the response mode stays the same.
double response(int c, int n) { return GetResponseMode(c) != 0 ? GetPeakHeight(c, n) : GetPeakArea(c, n); }

// Capped at the number of result slots, so the peak loops stay within them even if more peaks are
// reported.
int resultPeaks(int c) { return std::min(GetNumberPeakResults(c), pekr::kPeakSlots); }

// A quantity that is not a number is never shown: 0 in its place.
void setQuantity(int c, int n, double q) { SetQuantity(c, n, std::isfinite(q) ? q : 0.0); }

// Only raises the alarm and the failed status; nothing here takes them back, so one bad peak marks
// the whole run as failed even when later peaks succeed.
void setFailed() {
  SetOverallCalibAlarm(true);
  SetCalibrationStatus(SYS_CALIBRATION_STATUS_FAILED_e);
}

// A calibration sample that cannot be taken: no quantity, no new RF, the peak's current-RF alarm and
// the run failed, so the operator sees it instead of a silently unchanged curve.
void rejectPeak(int c, int n, int k, const char* why) {
  // Callers go on to the next peak right after this call; running further through the loop body
  // could overwrite the zeros and the alarm set here.
  OSX_LOG_ERROR((LM_ERROR, "Calibration: channel %d peak %d entry %d rejected: %s\n", c, n, k, why));
  setQuantity(c, n, 0.0);
  SetNewRF(c, n, 0.0);
  SetCalibPeakAlarm(c, n, false, true);
  setFailed();
}

// A response or level quantity that no sample may be made of.
bool badSample(double r, double q) { return !std::isfinite(q) || (q > 0 && !(std::isfinite(r) && r > 0)); }

// Totals per level, indexed by the level number itself; slot 0 stays unused. The initialisers
// matter because levelSums only adds.
struct LevelSums {
  double x[kLevels + 1] = {};
  double y[kLevels + 1] = {};
  int n[kLevels + 1] = {};
};

LevelSums levelSums(int c, int k) {
  LevelSums s;
  const int count = GetNumberCalibrationSamples(c, k);
  for (int i = 1; i <= count && i <= kCalibPoints; ++i) {
    const int level = GetCalibrationPointLevel(c, k, i);
    // A sample with a level outside the range would index past the arrays, so it is left out of
    // the sums.
    if (level < 1 || level > kLevels) continue;
    s.x[level] += GetCalibrationPointX(c, k, i);
    s.y[level] += GetCalibrationPointY(c, k, i);
    ++s.n[level];
  }
  return s;
}

// One point (mean response, mean quantity) per curve level that holds samples.
void addLevelMeans(LeastSquares& fit, int c, int k) {
  const LevelSums s = levelSums(c, k);
  // Each level gives one point however many replicates it holds: responses 10 and 14 with quantity
  // 5 both times become the single point (12, 5). A level without a positive quantity sum gives
  // none.
  for (int level = 1; level <= kCurveLevels; ++level)
    if (s.y[level] > 0 && s.n[level] > 0) fit.AppendPoint(s.x[level] / s.n[level], s.y[level] / s.n[level]);
}

// All four coefficients, or none when one of them is not a number or cannot be stored: a write that
// fails part-way puts back those already written, so no mixed curve is left.
bool writeCurve(int c, int k, double a, double b, double cq, double d) {
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(cq) || !std::isfinite(d)) return false;
  // The old values must be read before the first write, since they are what a failed write puts
  // back. Both arrays and the setter table share one order: intercept, linear, quadratic, cubic.
  const double before[] = {GetInterceptCoef(c, k), GetLinearCoef(c, k), GetQuadraticCoef(c, k), GetCubicCoef(c, k)};
  bool (*const set[])(int, int, double) = {SetInterceptCoef, SetLinearCoef, SetQuadraticCoef, SetCubicCoef};
  const double wanted[] = {a, b, cq, d};
  for (int i = 0; i < 4; ++i) {
    if (set[i](c, k, wanted[i])) continue;
    // If the quadratic write (i = 2) fails, the intercept and linear values, j = 0 and 1, are
    // restored.
    for (int j = 0; j < i; ++j) set[j](c, k, before[j]);
    return false;
  }
  return true;
}

// Refits entry k from its stored samples; false (coefficients kept) when no curve came out.
bool refit(int c, int k, int model, int origin) {
  LeastSquares fit(kCalibPoints);
  addLevelMeans(fit, c, k);
  if (fit.ComputePeakCoefficients(model, origin) != 1) return false;
  return writeCurve(c, k, fit.intercept(), fit.linear(), fit.quadratic(), fit.cubic());
}

// Two separate results because SetCalibPeakAlarm takes the initial-RF and the current-RF alarm as
// separate flags.
struct RfAlarms {
  bool init = false, cur = false;
};

// Deviation of a new single-level RF from the entry's current and initial RF.
RfAlarms rfAlarms(int c, int k, double newRF) {
  // Both flags start false, and an initial run returns them that way: its RF is not compared with
  // earlier ones.
  RfAlarms al;
  if (GetInitialRFMode() != 0) return al;
  const double cur = GetCurrentRF(c, k), ini = GetInitialRF(c, k);
  const int pC = GetCurrentRFCheckPerc(c, k), pI = GetInitialRFCheckPerc(c, k);
  // The deviation is a percentage of the old RF and must exceed the limit: current 2.0, new 2.3
  // and a limit of 10 give 15 > 10, an alarm. An old RF of 0 or below, or a limit below 1,
  // switches the check off and also avoids dividing by 0.
  al.cur = cur > 0 && pC >= 1 && std::fabs(newRF - cur) * 100 / cur > pC;
  al.init = ini > 0 && pI >= 1 && std::fabs(newRF - ini) * 100 / ini > pI;
  return al;
}

// Quantity per unit of response, so quantity 5 at response 20 gives 0.25. A response of 0 or below
// gives 0 instead of a division by zero.
double singleLevelRF(double r, double q) { return r > 0 ? q / r : 0.0; }

// Samples of the entry at `level` that a clear of that level would remove.
int samplesAtLevel(int c, int k, int level) {
  int found = 0;
  const int count = GetNumberCalibrationSamples(c, k);
  for (int i = 1; i <= count && i <= kCalibPoints; ++i) found += GetCalibrationPointLevel(c, k, i) == level;
  return found;
}

// RF of one stored sample: Y / X, 0 for a response of 0 or below.
double sampleRF(int c, int k, int i) {
  const double x = GetCalibrationPointX(c, k, i);
  return x > 0 ? GetCalibrationPointY(c, k, i) / x : 0.0;
}

// The normalisation component taking its peak from entry k of channel c is excluded from C6+.
bool excludedFromC6(int c, int k) {
  // The first component that matches both channel and entry decides; an entry that no component
  // uses counts as not excluded.
  for (int p = 1; p <= kNormComponents; ++p) {
    if (ANYAPP_BRIDGE_ReadNormPEKRPkTableNr(p) == k && ANYAPP_BRIDGE_ReadNormChannel(p) == c)
      return ANYAPP_BRIDGE_ReadNormExcludeFromC6Summation(p);
  }
  return false;
}

}  // namespace

// ---- Quantities -------------------------------------------------------------------------------------

double getQuantityUsingCurve(long aChannel, long aMetPk, double aY) {
  const int c = static_cast<int>(aChannel), k = static_cast<int>(aMetPk);
  const double a = GetInterceptCoef(c, k), b = GetLinearCoef(c, k), cq = GetQuadraticCoef(c, k),
               d = GetCubicCoef(c, k);
  // The cubic maps response to quantity. With a = 1, b = 2, cq = 0.5, d = 0 and response 4 the
  // result is 1 + 8 + 8 = 17. The field factor is left out here, which
  // CalculateFieldCalibrationFactor relies on.
  return ((a + b * aY) + cq * aY * aY) + d * aY * aY * aY;
}

double getQuantityUsingCurveAndSetUsedRF(long aChannel, long aMetPk, long aPeakNumber, double aY, double aRelativeRF) {
  const int c = static_cast<int>(aChannel), k = static_cast<int>(aMetPk), n = static_cast<int>(aPeakNumber);
  double f = GetFieldCalibFactor(c, k);
  // A factor of practically 0 counts as not set; without this the quantity would come out as 0.
  if (f >= -0.00001 && f <= 0.00001) f = 1.0;
  // Only model 0 has a single factor worth reporting. For other models the used RF keeps what the
  // caller set, which is 0 in CalculatePEKRResults.
  if (GetModel(c, k) == 0) SetUsedRF(c, n, f * GetLinearCoef(c, k) * aRelativeRF);
  return f * getQuantityUsingCurve(c, k, aY) * aRelativeRF;
}

// Looks through all later peaks first and only then backwards, so a later peak wins even if an
// earlier one is closer: for peak 5 with candidates 4 and 9, peak 9 supplies the RF. Without a
// candidate the result is 0.
double GetNearIdentifiedPeakRF(int channel, int peak, int peaks) {
  auto counts = [&](int m) {
    const int k = identifiedEntry(channel, m);
    return k > 0 && !excludedFromC6(channel, k);
  };
  for (int m = peak + 1; m <= peaks; ++m)
    if (counts(m)) return GetUsedRF(channel, m);
  for (int m = peak - 1; m >= 1; --m)
    if (counts(m)) return GetUsedRF(channel, m);
  return 0.0;
}

// Works in two passes because an unidentified peak may borrow the used RF of an identified peak
// that comes after it; all identified peaks must therefore be finished first.
void CalculatePEKRResults(int channel) {
  const int c = channel;
  const int t = GetFactorType(c);
  const int peaks = resultPeaks(c);
  if (peaks <= 0) return;
  for (int n = 1; n <= peaks; ++n) {
    // Cleared first so that a factor from an earlier run cannot remain where no branch below sets
    // a new one.
    SetUsedRF(c, n, 0.0);
    const int k = identifiedEntry(c, n);
    if (k > 0) {
      const double r = response(c, n);
      const int useManual = GetUseManualResponseFactor(c, k);
      const int other = GetUseRespFactorFromOther(c, k);
      // The coefficients or manual factor may come from another entry of the same channel, but
      // useManual and the relative RF are still read from the peak's own entry k.
      const int source = validEntry(other) ? other : k;
      if (t == SYS_FACTOR_TYPE_MANUAL_e || (t == SYS_FACTOR_TYPE_BOTH_e && useManual == 1)) {
        const double rf = GetManualRespFactor(c, source);
        SetUsedRF(c, n, rf);
        setQuantity(c, n, r * rf);
      } else if (t == SYS_FACTOR_TYPE_CURVE_e || (t == SYS_FACTOR_TYPE_BOTH_e && useManual == 0)) {
        double rel = 1.0;
        if (validEntry(other)) {
          rel = GetRelativeRF(c, k);
          // A relative RF of 0 is taken as 1, so the borrowed curve applies unscaled instead of
          // giving quantity 0.
          if (rel == 0.0) rel = 1.0;
        }
        setQuantity(c, n, getQuantityUsingCurveAndSetUsedRF(c, source, n, r, rel));
      } else {
        setQuantity(c, n, 0.0);
      }
    }
    SetNewRF(c, n, 0.0);
  }
  const double unknownRF = GetRFUnknownPeaks(c);
  for (int n = 1; n <= peaks; ++n) {
    if (identifiedEntry(c, n) == 0) {
      const double r = response(c, n);
      // Zero is a valid setting and gives quantity 0; a negative value selects the RF of a
      // neighbouring identified peak. With a fixed factor the used RF of the unknown peak stays 0.
      if (unknownRF >= 0) {
        setQuantity(c, n, r * unknownRF);
      } else {
        const double rf = GetNearIdentifiedPeakRF(c, n, peaks);
        SetUsedRF(c, n, rf);
        setQuantity(c, n, r * rf);
      }
    }
    SetNewRF(c, n, 0.0);
  }
}

// Counts the quantities entered in the method, not the stored samples, so the result does not
// change while a calibration is in progress.
int GetNumberOfLevelsFilledIn(int lChannel, int lMetPk) {
  int filled = 0;
  for (int level = 1; level <= kCurveLevels; ++level) filled += GetLevelQuantity(lChannel, lMetPk, level) > 0;
  return filled;
}

// ---- Calibration at levels 1-7 ------------------------------------------------------------------------

void CalculateLeastSquareCoefs(int channel, int level, int RFCalcType, int TotalReplicates, int CurrentReplicate) {
  const int c = channel, L = level;
  if (!pekr::validChannel(c) || L < 1 || L > kCurveLevels) return;
  if (GetInitialRFMode() == 1 || TotalReplicates == 0) {
    // This clears the level for every peak-table entry of the channel, including entries for which
    // this run identified no peak.
    clearCalibrationLevel(L, c);
    OSX_LOG_DEBUG(1, (LM_DEBUG, "Initial Run, clear level %d\n", L));
  }
  const int peaks = resultPeaks(c);
  for (int n = 1; n <= peaks; ++n) {
    SetCalibPeakAlarm(c, n, false, false);
    // Decides whether the new sample replaces the entry's samples at this level or joins them.
    // With averaging over 3 replicates, the first clears and the second and third add to it.
    bool clearFirst = (RFCalcType == SYS_RFCALCTYPE_NO_AVERAGE_e && GetCalibTotalLevels() > 1) ||
                      (RFCalcType == SYS_RFCALCTYPE_AVERAGE_e && TotalReplicates > 1 && CurrentReplicate == 1);
    const int k = identifiedEntry(c, n);
    if (k == 0) {
      SetNewRF(c, n, 0.0);
      setQuantity(c, n, 0.0);
      continue;
    }
    if (GetFactorType(c) == SYS_FACTOR_TYPE_MANUAL_e && GetUseManualResponseFactor(c, k) == 1)
      SetPreviousRF(c, n, GetManualRespFactor(c, k));
    const double r = response(c, n);
    const double q = GetLevelQuantity(c, k, L);
    const int model = GetModel(c, k);
    const int filled = GetNumberOfLevelsFilledIn(c, k);
    const int origin = GetForceThruOriginYesNo(c, k) != 0 ? 0 : (model == 0 && filled == 1 ? 0 : 2);
    // A finite level quantity of 0 or below is not an error: the level is not used for this entry,
    // and the peak ends with quantity and new RF of 0.
    if (badSample(r, q)) {
      rejectPeak(c, n, k, "response or level quantity out of range");
      continue;
    }
    bool storeCurrent = false, storeInitial = false;
    // With exactly one level filled and q > 0, that level must be L, so q / r is the complete
    // calibration and can be checked before anything is stored. All other cases need a fit over
    // the levels.
    const bool curvePath = !(model == 0 && filled == 1 && q > 0);
    if (!curvePath) {
      const double newRF = singleLevelRF(r, q);
      const RfAlarms al = rfAlarms(c, k, newRF);
      // The peak is dropped before its sample is stored or its curve refitted, so a deviating RF
      // cannot enter either. In other alarm modes the deviation has no effect here.
      if (GetCalibAlarmMode() == 1 && (al.init || al.cur)) {
        SetCalibPeakAlarm(c, n, al.init, al.cur);
        setFailed();
        setQuantity(c, n, 0.0);
        SetNewRF(c, n, 0.0);
        continue;
      }
      storeCurrent = true;
      storeInitial = GetInitialRFMode() == 1;
      if (RFCalcType == SYS_RFCALCTYPE_NO_AVERAGE_e) clearFirst = true;
    }
    setQuantity(c, n, 0.0);
    if (!(q > 0)) {
      SetNewRF(c, n, 0.0);
    } else {
      // Room is checked before the clear, so a rejected peak keeps its old samples. Samples about
      // to be cleared do not count: a full entry with 5 of them at this level still accepts the
      // new one.
      const int stored = GetNumberCalibrationSamples(c, k) - (clearFirst ? samplesAtLevel(c, k, L) : 0);
      if (stored >= kCalibPoints) {
        rejectPeak(c, n, k, "the entry holds 80 samples");
        continue;
      }
      if (clearFirst) clearCalibrationLevelPeak(L, c, k);
      if (!SetCalibrationPointXandY(c, k, r, q, L)) {
        rejectPeak(c, n, k, "the sample could not be stored");
        continue;
      }
      setQuantity(c, n, q);
      // Must be read before refit overwrites the linear coefficient, otherwise the previous RF
      // would equal the new one.
      if (GetFactorType(c) != SYS_FACTOR_TYPE_MANUAL_e) SetPreviousRF(c, n, GetLinearCoef(c, k));
      // When this fails the coefficients are unchanged, but the new sample is already stored and
      // takes part in the next refit.
      if (!refit(c, k, model, origin)) {
        rejectPeak(c, n, k, "no curve fits the samples; the previous curve is kept");
        continue;
      }
      const double b = GetLinearCoef(c, k);
      // The fitted slope serves as the RF only when it is positive. The current and initial RF are
      // the reference values rfAlarms divides by, so a slope of 0 or below does not replace them.
      if (b > 0) {
        if (storeCurrent) SetCurrentRF(c, k, b);
        if (storeInitial) SetInitialRF(c, k, b);
        SetNewRF(c, n, b);
      } else {
        SetNewRF(c, n, 0.0);
      }
    }
    if (curvePath) SetCalibPeakAlarm(c, n, false, false);
  }
}

// Applies the same sample and deviation checks as CalculateLeastSquareCoefs but leaves samples,
// coefficients and the stored current and initial RF alone. It does write the peaks' result
// fields, and a failure sets the alarms and the failed status.
bool LeastSquareCoefsFailed(int channel, int level, int, int, int) {
  const int c = channel, L = level;
  if (!pekr::validChannel(c) || L < 1 || L > kCurveLevels) return false;
  bool failed = false;
  const int peaks = resultPeaks(c);
  for (int n = 1; n <= peaks; ++n) {
    SetNewRF(c, n, 0.0);
    SetPreviousRF(c, n, 0.0);
    setQuantity(c, n, 0.0);
    SetCalibPeakAlarm(c, n, false, false);
    const int k = identifiedEntry(c, n);
    if (k == 0) continue;
    if (GetFactorType(c) != SYS_FACTOR_TYPE_MANUAL_e)
      SetPreviousRF(c, n, GetLinearCoef(c, k));
    else if (GetUseManualResponseFactor(c, k) == 1)
      SetPreviousRF(c, n, GetManualRespFactor(c, k));
    const double q = GetLevelQuantity(c, k, L);
    const double r = response(c, n);
    if (badSample(r, q)) {
      rejectPeak(c, n, k, "response or level quantity out of range");
      failed = true;
      continue;
    }
    setQuantity(c, n, q);
    // Only a single-level entry of model 0 has an RF that q / r gives directly; the others keep a
    // new RF of 0 and cannot fail on deviation.
    if (!(GetModel(c, k) == 0 && GetNumberOfLevelsFilledIn(c, k) == 1 && q > 0)) continue;
    const double newRF = singleLevelRF(r, q);
    SetNewRF(c, n, newRF);
    const RfAlarms al = rfAlarms(c, k, newRF);
    if (GetCalibAlarmMode() == 1 && (al.init || al.cur)) {
      SetCalibPeakAlarm(c, n, al.init, al.cur);
      setFailed();
      failed = true;
    }
  }
  return failed;
}

// ---- Field calibration (level 8) --------------------------------------------------------------------

bool isFieldCalibrationFactorWithinLimits(double aCalibFactor) {
  const double limit = GetRelativRwLimit();
  // The limit is a percentage around 1, bounds included: 25 accepts 0.75 to 1.25. A factor that is
  // not a number fails both comparisons and is outside.
  return 1 - limit / 100 <= aCalibFactor && aCalibFactor <= 1 + limit / 100;
}

// Compares the known quantity with what the existing curve gives for the same response and keeps
// the ratio as the entry's field factor; the curve itself is not refitted. A channel without
// result peaks counts as passed.
bool CalculateFieldCalibrationFactor(long aChannel, long aLevel, bool aTestOnly) {
  const int c = static_cast<int>(aChannel), L = static_cast<int>(aLevel);
  const int peaks = resultPeaks(c);
  if (peaks <= 0) return true;
  if (L < 1 || L > kLevels) return false;
  bool ok = true;
  for (int n = 1; n <= peaks; ++n) {
    const int k = identifiedEntry(c, n);
    if (k == 0) continue;
    SetCalibPeakRwAlarm(c, n, false);
    const double r = response(c, n);
    const double q = GetLevelQuantity(c, k, L);
    // A finite quantity of 0 or below means the level is not used for this entry. One that is not
    // finite goes on, so that the soundness check below rejects it with an alarm.
    if (!(q > 0) && std::isfinite(q)) {
      setQuantity(c, n, 0.0);
      continue;
    }
    double rm = r, qm = q;
    // The new sample is averaged in before it is stored, so a rejection leaves the stored samples
    // untouched. Two stored responses summing to 20 and a new one of 13 give 33 / 3 = 11. A test
    // run judges the new sample alone.
    if (!aTestOnly) {
      const LevelSums s = levelSums(c, k);
      rm = (s.x[L] + r) / (s.n[L] + 1);
      qm = (s.y[L] + q) / (s.n[L] + 1);
    }
    const double curveQ = getQuantityUsingCurve(c, k, rm);
    // A known mean of 10.5 against a curve result of 10 gives 1.05. The curve result carries no
    // earlier field factor, so repeated field calibrations do not multiply up.
    const double f = curveQ == 0 ? 0.0 : qm / curveQ;
    setQuantity(c, n, curveQ);
    const bool sound = !badSample(r, q) && std::isfinite(f);
    // An unsound value is rejected in every alarm mode. A factor outside the limits is accepted in
    // mode 0, rejected with alarm and failed status in mode 1, and rejected without them in other
    // modes.
    if (!sound || (!isFieldCalibrationFactorWithinLimits(f) && GetCalibAlarmMode() != 0)) {
      OSX_LOG_ERROR((LM_ERROR,
                     "CalculateFieldCalibrationFactor: aChannel[%d] aLevel[%d] aTestOnly[%d] lCalibFactor[%f] rejected\n",
                     c, L, aTestOnly ? 1 : 0, f));
      ok = false;
      if (!sound || GetCalibAlarmMode() == 1) {
        SetCalibPeakRwAlarm(c, n, true);
        setFailed();
      }
      if (!sound) setQuantity(c, n, 0.0);
      continue;
    }
    if (aTestOnly) continue;
    // The sample goes first: if it cannot be stored, the previous field factor stays in force.
    if (!SetCalibrationPointXandY(c, k, r, q, L)) {
      OSX_LOG_ERROR((LM_ERROR, "CalculateFieldCalibrationFactor: channel %d entry %d: the sample could not be stored\n",
                     c, k));
      SetCalibPeakRwAlarm(c, n, true);
      setFailed();
      ok = false;
      continue;
    }
    SetFieldCalibFactor(c, k, f);
  }
  return ok;
}

// ---- GOST method ------------------------------------------------------------------------------------

void TestRFCoefsGOST(int Channel, int RFCalcType, int GOSTCalibrationRunCycle, bool* bTestFailed) {
  const int c = Channel;
  if (!pekr::validChannel(c)) return;
  // The first cycle starts from an empty set on all levels; with averaging, later cycles add their
  // samples, which the three-sample test below needs.
  if (GOSTCalibrationRunCycle == 1 || RFCalcType == SYS_RFCALCTYPE_NO_AVERAGE_e) clearAllCalibrationLevels(c);
  auto fail = [&] {
    // Only ever set to true, so the caller has to initialise the flag; a null pointer is accepted.
    if (bTestFailed != nullptr) *bTestFailed = true;
  };
  const int peaks = resultPeaks(c);
  for (int n = 1; n <= peaks; ++n) {
    const int k = identifiedEntry(c, n);
    if (k == 0) continue;
    const double q = GetLevelQuantity(c, k, 1);
    SetPreviousRF(c, n, GetLinearCoef(c, k));
    // The method works on level 1 alone, so entries with further levels filled are skipped. The
    // condition also guarantees q > 0 for the divisions by q below.
    if (!(GetNumberOfLevelsFilledIn(c, k) == 1 && q > 0)) continue;
    setQuantity(c, n, 0.0);
    const double r = response(c, n);
    if (badSample(r, q)) {
      rejectPeak(c, n, k, "response or level quantity out of range");
      fail();
      continue;
    }
    if (!SetCalibrationPointXandY(c, k, r, q, 1)) {
      rejectPeak(c, n, k, "the sample could not be stored");
      fail();
      continue;
    }
    setQuantity(c, n, q);
    const int s = GetNumberCalibrationSamples(c, k);
    // Fewer than three samples allow no judgement, and no failure is reported for the entry.
    if (s <= 2) continue;
    SetCalibPeakAlarm(c, n, false, false);
    double sum = 0, lo = 3.4028234663852886e38, hi = 0;
    // Only the newest three samples count, so an unstable start drops out as cycles are added.
    for (int i = s - 2; i <= s; ++i) {
      const double rf = sampleRF(c, k, i);
      sum += rf;
      lo = std::min(lo, rf);
      hi = std::max(hi, rf);
    }
    // Spread of the three RFs as a percentage of their mean: 0.98, 1.00 and 1.02 give 0.04 / 1.00,
    // or 4.
    const double range = (hi - lo) / (sum / 3) * 100;
    // Expressed as a percentage of the quantity: A = 0.02, B = 0.1 and q = 10 give (0.1 + 0.2) /
    // 10 * 100 = 3. With a range of 4, um of 10 and ut of 2 the test below compares 16 with about
    // 0.49 * (100 - 8) = 45.08 and passes.
    const double um = (GetGOSTExpectedUncertaintyMeasurementCoeffB(c, k) +
                       q * GetGOSTExpectedUncertaintyMeasurementCoeffA(c, k)) / q * 100;
    const double ut = (GetGOSTExpectedUncertaintyMetrologyCoeffB(c, k) +
                       q * GetGOSTExpectedUncertaintyMetrologyCoeffA(c, k)) / q * 100;
    // A range that is not a number (three RFs of 0) cannot show a stable calibration.
    if (!std::isfinite(range) || range * range > kGostFactor * (um * um - 2 * ut * ut)) {
      fail();
      // Earlier cycles only report the failure to the caller; from the fifth on the peak shows an
      // alarm as well.
      if (GOSTCalibrationRunCycle >= 5) SetCalibPeakAlarm(c, n, false, true);
    }
  }
}

// Turns the samples gathered by TestRFCoefsGOST into the entry's factor. It does not repeat the
// stability test, so the caller decides whether that result allows the call.
void CalculateRFCoefsGOST(int Channel) {
  const int c = Channel;
  if (!pekr::validChannel(c)) return;
  const int peaks = resultPeaks(c);
  for (int n = 1; n <= peaks; ++n) {
    SetCalibPeakAlarm(c, n, false, false);
    const int k = identifiedEntry(c, n);
    if (k == 0) {
      SetNewRF(c, n, 0.0);
      setQuantity(c, n, 0.0);
      continue;
    }
    const int s = GetNumberCalibrationSamples(c, k);
    // With fewer than three samples the entry's current RF and curve stay as they are.
    if (s <= 2) continue;
    double sum = 0;
    for (int i = s - 2; i <= s; ++i) sum += sampleRF(c, k, i);
    // The mean of the three single RFs, not total quantity over total response, so each sample
    // weighs the same whatever its size.
    const double rf = sum / 3;
    if (!std::isfinite(rf)) continue;
    // Has to come before SetCurrentRF, which replaces the value read here.
    SetPreviousRF(c, n, GetCurrentRF(c, k));
    SetCurrentRF(c, k, rf);
    SetNewRF(c, n, rf);
    setQuantity(c, n, GetCalibrationPointY(c, k, s));
    // Stores a straight line through the origin, so later runs compute the quantity as response
    // times this RF.
    writeCurve(c, k, 0.0, rf, 0.0, 0.0);
  }
}

// ---- Maintenance ------------------------------------------------------------------------------------

bool clearAllCalibrationLevels(int channel) {
  if (!pekr::validChannel(channel)) return false;
  OSX_LOG_DEBUG(1, (LM_DEBUG, "\nclearAllCalibrationLevels: chan %d\n", channel));
  for (int level = 1; level <= kLevels; ++level) clearCalibrationLevel(level, channel);
  return true;
}

// Covers the entries in use on the channel. A failure on one entry does not stop the others and is
// not part of the return value.
bool clearCalibrationLevel(int level, int channel) {
  if (level < 1 || level > kLevels || !pekr::validChannel(channel)) return false;
  const int entries = GetNumberPeakTableEntries(channel);
  if (entries <= 0) return false;
  for (int k = 1; k <= entries; ++k) clearCalibrationLevelPeak(level, channel, k);
  return true;
}

// Closes the gaps in place. Clearing level 1 from samples with levels 1, 2, 1, 3 moves sample 2 to
// slot 1 and sample 4 to slot 2, then sets the count to 2. The curve is not refitted.
bool clearCalibrationLevelPeak(int level, int channel, int peak) {
  if (level < 1 || level > kLevels || !pekr::validChannel(channel) || !validEntry(peak)) return false;
  OSX_LOG_DEBUG(1, (LM_DEBUG, "\nClear Level %d, channel %d, metpk %d", level, channel, peak));
  const int count = GetNumberCalibrationSamples(channel, peak);
  int kept = 0;
  bool ok = true;
  for (int i = 1; i <= count && i <= kCalibPoints; ++i) {
    const int sampleLevel = GetCalibrationPointLevel(channel, peak, i);
    if (sampleLevel == level) continue;
    ++kept;
    if (kept == i) continue;
    // The target slot lies below the source, so no unread sample is overwritten. After a failed
    // write, ok stops all further moves.
    ok = ok && SetCalibrationPointX(channel, peak, kept, GetCalibrationPointX(channel, peak, i)) &&
         SetCalibrationPointY(channel, peak, kept, GetCalibrationPointY(channel, peak, i)) &&
         SetCalibrationPointLevel(channel, peak, kept, sampleLevel);
  }
  // The count last: a failed move leaves the old count and so no sample lost.
  if (ok && kept != count) ok = SetTotalCalibrationPoints(channel, peak, kept);
  return ok;
}

// Deleting sample 2 of 4 moves 3 to 2 and 4 to 3, then lowers the count. The order of samples is
// kept, which the GOST methods rely on to find the newest three. The coefficients stay until a
// refit.
bool DeleteSample(int channel, int peak, int sampleNumber) {
  if (!pekr::validChannel(channel) || !validEntry(peak)) return false;
  const int count = GetNumberCalibrationSamples(channel, peak);
  if (sampleNumber < 1 || sampleNumber > count) return false;
  bool ok = true;
  for (int i = sampleNumber; i < count && ok; ++i) {
    ok = SetCalibrationPointX(channel, peak, i, GetCalibrationPointX(channel, peak, i + 1)) &&
         SetCalibrationPointY(channel, peak, i, GetCalibrationPointY(channel, peak, i + 1)) &&
         SetCalibrationPointLevel(channel, peak, i, GetCalibrationPointLevel(channel, peak, i + 1));
  }
  return ok && DecrementNumberCalibrationSamples(channel, peak);
}

void RecalcCalibrationCurve() {
  std::printf("\nRecalcCalibrationCurve");
  for (int c = 1; c <= pekr::kChannels; ++c) {
    const int entries = GetNumberPeakTableEntries(c);
    for (int k = 1; k <= entries; ++k) {
      // An entry without samples has nothing to refit from; its curve stays.
      if (GetNumberCalibrationSamples(c, k) <= 0) continue;
      // Forcing through the origin takes precedence; otherwise the choice depends on how many
      // levels have a quantity in the method, not on how many hold samples.
      const int origin = GetForceThruOriginYesNo(c, k) != 0 ? 0 : (GetNumberOfLevelsFilledIn(c, k) <= 1 ? 1 : 2);
      if (!refit(c, k, GetModel(c, k), origin))
        OSX_LOG_ERROR((LM_ERROR, "RecalcCalibrationCurve: channel %d entry %d: no curve fits; the previous one is kept\n",
                       c, k));
    }
  }
}

void ResetAllRwPeaks() {
  for (int c = 1; c <= pekr::kChannels; ++c) {
    // A factor of 1.0 leaves curve quantities unscaled. It is written to every table row, while
    // the clear below reaches only the entries in use.
    for (int k = 1; k <= kMethodRows; ++k) SetFieldCalibFactor(c, k, 1.0);
    clearCalibrationLevel(8, c);
  }
}

// ---- Auxiliary --------------------------------------------------------------------------------------

void ConvertLinearCoef() {
  for (int c = 1; c <= pekr::kChannels; ++c) {
    for (int k = 1; k <= kMethodRows; ++k) {
      const double b = GetLinearCoef(c, k);
      if (GetModel(c, k) != 0 || b == 0) continue;
      const double a = GetInterceptCoef(c, k);
      // Inverts the line, from response = a + b * quantity to quantity = -a/b + response/b or the
      // reverse: a = 2, b = 4 become -0.5 and 0.25. A second call turns the line back, so run it
      // once per conversion. The intercept is written only after the linear coefficient was
      // accepted.
      if (std::isfinite(1 / b) && std::isfinite(-a / b)) SetLinearCoef(c, k, 1 / b) && SetInterceptCoef(c, k, -a / b);
    }
  }
}

// Finds the entries through the current results, so an entry with no identified peak keeps all its
// samples. Curves are not refitted here.
void DeleteAllFirstSamples() {
  for (int c = 1; c <= pekr::kChannels; ++c) {
    const int peaks = resultPeaks(c);
    for (int n = 1; n <= peaks; ++n) {
      const int k = identifiedEntry(c, n);
      if (k > 0) DeleteSample(c, k, 1);
    }
  }
}

long getCalibrationCurve(pekr::Curve& aCurve, long aChannel, long aPeakID) {
  const int c = static_cast<int>(aChannel), k = static_cast<int>(aPeakID);
  const int count = GetNumberCalibrationSamples(c, k);
  if (count <= 0) return -1;
  const LevelSums s = levelSums(c, k);
  double lastX[kLevels + 1] = {};
  for (int i = 1; i <= count && i <= kCalibPoints; ++i) {
    const int level = GetCalibrationPointLevel(c, k, i);
    // Later samples overwrite earlier ones, leaving the response of the last sample per level.
    if (level >= 1 && level <= kLevels) lastX[level] = GetCalibrationPointX(c, k, i);
  }
  // Unlike the fit, this includes level 8. A positive quantity sum implies at least one sample, so
  // the division is by 1 or more.
  for (int level = 1; level <= kLevels; ++level)
    if (s.y[level] > 0) aCurve.addPoint(lastX[level], s.y[level] / s.n[level]);
  return 0;
}

// The coefficients run from the cubic term down to the constant, the reverse of the order in
// writeCurve, so stored values have to be passed the other way round.
long getResultFromCurve(double& aResult, double aA, double aB, double aC, double aD) {
  ACE_Unbounded_Set<ComplexNumber> roots;
  if (PolynomialSolver::calcX_i(roots, aA, aB, aC, aD) != 0) {
    OSX_LOG_ERROR((LM_ERROR, "getResultFromCubicCurve: aA[%f] aB[%f] aC[%f] aD[%f] \n", aA, aB, aC, aD));
    return -1;
  }
  return PolynomialSolver::getLowestPositivRealSolution(roots, aResult);
}
