// The minimal temperature of a heated zone while the instrument is in a pressure error or a channel
// is disabled: the zone's record shows 30 degC, and afterwards the stored set point again.
#include "ChannelControlServices.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "PdbshBridge.h"

void GC_TZ_UseMinimalTemperature(int p_Channel, bool p_Enable, SYS_TZONE_t p_Type) {
  r_t* setpoint = nullptr;
  SYS_PDB_INDEX_t stored = SYS_PDB_INDEX_COL_TEMP_e;
  if (p_Type == SYS_TZONE_INLET1_e) {
    if (GC_HSL* hsl = GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER)) setpoint = &hsl->SetpointTemperature;
    stored = SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e;
  } else if (p_Type == SYS_TZONE_COLUMN_e) {
    if (GC_HC* hc = GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, p_Channel)) setpoint = &hc->SetpointTemperature;
  } else if (p_Type == SYS_TZONE_INJECTOR_e) {
    if (GC_HI* hi = GC_byPosition<GC_HI>(GC_HI_CLASS_NUMBER, p_Channel)) setpoint = &hi->SetpointTemperature;
    stored = SYS_PDB_INDEX_INJ_TEMP_e;
  }
  if (setpoint != nullptr) {
    const int channel = p_Type == SYS_TZONE_INLET1_e ? 0 : p_Channel;
    *setpoint = p_Enable ? 30.0 : static_cast<r_t>(static_cast<i_t>(PDBSH_ReadReal(channel, stored)));
  }
  TZ_BRIDGE_UseMinimalTemperature(p_Channel, p_Enable, p_Type);
}
