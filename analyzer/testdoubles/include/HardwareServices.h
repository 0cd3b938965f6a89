#pragma once
// Services of the hardware layer and its board links (IO controller, CAN, contactor, stream
// selector) that the frame and run control call.
#include <cstdint>

#include "SYS_Enums.h"

// The IO controller's periodic record as its receive thread queues it.
struct sPeriodicData {
  std::uint32_t dTotalHits;
  std::uint32_t dDetectorA;
  std::uint32_t dDetectorB;
  std::uint32_t dDetectorC;
  std::uint32_t dDetectorD;
  std::uint16_t wDetRanges;  // four 4-bit detector ranges
  std::uint32_t dStatus;
  std::uint32_t dId;         // ADC id of this record
  std::uint16_t dDigData;    // digital inputs
  std::uint32_t slotData[128];
  std::uint32_t slotHits[128];
};
static_assert(sizeof(sPeriodicData) == 1060, "periodic record layout");

// Waits up to timeoutMs for the next queued record; true when one came. Called without the data lock.
bool GetLastPeriodicData(int timeoutMs, sPeriodicData* out);
// Turns the record into one periodic-data call of the hardware domain. Data lock held.
void ProcessPeriodicData(sPeriodicData* data);
// Records still queued.
unsigned GetExternalEventCount();
// Forgets the highest count of records waiting seen so far.
void ResetMaxExternalEvents();
// Between runs the model thread need not wake for every record: with a hold of ms milliseconds
// (0: wake for each one) it is woken only for a record whose digital inputs changed or while it is
// not already due back within the hold. Set by the model thread with the data lock held.
void SetPeriodicRecordHold(unsigned ms);
// The model thread's longest idle sleep: wantedMs, or the hold while records are flowing (it then
// collects them itself). Called just before it looks for a queued record.
unsigned PeriodicRecordSleepBound(unsigned wantedMs);
// The hold for a run-mode state: records are handed over at once while a run is under way.
unsigned PeriodicRecordHoldFor(SYS_RUNMODE_STATE_t runMode);

void HDW_execute_initialization();
// The hardware domain's start-up, called by the instrument domain's initialisation.
void HDW_BRIDGE_InitDomain();
// One periodic record: ADC code and slot, digital bits 0-6 and the word select bit 7, the four
// detector samples each with its range.
void HDW_BRIDGE_ReceivePeriodicData(int p_ADCdata, int p_ADCid, bool p_Bit0, bool p_Bit1, bool p_Bit2, bool p_Bit3,
                                    bool p_Bit4, bool p_Bit5, bool p_Bit6, bool p_BitSelect, int p_Det1data,
                                    int p_Det1range, int p_Det2data, int p_Det2range, int p_Det3data,
                                    int p_Det3range, int p_Det4data, int p_Det4range);
// The IO controller failed during the hardware domain's start.
bool HDW_BRIDGE_GetIocErrorOnStartup();
void HDW_BRIDGE_SetContactorState(SYS_ON_OFF_t state);
// Commanded on.
bool HDW_BRIDGE_ReadContactorTurnedOn();
// Sensed on.
bool HDW_BRIDGE_ReadContactorActivated();
// Mainboard ambient temperature in degrees C.
int HDW_Realized_AmbientTemperature();
// Queues digital output p_NrRelay closed or open; false when the output is unknown, belongs to the
// stream selector or the queue is full.
bool HDW_BRIDGE_SetDigitalChannel(int p_NrRelay, bool p_RelayClosed);

// IO-controller commands; status 0 for success.
unsigned long iocHoldReset();
unsigned long iocDiscreteWrite(std::uint8_t blockId, std::uint16_t chanMask, std::uint16_t discreteData);
unsigned long iocPeriodicRestart();
unsigned long iocPeriodicStop();
void iocCommReset();
void iocPaceReceive(unsigned ms);
unsigned long iocReset();
// Replaces the IO controller's device path before the link opens; returns 1.
int OverrideIocLocation(const char* path);
void UseCanSerialDevice(const char* device);
void CANSH_SystemStartedUp(bool started);

// Close one EGC valve of a channel (1-4).
void HDW_PM_HW_CloseEGCInValve(int channel);
void HDW_PM_HW_CloseEGCOutValve(int channel);
void HDW_PM_HW_CloseEGCVentValve(int channel);
void HDW_PM_HW_OpenEGCInValve(int p_Channel);
void HDW_PM_HW_OpenEGCOutValve(int p_Channel);
void HDW_PM_HW_OpenEGCVentValve(int p_Channel);
void HDW_PM_HW_ModulateEGCInValve(int p_Channel, int p_EGCDutyCycle);
void HDW_PM_HW_ModulateEGCOutValve(int p_Channel, int p_EGCDutyCycle);
// Set point in Pa and ramp code for a channel whose hardware regulates itself.
void HDW_PM_HW_SetPressureSetpoint(int p_Channel, int p_Point, int p_Ramp);

// Pressure channels on channel boards. Set points in Pa (the board keeps kPa), times in s, ramp
// rates in Pa/min; reads answer from the method last sent (-1 or -1.0 when none was sent).
void HDW_PROXY_PM_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_t p_CCB_Type, int p_Channel,
                                        SYS_PRESSURE_CONTROL_TYPE_t p_ControlType, SYS_PCTL_MODE_t p_Mode);
bool HDW_PROXY_PM_ChangeControlMode(int p_Channel, SYS_PCTL_MODE_t p_Mode);
bool HDW_PROXY_PM_ChangeControlType(int p_Channel, SYS_PRESSURE_CONTROL_TYPE_t p_Type);
void HDW_PROXY_PM_WriteInitialSetpoint(int p_Channel, double p_InitialPressure);
void HDW_PROXY_PM_WriteFinalSetpoint(int p_Channel, double p_FinalPressure);
void HDW_PROXY_PM_WriteInitialTime(int p_Channel, int p_InitialTime);
void HDW_PROXY_PM_WriteRampRate(int p_Channel, int p_RampRate);
void HDW_PROXY_PM_WriteRunTime(int p_Channel, int p_RunTime);
double HDW_PROXY_PM_ReadInitialSetpoint(int p_Channel);
double HDW_PROXY_PM_ReadFinalSetpoint(int p_Channel);
int HDW_PROXY_PM_ReadInitialTime(int p_Channel);
int HDW_PROXY_PM_ReadRampRate(int p_Channel);
double HDW_PROXY_PM_ReadCalculatedRiseTime(int p_Channel);
double HDW_PROXY_PM_ReadCalculatedFinalTime(int p_Channel);
double HDW_PROXY_PM_ReadActualPressure(int p_Channel);
int HDW_PROXY_PM_ReadCurrentSetpoint(int p_Channel);
// The board's cached settings divided by 1e6; writes send each value x 1e6 truncated.
void HDW_PROXY_PM_ReadFeedForwardControlParams(int p_Channel, double* p_FFlimit, double* p_Ilimit, double* p_Kd_ff,
                                               double* p_Ki, double* p_Kp, double* p_Kp_ff, double* p_Plimit);
bool HDW_PROXY_PM_WriteFeedForwardControlParams(int p_Channel, double p_FFlimit, double p_Ilimit, double p_Kd_ff,
                                                double p_Ki, double p_Kp, double p_Kp_ff, double p_Plimit);
void HDW_PROXY_PM_ReadLinearizationCoefficientsFFC(int p_Channel, double* p_InCoeffA, double* p_InPref,
                                                   double* p_InPsat, double* p_OutCoeffA, double* p_OutN,
                                                   double* p_OutPref);
bool HDW_PROXY_PM_WriteLinearizationCoefficientsFFC(int p_Channel, double p_InCoeffA, double p_InPref,
                                                    double p_InPsat, double p_OutCoeffA, double p_OutN,
                                                    double p_OutPref);
int HDW_PROXY_PM_DebugReadLBState(int p_Channel);
// Settings addressed to all channel boards.
void HDW_PROXY_PM_WritePressureSmallLockband(int p_SmallLockbandPressure);
void HDW_PROXY_PM_WritePressureLargeLockband(int p_LargeLockbandPressure);
void HDW_PROXY_PM_WriteStabilizationTime(int p_StabTime);
void HDW_PROXY_PM_WriteUseLargeLockband(bool p_Use);
void HDW_PROXY_PM_WriteStartRunMode(SYS_START_RUN_MODE_t p_Mode);

bool HDW_BRIDGE_ReadChannelDetect(int p_ChannelID);
void HDW_BRIDGE_SelectStream(int p_StreamNr);
// The serial stream selector's answer: its error code and the position it stands on.
void HDW_BRIDGE_AcceptCurrentStream(int p_Error, int p_StreamNr);
// 0 when there is no stream selector.
int HDW_BRIDGE_ReadActualStreamNr();
void HDW_BRIDGE_ReadPersistentData();
// 0 when the stream instance does not exist.
int HDW_BRIDGE_ReadMaxStreams();
bool HDW_EXT_BRG_op_WriteMaxStreams(int p_MaxStreams);

// Heater and fan outputs of the temperature zones (duty and fan in percent).
void HDW_TEMP_HW_SetHeaterDutyCycle(int p_Channel, double p_DutyCycle, SYS_TZONE_t p_Position);
void HDW_TEMP_HW_SetFanPWM(int p_Channel, double p_Percentage);
// Temperature zones on channel boards: one per zone-domain provided operation, same arguments and
// results. Programs are 42 elements.
double HDW_PROXY_TZ_GetActualSetpoint(int p_Channel, SYS_TZONE_t p_ZoneType);
int HDW_PROXY_TZ_GetCurrentRampNumber(int p_Channel, SYS_TZONE_t p_Type);
double HDW_PROXY_TZ_GetReadyBand(int p_Channel, SYS_TZONE_t p_Type);
double HDW_PROXY_TZ_GetTemperature(int p_Channel, SYS_TZONE_t p_Type);
void HDW_PROXY_TZ_GetTemperatureProgram(int p_Channel, SYS_sdt_RAMP_PROGRAM_ELEMENT* p_OutParamProgram,
                                        SYS_TZONE_t p_Type);
int HDW_PROXY_TZ_ReadControlBand(int p_Channel, SYS_TZONE_t p_Type);
int HDW_PROXY_TZ_ReadControlP(int p_Channel, SYS_TZONE_t p_Type);
int HDW_PROXY_TZ_ReadControlI(int p_Channel, SYS_TZONE_t p_Type);
int HDW_PROXY_TZ_ReadControlD(int p_Channel, SYS_TZONE_t p_Type);
void HDW_PROXY_TZ_SetReadyBand(int p_Channel, double p_ReadyBand, SYS_TZONE_t p_Type);
bool HDW_PROXY_TZ_SetTemperatureProgram(int p_Channel, const SYS_sdt_RAMP_PROGRAM_ELEMENT* p_Program,
                                        SYS_TZONE_t p_Type);
void HDW_PROXY_TZ_UpdateControlConstants(int p_Band, int p_Channel, int p_D, int p_I, int p_P, SYS_TZONE_t p_Type);
void HDW_PROXY_TZ_UseMinimalTemperature(int p_Channel, bool p_Enable, SYS_TZONE_t p_Type);

// Instrument-state outputs of the hardware domain.
void HDW_BRIDGE_ActivateSampleValve(int p_Channel, bool p_ValveState);
void HDW_BRIDGE_SetReadyOut(SYS_READY_NOTREADY_t p_ReadyState);
// The safety controller's pressure or temperature alarm is active.
bool HDW_BRIDGE_ReadPressureTempAlarmStatus();
// Tells a channel board to start or stop its control loops; nothing for a directly driven channel.
void HDW_PROXY_RUN_EnableControl(int p_Channel, bool p_Enable);

// Digital and analog I/O of the extension boards and the mainboard, by signal number.
// Queues analog output p_AnalogChanNr at p_Signal percent (limited to 0-100); false when unknown or full.
bool HDW_BRIDGE_SetAnalogChannel(int p_AnalogChanNr, double p_Signal);
// 1 active, 0 inactive, -1 for an unknown input.
int HDW_BRIDGE_ReadDigitalInput(int p_Channel);
// 1 when the input became active since the previous edge reading, else 0; -1 for an unknown input.
int HDW_BRIDGE_ReadDigNegInput(int p_Channel);
// Forgets every cached input register: the next reads go to the bus.
void HDW_BRIDGE_SetNewSessionReadExtBus();

// What the instrument domain's start-up, default valves and persistent data ask of the hardware.
double HDW_BRIDGE_ReadIOCSWRevision();
// Sets up a detected channel's hardware; false when it failed.
bool HDW_BRIDGE_InitializeChannel(int p_Channel);
void HDW_BRIDGE_NotifyError(bool p_BuzzerToggle);
// Puts the hardware in its safe state (heaters and valves off, contactor off).
void HDW_BRIDGE_SafeShutdown();
void HDW_BRIDGE_SetErrorLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetReadyLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetRunLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_SetPowerLEDState(SYS_LED_STATE_t p_LEDState);
void HDW_BRIDGE_WritePersistentData();
void HDW_BRIDGE_ActivateInjectValve(int p_Channel, bool p_ValveState);
void HDW_BRIDGE_ActivateSwitchValve(int p_Channel, bool p_ValveState);
void HDW_BRIDGE_ActivateBackflushValve(int p_Channel, bool p_ValveState);
void HDW_BRIDGE_ActivateBothPumpValves(bool p_ValveState);
// The channel sits on a CAN channel board.
bool HDW_CHANNEL_GetChannelIsProxy(int p_Channel);
// The channel board reports its column low-thermal-mass compatible (false for a direct channel).
bool HDW_CHANNEL_GetColumnLTMCompatible(int p_Channel);
void HDW_CHANNEL_SetChannelBackflushTime(int p_Channel, int p_Milliseconds);
