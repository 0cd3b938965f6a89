/*
 * Writes fixed defaults into the shared method objects, one part per operation, and fills a peak
 * table from detected peaks. The operations do not depend on each other: each looks up its own
 * object for the channel and returns without a change when the object or the channel is missing.
 * Writes take effect at once, with no undo, and some of them reach beyond the channel given.
 */
#include "MethodWizard.h"

#include "GenericNumber.h"
#include "MethodText.h"

#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>

namespace workbench::method {

DefaultObjects DefaultObjectsOf(const IInstrument& root) {
  return {root.DMethod(),     root.DConfig(),     root.DMethIntEvents(), root.DMethPkTable(),
          root.DMethCalib(), root.DMethEnh(), root.DPEKRrslt()};
}

namespace {

// A retention time the peak table can hold: finite as a double and within a single's range.
bool holdable(double seconds) { return std::isfinite(seconds) && std::fabs(seconds) <= FLT_MAX; }

// Sets the fields of one record explicitly, so that nothing from an earlier use of the record
// survives in them. Only the number, name and retention time come from the peak; the time is
// narrowed to a single here, so the caller must have passed it through holdable first.
void fillFromPeak(CMethPeakTableRecord& r, std::int16_t k, double ret) {
  r.Enabled(true);
  r.PeakID(k);
  r.PkName("Peak" + std::to_string(k) + "_" + WorkbenchGeneric::DoubleText(ret));  // the record keeps 20 characters
  r.RetTime(static_cast<float>(ret));
  r.AbsWindow(5.0F);
  r.RetWindow(5);
  r.RRTPeakNumber(0);
  r.RefPeak(false);
  r.Calibrate(true);
  r.Level1(0.0);
  r.Level2(0.0);
  r.Level3(0.0);
  r.Level4(0.0);
  r.Level5(0.0);
  r.Level6(0.0);
  r.Level7(0.0);
  r.LevelField(0.0);
  r.InverseRF(false);
  r.LinearCoeff(0.0);
  r.InterceptCoeff(0.0);
  r.CubicCoeff(0.0);
  r.QuadraticCoeff(0.0);
  r.ForceThruOrigin(true);
  r.SelectMode(0);
  r.WeightingModel(0);
  r.UseRFfromOther(0);
  r.UseManualRF(false);
  r.ManualRF(0.0);
  r.MinimumVerificationPerc(0);
  r.MaximumVerificationPerc(0);
  r.Model(0);
  r.InitialRFCheckPerc(5);
  r.CurrentRFCheckPerc(5);
}

}  // namespace

void MethodWizard::SetDefaultChannelMethod(std::int32_t channel) {
  const auto cm = o_.method ? o_.method->Channel(channel) : nullptr;
  if (!cm) return;
  cm->ColTemp(40);
  cm->InjTemp(40);
  cm->InjTime(50);
  cm->BFTime(0.0);
  cm->EgcProgrammed(false);
  // 100 kPa would fail the psi range (7-50) at once; 15 psi is 100 kPa to the whole psi.
  const bool psi = o_.config && o_.config->PressUnit() == 1;
  cm->EgcInitP(psi ? kDefaultInitPressurePsi : kDefaultInitPressureKpa);
  cm->DetectorOn(true);
  cm->LimitCheckON(true);
  cm->InvertSignal(false);
  cm->Runtime(60);
  cm->Sensitivity(0);
}

void MethodWizard::SetDefaultIntegrationEvents(std::int32_t channel) {
  const auto events = o_.intEvents ? o_.intEvents->Channel(channel) : nullptr;
  if (!events) return;
  // The old events go first, then the count is set to the two that the loop fills; both start at
  // time 0 with value 1.
  events->ClearIntegrationEvents(0);
  events->TotalEvents(2);
  for (std::int16_t id = 1; id <= 2; ++id) {
    const auto e = events->Events(id);
    e->Enabled(true);
    e->EventID(id);  // 1 peak width, 2 threshold
    e->StartTime(0.0F);
    e->Value(1.0F);
  }
}

// Empties the channel's table even when there are no results, which leaves a total of 0. Records
// are numbered without gaps: if the second of three peaks has an unusable time, peaks 1 and 3 fill
// records 1 and 2, the latter is named "Peak2_...", and the total becomes 2.
void MethodWizard::BuildPeakTableFromResults(std::int32_t channel) {
  const auto table = o_.peakTable ? o_.peakTable->Channel(channel) : nullptr;
  if (!table) return;
  table->ClearPeakTables(0);
  const auto results = o_.results ? o_.results->Channel(channel) : nullptr;
  std::int32_t n = results ? results->PeaksDetected() : 0;
  // The limit applies to the detected peaks before any is skipped: with 35 detected and one of the
  // first 29 left out, 28 records are filled and peak 30 is not taken instead.
  if (n > kMaxBuiltPeaks) n = kMaxBuiltPeaks;
  std::int16_t filled = 0;
  for (std::int32_t k = 1; k <= n; ++k) {
    const auto peak = results->Peak(k);
    if (!peak) continue;
    const double ret = peak->Ret();
    // Converting a double outside a single's range is undefined in C++, and a NaN or infinity
    // would be no usable time, so such a peak never reaches the record.
    if (!holdable(ret)) {
      if (log_)
        *log_ << "MethodWizard: channel " << channel << ", detected peak " << k
              << " left out of the peak table: its retention time is not a number the table holds\n";
      continue;
    }
    ++filled;
    fillFromPeak(*table->Tbl(filled), filled, ret);
  }
  table->TotalPeaks(filled);
}

// Resets one channel's calibration, but also switches off CalibCheck on the object shared by the
// channels, so a call for channel 2 affects the others too.
void MethodWizard::SetDefaultCalibration(std::int32_t channel) {
  const auto cal = o_.calibration ? o_.calibration->Channel(channel) : nullptr;
  if (!cal) return;
  cal->ClearAllCalibrationTables();
  cal->EmptyTables();  // the clear keeps the tables; the new method has none of the old one's
  o_.calibration->CalibCheck(false);  // method-wide
  cal->CalibrationType(2);            // external standard
  cal->FactorType(2);                 // manual and curve
  cal->InverseRF(false);
  cal->ManualCoeffUpdateLock(false);
  cal->NormalizeToPerc(100);
  cal->NormalizeYesNo(false);
  cal->ResponseMode(0);  // area
  cal->RetTimeUpdatePerc(50);
  cal->RFUnknownPeaks(0.0);
}

void MethodWizard::SetDefaultIntegrationParameters(std::int32_t channel) {
  const auto events = o_.intEvents ? o_.intEvents->Channel(channel) : nullptr;
  if (!events) return;
  events->NoiseReduction(1);
  events->RelativeThreshold(1);
  events->ComputeBaseline(1);
  events->SpikeReduction(1.0);
  events->DeltaTime(1.0 / 6000.0);  // minutes: 0.01 s
  events->DelayTime(0.0);
}

void MethodWizard::SetDefaultExportSettings() {
  if (!o_.enhanced) return;
  o_.enhanced->ExportToFile(false);
  o_.enhanced->ExportToQuillsheet(false);
}

void MethodWizard::SetDefaultMethodProperties() {
  if (!o_.intEvents) return;
  o_.intEvents->PEKROnOff(true);
  o_.intEvents->AnyAppDisabled(false);
  o_.intEvents->AnyAppTestConc(false);
}

}  // namespace workbench::method
