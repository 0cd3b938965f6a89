// The hardware domain's CAN operations. Board messages arrive on the CAN receive task without the
// data lock: each is posted as an event to its class-based receiver (the event pool and queues have
// their own locks), so the message classes are touched on the model thread only. The hand-shake
// answer only sets an atomic flag, since the model thread holds the lock while it waits for it.
#include "CanShell.h"
#include "HDW_CanClasses.h"
#include "HDW_CanEvents.h"

namespace {

// Takes an event without a target instance (nullptr), since the receivers are class-based, and
// views it as E. The cast constructs nothing and sets no payload field, so the caller must fill
// every field before posting. E must begin with the Escher header.
template <typename E>
E* newEvent(const Escher_xtUMLEventConstant_t& constant) {
  return reinterpret_cast<E*>(Escher_NewxtUMLEvent(nullptr, &constant));
}

// Sending has to be the last step: from then on the model thread may dispatch the event, so the
// sender must not touch it again.
void post(void* event) { Escher_SendEvent(static_cast<Escher_xtUMLEvent_t*>(event)); }

// The four values are positional. The receiver copies v[0] to v[3] into the message class in that
// order, so a, b, c and d must follow the order of its attributes and not that of the CAN
// operation's parameters.
void postWords(const Escher_xtUMLEventConstant_t& constant, i_t channel, i_t a, i_t b, i_t c, i_t d) {
  auto* e = newEvent<HDW_CanWordsEvent>(constant);
  e->ChannelId = channel;
  e->v[0] = a;
  e->v[1] = b;
  e->v[2] = c;
  e->v[3] = d;
  post(e);
}

// Both transfer-line heaters share this layout; the constant alone picks the receiver, and with it
// the zone under which the reading is reported.
void postTransfer(const Escher_xtUMLEventConstant_t& constant, i_t channel, i_t temp, i_t setpoint, i_t pwm) {
  auto* e = newEvent<HDW_CanTransferHeaterEvent>(constant);
  e->ChannelId = channel;
  e->Temp = temp;
  e->Setpoint = setpoint;
  e->HeaterPWM = pwm;
  post(e);
}

}  // namespace

// Starting and stopping the CAN domain is handed straight to the CAN shell; no state of this file
// needs setting up.
void HDW_CAN_DOM_CTRL_InitDomain() { CANSH_DOM_CTRL_InitDomain(); }
void HDW_CAN_DOM_CTRL_DestroyDomain() { CANSH_DOM_CTRL_DestroyDomain(); }

// Apart from the leading channel, the parameters come in alphabetical order while the struct
// groups them differently, so each field is assigned by name. ReadyState travels as a plain number
// and is cast to its enumeration by the receiver, which also combines five of the six supply flags
// into one.
void HDW_CAN_ChannelState(i_t p_ChannelId, bool p_ColumnDetectorTLReady, bool p_ColumnTempReady, bool p_DetectorReady,
                          bool p_InjectorColumnTLReady, bool p_InjectorTempReady, bool p_PressureReady,
                          i_t p_RampNumber, i_t p_ReadyState, bool p_Supply10Vready, bool p_Supply48Vready,
                          bool p_Supply5Vready, bool p_Supply5VrefReady, bool p_SupplyHeaterReady,
                          bool p_SupplyValveReady, i_t p_TimeSinceInjection) {
  auto* e = newEvent<HDW_CanChannelStateEvent>(HDW_CANChannelState_CBevent0c);
  e->ChannelId = p_ChannelId;
  e->RampNumber = p_RampNumber;
  e->ReadyState = p_ReadyState;
  e->TimeSinceInjection = p_TimeSinceInjection;
  e->ColumnDetectorTLReady = p_ColumnDetectorTLReady;
  e->ColumnTempReady = p_ColumnTempReady;
  e->DetectorReady = p_DetectorReady;
  e->InjectorColumnTLReady = p_InjectorColumnTLReady;
  e->InjectorTempReady = p_InjectorTempReady;
  e->PressureReady = p_PressureReady;
  e->Supply10Vready = p_Supply10Vready;
  e->Supply48Vready = p_Supply48Vready;
  e->Supply5Vready = p_Supply5Vready;
  e->Supply5VrefReady = p_Supply5VrefReady;
  e->SupplyHeaterReady = p_SupplyHeaterReady;
  e->SupplyValveReady = p_SupplyValveReady;
  post(e);
}

// The fourth and the seventh parameter are unnamed and dropped; the event has no place for them.
// Setpoint and temperature are passed on in the board's unit and divided by 100 only when the
// receiver reports them.
void HDW_CAN_ColumnHeater(i_t p_ChannelId, i_t p_FanPWM, i_t p_HeaterPWM, i_t, i_t p_Setpoint, i_t p_Temp, i_t) {
  auto* e = newEvent<HDW_CanColumnHeaterEvent>(HDW_CANColumnHeater_CBevent0c);
  e->ChannelId = p_ChannelId;
  e->Temp = p_Temp;
  e->Setpoint = p_Setpoint;
  e->HeaterPWM = p_HeaterPWM;
  e->FanPWM = p_FanPWM;
  post(e);
}

// The ambient temperature comes first in the parameter list, before the channel. All five are i_t,
// so a swapped argument would compile.
void HDW_CAN_InjectorHeater(i_t p_AmbientTemp, i_t p_ChannelId, i_t p_HeaterPWM, i_t p_Setpoint, i_t p_Temp) {
  auto* e = newEvent<HDW_CanInjectorHeaterEvent>(HDW_CANInjectorHeater_CBevent0c);
  e->ChannelId = p_ChannelId;
  e->Temp = p_Temp;
  e->Setpoint = p_Setpoint;
  e->HeaterPWM = p_HeaterPWM;
  e->AmbientTemp = p_AmbientTemp;
  post(e);
}

// The parameters arrive as PWM, setpoint, temperature and are handed on as temperature, setpoint,
// PWM, the order postTransfer expects.
void HDW_CAN_InjColHeater(i_t p_ChannelId, i_t p_InjectorColumnTransferPWM, i_t p_InjectorColumnTransferSetpoint,
                          i_t p_InjectorColumnTransferTemp) {
  postTransfer(HDW_CANInjColHeater_CBevent0c, p_ChannelId, p_InjectorColumnTransferTemp,
               p_InjectorColumnTransferSetpoint, p_InjectorColumnTransferPWM);
}

void HDW_CAN_ColDetHeater(i_t p_ChannelId, i_t p_ColumnDetectorTransferPWM, i_t p_ColumnDetectorTransferSetpoint,
                          i_t p_ColumnDetectorTransferTemp) {
  postTransfer(HDW_CANColDetHeater_CBevent0c, p_ChannelId, p_ColumnDetectorTransferTemp,
               p_ColumnDetectorTransferSetpoint, p_ColumnDetectorTransferPWM);
}

// Both valve PWMs are sent on separately; the receiver merges them with the flush flag into a
// single control value for its log only.
void HDW_CAN_PressureControl(i_t p_ChannelId, bool p_FlushValveActive, i_t p_HeadPressure, i_t p_InValvePWM,
                             i_t p_OutValvePWM, i_t p_PressureSetpoint) {
  auto* e = newEvent<HDW_CanPressureControlEvent>(HDW_CANPressureControl_CBevent0c);
  e->ChannelId = p_ChannelId;
  e->HeadPressure = p_HeadPressure;
  e->PressureSetpoint = p_PressureSetpoint;
  e->InValvePWM = p_InValvePWM;
  e->OutValvePWM = p_OutValvePWM;
  e->FlushValveActive = p_FlushValveActive;
  post(e);
}

// The timestamp is sent on as the board gave it. The receiver adds the time since injection,
// because that value belongs to the channel state, which only the model thread may read.
void HDW_CAN_DetectorReading(i_t p_ChannelId, r_t p_ProcessedSignal, i_t p_RawSignal, i_t p_Sensitivity,
                             bool p_TempLimitActive, i_t p_Timestamp) {
  auto* e = newEvent<HDW_CanDetectorReadingEvent>(HDW_CANDetectorReading_CBevent0c);
  e->ChannelId = p_ChannelId;
  e->ProcessedSignal = p_ProcessedSignal;
  e->RawSignal = p_RawSignal;
  e->Sensitivity = p_Sensitivity;
  e->TempLimitActive = p_TempLimitActive;
  e->Timestamp = p_Timestamp;
  post(e);
}

// Reordered to current, positive excitation, negative excitation, auto-zero value. For example,
// the auto-zero value is the first parameter but ends up in v[3].
void HDW_CAN_DetectorDiagnostic(i_t p_AutoZeroValue, i_t p_ChannelId, i_t p_Current, i_t p_NegativeExcitation,
                                i_t p_PositiveExcitation) {
  postWords(HDW_CANDetectorDiagnostics_CBevent0c, p_ChannelId, p_Current, p_PositiveExcitation, p_NegativeExcitation,
            p_AutoZeroValue);
}

// Sent as excitation voltage, failure phase, retries, failure ADC. The message class has one more
// attribute in second place, which the receiver fills with 0.
void HDW_CAN_DetectorDiagnostic2(i_t p_CalibFailureADC, i_t p_CalibFailurePhase, i_t p_CalibRetries, i_t p_ChannelId,
                                 i_t p_ExcitationVoltage) {
  postWords(HDW_CANDetectorDiagnostics2_CBevent0c, p_ChannelId, p_ExcitationVoltage, p_CalibFailurePhase,
            p_CalibRetries, p_CalibFailureADC);
}

// The four flags become 0 or 1 in the integer slots, and the receiver turns them back with a
// comparison against 0. The order is invert, power, simulation, auto-zero.
void HDW_CAN_DetectorDiagnostic3(i_t p_ChannelId, bool p_DetectorAutoZeroEnabled, bool p_DetectorSimActive,
                                 bool p_InvertSignal, bool p_PowerState) {
  postWords(HDW_CANDetectorDiagnostics3_CBevent0c, p_ChannelId, p_InvertSignal, p_PowerState, p_DetectorSimActive,
            p_DetectorAutoZeroEnabled);
}

// Besides carrying the values, this message feeds the channel's watchdog in the receiver, so it
// must be posted even when the values have not changed.
void HDW_CAN_Supplies1(i_t p_ChannelId, i_t p_Reference0V, i_t p_Reference10V, i_t p_Reference5V, i_t p_Supply5V) {
  postWords(HDW_CANSupplies1_CBevent0c, p_ChannelId, p_Supply5V, p_Reference10V, p_Reference5V, p_Reference0V);
}

// Sent as valve, 5.25 V, 48 V, heater supply, which differs from the alphabetical parameter order.
void HDW_CAN_Supplies2(i_t p_ChannelId, i_t p_Supply48V, i_t p_Supply5V25, i_t p_SupplyHeater, i_t p_SupplyValve) {
  postWords(HDW_CANSupplies2_CBevent0c, p_ChannelId, p_SupplyValve, p_Supply5V25, p_Supply48V, p_SupplyHeater);
}

// Domain, message and zone stay plain numbers in the event; the receiver casts message and zone to
// their enumerations and does not use the domain.
void HDW_CAN_Message(i_t p_ChannelId, i_t p_Domain, i_t p_Message, i_t p_Value, i_t p_Zone) {
  auto* e = newEvent<HDW_CanMessageEvent>(HDW_CanMessage_CBevent0c);
  e->ChannelId = p_ChannelId;
  e->Domain = p_Domain;
  e->Message = p_Message;
  e->Value = p_Value;
  e->Zone = p_Zone;
  post(e);
}

// Skips the event queue on purpose: the model thread waits for this flag and could not dispatch an
// event meanwhile.
void HDW_CAN_HandshakeResponse(i_t p_ChannelId) { hdw::setChannelDetected(p_ChannelId); }

// Setting, data-sheet and method replies: HDW_SettingExchanges.cpp and HDW_MethodDownload.cpp.

// Messages the domain does not use.
void HDW_CAN_Supplies3(i_t, i_t, i_t, i_t, i_t) {}
void HDW_CAN_MethodTimes(i_t, i_t, i_t, i_t, i_t) {}
void HDW_CAN_MethodSetpoints(i_t, i_t, i_t, bool, bool, bool, i_t, bool, i_t, i_t, i_t, bool, i_t) {}
void HDW_CAN_MethodPressureRamp(i_t, i_t, i_t, i_t) {}
void HDW_CAN_MethodTemperatureRamp(i_t, i_t, i_t, i_t, i_t) {}
void HDW_CAN_MethodPressureCalcTimes(i_t, i_t, i_t) {}
void HDW_CAN_MethodSystemTimes(i_t, i_t, i_t, i_t) {}
void HDW_CAN_OpenLoopReceived(i_t, bool) {}
void HDW_CAN_AdcResponse(i_t, i_t, i_t) {}

// From here on the calls go the other way, from the domain to the boards. They enter the CAN shell
// directly on the caller's thread, with no event in between.
void HDW_CAN_StatusRequest(i_t p_ChannelId, i_t p_CleaningTime, i_t p_StatusRequest) { CANSH_BRIDGE_StatusRequest(p_ChannelId, p_CleaningTime, p_StatusRequest); }
void HDW_CAN_OpenLoopControl(i_t p_ChannelId, i_t p_ColumnDetectorTLHeaterPWM, i_t p_ColumnHeaterPWM, i_t p_FanPWM, bool p_FlushValveOpen, i_t p_InValvePWM, i_t p_InjectorColumnTLHeaterPWM, i_t p_InjectorHeaterPWM, i_t p_OutValvePWM) { CANSH_BRIDGE_OpenLoopControl(p_ChannelId, p_ColumnDetectorTLHeaterPWM, p_ColumnHeaterPWM, p_FanPWM, p_FlushValveOpen, p_InValvePWM, p_InjectorColumnTLHeaterPWM, p_InjectorHeaterPWM, p_OutValvePWM); }
void HDW_CAN_RequestMethod(i_t p_ChannelId) { CANSH_BRIDGE_RequestMethod(p_ChannelId); }
void HDW_CAN_HandshakeStart() { CANSH_BRIDGE_HandshakeStart(); }
void HDW_CAN_HandshakeEnd(i_t p_ChannelId, bool p_PowerSlot) { CANSH_BRIDGE_HandshakeEnd(p_ChannelId, p_PowerSlot); }
// The channel is the second parameter here, since the names are in alphabetical order. The same
// holds for the method times below, so check the position of the channel when adding a call.
void HDW_CAN_OverrideSolenoids(i_t p_BackflushValveTime, i_t p_ChannelId, i_t p_InjectValveTime, i_t p_SampleValveTime, i_t p_SwitchValveTime) { CANSH_BRIDGE_OverrideSolenoids(p_BackflushValveTime, p_ChannelId, p_InjectValveTime, p_SampleValveTime, p_SwitchValveTime); }
void HDW_CAN_SetMethodTimes(i_t p_BackflushTime, i_t p_ChannelId, i_t p_InjectionTime, i_t p_PostSwitchValveTime, i_t p_RunTime) { CANSH_BRIDGE_SetMethodTimes(p_BackflushTime, p_ChannelId, p_InjectionTime, p_PostSwitchValveTime, p_RunTime); }
// Thirteen integers and flags in alphabetical order: a bool and an i_t convert to each other
// silently, so a shifted argument would not be noticed by the compiler.
void HDW_CAN_SetMethodSetpoints(i_t p_ChannelId, i_t p_ColumnDetectorTLSetpoint, i_t p_ColumnTempSetpointInitial, bool p_ContinuousFlowEnabled, bool p_DetectorEnabled, bool p_DetectorInvertSignal, i_t p_DetectorSensitivity, bool p_DetectorSimulateSignal, i_t p_InitialPressureSetpoint, i_t p_InjectorColumnTLSetpoint, i_t p_InjectorSetpoint, bool p_PressureRamp, i_t p_TemperatureRampCount) { CANSH_BRIDGE_SetMethodSetpoints(p_ChannelId, p_ColumnDetectorTLSetpoint, p_ColumnTempSetpointInitial, p_ContinuousFlowEnabled, p_DetectorEnabled, p_DetectorInvertSignal, p_DetectorSensitivity, p_DetectorSimulateSignal, p_InitialPressureSetpoint, p_InjectorColumnTLSetpoint, p_InjectorSetpoint, p_PressureRamp, p_TemperatureRampCount); }
void HDW_CAN_SetMethodPressureRamp(i_t p_ChannelId, i_t p_HoldTime, i_t p_RampRate, i_t p_Setpoint) { CANSH_BRIDGE_SetMethodPressureRamp(p_ChannelId, p_HoldTime, p_RampRate, p_Setpoint); }
// Sends one ramp per call, chosen by p_Index; the number of ramps goes out separately with the
// method setpoints.
void HDW_CAN_SetMethodTemperatureRamp(i_t p_ChannelId, i_t p_HoldTime, i_t p_Index, i_t p_RampRate, i_t p_Setpoint) { CANSH_BRIDGE_SetMethodTemperatureRamp(p_ChannelId, p_HoldTime, p_Index, p_RampRate, p_Setpoint); }
void HDW_CAN_SetMethodSystemTimes(i_t p_ChannelId, i_t p_EquilibrationTime, i_t p_PressurizingTime, i_t p_SamplingTime) { CANSH_BRIDGE_SetMethodSystemTimes(p_ChannelId, p_EquilibrationTime, p_PressurizingTime, p_SamplingTime); }
void HDW_CAN_UpdateSetting(i_t p_ChannelId, i_t p_Setting, i_t p_Value, i_t p_Zone) { CANSH_BRIDGE_UpdateSetting(p_ChannelId, p_Setting, p_Value, p_Zone); }
void HDW_CAN_GetSetting(i_t p_ChannelId, i_t p_Setting, i_t p_Zone) { CANSH_BRIDGE_GetSetting(p_ChannelId, p_Setting, p_Zone); }
// The ADC number comes before the channel, and both are i_t.
void HDW_CAN_RequestAdcValue(i_t p_AdcId, i_t p_ChannelId) { CANSH_BRIDGE_RequestAdcValue(p_AdcId, p_ChannelId); }
void HDW_CAN_UpdateEDSContent(i_t p_ChannelId, i_t p_EDS, i_t p_Setting, i_t p_Value) { CANSH_BRIDGE_UpdateEDSContent(p_ChannelId, p_EDS, p_Setting, p_Value); }
void HDW_CAN_GetEDSContent(i_t p_ChannelId, i_t p_EDS, i_t p_Setting) { CANSH_BRIDGE_GetEDSContent(p_ChannelId, p_EDS, p_Setting); }
// Returns the value as the call's result, unlike HDW_CAN_GetSetting, which returns nothing. The
// i_t is passed up unchanged, so any value that stands for a failure must be recognised by the
// caller.
i_t HDW_CAN_GetSettingSynchronous(i_t p_ChannelId, i_t p_Setting, i_t p_Zone) {
  return CANSH_BRIDGE_GetSettingSynchronous(p_ChannelId, p_Setting, p_Zone);
}
i_t HDW_CAN_GetEDScontentSynchronous(i_t p_ChannelId, i_t p_EDS, i_t p_Setting) {
  return CANSH_BRIDGE_GetEDScontentSynchronous(p_ChannelId, p_EDS, p_Setting);
}
// The list pointer is passed on as it is; the memory belongs to the caller and must be large
// enough for whatever the shell writes.
void HDW_CAN_GetMessageList(i_t p_ChannelId, SYS_MSG_t* p_ListReference) {
  CANSH_BRIDGE_GetMessageList(p_ChannelId, p_ListReference);
}
