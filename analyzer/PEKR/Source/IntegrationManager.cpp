/*
 * Carries an integration from a caller's plain records through the engine and back. Construction
 * binds the signal, takes a smoothing buffer and loads settings and events, so the run can start
 * at once; the results are then copied into a pre-sized record while the manager still lives. The
 * smoothing buffer belongs to the thread: a manager has to be destroyed on the thread that built
 * it, because the loan is cleared in the calling thread's flag.
 */
#include "IntegrationManager.h"

#include "Integrator.h"
#include "IntegratorYield.h"
#include "ResultRecords.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The smoothed signal's buffer is kept per thread and lent to one manager at a time: a thread that
// integrates run after run allocates it once. A second manager alive on the same thread at the same
// time gets a buffer of its own.
struct SmoothedBuffer {
  std::vector<INT_FLOAT> samples;
  // While set, no other manager may resize samples, since that could move the storage the engine
  // points to.
  bool lent = false;
};

SmoothedBuffer& threadSmoothedBuffer() {
  thread_local SmoothedBuffer buffer;
  return buffer;
}

}  // namespace

TAbstract_Integration_Manager::TAbstract_Integration_Manager(INT_SIGNAL signal, int32_t signalsize) {
  FIntegrator.Signal = signal;
  // A null signal or a negative size becomes 0, which keeps the cast to size_t in
  // AllocateSmoothedSignal from giving a huge count. That call reads the size back, so it has to
  // come after this line.
  FIntegrator.SignalSize = signal == nullptr ? 0 : std::max<int32_t>(signalsize, 0);
  AllocateSmoothedSignal();
}

TAbstract_Integration_Manager::~TAbstract_Integration_Manager() { FreeSmoothedSignal(); }

void TAbstract_Integration_Manager::AllocateSmoothedSignal() {
  // Returns this manager's own loan first; otherwise a second call would find the buffer lent and
  // allocate another.
  FreeSmoothedSignal();
  const std::size_t n = static_cast<std::size_t>(signal_size());
  SmoothedBuffer& shared = threadSmoothedBuffer();
  if (!shared.lent) {
    // Never shrinks: after 8000 samples, a run of 5000 keeps the larger buffer, with old values
    // still in it. Resizing before the flag is set means a failed allocation does not leave the
    // buffer marked as lent.
    if (shared.samples.size() < n) shared.samples.resize(n);
    shared.lent = true;
    FBorrowed = true;
    FIntegrator.SignalSmooth = shared.samples.data();
    return;
  }
  FSmoothed.reset(new INT_FLOAT[n]);
  FIntegrator.SignalSmooth = FSmoothed.get();
}

void TAbstract_Integration_Manager::FreeSmoothedSignal() {
  // Only the borrower clears the flag; a manager with its own buffer would otherwise release one
  // that another manager still uses.
  if (FBorrowed) threadSmoothedBuffer().lent = false;
  FBorrowed = false;
  FSmoothed.reset();
  FIntegrator.SignalSmooth = nullptr;
}

void TAbstract_Integration_Manager::Process_Integration() {
  FIntegrator.Initialize();
  IntegratorYield(1);
  // The smoothing's noise estimate stays; peaks and the noise interval need sample times.
  if (!FIntegrator.HasTimeAxis()) return;
  FIntegrator.FindPeaksAverageSlope();
  IntegratorYield(1);
  FIntegrator.ComputeNoiseFromProcessedIntegrationEvents();
  IntegratorYield(1);
}

TIntegration_Manager_Cstruct::TIntegration_Manager_Cstruct(INT_SIGNAL signal, int32_t signalsize,
                                                           INT_PARAMETERS* params)
    : TAbstract_Integration_Manager(signal, signalsize), FParams(params) {
  GetParameters();
}

void TIntegration_Manager_Cstruct::GetParameters() {
  // Makes a repeated call replace the events instead of adding them again. With null params the
  // list stays empty and no setting is assigned.
  ClearEventList();
  if (FParams == nullptr) return;
  ReduceNoise(FParams->ReduceNoise);
  UseRelativeThreshold(FParams->UseRelativeThreshold);
  ComputeBaselines(FParams->ComputeBaselines);
  SpikeReduction(FParams->SpikeReduction);
  DeltaTime(FParams->DeltaTime);
  DeadTime(FParams->DeadTime);
  PeakSat_Max(FParams->PeakSat_Max);
  PeakSat_Min(FParams->PeakSat_Min);
  if (FParams->events == nullptr) return;
  for (int32_t i = 0; i < FParams->NumberOfEvents; ++i) StoreEvent(FParams->events[i]);
}

void TIntegration_Manager_Cstruct::StoreEvent(const INT_EVENT& event) {
  TIntegrationEvent* evt = FEventsFactory.CreateEvent(event.id, event.time, event.value, event.on);
  // An unknown code is dropped silently, so of three events with an unknown second one the engine
  // gets two, in the caller's order.
  if (evt != nullptr) events().push_back(evt);
}

void TIntegration_Manager_Cstruct::FillResults(INT_RESULTS* res) const {
  const TInternalIntegrator& eng = FIntegrator;
  res->NoiseSdev = eng.FnoiseSDev;
  res->Noise = eng.FNoiseComputer.GetNoise();
  res->RMSNoise = eng.FNoiseComputer.GetRMSNoise();
  res->Drift = eng.FNoiseComputer.GetDrift();

  // Takes the smaller count: a record with room for 3 peaks gets the first 3 of 5, and surplus
  // record entries are not written.
  const int32_t nPeaks = std::min<int32_t>(res->NumberOfPeaks, static_cast<int32_t>(eng.FCandidPeaks.size()));
  for (int32_t i = 0; i < nPeaks; ++i) {
    const TCandidatePeak& c = *eng.FCandidPeaks[static_cast<std::size_t>(i)];
    INT_RESULT_PEAK& p = res->Peaks[i];
    p.StartTime = c.StartTime;
    p.RetentionTime = c.RetentionTime;
    p.EndTime = c.EndTime;
    p.Area = c.Area;
    p.pcArea = c.pcArea;
    p.Height = c.Height;
    p.pcHeight = c.pcHeight;
    p.MaxHeight = c.MaxHeight;
    p.MinHeight = c.MinHeight;
    p.LeftInflexionPointTime = c.LeftInflexionPointTime;
    p.RightInflexionPointTime = c.RightInflexionPointTime;
    p.isUserSlice = c.isUserSlice;
    p.LeftInflexionPointErrorCode = c.LeftInflexionPointErrorCode;
    p.RightInflexionPointErrorCode = c.RightInflexionPointErrorCode;
    p.LeftTgCoeffA = c.LeftTgCoeffA;
    p.LeftTgCoeffB = c.LeftTgCoeffB;
    p.RightTgCoeffA = c.RightTgCoeffA;
    p.RightTgCoeffB = c.RightTgCoeffB;
    p.InterTgLb_X1 = c.InterTgLb_X1;
    p.InterTgLb_X2 = c.InterTgLb_X2;
    p.PrevValleyHeight = c.PrevValleyHeight;
    p.ASYMETRY_PHARMACOP_EUROP = c.ASYMETRY_PHARMACOP_EUROP;
    p.ASYMETRY_USP_EMG_EP_ASTM = c.ASYMETRY_USP_EMG_EP_ASTM;
    p.ASYMETRY_HALF_WIDTHS_44 = c.ASYMETRY_HALF_WIDTHS_44;
    p.ASYMETRY_HALF_WIDTHS_10 = c.ASYMETRY_HALF_WIDTHS_10;
    p.THPLATES_SIGMA2 = c.THPLATES_SIGMA2;
    p.THPLATES_SIGMA3 = c.THPLATES_SIGMA3;
    p.THPLATES_SIGMA4 = c.THPLATES_SIGMA4;
    p.THPLATES_SIGMA5 = c.THPLATES_SIGMA5;
    p.THPLATES_USP = c.THPLATES_USP;
    p.THPLATES_EP_ASTM = c.THPLATES_EP_ASTM;
    p.THPLATES_EMG = c.THPLATES_EMG;
    p.THPLATES_AREAHEIGHT = c.THPLATES_AREAHEIGHT;
    p.Width_TgBase = c.Width_TgBase;
    p.Width_4p4 = c.Width_4p4;
    p.Width_5p = c.Width_5p;
    p.Width_10p = c.Width_10p;
    p.Width_13p4 = c.Width_13p4;
    p.Width_32p4 = c.Width_32p4;
    p.Width_50p = c.Width_50p;
    p.Width_60p7 = c.Width_60p7;
    p.Moment1 = c.Moment1;
    p.Moment2 = c.Moment2;
    p.Moment3 = c.Moment3;
    p.Moment4 = c.Moment4;
    p.Skew = c.Skew;
    p.Kurtosis = c.Kurtosis;
    p.Left_Width_4p4 = c.Left_Width_4p4;
    p.Left_Width_5p = c.Left_Width_5p;
    p.Left_Width_10p = c.Left_Width_10p;
    p.Left_Width_13p4 = c.Left_Width_13p4;
    p.Left_Width_32p4 = c.Left_Width_32p4;
    p.Left_Width_50p = c.Left_Width_50p;
    p.Left_Width_60p7 = c.Left_Width_60p7;
    p.Resolution_Valleys = c.Resolution_Valleys;
    p.Resolution_HalfWidth = c.Resolution_HalfWidth;
    p.Resolution_USP = c.Resolution_USP;
    p.Capacity = c.Capacity;
    p.Selectivity = c.Selectivity;
    p.BaseLineHeight_AtRetTime = c.BaseLineHeight_AtRetTime;
    // Must precede the overwrite, or a separately allocated code would be lost.
    ReleaseResultCode(res, p.code);
    // A slot holds 8 characters including the terminator: "FB|VV" needs 6 and fits, while a code
    // of 8 characters needs 9 and gets null.
    p.code = ResultCodeRoom(res, i, c.code.size() + 1);
    // If this throws, p.code is already null, so the cleanup in Integrate has no stale pointer to
    // release.
    if (p.code == nullptr) p.code = Alloc_String(static_cast<int>(c.code.size()) + 1);
    std::memcpy(p.code, c.code.c_str(), c.code.size() + 1);
    p.separationCode = c.separationCode;
    // The record outlives the manager and its line objects, so it gets an index instead of a
    // pointer; the lines are copied below in the same order.
    p.BaselineIdx = c.pFmyLine == nullptr ? -1 : eng.FCandidLines.indexof(c.pFmyLine);
    p.MotherIdx = c.MotherIndex;
  }

  const int32_t nLines = std::min<int32_t>(res->NumberOfLines, static_cast<int32_t>(eng.FCandidLines.size()));
  for (int32_t i = 0; i < nLines; ++i) {
    const TCandidateBaseLine& c = *eng.FCandidLines[static_cast<std::size_t>(i)];
    INT_RESULT_LINE& l = res->Lines[i];
    l.StartTime = c.StartTime;
    l.EndTime = c.EndTime;
    l.StartValue = c.StartValue;
    l.EndValue = c.EndValue;
    l.LineType = c.type;
  }

  const int32_t nThresholds =
      std::min<int32_t>(res->NumberOfThresholds, static_cast<int32_t>(eng.AutoThresholdResults.size()));
  for (int32_t i = 0; i < nThresholds; ++i) {
    const TAutoThresholdResult& t = eng.AutoThresholdResults[static_cast<std::size_t>(i)];
    // Filled by position: all three fields are INT_FLOAT, so a changed order would still compile
    // and swap values.
    res->AutoThresholds[i] = {t.Time, t.Threshold, t.RelativeThreshold};
  }
}

// Accepts null. The block may be kept for the thread's next record, so res must not be used
// afterwards.
void TIntegration_Manager_Cstruct::DeleteResults(INT_RESULTS* res) { Free_Results(res); }
