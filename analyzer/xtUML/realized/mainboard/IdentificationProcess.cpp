/*
 * Matches the integrated peaks of one channel to the entries of its peak table by retention time.
 * IdentifyPeaks drives it: the window table is rebuilt from the stored method, reference entries
 * claim their peaks and recentre their windows on them, and the remaining windows are shifted by
 * the references' drift before they claim theirs. The steps hand results on through the window
 * table and the peak array, so their order matters. Table entries and PeakIDTblIdx count from 1,
 * array slots from 0. Afterwards UpdatePeakTableRetentionTimes can feed the found times back into
 * the stored table.
 */
#include "IdentificationProcess.h"

#include <cmath>
#include <cstdio>

#include "PekrAccessors.h"

namespace pekr {
namespace {

// The stored count may exceed the slots, so loops go through this clamp instead of NumberEntries.
int entryCount(const PeakIdentificationWindowTable* t) {
  return t->NumberEntries < 0 ? 0 : t->NumberEntries > kWindowSlots ? kWindowSlots : t->NumberEntries;
}

int peakCount(const Results* r) {
  return r->NumberPeakResults < 0 ? 0 : r->NumberPeakResults > kPeakSlots ? kPeakSlots : r->NumberPeakResults;
}

// RT 2.0 with absolute 0.1 and 5 percent gives a percent part of 0.1 and a window from 1.8 to 2.2.
void setEdges(IdentificationWindow& w, double absolute, int percent) {
  const double percentPart = w.RT * percent / 100.0;
  w.leftRT = (w.RT - absolute) - percentPart;
  w.rightRT = (w.RT + absolute) + percentPart;
}

// 0-based index of the peak window `w` takes for entry `entry` (1-based), or -1.
int selectPeak(int channel, int entry, const Results* r, const IdentificationWindow& w) {
  const int mode = GetSelectPeakMode(channel, entry);
  int bestArea = -1, bestHeight = -1, nearest = -1, last = -1;
  double maxArea = 0.0, maxHeight = 0.0, minDistance = 999.99;
  const int n = peakCount(r);
  for (int p = 0; p < n; ++p) {
    const PeakResult& pk = r->peakResults[p];
    // Both edges count as inside. The negated form also skips a peak whose time is NaN.
    if (!(w.leftRT <= pk.RetentionTime && pk.RetentionTime <= w.rightRT)) continue;
    if (mode == kSelectFirst) return p;
    // The strict comparison lets the earlier peak win a tie, and starting from 0 means a peak
    // without positive area is never the largest.
    if (pk.Area > maxArea) maxArea = pk.Area, bestArea = p;
    if (pk.Height > maxHeight) maxHeight = pk.Height, bestHeight = p;
    const double d = std::fabs(pk.RetentionTime - w.RT);
    if (d < minDistance) minDistance = d, nearest = p;
    last = p;
  }
  switch (mode) {
    case kSelectNearest: return nearest;
    case kSelectMaxHeight: return bestHeight;
    case kSelectMaxArea: return bestArea;
    case kSelectLast: return last;
    default: return -1;
  }
}

void take(Results* r, int p, int entry) {
  r->peakResults[p].IdentifiedYesNo = 1;
  r->peakResults[p].PeakIDTblIdx = entry;
}

// Nearest found reference window strictly below `from` (searching down) or above it (up); -1.
int foundReference(const PeakIdentificationWindowTable* t, int from, int step) {
  const int n = entryCount(t);
  for (int k = from + step; k >= 0 && k < n; k += step)
    if (t->IdWindow[k].ref != 0 && t->IdWindow[k].refFound != 0) return k;
  return -1;
}

}  // namespace

// Both edges are rebuilt from RT, so a call after ResolveWindowOverlap would discard the shared
// boundary.
void UpdatePeakIDWindow(int index, int channel, PeakIdentificationWindowTable* t) {
  if (index < 0 || index >= kWindowSlots) return;
  IdentificationWindow& w = t->IdWindow[index];
  setEdges(w, GetWindowAbsolutePart(channel, index + 1), GetWindowPercentagePart(channel, index + 1));
  // With reference mode off an entry counts as an ordinary one, whatever its stored flag.
  w.ref = GetReferenceMode(channel) != 0 ? GetReferencePeak(channel, index + 1) : 0;
}

void GetPeakIDWindowTbl(int channel, PeakIdentificationWindowTable* t) {
  const int n = GetNumberPeakTableEntries(channel);
  t->NumberEntries = n < 0 ? 0 : n;
  for (int k = 0; k < entryCount(t); ++k) {
    t->IdWindow[k].RT = GetPeakRetentionTime(channel, k + 1);
    UpdatePeakIDWindow(k, channel, t);
  }
}

void ResolveWindowOverlap(PeakIdentificationWindowTable* t) {
  const int n = entryCount(t);
  // Only neighbours are compared, so the entries are expected in order of time.
  for (int k = 0; k + 1 < n; ++k) {
    IdentificationWindow& a = t->IdWindow[k];
    IdentificationWindow& b = t->IdWindow[k + 1];
    if (a.rightRT > b.leftRT) {
      // The limits at the two centres keep the boundary between them. Centres 1.0 and 1.5 with
      // edges 2.0 and 1.4 give lo 1.4, hi 1.5 and boundary 1.45; the plain middle of the edges,
      // 1.7, would cut off the second centre.
      const double lo = std::fmax(b.leftRT, a.RT);
      const double hi = std::fmin(a.rightRT, b.RT);
      const double boundary = (lo + hi) / 2.0;
      a.rightRT = boundary;
      b.leftRT = boundary;
    }
  }
}

void FindReferencePeaks(int channel, Results* results, PeakIdentificationWindowTable* t) {
  if (GetReferenceMode(channel) == 0) return;
  for (int i = 0; i < entryCount(t); ++i) {
    IdentificationWindow& w = t->IdWindow[i];
    if (w.ref == 0) continue;
    const int p = selectPeak(channel, i + 1, results, w);
    if (p < 0 || p >= peakCount(results)) {
      w.refFound = 0;
      continue;
    }
    // Taken before RT is overwritten: expected 2.0 and found 2.1 store an offset of -0.1.
    w.offset = w.RT - results->peakResults[p].RetentionTime;
    w.RT = results->peakResults[p].RetentionTime;
    w.refFound = 1;
    w.pidtblidx = i + 1;
    // The edges must follow the new centre, and the percentage part changes with it.
    UpdatePeakIDWindow(i, channel, t);
    take(results, p, i + 1);
  }
}

void IdentifyNonReferencePeaks(int channel, Results* results, PeakIdentificationWindowTable* t) {
  const int n = entryCount(t);
  // Phase 1: predicted centres from the references found (references' own times only).
  for (int i = 0; i < n; ++i) {
    if (GetReferencePeak(channel, i + 1) != 0) continue;
    const int prev = foundReference(t, i, -1);
    const int next = foundReference(t, i, +1);
    const int prev2 = (next < 0 && prev >= 1) ? foundReference(t, prev, -1) : -1;
    const double e = GetPeakRetentionTime(channel, i + 1);
    auto E = [&](int k) { return GetPeakRetentionTime(channel, k + 1); };
    auto A = [&](int k) { return t->IdWindow[k].RT; };
    double predicted = e;
    if (prev >= 0 && next >= 0) {
      // Interpolation: references expected at 1.0 and 3.0 but found at 1.1 and 3.3 place an entry
      // expected at 2.0 at 1.1 + 1.0 * 2.2 / 2.0 = 2.2.
      predicted = A(prev) + (e - E(prev)) * (A(next) - A(prev)) / (E(next) - E(prev));
    } else if (prev >= 0 && prev2 >= 0) {
      // With no reference above, the slope comes from the two below: expected 1.0 and 2.0, found
      // 1.0 and 2.2, put an entry of 3.0 at 3.4.
      predicted = A(prev) + (e - E(prev)) * (A(prev) - A(prev2)) / (E(prev) - E(prev2));
    } else if (prev >= 0) {
      // A single reference gives just a ratio: expected 2.0 and found 2.2 turns 3.0 into 3.3.
      predicted = e * A(prev) / E(prev);
    } else if (next >= 0) {
      predicted = e * A(next) / E(next);
    }
    // Equal expected times of two references, or an expected time of 0, give no prediction.
    if (!std::isfinite(predicted)) predicted = e;
    if (predicted != e) {
      t->IdWindow[i].RT = predicted;
      UpdatePeakIDWindow(i, channel, t);
    }
  }
  // Runs once the centres are final, since moving a window rebuilds its edges.
  ResolveWindowOverlap(t);
  // Phase 2: every other window takes its peak; a later window overrides an earlier one's claim.
  for (int i = 0; i < n; ++i) {
    IdentificationWindow& w = t->IdWindow[i];
    // References made their claims in FindReferencePeaks; a missed one gets no second try here.
    if (w.ref != 0) continue;
    const int p = selectPeak(channel, i + 1, results, w);
    if (p < 0) continue;
    w.pidtblidx = i + 1;
    take(results, p, i + 1);
  }
  // Phase 3: counts and the final window edges.
  for (int p = 0; p < peakCount(results); ++p) {
    PeakResult& pk = results->peakResults[p];
    if (pk.IdentifiedYesNo == 0) continue;
    // Counts peaks, not windows, so a peak claimed twice counts once. The counter is not zeroed
    // here; IdentifyPeaks does that.
    ++results->NumIdentifiedPeaksDetected;
    const int k = pk.PeakIDTblIdx - 1;
    if (k < 0 || k >= kWindowSlots) continue;
    pk.RetWindowLeft = t->IdWindow[k].leftRT;
    pk.RetWindowRight = t->IdWindow[k].rightRT;
  }
}

void IdentifyPeaks(int channel, Results* results, PeakIdentificationWindowTable* pkidwintbl) {
  GetPeakIDWindowTbl(channel, pkidwintbl);
  // Covers every slot, not just the current peaks, so no match of an earlier run remains.
  for (PeakResult& pk : results->peakResults) {
    pk.IdentifiedYesNo = 0;
    pk.PeakIDTblIdx = 0;
    pk.RetWindowLeft = pk.RetWindowRight = pk.RetWindowShift = 0.0;
    pk.NewRF = 0.0;
    pk.InitialRFAlarm = pk.CurrentRFAlarm = pk.RwAlarm = false;
  }
  results->NumIdentifiedPeaksDetected = 0;
  FindReferencePeaks(channel, results, pkidwintbl);
  IdentifyNonReferencePeaks(channel, results, pkidwintbl);
}

void ClearPeaks(int /*channel*/, Results* results) {
  // The measured times, areas and heights are left alone, which lets StoreChannel call this after
  // ReadResults.
  for (PeakResult& pk : results->peakResults) {
    pk.CalculatedAmount = pk.Quantity = pk.NewRF = 0.0;
    pk.RetWindowLeft = pk.RetWindowRight = pk.RetWindowShift = 0.0;
    pk.IdentifiedYesNo = 0;
    pk.PeakIDTblIdx = 0;
    pk.InitialRFAlarm = pk.CurrentRFAlarm = pk.RwAlarm = false;
  }
  results->NumIdentifiedPeaksDetected = 0;
}

void UpdatePeakTableRetentionTimes(int channel, Results* results) {
  std::printf("\nUpdating Retention Windows");
  const double percent = GetRetentionTimeUpdatePercent(channel);
  if (!(percent > 0 && percent <= 100)) return;
  for (int p = 0; p < peakCount(results); ++p) {
    PeakResult& pk = results->peakResults[p];
    if (pk.IdentifiedYesNo == 0) continue;
    const int k = pk.PeakIDTblIdx;
    const double old = GetPeakRetentionTime(channel, k);
    // Weighted mean: stored 2.00, found 2.10 and 25 percent give 1.50 + 0.525 = 2.025, a shift of
    // 0.025. If the store is refused, the shift is not recorded.
    const double moved = old * (1 - percent / 100) + pk.RetentionTime * percent / 100;
    if (SetPeakRetentionTime(channel, k, moved)) pk.RetWindowShift = moved - old;
  }
}

}  // namespace pekr
