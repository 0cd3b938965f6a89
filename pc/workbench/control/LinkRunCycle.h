/*
 * Declares the adapter through which RunCycle reads and changes the session without knowing which
 * InstrumentLink object holds a value. Where two methods share a name, the const one without an
 * argument reads and the one with an argument writes.
 */
#pragma once
// The run cycle's session port over one session's InstrumentLink root object.
#include "IInstrument.h"
#include "RunCyclePorts.h"

namespace workbench::control {

class LinkRunSession : public RunSession {
 public:
  // The root is kept by reference and not owned, so it must outlive this object.
  explicit LinkRunSession(IInstrument& root) : root_(root) {}
  std::int32_t RunMode() const override;
  bool InRunMode() const override;
  void InRunMode(bool value) override;
  bool RequestStoreChrom() const override;
  void RequestStoreChrom(bool value) override;
  std::string DataFile() const override;
  void ClientReadyToReceive(bool value) override;
  void EndOfRunDected(bool value) override;
  bool ReprocessSingle() const override;
  void ReprocessSingle(bool value) override;
  bool ReprocessSequence() const override;
  std::int32_t CountSeqRun() const override;
  void CountSeqRun(std::int32_t value) override;
  void ProAlreadyRunningDetected(bool value) override;
  bool PEKROff() const override;
  std::int32_t SeqLevel() const override;
  std::int32_t AutomationRunType() const override;
  std::int32_t SeqValvePos() const override;
  bool ExportToFile() const override;
  bool ExportToQuillsheet() const override;
  void ChromPreFix(const std::string& value) override;
  void ExportFile(const std::string& value) override;
  std::int32_t ChromFilesToHold() const override;
  void ChromFilesToHold(std::int32_t value) override;
  void UseRealTime(bool value) override;
  void SampleInstrumentName(const std::string& name) override;
  void SampleRunAndStream(std::uint8_t runType, std::uint8_t stream) override;
  void SampleInjection(const LocalDateTime& at) override;
  std::int32_t SampleRunType() const override;
  bool SampleAlarm() const override;
  std::int32_t PEKRRunType() const override;
  void ExportSampleResultsReport(const std::string& file) override;
  std::string Title() const override;
  // Ends in a slash unless it is empty, so a file name can be appended directly.
  std::string DataPath() const override;
  // Gives 0 on success; RunCycle shows any other number to the user as a start error, and the same
  // holds for StartSingleRunPEKR.
  std::int32_t RecalcSingleRun(const SingleRunChoice& choice) override;
  std::int32_t StartSingleRunPEKR(const SingleRunChoice& choice) override;

 private:
  IInstrument& root_;
};

}  // namespace workbench::control
