#pragma once
// The workbench's window records: CFormProperties (state and placement of one window, twips),
// CForms (one Boolean per child-window kind) and CAppStatusGUI (the live registry: which kinds are
// open, which editors hold changes, and the chromatogram window of each channel).
#include "DataObject.h"
#include "MemberTable.h"
#include "RecordProperties.h"

#include <array>
#include <cstdint>
#include <memory>

class CFormProperties : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 84;
  CFormProperties() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  IL_PROPERTY_INT32(WindowState, 0)
  IL_PROPERTY_INT32(Top, 4)
  IL_PROPERTY_INT32(Left, 8)
  IL_PROPERTY_INT32(Height, 12)
  IL_PROPERTY_INT32(Width, 16)

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  void NotifyChanges() { RaiseDataChangedOfRecord(); }
};

// The child-window kinds, numbered by their flag's place in the CForms record (offset = 2 * kind).
enum class FormKind : int {
  InstStatus, InstMethod, InstChanChrom1, InstChanChrom2, InstChanChrom3, InstChanChrom4, IntegrationReport,
  Sequence, IntEvents, PkTable, AppNorm, EMMet, AppIO, AppVerf, AppAlarm, AppLUI, ModbusTable, MetAdvanced,
  CalibTable, AutoFTP, DateTime, SiteInfo, Reprocess, AnyAppReport, TimedRelays, AppAnIn, AppDigIn, MetProperties,
  UpdateCalLevel, DiagReport, ChromHeader, ErrorDialog, IOService, IOTest, StreamReport, AutoUSB, kCount
};
constexpr int kFormKindCount = static_cast<int>(FormKind::kCount);
// The form name of a kind ("frmMethod", ...), for traces and the window factory.
const char* FormName(FormKind kind);

class CForms : public DataClass<DataChangedSink> {
 public:
  static constexpr std::size_t kRecordSize = 185;
  CForms() : DataClass(kRecordSize) {}
  const MemberTable& memberTable() const override;

  bool Get(FormKind kind) const { return record_.getBoolean(offset(kind)); }
  void Set(FormKind kind, bool value) { record_.letBoolean(offset(kind), value); }
  // Channels 1-4; any other channel reads false and an assignment does nothing.
  bool InstChanChrom(std::int32_t lChannel) const;
  void InstChanChrom(std::int32_t lChannel, bool value);
  // The flags by name, as the windows set and clear them.
#define WB_FORM_FLAG(Name)                                 \
  bool Name() const { return Get(FormKind::Name); }        \
  void Name(bool value) { Set(FormKind::Name, value); }
  WB_FORM_FLAG(InstStatus)
  WB_FORM_FLAG(InstMethod)
  WB_FORM_FLAG(IntegrationReport)
  WB_FORM_FLAG(Sequence)
  WB_FORM_FLAG(IntEvents)
  WB_FORM_FLAG(PkTable)
  WB_FORM_FLAG(AppNorm)
  WB_FORM_FLAG(EMMet)
  WB_FORM_FLAG(AppIO)
  WB_FORM_FLAG(AppVerf)
  WB_FORM_FLAG(AppAlarm)
  WB_FORM_FLAG(AppLUI)
  WB_FORM_FLAG(ModbusTable)
  WB_FORM_FLAG(MetAdvanced)
  WB_FORM_FLAG(CalibTable)
  WB_FORM_FLAG(AutoFTP)
  WB_FORM_FLAG(AutoUSB)
  WB_FORM_FLAG(DateTime)
  WB_FORM_FLAG(SiteInfo)
  WB_FORM_FLAG(Reprocess)
  WB_FORM_FLAG(AnyAppReport)
  WB_FORM_FLAG(TimedRelays)
  WB_FORM_FLAG(AppAnIn)
  WB_FORM_FLAG(AppDigIn)
  WB_FORM_FLAG(MetProperties)
  WB_FORM_FLAG(UpdateCalLevel)
  WB_FORM_FLAG(DiagReport)
  WB_FORM_FLAG(ChromHeader)
  WB_FORM_FLAG(ErrorDialog)
  WB_FORM_FLAG(IOService)
  WB_FORM_FLAG(IOTest)
  WB_FORM_FLAG(StreamReport)
#undef WB_FORM_FLAG

  bool IsDataChanged() const { return RecordChanged(); }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
  void NotifyChanges() { RaiseDataChangedOfRecord(); }

 private:
  static std::size_t offset(FormKind kind) { return 2 * static_cast<std::size_t>(kind); }
};

// A chromatogram window as the registry holds it.
class ChannelEditor;

struct AppStatusGUIEvents : DataChangedSink {
  virtual void DataChangedShow() {}
  virtual void DataChangedModified() {}
};

class CAppStatusGUI : public ComObject {
 public:
  const MemberTable& memberTable() const override;
  EventSource<AppStatusGUIEvents>& Events() { return events_; }

  CForms& Show() { return show_; }
  const CForms& Show() const { return show_; }
  CForms& Modified() { return modified_; }
  const CForms& Modified() const { return modified_; }
  // Channels 1-4; outside them reading gives none and assigning does nothing.
  std::shared_ptr<ChannelEditor> ChannelData(std::int32_t lChannel) const;
  void ChannelData(std::int32_t lChannel, std::shared_ptr<ChannelEditor> window);

  bool IsDataChanged(bool InclusiveSubParts) const;
  void DataPut(std::int16_t nFile, bool InclusiveSubParts) const;
  void DataGet(std::int16_t nFile, bool InclusiveSubParts);
  void NotifyChanges();

 private:
  CForms show_;
  CForms modified_;
  std::array<std::shared_ptr<ChannelEditor>, 4> channelData_;
  EventSource<AppStatusGUIEvents> events_;
};
