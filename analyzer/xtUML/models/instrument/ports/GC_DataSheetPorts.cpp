// The data-sheet ports over the boards' memories behind the IO controller. A sheet read counts as
// read only when every byte of it answered: a dead memory reads as zeros, which must not replace
// the board's counters later. The channel boards' sheets on CAN are not served here yet: their
// reads fail, so such a channel stays not installed correctly.
#include "EdsShell.h"
#include "GC_DataSheetPorts.h"

namespace {

// Runs the reads and tells whether every byte of them answered.
template <typename F>
bool readAll(F&& reads) {
  EDSSH_ResetFailedByteReads();
  reads();
  return EDSSH_GetFailedByteReads() == 0;
}

}  // namespace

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
  if (p_IsCan) return false;
  const int bank = p_Channel;
  return readAll([r, bank] {
    r->ManualPressureControl = EDSSH_CHANNEL_ReadChanManualPressureControl(bank) != 0;
    r->StructVerRO = EDSSH_CHANNEL_ReadChanStructVerRO(bank);
    r->PCBSerialNumber = EDSSH_CHANNEL_ReadChanPCBSerialNumber(bank);
    r->PCBType = EDSSH_CHANNEL_ReadChanPCBType(bank);
    r->StructVer2RW = EDSSH_CHANNEL_ReadChanStructVerRWv2(bank);
    r->NewStylePressureControl = EDSSH_CHANNEL_ReadChanPressCtrlStyleIsPID(bank);
  });
}

bool GC_EDS_PORT_ReadAnalyticalModule(i_t p_Channel, bool p_IsCan, GC_AMEDS* r) {
  if (p_IsCan) return false;
  const int bank = p_Channel;
  return readAll([r, bank] {
    r->NumberOfInjections = EDSSH_AMI_ReadAMNumberOfInjections(bank);
    r->OperatingPeriod = EDSSH_AMI_ReadAMOperatingPeriod(bank);
    r->MaxPressure = EDSSH_AMI_ReadMaxAMPressure(bank);
    r->MaxTemperature = EDSSH_AMI_ReadMaxAMTemperature(bank);
    r->LogCksm = EDSSH_AMI_ReadAMLogCksm(bank);
    r->PCBSerialNumber = EDSSH_AMI_ReadAMPCBSerialNumber(bank);
    r->SerialNumber = EDSSH_AMI_ReadAMSerialNumber(bank);
    r->MaxColumnTemp = EDSSH_AMI_ReadAMMaxColumnTemp(bank);
    r->ColParm1 = EDSSH_AMI_ReadAMColParm1(bank);
    r->ColParm2 = EDSSH_AMI_ReadAMColParm2(bank);
    r->ColParm3 = EDSSH_AMI_ReadAMColParm3(bank);
    r->InjectorType = EDSSH_AMI_ReadAMInjectorType(bank);
    r->DetectorType = EDSSH_AMI_ReadAMDetectorType(bank);
    r->TCDBoostFactor = EDSSH_AMI_ReadAMTCDBoostFactor(bank);
    r->FilamentResistance = EDSSH_AMI_ReadAMFilamentResistance(bank);
    r->BackflushConfig = EDSSH_AMI_ReadAMBackflushConfig(bank);
    r->InjHeatingConfig = EDSSH_AMI_ReadAMInjHeatingConfig(bank);
    r->ColumnIsLTM = EDSSH_AMI_ReadAMColumnIsLTM(bank);
  });
}
