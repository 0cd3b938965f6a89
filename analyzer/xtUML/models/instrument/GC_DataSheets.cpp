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
