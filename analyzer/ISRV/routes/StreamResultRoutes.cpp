// The latest result of every sample stream (AnyAppDomain's stream results): channel = stream position,
// step = normalised component (2400, 2401) or alarm (2402). A stream without a run reads 0.
#include "EnergyMeteringBridge.h"
#include "RouteAdapters.h"
#include "Routes.h"

namespace psroutes {
namespace {

// The read key on each route of this table. It points to a string literal, so routes can hold the
// pointer for as long as the program runs.
constexpr const char* kKey = "AnyAppInterface";
// Tells readAt which of the request's two indexes goes to the reader: here the channel, which
// carries the stream position. It has to be a compile-time constant because it is used as a
// template argument.
constexpr At kCh = At::kChannel;

// Builds a route for the single number n, first and last being equal. The write key is null, and
// callers pass a null write function in r as well, so these results can be read but not set.
ParameterRoute reads(std::uint32_t n, PsParameterRoute r) { return ParameterRoute{n, n, kKey, nullptr, r, false}; }

// The bridge readers take the component first and the stream second, the reverse of the request's
// channel and step. Channel 3 with step 5 therefore becomes Read(5, 3). Both are plain integers,
// so the compiler would not notice a swap. Only the real value is filled in; the integer is left
// as the caller had it.
template <r_t (*Read)(i_t, i_t)>
unsigned long readComponent(unsigned long, unsigned long stream, unsigned long component, double* real, long*) {
  *real = Read(static_cast<i_t>(component), static_cast<i_t>(stream));
  // This is the status, not the result: 0 means the read succeeded, and the value itself travels
  // through *real.
  return 0;
}

// Takes its indexes in the same reversed order as readComponent, alarm before stream, but answers
// through the integer and leaves the real value alone.
unsigned long readAlarm(unsigned long, unsigned long stream, unsigned long alarm, double*, long* integer) {
  *integer = ANYAPP_BRIDGE_ReadStreamAlarmIndex(static_cast<i_t>(alarm), static_cast<i_t>(stream)) ? 1 : 0;
  // Success even when no alarm is active; the alarm state is the 1 or 0 in *integer.
  return 0;
}

// Pastes NAME onto the bridge prefix, so STREAM_VALUE(2404, Compressibility) reads through
// ANYAPP_BRIDGE_ReadStreamCompressibility. Letter case counts: BTUHvAct and BTUhvAct are two
// different readers. It fits only readers that return r_t and take the stream alone, which is why
// the bool at 2403 and the i_t at 2478 are written out.
#define STREAM_VALUE(N, NAME) reads(N, {readAt<kCh, r_t, ANYAPP_BRIDGE_ReadStream##NAME>, nullptr})

}  // namespace

// Each number is written out rather than derived from its place in the list, so entries can be
// moved without changing what a client reads. Some numbers share a reader, for example 2409 and
// 2414 (RelDensReal) or 2415 and 2442 (AbsDensIdeal); changing such a reader changes both answers.
Owner streamResultsOwner() {
  // Starts with empty lists. The command list stays empty, so there is no command function to
  // give.
  Owner o{"application: stream results", {}, {}, nullptr};
  o.parameters = {
      reads(2400, {readComponent<ANYAPP_BRIDGE_ReadStreamCompESTD>, nullptr}),
      reads(2401, {readComponent<ANYAPP_BRIDGE_ReadStreamCompNorm>, nullptr}),
      reads(2402, {readAlarm, nullptr}),
      reads(2403, {readAt<kCh, bool, ANYAPP_BRIDGE_ReadStreamOverallAlarm>, nullptr}),
      STREAM_VALUE(2404, Compressibility),
      STREAM_VALUE(2405, WobbeSuperior),
      STREAM_VALUE(2406, ISOHs),
      STREAM_VALUE(2407, ISOHi),
      // Density and relative density as the run's family computed them (GPA/ASTM: real density, SG).
      STREAM_VALUE(2408, AbsDensReal),
      STREAM_VALUE(2409, RelDensReal),
      STREAM_VALUE(2410, WobbeInferior),
      STREAM_VALUE(2411, BTUHvAct),
      STREAM_VALUE(2412, BTUHvDry),
      STREAM_VALUE(2413, BTUHvWet),
      STREAM_VALUE(2414, RelDensReal),
      STREAM_VALUE(2415, AbsDensIdeal),
      STREAM_VALUE(2416, BTUSpecVolume),
      STREAM_VALUE(2417, BTUHvMJM3),
      STREAM_VALUE(2418, TotalESTD),
      STREAM_VALUE(2419, BTUhvAct),
      STREAM_VALUE(2420, BTUhvDry),
      STREAM_VALUE(2421, BTUhvWet),
      STREAM_VALUE(2422, BTUhvMJM3),
      STREAM_VALUE(2423, MolarMass),
      STREAM_VALUE(2424, DryCompressibility),
      STREAM_VALUE(2425, DryWobbe),
      STREAM_VALUE(2426, DryMolarMass),
      STREAM_VALUE(2427, SatuCompressibility),
      STREAM_VALUE(2428, SatuWobbe),
      STREAM_VALUE(2429, SatuMolarMass),
      STREAM_VALUE(2430, ISOHs_I),
      STREAM_VALUE(2431, ISOHi_I),
      STREAM_VALUE(2432, ISOHs_Molar),
      STREAM_VALUE(2433, ISOHi_Molar),
      STREAM_VALUE(2434, ISOHs_MASS),
      STREAM_VALUE(2435, ISOHi_MASS),
      STREAM_VALUE(2436, ISOSatuHs_I),
      STREAM_VALUE(2437, ISOSatuHi_I),
      STREAM_VALUE(2438, ISOSatuHs_Molar),
      STREAM_VALUE(2439, ISOSatuHi_Molar),
      STREAM_VALUE(2440, ISOSatuHs_MASS),
      STREAM_VALUE(2441, ISOSatuHi_MASS),
      STREAM_VALUE(2442, AbsDensIdeal),
      STREAM_VALUE(2443, RelDensIdeal),
      STREAM_VALUE(2444, DryAbsDensIdeal),
      STREAM_VALUE(2445, DryRelDensIdeal),
      STREAM_VALUE(2446, DryAbsDensReal),
      STREAM_VALUE(2447, DryRelDensReal),
      STREAM_VALUE(2448, SatuAbsDensIdeal),
      STREAM_VALUE(2449, SatuRelDensIdeal),
      STREAM_VALUE(2450, SatuAbsDensReal),
      STREAM_VALUE(2451, SatuRelDensReal),
      STREAM_VALUE(2452, SatuWobbeInferior),
      STREAM_VALUE(2453, BTUHv_I),
      STREAM_VALUE(2454, BTUhv_I),
      STREAM_VALUE(2455, BTUHv_Molar),
      STREAM_VALUE(2456, BTUhv_Molar),
      STREAM_VALUE(2457, BTUHv_Mass),
      STREAM_VALUE(2458, BTUhv_Mass),
      STREAM_VALUE(2459, BTUDryHv_I),
      STREAM_VALUE(2460, BTUDryhv_I),
      STREAM_VALUE(2461, BTUDryHv_Molar),
      STREAM_VALUE(2462, BTUDryhv_Molar),
      STREAM_VALUE(2463, BTUDryHv_Mass),
      STREAM_VALUE(2464, BTUDryhv_Mass),
      STREAM_VALUE(2465, BTUSatuHv_I),
      STREAM_VALUE(2466, BTUSatuhv_I),
      STREAM_VALUE(2467, BTUSatuHv_Molar),
      STREAM_VALUE(2468, BTUSatuhv_Molar),
      STREAM_VALUE(2469, BTUSatuHv_Mass),
      STREAM_VALUE(2470, BTUSatuhv_Mass),
      STREAM_VALUE(2471, BTUGPM),
      STREAM_VALUE(2472, BTUDrySpecVolume),
      STREAM_VALUE(2473, BTUDryGPM),
      STREAM_VALUE(2474, BTUSatuSpecVolume),
      STREAM_VALUE(2475, BTUSatuGPM),
      STREAM_VALUE(2476, ISOSatuHs),
      STREAM_VALUE(2477, ISOSatuHi),
      // The three calorie units packed: (ISO x 16 + GPA) x 16 + GPA mass.
      reads(2478, {readAt<kCh, i_t, ANYAPP_BRIDGE_ReadStreamCalorieUnit>, nullptr}),
      STREAM_VALUE(2479, ActWatMolar),
      STREAM_VALUE(2480, ISOSatuWatMolar),
      STREAM_VALUE(2481, BTUHvDryMJM3),
      STREAM_VALUE(2482, BTUhvDryMJM3),
      STREAM_VALUE(2483, BTUHvWetMJM3),
      STREAM_VALUE(2484, BTUhvWetMJM3),
      STREAM_VALUE(2485, BTUZair),
      // GPA/ASTM saturated and actual densities share the record's fields with the ISO family's.
      STREAM_VALUE(2487, SatuRelDensReal),
      STREAM_VALUE(2488, SatuAbsDensIdeal),
      STREAM_VALUE(2489, AbsDensReal),
      STREAM_VALUE(2490, SatuAbsDensReal),
      STREAM_VALUE(2491, ISOWobbeSuperiorIdeal),
      STREAM_VALUE(2492, ISOSatuWobbeSuperiorIdeal),
      STREAM_VALUE(2493, ISOWobbeInferiorIdeal),
      STREAM_VALUE(2494, ISOSatuWobbeInferiorIdeal),
  };
  return o;
}

#undef STREAM_VALUE

}  // namespace psroutes
