/*
 * Converts carrier gas pressures between Pa and the unit set in the shared configuration, turns
 * stored codes into display texts, fills the shared method with defaults and derives times from
 * its channels. The helpers keep no state of their own: the configuration and method are fetched
 * from Osprey on every call, so a changed pressure unit takes effect at the next call. Both
 * conversions end in the same checked rounding to a 32-bit integer. The final-time calculation
 * reports a bad pressure program through negative return values, while a bad argument or an
 * overflow throws a RuntimeError.
 */
#include "MethodHelpers.h"
#include "NeededObject.h"

#include "OspreyModule.h"
#include "RuntimeError.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::int16_t kPressureUnitKPA = 0;
constexpr std::int16_t kPressureUnitPSI = 1;
constexpr double kKpaPsiConversion = 14.5038;
constexpr std::int32_t kErrorEgcFinalHigherThanInitial = 13;
constexpr std::int32_t kErrorInvalidRiseP = 10;
constexpr std::int32_t kErrorInitialAndRiseHigherThanRuntime = 14;

std::int16_t pressUnit() { return needed(Osprey::GetConfig(), "Osprey")->PressUnit(); }

// To the nearest 32-bit integer, halves to the even neighbour; overflow outside the range.
std::int32_t roundToLong(double v) {
  // With the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
  const double r = std::nearbyint(v);
  // The test is written as a negated "in range" so that NaN, which fails every comparison, also
  // ends as an overflow instead of reaching the cast.
  if (!(r >= static_cast<double>(std::numeric_limits<std::int32_t>::min()) &&
        r <= static_cast<double>(std::numeric_limits<std::int32_t>::max())))
    throw RuntimeError(RuntimeError::Overflow, "pressure");
  return static_cast<std::int32_t>(r);
}

// An automation value as a number: a numeric text converts (blanks around it allowed), any other
// text is a type mismatch.
double toNumber(const PressureArgument& value) {
  if (const double* d = std::get_if<double>(&value)) return *d;
  const std::string& text = std::get<std::string>(value);
  const char* begin = text.c_str();
  char* end = nullptr;
  // strtod reports a range error only through errno and never resets it, so an older error has to
  // be cleared first.
  errno = 0;
  const double d = std::strtod(begin, &end);
  // No character was consumed: the text is empty, blank or does not start with a number.
  if (end == begin) throw RuntimeError(RuntimeError::TypeMismatch, "pressure");
  while (*end == ' ' || *end == '\t') ++end;
  if (*end != '\0') throw RuntimeError(RuntimeError::TypeMismatch, "pressure");
  // ERANGE is also possible for a result too close to zero; such a value is kept, and only an
  // infinite one is an overflow.
  if (errno == ERANGE && std::isinf(d)) throw RuntimeError(RuntimeError::Overflow, "pressure");
  return d;
}

}  // namespace

// From the user's unit to Pa: 50 kPa gives 50000, and 7 PSI gives 700000 / 14.5038 = 48263.2,
// rounded to 48263. With any other unit the number is only rounded, not scaled.
std::int32_t MethodHelpers::GetUIEgcPressureValue(const PressureArgument& vPressure) {
  double v = toNumber(vPressure);
  const std::int16_t unit = pressUnit();
  if (unit == kPressureUnitKPA)
    v = v * 1000.0;
  else if (unit == kPressureUnitPSI)
    v = v * 100000.0 / kKpaPsiConversion;
  return roundToLong(v);
}

// The inverse of GetUIEgcPressureValue, but rounded to whole user units, so detail is lost: at kPa
// both 50000 and 50400 Pa give 50. The argument is only read, although it is passed by reference.
std::int32_t MethodHelpers::GetMetPressureValue(std::int32_t& lPressurePa) {
  double v = static_cast<double>(lPressurePa);
  const std::int16_t unit = pressUnit();
  if (unit == kPressureUnitKPA)
    v = v / 1000.0;
  else if (unit == kPressureUnitPSI)
    v = kKpaPsiConversion * v / 100000.0;
  return roundToLong(v);
}

std::string MethodHelpers::GetPressureDim() {
  switch (pressUnit()) {
    case kPressureUnitKPA: return "kPa";
    case kPressureUnitPSI: return "PSI";
    default: return std::string();
  }
}

std::string MethodHelpers::GetCarrierGas(std::int16_t& nCarrierGas) {
  switch (nCarrierGas) {
    case 0: return "Helium";
    case 1: return "Hydrogen";
    case 2: return "Nitrogen";
    case 3: return "Argon";
    default: return std::string();
  }
}

// Code 0, which MethodDefaultSettings stores, and every code outside 1 to 4 read as "Auto".
std::string MethodHelpers::GetSensitivity(std::int16_t& nSensitivity) {
  switch (nSensitivity) {
    case 1: return "Low";
    case 2: return "Medium";
    case 3: return "High";
    case 4: return "Extra high";
    default: return "Auto";
  }
}

void MethodHelpers::MethodDefaultSettings() {
  const auto method = needed(Osprey::GetMethod(), "Osprey");
  const std::int16_t unit = pressUnit();
  method->SamplingTime(10);
  method->SampleInletTemp(30);
  method->StabilizingTime(5);
  method->PressurizingTime(120);
  method->EquilibrationTime(40);
  method->PostPumpDelayTime(40);
  for (int c = 1; c <= CMethod::kChannels; ++c) {
    const auto ch = method->Channel(c);
    ch->ColTemp(30);
    ch->InjTemp(30);
    ch->InjTime(100);
    ch->BFTime(0.0);
    ch->DetectorOn(true);
    ch->InvertSignal(false);
    ch->Sensitivity(0);
    ch->LimitCheckON(true);
    ch->EgcProgrammed(false);
    ch->EgcInitTime(0);
    // With any other unit the three pressures keep their present values, while all the other
    // defaults are still set.
    if (unit == kPressureUnitKPA || unit == kPressureUnitPSI) {
      const std::int32_t p = unit == kPressureUnitKPA ? 50 : 7;
      ch->EgcInitP(p);
      ch->EgcRiseP(0);
      ch->EgcFinalP(p);
    }
    ch->Runtime(60);
    ch->PostSwitchValveDelayTime(40);
  }
  for (int a = 1; a <= CMethod::kAnalogInputs; ++a) {
    const auto aux = method->AUX(a);
    aux->Offset(0.0);
    aux->ScaleFac(1.0);
  }
}

std::int32_t MethodHelpers::GetMaxChannelRunTime(std::int16_t& nChanMaxRunTime) {
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  const auto method = needed(Osprey::GetMethod(), "Osprey");
  // Stays 0, together with a returned time of 0, when no channel is in use or no used channel has
  // a run time above zero.
  nChanMaxRunTime = 0;
  std::int32_t longest = 0;
  for (int c = 1; c <= CMethod::kChannels; ++c) {
    if (!config->Channel(c)->IsUsed()) continue;
    const auto ch = method->Channel(c);
    // Only a strictly longer time replaces the maximum: the lowest channel wins a tie.
    if (ch->Runtime() > longest) {
      longest = ch->Runtime();
      nChanMaxRunTime = static_cast<std::int16_t>(ch->ChannelNumber());
    }
  }
  return longest;
}

// Run time left after the initial hold and the pressure ramp. From 50000 to 80000 at a rise of
// 30000 the ramp takes 30000 * 60 / 30000 = 60; with Runtime 200 and EgcInitTime 20 the result is
// 120. Callers must test for a negative value, which is an error code with its sign reversed; 0 is
// a valid result.
float MethodHelpers::GetCalcPressureFinalTime(std::int32_t& lChannel) {
  const auto ch = needed(Osprey::GetMethod(), "Osprey")->Channel(lChannel);
  if (!ch) throw RuntimeError(RuntimeError::InvalidProcedureCall, "channel");
  // Subtracted in 64 bits, because the difference of two 32-bit pressures may not fit in 32 bits;
  // the range check then turns that case into a run-time error.
  const std::int64_t diff = static_cast<std::int64_t>(ch->EgcFinalP()) - ch->EgcInitP();
  if (diff < std::numeric_limits<std::int32_t>::min() || diff > std::numeric_limits<std::int32_t>::max())
    throw RuntimeError(RuntimeError::Overflow, "pressure difference");
  const float dP = static_cast<float>(diff);
  // Equal pressures end here too, with -13, before the rise is looked at.
  if (!(dP > 0.0f)) return -static_cast<float>(kErrorEgcFinalHigherThanInitial);
  // This must come before the division below, which would otherwise divide by a zero rise.
  if (!(ch->EgcRiseP() > 0)) return -static_cast<float>(kErrorInvalidRiseP);
  const float tR = static_cast<float>(static_cast<double>(dP) * 60.0 / ch->EgcRiseP());
  const float rest = static_cast<float>(ch->Runtime()) - static_cast<float>(ch->EgcInitTime()) - tR;
  if (rest < 0.0f) return -static_cast<float>(kErrorInitialAndRiseHigherThanRuntime);
  return rest;
}
