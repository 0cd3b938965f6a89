/*
 * Measures the candidate peaks, drops those below the minimums, codes the rest and corrects
 * skimmed groups, all in place on the engine's list. The order matters: rejection compares
 * measured areas and heights and takes its percentages from totals over all candidates, so
 * measuring comes first. The skimming correction runs after rejection, which therefore sees
 * uncorrected areas.
 */
#include "ResultPeaks.h"

#include "InternalIntegrator.h"
#include "PeakCodes.h"
#include "PeakComputer.h"
#include "RejectionState.h"
#include "Skimming.h"

#include <cmath>

namespace {

// Divisors closer to 0 than this give 0 instead of a quotient.
constexpr INT_FLOAT kTinyDivisor = 1e-8;

INT_FLOAT ratioOrZero(INT_FLOAT num, INT_FLOAT den, bool denIsUsable) { return denIsUsable ? num / den : 0; }

}  // namespace

void CreateResultPeaks(TInternalIntegrator& eng) {
  INT_FLOAT totArea = 0, totHeight = 0;
  ComputePeaksProperties(eng, totArea, totHeight);
  RejectPeaks(eng, totArea, totHeight);
  SetupPeaksCode(eng);
  CorrectForSkimming(eng);
  eng.RejectLinesWithNoPeak();
}

void ComputePeaksProperties(TInternalIntegrator& eng, INT_FLOAT& totArea, INT_FLOAT& totHeight) {
  PEAK_COMPUTER computer(eng.Signal, eng.SignalSize, eng.SignalSmooth, eng.DeltaTime);
  totArea = totHeight = 0;
  const INT_FLOAT dead = eng.DeadTime;
  const TCandidatePeak* Q = nullptr;
  for (TCandidatePeak* P : eng.FCandidPeaks) {
    computer.Integrate(P);
    if (P->isUserSlice) P->RetentionTime = (P->StartIndex + P->EndIndex) * eng.DeltaTime * 0.5;
    totArea += std::fabs(P->Area);
    totHeight += std::fabs(P->Height);
    if (P->Height > kTinyDivisor) P->Resolution_Valleys = computer.PrevValleyHeight / P->Height;
    if (Q != nullptr) {
      const INT_FLOAT dRT = P->RetentionTime - Q->RetentionTime;
      const INT_FLOAT qFromDead = Q->RetentionTime - dead;
      // With a dead time of 1 and retention times of 3 and 5, selectivity is 4 / 2 = 2, and the
      // later peak's capacity is 4 / 1 = 4.
      P->Selectivity = ratioOrZero(P->RetentionTime - dead, qFromDead, std::fabs(qFromDead) > kTinyDivisor);
      const INT_FLOAT halfWidths = P->Width_50p + Q->Width_50p;
      P->Resolution_HalfWidth = ratioOrZero(1.18 * dRT, halfWidths, halfWidths > kTinyDivisor);
      const INT_FLOAT tgWidths = P->Width_TgBase + Q->Width_TgBase;
      P->Resolution_USP = ratioOrZero(2 * dRT, tgWidths, tgWidths > kTinyDivisor);
    } else {
      // The first peak has no predecessor, so even the valley resolution set just above goes back
      // to 0.
      P->Selectivity = P->Resolution_HalfWidth = P->Resolution_USP = P->Resolution_Valleys = 0;
    }
    P->Capacity = ratioOrZero(P->RetentionTime - dead, dead, std::fabs(dead) > kTinyDivisor);
    Q = P;
  }
}

void RejectPeaks(TInternalIntegrator& eng, INT_FLOAT totArea, INT_FLOAT totHeight) {
  TRejectionState state;
  state.SetTotAmounts(totArea, totHeight);
  std::size_t k = 0;
  while (k < eng.FCandidPeaks.size()) {
    TCandidatePeak* P = eng.FCandidPeaks[k];
    state.UpdateFromEvents(P->StartIndex * eng.DeltaTime, eng.FRejectionEvents);
    if (state.KeepThePeak(*P)) {
      ++k;
      continue;
    }
    // After the erase, k is not advanced, because the next peak to test now stands at this
    // position.
    eng.PropagatePeakDeletion(P, true);
    eng.FCandidPeaks.erase(k);
  }
}

void SetupPeaksCode(TInternalIntegrator& eng) {
  for (TCandidatePeak* P : eng.FCandidPeaks) SetupPeakCode(*P, eng.DeltaTime);
}
