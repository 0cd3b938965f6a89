// The detector domain (TCD) of each channel: autozero, the filament temperature limit, the amplifier
// gain, the simulated chromatogram, the signal's smoothing (its low-pass length) and the detector's
// read-outs. The domain takes these writes without an answer, but for the smoothing, which it refuses
// outside 1-16; a channel without a detector ignores them and reads its defaults (the smoothing is
// refused there).
#include <array>

#include "ParameterServer.h"
#include "RouteAdapters.h"
#include "Routes.h"
#include "TCD_Bridge.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "TCD";

ParameterRoute both(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, kKey, r, false}; }
ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }

i_t channelOf(unsigned long channel) { return static_cast<i_t>(channel); }

// A fixed gain travels as its factor (a quarter as 0), in the order of the gain settings.
constexpr std::array<long, 7> kGainFactors{0, 1, 4, 16, 64, 256, 1024};
// The fixed gain in force before automatic range, per channel (routes run under the data lock):
// leaving automatic range goes back to it; before any, to the gain automatic range starts from.
std::array<SYS_PGA_SETTING_t, 5> fixedGains{SYS_PGA_SETTING_TENTWENTYFOUR_e, SYS_PGA_SETTING_TENTWENTYFOUR_e,
                                            SYS_PGA_SETTING_TENTWENTYFOUR_e, SYS_PGA_SETTING_TENTWENTYFOUR_e,
                                            SYS_PGA_SETTING_TENTWENTYFOUR_e};
SYS_PGA_SETTING_t& fixedGain(i_t channel) {
  return fixedGains[channel >= 1 && channel <= 4 ? static_cast<std::size_t>(channel) : 0];
}

long factorOf(SYS_PGA_SETTING_t gain) {
  const int g = static_cast<int>(gain);
  return g >= 0 && g < static_cast<int>(kGainFactors.size()) ? kGainFactors[static_cast<std::size_t>(g)] : -1;
}

bool gainOf(long factor, SYS_PGA_SETTING_t* gain) {
  for (std::size_t g = 0; g < kGainFactors.size(); ++g) {
    if (kGainFactors[g] == factor) {
      *gain = static_cast<SYS_PGA_SETTING_t>(g);
      return true;
    }
  }
  return false;
}

// 218: the fixed gain; in automatic range it reads the gain that leaving it would set.
unsigned long readSensitivity(unsigned long, unsigned long channel, unsigned long, double*, long* integer) {
  const i_t ch = channelOf(channel);
  const SYS_PGA_SETTING_t gain = TCD_BRIDGE_ReadGainSetting(ch);
  *integer = factorOf(gain == SYS_PGA_SETTING_AUTORANGE_e ? fixedGain(ch) : gain);
  return 0;
}
// A value between the factors is no gain of the amplifier: refused, the gain stays.
unsigned long writeSensitivity(unsigned long, unsigned long, unsigned long channel, unsigned long, double,
                               long integer) {
  SYS_PGA_SETTING_t gain = SYS_PGA_SETTING_AUTORANGE_e;
  if (!gainOf(integer, &gain)) return PS_FAILURE;
  TCD_BRIDGE_WriteGainSetting(channelOf(channel), gain);
  return 0;
}

// 220: automatic range on or off; off leaves a fixed gain as it is.
unsigned long readAutorange(unsigned long, unsigned long channel, unsigned long, double*, long* integer) {
  *integer = TCD_BRIDGE_ReadGainSetting(channelOf(channel)) == SYS_PGA_SETTING_AUTORANGE_e ? 1 : 0;
  return 0;
}
unsigned long writeAutorange(unsigned long, unsigned long, unsigned long channel, unsigned long, double,
                             long integer) {
  const i_t ch = channelOf(channel);
  const SYS_PGA_SETTING_t now = TCD_BRIDGE_ReadGainSetting(ch);
  if (integer != 0) {
    if (now != SYS_PGA_SETTING_AUTORANGE_e && factorOf(now) >= 0) fixedGain(ch) = now;
    TCD_BRIDGE_WriteGainSetting(ch, SYS_PGA_SETTING_AUTORANGE_e);
  } else if (now == SYS_PGA_SETTING_AUTORANGE_e) {
    TCD_BRIDGE_WriteGainSetting(ch, fixedGain(ch));
  }
  return 0;
}

// 310: the gain the last reading was taken at.
unsigned long readGainInUse(unsigned long, unsigned long channel, unsigned long, double*, long* integer) {
  *integer = factorOf(TCD_BRIDGE_ReadGainActual(channelOf(channel)));
  return 0;
}

// The filament temperature limit takes the detector's own range, once the domain has one.
constexpr std::uint32_t kMaxFilamentTemp = 217;
bool filamentLimits(unsigned long number, unsigned long, unsigned long, unsigned long, double* lower,
                    double* upper) {
  if (number != kMaxFilamentTemp) return false;
  const i_t lo = TCD_BRIDGE_ReadMinFilamentTemperatureSpec();
  const i_t hi = TCD_BRIDGE_ReadAbsoluteMaxFilamentTemperatureSpec();
  if (hi <= 0 || lo > hi) return false;
  *lower = lo;
  *upper = hi;
  return true;
}

}  // namespace

Owner detectorOwner() {
  Owner o{"detector", {}, {}, nullptr, [] { PsRegisterLimitOwner(kKey, filamentLimits); }};
  constexpr At Ch = At::kChannel;
  using Y = bool;
  o.parameters = {
      both(216, {readAt<Ch, SYS_ON_OFF_t, TCD_BRIDGE_ReadAutozeroState>,
                 writeTakenAt<Ch, SYS_ON_OFF_t, TCD_BRIDGE_WriteAutozeroState>}),
      both(kMaxFilamentTemp, {readAt<Ch, i_t, TCD_BRIDGE_ReadMaxFilamentTemperature>,
                              writeTakenAt<Ch, i_t, TCD_BRIDGE_WriteMaxFilamentTemperature>}),
      both(218, {readSensitivity, writeSensitivity}),
      both(219, {readAt<Ch, SYS_ON_OFF_t, TCD_BRIDGE_ReadSimMode>, writeTakenAt<Ch, SYS_ON_OFF_t, TCD_BRIDGE_WriteSimMode>}),
      both(220, {readAutorange, writeAutorange}),
      // The signal inverted between two run times (s).
      both(221, {readAt<Ch, SYS_ON_OFF_t, TCD_BRIDGE_ReadInvertSignal>,
                 writeTakenAt<Ch, SYS_ON_OFF_t, TCD_BRIDGE_WriteInvertSignal>}),
      both(224, {readAt<Ch, r_t, TCD_BRIDGE_ReadInvertSignalStart>, writeTakenAt<Ch, r_t, TCD_BRIDGE_WriteInvertSignalStart>}),
      both(225, {readAt<Ch, r_t, TCD_BRIDGE_ReadInvertSignalStop>, writeTakenAt<Ch, r_t, TCD_BRIDGE_WriteInvertSignalStop>}),
      // The signal's smoothing: its low-pass length.
      both(414, {readAt<Ch, i_t, TCD_BRIDGE_ReadLowPassSampleCount>, writeAt<Ch, i_t, TCD_BRIDGE_WriteLowPassSampleCount>}),
      // Read-outs of the bridge and its filament.
      reads(306, {readAt<Ch, r_t, TCD_BRIDGE_ReadExcitationVoltageStatus>, nullptr}),
      reads(307, {readAt<Ch, r_t, TCD_BRIDGE_ReadAutozeroValueStatus>, nullptr}),
      reads(309, {readAt<Ch, i_t, TCD_BRIDGE_ReadAdcValue>, nullptr}),
      reads(310, {readGainInUse, nullptr}),
      reads(312, {readAt<Ch, r_t, TCD_BRIDGE_GetFilamentCurrent>, nullptr}),
      reads(313, {readAt<Ch, r_t, TCD_BRIDGE_GetFilamentPositiveVoltage>, nullptr}),
      reads(314, {readAt<Ch, r_t, TCD_BRIDGE_GetFilamentNegativeVoltage>, nullptr}),
      reads(315, {readAt<Ch, Y, TCD_BRIDGE_GetTempProtectionActivated>, nullptr}),
  };
  return o;
}

}  // namespace psroutes
