// Analog inputs: value = Factor x the external input's voltage + Offset, latched at sampling.
#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "InstrumentServices.h"

void ANYAPP_ANINCONV_op_LatchAtSampling() {
  const ANYAPP_CFG* cfg = ANYAPP_Config();
  const i_t n = cfg == nullptr ? 0 : cfg->AnalogInputChannels;
  for (i_t row = 1; row <= n; ++row) {
    if (ANYAPP_ANINCONV* a = ANYAPP_AnInRow(row)) {
      a->ComputedSignalAtSampling = a->Factor * GC_BRIDGE_ReadExternalAnalogInput(a->SignalID) + a->Offset;
    }
  }
}
