#pragma once
// CWorkspace: a saved arrangement of the workbench's windows. Which windows it opens (Show) and
// the placement of the main window and of the nine windows it restores: instrument setup and
// status, the chromatogram windows of channels 1-4, integration report, application report and
// sequence. Its image (1025 bytes) is what follows the header in a workspace file: the channel
// records first, then Show, MainScreen, InstMethod, InstStatus, IntegrationReport, AnyAppReport,
// Sequence.
#include "FormRecords.h"

#include <array>
#include <cstdint>

struct WorkspaceEvents : DataChangedSink {
  virtual void DataChangedShow() {}
  virtual void DataChangedMainScreen() {}
  virtual void DataChangedInstMethod() {}
  virtual void DataChangedInstStatus() {}
  virtual void DataChangedInstChanChrom(std::int32_t /*lChannel*/) {}
  virtual void DataChangedIntegrationReport() {}
  virtual void DataChangedAnyAppReport() {}
  virtual void DataChangedSequence() {}
};

class CWorkspace : public ComObject {
 public:
  static constexpr std::size_t kImageSize = 4 * CFormProperties::kRecordSize + CForms::kRecordSize +
                                            6 * CFormProperties::kRecordSize;

  const MemberTable& memberTable() const override;
  EventSource<WorkspaceEvents>& Events() { return events_; }

  CForms& Show() { return show_; }
  const CForms& Show() const { return show_; }
  CFormProperties& MainScreen() { return mainScreen_; }
  const CFormProperties& MainScreen() const { return mainScreen_; }
  CFormProperties& InstMethod() { return instMethod_; }
  const CFormProperties& InstMethod() const { return instMethod_; }
  CFormProperties& InstStatus() { return instStatus_; }
  const CFormProperties& InstStatus() const { return instStatus_; }
  CFormProperties& IntegrationReport() { return integrationReport_; }
  const CFormProperties& IntegrationReport() const { return integrationReport_; }
  CFormProperties& AnyAppReport() { return anyAppReport_; }
  const CFormProperties& AnyAppReport() const { return anyAppReport_; }
  CFormProperties& Sequence() { return sequence_; }
  const CFormProperties& Sequence() const { return sequence_; }
  // Channels 1-4; nullptr for any other.
  CFormProperties* InstChanChrom(std::int32_t lChannel);
  const CFormProperties* InstChanChrom(std::int32_t lChannel) const;

  bool IsDataChanged(bool InclusiveSubParts) const;
  // Nothing for nFile <= 0 or InclusiveSubParts false.
  void DataPut(std::int16_t nFile, bool InclusiveSubParts) const;
  // The same condition; a file with fewer than 1025 bytes left is run-time error 62 and changes
  // no record.
  void DataGet(std::int16_t nFile, bool InclusiveSubParts);
  void NotifyChanges();

 private:
  CForms show_;
  CFormProperties mainScreen_;
  CFormProperties instMethod_;
  CFormProperties instStatus_;
  std::array<CFormProperties, 4> instChanChrom_;
  CFormProperties integrationReport_;
  CFormProperties anyAppReport_;
  CFormProperties sequence_;
  EventSource<WorkspaceEvents> events_;
};
