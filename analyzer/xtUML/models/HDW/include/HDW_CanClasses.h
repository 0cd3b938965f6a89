#pragma once
// The hardware domain's side of the CAN link: per channel the latest copy of each periodic board
// message, the channel-detected flags of the hand-shake, the CAN watchdog, and the operations
// through which the board proxies pass readings and hand-shakes up.
#include <array>
#include <atomic>
#include <memory>

#include "Escher.h"
#include "SYS_Enums.h"

struct HDW_CANDetectorReading {
  i_t RawSignal = 0;
  SYS_PGA_SETTING_t Sensitivity = static_cast<SYS_PGA_SETTING_t>(0);
  r_t ProcessedSignal = 0.0;
  bool TempLimitActive = false;
  i_t Timestamp = 0;
  i_t MeasurementIdentifier = 0;
};
struct HDW_CANDetectorDiagnostics {
  i_t Current = 0, PositiveExcitation = 0, NegativeExcitation = 0, AutoZeroValue = 0;
};
struct HDW_CANChannelState {
  SYS_sdt_CHANNEL_STATE ChannelState{SYS_CHANNEL_STATUS_IDLE_NOT_READY_e, 0};
  bool PowerReady = false;
  i_t TimeSinceInjection = 0;
  bool PressureReady = false, InjectorTempReady = false, ColumnTempReady = false, DetectorReady = false,
       InjectorColumnTLReady = false, ColumnDetectorTLReady = false, Supply48Vready = false;
  SYS_MSG_t LastErrorMessage = SYS_MSG_NO_MESSAGE_e;
};
struct HDW_CANColumnHeater {
  i_t Temp = 0, Setpoint = 0, HeaterPWM = 0, FanPWM = 0;
};
struct HDW_CANInjectorHeater {
  i_t Temp = 0, Setpoint = 0, HeaterPWM = 0, AmbientTemp = 0;
};
struct HDW_CANPressureControl {
  i_t HeadPressure = 0, PressureSetpoint = 0, InValvePWM = 0, OutValvePWM = 0;
  bool FlushValveActive = false;
};
struct HDW_CANTransferHeater {  // HDW_CANInjColHeater and HDW_CANColDetHeater
  i_t Temp = 0, Setpoint = 0, HeaterPWM = 0;
};
struct HDW_CANSupplies1 {
  i_t Supply5V = 0, Reference10V = 0, Reference5V = 0, Reference0V = 0;
};
struct HDW_CANSupplies2 {
  i_t SupplyValve = 0, Supply5V25 = 0, Supply48V = 0, SupplyHeater = 0;
};
struct HDW_CANDetectorDiagnostics2 {
  i_t ExcitationVoltage = 0, ExcitationVoltageDAC = 0, CalibFailurePhase = 0, CalibRetries = 0, CalibFailureADC = 0;
};
struct HDW_CANDetectorDiagnostics3 {
  bool InvertSignal = false, PowerState = false, DetectorSimActive = false, DetectorAutoZeroEnabled = false;
};

// The watchdog of one channel: state 1 "Created", 2 "Monitoring", 3 "Timed out".
struct HDW_CANWatchdog : Escher_InstanceBase_t {
  i_t ChannelID;
  Escher_Timer_t* Timeout;
};

// One channel's message instances (R1-R12) and its watchdog (R17).
struct HDW_CanMessages {
  HDW_CANDetectorReading detectorReading;
  HDW_CANDetectorDiagnostics detectorDiagnostics;
  HDW_CANChannelState channelState;
  HDW_CANColumnHeater columnHeater;
  HDW_CANInjectorHeater injectorHeater;
  HDW_CANPressureControl pressureControl;
  HDW_CANTransferHeater injColHeater;
  HDW_CANSupplies1 supplies1;
  HDW_CANSupplies2 supplies2;
  HDW_CANTransferHeater colDetHeater;
  HDW_CANDetectorDiagnostics2 detectorDiagnostics2;
  HDW_CANDetectorDiagnostics3 detectorDiagnostics3;
  HDW_CANWatchdog* watchdog = nullptr;
};

namespace hdw {

constexpr Escher_uSec_t kCanWatchdogTimeoutUs = 1000000;

// Registers the domain's state machines with the runtime (the CAN receivers and the watchdog).
void registerDomain();
// Creates the channel's zero-filled message instances and its watchdog in "Created".
HDW_CanMessages& createCanMessages(i_t channel);
// Null when the channel has none.
HDW_CanMessages* canMessages(i_t channel);
void clearCanMessages();

// The hand-shake answers: written by the receive task without the data lock.
void resetChannelDetected();
bool channelDetected(i_t channel);

}  // namespace hdw

// The hardware domain's CAN operations that the domain itself calls (on the model thread).
void HDW_CAN_DOM_CTRL_InitDomain();
void HDW_CAN_DOM_CTRL_DestroyDomain();

// Requests to the boards, passed unchanged to the CAN shell.
void HDW_CAN_StatusRequest(i_t p_ChannelId, i_t p_CleaningTime, i_t p_StatusRequest);
void HDW_CAN_OpenLoopControl(i_t p_ChannelId, i_t p_ColumnDetectorTLHeaterPWM, i_t p_ColumnHeaterPWM, i_t p_FanPWM, bool p_FlushValveOpen, i_t p_InValvePWM, i_t p_InjectorColumnTLHeaterPWM, i_t p_InjectorHeaterPWM, i_t p_OutValvePWM);
void HDW_CAN_RequestMethod(i_t p_ChannelId);
void HDW_CAN_HandshakeStart();
void HDW_CAN_HandshakeEnd(i_t p_ChannelId, bool p_PowerSlot);
void HDW_CAN_OverrideSolenoids(i_t p_BackflushValveTime, i_t p_ChannelId, i_t p_InjectValveTime, i_t p_SampleValveTime, i_t p_SwitchValveTime);
void HDW_CAN_SetMethodTimes(i_t p_BackflushTime, i_t p_ChannelId, i_t p_InjectionTime, i_t p_PostSwitchValveTime, i_t p_RunTime);
void HDW_CAN_SetMethodSetpoints(i_t p_ChannelId, i_t p_ColumnDetectorTLSetpoint, i_t p_ColumnTempSetpointInitial, bool p_ContinuousFlowEnabled, bool p_DetectorEnabled, bool p_DetectorInvertSignal, i_t p_DetectorSensitivity, bool p_DetectorSimulateSignal, i_t p_InitialPressureSetpoint, i_t p_InjectorColumnTLSetpoint, i_t p_InjectorSetpoint, bool p_PressureRamp, i_t p_TemperatureRampCount);
void HDW_CAN_SetMethodPressureRamp(i_t p_ChannelId, i_t p_HoldTime, i_t p_RampRate, i_t p_Setpoint);
void HDW_CAN_SetMethodTemperatureRamp(i_t p_ChannelId, i_t p_HoldTime, i_t p_Index, i_t p_RampRate, i_t p_Setpoint);
void HDW_CAN_SetMethodSystemTimes(i_t p_ChannelId, i_t p_EquilibrationTime, i_t p_PressurizingTime, i_t p_SamplingTime);
void HDW_CAN_UpdateSetting(i_t p_ChannelId, i_t p_Setting, i_t p_Value, i_t p_Zone);
void HDW_CAN_GetSetting(i_t p_ChannelId, i_t p_Setting, i_t p_Zone);
void HDW_CAN_RequestAdcValue(i_t p_AdcId, i_t p_ChannelId);
void HDW_CAN_UpdateEDSContent(i_t p_ChannelId, i_t p_EDS, i_t p_Setting, i_t p_Value);
void HDW_CAN_GetEDSContent(i_t p_ChannelId, i_t p_EDS, i_t p_Setting);
i_t HDW_CAN_GetSettingSynchronous(i_t p_ChannelId, i_t p_Setting, i_t p_Zone);
i_t HDW_CAN_GetEDScontentSynchronous(i_t p_ChannelId, i_t p_EDS, i_t p_Setting);
void HDW_CAN_GetMessageList(i_t p_ChannelId, SYS_MSG_t* p_ListReference);

// Readings and hand-shakes passed up by the board proxies.
void HDW_PROXY_PM_PressureReading(i_t p_Channel, r_t p_Pressure);
void HDW_PROXY_TCD_TCDReading(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal);
void HDW_PROXY_TZ_TemperatureReading(i_t p_Channel, r_t p_Temperature, SYS_TZONE_t p_Zone);
void HDW_PROXY_RUN_Ready(i_t p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone);
void HDW_PROXY_RUN_Error(i_t p_Channel, SYS_MSG_t p_Message, SYS_TZONE_t p_Zone);
void HDW_PROXY_RUN_ClearError(i_t p_Channel, SYS_TZONE_t p_Zone);
