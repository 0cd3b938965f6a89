// The instrument domain's two start-up data-sheet reads in the emulator: there are no boards, so the
// mainboard's and each module's sheet are filled from the PC configuration (or the built-in values)
// and then checked by the instrument's own integrity rule. The built-in checksums match the built-in
// values; with a loaded configuration each section's stored checksum is set to what the rule computes
// over the filled values, so that a configuration from the PC raises no data-sheet message.
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_DataSheetSections.h"
#include "GC_Internal.h"
#include "ProConfig.h"

namespace {

void matchChecksums(GC_EdsSheet sheet, void* record, std::initializer_list<GC_EdsSection> sections,
                    const GC_COLDESCR* description = nullptr) {
  if (!ProConfigLoaded()) return;
  for (const GC_EdsSection section : sections) {
    *gceds::storedChecksum(sheet, record, section) = gceds::checksum(sheet, record, section, description);
  }
}

}  // namespace

bool GC_INTERNL_op_ReadInstrumentEDS() {
  GC_MAINEDS* main = GC_mainEds();
  if (main == nullptr) return false;
  // Dates, counters and the rest of the sheet stay 0: the emulated board memory reads 0.
  *main = GC_MAINEDS{};
  main->StructVerRW = 1;
  main->InstrumentSerialNumber = ProConfigInstrumentSerialNumber();
  main->HeatedSampleLineInstalled = ProConfigHeatedSampleLine() != 0;
  main->ConfigCksm = ProConfigMainConfigCksm();
  main->LogCksm = 0;
  main->StructVerRO = 1;
  main->PCBSerialNumber = 1000;
  main->PCBType = 0;
  main->Revision = 1;
  main->ROCksm = 235;
  main->ADCCalibrationOffset = 1916;
  main->ADCCalibrationReciprocalGain = 2076;
  matchChecksums(GC_EdsSheet::Main, main, {GC_EdsSection::Config, GC_EdsSection::Log, GC_EdsSection::Prot});
  main->HasIntegrity = GC_INTERNL_op_CheckMainEDSIntegrity();
  return main->HasIntegrity;
}

bool GC_INTERNL_op_ReadAnalModuleEDS(i_t p_Channel) {
  if (GC_channel(p_Channel) == nullptr) return false;
  GC_AMEDS* module = GC_amEds(p_Channel);
  GC_COLDESCR* description = GC_colDescr(p_Channel);
  if (module == nullptr || description == nullptr) return false;
  *module = GC_AMEDS{};
  module->Position = p_Channel;
  module->StructVerRW = 1;
  module->ConfigCksm = 1;
  module->MaxPressure = 350000.0;
  module->MaxTemperature = ProConfigMaxTemperature(p_Channel);
  module->LogCksm = 152;
  module->StructVerRO = 1;
  module->PCBType = 20001;
  module->Revision = 6;
  module->SerialNumber = ProConfigModuleSerialNumber(p_Channel);
  module->AMPartNumber = ProConfigModulePartNumber(p_Channel);
  module->ChanPartNumber = ProConfigChannelPartNumber(p_Channel);
  module->ColumnType = 0;
  module->MaxColumnTemp = module->MaxTemperature;
  module->ColParm1 = 0;
  module->ColParm2 = 1017;
  module->ColParm3 = 3052;
  module->InjectorType = static_cast<SYS_INJ_TYPE_t>(0);
  module->DetectorType = static_cast<SYS_DET_TYPE_t>(0);
  module->TCDBoostFactor = 100;
  module->FilamentResistance = 470;
  module->BackflushConfig = ProConfigBackflush(p_Channel);
  module->InjHeatingConfig = ProConfigInjectorHeating(p_Channel);
  module->ROCksm = 69;
  module->Config2Cksm = 0;
  module->StructVer2RO = 1;
  module->ColumnIsLTM = false;
  module->RO2Cksm = 1;
  description->Position = p_Channel;
  for (int i = 0; i < kProConfigColumnChars; ++i) description->Character[i] = ProConfigColumnDescrChar(p_Channel, i);
  matchChecksums(GC_EdsSheet::Module, module,
                 {GC_EdsSection::Config, GC_EdsSection::Log, GC_EdsSection::Prot, GC_EdsSection::Part2,
                  GC_EdsSection::Prot2},
                 description);
  module->HasIntegrity = GC_INTERNL_op_CheckAnalyticalModuleEDSIntegrity(p_Channel);
  return module->HasIntegrity;
}
