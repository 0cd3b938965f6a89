#pragma once
// The remembered choices of the upload, download and start dialogs (CInstSettings), kept in the
// per-instrument settings file after the window record and the document paths.
#include "DataObject.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <cstdint>
#include <cstring>
#include <string>

// A record whose reserved tail is kept as read but takes no part in the change test: IsDataChanged
// and SaveDataCopy cover the first kFieldBytes only.
template <std::size_t kFieldBytes>
class ChoiceRecord : public DataClass<DataChangedSink> {
 public:
  bool IsDataChanged() const { return std::memcmp(record_.data(), saved_.data(), kFieldBytes) != 0; }
  void SaveDataCopy() { std::memcpy(saved_.data(), record_.data(), kFieldBytes); }
  // DataChanged, then a new saved copy, when a field differs from it.
  void RaiseDataChanged() {
    if (!IsDataChanged()) return;
    RaiseEvent("DataChanged", &DataChangedSink::DataChanged);
    SaveDataCopy();
  }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }

 protected:
  explicit ChoiceRecord(std::size_t recordSize) : DataClass(recordSize) {}
};

// Which document kinds were ticked when the upload or download dialog was last confirmed.
class CUploadDownload : public ChoiceRecord<18> {
 public:
  static constexpr std::size_t kRecordSize = 45;
  CUploadDownload() : ChoiceRecord(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(InstMethod, 0)
  IL_PROPERTY_BOOLEAN(Automation, 2)
  IL_PROPERTY_BOOLEAN(Application, 4)
  IL_PROPERTY_BOOLEAN(ModbusConvTable, 6)
  IL_PROPERTY_BOOLEAN(ChromData, 8)
  IL_PROPERTY_BOOLEAN(FTPClient, 10)
  // The record holds SiteInfo before USBClient.
  IL_PROPERTY_BOOLEAN(SiteInfo, 12)
  IL_PROPERTY_BOOLEAN(USBClient, 14)
  IL_PROPERTY_BOOLEAN(Solution, 16)
};

class CStartRun : public ChoiceRecord<232> {
 public:
  static constexpr std::size_t kRecordSize = 408;
  static constexpr std::size_t kTextChars = 64;
  CStartRun() : ChoiceRecord(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_BOOLEAN(FullAutomation, 0)
  IL_PROPERTY_BOOLEAN(ExecuteCalibBlock, 2)
  IL_PROPERTY_BOOLEAN(ExecuteVerifBlock, 4)
  IL_PROPERTY_BOOLEAN(ExecuteSingleLine, 6)
  IL_PROPERTY_INT16(SingleLineRunNumber, 8)
  IL_PROPERTY_BOOLEAN(SingleRunWithoutRunType, 10)
  IL_PROPERTY_BOOLEAN(RecalcSingleRun, 12)
  IL_PROPERTY_BOOLEAN(RecalcSequence, 14)
  IL_PROPERTY_INT16(SampleType, 16)
  IL_PROPERTY_INT16(CalLevel, 18)
  IL_PROPERTY_INT16(StreamNr, 20)
  IL_PROPERTY_INT32(KeepRuns, 22)
  std::string ExportFile() const { return getPadded(26); }
  void ExportFile(const std::string& value) { letPadded(26, value); }
  std::string ChromFilePrefix() const { return getPadded(90); }
  void ChromFilePrefix(const std::string& value) { letPadded(90, value); }
  IL_PROPERTY_INT16(RFCalcMode, 154)
  IL_PROPERTY_INT16(Replicates, 156)
  IL_PROPERTY_INT16(CurrentReplicate, 158)
  // Any non-zero value is stored as True (-1).
  VariantBool InitialRFRun() const { return record_.getBoolean(160); }
  void InitialRFRun(VariantBool value) { record_.letBoolean(160, VariantBool(static_cast<bool>(value))); }
  // A stream position (older files hold a Boolean here: -1 reads as stream -1).
  IL_PROPERTY_INT16(ManuallyStreamSelected, 162)
  IL_PROPERTY_BOOLEAN(RecalcCalibrationCurve, 164)
  std::string CalibCurveAction() const { return getPadded(166); }
  void CalibCurveAction(const std::string& value) { letPadded(166, value); }
  IL_PROPERTY_BOOLEAN(UseRealTime, 230)

 private:
  // A 64-character field: the text cut to 64 characters and filled up with blanks (no NUL); read
  // back whole, blanks included (a field never set reads as 64 NUL characters).
  std::string getPadded(std::size_t offset) const;
  void letPadded(std::size_t offset, const std::string& utf8);
};

struct InstSettingsEvents {
  virtual ~InstSettingsEvents() = default;
  virtual void DataChangedUpload() {}
  virtual void DataChangedDownload() {}
  virtual void DataChangedStartRun() {}
};

class CInstSettings : public ComObject {
 public:
  static constexpr std::size_t kImageSize =
      2 * CUploadDownload::kRecordSize + CStartRun::kRecordSize;  // 498
  const MemberTable& memberTable() const override;

  CUploadDownload& Upload() { return upload_; }
  const CUploadDownload& Upload() const { return upload_; }
  CUploadDownload& Download() { return download_; }
  const CUploadDownload& Download() const { return download_; }
  CStartRun& StartRun() { return startRun_; }
  const CStartRun& StartRun() const { return startRun_; }

  EventSource<InstSettingsEvents>& Events() { return events_; }

  // False without InclusiveSubParts; otherwise whether Upload, Download or StartRun changed.
  bool IsDataChanged(bool InclusiveSubParts) const;
  // For each record in turn: this object's event for it, then the record's own RaiseDataChanged.
  void RaiseDataChanged();
  // Upload, Download, StartRun when nFile > 0 and InclusiveSubParts; otherwise nothing.
  void DataPut(std::int16_t nFile, bool InclusiveSubParts) const;
  // The same order and condition; a failure while the start-run record is read is ignored.
  void DataGet(std::int16_t nFile, bool InclusiveSubParts);

 private:
  CUploadDownload upload_;
  CUploadDownload download_;
  CStartRun startRun_;
  EventSource<InstSettingsEvents> events_;
};
