// The data-sheet ports: the boards' memories behind the IO controller, and the sheets of CAN channel
// boards as the hardware domain cached them at start-up. A sheet counts as read only when it really
// answered (every byte of a memory; the board's answer for a CAN sheet): a dead memory reads as zeros,
// which must not replace the board's counters later.
#include "EdsShell.h"
#include "GC_DataSheetPorts.h"
#include "HDW_BoardClasses.h"
#include "HDW_EdsProxies.h"

namespace {

// Runs the reads and tells whether every byte of them answered.
template <typename F>
bool readAll(F&& reads) {
  EDSSH_ResetFailedByteReads();
  reads();
  return EDSSH_GetFailedByteReads() == 0;
}

// Whether the CAN board of `channel` answered the fetch of its sheet (`versionSetting` is the
// sheet's read-only structure version, which every board holds).
bool canSheetReceived(i_t channel, SYS_EDS_TYPE_t sheet, i_t versionSetting) {
  return HDW_GetEDScontent_op_GetSettingReceivedCount(channel, sheet, versionSetting) > 0;
}

}  // namespace

// The fields the instrument keeps of each sheet, read through READ(name) from either source.
#define GC_CHANNEL_FIELDS(READ)                                               \
  r->ManualPressureControl = READ(ChanManualPressureControl) != 0;            \
  r->StructVerRO = READ(ChanStructVerRO);                                     \
  r->PCBSerialNumber = READ(ChanPCBSerialNumber);                             \
  r->PCBType = READ(ChanPCBType);                                             \
  r->StructVer2RW = READ(ChanStructVerRWv2);                                  \
  r->NewStylePressureControl = READ(ChanPressCtrlStyleIsPID);

#define GC_MODULE_FIELDS(READ)                                                \
  r->NumberOfInjections = READ(AMNumberOfInjections);                         \
  r->OperatingPeriod = READ(AMOperatingPeriod);                               \
  r->MaxPressure = READ(MaxAMPressure);                                       \
  r->MaxTemperature = READ(MaxAMTemperature);                                 \
  r->LogCksm = READ(AMLogCksm);                                               \
  r->PCBSerialNumber = READ(AMPCBSerialNumber);                               \
  r->SerialNumber = READ(AMSerialNumber);                                     \
  r->MaxColumnTemp = READ(AMMaxColumnTemp);                                   \
  r->ColParm1 = READ(AMColParm1);                                             \
  r->ColParm2 = READ(AMColParm2);                                             \
  r->ColParm3 = READ(AMColParm3);                                             \
  r->InjectorType = READ(AMInjectorType);                                     \
  r->DetectorType = READ(AMDetectorType);                                     \
  r->TCDBoostFactor = READ(AMTCDBoostFactor);                                 \
  r->FilamentResistance = READ(AMFilamentResistance);                         \
  r->BackflushConfig = READ(AMBackflushConfig);                               \
  r->InjHeatingConfig = READ(AMInjHeatingConfig);                             \
  r->ColumnIsLTM = READ(AMColumnIsLTM);

#define GC_MEMORY_CHANNEL(name) EDSSH_CHANNEL_Read##name(bank)
#define GC_CAN_CHANNEL(name) HDW_EDS_CCB_PROXY_CH_Read##name(p_Channel)
#define GC_MEMORY_MODULE(name) EDSSH_AMI_Read##name(bank)
#define GC_CAN_MODULE(name) HDW_EDS_AMI_PROXY_CH_Read##name(p_Channel)

bool GC_EDS_PORT_ReadMainboard(GC_MAINEDS* r) {
  return readAll([r] {
    r->StructVerRW = EDSSH_MAINBOARD_ReadMainStructVerRW();
    r->InstrumentSerialNumber = EDSSH_MAINBOARD_ReadInstrumentSerialNumber();
    r->HeatedSampleLineInstalled = EDSSH_MAINBOARD_ReadHeatedSampleLineInstalled() != 0;
    r->NumberOfRuns = EDSSH_MAINBOARD_ReadNumberOfRuns();
    r->SystemOperatingPeriod = EDSSH_MAINBOARD_ReadSystemOperatingPeriod();
    r->MaxInstrumentTemp = EDSSH_MAINBOARD_ReadMaxInstrumentTemp();
    r->LogCksm = EDSSH_MAINBOARD_ReadMainLogCksm();
    r->StructVerRO = EDSSH_MAINBOARD_ReadMainStructVerRO();
    r->PCBSerialNumber = EDSSH_MAINBOARD_ReadMainPCBSerialNumber();
    r->PCBType = EDSSH_MAINBOARD_ReadMainPCBType();
  });
}

bool GC_EDS_PORT_ReadChannelController(i_t p_Channel, bool p_IsCan, GC_CHANEDS* r) {
  if (p_IsCan) {
    if (!canSheetReceived(p_Channel, SYS_EDS_TYPE_EDS_CCB_e, 10)) return false;
    GC_CHANNEL_FIELDS(GC_CAN_CHANNEL)
    return true;
  }
  const int bank = p_Channel;
  return readAll([r, bank] { GC_CHANNEL_FIELDS(GC_MEMORY_CHANNEL) });
}

bool GC_EDS_PORT_ReadAnalyticalModule(i_t p_Channel, bool p_IsCan, GC_AMEDS* r) {
  if (p_IsCan) {
    if (!canSheetReceived(p_Channel, SYS_EDS_TYPE_EDS_AMI_e, 9)) return false;
    GC_MODULE_FIELDS(GC_CAN_MODULE)
    return true;
  }
  const int bank = p_Channel;
  return readAll([r, bank] { GC_MODULE_FIELDS(GC_MEMORY_MODULE) });
}
