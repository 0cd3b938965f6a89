// C6+ summation: on the C6 channel, every unidentified peak that elutes after the component before
// C6 is added to the carbon-number peak (C6 to C20) in whose retention window it elutes.
#include "AnyAppDomain.h"
#include "IntegratorServices.h"
#include "LogBridges.h"

namespace {

using Peak = ANYAPP_UNNORMPKRSLT;
// Slot 0 stands for C7 and slot 13 for C20, hence 20 - 7 + 1 = 14.
constexpr int kSummationPeaks = 14;  // C7 to C20


// An empty slot counts as 0.0 and so sets no lower limit for the slot after it.
r_t retentionOf(const Peak* p) { return p == nullptr ? 0.0 : p->Retention; }

}  // namespace

void ANYAPP_NORMRSLT_SumUnidentified(ANYAPP_NORMRSLT* s) {
  const ANYAPP_NORMMET* met = s->NORMMET_R12_Uses;
  if (met == nullptr) return;
  const i_t channel = met->ChannelNrC6;
  const SYS_RUN_TYPE_t runType = s->CycleSample.RunType;
  if (channel < 1 || channel > 4) return;
  if (runType != SYS_RUN_TYPE_ANALYSIS_e && runType != SYS_RUN_TYPE_VERIFICATION_e) return;
  if (met->PeakNrC6 < 1 || met->PeakNrC6 > met->TotalComponents) return;

  Peak* c6 = nullptr;
  ANYAPP_ForEachPeakResult(s, [&](Peak* p) {
    if (p->PeakIndexInNormMet == met->PeakNrC6 && p->ChannelID == channel) c6 = p;
  });

  // 0.0 means that no limit was found; the check after both branches then ends the summation
  // before any amount is moved.
  r_t c5Retention = 0.0;
  r_t c6Retention = 0.0;
  i_t candidate = 0;
  if (c6 != nullptr) {
    c6Retention = c6->Retention;
    candidate = c6->PeakNumber;
    // The nearest identified peak before C6 on this channel: of all retentions below C6's, the
    // highest wins.
    const Peak* c5 = nullptr;
    ANYAPP_ForEachPeakResult(s, [&](const Peak* p) {
      if (p->ChannelID == channel && p->PeakIndexInNormMet > 0 && p->Retention < c6Retention && p->Retention > 0.0 &&
          (c5 == nullptr || p->Retention > c5->Retention)) {
        c5 = p;
      }
    });
    // Without a predecessor the lower limit is C6's own retention, so peaks that elute before C6
    // are left out.
    c5Retention = c6Retention;
    if (c5 != nullptr) {
      ANYAPP_ForEachPeakResult(s, [&](const Peak* p) {
        if (p->PeakIndexInNormMet == c5->PeakIndexInNormMet) c5Retention = p->Retention;
      });
    }
  } else {
    // C6 was not found in this run. The identified component with the highest index stands in,
    // provided that index is above 3, and C6 is assumed one second later: 120.0 gives limits of
    // 120.0 and 121.0.
    const Peak* last = nullptr;
    ANYAPP_ForEachPeakResult(s, [&](const Peak* p) {
      if (p->ChannelID == channel && p->PeakIndexInNormMet > 0 &&
          (last == nullptr || p->PeakIndexInNormMet > last->PeakIndexInNormMet)) {
        last = p;
      }
    });
    if (last != nullptr && last->PeakIndexInNormMet > 3) {
      c5Retention = last->Retention;
      c6Retention = c5Retention + 1.0;
      candidate = last->PeakNumber;
    }
  }
  if (c6Retention <= 0.0 || c5Retention <= 0.0) return;

  // Summation peaks by peak number after the C6 peak; gaps are skipped only up to peak number 20.
  Peak* summation[kSummationPeaks] = {};
  // The candidate number runs on from slot to slot, so no peak number is tried twice. With C6 at
  // number 6 and usable peaks 7 and 9, slot 0 gets 7 and slot 1 gets 9.
  for (int k = 0; k < kSummationPeaks; ++k) {
    for (;;) {
      ++candidate;
      ANYAPP_ForEachPeakResult(s, [&](Peak* p) {
        if (summation[k] == nullptr && p->ChannelID == channel && p->Retention > c6Retention &&
            p->PeakNumber == candidate && !p->ExcludeFromC6Summation) {
          summation[k] = p;
        }
      });
      if (summation[k] != nullptr || candidate >= 20) break;
    }
  }

  const ANYAPP_PKSINCHAN* count = nullptr;
  ANYAPP_ForEachInOrderAdded<ANYAPP_PKSINCHAN>(s->PKSINCHAN_R35_Contains, [&](const ANYAPP_PKSINCHAN* c) {
    if (c->ChannelID == channel) count = c;
  });
  if (count == nullptr) return;

  const i_t detected = count->TotalDetectedPeaks < ANYAPP_MAX_STORED_PEAKS ? count->TotalDetectedPeaks
                                                                            : ANYAPP_MAX_STORED_PEAKS;
  for (i_t n = 1; n <= detected; ++n) {
    if (PEKRSH_BRIDGE_GetPeakIdentifiedYesNo(channel, n) != SYS_YES_NO_NO_e) continue;
    // Converted from minutes to the seconds used by the stored retentions: 2.5 becomes 150.0.
    const r_t retention = PEKRSH_BRIDGE_GetPeakResultRetentionTime(channel, n) * 60.0;
    if (retention <= c5Retention) continue;
    const r_t amount = PEKRSH_BRIDGE_GetPeakCalculatedAmount(channel, n);
    if (met->EnableComponentByDiff) s->SumUnknownConcs -= amount;

    Peak* target = nullptr;
    // Searched from the latest slot down, so a peak goes to the named peak that ends its window.
    // With C7 at 200, C8 at 260 and C9 at 330, a peak at 250 fails against 260, passes against 200
    // and lands in C8. One at 400 goes to the last filled slot.
    for (int k = kSummationPeaks - 1; k >= 1 && target == nullptr; --k) {
      if (summation[k] != nullptr && retention > retentionOf(summation[k - 1])) target = summation[k];
    }
    if (target == nullptr && summation[0] != nullptr && retention > c6Retention) target = summation[0];
    if (target == nullptr) {
      // No later slot fits, so the amount belongs to C6. A missing C6 result is created on first
      // need and reused for the following peaks.
      if (c6 == nullptr) {
        // The C6 result counts against the same limit as every other result.
        if (s->TotalPeaks >= ANYAPP_MAX_PEAK_RESULTS) {
          DLOG_Log("[%d] normrlt: no room for a C6 result, amount of peak %d dropped", channel, n, 0);
          continue;
        }
        c6 = ANYAPP_NORMRSLT_NewPeakResult(s);
        if (const ANYAPP_NORMCOMPMET* comp = ANYAPP_FindComponent(met->PeakNrC6, channel)) {
          c6->PeakIndexInNormMet = comp->CompIndex;
          for (int k = 0; k < ANYAPP_NAME_LENGTH; ++k) c6->PkChar[k] = comp->PkChar[k];
          c6->ChannelID = comp->ChannelID;
          c6->BridgeCompNo = comp->BridgeCompNo;
          c6->IgnoreComp = comp->IgnoreComp;
        }
      }
      target = c6;
    }
    target->RawConc += amount;
  }
}
