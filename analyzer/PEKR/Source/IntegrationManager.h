#pragma once
// The managers between the plain entry points and the engine: one manager lives for one call.
#include "IntegrationEvents.h"
#include "IntegratorRecords.h"
#include "InternalIntegrator.h"

#include <cstdint>
#include <memory>

// Kept for the entry points' interface: records the wanted control word and changes no processor state.
class FPUcw {
 public:
  explicit FPUcw(uint16_t wanted) : _oldFPUcw(0), _curFPUcw(wanted) {}
  uint16_t old() const { return _oldFPUcw; }
  uint16_t cur() const { return _curFPUcw; }

 private:
  uint16_t _oldFPUcw;
  uint16_t _curFPUcw;
};

constexpr uint16_t kIntegratorFPUcw = 4914;

class TAbstract_Integration_Manager {
 public:
  // Hands the signal to the engine and takes the smoothed-signal buffer (the thread's, when free).
  TAbstract_Integration_Manager(INT_SIGNAL signal, int32_t signalsize);
  virtual ~TAbstract_Integration_Manager();
  TAbstract_Integration_Manager(const TAbstract_Integration_Manager&) = delete;
  TAbstract_Integration_Manager& operator=(const TAbstract_Integration_Manager&) = delete;

  virtual void integrate() = 0;
  // Properties, skimming corrections and percentages of the candidates that SetResults rebuilt.
  virtual void RecomputePeakProperties() = 0;

  INT_SIGNAL signal() const { return FIntegrator.Signal; }
  INT_SIGNAL signal_smoothed() const { return FIntegrator.SignalSmooth; }
  int32_t signal_size() const { return FIntegrator.SignalSize; }
  OwningList<TIntegrationEvent>& events() { return FIntegrator.Events; }

  bool ReduceNoise() const { return FIntegrator.FReduceNoise; }
  void ReduceNoise(bool v) { FIntegrator.FReduceNoise = v; }
  bool UseRelativeThreshold() const { return FIntegrator.FUseRelativeThreshold; }
  void UseRelativeThreshold(bool v) { FIntegrator.FUseRelativeThreshold = v; }
  bool ComputeBaselines() const { return FIntegrator.FComputeBaseLines; }
  void ComputeBaselines(bool v) { FIntegrator.FComputeBaseLines = v; }
  INT_FLOAT SpikeReduction() const { return FIntegrator.FSpikeReduceParameter; }
  void SpikeReduction(INT_FLOAT v) { FIntegrator.FSpikeReduceParameter = v; }
  INT_FLOAT DeltaTime() const { return FIntegrator.DeltaTime; }
  void DeltaTime(INT_FLOAT v) { FIntegrator.DeltaTime = v; }
  INT_FLOAT DeadTime() const { return FIntegrator.DeadTime; }
  void DeadTime(INT_FLOAT v) { FIntegrator.DeadTime = v; }
  INT_FLOAT PeakSat_Min() const { return FIntegrator.PeakSat_min; }
  void PeakSat_Min(INT_FLOAT v) { FIntegrator.PeakSat_min = v; }
  INT_FLOAT PeakSat_Max() const { return FIntegrator.PeakSat_max; }
  void PeakSat_Max(INT_FLOAT v) { FIntegrator.PeakSat_max = v; }

  void AllocateSmoothedSignal();
  void FreeSmoothedSignal();
  void ClearEventList() { FIntegrator.ClearEventList(); }

  // Runs the engine's stages in order, yielding the processor after each.
  void Process_Integration();

  TInternalIntegrator FIntegrator;

 private:
  std::unique_ptr<INT_FLOAT[]> FSmoothed;  // only when the thread's buffer is lent to another manager
  bool FBorrowed = false;
};

// The manager behind the plain functions: settings and events come from a caller's INT_PARAMETERS.
class TIntegration_Manager_Cstruct : public TAbstract_Integration_Manager {
 public:
  TIntegration_Manager_Cstruct(INT_SIGNAL signal, int32_t signalsize, INT_PARAMETERS* params);

  void integrate() override { Process_Integration(); }
  void RecomputePeakProperties() override;

  void GetParameters();
  void StoreEvent(const INT_EVENT& event);
  // Copies the engine's results into a record whose arrays have the engine's counts.
  void FillResults(INT_RESULTS* res) const;
  // Rebuilds the engine's lines and peaks from a (possibly edited) result record; links outside the
  // record are ignored.
  void SetResults(const INT_RESULTS* res);
  static void DeleteResults(INT_RESULTS* res);

  TIntegrationEventsFactory FEventsFactory;
  INT_PARAMETERS* FParams;  // not owned
};
