#pragma once
// The hardware domain's (domain 6) records that the periodic-data processing and the channel
// ports keep. The domain's start-up creates them; tests create them through HDW_Records.
#include <array>
#include <list>
#include <memory>
#include <optional>

#include "Escher.h"
#include "SYS_Enums.h"

// Class numbers of the hardware domain, every class of the domain; 0-36 have dispatchers in the model
// runtime (those with a state machine take the lowest numbers).
enum HDW_ClassNumber_t : int {
  HDW_CANSupplies2_CLASS_NUMBER = 0,
  HDW_SendMethod_CLASS_NUMBER = 1,
  HDW_UpdateEDScontent_CLASS_NUMBER = 2,
  HDW_GetEDScontent_CLASS_NUMBER = 3,
  HDW_CANDetectorDiagnostics2_CLASS_NUMBER = 4,
  HDW_CANDetectorReading_CLASS_NUMBER = 5,
  HDW_CANDetectorDiagnostics3_CLASS_NUMBER = 6,
  HDW_CanMessage_CLASS_NUMBER = 7,
  HDW_CANWatchdog_CLASS_NUMBER = 8,
  HDW_GetSetting_CLASS_NUMBER = 9,
  HDW_UpdateSetting_CLASS_NUMBER = 10,
  HDW_CANChannelState_CLASS_NUMBER = 11,
  HDW_STREAM_CLASS_NUMBER = 12,
  HDW_SAFECTRL_CLASS_NUMBER = 13,
  HDW_ANHND_CLASS_NUMBER = 14,
  HDW_DIGHND_CLASS_NUMBER = 15,
  HDW_MBSENSHND_CLASS_NUMBER = 16,
  HDW_CANDetectorDiagnostics_CLASS_NUMBER = 17,
  HDW_CANColumnHeater_CLASS_NUMBER = 18,
  HDW_CANInjectorHeater_CLASS_NUMBER = 19,
  HDW_CANPressureControl_CLASS_NUMBER = 20,
  HDW_CANInjColHeater_CLASS_NUMBER = 21,
  HDW_CANColDetHeater_CLASS_NUMBER = 22,
  HDW_CANSupplies1_CLASS_NUMBER = 23,
  HDW_CANSupplies2_CB_CLASS_NUMBER = 24,
  HDW_CANDetectorDiagnostics2_CB_CLASS_NUMBER = 25,
  HDW_CANDetectorReading_CB_CLASS_NUMBER = 26,
  HDW_CANDetectorDiagnostics3_CB_CLASS_NUMBER = 27,
  HDW_CanMessage_CB_CLASS_NUMBER = 28,
  HDW_CANChannelState_CB_CLASS_NUMBER = 29,
  HDW_CANDetectorDiagnostics_CB_CLASS_NUMBER = 30,
  HDW_CANColumnHeater_CB_CLASS_NUMBER = 31,
  HDW_CANInjectorHeater_CB_CLASS_NUMBER = 32,
  HDW_CANPressureControl_CB_CLASS_NUMBER = 33,
  HDW_CANInjColHeater_CB_CLASS_NUMBER = 34,
  HDW_CANColDetHeater_CB_CLASS_NUMBER = 35,
  HDW_CANSupplies1_CB_CLASS_NUMBER = 36,
  HDW_StatusRequest_CLASS_NUMBER = 37,
  HDW_KEY_CLASS_NUMBER = 38,
  HDW_RequestADCValue_CLASS_NUMBER = 39,
  HDW_EmptyTypedVariables_CLASS_NUMBER = 40,
  HDW_HDW_BRG_CLASS_NUMBER = 41,
  HDW_EXT_BRG_CLASS_NUMBER = 42,
  HDW_PDR_CLASS_NUMBER = 43,
  HDW_PressureBridge_CLASS_NUMBER = 44,
  HDW_TemperatureBridge_CLASS_NUMBER = 45,
  HDW_SettingsStore_CLASS_NUMBER = 46,
  HDW_OpenLoopControl_CLASS_NUMBER = 47,
  HDW_CANChannelDetected_CLASS_NUMBER = 48,
  HDW_SIM_CLASS_NUMBER = 49,
  HDW_IOC_OBJ_CLASS_NUMBER = 50,
  HDW_CHAN_CLASS_NUMBER = 51,
  HDW_AMUX_CLASS_NUMBER = 52,
  HDW_DD_CLASS_NUMBER = 53,
  HDW_OFF_AVG_CLASS_NUMBER = 54,
  HDW_EXTBRD_CLASS_NUMBER = 55,
  HDW_ANALOG_CLASS_NUMBER = 56,
  HDW_DIGOUT_CLASS_NUMBER = 57,
  HDW_EXTCFG_CLASS_NUMBER = 58,
  HDW_DMD_ERR_CLASS_NUMBER = 59,
  HDW_DIGIN_CLASS_NUMBER = 60,
  HDW_DIGTOIOC_CLASS_NUMBER = 61,
  HDW_TOEXTBUS_CLASS_NUMBER = 62,
  HDW_READDIGIN_CLASS_NUMBER = 63,
  HDW_VADC_CLASS_NUMBER = 64,
  HDW_TemperatureZone_CLASS_NUMBER = 65,
  HDW_INTERNAL_HDW_CLASS_NUMBER = 66,
  HDW_MAX_CLASS_NUMBERS = 67,
  HDW_DISPATCHER_COUNT = 37
};

struct HDW_IOC_OBJ {
  i_t ID_Major = 0;
  i_t ID_Minor = 0;
  r_t SWRevision = 0.0;
  i_t DebugState = 0;
  bool ContactorTurnedOn = false;
  i_t LastAdcId = 0;
  bool ErrorOnStartup = false;
  bool PeriodicDataStarted = false;
  bool wait4start = false;
};

struct HDW_DD {
  bool PowerFailed = false;
  bool ContactorActivated = false;
  bool OptoInputActive = false;
  bool ExternalSupplyOK = false;
  bool ExternalReadyInputActive = false;
  bool ExternalStartStopDetected = false;
  r_t MainBoardMinus15VoltSupply = 0.0;
  r_t MainBoardPlus15VoltSupply = 0.0;
  r_t MainBoard5_25VoltSupply = 0.0;
  r_t MainBoard12VoltSupply = 0.0;
  r_t MainBoard5VoltSupply = 0.0;
  r_t MainBoardHeaterSupply = 0.0;
  r_t MainBoardValveSupply = 0.0;
  r_t MainBoard00_10VoltReference = 0.0;
  r_t MainBoard74_10VoltReference = 0.0;
  bool RunStartDetected = false;
  i_t StartDelayCount = 0;
  bool OffsetsOK = false;
  bool PowerSupplyOK = false;
  bool ContactorControlSwitchActive = false;
  bool ResyncMechanismActive = false;
  bool ServiceSwitchActive = false;
  bool EnhancedProtocolEnabled = false;
  bool ExternalDigitalIn1Active = false;
  bool ExternalDigitalIn2Active = false;
  bool OptoInputActiveOld = false;
  bool ExternalDigitalIn1ActiveOld = false;
  bool ExternalDigitalIn2ActiveOld = false;
};

// ADC codes of the offset inputs of the primary (120) and the five secondary multiplexers.
struct HDW_AMUX {
  i_t Offset_P = 0;
  i_t Offset_S0 = 0;
  i_t Offset_S1 = 0;
  i_t Offset_S2 = 0;
  i_t Offset_S3 = 0;
  i_t Offset_S4 = 0;
};

struct HDW_OFF_AVG {
  i_t ID = 0;  // the offset input it averages
  i_t NumOfReadingsAveraged = 0;
  i_t CurrentIndex = 0;
  std::array<i_t, 8> Idx{};
};

struct HDW_VADC {
  i_t ADCid = 0;
  i_t NumberInvalidReadings = 0;
};

struct HDW_DMD_ERR {
  SYS_MSG_t strTempErrCode = SYS_MSG_NO_MESSAGE_e;
};

struct HDW_CHAN {
  i_t ChannelID = 0;
  r_t SoftwareRevision = 0.0;
  r_t Channel5VoltSupply = 0.0;
  r_t ChannelValveSupply = 0.0;
  r_t ChannelHeaterSupply = 0.0;
  r_t Channel5_25VoltSupply = 0.0;
  r_t Channel10VoltReference = 0.0;
  r_t Channel5VoltReference = 0.0;
  r_t PressureOffset = 0.0;
  bool PressOffsetCalibInProgress = false;
  i_t PressAvgCount = 0;
  r_t PressAvgAccum = 0.0;
  bool TcdPowered = false;
  bool UsedAsProxy = false;
  i_t InValvePWMValue = 0;
  i_t OutValvePWMValue = 0;
  bool VentValveOpen = false;
  i_t MeasurementIdentifier = 0;
  // The detector's temperature limit code and gain the IO controller last took, so that a method
  // download repeating them sends no command (each costs a round trip on the serial link). Unknown
  // after start-up and after a command that failed.
  std::optional<i_t> SentTempLimitCode;
  std::optional<SYS_PGA_SETTING_t> SentGain;
};

// The safety controller: ambient temperature and pressure alarm limits. States 1 "WAITING", 2 "SAFETY
// MODE", 3 "NORMAL OPERATING".
struct HDW_SAFECTRL : Escher_InstanceBase_t {
  i_t UpperTempAlarm;
  i_t LowerTempAlarm;
  r_t UpperPressureAlarm;
  r_t LowerPressureAlarm;
  bool TempAlarmStatus;
  bool PressureAlarmStatus;
  bool AlarmStatus;
};

// Its events: 1 alarm, 2 alarm cleared (both from the mainboard sensor handler), 3 its own.
extern const Escher_xtUMLEventConstant_t HDW_SAFECTRLevent1c;
extern const Escher_xtUMLEventConstant_t HDW_SAFECTRLevent2c;
extern const Escher_xtUMLEventConstant_t HDW_SAFECTRLevent3c;

struct HDW_TemperatureZone {
  i_t ChannelID = 0;  // 0: the mainboard's inlet heater
  SYS_TZONE_t Zone = SYS_TZONE_INLET1_e;
  i_t DutyCycle = 0;
};

namespace hdw {

// The domain's instances. Singletons are absent until created; lists keep creation order.
struct Records {
  std::unique_ptr<HDW_IOC_OBJ> ioc;
  std::unique_ptr<HDW_DD> dd;
  std::unique_ptr<HDW_AMUX> amux;
  std::unique_ptr<HDW_DMD_ERR> dmdErr;
  std::list<HDW_OFF_AVG> offsetAverages;
  std::list<HDW_VADC> faultySlots;
  std::list<HDW_CHAN> channels;
  std::list<HDW_TemperatureZone> zones;
  bool simulation = false;  // the HDW_SIM marker exists
  HDW_SAFECTRL* safeCtrl = nullptr;  // a model instance: created and deleted through the runtime
};

Records& records();
// Deletes every instance.
void clearRecords();

// The safety controller in "WAITING" with the default limits; the domain must be registered.
HDW_SAFECTRL& createSafetyControl();
void deleteSafetyControl();
// Registers the safety controller's class and dispatcher in the domain's tables.
void registerSafetyControl(Escher_Extent_t** classInfo, Escher_Dispatcher_t* dispatchers);

// Lookups answer nullptr when there is no such instance.
HDW_CHAN* findChannel(i_t channel);
// The channel's record when it is driven directly through the IO controller.
HDW_CHAN* findDirectChannel(i_t channel);
HDW_TemperatureZone* findZone(i_t channel, SYS_TZONE_t zone);
HDW_OFF_AVG* findOffsetAverage(i_t slot);
HDW_VADC* findFaultySlot(i_t slot);

HDW_CHAN& createChannel(i_t channel, bool usedAsProxy);
void createOffsetAverages();

}  // namespace hdw
