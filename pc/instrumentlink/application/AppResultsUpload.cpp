// The data-available test and the results upload of module AnyApp: sample list, input and alarm list,
// peak-index list, one list per peak, then the energy-metering list (EMResultsUpload.cpp).
#include "AppResultsUpload.h"

#include "AnyAppModule.h"
#include "Automation.h"
#include "ClientLibrary.h"
#include "Compatibility.h"
#include "Cp1252.h"
#include "MethodModule.h"
#include "OspreyModule.h"
#include "ResultListRead.h"
#include "StreamResults.h"

#include <array>
#include <string>

namespace AnyApp {

namespace {

using namespace upload;

constexpr const char* kResultsOperation = "Upload Application Results";

// The underlying type is that of the parameter numbers in a request, so the names go straight into
// list.Add and the switches. The settings numbers among them, such as 2000, 2021 and 2028, also
// stand in AppParameterMap.h, and the two places must agree.
enum : std::uint32_t {
  pPekrOnOff = 1100,
  pTotalCalibLevels = 1338,
  pDigitalInputTotal = 2000,
  pAnalogOutOn = 2009,
  pAnalogOutTotal = 2010,
  pNormCompName = 2021,
  pAlarmOn = 2028,
  pAlarmTotal = 2029,
  pVerifOn = 2039,
  pVerifTotal = 2040,
  pCounter = 2202,
  pSampleType = 2203,
  pCalibLevel = 2204,
  pStream = 2205,
  pStreamOK = 2206,
  pDigitalInput = 2207,
  pAnalogInput = 2210,
  pOverallAlarm = 2211,
  pAlarmStatus = 2212,
  pOverallVerif = 2213,
  pVerifStatus = 2214,
  pAnalogOut = 2215,
  pTotalPeaks = 2216,
  pSumUnnorm = 2217,
  pSumEstimates = 2218,
  pBridge1 = 2219,
  pBridge2 = 2220,
  pSumAreas = 2221,
  pStartupRun = 2222,
  pYear = 2223,
  pMonth = 2224,
  pDay = 2225,
  pHour = 2226,
  pMinute = 2227,
  pSecond = 2228,
  pUnknownPeaks = 2229,
  pGroupRaw = 2235,
  pGroupNorm = 2236,
  pPeakChannel = 2241,
  pRetention = 2242,
  pArea = 2243,
  pHeight = 2244,
  pRawConc = 2245,
  pNormConc = 2246,
  pPeakIndex = 2247,
  pBridgeComp = 2248,
  pIgnored = 2249,
  pEstimated = 2250,
  pPekrPeakNr = 2251,
  pGroupNr = 2252,
  pNewRF = 2253,
  pCurrentRF = 2254,
  pInitialRF = 2257,
  pEMMethod = 2260,
  pFieldCalibFactor = 2288,
  pCalibMethod = 2290,
  pCalibStatus = 2291,
  pGPM = 2310,
  pWeightPercentage = 2312,
};

constexpr int kAnalogInputs = 6;
constexpr int kGroups = 10;
constexpr int kNameLength = 20;
constexpr double kSingleLimit = 1000000.0;
// The highest peak channel taken; 32767 is no channel.
constexpr std::int32_t kMaxPeakChannel = 32676;

// The last data-available counter the test saw; lives as long as the module, per thread as its objects.
thread_local std::int32_t gLastSeenCounter = 0;

std::int16_t int16(std::int32_t v) { return ValueOrZero<std::int16_t>(static_cast<std::int64_t>(v)); }
// A plain cast that keeps only the low eight bits, so 256 would become 0. The callers here limit
// the value first with WithinOrZero.
std::uint8_t byte(std::int32_t v) { return static_cast<std::uint8_t>(v); }

// What the sample list tells the later lists.
struct Counts {
  // The flags are used only while the sample list is being read, to judge the totals that follow
  // them; the numbers in the next line size the later lists.
  bool alarmOn = false, verifOn = false, outputsOn = false;
  int inputs = 0, alarms = 0, verifs = 0, outputs = 0, peaks = 0;
};

// A total stored in its 16-bit property: 0 while its activation flag is off, at most what the result
// object holds; the list takes what of it is above 0.
std::int16_t total(std::int32_t received, bool on, int limit) {
  // With a limit of 10 and the flag on, 12 becomes 10 and 7 stays 7; with the flag off both become
  // 0. Only the upper side is limited here.
  std::int16_t v = on ? int16(received) : 0;
  return v > limit ? static_cast<std::int16_t>(limit) : v;
}

void buildSampleList(RequestedList& list) {
  list.Begin();
  for (std::uint32_t id : {pYear, pMonth, pDay, pHour, pMinute, pSecond, pSampleType, pCalibLevel}) list.Add(id);
  // When this check fails the two items are not asked, so their cases in the handler do not run
  // and the result object keeps the values it had.
  if (Compatibility::CheckVersionGOSTCalibration(etTrueIfValid)) {
    list.Add(pCalibMethod);
    list.Add(pCalibStatus);
  }
  for (std::uint32_t id : {pStream, pStreamOK, pCounter}) list.Add(id);
  // Analog inputs are told apart by channel, while the groups below use the step with channel 0.
  // The handler reads the index back from the same field.
  for (std::uint32_t ch = 1; ch <= kAnalogInputs; ++ch) list.Add(pAnalogInput, ch);
  // Each activation flag must stand before its total. The handler applies the flag when the total
  // arrives, so with pAlarmTotal ahead of pAlarmOn the flag would still be false and the alarm
  // total would be stored as 0.
  for (std::uint32_t id : {pOverallAlarm, pAlarmOn, pAlarmTotal, pOverallVerif, pVerifOn, pVerifTotal, pAnalogOutOn,
                           pAnalogOutTotal, pDigitalInputTotal, pTotalPeaks, pSumUnnorm, pSumEstimates, pBridge1,
                           pBridge2, pSumAreas, pStartupRun, pUnknownPeaks})
    list.Add(id);
  for (std::uint32_t g = 1; g <= kGroups; ++g) {
    list.Add(pGroupRaw, 0, g);
    list.Add(pGroupNorm, 0, g);
  }
  list.Add(pEMMethod);
  list.Add(pTotalCalibLevels);
}

// Values for the result objects are wrapped in closures and handed to the staging object, while
// the flags and numbers in counts are set directly, because later items of this same list and the
// lists after it depend on them. The closures capture by value, since the handler's locals are
// gone once it returns.
std::int32_t readSampleList(RequestedList& list, const ComRef<CAnyAppSampleResults>& sr,
                            const ComRef<CAnyAppEMResults>& em, Counts& counts) {
  buildSampleList(list);
  return list.Read(
      [&](const Request& asked, const ParamList& r, GC::Staging& s) {
        const std::int32_t iv = r.intvalue;
        const double rv = r.realvalue;
        const bool flag = IsSet(r);
        switch (asked.parmId) {
          case pYear: s.Store([=] { sr->YearOfInjection(int16(WithinOrZero(iv, 2000, 2200))); }); break;
          case pMonth: s.Store([=] { sr->MonthOfInjection(int16(WithinOrZero(iv, 1, 12))); }); break;
          case pDay: s.Store([=] { sr->DayOfInjection(int16(WithinOrZero(iv, 1, 31))); }); break;
          case pHour: s.Store([=] { sr->HourOfInjection(int16(WithinOrZero(iv, 0, 24))); }); break;
          case pMinute: s.Store([=] { sr->MinuteOfInjection(int16(WithinOrZero(iv, 0, 60))); }); break;
          case pSecond: s.Store([=] { sr->SecondOfInjection(int16(WithinOrZero(iv, 0, 60))); }); break;
          case pSampleType: s.Store([=] { sr->RunType(byte(WithinOrZero(iv, 0, 4))); }); break;
          case pCalibLevel: s.Store([=] { sr->CalLevel(byte(WithinOrZero(iv, 0, 8))); }); break;
          case pCalibMethod: s.Store([=] { sr->CalibrationMethod(byte(WithinOrZero(iv, 0, 8))); }); break;
          case pCalibStatus: s.Store([=] { sr->CalibrationStatus(byte(WithinOrZero(iv, 0, 8))); }); break;
          case pStream: {
            // Limited once, before the closure, so that the stored number and the name looked up
            // for it belong to the same stream.
            const std::int32_t stream = WithinOrZero(iv, 0, 255);
            s.Store([=] {
              sr->Stream(byte(stream));
              sr->StreamName(GetStreamName(static_cast<std::int16_t>(stream)));
            });
            break;
          }
          case pStreamOK: s.Store([=] { sr->StreamOK(flag); }); break;
          case pCounter: s.Store([=] { sr->AnalysisCounter(iv < 0 ? 0 : iv); }); break;
          case pAnalogInput: {
            const float v = SingleWithinOrZero(rv, -kSingleLimit, kSingleLimit);
            // Channels are asked from 1 and the property counts from 0, so channel 1 fills index 0
            // and channel 6 index 5.
            const std::int32_t i = static_cast<std::int32_t>(asked.channel) - 1;
            s.Store([=] { sr->AnalogInputAtSampling(i, v); });
            break;
          }
          case pOverallAlarm: s.Store([=] { sr->OveralAlarm(flag); }); break;
          case pAlarmOn: counts.alarmOn = flag; break;
          case pAlarmTotal: {
            const std::int16_t v = total(iv, counts.alarmOn, kMaxAlarms);
            // The stored total may be negative, as received, so the number used to build the next
            // list is clamped separately.
            counts.alarms = ClampCount(v, kMaxAlarms);
            s.Store([=] { sr->TotalAlarmParms(v); });
            break;
          }
          case pOverallVerif: s.Store([=] { sr->OveralVerification(flag); }); break;
          case pVerifOn: counts.verifOn = flag; break;
          case pVerifTotal: {
            const std::int16_t v = total(iv, counts.verifOn, kMaxVerifications);
            counts.verifs = ClampCount(v, kMaxVerifications);
            s.Store([=] { sr->TotalVerfParms(v); });
            break;
          }
          case pAnalogOutOn: counts.outputsOn = flag; break;
          case pAnalogOutTotal: {
            const std::int16_t v = total(iv, counts.outputsOn, kMaxAnalogOutputs);
            counts.outputs = ClampCount(v, kMaxAnalogOutputs);
            s.Store([=] { sr->TotalAnalOutParms(v); });
            break;
          }
          // Only sizes the input list; the total itself is not stored in the results.
          case pDigitalInputTotal: counts.inputs = ClampCount(iv, kMaxDigitalInputs); break;
          case pTotalPeaks: {
            // This number later drives the loops over the peaks and indexes the components array,
            // which has kMaxPeaks entries, so it must not exceed that.
            const std::int32_t v = WithinOrZero(iv, 0, kMaxPeaks);
            counts.peaks = v;
            s.Store([=] { sr->TotalPeaks(int16(v)); });
            break;
          }
          case pSumUnnorm: s.Store([=] { sr->SumUnnormConc(rv); }); break;
          case pSumEstimates: s.Store([=] { sr->SumEstimatedConc(rv); }); break;
          case pBridge1: {
            const float v = SingleWithinOrZero(rv, 0.0, kSingleLimit);
            s.Store([=] { sr->FactorBridgeComp1(v); });
            break;
          }
          case pBridge2: {
            const float v = SingleWithinOrZero(rv, 0.0, kSingleLimit);
            s.Store([=] { sr->FactorBridgeComp2(v); });
            break;
          }
          case pSumAreas: s.Store([=] { sr->SumTotalArea(rv); }); break;
          case pStartupRun: s.Store([=] { sr->IsStartupRun(flag); }); break;
          case pUnknownPeaks: s.Store([=] { sr->UnknowPeaks(int16(iv)); }); break;
          case pGroupRaw:
          case pGroupNorm: {
            const float v = Generic::SafeSingle(rv);
            // Group 1 was asked as step 1 and goes to index 0, group 10 to index 9. Both group
            // parameters share this conversion and part only at the property they fill.
            const std::int16_t g = static_cast<std::int16_t>(asked.step - 1);
            if (asked.parmId == pGroupRaw)
              s.Store([=] { sr->GroupESTD(g, v); });
            else
              s.Store([=] { sr->GroupNorm(g, v); });
            break;
          }
          // The one item of this list that goes to the energy-metering results instead of the
          // sample results.
          case pEMMethod: s.Store([=] { em->CalcMethod(byte(WithinOrZero(iv, 0, 7))); }); break;
          case pTotalCalibLevels: s.Store([=] { sr->TotalCalibLevels(int16(iv)); }); break;
          default: break;
        }
      },
      kResultsOperation);
}

// Asks for as many items of each kind as the sample list reported, so it must run after that list.
// Digital inputs and analog outputs are numbered by channel, alarms and verifications by step.
std::int32_t readInputList(RequestedList& list, const ComRef<CAnyAppSampleResults>& sr, const Counts& counts) {
  list.Begin();
  for (int ch = 1; ch <= counts.inputs; ++ch) list.Add(pDigitalInput, static_cast<std::uint32_t>(ch));
  for (int st = 1; st <= counts.alarms; ++st) list.Add(pAlarmStatus, 0, static_cast<std::uint32_t>(st));
  for (int st = 1; st <= counts.verifs; ++st) list.Add(pVerifStatus, 0, static_cast<std::uint32_t>(st));
  for (int ch = 1; ch <= counts.outputs; ++ch) list.Add(pAnalogOut, static_cast<std::uint32_t>(ch));
  // With no inputs, alarms, verifications or outputs there is nothing to ask, so no request goes
  // out and the upload carries on with the peaks.
  if (list.Count() == 0) return 0;
  return list.Read(
      [&](const Request& asked, const ParamList& r, GC::Staging& s) {
        const bool flag = IsSet(r);
        // Both indexes are worked out for every item, but only one applies: an alarm item is asked
        // with channel 0, which makes ch -1, so each case must use the index that its request was
        // built with.
        const std::int32_t ch = static_cast<std::int32_t>(asked.channel) - 1;
        const std::int32_t st = static_cast<std::int32_t>(asked.step) - 1;
        switch (asked.parmId) {
          case pDigitalInput: s.Store([=] { sr->DigitalInput(ch, flag); }); break;
          case pAlarmStatus: s.Store([=] { sr->AlarmParams(st, flag); }); break;
          case pVerifStatus: s.Store([=] { sr->VerfParams(st, flag); }); break;
          case pAnalogOut: {
            const float v = Generic::SafeSingle(r.realvalue);
            s.Store([=] { sr->ComputedAnalogOutputs(ch, v); });
            break;
          }
          default: break;
        }
      },
      kResultsOperation);
}

// Finds out which component each peak belongs to. This has to be known before the peak lists are
// built, because some of their items are asked by component number and not by peak number.
std::int32_t readPeakIndexList(RequestedList& list, const ComRef<CAnyAppSampleResults>& sr, int peaks,
                               std::array<std::int16_t, kMaxPeaks>& components) {
  if (peaks <= 0) return 0;
  list.Begin();
  for (int p = 1; p <= peaks; ++p) list.Add(pPeakIndex, 0, static_cast<std::uint32_t>(p));
  return list.Read(
      [&](const Request& asked, const ParamList& r, GC::Staging& s) {
        const std::int32_t p = static_cast<std::int32_t>(asked.step) - 1;
        const std::int16_t c = static_cast<std::int16_t>(WithinOrZero(r.intvalue, 0, kMaxPeaks));
        // Set directly as well as staged below, because the caller needs the numbers to build the
        // peak lists. Peak 1 is entry 0, and the value 0 means that the peak has no component.
        components[static_cast<std::size_t>(p)] = c;
        s.Store([=] { Required(sr->Peak(p), "AnyApp")->PeakIndexInNormMethod(c); });
      },
      kResultsOperation);
}

// The list of peak p (1-based) whose component index is c.
std::int32_t readPeakList(RequestedList& list, const ComRef<CAnyAppPeakResults>& peak, const ComRef<CAnyApp>& app,
                          int p, std::int16_t c, bool volume, bool multi) {
  // Two numberings meet in this list. For peak 3 with component 7, the area is asked at step 3 but
  // the name at step 7; mixing them up would give a peak the data of another.
  const auto step = static_cast<std::uint32_t>(p);
  const auto comp = static_cast<std::uint32_t>(c);
  list.Begin();
  for (std::uint32_t id : {pPeakIndex, pRetention, pArea, pHeight, pRawConc, pNormConc}) list.Add(id, 0, step);
  if (volume) {
    // These two are asked by component, unlike the other values of the peak.
    list.Add(pGPM, 0, comp);
    list.Add(pWeightPercentage, 0, comp);
  }
  // The name comes one character per item, with the character's position as the channel. A peak
  // without a component has no name to ask for.
  if (c > 0)
    for (std::uint32_t k = 1; k <= kNameLength; ++k) list.Add(pNormCompName, k, comp);
  for (std::uint32_t id : {pNewRF, pCurrentRF, pInitialRF, pPeakChannel, pIgnored, pEstimated, pPekrPeakNr, pGroupNr,
                           pBridgeComp})
    list.Add(id, 0, step);
  if (multi) list.Add(pFieldCalibFactor, 0, step);

  // Starts as 20 NULs and lives outside the handler, so each character can be put at its own
  // position as its item arrives. Position k goes to index k - 1.
  std::string name(kNameLength, '\0');
  const std::int32_t status = list.Read(
      [&](const Request& asked, const ParamList& r, GC::Staging& s) {
        const std::int32_t iv = r.intvalue;
        const double rv = r.realvalue;
        const bool flag = IsSet(r);
        switch (asked.parmId) {
          // Stores the index again from this answer, but the name and the component link below
          // still go by c, the index from the earlier list.
          case pPeakIndex: s.Store([=] { peak->PeakIndexInNormMethod(int16(WithinOrZero(iv, 0, kMaxPeaks))); }); break;
          case pRetention: {
            const float v = SingleWithinOrZero(rv, 0.0, kSingleLimit);
            s.Store([=] { peak->Retention(v); });
            break;
          }
          case pArea: s.Store([=] { peak->Area(rv); }); break;
          case pHeight: s.Store([=] { peak->Height(rv); }); break;
          case pRawConc: s.Store([=] { peak->UnnormConc(rv); }); break;
          case pNormConc: s.Store([=] { peak->NormConc(rv); }); break;
          case pGPM: s.Store([=] { peak->GPM(rv); }); break;
          case pWeightPercentage: s.Store([=] { peak->WeightPercentage(rv); }); break;
          case pNormCompName:
            // A failed item leaves its NUL, as does a code outside the code page.
            if (r.ServiceStatus == 0 && iv >= 0 && iv <= 255 && asked.channel >= 1 && asked.channel <= kNameLength)
              name[asked.channel - 1] = static_cast<char>(iv);
            break;
          case pNewRF: s.Store([=] { peak->NewRF(rv); }); break;
          case pCurrentRF: s.Store([=] { peak->CurrentRF(rv); }); break;
          case pInitialRF: s.Store([=] { peak->InitialRF(rv); }); break;
          case pPeakChannel: s.Store([=] { peak->Channel(WithinOrZero(iv, 0, kMaxPeakChannel)); }); break;
          case pIgnored: s.Store([=] { peak->IsIgnoreComp(flag); }); break;
          case pEstimated: s.Store([=] { peak->IsEstimatedConc(flag); }); break;
          case pPekrPeakNr: s.Store([=] { peak->PeakIndexInPEKRPeakTable(int16(iv)); }); break;
          case pGroupNr: s.Store([=] { peak->GroupNr(int16(iv)); }); break;
          case pBridgeComp: s.Store([=] { peak->IsBridgeComp(flag); }); break;
          case pFieldCalibFactor: s.Store([=] { peak->FieldCalibFactor(rv); }); break;
          default: break;
        }
      },
      kResultsOperation);
  // Nothing is done with the name unless the whole list was served, so a broken-off transfer
  // leaves the peak's previous name and the component's link alone.
  if (!served(status)) return status;
  if (c > 0) {
    // A component index beyond the settings' table names no component.
    if (const auto norm = app->NormComp(c)) norm->IndexUnnorm(static_cast<std::int16_t>(p));
    // The NULs left at unfilled positions are taken out first, then the single-byte characters are
    // converted to UTF-8.
    peak->PeakName(Cp1252::toUtf8(Generic::RemoveNullChars(name)));
  } else {
    peak->PeakName("");
  }
  return status;
}

}  // namespace

// Reads the on/off parameter first and the run counter only when that is on. A true result comes
// once per counter value, because the counter is remembered in the same call: asking again before
// the next run gives false.
std::int32_t CheckNewResultsAvailable(bool& NewDataAvailable) {
  const auto automation = Required(Automation::GetAutomationStatus(), "Automation");
  double real = 0;
  std::int32_t on = 0;
  const std::int32_t status = Osprey::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, 0, pPekrOnOff, real, on);
  // A failed read counts as off, whatever value came back with it; the call then ends with no new
  // data and the status of the failure.
  if (status != 0) on = 0;
  automation->PEKROff(on == 0);
  if (automation->PEKROff()) {
    NewDataAvailable = false;
    return status;
  }
  std::int32_t counter = 0;
  const std::int32_t counterStatus =
      Osprey::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, 0, pCounter, real, counter);
  if (counterStatus != 0) return counterStatus;
  // With 41 remembered, 42 is new and a second 42 is not. After a restart that brings 3 the answer
  // is false, but 3 is remembered, so 4 is new again. A counter of 0 is not taken as a result.
  NewDataAvailable = counter > gLastSeenCounter && counter >= 1;
  // Also a smaller counter: the instrument restarted, later counts compare with it.
  gLastSeenCounter = counter;
  return 0;
}

// Runs the lists in the order in which they depend on each other: the sample list gives the
// counts, the index list gives the components, and the peak lists need both. `first` gathers the
// status to return, while the status of the latest list decides whether to go on. Results of lists
// already read are not undone when a later one breaks off.
std::int32_t UploadApplicationResults() {
  const auto app = Required(GetAnyApp(), "AnyApp");
  const auto sr = Required(GetSampleResults(), "AnyApp");
  const auto em = Required(GetEMResults(), "AnyApp");
  // Clears the links from components to peaks before anything is read, so that a component without
  // a peak in this run does not point to one from the last. The null check covers a MetTotalComps
  // larger than the collection, for which NormComp gives a null reference.
  for (std::int32_t i = 1; i <= app->MetTotalComps(); ++i)
    if (const auto norm = app->NormComp(i)) norm->IndexUnnorm(-1);

  RequestedList list;
  Counts counts;
  std::int32_t first = 0;
  std::int32_t status = readSampleList(list, sr, em, counts);
  GC::KeepFirst(first, status);
  if (!served(status)) return first;

  // The sample list has already stored these totals, so they are set back to 0 here. The input,
  // peak and energy-metering lists are then skipped and the sample values stay.
  if (Required(Method::GetIntegrationEvents(), "Method")->AnyAppDisabled()) {
    sr->TotalAlarmParms(0);
    sr->TotalVerfParms(0);
    sr->TotalAnalOutParms(0);
    return first;
  }

  status = readInputList(list, sr, counts);
  GC::KeepFirst(first, status);
  if (!served(status)) return first;

  std::array<std::int16_t, kMaxPeaks> components{};
  status = readPeakIndexList(list, sr, counts.peaks, components);
  GC::KeepFirst(first, status);
  if (!served(status)) return first;

  // Asked once before the loop, so every peak list of one upload is built with the same set of
  // items.
  const bool volume = Compatibility::CheckVersionGPA_ASTM_VOLUME_FACTOR(etTrueIfValid);
  const bool multi = Compatibility::CheckVersionMultiLevelCalibration(etTrueIfValid);
  for (int p = 1; p <= counts.peaks; ++p) {
    // Peak objects and components count from 0, but the parameter steps count from 1, so p is
    // passed on unchanged beside the two p - 1 indexes.
    status = readPeakList(list, Required(sr->Peak(p - 1), "AnyApp"), app, p, components[static_cast<std::size_t>(p - 1)],
                          volume, multi);
    GC::KeepFirst(first, status);
    if (!served(status)) return first;
  }

  // Reached only when all the lists before it were served; its status counts in the result like
  // theirs.
  GC::KeepFirst(first, UploadEMResults());
  return first;
}

}  // namespace AnyApp
