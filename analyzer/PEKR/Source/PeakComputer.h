#pragma once
// Measures one candidate peak whose start, end and baseline are fixed: times, apex, height, area,
// moments, inflexion tangents, widths at relative heights, asymmetries and plate numbers.
#include "IntegratorRecords.h"
#include "LineFitter.h"

#include <cstdint>
#include <vector>

class TCandidatePeak;
class TLineTool;
class TStraightLineTool;

// Below this a width, time or moment counts as zero.
constexpr INT_FLOAT EPSILON_ZERO = 1e-9;

class PEAK_COMPUTER {
 public:
  PEAK_COMPUTER(INT_SIGNAL Signal, int32_t SignalSize, INT_SIGNAL SignalSmooth, INT_FLOAT DeltaTimeMinutes);
  ~PEAK_COMPUTER();
  PEAK_COMPUTER(const PEAK_COMPUTER&) = delete;
  PEAK_COMPUTER& operator=(const PEAK_COMPUTER&) = delete;

  // Computes every property of the peak. A peak whose start is not before its end, or that does not lie
  // inside the signal, gets only its start and end times.
  void Integrate(TCandidatePeak* peak);
  void Reset();

  // Height of the detection signal above the baseline at the start of the last peak computed.
  INT_FLOAT PrevValleyHeight = 0;

 private:
  void Initialize();
  void LocateInflexionPoints();
  // Index k of the largest derivative from idxfrom towards idxto (exclusive), -1 when the range is empty.
  int32_t LocateMaxDeriv(int32_t idxfrom, int32_t idxto, int32_t step, int32_t& errCode) const;
  // Least-squares tangent through the detection signal at the samples from..to; false when no fit exists.
  bool FitTangent(int32_t from, int32_t to, INT_FLOAT& slope, INT_FLOAT& intercept);
  INT_FLOAT ComputeTgIntersectionWithBL(INT_FLOAT A, INT_FLOAT B) const;
  void ComputeWidthsAtHeight(INT_FLOAT ratio, INT_FLOAT& left, INT_FLOAT& right) const;
  void ComputeAsymetry();
  void ComputePlates();
  // The peak's baseline at time t (0 for a peak without one).
  INT_FLOAT Baseline(INT_FLOAT t) const;

  INT_SIGNAL m_signal;        // raw, not owned
  INT_SIGNAL m_signalSmooth;  // detection signal, not owned
  int32_t m_signalsize;
  INT_FLOAT m_deltaTimeMinutes;
  std::vector<INT_FLOAT> m_firstDeriv;
  INT_FLOAT m_width10Left = 0, m_width10Right = 0;  // the current peak's widths at 10 % of its height
  // The current peak's walks from the apex at the levels taken so far: how many sample pairs on each
  // side stayed on the apex's side of the level. A level further from the apex on that side keeps
  // them on its side too, so its walks start where these stopped.
  struct WidthWalk {
    INT_FLOAT level;
    int32_t left, right;
    bool above;  // the apex above the level (else below)
  };
  mutable WidthWalk m_walks[8];
  mutable int m_walkCount = 0;  // |smooth[S+k] - smooth[S+k-1]| of the current peak
  LINE_FITTER LineFitter;
  TCandidatePeak* pCurpeak = nullptr;
  const TLineTool* pCurLine = nullptr;  // the current peak's baseline, null for none
  const TStraightLineTool* pCurStraight = nullptr;  // the same when it is a straight line
};
