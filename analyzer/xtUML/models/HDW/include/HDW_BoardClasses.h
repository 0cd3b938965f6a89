#pragma once
// Channel boards: the per-channel settings cache with its fetch and update exchanges, the method
// record with its debounced download, and the open-loop control record. Everything here runs on
// the model thread with the data lock held.
#include <array>

#include "Escher.h"
#include "HDW_Classes.h"
#include "SYS_Enums.h"

constexpr Escher_ClassNumber_t HDW_SendMethod_MACHINE_CLASS_NUMBER = HDW_SendMethod_CLASS_NUMBER;

constexpr int kHdwSettingCount = 38;  // setting numbers 0..37
constexpr int kHdwZoneSettingCount = 5;
constexpr int kHdwProgramElements = 42;
constexpr int kHdwAllBoards = 7;

// One channel's cache of board settings and data-sheet contents; every entry starts at 0.
struct HDW_SettingsStore {
  std::array<i_t, kHdwSettingCount> StoredSetting{};
  std::array<i_t, kHdwSettingCount> SettingReceivedCount{};
  std::array<i_t, kHdwZoneSettingCount> SettingReceivedCountColumn{};
  std::array<i_t, kHdwZoneSettingCount> SettingReceivedCountInjector{};
  std::array<i_t, kHdwZoneSettingCount> SettingReceivedCountColDetTL{};
  std::array<i_t, kHdwZoneSettingCount> SettingReceivedCountInjColTL{};
  std::array<i_t, kHdwZoneSettingCount> StoredSettingColumn{};
  std::array<i_t, kHdwZoneSettingCount> StoredSettingInjector{};
  std::array<i_t, kHdwZoneSettingCount> StoredSettingColDetTL{};
  std::array<i_t, kHdwZoneSettingCount> StoredSettingInjColTL{};
  std::array<i_t, 34> StoredCCBEDScontent{};
  std::array<i_t, 66> StoredAMIEDScontent{};
  std::array<i_t, 23> StoredCOLEDScontent{};
  std::array<i_t, 23> StoredREFEDScontent{};
  std::array<i_t, 34> ReceivedContentCCBEDSCount{};
  std::array<i_t, 66> ReceivedContentAMIEDSCount{};
  std::array<i_t, 23> ReceivedContentCOLEDSCount{};
  std::array<i_t, 23> ReceivedContentREFEDSCount{};
};

// Duty cycles the board applies while in open-loop control.
struct HDW_OpenLoopControl {
  i_t ColumnHeaterPWM = 0, InjectorHeaterPWM = 0, InjectorColumnTLHeaterPWM = 0, ColumnDetectorTLHeaterPWM = 0,
      InValvePWM = 0, OutValvePWM = 0, FanPWM = 0;
  bool FlushValveOpen = false;
};

// A channel's method: states 1 "Idle", 2 "Parameter Received", 3 "Method Sent".
struct HDW_SendMethod : Escher_InstanceBase_t {
  i_t Channel;
  i_t RunTime, SamplingTime, InjectionTime, BackflushTime;
  i_t InjectorSetpoint, InjectorColumnTLSetpoint, ColumnDetectorTLSetpoint, ColumnTempSetpointInitial;
  SYS_PGA_SETTING_t DetectorSensitivity;
  bool DetectorEnabled, ContinuousFlowEnabled;
  i_t InitialPressureSetpoint;
  bool PressureRamp;
  i_t TemperatureRampCount, PressureRampSetpoint, PressureRampRate, PressureRampInitialHoldTime;
  SYS_sdt_RAMP_PROGRAM_ELEMENT TemperatureRampProgram[kHdwProgramElements];
  bool DetectorInvertSignal, DetectorSimulateSignal;
  SYS_MESSAGE_STATUS_t State;
  Escher_Timer_t* TimeoutTimer;
  i_t PressureCalculatedRampTime, PressureCalculatedFinalTime;
  i_t PostSwitchValveTime, EquilibrationTime, PressurizingTime;
};

// One fetch in flight: states 1 "RequestSent", 2 "ProcessResponse", 3 "Released".
struct HDW_GetSetting : Escher_InstanceBase_t {
  i_t Channel;
  SYS_TZONE_t Zone;
  i_t Setting;
  Escher_TimeStamp_t SentAtMs;
  i_t Tries;
};

// One update in flight; a newer value written meanwhile waits in PendingValue.
struct HDW_UpdateSetting : Escher_InstanceBase_t {
  i_t Channel;
  SYS_TZONE_t Zone;
  i_t Setting;
  i_t Value;
  bool HasPending;
  i_t PendingValue;
  Escher_TimeStamp_t SentAtMs;
  i_t Tries;
};

// The same two exchanges for one data-sheet setting of a board.
struct HDW_GetEDScontent : Escher_InstanceBase_t {
  i_t Channel;
  SYS_EDS_TYPE_t EDS;
  i_t Setting;
  Escher_TimeStamp_t SentAtMs;
  i_t Tries;
};
struct HDW_UpdateEDScontent : Escher_InstanceBase_t {
  i_t Channel;
  SYS_EDS_TYPE_t EDS;
  i_t Setting;
  i_t Value;
  bool HasPending;
  i_t PendingValue;
  Escher_TimeStamp_t SentAtMs;
  i_t Tries;
};

namespace hdw {

// An exchange the board leaves unanswered this long is sent once more, then released.
constexpr Escher_uSec_t kSettingAnswerTimeoutUs = 1000000;
constexpr Escher_uSec_t kExchangeSweepUs = 250000;
constexpr Escher_uSec_t kMethodDebounceUs = 500000;

// Enters the classes' extents and dispatchers into the domain's tables.
void registerChannelBoardClasses(Escher_Extent_t** classInfo, Escher_Dispatcher_t* dispatchers);
// Drops every store, open-loop record, method and exchange (domain start and tests).
void clearChannelBoards();

// The channel's records; null when the channel has no HDW_CHAN.
HDW_SettingsStore* settingsStore(i_t channel);
HDW_OpenLoopControl* openLoopControl(i_t channel);
HDW_SendMethod* preparedMethod(i_t channel);
HDW_SendMethod* sentMethod(i_t channel);
// True when the channel has a record and sits on a CAN board.
bool isProxyChannel(i_t channel);

// Exchanges in flight (tests, the debug read-out).
int settingFetchesInFlight();
int settingUpdatesInFlight();
int dataSheetFetchesInFlight();
int dataSheetUpdatesInFlight();
// The newest value written to a data-sheet setting that the board has not confirmed yet.
bool dataSheetWriteWaiting(i_t channel, SYS_EDS_TYPE_t sheet, i_t setting, i_t* value);

// Parts of the two above, one per file.
void registerSettingExchanges(Escher_Extent_t** classInfo, Escher_Dispatcher_t* dispatchers);
void registerMethodDownload(Escher_Extent_t** classInfo, Escher_Dispatcher_t* dispatchers);
void clearStores();
void clearSettingExchanges();
void clearMethods();

// The board's carrier-gas code: 0 helium, 1 hydrogen, 2 nitrogen, 3 argon.
i_t carrierGasSettingCode(SYS_CARRIER_GAS_TYPE_t gas);

// Range of an outgoing method field of the message set, for refusing values that would be cut.
bool fitsMethodField(const char* message, const char* field, i_t value);

}  // namespace hdw

// Settings cache (zone SYS_TZONE_NONE_e where a setting has none).
i_t HDW_GetSetting_op_GetCachedSetting(i_t p_Channel, i_t p_Setting, SYS_TZONE_t p_Zone);
i_t HDW_GetSetting_op_GetSettingReceivedCount(i_t p_Channel, i_t p_Setting, SYS_TZONE_t p_Zone);
void HDW_SettingsStore_op_StoreSetting(HDW_SettingsStore* p_Store, i_t p_Setting, i_t p_Value, SYS_TZONE_t p_Zone);
void HDW_SettingsStore_op_StoreEDScontent(HDW_SettingsStore* p_Store, SYS_EDS_TYPE_t p_Type, i_t p_Item, i_t p_Value);
i_t HDW_SettingsStore_op_GetEDScontent(const HDW_SettingsStore* p_Store, SYS_EDS_TYPE_t p_Type, i_t p_Item);
void HDW_GetSetting_op_GetSettingSynchronously(i_t p_Channel, i_t p_Setting, SYS_TZONE_t p_Zone);
void HDW_GetSetting_op_GetAllSettingsSynchronously(i_t p_Channel);
void HDW_GetSetting_op_UpdateSettingCache(i_t p_Channel, i_t p_Setting, SYS_TZONE_t p_Zone);
void HDW_UpdateSetting_op_UpdateSetting(i_t p_Channel, i_t p_Setting, i_t p_Value, SYS_TZONE_t p_Zone);
// Start-up: the settings and then the data sheets of every channel on a CAN board, in channel-record
// order.
void HDW_GetSetting_op_FetchAllBoards();

// Data-sheet cache of a CAN channel: -1 for a channel without a record, a sheet outside 0-3 or a
// setting outside the sheet.
i_t HDW_GetEDScontent_op_GetCachedSetting(i_t p_Channel, SYS_EDS_TYPE_t p_EDS, i_t p_Setting);
i_t HDW_GetEDScontent_op_GetSettingReceivedCount(i_t p_Channel, SYS_EDS_TYPE_t p_EDS, i_t p_Setting);
void HDW_GetEDScontent_op_UpdateSettingCache(i_t p_Channel, SYS_EDS_TYPE_t p_EDS, i_t p_Setting);
void HDW_GetEDScontent_op_GetEDScontentSynchronously(i_t p_Channel, SYS_EDS_TYPE_t p_EDS, i_t p_Setting);
void HDW_GetEDScontent_op_GetAllEDScontentSynchronously(i_t p_Channel);
void HDW_UpdateEDScontent_op_UpdateSetting(i_t p_Channel, SYS_EDS_TYPE_t p_EDS, i_t p_Setting, i_t p_Value);

// Method download.
HDW_SendMethod* HDW_SendMethod_op_AssureR14ObjectAvailable(i_t p_Channel);
void HDW_SendMethod_op_SendParameter(HDW_SendMethod* p_Method);
