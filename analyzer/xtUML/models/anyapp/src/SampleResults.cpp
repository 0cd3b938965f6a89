// Readers of the latest run's peak, component and sample results. A reader with a key uses the
// newest instance whose key matches; booleans read as 1 or 0.
#include "AnyAppDomain.h"
#include "AnyAppOperations.h"
#include "EnergyMetering.h"
#include "ApplicationInterfaceClasses.h"
#include "InstrumentServices.h"

namespace {

using Peak = ANYAPP_UNNORMPKRSLT;

// Shared search behind the peak and component readers. R is named explicitly by the callers, so
// both the fallback and the value from get are converted to the reader's return type. The fallback
// is returned when no peak matches, which a caller can tell from a real value only if that value
// cannot occur in the field.
template <typename R, typename Match, typename Get>
R readPeak(R missing, Match&& match, Get&& get) {
  const Peak* p = ANYAPP_FindInstance<Peak>(ANYAPP_UNNORMPKRSLT_CLASS, match);
  return p == nullptr ? missing : static_cast<R>(get(*p));
}

// Looks a peak up by its own number in the run, not by the method component it was assigned to;
// byComp does the latter.
template <typename R, typename Get>
R byPeak(i_t peak, R missing, Get&& get) {
  return readPeak<R>(missing, [&](const Peak* p) { return p->PeakNumber == peak; }, get);
}

// Looks a peak up by its component index in the normalisation method. The channel plays no part,
// so if two channels carry the same component the newest of the two peaks is used; byChanComp
// tells them apart. The index is compared as it stands, with no range check.
template <typename R, typename Get>
R byComp(i_t comp, R missing, Get&& get) {
  return readPeak<R>(missing, [&](const Peak* p) { return p->PeakIndexInNormMet == comp; }, get);
}

// Both keys must match. Channel and component are the same integer type, so swapped arguments
// compile without a complaint; the channel comes first here and in the readers that call this.
template <typename R, typename Get>
R byChanComp(i_t chan, i_t comp, R missing, Get&& get) {
  return readPeak<R>(
      missing, [&](const Peak* p) { return p->PeakIndexInNormMet == comp && p->ChannelID == chan; }, get);
}

// Reads one field of the run's normalisation result, or gives the fallback while ANYAPP_NormRslt
// returns none. There is no key to match.
template <typename R, typename Get>
R fromRslt(R missing, Get&& get) {
  const ANYAPP_NORMRSLT* r = ANYAPP_NormRslt();
  return r == nullptr ? missing : static_cast<R>(get(*r));
}

// Does the same as fromRslt for the sample record, which holds the run type, stream, calibration
// and injection time.
template <typename R, typename Get>
R fromSamp(R missing, Get&& get) {
  const ANYAPP_SAMP* s = ANYAPP_Samp();
  return s == nullptr ? missing : static_cast<R>(get(*s));
}

// Keyed lookup for classes other than peaks. The class number and T are passed separately and
// nothing here checks one against the other, so each call has to name a matching pair, such as
// ANYAPP_DI with ANYAPP_DI_CLASS.
template <typename T, typename R, typename Match, typename Get>
R fromFirstMatch(Escher_ClassNumber_t cls, R missing, Match&& match, Get&& get) {
  const T* t = ANYAPP_FindInstance<T>(cls, match);
  return t == nullptr ? missing : static_cast<R>(get(*t));
}

// The normalisation result serves only as a gate: without one no group is reported, even if group
// instances exist. The search itself goes by GroupNr alone.
const ANYAPP_GROUP* group(i_t index) {
  const ANYAPP_NORMRSLT* r = ANYAPP_NormRslt();
  if (r == nullptr) return nullptr;
  return ANYAPP_FindInstance<ANYAPP_GROUP>(ANYAPP_GROUP_CLASS, [&](const ANYAPP_GROUP* g) { return g->GroupNr == index; });
}

// Returned without const because the two sync readers at the end of the file clear flags in it.
// Null when there is no instance.
ANYAPP_SYNCDCS* window() { return static_cast<ANYAPP_SYNCDCS*>(ANYAPP_First(ANYAPP_SYNCDCS_CLASS)); }

// Finds the conversion settings of an analog input by signal number; null means that the input is
// not configured, and the analog input readers then return 0.0.
const ANYAPP_ANINCONV* analogInput(i_t chan) {
  return ANYAPP_FindInstance<ANYAPP_ANINCONV>(ANYAPP_ANINCONV_CLASS,
                                              [&](const ANYAPP_ANINCONV* a) { return a->SignalID == chan; });
}

// The newest energy-metering component result of the method component, or null.
const ANYAPP_EMCOMPRSLT* emComponent(i_t p_CompNr) {
  return ANYAPP_FindInstance<const ANYAPP_EMCOMPRSLT>(
      ANYAPP_EMCOMPRSLT_CLASS, [p_CompNr](const ANYAPP_EMCOMPRSLT* c) { return c->CompIndexInEMMet == p_CompNr; });
}
}  // namespace

// The readers by peak number start here. Unless noted otherwise they return 0 for an unknown peak,
// the same value that a peak with a zero field gives.
r_t ANYAPP_PKRSLT_op_ReadArea(i_t p_Peak) { return byPeak<r_t>(p_Peak, 0.0, [](const Peak& p) { return p.Area; }); }
i_t ANYAPP_PKRSLT_op_ReadBridgeCompNr(i_t p_Peak) {
  return byPeak<i_t>(p_Peak, 0, [](const Peak& p) { return p.BridgeCompNo; });
}
i_t ANYAPP_PKRSLT_op_ReadChannel(i_t p_Peak) { return byPeak<i_t>(p_Peak, 0, [](const Peak& p) { return p.ChannelID; }); }
i_t ANYAPP_PKRSLT_op_ReadCompIgnored(i_t p_Peak) {
  return byPeak<i_t>(p_Peak, 0, [](const Peak& p) { return p.IgnoreComp ? 1 : 0; });
}
// Maps a peak number to its method component; ReadCompPeakNr goes the other way. The two are not
// strict inverses: when several peaks share a component, the way back gives only the newest of
// them.
i_t ANYAPP_PKRSLT_op_ReadCompIndexMet(i_t p_Peak) {
  return byPeak<i_t>(p_Peak, 0, [](const Peak& p) { return p.PeakIndexInNormMet; });
}
r_t ANYAPP_PKRSLT_op_ReadCurrentRF(i_t p_Peak) { return byPeak<r_t>(p_Peak, 0.0, [](const Peak& p) { return p.CurrentRF; }); }
r_t ANYAPP_PKRSLT_op_ReadFieldCalibFactor(i_t p_Peak) {
  return byPeak<r_t>(p_Peak, 0.0, [](const Peak& p) { return p.FieldCalibFactor; });
}
// The fallback is -1 here, so an unknown peak can be told from a peak whose group number is 0.
i_t ANYAPP_PKRSLT_op_ReadGroupNumber(i_t p_Peak) { return byPeak<i_t>(p_Peak, -1, [](const Peak& p) { return p.GroupNr; }); }
r_t ANYAPP_PKRSLT_op_ReadHeight(i_t p_Peak) { return byPeak<r_t>(p_Peak, 0.0, [](const Peak& p) { return p.Height; }); }
i_t ANYAPP_PKRSLT_op_ReadPEKRPkTableNr(i_t p_Peak) {
  return byPeak<i_t>(p_Peak, 0, [](const Peak& p) { return p.PEKRPkTableNr; });
}
r_t ANYAPP_PKRSLT_op_ReadInitialRF(i_t p_Peak) { return byPeak<r_t>(p_Peak, 0.0, [](const Peak& p) { return p.InitialRF; }); }
i_t ANYAPP_PKRSLT_op_ReadIsEstimateConc(i_t p_Peak) {
  return byPeak<i_t>(p_Peak, 0, [](const Peak& p) { return p.IsEstimatedConc ? 1 : 0; });
}
r_t ANYAPP_PKRSLT_op_ReadNewRF(i_t p_Peak) { return byPeak<r_t>(p_Peak, 0.0, [](const Peak& p) { return p.NewRF; }); }
r_t ANYAPP_PKRSLT_op_ReadNormConc(i_t p_Peak) { return byPeak<r_t>(p_Peak, 0.0, [](const Peak& p) { return p.NormConc; }); }
// Gives the name one character at a time, as an integer code. A caller steps through the
// positions, and 0 stands for an unknown peak or a position out of range.
i_t ANYAPP_PKRSLT_op_ReadPeakName(i_t p_Peak, i_t p_Position) {
  // Positions count from 1 while PkChar counts from 0: position 1 reads PkChar[0] and position
  // ANYAPP_NAME_LENGTH reads the last index allowed here. The check must come before the lookup,
  // because the lambda indexes the array without one.
  if (p_Position < 1 || p_Position > ANYAPP_NAME_LENGTH) return 0;
  return byPeak<i_t>(p_Peak, 0, [&](const Peak& p) { return p.PkChar[p_Position - 1]; });
}
r_t ANYAPP_PKRSLT_op_ReadRawConc(i_t p_Peak) { return byPeak<r_t>(p_Peak, 0.0, [](const Peak& p) { return p.RawConc; }); }
r_t ANYAPP_PKRSLT_op_ReadRetention(i_t p_Peak) { return byPeak<r_t>(p_Peak, 0.0, [](const Peak& p) { return p.Retention; }); }

// The component readers start here. They search the same peak instances as the readers above, only
// by component index, so a component without a peak in the run gives the fallback.
r_t ANYAPP_COMPRSLT_op_ReadChanCompNormConc(i_t p_Chan, i_t p_CompNr) {
  return byChanComp<r_t>(p_Chan, p_CompNr, 0.0, [](const Peak& p) { return p.NormConc; });
}
r_t ANYAPP_COMPRSLT_op_ReadChanCompRawConc(i_t p_Chan, i_t p_CompNr) {
  return byChanComp<r_t>(p_Chan, p_CompNr, 0.0, [](const Peak& p) { return p.RawConc; });
}
r_t ANYAPP_COMPRSLT_op_ReadCompArea(i_t p_CompNr) { return byComp<r_t>(p_CompNr, 0.0, [](const Peak& p) { return p.Area; }); }
r_t ANYAPP_COMPRSLT_op_ReadCompCurrentRF(i_t p_CompNr) {
  return byComp<r_t>(p_CompNr, 0.0, [](const Peak& p) { return p.CurrentRF; });
}
r_t ANYAPP_COMPRSLT_op_ReadCompFieldCalibFactor(i_t p_CompNr) {
  return byComp<r_t>(p_CompNr, 0.0, [](const Peak& p) { return p.FieldCalibFactor; });
}
r_t ANYAPP_COMPRSLT_op_ReadCompHeight(i_t p_CompNr) {
  return byComp<r_t>(p_CompNr, 0.0, [](const Peak& p) { return p.Height; });
}
r_t ANYAPP_COMPRSLT_op_ReadCompInitialRF(i_t p_CompNr) {
  return byComp<r_t>(p_CompNr, 0.0, [](const Peak& p) { return p.InitialRF; });
}
r_t ANYAPP_COMPRSLT_op_ReadCompNewRF(i_t p_CompNr) { return byComp<r_t>(p_CompNr, 0.0, [](const Peak& p) { return p.NewRF; }); }
r_t ANYAPP_COMPRSLT_op_ReadCompNormConc(i_t p_CompNr) {
  return byComp<r_t>(p_CompNr, 0.0, [](const Peak& p) { return p.NormConc; });
}
// Turns a component index into a peak number, which can then be passed to the readers by peak. The
// result is 0 when no peak was assigned to the component.
i_t ANYAPP_COMPRSLT_op_ReadCompPeakNr(i_t p_CompNr) {
  return byComp<i_t>(p_CompNr, 0, [](const Peak& p) { return p.PeakNumber; });
}
r_t ANYAPP_COMPRSLT_op_ReadCompRawConc(i_t p_CompNr) {
  return byComp<r_t>(p_CompNr, 0.0, [](const Peak& p) { return p.RawConc; });
}
r_t ANYAPP_COMPRSLT_op_ReadCompRetention(i_t p_CompNr) {
  return byComp<r_t>(p_CompNr, 0.0, [](const Peak& p) { return p.Retention; });
}
// The component's share of the mixture's molar mass (its MolarMass is x times M), in percent.
r_t ANYAPP_COMPRSLT_op_ReadCompWeightPercentage(i_t p_CompNr) {
  // For example, a component MolarMass of 1.6 in a mixture of 20.0 gives 1.6 / 20.0 * 100 = 8.0.
  const ANYAPP_EMCOMPRSLT* c = emComponent(p_CompNr);
  const ANYAPP_EMRSLT* e = c != nullptr ? c->EMRSLT_R202_Is_part_of : nullptr;
  // One test covers a missing component, a component without a parent result and a zero mixture
  // mass, which would otherwise be a divisor. A non-null e also implies a non-null c, so c can be
  // used below. The result -1.0 cannot be mistaken for a share of zero.
  if (e == nullptr || e->MolarMass == 0.0) return -1.0;
  return c->MolarMass / e->MolarMass * 100.0;
}
// GPA and ASTM only; an ISO component has no liquid volume.
r_t ANYAPP_COMPRSLT_op_ReadCompGPM(i_t p_CompNr) {
  const ANYAPP_EMCOMPRSLT* c = emComponent(p_CompNr);
  // R201_object_id says which class the subtype pointer refers to. It has to be compared before
  // the static_cast below, which does no check of its own and would read an ISO component as if it
  // were a BTU one.
  if (c == nullptr || c->R201_object_id != ANYAPP_BTUPKRSLT_CLASS || c->R201_subtype == nullptr) return -1.0;
  return static_cast<const ANYAPP_BTUPKRSLT*>(c->R201_subtype)->GPM_i;
}

i_t ANYAPP_SAMPRSLT_op_ReadAnalysisCounter() {
  return fromRslt<i_t>(0, [](const ANYAPP_NORMRSLT& r) { return r.AnalysisCounter; });
}
i_t ANYAPP_SAMPRSLT_op_ReadTotalPeaks() { return fromRslt<i_t>(0, [](const ANYAPP_NORMRSLT& r) { return r.TotalPeaks; }); }
i_t ANYAPP_SAMPRSLT_op_ReadUnknownPeaks() {
  return fromRslt<i_t>(0, [](const ANYAPP_NORMRSLT& r) { return r.UnknownPeaks; });
}
r_t ANYAPP_SAMPRSLT_op_ReadBridge1Factor() {
  return fromRslt<r_t>(0.0, [](const ANYAPP_NORMRSLT& r) { return r.CalcBridgeFactor1; });
}
r_t ANYAPP_SAMPRSLT_op_ReadBridge2Factor() {
  return fromRslt<r_t>(0.0, [](const ANYAPP_NORMRSLT& r) { return r.CalcBridgeFactor2; });
}
r_t ANYAPP_SAMPRSLT_op_ReadSumAreas() { return fromRslt<r_t>(0.0, [](const ANYAPP_NORMRSLT& r) { return r.SumAreas; }); }
r_t ANYAPP_SAMPRSLT_op_ReadSumEstimates() {
  return fromRslt<r_t>(0.0, [](const ANYAPP_NORMRSLT& r) { return r.SumEstimatedConcs; });
}
r_t ANYAPP_SAMPRSLT_op_ReadSumUnnormConc() {
  return fromRslt<r_t>(0.0, [](const ANYAPP_NORMRSLT& r) { return r.SumUnnormConcs; });
}
// An index without a group gives 0.0, as does a run without a normalisation result, because
// group() returns null for both.
r_t ANYAPP_SAMPRSLT_op_ReadGroupESTD(i_t p_Index) {
  const ANYAPP_GROUP* g = group(p_Index);
  return g == nullptr ? 0.0 : g->ESTD;
}
r_t ANYAPP_SAMPRSLT_op_ReadGroupNorm(i_t p_Index) {
  const ANYAPP_GROUP* g = group(p_Index);
  return g == nullptr ? 0.0 : g->Norm;
}
// Without a sample record the run counts as an ordinary analysis.
SYS_RUN_TYPE_t ANYAPP_SAMPRSLT_op_ReadSampleType() {
  return fromSamp<SYS_RUN_TYPE_t>(SYS_RUN_TYPE_ANALYSIS_e, [](const ANYAPP_SAMP& s) { return s.RunType; });
}
i_t ANYAPP_SAMPRSLT_op_ReadCalibLevel() { return fromSamp<i_t>(0, [](const ANYAPP_SAMP& s) { return s.CalibLevel; }); }
bool ANYAPP_SAMPRSLT_op_ReadCalibIgnoreRun() {
  return fromSamp<bool>(false, [](const ANYAPP_SAMP& s) { return s.bIgnoreCalibRun; });
}
i_t ANYAPP_SAMPRSLT_op_ReadStreamOK() { return fromSamp<i_t>(0, [](const ANYAPP_SAMP& s) { return s.StreamOK ? 1 : 0; }); }
i_t ANYAPP_SAMPRSLT_op_ReadStreamPosition() {
  return fromSamp<i_t>(0, [](const ANYAPP_SAMP& s) { return s.ValvePosition; });
}
// The six injection time readers fall back to -1 rather than 0, because 0 is a valid hour, minute
// and second.
i_t ANYAPP_SAMPRSLT_op_ReadYearOfInjection() {
  return fromSamp<i_t>(-1, [](const ANYAPP_SAMP& s) { return s.YearOfInjection; });
}
i_t ANYAPP_SAMPRSLT_op_ReadMonthOfInjection() {
  return fromSamp<i_t>(-1, [](const ANYAPP_SAMP& s) { return s.MonthOfInjection; });
}
i_t ANYAPP_SAMPRSLT_op_ReadDayOfInjection() {
  return fromSamp<i_t>(-1, [](const ANYAPP_SAMP& s) { return s.DayOfInjection; });
}
i_t ANYAPP_SAMPRSLT_op_ReadHourOfInjection() {
  return fromSamp<i_t>(-1, [](const ANYAPP_SAMP& s) { return s.HourOfInjection; });
}
i_t ANYAPP_SAMPRSLT_op_ReadMinuteOfInjection() {
  return fromSamp<i_t>(-1, [](const ANYAPP_SAMP& s) { return s.MinuteOfInjection; });
}
i_t ANYAPP_SAMPRSLT_op_ReadSecondOfInjection() {
  return fromSamp<i_t>(-1, [](const ANYAPP_SAMP& s) { return s.SecondOfInjection; });
}
// Only the start type "any next run" reads as 0. A missing sample record reads as 1, so a caller
// sees a startup run until a sample exists.
i_t ANYAPP_SAMPRSLT_op_ReadIsStartupRun() {
  return fromSamp<i_t>(1, [](const ANYAPP_SAMP& s) {
    return s.StartupRunType == SYS_STARTUP_RUN_TYPE_ANY_NEXT_RUN_e ? 0 : 1;
  });
}
// The overall status has no key, so the instance returned by ANYAPP_First is used. A result of 0
// means either no alarm or no alarm record.
i_t ANYAPP_SAMPRSLT_op_ReadOverallAlarmStatus() {
  const auto* a = static_cast<const ANYAPP_ALARM*>(ANYAPP_First(ANYAPP_ALARM_CLASS));
  return a == nullptr ? 0 : (a->OverallAlarmStatus ? 1 : 0);
}
// p_Index is the alarm's ParamNumber, not a position in a list. An unknown number reads as 0, the
// same as an alarm that is not active.
i_t ANYAPP_SAMPRSLT_op_ReadAlarmIndex(i_t p_Index) {
  return fromFirstMatch<ANYAPP_PARALARM, i_t>(
      ANYAPP_PARALARM_CLASS, 0, [&](const ANYAPP_PARALARM* a) { return a->ParamNumber == p_Index; },
      [](const ANYAPP_PARALARM& a) { return a.AlarmStatus ? 1 : 0; });
}
// The sense is that of a failure flag: 1 means that verification failed, and 0 means no failure or
// no verification record.
i_t ANYAPP_SAMPRSLT_op_ReadOverallVerfStatus() {
  const auto* v = static_cast<const ANYAPP_VERF*>(ANYAPP_First(ANYAPP_VERF_CLASS));
  return v == nullptr ? 0 : (v->OverallVerfFailureStatus ? 1 : 0);
}
i_t ANYAPP_SAMPRSLT_op_ReadVerfIndex(i_t p_Index) {
  return fromFirstMatch<ANYAPP_PARVERF, i_t>(
      ANYAPP_PARVERF_CLASS, 0, [&](const ANYAPP_PARVERF* v) { return v->ParamNumber == p_Index; },
      [](const ANYAPP_PARVERF& v) { return v.VerfFailedStatus ? 1 : 0; });
}
// DIstatus is passed on as stored, not reduced to 1 or 0 as the alarm and verification flags are.
i_t ANYAPP_SAMPRSLT_op_ReadDIStatus(i_t p_Chan) {
  return fromFirstMatch<ANYAPP_DI, i_t>(
      ANYAPP_DI_CLASS, 0, [&](const ANYAPP_DI* d) { return d->DigitalInput == p_Chan; },
      [](const ANYAPP_DI& d) { return d.DIstatus; });
}
// Despite its name, p_Chan is compared with the ParamNumber of the analog output record.
r_t ANYAPP_SAMPRSLT_op_ReadComputedAnalogOutSignal(i_t p_Chan) {
  return fromFirstMatch<ANYAPP_PARANAL, r_t>(
      ANYAPP_PARANAL_CLASS, 0.0, [&](const ANYAPP_PARANAL* a) { return a->ParamNumber == p_Chan; },
      [](const ANYAPP_PARANAL& a) { return a.ComputedAnalogSignal; });
}
// The conversion record is needed only to show that the input is configured; its factor and offset
// are not applied. The signal is fetched through the bridge at each call.
r_t ANYAPP_SAMPRSLT_op_ReadRawAnalogInput(i_t p_Chan) {
  return analogInput(p_Chan) == nullptr ? 0.0 : GC_BRIDGE_ReadExternalAnalogInput(p_Chan);
}
// Scales a freshly fetched signal linearly. With Factor 2.5, Offset 1.0 and a signal of 4.0 the
// result is 2.5 * 4.0 + 1.0 = 11.0.
r_t ANYAPP_SAMPRSLT_op_ReadComputedAnalogInput(i_t p_Chan) {
  const ANYAPP_ANINCONV* a = analogInput(p_Chan);
  return a == nullptr ? 0.0 : a->Factor * GC_BRIDGE_ReadExternalAnalogInput(p_Chan) + a->Offset;
}
// Returns the stored value ComputedSignalAtSampling and does not go to the input, so it can differ
// from what ReadComputedAnalogInput gives at the same moment.
r_t ANYAPP_SAMPRSLT_op_ReadSamplingComputedSignal(i_t p_Chan) {
  const ANYAPP_ANINCONV* a = analogInput(p_Chan);
  return a == nullptr ? 0.0 : a->ComputedSignalAtSampling;
}
// Looks at the flag without clearing it, so it can be called repeatedly. ReadSyncDataAvailable
// reads the same flag and does clear it.
i_t ANYAPP_SAMPRSLT_op_ReadDataAvailable() {
  const ANYAPP_SYNCDCS* w = window();
  return w == nullptr ? 0 : (w->DataAvailable ? 1 : 0);
}
// Reads and acknowledges in one call: after the flag has been set, the first call returns 1 and
// the next returns 0 until it is set again. Calling it just to look would therefore take the
// signal away from the real consumer.
i_t ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable() {
  ANYAPP_SYNCDCS* w = window();
  if (w == nullptr) return 0;
  // The old value has to be saved before the flag is cleared, or the result would always be 0.
  const bool was = w->DataAvailable;
  w->DataAvailable = false;
  return was ? 1 : 0;
}
// Works like ReadSyncDataAvailable but on a flag of its own, so acknowledging one leaves the other
// as it was.
i_t ANYAPP_SAMPRSLT_op_ReadSyncDataAvailable2() {
  ANYAPP_SYNCDCS* w = window();
  if (w == nullptr) return 0;
  const bool was = w->DataAvailable2;
  w->DataAvailable2 = false;
  return was ? 1 : 0;
}
