#pragma once
// Which candidate peaks a peak-acting event (baseline, skimming, add peaks) governs: each association
// finds the event's closing time and collects its peaks once, after detection.
#include "CandidatePeak.h"
#include "GeneralState.h"
#include "OwningList.h"

#include <cstdint>
#include <vector>

class TEventAndPeaks : public recycling::Recycled {
 public:
  TEventAndPeaks(TIntegrationEvent* event, INT_FLOAT DeltaTime, INT_FLOAT StartTime)
      : FDeltaTime(DeltaTime), pFEvent(event), FStartTime(StartTime) {
    recycling::reuseBuffer<recycling::EventPeaks>(FPeaks);
  }
  virtual ~TEventAndPeaks() { recycling::keepBuffer<recycling::EventPeaks>(FPeaks); }
  TEventAndPeaks(const TEventAndPeaks&) = delete;
  TEventAndPeaks& operator=(const TEventAndPeaks&) = delete;

  virtual void GetAssociatedPeaks(const TIntegrationEventList& EventList,
                                  const OwningList<TCandidatePeak>& candidPeaks);

  INT_FLOAT FDeltaTime;
  TIntegrationEvent* pFEvent;  // not owned
  INT_FLOAT FEndTime = -1;
  std::vector<TCandidatePeak*> FPeaks;  // candidate order, not owned
  INT_FLOAT FStartTime;
};

// An instant event: governs the peaks whose span holds its time.
class TEventNowAndPeaks : public TEventAndPeaks {
 public:
  TEventNowAndPeaks(TIntegrationEvent* event, INT_FLOAT deltatime)
      : TEventAndPeaks(event, deltatime, event->Time()) {}
  void GetAssociatedPeaks(const TIntegrationEventList& EventList,
                          const OwningList<TCandidatePeak>& candidPeaks) override;
  void CollectOnePeak(const OwningList<TCandidatePeak>& candidPeaks);
};

// An event switched on: governs the peaks between its time and the later event that closes it.
class TEventOnOffAndPeaks : public TEventAndPeaks {
 public:
  TEventOnOffAndPeaks(int32_t idxEvent, TIntegrationEvent* event, INT_FLOAT deltatime);
  void GetAssociatedPeaks(const TIntegrationEventList& EventList,
                          const OwningList<TCandidatePeak>& candidPeaks) override;
  // Time of the first later event that closes this one, -1e38 when none does.
  virtual INT_FLOAT FindClosingTime(const TIntegrationEventList& EventList);
  void CollectPeaks(INT_FLOAT time1, INT_FLOAT time2, const OwningList<TCandidatePeak>& candidPeaks);
  static bool CompatibleEvents(int32_t Code1, int32_t Code2);

  bool FAnyOtherWillClose;
  int32_t FidxEvent;
};

class TEventAndPeaks_CommonLine : public TEventOnOffAndPeaks {
 public:
  TEventAndPeaks_CommonLine(int32_t idxEvent, TIntegrationEvent* event, INT_FLOAT deltatime);
  INT_FLOAT FindClosingTime(const TIntegrationEventList& EventList) override;

  bool FStartIsByPeak;
  bool FEndIsByPeak = false;
};

class TEventAndPeaks_Skimming : public TEventOnOffAndPeaks {
 public:
  using TEventOnOffAndPeaks::TEventOnOffAndPeaks;
  INT_FLOAT FindClosingTime(const TIntegrationEventList& EventList) override;
};

// True when Item1 is applied before Item2: higher event priority first, then the earlier event.
bool SortAssocsByPriority(const TEventAndPeaks* Item1, const TEventAndPeaks* Item2);

// The event's on/off state; false for kinds without one.
bool EventSwitchesOn(const TIntegrationEvent* event);
