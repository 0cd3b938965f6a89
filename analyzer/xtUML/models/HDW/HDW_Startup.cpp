// The hardware start-up: IO-controller link and reset, mainboard outputs at rest, multiplexer
// offsets, supply checks, the CAN link and its hand-shake, the detection of directly driven and CAN
// channels, the safety controller and the start-up fetches of the channel boards; and the domain's end.
#include <ace/Log_Msg.h>

#include "HDW_BoardClasses.h"
#include "HDW_Bridge.h"
#include "HDW_CanClasses.h"
#include "HDW_Classes.h"
#include "HDW_Periphery.h"
#include "IocShell.h"
#include "OsifBridge.h"

namespace {

using hdw::records;

constexpr int kSettleMs = 200;
constexpr int kHandshakeMs = 200;
void (*gSettle)(int) = OSIF_Delay;
constexpr i_t kOffsetLimit = 5243;
constexpr i_t kEnhancedProtocolRevision = 271;
constexpr i_t kMainboardChecks[] = {12, 0, 116, 9, 10, 11, 13, 114, 115};
constexpr i_t kChannelChecks[] = {3, 14, 9, 13, 11, 12};

bool offsetOK(i_t code) { return code >= 0 && code <= kOffsetLimit; }

void restOutputs() {
  HDW_HDW_BRG_op_SetBuzzerState(SYS_ON_OFF_OFF_e);
  HDW_HDW_BRG_op_SetPump1State(SYS_ON_OFF_OFF_e);
  HDW_HDW_BRG_op_SetPump2State(SYS_ON_OFF_OFF_e);
  HDW_HDW_BRG_op_ActivateBothPumpValves(false);
  HDW_HDW_BRG_op_SetExtRelay1(false);
  HDW_HDW_BRG_op_SetExtRelay2(false);
  HDW_HDW_BRG_op_SetStartStopOut(false);
  HDW_HDW_BRG_op_SetReadyOut(SYS_READY_NOTREADY_NOTREADY_e);
  IOCSH_BRIDGE_StartRun();
  HDW_HDW_BRG_op_SetInternalSwitch1(SYS_OPEN_CLOSE_OPEN_e);
  HDW_HDW_BRG_op_SetInternalSwitch2(SYS_OPEN_CLOSE_OPEN_e);
  HDW_HDW_BRG_op_SetBatteryChargerControl(SYS_ENABLE_DISABLE_DISABLE_e);
}

void measureOffsets() {
  auto amux = std::make_unique<HDW_AMUX>();
  IOCSH_BRIDGE_AnalogRead(0, 120, 0);  // the first conversion after the reset is discarded
  amux->Offset_P = IOCSH_BRIDGE_AnalogRead(0, 120, 0);
  amux->Offset_S0 = IOCSH_BRIDGE_AnalogRead(0, 15, 0);
  amux->Offset_S1 = IOCSH_BRIDGE_AnalogRead(0, 31, 0);
  amux->Offset_S2 = IOCSH_BRIDGE_AnalogRead(0, 47, 0);
  amux->Offset_S3 = IOCSH_BRIDGE_AnalogRead(0, 63, 0);
  amux->Offset_S4 = IOCSH_BRIDGE_AnalogRead(0, 79, 0);
  records().amux = std::move(amux);
}

// Checks the inputs in order up to the first failure; false when one failed.
template <std::size_t N>
bool checkReadings(const i_t (&slots)[N], i_t base) {
  for (const i_t slot : slots) {
    if (!HDW_INTERNAL_HDW_op_IsADCReadingOK(base + slot)) return false;
  }
  return true;
}

void detectChannels(HDW_DD& dd) {
  if (!checkReadings(kMainboardChecks, 0)) dd.PowerSupplyOK = false;
  for (i_t n = 1; n <= 4; ++n) {
    if (!HDW_HDW_BRG_op_GetChannelDetect(n)) continue;
    hdw::createChannel(n, false);
    if (!checkReadings(kChannelChecks, 16 * n)) dd.PowerSupplyOK = false;
  }
  // The receive task sets the flags of the boards that answer within the wait.
  hdw::resetChannelDetected();
  HDW_CAN_HandshakeStart();
  gSettle(kHandshakeMs);
  bool powerSlot = false;
  for (i_t n = 1; n <= 4; ++n) {
    if (!hdw::channelDetected(n)) continue;
    if (HDW_CHAN* chan = hdw::findChannel(n)) {
      chan->UsedAsProxy = true;  // a channel found both ways is a CAN channel
    } else {
      hdw::createChannel(n, true);
    }
    HDW_CAN_HandshakeEnd(n, powerSlot);
    powerSlot = !powerSlot;
  }
}

void setUpChannel(HDW_CHAN& chan) {
  const i_t n = chan.ChannelID;
  records().zones.push_back({n, SYS_TZONE_COLUMN_e, 0});
  records().zones.push_back({n, SYS_TZONE_INJECTOR_e, 0});
  hdw::createCanMessages(n);
  if (chan.UsedAsProxy) {
    chan.SoftwareRevision = 3.0;
    return;
  }
  chan.SoftwareRevision = HDW_HDW_BRG_op_GetIOESWRevision(n);
  HDW_TemperatureBridge_op_SetColumnHeaterDutyCycle(n, 0.0);
  HDW_TemperatureBridge_op_SetInjectorHeaterDutyCycle(n, 0.0);
  HDW_TemperatureBridge_op_SetSpareHeater1DutyCycle(n, 0.0);
  HDW_TemperatureBridge_op_SetSpareHeater2DutyCycle(n, 0.0);
  HDW_HDW_BRG_op_ActivateInjectValve(n, false);
  HDW_HDW_BRG_op_ActivateSampleValve(n, false);
  HDW_HDW_BRG_op_ActivateSwitchValve(n, false);
  HDW_PressureBridge_op_CloseEGCInValve(n);
  HDW_PressureBridge_op_CloseEGCOutValve(n);
  HDW_PressureBridge_op_CloseEGCVentValve(n);
  HDW_HDW_BRG_op_ActivateBackflushValve(n, false);
  HDW_HDW_BRG_op_ActivateSpareValve1(n, false);
  HDW_HDW_BRG_op_ActivateSpareValve2(n, false);
  HDW_HDW_BRG_op_ActivateSpareValve3(n, false);
  HDW_HDW_BRG_op_SetTCDExcitationControl(n, SYS_ON_OFF_OFF_e);
}

}  // namespace

void HDW_RegisterDomain() { hdw::registerDomain(); }

void HDW_SetStartupSettle(void (*settle)(int milliseconds)) { gSettle = settle != nullptr ? settle : OSIF_Delay; }

void HDW_execute_initialization() {}

void HDW_BRIDGE_InitDomain() {
  HDW_BRIDGE_DestroyDomain();
  IOCSH_BRIDGE_ProtoInit();
  HDW_HDW_BRG_op_ResetIOES();
  gSettle(kSettleMs);
  IOCSH_BRIDGE_ResetIOC();
  gSettle(kSettleMs);
  IOCSH_BRIDGE_DiscretePulseToggle(10, 15, 500, 500);  // front LEDs blink until the frame sets them
  const r_t revision = HDW_HDW_BRG_op_GetIOCSWRevision();
  records().ioc = std::make_unique<HDW_IOC_OBJ>();
  records().ioc->SWRevision = revision;
  if (IOCSH_BRIDGE_GetCmdResponse() != 0) {
    ACE_ERROR((LM_ERROR, "%t IO controller does not answer at start-up: %d\n", IOCSH_BRIDGE_GetCmdResponse()));
    HDW_INTERNAL_HDW_op_IocErrorOnStartup();
    return;
  }
  restOutputs();
  HDW_Realized_InitHDWRealized();
  measureOffsets();
  records().dd = std::make_unique<HDW_DD>();
  HDW_DD& dd = *records().dd;
  dd.OffsetsOK = offsetOK(records().amux->Offset_P) && offsetOK(records().amux->Offset_S0);

  const i_t word = IOCSH_BRIDGE_IDRead(0);
  const i_t swapped = ((word & 0xFF) << 8) | ((word >> 8) & 0xFF);
  dd.EnhancedProtocolEnabled = swapped >= kEnhancedProtocolRevision;
  if (dd.EnhancedProtocolEnabled) IOCSH_BRIDGE_DiscreteWrite(11, 64, 64);
  hdw::createOffsetAverages();
  dd.PowerSupplyOK = true;

  HDW_CAN_DOM_CTRL_InitDomain();
  if (dd.OffsetsOK) detectChannels(dd);

  records().zones.push_back({0, SYS_TZONE_INLET1_e, 0});
  HDW_TemperatureBridge_op_SetInletHeater1DutyCycle(0.0);
  for (HDW_CHAN& chan : records().channels) setUpChannel(chan);
  hdw::startExtensionBus();
  hdw::createSafetyControl();
  records().dmdErr = std::make_unique<HDW_DMD_ERR>();
  hdw::startSensorHandler();
  // The boards' settings and data sheets are cached before anything reads them.
  for (const HDW_CHAN& chan : records().channels) {
    if (!chan.UsedAsProxy) continue;
    HDW_GetSetting_op_GetAllSettingsSynchronously(chan.ChannelID);
    HDW_GetEDScontent_op_GetAllEDScontentSynchronously(chan.ChannelID);
  }
  // A failed supply check stays failed, so a bad supply blocks channel initialisation.
  int proxies = 0;
  for (const HDW_CHAN& chan : records().channels) proxies += chan.UsedAsProxy ? 1 : 0;
  ACE_DEBUG((LM_INFO, "%t Hardware start-up: IO controller 0x%04x, %d direct and %d CAN channels, offsets %s, supplies %s\n",
             static_cast<unsigned>(revision), static_cast<int>(records().channels.size()) - proxies, proxies,
             dd.OffsetsOK ? "ok" : "out of range", dd.PowerSupplyOK ? "ok" : "failed"));
}

// Sends nothing and stops no task: the CAN link and the IO-controller link stay as they are. The
// periphery goes too, so a start-up that fails early reports no extension bus rather than the last one.
void HDW_BRIDGE_DestroyDomain() {
  hdw::clearCanMessages();
  hdw::clearPeriphery();
  hdw::clearRecords();
}

void HDW_Shutdown() {
  HDW_HDW_BRG_op_SafeShutdown();
  IOCSH_BRIDGE_ResetIOC();
  HDW_HDW_BRG_op_ResetIOES();
}

bool HDW_BRIDGE_GetIocErrorOnStartup() { return records().ioc && records().ioc->ErrorOnStartup; }

i_t HDW_BRIDGE_GetIOCLastAdcId() { return records().ioc ? records().ioc->LastAdcId : -1; }

void HDW_BRIDGE_ReceivePeriodicData(i_t p_ADCdata, i_t p_ADCid, bool p_Bit0, bool p_Bit1, bool p_Bit2, bool p_Bit3,
                                    bool p_Bit4, bool p_Bit5, bool p_Bit6, bool p_BitSelect, i_t p_Det1data,
                                    i_t p_Det1range, i_t p_Det2data, i_t p_Det2range, i_t p_Det3data,
                                    i_t p_Det3range, i_t p_Det4data, i_t p_Det4range) {
  // The first record shows in the log that the periodic data reaches the domain.
  if (records().ioc && !records().ioc->PeriodicDataStarted) {
    ACE_DEBUG((LM_INFO, "%t First periodic record taken (slot %d)\n", p_ADCid));
  }
  HDW_PDR_op_ReceivePeriodicData(p_ADCdata, p_ADCid, p_Bit0, p_Bit1, p_Bit2, p_Bit3, p_Bit4, p_Bit5, p_Bit6,
                                 p_BitSelect, p_Det1data, p_Det1range, p_Det2data, p_Det2range, p_Det3data,
                                 p_Det3range, p_Det4data, p_Det4range);
}
