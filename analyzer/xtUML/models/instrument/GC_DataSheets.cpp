// The data sheets as the instrument reads them once at start-up: each board's sheet through the
// data-sheet ports into its cached record, then the integrity check of versions and checksums.
// Detector and injector types outside their values count as OTHER. A sheet whose board memory did
// not answer is not taken: its read fails (and is not checked), so that nothing read from a dead
// memory replaces the board's counters later.
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_DataSheetPorts.h"
#include "GC_Internal.h"
#include "HardwareServices.h"

GC_MAINEDS* GC_mainEds() { return GC_first<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER); }
GC_CHANEDS* GC_chanEds(i_t p_Channel) { return GC_byPosition<GC_CHANEDS>(GC_CHANEDS_CLASS_NUMBER, p_Channel); }
GC_AMEDS* GC_amEds(i_t p_Channel) { return GC_byPosition<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER, p_Channel); }
GC_COLDESCR* GC_colDescr(i_t p_Channel) {
  return GC_byPosition<GC_COLDESCR>(GC_COLDESCR_CLASS_NUMBER, p_Channel);
}

bool GC_INTERNL_op_ReadInstrumentEDS() {
  GC_MAINEDS* main = GC_mainEds();
  if (main == nullptr || !GC_EDS_PORT_ReadMainboard(main)) return false;
  main->HasIntegrity = GC_INTERNL_op_CheckMainEDSIntegrity();
  return main->HasIntegrity;
}

bool GC_INTERNL_op_ReadChanControllerEDS(i_t p_Channel) {
  if (GC_channel(p_Channel) == nullptr) return false;
  const bool isCan = HDW_CHANNEL_GetChannelIsProxy(p_Channel);
  GC_CHANEDS* controller = GC_chanEds(p_Channel);
  if (controller == nullptr) return false;
  const bool read = GC_EDS_PORT_ReadChannelController(p_Channel, isCan, controller);
  controller->Position = p_Channel;
  controller->ChannelIsProxy = false;
  if (!read) return false;
  controller->HasIntegrity = GC_INTERNL_op_CheckChannelEDSIntegrity(p_Channel);
  return controller->HasIntegrity;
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
