// Values read back from the parameter database and the data sheets are checked before the
// instrument acts on them: a damaged file must not give a negative run time or an unknown gas.
#include "GC_Internal.h"

#include <ace/Log_Msg.h>

namespace gcsafe {

i_t time(i_t stored, i_t startValue, i_t channel, const char* name) {
  if (stored >= 0) return stored;
  ACE_ERROR((LM_ERROR, "%t Stored %s %d of channel %d is negative: %d used\n", name, stored, channel, startValue));
  return startValue;
}

SYS_CARRIER_GAS_TYPE_t carrierGas(SYS_CARRIER_GAS_TYPE_t stored, i_t channel) {
  if (stored >= SYS_CARRIER_GAS_TYPE_HE_e && stored <= SYS_CARRIER_GAS_TYPE_AR_e) return stored;
  ACE_ERROR((LM_ERROR, "%t Stored carrier gas %d of channel %d is unknown: helium used\n", static_cast<int>(stored),
             channel));
  return SYS_CARRIER_GAS_TYPE_HE_e;
}

SYS_ON_OFF_t onOff(SYS_ON_OFF_t stored, i_t channel) {
  if (stored == SYS_ON_OFF_OFF_e || stored == SYS_ON_OFF_ON_e) return stored;
  ACE_ERROR((LM_ERROR, "%t Stored TCD state %d of channel %d is unknown: off used\n", static_cast<int>(stored),
             channel));
  return SYS_ON_OFF_OFF_e;
}

SYS_DET_TYPE_t detectorType(SYS_DET_TYPE_t read) {
  return (read >= SYS_DET_TYPE_TCD_e && read <= SYS_DET_TYPE_NONE_e) ? read : SYS_DET_TYPE_OTHER_e;
}

SYS_INJ_TYPE_t injectorType(SYS_INJ_TYPE_t read) {
  return (read == SYS_INJ_TYPE_VTI_e || read == SYS_INJ_TYPE_OTHER_e || read == SYS_INJ_TYPE_VTI_KNB_e)
             ? read
             : SYS_INJ_TYPE_OTHER_e;
}

}  // namespace gcsafe
