#pragma once
// Skimming: small peaks on the tail or the front of a large one are cut off it by a tangent or an
// exponential line instead of a drop to a common baseline. The large peak becomes a mother with a list of
// daughters; their areas are subtracted from it once the peak properties are known.
#include "CandidatePeak.h"
#include "EventAndPeaks.h"
#include "TimeAndValue.h"

#include <cstdint>
#include "Recycling.h"

#include <vector>

class TInternalIntegrator;

// One run of touching peaks examined for rear (+1) or front (-1) skimming, in walking order.
class TPeaksToSkim {
 public:
  TPeaksToSkim(bool directionIsRight, INT_SIGNAL Signal, int32_t SignalSize, INT_FLOAT deltatime,
               TBaseLineType linetype, TInternalIntegrator* integrator);
  ~TPeaksToSkim() { recycling::keepBuffer<recycling::EventPeaks>(FPeaks); }
  TPeaksToSkim(const TPeaksToSkim&) = delete;
  TPeaksToSkim& operator=(const TPeaksToSkim&) = delete;

  void Add(TCandidatePeak* aPeak) { FPeaks.push_back(aPeak); }
  void Clear() { FPeaks.clear(); }
  // Splits the run into mothers and the daughters that pass the height ratio in force at their start.
  void Process(const TTimeAndValue& SkimRatios);

  // The mother must stand `ratio` times as high as the daughter above the signal where they touch.
  bool TestDaughterPeak(const TCandidatePeak& MotherPeak, const TCandidatePeak& DaughterPeak, INT_FLOAT ratio) const;
  // | largest detection sample of the peak - |base| |.
  INT_FLOAT MaxHeight(const TCandidatePeak& peak, INT_FLOAT base) const;
  bool CheckSubGroup(const TCandidatePeak& MotherPeak, const std::vector<TCandidatePeak*>& Daughters) const;
  // The daughter sits on a falling tail (rear) or a rising front (front).
  bool TestPlausibleDaughterPeak(const TCandidatePeak& DaughterPeak) const;
  void ProcessSubGroup(TCandidatePeak* MotherPeak, const std::vector<TCandidatePeak*>& Daughters);

  int32_t FIncrement;
  std::vector<TCandidatePeak*> FPeaks;  // not owned
  INT_FLOAT FDeltaTime;
  INT_SIGNAL FSignal;  // the detection signal
  int32_t FSignalSize;
  TBaseLineType FlineType;
  TInternalIntegrator* pFIntegrator;  // not owned

 private:
  INT_FLOAT SampleAt(int32_t i) const;
};

// "Tangent/Exponential Skim Next Peaks": every later peak of a cluster of joined peaks becomes a daughter
// of the cluster's first peak.
void ProcessSkimming(TInternalIntegrator& eng, TEventAndPeaks* assoc, TBaseLineType linetype);
// "Tangent/Exponential Skim Rear/Front": runs of touching peaks tested against the skim ratio.
void ProcessSkimming_FrontOrRear(TInternalIntegrator& eng, TEventAndPeaks* assoc, bool rear,
                                 const TTimeAndValue& SkimRatios, TBaseLineType linetype);
// After the baselines: daughters moved outside their mother leave it.
void CorrectSkimming(TInternalIntegrator& eng);
// After the peak properties: mothers lose their daughters' areas and their moments.
void CorrectForSkimming(TInternalIntegrator& eng);
