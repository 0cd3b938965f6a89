// The normalisation result's state machine: after every run it reads the integrator's peaks, names
// them, adds estimates, corrects bridge components, sums unidentified heavy peaks, normalises (or
// computes one component by difference), sums groups and hands the sample on. Each step is one
// state action; the steps chain themselves through events to their own instance.
#include <array>

#include "AnyAppDomain.h"
#include "AnyAppOperations.h"
#include "ApplicationInterfaceClasses.h"
#include "FileTransferBridge.h"
#include "HardwareServices.h"
#include "IntegratorServices.h"
#include "StreamResults.h"
#include "LogBridges.h"
#include "ReportBridge.h"
#include "RunControlServices.h"

#define NORMRSLT_EVENT(n) {ANYAPP_DOMAIN_ID, ANYAPP_NORMRSLT_CLASS, n, 0}
// These constants sit outside the anonymous namespace and carry the same contents as entries 1 and
// 13 to 16 of kEvents.
const Escher_xtUMLEventConstant_t ANYAPP_NORMRSLTevent1c = NORMRSLT_EVENT(1);
const Escher_xtUMLEventConstant_t ANYAPP_NORMRSLTevent13c = NORMRSLT_EVENT(13);
const Escher_xtUMLEventConstant_t ANYAPP_NORMRSLTevent14c = NORMRSLT_EVENT(14);
const Escher_xtUMLEventConstant_t ANYAPP_NORMRSLTevent15c = NORMRSLT_EVENT(15);
const Escher_xtUMLEventConstant_t ANYAPP_NORMRSLTevent16c = NORMRSLT_EVENT(16);

namespace {

// sendSelf uses the event number as index, so entry n must be NORMRSLT_EVENT(n) and a new event
// has to go in at its own position.
const Escher_xtUMLEventConstant_t kEvents[NORMRSLT_EVENT_COUNT] = {
    NORMRSLT_EVENT(0),  NORMRSLT_EVENT(1),  NORMRSLT_EVENT(2),  NORMRSLT_EVENT(3),  NORMRSLT_EVENT(4),
    NORMRSLT_EVENT(5),  NORMRSLT_EVENT(6),  NORMRSLT_EVENT(7),  NORMRSLT_EVENT(8),  NORMRSLT_EVENT(9),
    NORMRSLT_EVENT(10), NORMRSLT_EVENT(11), NORMRSLT_EVENT(12), NORMRSLT_EVENT(13), NORMRSLT_EVENT(14),
    NORMRSLT_EVENT(15), NORMRSLT_EVENT(16), NORMRSLT_EVENT(17), NORMRSLT_EVENT(18), NORMRSLT_EVENT(19),
    NORMRSLT_EVENT(20), NORMRSLT_EVENT(21), NORMRSLT_EVENT(22)};

using Peak = ANYAPP_UNNORMPKRSLT;
using Self = ANYAPP_NORMRSLT;

Self* self(Escher_iHandle_t h) { return static_cast<Self*>(h); }
// The cast holds only for events built as ANYAPP_NORMRSLT_PeakEvent, as sendSelf does. Just
// reading, simulating and identifying use it, and the events that lead to them here all come from
// sendSelf.
const ANYAPP_NORMRSLT_PeakEvent* params(const Escher_xtUMLEvent_t* e) {
  return reinterpret_cast<const ANYAPP_NORMRSLT_PeakEvent*>(e);
}

// The loop position travels in the event and not in the instance: a state that handles one peak
// per visit sends itself the number it has just finished. The default of 0 makes such a loop begin
// at peak 1.
void sendSelf(Self* s, Escher_EventNumber_t number, i_t channel = 0, i_t peaknr = 0) {
  auto* e = reinterpret_cast<ANYAPP_NORMRSLT_PeakEvent*>(Escher_NewxtUMLEvent(s, &kEvents[number]));
  e->p_channel = channel;
  e->p_peaknr = peaknr;
  Escher_SendSelfEvent(&e->header);
}

// With a null target nothing is sent, so a state that relies on the target's answer gets none.
void send(void* target, const Escher_xtUMLEventConstant_t& constant) {
  if (target != nullptr) Escher_SendEvent(Escher_NewxtUMLEvent(target, &constant));
}

void progress(Escher_StateNumber_t state) { ANYAPP_INTBRG_op_DebugStoreAnyAppState(NORMRSLT_PROGRESS_BASE + state); }

// Calibration is left out on purpose of the choice made with this: only these two run types may
// use the component by difference.
bool isMeasuredRun(SYS_RUN_TYPE_t t) { return t == SYS_RUN_TYPE_ANALYSIS_e || t == SYS_RUN_TYPE_VERIFICATION_e; }


// The most recently added peak result for which pred holds.
template <typename P>
Peak* findPeak(Self* s, P&& pred) {
  Peak* found = nullptr;
  ANYAPP_ForEachPeakResult(s, [&](Peak* p) {
    if (pred(p)) found = p;
  });
  return found;
}

// Creates the record on the first request, so the result is not null. Setup asks for channels 1 to
// 4; simulating passes the channel stored in the component, which may add further records.
ANYAPP_PKSINCHAN* channelCount(Self* s, i_t channel) {
  ANYAPP_PKSINCHAN* found = nullptr;
  ANYAPP_ForEachInOrderAdded<ANYAPP_PKSINCHAN>(s->PKSINCHAN_R35_Contains, [&](ANYAPP_PKSINCHAN* c) {
    if (c->ChannelID == channel) found = c;
  });
  if (found == nullptr) {
    found = ANYAPP_Create<ANYAPP_PKSINCHAN>(ANYAPP_PKSINCHAN_CLASS);
    ANYAPP_PKSINCHAN_R35_Link_Contains(s, found);
    found->ChannelID = channel;
  }
  return found;
}

// Copies up to the terminator but does not write it, so this suits a new result only. Over an
// older, longer name the tail would remain and the names would no longer match.
void setName(Peak* p, const char* name) {
  for (int k = 0; k < ANYAPP_NAME_LENGTH && name[k] != '\0'; ++k) p->PkChar[k] = static_cast<unsigned char>(name[k]);
}

void copyName(i_t* to, const i_t* from) {
  for (int k = 0; k < ANYAPP_NAME_LENGTH; ++k) to[k] = from[k];
}

// Needs the terminator right after the plus sign, so a longer name starting with C6+ does not
// count. Upper and lower case matter here, unlike in ANYAPP_NamesMatch.
bool isC6Plus(const Peak* p) {
  return p->PkChar[0] == 'C' && p->PkChar[1] == '6' && p->PkChar[2] == '+' && p->PkChar[3] == 0;
}

// Returns a copy, so later changes to the sample do not reach a running cycle. Without a sample
// the cycle proceeds as an analysis on a good stream, with every other field zero.
ANYAPP_SampleDescription sampleOf(const ANYAPP_SAMP* samp) {
  ANYAPP_SampleDescription d{};
  d.RunType = SYS_RUN_TYPE_ANALYSIS_e;
  d.StreamOK = true;
  if (samp == nullptr) return d;
  d.RunType = samp->RunType;
  d.CalibLevel = samp->CalibLevel;
  d.ValvePosition = samp->ValvePosition;
  d.StreamOK = samp->StreamOK;
  d.TestSample = samp->TestSample;
  d.AnalyzeState = samp->AnalyzeState;
  d.bIgnoreCalibRun = samp->bIgnoreCalibRun;
  d.CalibMethod = samp->CalibMethod;
  d.CalibStatus = samp->CalibStatus;
  return d;
}

// ---- State actions -----------------------------------------------------------------------------

void waiting(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_WAITING);
  Self* s = self(h);
  // The flag is cleared before the event goes out, so one pending request starts one more cycle,
  // however many requests came in meanwhile.
  if (s->PendingCalculation) {
    s->PendingCalculation = false;
    sendSelf(s, NORMRSLT_EV_CALCULATE);
  }
}

void setup(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_SETUP);
  Self* s = self(h);
  if (auto* window = static_cast<ANYAPP_SYNCDCS*>(ANYAPP_First(ANYAPP_SYNCDCS_CLASS))) {
    send(window, ANYAPP_SYNCDCSevent2c);
    // Cleared before the old results are deleted below, so a reader that checks the flag does not
    // take a half-emptied sample for finished data.
    window->DataAvailable = false;
  }
  ANYAPP_ForEachPeakResult(s, [&](Peak* p) {
    // Each result is unlinked first and deleted afterwards; the other order would leave the
    // relation pointing at a released record. The channel counts and groups below follow the same
    // order.
    ANYAPP_UNNORMPKRSLT_R29_Unlink_Uses(s, p);
    ANYAPP_Delete(p, ANYAPP_UNNORMPKRSLT_CLASS);
  });
  ANYAPP_ForEachInOrderAdded<ANYAPP_PKSINCHAN>(s->PKSINCHAN_R35_Contains, [&](ANYAPP_PKSINCHAN* c) {
    ANYAPP_PKSINCHAN_R35_Unlink_Contains(s, c);
    ANYAPP_Delete(c, ANYAPP_PKSINCHAN_CLASS);
  });
  // The later steps only add to these values, so leftovers would leak into the new sample.
  // TotalPeaks also numbers the results: if it did not restart at 0, identifying would look for
  // peak 1, find none and stop at once.
  s->TotalPeaks = 0;
  s->UnknownPeaks = 0;
  s->SumUnnormConcs = s->SumEstimatedConcs = s->SumUnknownConcs = s->SumAreas = 0.0;
  s->CalcBridgeFactor1 = s->CalcBridgeFactor2 = 0.0;
  s->PEKRCalibAlarm = PEKRSH_BRIDGE_GetOverallCalibAlarm();
  ANYAPP_ForEachInOrderAdded<ANYAPP_GROUP>(s->GROUP_R39, [&](ANYAPP_GROUP* g) {
    ANYAPP_GROUP_R39_Unlink(s, g);
    ANYAPP_Delete(g, ANYAPP_GROUP_CLASS);
  });
  // The cycle works on the description as it is now; a request made while it runs may rewrite it.
  s->CycleSample = sampleOf(s->SAMP_R30_Is_used_by);
  // A test sample takes its concentrations from the method and never touches the integrator, so
  // the channel counts are left for simulating to build.
  if (s->CycleSample.TestSample) {
    sendSelf(s, NORMRSLT_EV_SIMULATE);
    return;
  }
  for (i_t c = 1; c <= 4; ++c) {
    ANYAPP_PKSINCHAN* count = channelCount(s, c);
    // Identified and detected peaks are kept per channel, while unidentified ones go into one
    // total for the whole sample.
    if (HDW_BRIDGE_ReadChannelDetect(c)) {
      count->TotalIdentifiedPeaks = PEKRSH_BRIDGE_GetNumIdentifiedPeaksDetected(c);
      s->UnknownPeaks += PEKRSH_BRIDGE_GetNumUnIdentifiedPeaksDetected(c);
      count->TotalDetectedPeaks = PEKRSH_BRIDGE_GetNumPeaksDetected(c);
    } else {
      count->TotalIdentifiedPeaks = 0;
    }
  }
  // Peak 0 means that none has been read yet; reading adds 1 before it looks.
  sendSelf(s, NORMRSLT_EV_START_READING, 1, 0);
}

// Adds four results next to the C6+ peak and leaves that peak unchanged. With ratios 50, 30, 15
// and 5 and a C6+ amount of 0.2 they get 0.1, 0.06, 0.03 and 0.01. The limit of 94 lets the split
// end at 98 results at most. The new results have no component yet; identifying finds it by name
// and channel.
void splitC6Plus(Self* s, const Peak* c6plus) {
  const ANYAPP_NORMMET* met = s->NORMMET_R12_Uses;
  if (met == nullptr || met->C6PlusSplit != SYS_ON_OFF_ON_e || !isC6Plus(c6plus) || s->TotalPeaks > 94) return;
  const char* names[] = {"n-Hexane", "n-Heptane", "n-Octane", "n-Nonane"};
  const r_t ratios[] = {met->C6SplitRatio, met->C7SplitRatio, met->C8SplitRatio, met->C9SplitRatio};
  for (int k = 0; k < 4; ++k) {
    Peak* p = ANYAPP_NORMRSLT_NewPeakResult(s);
    setName(p, names[k]);
    p->ChannelID = c6plus->ChannelID;
    p->RawConc = ratios[k] / 100.0 * c6plus->RawConc;
  }
}

// Handles one peak per visit. The event brings the channel and the last peak done; the action
// reads the next one and sends itself the new position, until channel 4 is finished.
void reading(Escher_iHandle_t h, const Escher_xtUMLEvent_t* e) {
  progress(NORMRSLT_READING);
  Self* s = self(h);
  const i_t c = params(e)->p_channel;
  const i_t n = params(e)->p_peaknr + 1;
  // The smaller of the detected count and the storage limit ends a channel. The next channel
  // starts again with peak 0, so an empty channel costs one visit and is passed over.
  if (n > channelCount(s, c)->TotalDetectedPeaks || n > ANYAPP_MAX_STORED_PEAKS) {
    if (c < 4) {
      sendSelf(s, NORMRSLT_EV_READ_NEXT, c + 1, 0);
    } else {
      sendSelf(s, NORMRSLT_EV_ALL_READ);
    }
    return;
  }
  const SYS_YES_NO_t identified = PEKRSH_BRIDGE_GetPeakIdentifiedYesNo(c, n);
  // The area counts for each peak read, whether identified or not, and also when there is no room
  // for another result.
  s->SumAreas += PEKRSH_BRIDGE_GetPeakArea(c, n);
  if (identified == SYS_YES_NO_YES_e && s->TotalPeaks < ANYAPP_MAX_PEAK_RESULTS) {
    // Two numbers are in play: n is the position among the detected peaks, entry the position in
    // the peak table. Names, field calibration factor and initial response factor go by entry,
    // measured values by n; mixing them up gives another peak's data.
    const i_t entry = PEKRSH_BRIDGE_GetResultsPeakIDTableIndex(c, n);
    Peak* p = ANYAPP_NORMRSLT_NewPeakResult(s);
    for (int k = 0; k < ANYAPP_NAME_LENGTH; ++k) p->PkChar[k] = PEKRSH_BRIDGE_GetPeakName(c, k + 1, entry);
    p->ChannelID = c;
    p->PEKRPkTableNr = entry;
    p->Retention = PEKRSH_BRIDGE_GetPeakResultRetentionTime(c, n) * 60.0;
    p->Area = PEKRSH_BRIDGE_GetPeakArea(c, n);
    p->Height = PEKRSH_BRIDGE_GetPeakHeight(c, n);
    p->RawConc = PEKRSH_BRIDGE_GetPeakCalculatedAmount(c, n);
    p->NewRF = PEKRSH_BRIDGE_GetPeakNewRF(c, n);
    p->FieldCalibFactor = PEKRSH_BRIDGE_GetFieldCalibrationFactor(c, entry);
    // In a calibration run the comparison is with the factor from before this run, and the initial
    // one is kept as well. Other runs record the factor that produced the amount.
    if (s->CycleSample.RunType == SYS_RUN_TYPE_CALIBRATION_e) {
      p->CurrentRF = PEKRSH_BRIDGE_GetPeakPreviousRF(c, n);
      p->InitialRF = PEKRSH_BRIDGE_GetPeakInitialRF(c, entry);
    } else {
      p->CurrentRF = PEKRSH_BRIDGE_GetPeakUsedRF(c, n);
    }
    // Has to follow the assignments above, because the split copies the channel and the raw amount
    // from this result.
    splitC6Plus(s, p);
  } else if (identified == SYS_YES_NO_NO_e && s->TotalPeaks < ANYAPP_MAX_PEAK_RESULTS) {
    // Unidentified peaks get no result of their own; their amount survives only in this sum, which
    // byDifference subtracts in an analysis.
    s->SumUnknownConcs += PEKRSH_BRIDGE_GetPeakCalculatedAmount(c, n);
  }
  sendSelf(s, NORMRSLT_EV_READ_NEXT, c, n);
}

void simulating(Escher_iHandle_t h, const Escher_xtUMLEvent_t* e) {
  progress(NORMRSLT_SIMULATING);
  Self* s = self(h);
  const ANYAPP_NORMMET* met = s->NORMMET_R12_Uses;
  // Only the first visit sets the count. It is the loop limit for the visits that follow, so it
  // must stay the same while they run.
  if (params(e)->p_peaknr == 0) s->TotalPeaks = met == nullptr ? 0 : met->TotalComponents;
  const i_t n = params(e)->p_peaknr + 1;
  if (n > s->TotalPeaks) {
    sendSelf(s, NORMRSLT_EV_SIMULATION_DONE);
    return;
  }
  // Created directly and not through ANYAPP_NORMRSLT_NewPeakResult, which would raise TotalPeaks
  // with each visit and move the loop's end ahead of it.
  auto* p = ANYAPP_Create<Peak>(ANYAPP_UNNORMPKRSLT_CLASS);
  ANYAPP_UNNORMPKRSLT_R29_Link_Uses(s, p);
  if (const ANYAPP_NORMCOMPMET* comp = ANYAPP_FindComponent(n)) {
    p->PeakNumber = n;
    copyName(p->PkChar, comp->PkChar);
    p->ChannelID = comp->ChannelID;
    p->RawConc = comp->TestConcentration;
    p->IsEstimatedConc = comp->UseEstimateConc;
    p->ExcludeFromC6Summation = comp->ExcludeFromC6Summation;
    // The component is known already, but the result starts as unmatched so that identifying
    // treats it just like a measured peak.
    p->PeakIndexInNormMet = -1;
    ++channelCount(s, comp->ChannelID)->TotalIdentifiedPeaks;
  }
  sendSelf(s, NORMRSLT_EV_SIMULATE_NEXT, 0, n);
}

void identifying(Escher_iHandle_t h, const Escher_xtUMLEvent_t* e) {
  progress(NORMRSLT_IDENTIFYING);
  Self* s = self(h);
  const i_t n = params(e)->p_peaknr + 1;
  // Result numbers run from 1, and the first number without a result ends the loop.
  Peak* peak = findPeak(s, [&](const Peak* p) { return p->PeakNumber == n; });
  if (peak == nullptr) {
    sendSelf(s, NORMRSLT_EV_IDENTIFICATION_DONE);
    return;
  }
  ANYAPP_NORMCOMPMET* match = nullptr;
  if (ANYAPP_NORMMET* met = s->NORMMET_R12_Uses) {
    ANYAPP_ForEachInOrderAdded<ANYAPP_NORMCOMPMET>(met->NORMCOMPMET_R13_Contains, [&](ANYAPP_NORMCOMPMET* comp) {
      // Both channel and name must agree, because the same component may be measured on two
      // channels, as bridge correction expects. If several components fit, the first one added to
      // the method wins.
      if (match == nullptr && comp->ChannelID == peak->ChannelID && ANYAPP_NamesMatch(peak->PkChar, comp->PkChar)) {
        match = comp;
      }
    });
  }
  // A result without a match keeps -1 as its index, which later keeps it out of the sum and gives
  // it a normalised concentration of 0.
  if (match != nullptr) {
    match->PEKRPkTableNr = peak->PEKRPkTableNr;
    peak->PeakIndexInNormMet = match->CompIndex;
    peak->BridgeCompNo = match->BridgeCompNo;
    peak->IgnoreComp = match->IgnoreComp;
    peak->GroupNr = match->GroupNr;
    peak->ExcludeFromC6Summation = match->ExcludeFromC6Summation;
  }
  sendSelf(s, NORMRSLT_EV_IDENTIFY_NEXT, 0, n);
}

// There are two kinds of estimate. A fixed one goes straight into NormConc and the estimated sum,
// with a raw amount of 0 so that it is not counted again. One that follows a reference peak
// becomes a raw amount and is scaled later with the measured ones: a reference of 2.0 at 5 percent
// gives 0.1.
void applyEstimate(Self* s, const ANYAPP_NORMCOMPMET* comp, Peak* target) {
  if (comp->ConcRefPeakNr < 1 || comp->RefPeakConcPerc <= 0.0) {
    target->RawConc = 0.0;
    target->NormConc = comp->EstimatedConc;
    s->SumEstimatedConcs += comp->EstimatedConc;
    return;
  }
  // The reference is found through its component index, so this works only after identifying. If
  // the reference gave no peak, the target stays as it is.
  const Peak* ref = findPeak(s, [&](const Peak* p) { return p->PeakIndexInNormMet == comp->ConcRefPeakNr; });
  if (ref == nullptr) return;
  target->RawConc = ref->RawConc * comp->RefPeakConcPerc / 100.0;
  target->NormConc = 0.0;
}

void addingEstimates(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_ADDING_ESTIMATES);
  Self* s = self(h);
  ANYAPP_NORMMET* met = s->NORMMET_R12_Uses;
  const SYS_RUN_TYPE_t runType = s->CycleSample.RunType;
  const bool calOrVerf = runType == SYS_RUN_TYPE_CALIBRATION_e || runType == SYS_RUN_TYPE_VERIFICATION_e;
  // Calibration and verification runs take estimates only when the method allows it; an analysis
  // does so without that setting.
  if (met != nullptr && (!calOrVerf || met->UseEstimateConcentrationsVerfCal)) {
    ANYAPP_ForEachInOrderAdded<ANYAPP_NORMCOMPMET>(met->NORMCOMPMET_R13_Contains, [&](ANYAPP_NORMCOMPMET* comp) {
      if (!comp->UseEstimateConc) return;
      Peak* existing = findPeak(s, [&](const Peak* p) { return p->PeakIndexInNormMet == comp->CompIndex; });
      // In a measured run the estimate only fills a gap: a component that was really detected
      // keeps its measured amount.
      if (existing == nullptr && s->TotalPeaks <= 97) {
        Peak* p = ANYAPP_NORMRSLT_NewPeakResult(s);
        p->PeakIndexInNormMet = comp->CompIndex;
        copyName(p->PkChar, comp->PkChar);
        p->ChannelID = comp->ChannelID;
        p->BridgeCompNo = comp->BridgeCompNo;
        p->IgnoreComp = comp->IgnoreComp;
        p->IsEstimatedConc = true;
        applyEstimate(s, comp, p);
      } else if (existing != nullptr && s->CycleSample.TestSample) {
        // In a test sample each component already has a result made from its test concentration,
        // so the estimate replaces that value instead of adding a second result.
        applyEstimate(s, comp, existing);
      }
    });
  }
  sendSelf(s, NORMRSLT_EV_ESTIMATES_ADDED);
}

void bridgeCorrection(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_BRIDGE_CORRECTION);
  Self* s = self(h);
  // Bridge 2 works on amounts that bridge 1 may already have scaled, so the order counts when they
  // share a channel. Both must be done before any sums are formed.
  for (i_t b = 1; b <= 2; ++b) {
    r_t conc1 = 0.0;
    r_t conc2 = 0.0;
    i_t correctionChannel = 0;
    ANYAPP_ForEachPeakResult(s, [&](const Peak* p) {
      if (p->BridgeCompNo != b) return;
      // The first non-zero amount becomes the reference; later peaks with the same bridge number
      // set the second amount and the channel to correct, the last one winning. A single usable
      // peak leaves conc2 at 0 and so gives no correction.
      if (conc1 == 0.0) {
        conc1 = p->RawConc;
      } else {
        conc2 = p->RawConc;
        correctionChannel = p->ChannelID;
      }
    });
    // A factor of 0 means no correction and also avoids a division by zero. With 10 on the first
    // channel and 8 on the second the factor is 1.25, and every amount on the second channel is
    // multiplied by it, which turns the 8 into 10.
    const r_t factor = (correctionChannel > 0 && conc1 > 0.0 && conc2 > 0.0) ? conc1 / conc2 : 0.0;
    (b == 1 ? s->CalcBridgeFactor1 : s->CalcBridgeFactor2) = factor;
    if (factor > 0.0) {
      ANYAPP_ForEachPeakResult(s, [&](Peak* p) {
        if (p->ChannelID == correctionChannel && p->RawConc > 0.0) p->RawConc *= factor;
      });
    }
  }
  sendSelf(s, NORMRSLT_EV_BRIDGE_DONE);
}

void summingUnknowns(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_SUMMING_UNKNOWNS);
  // Runs after bridge correction, so it sees corrected amounts, and before summingEstds forms the
  // total that normalising divides by.
  ANYAPP_NORMRSLT_SumUnidentified(self(h));
  sendSelf(self(h), NORMRSLT_EV_UNKNOWNS_SUMMED);
}

void summingEstds(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_SUMMING_ESTDS);
  Self* s = self(h);
  ANYAPP_ForEachPeakResult(s, [&](const Peak* p) {
    // Only results matched to a component that is not ignored count towards the total. Fixed
    // estimates carry a raw amount of 0 and so add nothing here; their share is in
    // SumEstimatedConcs.
    if (p->PeakIndexInNormMet > 0 && !p->IgnoreComp) s->SumUnnormConcs += p->RawConc;
  });
  const ANYAPP_NORMMET* met = s->NORMMET_R12_Uses;
  // This is where the path forks. Both branches end with the same event and meet again in
  // summingGroups.
  if (met != nullptr && met->EnableComponentByDiff && isMeasuredRun(s->CycleSample.RunType)) {
    sendSelf(s, NORMRSLT_EV_BY_DIFFERENCE);
  } else {
    sendSelf(s, NORMRSLT_EV_NORMALISE);
  }
}

void normalising(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_NORMALISING);
  Self* s = self(h);
  // An empty total would divide by zero, and estimates above 100 would make the scale negative. In
  // both cases the concentrations stay as they are and the cycle goes on.
  if (s->SumUnnormConcs > 0.0 && s->SumEstimatedConcs <= 100.0) {
    // The measured part is stretched to what the estimates leave of 100. With estimates of 5 and a
    // raw sum of 98 the scale is 95 / 98, so a raw amount of 49 becomes 47.5.
    const r_t scale = (100.0 - s->SumEstimatedConcs) / s->SumUnnormConcs;
    ANYAPP_ForEachPeakResult(s, [&](Peak* p) {
      if (p->IgnoreComp || p->PeakIndexInNormMet <= 0) {
        p->NormConc = 0.0;
      } else if (!p->IsEstimatedConc || (p->RawConc > 0.0 && p->NormConc == 0.0)) {
        // A fixed estimate already has its NormConc and is left alone, since the scale has made
        // room for it. An estimate taken from a reference peak has a raw amount but still a
        // NormConc of 0, and so is scaled like a measured one.
        p->NormConc = p->RawConc * scale;
      }
    });
  }
  sendSelf(s, NORMRSLT_EV_NORMALISED);
}

void byDifference(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  Self* s = self(h);
  const ANYAPP_NORMMET* met = s->NORMMET_R12_Uses;
  const SYS_RUN_TYPE_t runType = s->CycleSample.RunType;
  Peak* d = nullptr;
  // The channel, the run type and the component number are checked before the search; if one does
  // not fit, d stays null and no concentration is changed.
  if (met != nullptr && met->ChannelNrComponentByDiff >= 1 && met->ChannelNrComponentByDiff <= 4 &&
      isMeasuredRun(runType) && met->PeakNrComponentByDiff >= 1 &&
      met->PeakNrComponentByDiff <= met->TotalComponents) {
    d = findPeak(s, [&](const Peak* p) {
      return p->PeakIndexInNormMet == met->PeakNrComponentByDiff && p->ChannelID == met->ChannelNrComponentByDiff;
    });
  }
  if (d != nullptr) {
    ANYAPP_ForEachPeakResult(s, [](Peak* p) {
      // Measured amounts are taken over without scaling, because the remainder to 100 goes to one
      // component. Estimated results keep the NormConc they have.
      if (!p->IsEstimatedConc) p->NormConc = p->RawConc;
    });
    // The component's own raw amount is in the total and has to come out before its share is
    // worked out. With a sum of 60, an own amount of 2, unknowns of 0.5 and estimates of 1.5, an
    // analysis gives 100 - 0.5 - 58 - 1.5 = 40; a verification leaves out the unknowns and gives
    // 40.5.
    const r_t others = s->SumUnnormConcs - d->RawConc;
    d->NormConc = runType == SYS_RUN_TYPE_ANALYSIS_e ? 100.0 - s->SumUnknownConcs - others - s->SumEstimatedConcs
                                                     : 100.0 - others - s->SumEstimatedConcs;
  }
  sendSelf(s, NORMRSLT_EV_NORMALISED);
}

void summingGroups(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  Self* s = self(h);
  ANYAPP_ForEachPeakResult(s, [&](const Peak* p) {
    // Group 0 or less means that the result belongs to no group.
    if (p->GroupNr <= 0) return;
    ANYAPP_GROUP* group = nullptr;
    ANYAPP_ForEachInOrderAdded<ANYAPP_GROUP>(s->GROUP_R39, [&](ANYAPP_GROUP* g) {
      if (g->GroupNr == p->GroupNr) group = g;
    });
    // A group comes into being with its first member. Setup has removed those of the previous
    // cycle, so the sums do not carry over.
    if (group == nullptr) {
      group = ANYAPP_Create<ANYAPP_GROUP>(ANYAPP_GROUP_CLASS);
      ANYAPP_GROUP_R39_Link(s, group);
      group->GroupNr = p->GroupNr;
    }
    group->ESTD += p->RawConc;
    // The normalised sum is why this step follows normalising and byDifference, whose results it
    // adds up.
    group->Norm += p->NormConc;
  });
  sendSelf(s, NORMRSLT_EV_GROUPS_SUMMED);
}

void energyMetering(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_ENERGY_METERING);
  // No event goes to the own instance here: the cycle rests in this state until
  // NORMRSLT_EV_EM_DONE arrives, so later steps do not run ahead of the energy results.
  send(self(h)->EMRSLT_R31_Uses, ANYAPP_EMRSLTevent1c);
  DLOG_Log("[%d] normrlt: wait for EM...", 0, 0, 2);
}

void validating(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_VALIDATING);
  Self* s = self(h);
  DLOG_Log("[%d] normrlt: validate verif..", 0, 0, 2);
  // Only a verification run hands over to the verification instance and waits for
  // NORMRSLT_EV_VERIFIED. For the other run types the action sends that event itself, so both ways
  // lead to the alarms.
  if (s->CycleSample.RunType == SYS_RUN_TYPE_VERIFICATION_e) {
    send(s->VERF_R15_Is_used_by, ANYAPP_VERFevent1c);
  } else {
    sendSelf(s, NORMRSLT_EV_VERIFIED);
  }
}

void settingAlarms(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_SETTING_ALARMS);
  // The cycle stops here until NORMRSLT_EV_ALARMS_SET comes back; the outputs are not started
  // before that.
  send(self(h)->ALARM_R14_Is_used_by, ANYAPP_ALARMevent1c);
}

void settingOutputs(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_SETTING_OUTPUTS);
  send(self(h)->ANALOUT_R17_Is_used_by, ANYAPP_ANALOUTevent1c);
}

void copyingStreams(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  // Comes after verification, alarms and outputs, so the copy is made from a sample on which these
  // steps have finished.
  ANYAPP_CopyToStreamResults(self(h));
  sendSelf(self(h), NORMRSLT_EV_STREAMS_COPIED);
}

void settingDataAvailable(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  progress(NORMRSLT_SETTING_DATA_AVAILABLE);
  Self* s = self(h);
  if (void* window = ANYAPP_First(ANYAPP_SYNCDCS_CLASS)) {
    send(window, ANYAPP_SYNCDCSevent2c);
    send(window, ANYAPP_SYNCDCSevent1c);
  }
  // Wraps to 1 and not to 0, so a counter that has wrapped does not look like one that never
  // counted.
  if (++s->AnalysisCounter >= ANYAPP_ANALYSIS_COUNTER_WRAP) s->AnalysisCounter = 1;
  ANYAPP_SAMP* samp = s->SAMP_R30_Is_used_by;
  if (samp != nullptr) {
    // The else keeps this to one step per cycle: the run that completes the start-up becomes the
    // first run, and only the next completed cycle moves on to any next run.
    if (samp->StartupRunType == SYS_STARTUP_RUN_TYPE_STARTING_UP_e) {
      samp->StartupRunType = SYS_STARTUP_RUN_TYPE_FIRST_RUN_AFTER_STARTUP_e;
    } else if (samp->StartupRunType == SYS_STARTUP_RUN_TYPE_FIRST_RUN_AFTER_STARTUP_e) {
      samp->StartupRunType = SYS_STARTUP_RUN_TYPE_ANY_NEXT_RUN_e;
    }
  }
  ANYAPP_INTBRG_op_CreateAnyAppReport();
  // The report needs the method that energy metering used; without such a result it is requested
  // with no method and a false flag.
  if (const ANYAPP_EMRSLT* em = static_cast<const ANYAPP_EMRSLT*>(ANYAPP_First(ANYAPP_EMRSLT_CLASS))) {
    REPSH_BRIDGE_CreateReport(em->CalculatedMethod, true);
  } else {
    REPSH_BRIDGE_CreateReport(SYS_EM_CALC_METHOD_EM_NONE_e, false);
  }
  // The cycle's own copy decides, because the live sample may already describe the next request.
  if (s->CycleSample.AnalyzeState == SYS_ANALYSIS_STATE_ANALYZING_e) {
    FTSH_BRIDGE_TransferFiles();
    // The verification status stays set until the next verification; only a verification run reports it.
    const ANYAPP_VERF* verf = s->VERF_R15_Is_used_by;
    const bool verified = s->CycleSample.RunType != SYS_RUN_TYPE_VERIFICATION_e || verf == nullptr ||
                          !verf->OverallVerfFailureStatus;
    RUNMODE_BRIDGE_AnalysisCompleted(verified);
    DLOG_Log("[%d] normrlt: analyze complete #%d", 0, s->AnalysisCounter, 0);
  }
  if (samp != nullptr) {
    // A request that came in during the cycle has already set the state for its own cycle.
    if (!s->PendingCalculation) samp->AnalyzeState = SYS_ANALYSIS_STATE_IDLE_e;
    // While automation runs on, the sample-calculation events are triggered again for the next
    // round. When it is stopping, the relays are preset instead and the request is cleared, so it
    // acts once.
    if (!samp->AutomationStopping) {
      ANYAPP_ForEachInstance<ANYAPP_TXEVENT>(ANYAPP_TXEVENT_CLASS, [](ANYAPP_TXEVENT* tx) {
        if (tx->EventID != SYS_TX_EVENTID_SAMPLE_CALCULATION_e) return;
        send(tx, ANYAPP_TXEVENTevent2c);
        send(tx, ANYAPP_TXEVENTevent1c);
      });
    } else {
      ANYAPP_COMMAND_ANYAPP_op_PresetTimedRelays();
      samp->AutomationStopping = false;
    }
  }
  // Comes last: back in the waiting state, a request that was held during this cycle is started.
  sendSelf(s, NORMRSLT_EV_COMPLETE);
}

// ---- State machine ----------------------------------------------------------------------------

constexpr ANYAPP_Transition kTransitions[] = {
    {NORMRSLT_WAITING, NORMRSLT_EV_CALCULATE, NORMRSLT_SETUP},
    {NORMRSLT_SETUP, NORMRSLT_EV_START_READING, NORMRSLT_READING},
    {NORMRSLT_SETUP, NORMRSLT_EV_SIMULATE, NORMRSLT_SIMULATING},
    {NORMRSLT_READING, NORMRSLT_EV_READ_NEXT, NORMRSLT_READING},
    {NORMRSLT_READING, NORMRSLT_EV_ALL_READ, NORMRSLT_IDENTIFYING},
    {NORMRSLT_SIMULATING, NORMRSLT_EV_SIMULATE_NEXT, NORMRSLT_SIMULATING},
    {NORMRSLT_SIMULATING, NORMRSLT_EV_SIMULATION_DONE, NORMRSLT_IDENTIFYING},
    {NORMRSLT_IDENTIFYING, NORMRSLT_EV_IDENTIFY_NEXT, NORMRSLT_IDENTIFYING},
    {NORMRSLT_IDENTIFYING, NORMRSLT_EV_IDENTIFICATION_DONE, NORMRSLT_ADDING_ESTIMATES},
    {NORMRSLT_ADDING_ESTIMATES, NORMRSLT_EV_ESTIMATES_ADDED, NORMRSLT_BRIDGE_CORRECTION},
    {NORMRSLT_BRIDGE_CORRECTION, NORMRSLT_EV_BRIDGE_DONE, NORMRSLT_SUMMING_UNKNOWNS},
    {NORMRSLT_SUMMING_UNKNOWNS, NORMRSLT_EV_UNKNOWNS_SUMMED, NORMRSLT_SUMMING_ESTDS},
    {NORMRSLT_SUMMING_ESTDS, NORMRSLT_EV_NORMALISE, NORMRSLT_NORMALISING},
    {NORMRSLT_SUMMING_ESTDS, NORMRSLT_EV_BY_DIFFERENCE, NORMRSLT_BY_DIFFERENCE},
    {NORMRSLT_NORMALISING, NORMRSLT_EV_NORMALISED, NORMRSLT_SUMMING_GROUPS},
    {NORMRSLT_BY_DIFFERENCE, NORMRSLT_EV_NORMALISED, NORMRSLT_SUMMING_GROUPS},
    {NORMRSLT_SUMMING_GROUPS, NORMRSLT_EV_GROUPS_SUMMED, NORMRSLT_ENERGY_METERING},
    {NORMRSLT_ENERGY_METERING, NORMRSLT_EV_EM_DONE, NORMRSLT_VALIDATING},
    {NORMRSLT_VALIDATING, NORMRSLT_EV_VERIFIED, NORMRSLT_SETTING_ALARMS},
    {NORMRSLT_SETTING_ALARMS, NORMRSLT_EV_ALARMS_SET, NORMRSLT_SETTING_OUTPUTS},
    {NORMRSLT_SETTING_OUTPUTS, NORMRSLT_EV_OUTPUTS_SET, NORMRSLT_COPYING_STREAMS},
    {NORMRSLT_COPYING_STREAMS, NORMRSLT_EV_STREAMS_COPIED, NORMRSLT_SETTING_DATA_AVAILABLE},
    {NORMRSLT_SETTING_DATA_AVAILABLE, NORMRSLT_EV_COMPLETE, NORMRSLT_WAITING},
};

// Built at compile time from the table above, so a new step needs its row there and its action in
// kActs.
constexpr auto kMatrix = ANYAPP_BuildMatrix<NORMRSLT_STATE_COUNT, NORMRSLT_EVENT_COUNT>(kTransitions);

// The state number is the index, so the order here follows the numbers and not the course of the
// cycle: byDifference comes last although it runs before summingGroups. States begin at 1, which
// is why entry 0 is empty.
const Escher_StateAction_t kActs[NORMRSLT_STATE_COUNT + 1] = {
    nullptr,         waiting,         setup,           reading,        simulating,
    identifying,     addingEstimates, bridgeCorrection, normalising,   energyMetering,
    validating,      settingAlarms,   settingOutputs,  settingDataAvailable,
    summingGroups,   summingUnknowns, summingEstds,    copyingStreams, byDifference};

const Escher_StateMachine_t kMachine = {NORMRSLT_STATE_COUNT, NORMRSLT_EVENT_COUNT, kMatrix.data(), kActs, nullptr, 0};

}  // namespace

// Hands out numbers from 1 without gaps, which the loop in identifying relies on. There is no
// limit check here; callers compare TotalPeaks with their own limit first. The index of -1 stands
// until a component is matched.
ANYAPP_UNNORMPKRSLT* ANYAPP_NORMRSLT_NewPeakResult(ANYAPP_NORMRSLT* s) {
  auto* p = ANYAPP_Create<Peak>(ANYAPP_UNNORMPKRSLT_CLASS);
  ANYAPP_UNNORMPKRSLT_R29_Link_Uses(s, p);
  p->PeakNumber = ++s->TotalPeaks;
  p->PeakIndexInNormMet = -1;
  return p;
}

// Compares without regard to case and needs equal lengths, so a name that is only the beginning of
// the other does not match.
bool ANYAPP_NamesMatch(const i_t* peakName, const i_t* componentName) {
  // The terminator is counted, so a two-letter name has length 3. A name that fills the array has
  // no terminator and gets the full length, so the loops never read past the end.
  auto length = [](const i_t* name) {
    for (int k = 0; k < ANYAPP_NAME_LENGTH; ++k) {
      if (name[k] == 0) return k + 1;
    }
    return static_cast<int>(ANYAPP_NAME_LENGTH);
  };
  const int len = length(peakName);
  if (len != length(componentName)) return false;
  for (int k = 0; k < len; ++k) {
    if (ANYAPP_INTBRG_op_UCase(peakName[k]) != ANYAPP_INTBRG_op_UCase(componentName[k])) return false;
  }
  return true;
}

// A calculation asked for while a cycle runs is kept (once) and started when the cycle is back in
// state 1, instead of being dropped while the sample description already describes the new run.
void ANYAPP_NORMRSLT_Dispatch(Escher_xtUMLEvent_t* event) {
  auto* s = static_cast<Self*>(event->object_instance);
  // The generation check keeps a request meant for an earlier user of this instance from being
  // stored as pending. Events that fail one of these conditions take the normal path through the
  // state machine.
  if (event->event_number == NORMRSLT_EV_CALCULATE && s != nullptr && s->generation == event->instance_generation &&
      s->current_state > NORMRSLT_WAITING && s->current_state <= NORMRSLT_STATE_COUNT) {
    s->PendingCalculation = true;
    return;
  }
  Escher_DispatchInstanceEvent(kMachine, event);
}
