// The write side of the in-memory data-sheet ports, the column descriptions, and what the
// data-sheet bridges ask of the CAN boards and tell the detector domain (recorded as calls).
#include "Answer.h"
#include "FakeDataSheets.h"
#include "GC_DataSheetNeighbours.h"

namespace {
i_t recorded(i_t channel, bool isCan, GC_EdsField field, double value, int index = -1) {
  fakeeds::Boards& b = fakeeds::boards();
  b.writes.push_back({channel, isCan, field, value, index});
  return b.failing.count(field) != 0 ? -1 : 0;
}
}  // namespace

i_t GC_EDS_PORT_Write(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, r_t p_Value) {
  return recorded(p_Channel, p_IsCan, p_Field, p_Value);
}

i_t GC_EDS_PORT_WriteDate(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, i_t p_Day, i_t p_Month, i_t p_Year) {
  return recorded(p_Channel, p_IsCan, p_Field, p_Day * 10000.0 + p_Month * 100.0 + p_Year);
}

int GC_EDS_PORT_ReadIndexed(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, i_t p_Index) {
  fakeeds::Boards& b = fakeeds::boards();
  b.writes.push_back({p_Channel, p_IsCan, p_Field, -1.0, p_Index});  // board accesses, reads included
  return b.userBytes[p_Channel * 1000 + p_Index];
}

i_t GC_EDS_PORT_WriteIndexed(i_t p_Channel, bool p_IsCan, GC_EdsField p_Field, i_t p_Index, i_t p_Value) {
  fakeeds::Boards& b = fakeeds::boards();
  const i_t result = recorded(p_Channel, p_IsCan, p_Field, p_Value, p_Index);
  if (result == 0) b.userBytes[p_Channel * 1000 + p_Index] = p_Value;
  return result;
}

bool GC_EDS_PORT_ReadColumnDescription(i_t p_Channel, bool, GC_COLDESCR* p_Record) {
  fakeeds::Boards& b = fakeeds::boards();
  ++b.reads;
  for (int k = 0; k < 40; ++k) p_Record->Character[k] = b.description[p_Channel].Character[k];
  return true;
}

// Weak: a test that links the real hardware domain takes its answers.
__attribute__((weak)) bool HDW_CHANNEL_GetChannelControllerLTMCompatible(i_t p_Channel) {
  return doubles::answer<bool>(__func__, 0, p_Channel);
}
__attribute__((weak)) bool HDW_CHANNEL_GetAnalyticalModuleLTMCompatible(i_t p_Channel) {
  return doubles::answer<bool>(__func__, 0, p_Channel);
}
void TCD_BRIDGE_SetBoostFactor(i_t p_BoostFactor, i_t p_Channel) { doubles::note(__func__, p_BoostFactor, p_Channel); }
void TCD_BRIDGE_SetFilamentResistance(i_t p_Channel, i_t p_Resistance) {
  doubles::note(__func__, p_Channel, p_Resistance);
}
