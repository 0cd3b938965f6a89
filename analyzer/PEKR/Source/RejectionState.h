#pragma once
// The minimum area and height below which a result peak is removed, driven by the rejection events.
#include "CandidatePeak.h"
#include "GeneralState.h"

class TRejectionState : public TGeneralState {
 public:
  TRejectionState() = default;
  // The totals on which the percentage minimums are taken.
  void SetTotAmounts(INT_FLOAT totarea, INT_FLOAT totheight) {
    FTotArea = totarea;
    FTotHeight = totheight;
  }
  void ProcessEvent(TIntegrationEvent* theEvent) override;
  // Skimming groups are never rejected; other peaks must exceed both minimums and span a sample.
  bool KeepThePeak(const TCandidatePeak& thePeak) const;

  INT_FLOAT FMinHeight = 0;
  INT_FLOAT FMinArea = 0;
  INT_FLOAT FTotArea = 0;
  INT_FLOAT FTotHeight = 0;
};
