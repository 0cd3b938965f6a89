// The detector domain (TCD) of each channel: autozero, the filament temperature limit, the simulated
// chromatogram and the last autozero value. The domain takes these writes without an answer; a
// channel without a detector ignores them and reads its defaults.
#include "RouteAdapters.h"
#include "Routes.h"
#include "TCD_Bridge.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "TCD";

ParameterRoute both(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, kKey, r, false}; }
ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }

}  // namespace

Owner detectorOwner() {
  Owner o{"detector", {}, {}, nullptr};
  constexpr At Ch = At::kChannel;
  o.parameters = {
      both(216, {readAt<Ch, SYS_ON_OFF_t, TCD_BRIDGE_ReadAutozeroState>,
                 writeTakenAt<Ch, SYS_ON_OFF_t, TCD_BRIDGE_WriteAutozeroState>}),
      both(217, {readAt<Ch, i_t, TCD_BRIDGE_ReadMaxFilamentTemperature>,
                 writeTakenAt<Ch, i_t, TCD_BRIDGE_WriteMaxFilamentTemperature>}),
      both(219, {readAt<Ch, SYS_ON_OFF_t, TCD_BRIDGE_ReadSimMode>, writeTakenAt<Ch, SYS_ON_OFF_t, TCD_BRIDGE_WriteSimMode>}),
      reads(307, {readAt<Ch, r_t, TCD_BRIDGE_ReadAutozeroValueStatus>, nullptr}),
  };
  return o;
}

}  // namespace psroutes
