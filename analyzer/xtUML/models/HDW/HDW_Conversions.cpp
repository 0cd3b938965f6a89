// ADC conversions of the hardware domain: codes to volts, sensor voltages to physical values.
#include <cmath>

#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "InstrumentServices.h"

namespace {

constexpr r_t kFullScale16 = 65535.0;
constexpr r_t kFullScale20 = 1048575.0;
constexpr i_t kHighResolutionPcb = 512;

struct NtcPoint {
  int degrees;
  r_t ohms;
};
// NTC resistance in 5 degree steps.
constexpr NtcPoint kNtc[] = {{-5, 19810}, {0, 15300}, {5, 11910}, {10, 9340}, {15, 7380}, {20, 5870},
                             {25, 4700},  {30, 3790}, {35, 3070}, {40, 2510}, {45, 2060}, {50, 1690},
                             {55, 1410},  {60, 1170}, {65, 980},  {70, 820},  {75, 700},  {80, 590},
                             {85, 500},   {90, 430},  {95, 370},  {100, 320}};
// Gives 22 points. The search below relies on the resistances falling strictly as the degrees
// rise.
constexpr int kNtcPoints = sizeof kNtc / sizeof kNtc[0];
constexpr r_t kNtcColdStep = 6060.0;  // ohms per 5 degrees below -5

}  // namespace

// The id selects the zero offset to subtract: 0 to 15 use S0, 16 to 79 the channel's own, 80 to
// 120 P. Other ids give 0.0, and without an amux record the offset counts as 0.
r_t HDW_INTERNAL_HDW_op_CodeToVolts(i_t p_ADCcode, i_t p_ADCid, bool p_InPeriodicMode) {
  const HDW_AMUX* amux = hdw::records().amux.get();
  const auto offset = [amux](i_t HDW_AMUX::*field) { return amux != nullptr ? amux->*field : 0; };
  if (p_ADCid >= 0 && p_ADCid <= 15) return (p_ADCcode - offset(&HDW_AMUX::Offset_S0)) / kFullScale16 * 2.5;
  if (p_ADCid >= 16 && p_ADCid <= 79) {
    static constexpr i_t HDW_AMUX::*kChannelOffsets[] = {&HDW_AMUX::Offset_S1, &HDW_AMUX::Offset_S2,
                                                         &HDW_AMUX::Offset_S3, &HDW_AMUX::Offset_S4};
    // Sixteen ids per channel: 16 gives channel 1 and 79 gives channel 4, so the offset index
    // stays within 0 to 3.
    const i_t channel = p_ADCid / 16;
    const r_t counts = p_ADCcode - offset(kChannelOffsets[channel - 1]);
    if (GC_BRIDGE_ReadChannelPCBType(channel) == kHighResolutionPcb) {
      // This board type spans 5 V, but its codes have 20 bits only in periodic mode: 1048575 there
      // and 65535 otherwise both give 5.0 V with no offset.
      return counts / (p_InPeriodicMode ? kFullScale20 : kFullScale16) * 5.0;
    }
    return counts / kFullScale16 * 2.5;
  }
  if (p_ADCid >= 80 && p_ADCid <= 120) return (p_ADCcode - offset(&HDW_AMUX::Offset_P)) / kFullScale16 * 2.5;
  return 0.0;
}

i_t HDW_INTERNAL_HDW_op_ConvertNTCReading2DegreesC(r_t p_Volts) {
  // Resistance from a divider with 4990 ohms on 2.5 V. At 1.25 V it is 4990 ohms, between the 20
  // and 25 degree points; interpolation gives 23.76, returned as 24.
  const r_t ohms = (2.5 - p_Volts) * 4990.0 / p_Volts;
  r_t degrees;
  if (ohms >= kNtc[0].ohms) {
    degrees = kNtc[0].degrees - (ohms - kNtc[0].ohms) * 5.0 / kNtcColdStep;
  } else {
    // Starting at 1 and stopping at the last point keeps both k - 1 and k inside the table.
    int k = 1;
    while (k < kNtcPoints - 1 && ohms < kNtc[k].ohms) ++k;
    // kNtc[k].ohms <= ohms < kNtc[k-1].ohms, or the 95-100 segment extrapolated below 370 ohms.
    degrees = kNtc[k].degrees - (ohms - kNtc[k].ohms) * 5.0 / (kNtc[k - 1].ohms - kNtc[k].ohms);
  }
  return static_cast<i_t>(std::trunc(degrees + 0.5));
}

r_t HDW_INTERNAL_HDW_op_ConvertPT100Reading2DegreesC(r_t p_Volts, r_t p_VoltsRef) {
  // The sensor's ohms come from a divider with 1000 ohms; 0.2 V of 2.2 V gives 100 ohms, hence 0
  // degrees.
  return (1000.0 * p_Volts / (p_VoltsRef - p_Volts) - 100.0) / 0.385;
}

r_t HDW_INTERNAL_HDW_op_ConvertPressureSensor2Pascal(r_t p_Offset, r_t p_Volts) {
  // A reading 2.15 V above the offset gives 689476 Pa.
  return (p_Volts - p_Offset) * 689.476 * 1000.0 / 2.15;
}

SYS_PGA_SETTING_t HDW_INTERNAL_HDW_op_ConvertIntToGain(i_t p_Value) {
  // A value of 1 is not passed through; it gets gain one from the fallback, like other unlisted
  // values.
  if (p_Value == 0 || (p_Value >= 2 && p_Value <= 6)) return static_cast<SYS_PGA_SETTING_t>(p_Value);
  return SYS_PGA_SETTING_ONE_e;
}
