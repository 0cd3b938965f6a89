#pragma once
// The instrument domain (model domain 4): its class numbers, the records of the classes built so far,
// their events, and the lookups the domain's operations share.
#include "Escher.h"
#include "SYS_Enums.h"

enum : Escher_ClassNumber_t {
  GC_INSTR_CLASS_NUMBER = 0,
  GC_FM_CLASS_NUMBER = 1,
  GC_FC_CLASS_NUMBER = 2,
  GC_EDSLOG_CLASS_NUMBER = 3,
  GC_DET_CLASS_NUMBER = 4,
  GC_INS_INIT_CLASS_NUMBER = 5,
  GC_INS_FLSH_CLASS_NUMBER = 6,
  GC_INS_OPER_CLASS_NUMBER = 7,
  GC_CHARGER_CLASS_NUMBER = 8,
  GC_RUNDELAY_CLASS_NUMBER = 9,
  GC_CHCT_CLASS_NUMBER = 20,
  GC_AMEDS_CLASS_NUMBER = 23,
  GC_BFT_CLASS_NUMBER = 26,
  GC_MAINEDS_CLASS_NUMBER = 27,
  GC_CHANEDS_CLASS_NUMBER = 28,
  GC_EDSSPEC_CLASS_NUMBER = 30,
  GC_HSL_CLASS_NUMBER = 21,
  GC_HI_CLASS_NUMBER = 22,
  GC_PCTL_CLASS_NUMBER = 24,
  GC_INS_RECV_CLASS_NUMBER = 31,
  GC_INS_BRKN_CLASS_NUMBER = 32,
  GC_HC_CLASS_NUMBER = 33,
  GC_RUN_REQ_CLASS_NUMBER = 34,
  GC_BATTERY_CLASS_NUMBER = 35,
  GC_DMD_CLASS_NUMBER = 36,
  GC_HITL_CLASS_NUMBER = 38,
  GC_HDTL_CLASS_NUMBER = 39,
  GC_NP_CLASS_NUMBER = 19,
  GC_XAI_CLASS_NUMBER = 25,
  GC_COLDESCR_CLASS_NUMBER = 29,
  GC_MAX_CLASS_NUMBERS = 42,
};

// Events of the instrument (column = event number).
enum : Escher_EventNumber_t {
  GC_INSTR_EV_INIT_COMPLETE = 0,     // GC_INSTRevent1
  GC_INSTR_EV_FLUSH_COMPLETE = 1,    // GC_INSTRevent2
  GC_INSTR_EV_READY = 2,             // GC_INSTRevent3
  GC_INSTR_EV_NOT_READY = 3,         // GC_INSTRevent4
  GC_INSTR_EV_START_RUN = 4,         // GC_INSTRevent5
  GC_INSTR_EV_RUN_FAULTED = 5,       // GC_INSTRevent7
  GC_INSTR_EV_ABORT = 6,             // GC_INSTRevent11
  GC_INSTR_EV_PRESSURE_ERROR = 7,    // GC_INSTRevent12
  GC_INSTR_EV_STILL_PRESSURE = 8,    // GC_INSTRevent13
  GC_INSTR_EV_PRESSURE_CLEARED = 9,  // GC_INSTRevent14
  GC_INSTR_EV_ROUTED = 10,           // GC_INSTRevent15
  GC_INSTR_EV_BROKEN = 11,           // GC_INSTRevent16
  GC_INSTR_EV_START_RUN_NOW = 12,    // GC_INSTRevent17
  GC_INSTR_EVENT_COUNT = 13,
};
// States of the instrument.
enum : Escher_StateNumber_t {
  GC_INSTR_INITIALIZING = 1,
  GC_INSTR_FLUSHING = 2,
  GC_INSTR_OPERATIONAL = 3,
  GC_INSTR_PRESSURE_ERROR_WHILE_OPERATIONAL = 4,
  GC_INSTR_MIGRATING_TO_PRESSURE_ERROR = 5,
  GC_INSTR_PRESSURE_ERROR = 6,
  GC_INSTR_BROKEN_WHILE_OPERATIONAL = 7,
  GC_INSTR_BROKEN = 8,
  GC_INSTR_ROUTING_READY = 9,
  GC_INSTR_ROUTING_NOT_READY = 10,
  GC_INSTR_ROUTING_START_RUN = 11,
  GC_INSTR_ROUTING_ABORT = 12,
  GC_INSTR_CHECKING_RECOVERY = 13,
  GC_INSTR_BECOMING_OPERATIONAL = 14,
  GC_INSTR_PRESSURE_ERROR_WHILE_INITIALIZING = 15,
  GC_INSTR_PRESSURE_ERROR_WHILE_FLUSHING = 16,
  GC_INSTR_BROKEN_WHILE_INITIALIZING = 17,
  GC_INSTR_BROKEN_WHILE_FLUSHING = 18,
  GC_INSTR_ROUTING_START_RUN_NOW = 19,
  GC_INSTR_STATE_COUNT = 19,
};
enum : Escher_EventNumber_t { GC_INS_INIT_EV_START = 0, GC_INS_INIT_EV_SERVER_STARTED = 1, GC_INS_INIT_EV_PAUSE_OVER = 2 };
enum : Escher_EventNumber_t { GC_INS_FLSH_EV_START = 0, GC_INS_FLSH_EV_CANCEL = 1, GC_INS_FLSH_EV_NOTHING = 2 };
// The run cycle's events that the instrument sends.
enum : Escher_EventNumber_t {
  GC_INS_OPER_EV_START = 0,            // GC_INS_OPERevent1
  GC_INS_OPER_EV_COMPONENT_READY = 1,  // GC_INS_OPERevent2
  GC_INS_OPER_EV_NOT_READY = 3,        // GC_INS_OPERevent4
  GC_INS_OPER_EV_START_RUN = 6,        // GC_INS_OPERevent8
  GC_INS_OPER_EV_ABORT = 8,            // GC_INS_OPERevent11
  GC_INS_OPER_EV_FAULT = 10,           // GC_INS_OPERevent13
  GC_INS_OPER_EV_START_RUN_NOW = 14,   // GC_INS_OPERevent17
  GC_INS_OPER_EVENT_COUNT = 22,
};
enum : Escher_EventNumber_t { GC_FM_EV_START = 0, GC_FM_EV_CANCEL = 5, GC_FM_EVENT_COUNT = 7 };

extern const Escher_xtUMLEventConstant_t GC_INSTRevent1c, GC_INSTRevent2c, GC_INSTRevent3c, GC_INSTRevent4c,
    GC_INSTRevent5c, GC_INSTRevent7c, GC_INSTRevent11c, GC_INSTRevent12c, GC_INSTRevent13c, GC_INSTRevent14c,
    GC_INSTRevent15c, GC_INSTRevent16c, GC_INSTRevent17c;
extern const Escher_xtUMLEventConstant_t GC_INS_INITevent1c, GC_INS_INITevent2c, GC_INS_INITevent3c;
extern const Escher_xtUMLEventConstant_t GC_INS_FLSHevent1c, GC_INS_FLSHevent2c, GC_INS_FLSHevent3c;
extern const Escher_xtUMLEventConstant_t GC_FMevent1c, GC_FMevent6c;

struct GC_CHCT;

// The instrument (one instance).
struct GC_INSTR : Escher_InstanceBase_t {
  i_t ID;
  r_t MPUSoftwareVersion;
  r_t IOCSoftwareVersion;
  i_t LastChannel;
  i_t StabilizationTime;
  i_t SamplingTime;
  i_t EquilibrationTime;
  i_t PressurizingTime;
  i_t PostPumpDelayTime;
  bool FlushCycleActive;
  i_t NumberFlushCycles;
  bool InContinuousFlowMode;
  SYS_INSTRUMENT_STATUS_t InstrumentStatus;
  i_t CabinetTemperature;
  r_t CabinetPressure;
  r_t SupplyVoltage;
  bool ExternalStartReceived;
  bool ExternalStopReceived;
  r_t BackupBatteryVoltage;
  bool ContactorState;
  bool ExternalOptoIn;
  bool ExternalSupplyOK;
  bool ExternalReadyIn;
  bool ExternalReadyWaitEnabled;
  bool InServiceMode;
  i_t ErrorCode;
  bool PDB_Okay;
  bool ChannelUnitChanged;
  SYS_START_RUN_MODE_t StartRunMode;
  bool NewPressureSetpoint;
  i_t MinutesColumnCleaning;
  bool CleanColumnChan1, CleanColumnChan2, CleanColumnChan3, CleanColumnChan4;
  i_t MinutesEquilAfterCleaning;
  SYS_INSTRUMENT_STATUS_t InstrumentStatusWithoutDetector;
  bool ADCerror;
  i_t ActiveState;
  i_t BFMinimalSamplingPeriod;
  bool PowerOK;
  bool ExternalSoftwareReadyWaitEnabled;
  bool ExternalSoftwareReady;
  bool bCabinetTempHigh;
  void* R504_subtype;
  Escher_ClassNumber_t R504_object_id;
};

// Subtypes of the instrument (R504).
struct GC_INS_INIT : Escher_InstanceBase_t {
  i_t ID;
  Escher_Timer_t* pause_timer;
  GC_INSTR* INSTR_R504;
};
struct GC_INS_FLSH : Escher_InstanceBase_t {
  i_t ID;
  GC_INSTR* INSTR_R504;
};
// The run cycle (the instrument's subtype while operational). A timer reference is null whenever its
// timer is not running, so a cancel never reaches a timer record that was reused.
struct GC_INS_OPER : Escher_InstanceBase_t {
  i_t ID;
  GC_INSTR* INSTR_R504;
  i_t chan_to_compute;
  i_t pre_inject_msec_for_run;
  std::int64_t total_run_time_usec;  // 64 bits: a run of more than 2147 s overflows 32
  bool NotReadyTimerSet;
  bool RunStarted;
  i_t ExpectedRunDataFrames;
  i_t ActualRunDataFrames;
  Escher_Timer_t* stab_timer;
  Escher_Timer_t* run_computation_timer;
  Escher_Timer_t* NotReadyTimer;
  i_t ActiveState;
};
struct GC_INS_RECV {
  i_t ID;
  GC_INSTR* INSTR_R504;
};
struct GC_INS_BRKN {
  i_t ID;
  GC_INSTR* INSTR_R504;
};
// The flush manager (one instance for the program's life): flushes the directly driven channels the
// configured number of times.
struct GC_FM : Escher_InstanceBase_t {
  i_t ID;
  i_t CurrentFlushCycle;
  Escher_Timer_t* my_timer;
};

// A channel controller (one per detected channel).
struct GC_CHCT {
  i_t Position;
  i_t RunTime;
  i_t InjectionTime;
  SYS_ON_OFF_t TCDPowerState;
  r_t AmbientTemperature;
  i_t PostSwitchValveDelayTime;
  SYS_CARRIER_GAS_TYPE_t CarrierGas;
  bool IsDisabled;
  bool InstalledCorrectly;
  bool ChannelInserted;
  bool ADCerror;
  bool ProxyChannelInError;
  // Open-loop control of a directly driven channel (such a channel counts as disabled).
  bool OpenLoopEnabled;
  SYS_STATUS_t TCDstatus;
  // The detector samples not yet sent to the data stream: a ring of 20, start = next to send, end =
  // next free slot.
  r_t MeasurementBuffer[20];
  i_t MeasurementBufferStartIndex;
  i_t MeasurementBufferEndIndex;
  r_t LastMeasurement;
};
struct GC_HC {
  i_t Position;
  SYS_READY_NOTREADY_t TemperatureReady;
  bool Faulted;
  r_t SetpointTemperature;
};
struct GC_HI {
  i_t Position;
  SYS_READY_NOTREADY_t TemperatureReady;
  bool Faulted;
  i_t MaxInjectorTemperature;
  r_t SetpointTemperature;
};
struct GC_HITL {
  i_t Position;
  SYS_READY_NOTREADY_t TemperatureReady;
  bool Faulted;
};
struct GC_HDTL {
  i_t Position;
  SYS_READY_NOTREADY_t TemperatureReady;
  bool Faulted;
};
struct GC_HSL {
  i_t ID;
  i_t Number;
  SYS_READY_NOTREADY_t TemperatureReady;
  bool Faulted;
  r_t SetpointTemperature;
};
struct GC_PCTL {
  i_t Position;
  SYS_RUN_READY_t PressureReady;
  bool Faulted;
};
struct GC_BATTERY {
  i_t ID;
  r_t Voltage;
};
struct GC_RUN_REQ {
  i_t ID;
};
// Backflush timing of a channel whose module has a backflush.
struct GC_BFT {
  i_t Position;
  r_t BackflushTime;  // s
};
// Expected data-sheet structure versions and the database layout this program writes.
struct GC_EDSSPEC {
  i_t ID;
  i_t Main_EDS_RW, Main_EDS_RO, Chan_EDS_RW, Chan_EDS_RO, AM_EDS_RW, AM_EDS_RO;
  i_t PDB_Version;
  i_t Chan_2_EDS_RW, AM_2_EDS_RW, AM_2_EDS_RO;
};
// A data-sheet date, each part as the sheet holds it (no century added).
struct GC_EdsDate {
  i_t Day, Month, Year;
};
// The cached data sheets: the fields the instrument's start-up, persistent data and run counters
// use. They are read once at start-up through the data-sheet ports.
struct GC_MAINEDS {
  i_t StructVerRW;
  i_t InstrumentSerialNumber;
  bool HeatedSampleLineInstalled;
  i_t NumberOfRuns;
  i_t SystemOperatingPeriod;
  r_t MaxInstrumentTemp;
  i_t LogCksm;
  i_t StructVerRO;
  i_t PCBSerialNumber;
  i_t PCBType;
  // The rest of the sheet (served, written in service mode and checked at start-up).
  i_t NumberOfPumps;
  GC_EdsDate FirstInstall, LastInstall;
  i_t ConfigCksm;
  i_t Revision;
  GC_EdsDate PCBProduction, PCBCalibration, PCBRepair;
  GC_EdsDate SystemProduction, SystemCalibration, SystemRepair;
  i_t ROCksm;
  bool HasIntegrity;
  i_t ADCCalibrationOffset;
  i_t ADCCalibrationReciprocalGain;
};
struct GC_CHANEDS {
  i_t Position;
  bool ManualPressureControl;
  i_t StructVerRO;
  i_t PCBSerialNumber;
  i_t PCBType;
  i_t StructVer2RW;
  bool NewStylePressureControl;
  // The rest of the sheet.
  i_t StructVerRW;
  i_t CHPScaleCode;
  i_t PressureOffset;
  GC_EdsDate FirstInstall, LastInstall;
  i_t ConfigCksm;
  i_t OperatingPeriod;  // quarter hours
  r_t MaxControllerTemp;
  i_t LogCksm;
  i_t Revision;
  GC_EdsDate Production, Calibration, Repair;
  i_t ROCksm;
  bool HasIntegrity;
  bool ChannelIsProxy;  // never set: the CAN test is asked of the hardware domain
  r_t PressCtrlKp, PressCtrlKi, PressCtrlKp_ff, PressCtrlKd_ff, PressCtrlPLimit, PressCtrlILimit, PressCtrlFFLimit;
  r_t PressCtrlInValvePref, PressCtrlInValvePsat, PressCtrlInValveAcoeff;
  r_t PressCtrlOutValvePref, PressCtrlOutValvePowerCoeff, PressCtrlOutValveAcoeff;
  i_t Config2Cksm;
};
struct GC_AMEDS {
  i_t Position;
  i_t NumberOfInjections;
  i_t OperatingPeriod;
  r_t MaxPressure;
  r_t MaxTemperature;
  i_t LogCksm;
  i_t PCBSerialNumber;
  i_t SerialNumber;
  r_t MaxColumnTemp;
  i_t ColParm1, ColParm2, ColParm3;
  SYS_INJ_TYPE_t InjectorType;
  SYS_DET_TYPE_t DetectorType;
  i_t TCDBoostFactor;
  i_t FilamentResistance;
  bool BackflushConfig;
  bool InjHeatingConfig;
  bool ColumnIsLTM;
  // The rest of the sheet.
  i_t StructVerRW;
  GC_EdsDate FirstInstall, LastInstall;
  i_t ConfigCksm;
  i_t StructVerRO;
  i_t PCBType, Revision;
  GC_EdsDate PCBProduction, PCBCalibration, PCBRepair;
  i_t AMPartNumber, ChanPartNumber;
  i_t ColumnType;
  GC_EdsDate Production, Calibration, Repair;
  i_t ROCksm;
  bool HasIntegrity;
  i_t StructVer2RW;
  r_t ColKp, ColKi, ColKd, ColFF;
  r_t RefKp, RefKi, RefKd, RefFF;
  r_t InjKp, InjKi, InjKd;
  r_t InjXferKp, InjXferKi, InjXferKd;
  r_t DetXferKp, DetXferKi, DetXferKd;
  i_t Config2Cksm;
  i_t StructVer2RO;
  i_t RO2Cksm;
};
// The module's 40-character column description (part of its protected section).
struct GC_COLDESCR {
  i_t Position;
  i_t Character[40];
};

// Micro-machined detector of a channel.
struct GC_DMD {
  i_t Position;
  SYS_MSG_t PrevDmdError;
  SYS_READY_NOTREADY_t DMDReady;
  SYS_ERROR_SEVERITY_t DMDSeverity;
  bool Faulted;
};

// External analog inputs 1-6 (one instance, volts).
struct GC_XAI {
  i_t ID;
  r_t Input1, Input2, Input3, Input4, Input5, Input6;
};
// Network parameters (one instance); nothing else in the system reads them.
struct GC_NP {
  i_t ID;
  i_t IPAddress;
  i_t DefaultGateway;
  i_t SubnetMask;
};

// Registers domain 4 (before xtUML_Main or Escher_RuntimeInit).
void GC_RegisterDomain();

// Instances of a class, walked newest first; null when there are none.
template <typename T>
T* GC_first(Escher_ClassNumber_t classNumber) {
  Escher_Extent_t* extent = Escher_ClassExtent(GC_DOMAIN_ID, classNumber);
  return (extent != nullptr && extent->active.head != nullptr) ? static_cast<T*>(extent->active.head->object) : nullptr;
}
template <typename T, typename F>
void GC_forEach(Escher_ClassNumber_t classNumber, F&& f) {
  Escher_Extent_t* extent = Escher_ClassExtent(GC_DOMAIN_ID, classNumber);
  if (extent == nullptr) return;
  for (Escher_SetElement_s* n = extent->active.head; n != nullptr;) {
    Escher_SetElement_s* next = n->next;  // f may delete the instance
    f(static_cast<T*>(n->object));
    n = next;
  }
}
// The first record of the class whose Position is the channel, or null.
template <typename T>
T* GC_byPosition(Escher_ClassNumber_t classNumber, i_t channel) {
  T* found = nullptr;
  GC_forEach<T>(classNumber, [&](T* r) {
    if (found == nullptr && r->Position == channel) found = r;
  });
  return found;
}
template <typename T>
T* GC_create(Escher_ClassNumber_t classNumber) {
  return reinterpret_cast<T*>(Escher_CreateInstance(GC_DOMAIN_ID, classNumber));
}
inline void GC_delete(void* instance, Escher_ClassNumber_t classNumber) {
  Escher_DeleteInstance(static_cast<Escher_iHandle_t>(instance), GC_DOMAIN_ID, classNumber);
}

inline GC_INSTR* GC_instrument() { return GC_first<GC_INSTR>(GC_INSTR_CLASS_NUMBER); }
inline GC_CHCT* GC_channel(i_t channel) { return GC_byPosition<GC_CHCT>(GC_CHCT_CLASS_NUMBER, channel); }
// Creates the instrument with its start values and links its initialising subtype.
GC_INSTR* GC_INSTR_create();
// Links a new subtype to the instrument (R504), replacing nothing: the caller deleted the old one.
void GC_INSTR_linkSubtype(GC_INSTR* instr, Escher_ClassNumber_t classNumber);
// Deletes the instrument's current subtype, if any.
void GC_INSTR_deleteSubtype(GC_INSTR* instr);

// The run cycle's events by number (column of its matrix) and the channels under column cleaning.
enum : Escher_EventNumber_t {
  GC_INS_OPER_EV_READY = 2,                 // GC_INS_OPERevent3
  GC_INS_OPER_EV_NEXT_STEP = 4,             // GC_INS_OPERevent6
  GC_INS_OPER_EV_RUN_DATA_RECEIVED = 5,     // GC_INS_OPERevent7
  GC_INS_OPER_EV_RUN_PREPARED = 7,          // GC_INS_OPERevent9
  GC_INS_OPER_EV_STEP_DONE = 9,             // GC_INS_OPERevent12
  GC_INS_OPER_EV_STAB_TIME_CHANGED = 11,    // GC_INS_OPERevent14
  GC_INS_OPER_EV_STABILISE = 12,            // GC_INS_OPERevent15
  GC_INS_OPER_EV_STOP_STABILISING = 13,     // GC_INS_OPERevent16
  GC_INS_OPER_EV_PROGRAMMED = 15,           // GC_INS_OPERevent18
  GC_INS_OPER_EV_CHROMATOGRAM_STORED = 16,  // GC_INS_OPERevent19
  GC_INS_OPER_EV_START_CLEANING = 17,       // GC_INS_OPERevent20
  GC_INS_OPER_EV_CLEANING_OVER = 18,        // GC_INS_OPERevent21
  GC_INS_OPER_EV_CLEANING_ABORTED = 19,     // GC_INS_OPERevent22
  GC_INS_OPER_EV_CLEANING_STARTED = 20,     // GC_INS_OPERevent23
  GC_INS_OPER_EV_CLEANING_MINUTE = 21,      // GC_INS_OPERevent24
  GC_INS_OPER_EV_EQUILIBRATE = 22,          // GC_INS_OPERevent25
  GC_INS_OPER_EV_EQUILIBRATION_MINUTE = 23, // GC_INS_OPERevent26
  GC_INS_OPER_EV_NOT_READY_RECHECK = 24,    // GC_INS_OPERevent29
  GC_INS_OPER_EV_COUNT = 25,
};
// The stabilisation time changed; carries the old time (s).
struct GC_INS_OPERevent14 : Escher_xtUMLEvent_t {
  i_t p_OldTime;
};
enum : Escher_ClassNumber_t { GC_COLCLEAN_CLASS_NUMBER = 37 };
struct GC_COLCLEAN {
  i_t Channel;
  i_t ID;
};
// The run cycle, while it is the instrument's subtype; null otherwise.
GC_INS_OPER* GC_runCycle();
// Sends the run cycle an event (nothing while the instrument is not operational).
void GC_INS_OPER_send(Escher_EventNumber_t number);
// --- Flush cycles, run delay, ramp holder and detector record ---------------------------------
enum : Escher_ClassNumber_t { GC_TemperatureRampInterface_CLASS_NUMBER = 18 };
constexpr int GC_RAMP_PROGRAM_ELEMENTS = 42;

// One flush cycle: the timed vent, inject, switch, pump, backflush and sample valve movements.
struct GC_FC : Escher_InstanceBase_t {
  i_t ID;
  i_t SpecVentValveTransitions;
  i_t CurrentVentValveTransitions;
  i_t InitialWaitPeriodSeconds;
  i_t SpecInjectValveTransitions;
  i_t CurrentInjectValveTransitions;
  i_t SpecMultiValveTransitions;
  i_t CurrentMultiValveTransitions;
  i_t SpecSampleValveTransitions;
  i_t CurrentSampleValveTransitions;
  i_t FinalWaitPeriodSeconds;
  bool FlushChan1, FlushChan2, FlushChan3, FlushChan4;
  Escher_Timer_t* my_timer;
};
// Times a "start run now" request that is not served (R507 to the run cycle).
struct GC_RUNDELAY : Escher_InstanceBase_t {
  i_t ID;
  Escher_Timer_t* TimerID;
  i_t InstrumentID;
  GC_INS_OPER* INS_OPER_R507_Times_UnReadiness_Of;
};
// A channel's column temperature ramp while it is put together.
struct GC_TemperatureRampInterface {
  i_t Channel;
  SYS_sdt_RAMP_PROGRAM_ELEMENT RampProgram[GC_RAMP_PROGRAM_ELEMENTS];
  i_t RampProgramCount;
};
// The detector of a directly driven channel: waits until the instrument and the channel let the
// detector work, switches the detector domain's control on and follows its ready and error reports.
struct GC_DET : Escher_InstanceBase_t {
  i_t Position;
  i_t ActiveState;  // model number of the state last entered (1, 2, 7, 9, 11, 13)
  GC_CHCT* CHCT_R503;
};
// The detector's events (columns of its matrix); the ones its senders outside use are named in
// GC_UiBridges.h (check, off, disabled, calibrate) and GC_RunPorts.h (ready, error, not ready).
enum : Escher_EventNumber_t {
  GC_DET_EV_INIT = 0,               // GC_DETevent2
  GC_DET_EV_PRESSURE_ERROR = 6,     // GC_DETevent12
  GC_DET_EV_RECOVERED = 8,          // GC_DETevent15
  GC_DET_EV_PRECONDITIONS_MET = 9,  // GC_DETevent16
  GC_DET_EV_INITIALISED = 10,       // GC_DETevent17
  GC_DET_EVENT_COUNT = 12,
};
// States of the detector.
enum : Escher_StateNumber_t {
  GC_DET_CREATED = 1,
  GC_DET_INITIALIZE = 2,
  GC_DET_NOT_READY = 3,
  GC_DET_DETECTING = 4,
  GC_DET_BROKEN = 5,
  GC_DET_RECOVERING = 6,
  GC_DET_WAITING_FOR_PRECONDITIONS = 7,
  GC_DET_STATE_COUNT = 7,
};
// A new detector in "CREATED", linked to the channel (R503); null without the channel.
GC_DET* GC_DET_create(GC_CHCT* chct);
// Links a detector to its channel: the detector takes the channel's position. A missing end is
// reported through the runtime's empty-handle callout and changes nothing.
void GC_DET_R503_Link(GC_CHCT* chct, GC_DET* det);

// The battery charger (one instance): stays in "CHARGER DISABLED", its only state, for the life of
// the program; nothing sends it an event and the domain never switches the charger.
struct GC_CHARGER : Escher_InstanceBase_t {
  i_t ID;
  i_t MaxPoweredZones;
  Escher_Timer_t* ReadyTimer;  // never started
};
enum : Escher_StateNumber_t { GC_CHARGER_DISABLED = 1 };
GC_CHARGER* GC_CHARGER_create();
// Sends the instrument an event; nothing without an instrument.
inline void GC_INSTR_send(const Escher_xtUMLEventConstant_t& constant) {
  if (GC_INSTR* instr = GC_instrument()) Escher_SendEvent(Escher_NewxtUMLEvent(instr, &constant));
}
// The periodic data-sheet logger (one instance): every 15 minutes it writes the log sections back,
// one board per step event.
struct GC_EDSLOG : Escher_InstanceBase_t {
  i_t ID;
  i_t TickCount;  // the next step, 0..8
  Escher_Timer_t* timer;
};
enum : Escher_EventNumber_t {
  GC_EDSLOG_EV_STEP = 0,     // GC_EDSLOGevent1
  GC_EDSLOG_EV_PASS_DONE = 1,  // GC_EDSLOGevent2
  GC_EDSLOG_EV_TIMER = 2,    // GC_EDSLOGevent3
  GC_EDSLOG_EV_START = 3,    // GC_EDSLOGevent4
  GC_EDSLOG_EV_STARTED = 4,  // GC_EDSLOGevent5
  GC_EDSLOG_EVENT_COUNT = 5,
};
extern const Escher_xtUMLEventConstant_t GC_EDSLOGevent1c, GC_EDSLOGevent2c, GC_EDSLOGevent3c, GC_EDSLOGevent4c,
    GC_EDSLOGevent5c;
