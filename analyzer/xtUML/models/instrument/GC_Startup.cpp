// The instrument domain's start-up: the other domains initialised in their fixed order, the
// instrument and its records built, the parameter database checked, the data sheets read and every
// detected channel created and initialised; a failed start-up leaves the hardware in its safe state.
#include "ApplicationServices.h"
#include "ChannelControlServices.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_Internal.h"
#include "HardwareServices.h"
#include "LocalUserInterfaceServices.h"
#include "LogBridges.h"
#include "PdbshBridge.h"
#include "RunControlServices.h"

namespace {

constexpr int kMaxChannel = 4;
constexpr int kDirectReadTries = 3;
constexpr i_t kDgcPcbType = 512;

bool gStartupSucceeded = false;

struct ErrorLed {
  bool fast = false;
  bool slow = false;
};

GC_EDSSPEC* createEdsSpec() {
  auto* sheetSpec = GC_create<GC_EDSSPEC>(GC_EDSSPEC_CLASS_NUMBER);
  sheetSpec->ID = 1;
  sheetSpec->Main_EDS_RW = sheetSpec->Main_EDS_RO = sheetSpec->Chan_EDS_RW = sheetSpec->Chan_EDS_RO = 1;
  sheetSpec->AM_EDS_RW = sheetSpec->AM_EDS_RO = 1;
  sheetSpec->PDB_Version = PDBSH_ReadPDBVersion();
  sheetSpec->Chan_2_EDS_RW = sheetSpec->AM_2_EDS_RW = sheetSpec->AM_2_EDS_RO = 2;
  return sheetSpec;
}

void readDatabaseStart(GC_INSTR* instr, const GC_EDSSPEC* sheetSpec) {
  if (PDBSH_PMechStartup() != SYS_PDB_CODE_SUCCESS_e) return;
  if (PDBSH_ReadInteger(0, SYS_PDB_INDEX_PDB_VERSION_e) == sheetSpec->PDB_Version) {
    instr->PDB_Okay = true;
    // The stored items are what the servers answer from their start, before the instrument applies
    // the whole stored method when it becomes operational.
    GC_ReadStoredInstrumentItems(instr);
  }
  // An older layout still tells whether the sample flows continuously.
  instr->InContinuousFlowMode = PDBSH_ReadBoolean(0, SYS_PDB_INDEX_CONTINUOUS_FLOW_e);
}

void createHeatedSampleLine() {
  auto* hsl = GC_create<GC_HSL>(GC_HSL_CLASS_NUMBER);
  hsl->ID = 1;
  hsl->Number = 1;
  hsl->TemperatureReady = SYS_READY_NOTREADY_NOTREADY_e;
  hsl->Faulted = false;
  TZ_BRIDGE_CreateZone(0, 0, 0, 0, 0, false, false, 2.0, SYS_TZONE_INLET1_e);
  TZ_RUN_EnableControl(0, true);
  hsl->SetpointTemperature = TZ_BRIDGE_GetActualSetpoint(0, SYS_TZONE_INLET1_e);
}

// One detected channel: created, its data sheets read, its hardware and its records set up. False
// when the start-up must end in the safe state because of it.
bool setUpChannel(int channel, ErrorLed& led) {
  GC_INTERNL_op_CreateChannel(channel);
  GC_CHCT* chct = GC_channel(channel);
  if (chct == nullptr) return false;
  const bool isCan = HDW_CHANNEL_GetChannelIsProxy(channel);
  const int tries = isCan ? 1 : kDirectReadTries;
  bool good = true;

  bool controllerRead = false;
  for (int t = 0; t < tries && !controllerRead; ++t) {
    controllerRead = GC_INTERNL_op_ReadChanControllerEDS(channel);
    MSTR_BRIDGE_OutputMessageIntegerInput(SYS_MSG_EDS_CHANCTRL_READ_e, channel);
  }
  bool hardwareReady = false;
  if (controllerRead) {
    hardwareReady = HDW_BRIDGE_InitializeChannel(channel);
    const i_t pcb = GC_chanEds(channel)->PCBType;
    if (pcb == 0) PM_BRIDGE_SetChannelPressureType(channel, SYS_CHANNEL_PRESSURE_TYPE_EGC_e);
    if (pcb == kDgcPcbType) PM_BRIDGE_SetChannelPressureType(channel, SYS_CHANNEL_PRESSURE_TYPE_DGC_e);
    if (!hardwareReady && !chct->IsDisabled) {
      GC_GC_ERR_op_HandleError(channel, SYS_MSG_CHAN_PRESSURE_FAULT_e);
      led.slow = true;
      good = false;
    }
  } else if (!chct->IsDisabled) {
    GC_GC_ERR_op_HandleError(channel, SYS_MSG_CHAN_EDS_INCORRECT_e);
    led.slow = true;
    good = false;
  }

  bool moduleRead = false;
  for (int t = 0; t < tries && !moduleRead; ++t) {
    moduleRead = GC_INTERNL_op_ReadAnalModuleEDS(channel);
    MSTR_BRIDGE_OutputMessageIntegerInput(SYS_MSG_EDS_AMMOD_READ_e, channel);
  }
  // A channel board's own module failure is reported by the board.
  if (!moduleRead && !isCan && !chct->IsDisabled) {
    GC_GC_ERR_op_HandleError(channel, SYS_MSG_AM_EDS_INCORRECT_e);
    led.slow = true;
    good = false;
  }

  if (controllerRead && hardwareReady && moduleRead) {
    GC_INTERNL_op_InitializeChannel(channel);
    if (GC_INTERNL_op_GetChannelChanged(channel)) GC_GC_ERR_op_HandleError(channel, SYS_MSG_CHANNEL_UNIT_CHANGED_e);
  } else {
    chct->InstalledCorrectly = false;
  }
  return good;
}

}  // namespace

void GC_execute_initialization() { GC_INSTR_op_Initialize(); }
void GC_Initialize() { GC_INSTR_op_Initialize(); }

void GC_INSTR_op_Initialize() {
  LUI_BRIDGE_InitDomain();
  ANYAPP_BRIDGE_InitDomain();
  RUNMODE_BRIDGE_InitDomain();
  HDW_BRIDGE_InitDomain();
  PM_BRIDGE_InitDomain();
  TCD_BRIDGE_InitDomain();
  TZ_BRIDGE_InitDomain();
  GC_INSTR_op_InitializeGCdomain();
}

bool GC_INSTR_op_StartupSucceeded() { return gStartupSucceeded; }

void GC_INSTR_op_InitializeGCdomain() {
  gStartupSucceeded = false;
  GC_INSTR* instr = GC_INSTR_create();
  instr->IOCSoftwareVersion = HDW_BRIDGE_ReadIOCSWRevision();
  GC_CHARGER_create();
  for (i_t id = 1; id <= 2; ++id) GC_create<GC_BATTERY>(GC_BATTERY_CLASS_NUMBER)->ID = id;
  GC_create<GC_XAI>(GC_XAI_CLASS_NUMBER)->ID = instr->ID;
  GC_create<GC_NP>(GC_NP_CLASS_NUMBER)->ID = instr->ID;
  const GC_EDSSPEC* sheetSpec = createEdsSpec();

  readDatabaseStart(instr, sheetSpec);

  const bool installationCorrect = !HDW_BRIDGE_GetIocErrorOnStartup();
  if (!installationCorrect) {
    MSTR_BRIDGE_OutputMessage(SYS_MSG_IOC_COMM_ERROR_e);
    GC_GC_ERR_op_HandleError(0, SYS_MSG_INIT_ERROR_e);
  }

  ErrorLed led;
  *GC_create<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER) = GC_MAINEDS{};
  bool mainRead = false;
  if (installationCorrect) {
    for (int t = 0; t < kDirectReadTries && !mainRead; ++t) {
      mainRead = GC_INTERNL_op_ReadInstrumentEDS();
      MSTR_BRIDGE_OutputMessageIntegerInput(SYS_MSG_EDS_MAIN_READ_e, t);
    }
  }
  if (mainRead) {
    if (GC_mainEds()->HeatedSampleLineInstalled) createHeatedSampleLine();
  } else if (installationCorrect) {
    GC_GC_ERR_op_HandleError(0, SYS_MSG_INSTRUMENT_EDS_INCORRECT_e);
    led.fast = true;
  }

  RUNMODE_BRIDGE_PopulateDomain();

  bool good = installationCorrect && mainRead;
  if (installationCorrect) {
    for (int channel = 1; channel <= kMaxChannel; ++channel) {
      if (HDW_BRIDGE_ReadChannelDetect(channel) && !setUpChannel(channel, led)) good = false;
    }
  }

  // As the instrument's own items: answered from the servers' start.
  GC_ReadStoredChannelTimes();
  GC_INTERNL_op_StartEdsLogging();

  if (good) {
    GC_create<GC_FM>(GC_FM_CLASS_NUMBER)->ID = 1;  // the flush manager, reused by every flush
    Escher_SendEvent(Escher_NewxtUMLEvent(instr->R504_subtype, &GC_INS_INITevent1c));
    GC_GC_ERR_op_HandleError(0, SYS_MSG_INIT_PASSED_e);
    if (instr->PDB_Okay) {
      ANYAPP_BRIDGE_PopulateDomain();
      LUI_BRIDGE_PopulateDomain();
    }
    gStartupSucceeded = true;
    return;
  }
  if (installationCorrect) {
    HDW_BRIDGE_NotifyError(false);
    HDW_BRIDGE_SafeShutdown();
  }
  if (led.fast) {
    HDW_BRIDGE_SetErrorLEDState(SYS_LED_STATE_BLINK_FAST_e);
  } else if (led.slow) {
    HDW_BRIDGE_SetErrorLEDState(SYS_LED_STATE_BLINK_SLOW_e);
  }
}
