// The temperature zones' control constants (gain Kp, Ki, Kd and the control band) of the heated sample
// line (the instrument's zone, channel 0), and of a channel's column and injector. The zones take the
// four constants together, so a write of one sends it with the three the zone holds now; the zones give
// no answer, so a write succeeds only when the zone reads back what was sent. A zone that is not there
// (no zone on the channel, or a board zone of a channel without a board) reads -1 in all four: a write
// there is refused, or a written -1 would read back as taken.
#include <algorithm>
#include <iterator>

#include "RouteAdapters.h"
#include "Routes.h"
#include "TZ_Bridge.h"

namespace psroutes {
namespace {

constexpr const char* kKey = "TZ";
constexpr i_t kNoZone = -1;

enum Term { kP, kI, kD, kBand };

i_t zoneChannel(bool instrument, unsigned long channel) { return instrument ? 0 : static_cast<i_t>(channel); }

i_t readTerm(i_t channel, SYS_TZONE_t zone, Term term) {
  switch (term) {
    case kP: return TZ_BRIDGE_ReadControlP(channel, zone);
    case kI: return TZ_BRIDGE_ReadControlI(channel, zone);
    case kD: return TZ_BRIDGE_ReadControlD(channel, zone);
    case kBand: break;
  }
  return TZ_BRIDGE_ReadControlBand(channel, zone);
}

template <SYS_TZONE_t Zone, bool Instrument, Term T>
unsigned long readConstant(unsigned long, unsigned long channel, unsigned long, double*, long* integer) {
  *integer = readTerm(zoneChannel(Instrument, channel), Zone, T);
  return 0;
}

template <SYS_TZONE_t Zone, bool Instrument, Term T>
unsigned long writeConstant(unsigned long, unsigned long, unsigned long channel, unsigned long, double, long integer) {
  const i_t ch = zoneChannel(Instrument, channel);
  i_t terms[4] = {readTerm(ch, Zone, kP), readTerm(ch, Zone, kI), readTerm(ch, Zone, kD), readTerm(ch, Zone, kBand)};
  if (std::all_of(std::begin(terms), std::end(terms), [](i_t t) { return t == kNoZone; })) return answer(false);
  terms[T] = static_cast<i_t>(integer);
  TZ_BRIDGE_UpdateControlConstants(terms[kBand], ch, terms[kD], terms[kI], terms[kP], Zone);
  return answer(readTerm(ch, Zone, T) == terms[T]);
}

template <SYS_TZONE_t Zone, bool Instrument, Term T>
ParameterRoute constant(std::uint32_t n) {
  return ParameterRoute{n, n, kKey, kKey,
                        {readConstant<Zone, Instrument, T>, writeConstant<Zone, Instrument, T>}, false};
}

template <SYS_TZONE_t Zone, bool Instrument>
void addZone(std::vector<ParameterRoute>& routes, std::uint32_t first) {
  routes.push_back(constant<Zone, Instrument, kP>(first));
  routes.push_back(constant<Zone, Instrument, kI>(first + 1));
  routes.push_back(constant<Zone, Instrument, kD>(first + 2));
  routes.push_back(constant<Zone, Instrument, kBand>(first + 3));
}

}  // namespace

Owner temperatureZonesOwner() {
  Owner o{"temperature zones: control constants of the sample line, column and injector", {}, {}, nullptr};
  addZone<SYS_TZONE_INLET1_e, true>(o.parameters, 400);
  addZone<SYS_TZONE_COLUMN_e, false>(o.parameters, 404);
  addZone<SYS_TZONE_INJECTOR_e, false>(o.parameters, 408);
  return o;
}

}  // namespace psroutes
