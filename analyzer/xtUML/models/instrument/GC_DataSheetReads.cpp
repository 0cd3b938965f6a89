// The two start-up reads of the mainboard's and a module's data sheet through the data-sheet ports,
// then their integrity checks. In a file of their own: the emulator links its own two in their place.
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_DataSheetPorts.h"
#include "GC_Internal.h"
#include "HardwareServices.h"

bool GC_INTERNL_op_ReadInstrumentEDS() {
  GC_MAINEDS* main = GC_mainEds();
  if (main == nullptr || !GC_EDS_PORT_ReadMainboard(main)) return false;
  main->HasIntegrity = GC_INTERNL_op_CheckMainEDSIntegrity();
  return main->HasIntegrity;
}

bool GC_INTERNL_op_ReadAnalModuleEDS(i_t p_Channel) {
  if (GC_channel(p_Channel) == nullptr) return false;
  const bool isCan = HDW_CHANNEL_GetChannelIsProxy(p_Channel);
  GC_AMEDS* module = GC_amEds(p_Channel);
  bool read = false;
  if (module != nullptr) {
    read = GC_EDS_PORT_ReadAnalyticalModule(p_Channel, isCan, module);
    module->Position = p_Channel;
    module->DetectorType = gcsafe::detectorType(module->DetectorType);
    module->InjectorType = gcsafe::injectorType(module->InjectorType);
  }
  GC_COLDESCR* description = GC_colDescr(p_Channel);
  if (description == nullptr) return false;
  read = GC_EDS_PORT_ReadColumnDescription(p_Channel, isCan, description) && read;
  description->Position = p_Channel;
  if (!read) return false;
  module->HasIntegrity = GC_INTERNL_op_CheckAnalyticalModuleEDSIntegrity(p_Channel);
  return module->HasIntegrity;
}
