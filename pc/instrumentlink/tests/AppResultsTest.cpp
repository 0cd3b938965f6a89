// The application's result objects: sample and peak results, application status and the
// energy-metering results. Every property is found by pcfile.py (written from the record tables) at
// its field's offset and type, records written by Python read back into the same properties and
// travel unchanged, and the index, text, RecVersion and IsDataChanged rules hold.
#include "AnyAppStatus.h"
#include "Cp1252.h"
#include "EMResults.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"
#include "SampleResults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <type_traits>
#include <unistd.h>

namespace {

using namespace recordtest;
using Fields = std::map<std::string, pcfile::Field>;

// Field k's own value: distinct numbers, texts "N<k>", Booleans True.
template <class V> V valueFor(int k);
// A flag has no room for a distinct value, so a Boolean read from a neighbouring field would go
// unseen here; indexedOf replaces this with a pattern for arrays.
template <> bool valueFor<bool>(int) { return true; }
template <> VariantBool valueFor<VariantBool>(int) { return true; }
// Stays within 10 to 209, so it fits the byte and is never zero, but it repeats every 200: k = 195
// gives 205 and k = 200 gives 10 again.
template <> std::uint8_t valueFor<std::uint8_t>(int k) { return static_cast<std::uint8_t>(10 + k % 200); }
// The longest list, the sample with its peaks, has 2319 entries, so the largest value is 1000 +
// 2318 = 3318, well inside 16 bits.
template <> std::int16_t valueFor<std::int16_t>(int k) { return static_cast<std::int16_t>(1000 + k); }
// Starts above 65535 on purpose of range: a value stored or decoded in 16 bits cannot come back
// equal.
template <> std::int32_t valueFor<std::int32_t>(int k) { return 200000 + k; }
// Quarters, and the halves used for float, are exact in binary. They survive widening and the
// reader's text unchanged, which lets the checks use EXPECT_EQ instead of a tolerance.
template <> double valueFor<double>(int k) { return k + 0.25; }
template <> float valueFor<float>(int k) { return static_cast<float>(k) + 0.5f; }
template <> std::string valueFor<std::string>(int k) { return "N" + std::to_string(k); }

// One property, named as the reader names its field.
template <class C>
struct Prop {
  // Num and Flag go through num and expect, the two text kinds through text and expectText.
  // NulText is compared up to its NUL, PaddedText over the full 20 characters with its blanks.
  enum Kind { Num, Flag, NulText, PaddedText };
  std::string field;
  Kind kind = Num;
  // Numbers of each type are compared as double, which holds 32-bit integers and floats exactly.
  // Left empty for texts.
  std::function<double(const C&)> num;  // Flag: -1 or 0
  // Empty unless the property is a text. Callers test it to tell texts from numbers, so it must
  // not be filled for a number; calling it while empty would throw.
  std::function<std::string(const C&)> text;
  // Takes the position k, not a value. A check has to use the same k for expect or expectText, so
  // set and check must walk the same list in the same order.
  std::function<void(C&, int)> set;
  // What set(k) stores: a number (Flag: -1 or 0), or a text.
  std::function<double(int)> expect;
  std::function<std::string(int)> expectText;
  // Double properties only: any value, as it is.
  std::function<void(C&, double)> letDouble;
  // Filled together with letDouble and only for V = double. A float is left out because widening
  // it would not keep eight bytes of its own to compare.
  std::function<double(const C&)> getDouble;
};

// Built once per class and value type: the lambdas of each property's macro only pass through.
template <class C, class V>
Prop<C> propOf(const std::string& field, std::function<V(const C&)> get, std::function<void(C&, V)> set,
               typename Prop<C>::Kind textKind) {
  // Both Boolean types are handled alike, so a property may change from one to the other without
  // touching its entry in the lists.
  constexpr bool isFlag = std::is_same_v<V, bool> || std::is_same_v<V, VariantBool>;
  Prop<C> p;
  p.field = field;
  // The choice has to be made at compile time: a getter returning a string cannot be cast to
  // double, nor one returning a number be stored in text, so the branch not taken must not be
  // compiled.
  if constexpr (std::is_same_v<V, std::string>) {
    // textKind matters only for strings; for numbers and flags the argument is ignored.
    p.kind = textKind;
    p.text = get;
  } else if constexpr (isFlag) {
    p.kind = Prop<C>::Flag;
    // True counts as -1 because checkWritten compares this with the number the reader prints for a
    // Boolean field.
    p.num = [get](const C& o) { return get(o) ? -1.0 : 0.0; };
  } else {
    p.num = [get](const C& o) { return static_cast<double>(get(o)); };
  }
  if constexpr (std::is_same_v<V, double>) {
    p.letDouble = set;
    p.getDouble = get;
  }
  // The setter is captured by value, so the entry stays usable after this function has returned
  // and can be copied into other lists.
  p.set = [set](C& o, int k) { set(o, valueFor<V>(k)); };
  if constexpr (std::is_same_v<V, std::string>)
    p.expectText = [](int k) { return valueFor<V>(k); };
  else if constexpr (isFlag)
    p.expect = [](int) { return -1.0; };
  else
    p.expect = [](int k) { return static_cast<double>(valueFor<V>(k)); };
  return p;
}

// The macros' lambdas capture nothing: as function pointers they add no instantiations per property.
template <class C, class G, class S>
Prop<C> prop(const std::string& field, G get, S set, typename Prop<C>::Kind textKind = Prop<C>::NulText) {
  using V = std::decay_t<decltype(get(std::declval<const C&>()))>;
  // V comes from what the getter returns. Converting the setter to a pointer with parameter V
  // fixes the type of its auto argument, so the let receives exactly the type the get returns.
  // This works only while the lambdas capture nothing.
  V (*g)(const C&) = get;
  void (*s)(C&, V) = set;
  return propOf<C, V>(field, g, s, textKind);
}

// Elements 0..count-1 of an indexed property; Booleans set in a pattern, so a shifted element shows.
template <class C, class V>
void indexedOf(std::vector<Prop<C>>& out, const std::string& field, int count, V (*get)(const C&, int),
               void (*set)(C&, int, V)) {
  constexpr bool isFlag = std::is_same_v<V, bool> || std::is_same_v<V, VariantBool>;
  // Element i becomes an entry of its own, named like "DigitalInput[3]". That spelling must match
  // the reader's, since the name is the key checkWritten looks up.
  for (int i = 0; i < count; ++i) {
    auto p = propOf<C, V>(field + "[" + std::to_string(i) + "]", [get, i](const C& o) { return get(o, i); },
                          [set, i](C& o, V v) { set(o, i, v); }, Prop<C>::NulText);
    if constexpr (isFlag) {
      // The pattern ignores k and follows the index: elements 0, 2 and 3 are True, 1 and 4 are
      // False. set and expect have to be replaced together, or the check would expect -1 for an
      // element that was set to False.
      p.set = [set, i](C& o, int) { set(o, i, V(i % 3 != 1)); };
      p.expect = [i](int) { return i % 3 != 1 ? -1.0 : 0.0; };
    }
    out.push_back(p);
  }
}

// The indexed counterpart of prop: V is deduced from the getter called with an index, and the
// lambdas turn into plain pointers so that indexedOf is compiled once per class and value type.
template <class C, class G, class S>
void indexed(std::vector<Prop<C>>& out, const std::string& field, int count, G get, S set) {
  using V = std::decay_t<decltype(get(std::declval<const C&>(), 0))>;
  V (*g)(const C&, int) = get;
  void (*s)(C&, int, V) = set;
  indexedOf<C, V>(out, field, count, g, s);
}

// Get and let are overloads of one name, so the lambdas pick them by argument count. The body must
// not use a local variable, because prop needs a lambda without captures.
#define P(C, field, Name) prop<C>(field, [](const C& o) { return o.Name(); }, [](C& o, auto v) { o.Name(v); })
#define PADDED(C, field, Name) \
  prop<C>(field, [](const C& o) { return o.Name(); }, [](C& o, auto v) { o.Name(v); }, Prop<C>::PaddedText)
// The index is narrowed to 16 bits explicitly; the counts passed in this document's lists are at
// most 44, so nothing is lost.
#define IDX(C, out, field, Name, count)                                                  \
  indexed<C>(out, field, count, [](const C& o, int i) { return o.Name(static_cast<std::int16_t>(i)); }, \
             [](C& o, int i, auto v) { o.Name(static_cast<std::int16_t>(i), v); })

using Sample = CAnyAppSampleResults;
using PeakR = CAnyAppPeakResults;
using Status = CAnyAppStatus;
using EM = CAnyAppEMResults;

std::vector<Prop<PeakR>> peakProps(const std::string& prefix) {
  using C = PeakR;
  // The prefix lets one list serve a peak alone (empty prefix) and a peak inside the sample block,
  // where Peak 5 gives names such as "Peak5.R1.Area".
  const std::string r1 = prefix + "R1.", r2 = prefix + "R2.";
  return {P(C, r1 + "PeakName", PeakName),
          P(C, r1 + "Channel", Channel),
          P(C, r1 + "Retention", Retention),
          P(C, r1 + "Area", Area),
          P(C, r1 + "Height", Height),
          P(C, r1 + "UnnormConc", UnnormConc),
          P(C, r1 + "NormConc", NormConc),
          P(C, r1 + "IsIgnoreComp", IsIgnoreComp),
          P(C, r1 + "IsEstimatedConc", IsEstimatedConc),
          P(C, r1 + "IsBridgeComp", IsBridgeComp),
          P(C, r1 + "PeakIndexInNormMethod", PeakIndexInNormMethod),
          P(C, r1 + "PeakIndexInPEKRPeakTable", PeakIndexInPEKRPeakTable),
          P(C, r1 + "GroupNr", GroupNr),
          P(C, r1 + "NewRF", NewRF),
          P(C, r1 + "CurrentRF", CurrentRF),
          P(C, r1 + "InitialRF", InitialRF),
          P(C, r1 + "StreamUnnormConc", StreamUnnormConc),
          P(C, r1 + "StreamNormConc", StreamNormConc),
          P(C, r1 + "FieldCalibFactor", FieldCalibFactor),
          P(C, r2 + "GPM", GPM),
          P(C, r2 + "WeightPercentage", WeightPercentage)};
}

// The sample record's properties and, through Peak(i), every peak's.
std::vector<Prop<Sample>> sampleProps(bool withPeaks) {
  using C = Sample;
  const std::string s = "Sample.";
  // The position in this list decides the value each property gets. The sample's own part makes
  // 219 entries and the 100 peaks add 21 each, 2319 together. Reordering is harmless, since
  // setting and checking use the same list.
  std::vector<Prop<C>> out = {P(C, s + "RunType", RunType), P(C, s + "CalLevel", CalLevel),
                              P(C, s + "Stream", Stream), P(C, s + "StreamOK", StreamOK)};
  // The count must equal the array length in the reader's layout. One too many fails as a missing
  // field, one too few as a field that has no property, both in checkWritten.
  IDX(C, out, s + "AnalogInputAtSampling", AnalogInputAtSampling, 6);
  IDX(C, out, s + "DigitalInput", DigitalInput, 16);
  out.push_back(P(C, s + "OveralAlarm", OveralAlarm));
  out.push_back(P(C, s + "TotalAlarmParms", TotalAlarmParms));
  IDX(C, out, s + "AlarmParams", AlarmParams, 38);
  out.push_back(P(C, s + "OveralVerification", OveralVerification));
  out.push_back(P(C, s + "TotalVerfParms", TotalVerfParms));
  IDX(C, out, s + "VerfParams", VerfParams, 44);
  out.push_back(P(C, s + "TotalAnalOutParms", TotalAnalOutParms));
  IDX(C, out, s + "ComputedAnalogOutputs", ComputedAnalogOutputs, 20);
  // The braced list has one element type, so numbers, flags and both kinds of text can stand side
  // by side; what differs between them is held in the entry's functions.
  for (auto p : {P(C, s + "TotalPeaks", TotalPeaks), P(C, s + "SumUnnormConc", SumUnnormConc),
                 P(C, s + "SumEstimatedConc", SumEstimatedConc), P(C, s + "SumTotalArea", SumTotalArea),
                 P(C, s + "FactorBridgeComp1", FactorBridgeComp1), P(C, s + "FactorBridgeComp2", FactorBridgeComp2),
                 P(C, s + "YearOfInjection", YearOfInjection), P(C, s + "MonthOfInjection", MonthOfInjection),
                 P(C, s + "DayOfInjection", DayOfInjection), P(C, s + "HourOfInjection", HourOfInjection),
                 P(C, s + "MinuteOfInjection", MinuteOfInjection), P(C, s + "SecondOfInjection", SecondOfInjection),
                 P(C, s + "IsStartupRun", IsStartupRun), P(C, s + "UnknowPeaks", UnknowPeaks)})
    out.push_back(p);
  IDX(C, out, s + "GroupESTD", GroupESTD, 10);
  IDX(C, out, s + "GroupNorm", GroupNorm, 10);
  out.push_back(P(C, s + "SpecificStream", SpecificStream));
  out.push_back(P(C, s + "StreamAlarmStatus", StreamAlarmStatus));
  out.push_back(P(C, s + "StreamTotalESTD", StreamTotalESTD));
  IDX(C, out, s + "StreamAlarmParms", StreamAlarmParms, 38);
  for (auto p : {P(C, s + "InstrumentSerial", InstrumentSerial), PADDED(C, s + "InstrumentName", InstrumentName),
                 PADDED(C, s + "SiteStreamName", SiteStreamName), PADDED(C, s + "TAGNumber", TAGNumber),
                 PADDED(C, s + "CustomerID", CustomerID), PADDED(C, s + "Cylinder1TAG", Cylinder1TAG),
                 PADDED(C, s + "StreamName", StreamName), P(C, s + "TotalCalibLevels", TotalCalibLevels),
                 P(C, s + "CalibrationMethod", CalibrationMethod), P(C, s + "CalibrationStatus", CalibrationStatus),
                 P(C, s + "AnalysisCounter", AnalysisCounter)})
    out.push_back(p);
  if (!withPeaks) return out;
  // Wraps each peak entry in one that starts from the sample. The peak is fetched through Peak(i)
  // at each call and not kept, so the entry works on whatever sample it is given, as long as
  // Peak(i) keeps returning the same object for an index.
  for (int i = 0; i < Sample::kPeaks; ++i)
    for (const auto& pp : peakProps("Peak" + std::to_string(i) + ".")) {
      Prop<C> p;
      p.field = pp.field;
      // Kind is nested in the template, so the peak's and the sample's enums are different types
      // with the same enumerators in the same order. The cast relies on that order.
      p.kind = static_cast<typename Prop<C>::Kind>(pp.kind);
      // An empty function must stay empty. Wrapped without the test it would look filled, and a
      // check that asks whether text is set would take a number for a text.
      if (pp.num) p.num = [pp, i](const C& o) { return pp.num(*o.Peak(i)); };
      if (pp.text) p.text = [pp, i](const C& o) { return pp.text(*o.Peak(i)); };
      p.set = [pp, i](C& o, int k) { pp.set(*o.Peak(i), k); };
      // k is handed through unchanged by set, so the peak's own expectations hold for the wrapped
      // entry as they are.
      p.expect = pp.expect;
      p.expectText = pp.expectText;
      out.push_back(p);
    }
  return out;
}

// Nineteen entries: three single properties and the 16 elements of DigitalInput. The names carry
// no record prefix, unlike those of the sample and energy-metering blocks.
std::vector<Prop<Status>> statusProps() {
  using C = Status;
  std::vector<Prop<C>> out = {P(C, "AnalysisCounter", AnalysisCounter), P(C, "SlotNum", SlotNum),
                              P(C, "SlotName", SlotName)};
  IDX(C, out, "DigitalInput", DigitalInput, 16);
  return out;
}

// The 183 values of the energy-metering block, by record.
#define EM(rec, part, Name) \
  prop<C>(#rec "." #Name, [](const C& o) { return o.part Name(); }, [](C& o, auto v) { o.part Name(v); })
// EM is both a type alias and, down to the #undef, a macro. The macro takes effect only where a
// parenthesis follows the name, so the return type and the alias C below still mean the class.
std::vector<Prop<EM>> emProps() {
  using C = EM;
  // The first argument only names the record for the reader; the second is the path to the object,
  // empty for the root. ISO1 and ISO2 therefore share one path, as do BTU1, BTU2 and BTU3. A
  // property given the wrong record name fails as a field not found.
  return {
       EM(Root1, , CalcMethod), EM(Root1, , Compressibility), EM(Root1, , MolarMass),
       EM(Root1, , MolarMassRatio), EM(Root1, , Wobbe), EM(Root1, , StreamCompressibility),
       EM(Root1, , StreamWobbe), EM(Root1, , Compressibility_satu), EM(Root1, , MolarMass_satu),
       EM(Root1, , Wobbe_satu), EM(Root1, , Compressibility_dry), EM(Root1, , MolarMass_dry),
       EM(Root2, , MolarMassRatio_dry), EM(Root2, , MolarMassRatio_satu), EM(Root2, , Wobbe_dry),
       EM(Root2, , StreamMolarMass), EM(Root2, , StreamCompressibility_satu), EM(Root2, , StreamMolarMass_satu),
       EM(Root2, , StreamWobbe_satu), EM(Root2, , StreamCompressibility_dry), EM(Root2, , StreamMolarMass_dry),
       EM(Root2, , StreamMolarMassRatio), EM(Root2, , StreamMolarMassRatio_dry),
       EM(Root2, , StreamMolarMassRatio_satu), EM(Root2, , StreamWobbe_dry), EM(Root2, , StreamWatMolar),
       EM(Root2, , StreamCalorieUnit), EM(Root2, , Wobbe_dry_ideal), EM(Root2, , Wobbe_satu_ideal),
       EM(Root2, , Wobbe_dry_inf_ideal), EM(Root2, , Wobbe_satu_inf_ideal), EM(Root2, , StreamWobbe_dry_ideal),
       EM(Root2, , StreamWobbe_satu_ideal), EM(Root2, , StreamWobbe_dry_inf_ideal),
       EM(Root2, , StreamWobbe_satu_inf_ideal), EM(ISO1, ISO()->, Hs_r), EM(ISO1, ISO()->, Hi_r),
       EM(ISO1, ISO()->, AbsDens_r), EM(ISO1, ISO()->, RelDens_r), EM(ISO1, ISO()->, WobbeInferior),
       EM(ISO1, ISO()->, StreamHs_r), EM(ISO1, ISO()->, StreamHi_r), EM(ISO1, ISO()->, StreamAbsDens_r),
       EM(ISO1, ISO()->, StreamRelDens_r), EM(ISO1, ISO()->, StreamWobbeInferior), EM(ISO2, ISO()->, Hs_r_satu),
       EM(ISO2, ISO()->, Hi_r_satu), EM(ISO2, ISO()->, AbsDens_r_satu), EM(ISO2, ISO()->, RelDens_r_satu),
       EM(ISO2, ISO()->, Wobbe_Inf_satu), EM(ISO2, ISO()->, AbsDens_i), EM(ISO2, ISO()->, AbsDens_i_satu),
       EM(ISO2, ISO()->, RelDens_i_satu), EM(ISO2, ISO()->, Hs_mass), EM(ISO2, ISO()->, Hi_mass),
       EM(ISO2, ISO()->, Hs_mass_satu), EM(ISO2, ISO()->, Hi_mass_satu), EM(ISO2, ISO()->, Hs_mol),
       EM(ISO2, ISO()->, Hi_mol), EM(ISO2, ISO()->, Hs_mol_satu), EM(ISO2, ISO()->, Hi_mol_satu),
       EM(ISO2, ISO()->, Hs_i), EM(ISO2, ISO()->, Hi_i), EM(ISO2, ISO()->, Hs_i_satu),
       EM(ISO2, ISO()->, Hi_i_satu), EM(ISO2, ISO()->, StreamHs_r_satu), EM(ISO2, ISO()->, StreamHi_r_satu),
       EM(ISO2, ISO()->, StreamAbsDens_r_satu), EM(ISO2, ISO()->, StreamRelDens_r_satu),
       EM(ISO2, ISO()->, StreamWobbe_Inf_satu), EM(ISO2, ISO()->, StreamAbsDens_i),
       EM(ISO2, ISO()->, StreamAbsDens_i_satu), EM(ISO2, ISO()->, StreamRelDens_i_satu),
       EM(ISO2, ISO()->, StreamHs_mass), EM(ISO2, ISO()->, StreamHi_mass), EM(ISO2, ISO()->, StreamHs_mass_satu),
       EM(ISO2, ISO()->, StreamHi_mass_satu), EM(ISO2, ISO()->, StreamHs_mol), EM(ISO2, ISO()->, StreamHi_mol),
       EM(ISO2, ISO()->, StreamHs_mol_satu), EM(ISO2, ISO()->, StreamHi_mol_satu), EM(ISO2, ISO()->, StreamHs_i),
       EM(ISO2, ISO()->, StreamHi_i), EM(ISO2, ISO()->, StreamHs_i_satu), EM(ISO2, ISO()->, StreamHi_i_satu),
       EM(ISO2, ISO()->, StreamWatMolar_satu), EM(BTU1, BTU()->, Hv_act), EM(BTU1, BTU()->, Hv_dry),
       EM(BTU1, BTU()->, Hv_wet), EM(BTU1, BTU()->, SG), EM(BTU1, BTU()->, Densitylbft3),
       EM(BTU1, BTU()->, SpecVolume), EM(BTU1, BTU()->, Hv_act_MJm3), EM(BTU1, BTU()->, Zair),
       EM(BTU1, BTU()->, MWAir), EM(BTU1, BTU()->, SFAir), EM(BTU1, BTU()->, MWWater),
       EM(BTU1, BTU()->, SFWater), EM(BTU1, BTU()->, HvWater), EM(BTU1, BTU()->, StreamHv_act),
       EM(BTU1, BTU()->, StreamHv_dry), EM(BTU1, BTU()->, StreamHv_wet), EM(BTU1, BTU()->, StreamSG),
       EM(BTU1, BTU()->, StreamDensitylbft3), EM(BTU1, BTU()->, StreamSpecVolume),
       EM(BTU1, BTU()->, StreamHv_act_MJm3), EM(BTU2, BTU()->, hv_act_net), EM(BTU2, BTU()->, hv_dry_net),
       EM(BTU2, BTU()->, hv_wet_net), EM(BTU2, BTU()->, hv_act_MJm3_net), EM(BTU2, BTU()->, hvWater_net),
       EM(BTU2, BTU()->, Streamhv_act_net), EM(BTU2, BTU()->, Streamhv_dry_net),
       EM(BTU2, BTU()->, Streamhv_wet_net), EM(BTU2, BTU()->, Streamhv_act_MJm3_net),
       EM(BTU2, BTU()->, gpm_total), EM(BTU2, BTU()->, Hv_i_dry), EM(BTU2, BTU()->, Hv_i),
       EM(BTU2, BTU()->, Hv_i_wet), EM(BTU2, BTU()->, Hv_mass_act), EM(BTU2, BTU()->, Hv_mol_act),
       EM(BTU2, BTU()->, Hv_mass_dry), EM(BTU2, BTU()->, Hv_mol_dry), EM(BTU2, BTU()->, Hv_mass_wet),
       EM(BTU2, BTU()->, Hv_mol_wet), EM(BTU2, BTU()->, hv_i_dry_net), EM(BTU2, BTU()->, hv_i_net),
       EM(BTU2, BTU()->, hv_i_wet_net), EM(BTU2, BTU()->, hv_mass_act_net), EM(BTU2, BTU()->, hv_mol_act_net),
       EM(BTU2, BTU()->, hv_mass_dry_net), EM(BTU2, BTU()->, hv_mol_dry_net), EM(BTU2, BTU()->, hv_mass_wet_net),
       EM(BTU2, BTU()->, hv_mol_wet_net), EM(BTU2, BTU()->, SG_dry), EM(BTU2, BTU()->, SG_wet),
       EM(BTU2, BTU()->, Density_lbft3_dry), EM(BTU2, BTU()->, Density_lbft3_wet),
       EM(BTU2, BTU()->, Gas_density_r_act), EM(BTU2, BTU()->, Gas_density_r_dry),
       EM(BTU2, BTU()->, Gas_density_r_wet), EM(BTU2, BTU()->, SpecificVolume_dry),
       EM(BTU2, BTU()->, SpecificVolume_wet), EM(BTU2, BTU()->, Total_gpm_dry), EM(BTU2, BTU()->, Total_gpm_wet),
       EM(BTU3, BTU()->, StreamHv_i), EM(BTU3, BTU()->, StreamHv_mass), EM(BTU3, BTU()->, StreamHv_mol),
       EM(BTU3, BTU()->, Streamhv_i_net), EM(BTU3, BTU()->, Streamhv_mass_net),
       EM(BTU3, BTU()->, Streamhv_mol_net), EM(BTU3, BTU()->, StreamHv_i_dry),
       EM(BTU3, BTU()->, StreamHv_mass_dry), EM(BTU3, BTU()->, StreamHv_mol_dry),
       EM(BTU3, BTU()->, Streamhv_i_dry_net), EM(BTU3, BTU()->, Streamhv_mass_dry_net),
       EM(BTU3, BTU()->, Streamhv_mol_dry_net), EM(BTU3, BTU()->, StreamHv_i_wet),
       EM(BTU3, BTU()->, StreamHv_mass_wet), EM(BTU3, BTU()->, StreamHv_mol_wet),
       EM(BTU3, BTU()->, Streamhv_i_wet_net), EM(BTU3, BTU()->, Streamhv_mass_wet_net),
       EM(BTU3, BTU()->, Streamhv_mol_wet_net), EM(BTU3, BTU()->, StreamSG_dry), EM(BTU3, BTU()->, StreamSG_wet),
       EM(BTU3, BTU()->, StreamDensity_lbft3_dry), EM(BTU3, BTU()->, StreamDensity_lbft3_wet),
       EM(BTU3, BTU()->, StreamGas_density_r_act), EM(BTU3, BTU()->, StreamGas_density_r_dry),
       EM(BTU3, BTU()->, StreamGas_density_r_wet), EM(BTU3, BTU()->, StreamSpecificVolume_dry),
       EM(BTU3, BTU()->, StreamSpecificVolume_wet), EM(BTU3, BTU()->, StreamTotal_gpm),
       EM(BTU3, BTU()->, StreamTotal_gpm_dry), EM(BTU3, BTU()->, StreamTotal_gpm_wet),
       EM(BTU3, BTU()->, StreamHv_dry_MJm3), EM(BTU3, BTU()->, StreamHv_wet_MJm3),
       EM(BTU3, BTU()->, Streamhv_dry_MJm3_net), EM(BTU3, BTU()->, Streamhv_wet_MJm3_net),
       EM(BTU3, BTU()->, Hv_dry_MJm3), EM(BTU3, BTU()->, Hv_wet_MJm3), EM(BTU3, BTU()->, hv_dry_MJm3_net),
       EM(BTU3, BTU()->, hv_wet_MJm3_net)};
}
#undef EM

// Lines "NAME<tab>OFFSET<tab>VALUE" (or "LAYOUT:NAME..." and "LAYOUT<tab>NAME..."), by name.
Fields parseFields(const std::string& output) {
  Fields out;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // Splits at each tab by hand so that an empty last column is kept: a line ending in a tab
    // still counts as having a value, namely an empty one.
    std::vector<std::string> cols;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cols.push_back(line.substr(start, tab - start));
    cols.push_back(line.substr(start));
    // With four columns the first is the layout name and is dropped. Together with the colon rule
    // below, both "CAnyAppStatus<tab>SlotNum<tab>..." and "CAnyAppStatus:SlotNum<tab>..." give the
    // key "SlotNum".
    if (cols.size() == 4) cols.erase(cols.begin());
    // Anything else, such as an empty line or a message from the reader, stops the test with the
    // line itself in the error instead of passing as a missing field.
    if (cols.size() != 3) throw std::runtime_error("pcfile line: " + line);
    const std::size_t colon = cols[0].find(':');
    // The layout name is lost here, so layouts parsed into one map must not share field names; a
    // later line would replace an earlier one. The sample's "Sample.AnalysisCounter" and the
    // status's "AnalysisCounter" stay apart through the prefix.
    out[colon == std::string::npos ? cols[0] : cols[0].substr(colon + 1)] =
        pcfile::Field{std::stol(cols[1]), cols[2]};
  }
  return out;
}

// Text that is not a number gives 0 without an error, so a wrong reader output shows up as a value
// mismatch.
double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string unhex(const std::string& hex) {
  std::string out;
  // Two digits make one byte, "5a" giving 0x5A. An odd last digit is ignored, and digits that are
  // not hexadecimal make std::stoi throw.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

bool noPropertyField(const std::string& name) {
  auto endsWith = [&](const std::string& tail) {
    return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
  };
  // Compares the end of the name, so "Peak5.R1.RecVersion" and "Root1.RecVersion" are both
  // covered. The case matters: a field ending in "spare" would be asked for a property.
  return endsWith("Spare") || endsWith("reserved") || endsWith("RecVersion");
}

// Every property set to its own value (the k-th its value k) reads it back and is found by the
// reader at its field; no field of the record is left without a property but Spare, reserved and
// RecVersion.
template <class C>
void checkWritten(const std::string& what, const C& o, const std::vector<Prop<C>>& props, const Fields& fields) {
  // Collects the names reached from the property side, so that the second loop can find what the
  // list has left out. Without it a forgotten property would pass silently.
  std::map<std::string, bool> seen;
  for (std::size_t k = 0; k < props.size(); ++k) {
    const auto& p = props[k];
    const int kk = static_cast<int>(k);
    const auto it = fields.find(p.field);
    // In a helper, ASSERT leaves only this function: the remaining properties of this object go
    // unchecked, but the calling test carries on with the next one.
    ASSERT_NE(it, fields.end()) << what << " has no field " << p.field;
    seen[p.field] = true;
    const std::string& value = it->second.value;
    // Two independent comparisons are made for each kind: the object's own get against the value
    // set, then the reader's decode of the written bytes against the same value. An error made
    // alike in get and let shows only in the second.
    if (p.kind == Prop<C>::NulText) {
      EXPECT_EQ(p.text(o), p.expectText(kk)) << p.field;
      EXPECT_EQ(value, pcfile::hex(pcfile::fixedField(Cp1252::fromUtf8(p.expectText(kk)), 20))) << p.field;
    } else if (p.kind == Prop<C>::PaddedText) {
      // A padded text reads back with its blanks: for k = 7 the expected value is "N7" followed by
      // 18 blanks, in the object as in the file.
      std::string padded = p.expectText(kk);
      padded.resize(20, ' ');
      EXPECT_EQ(p.text(o), padded) << p.field;
      EXPECT_EQ(value, pcfile::hex(padded)) << p.field;
    } else {
      EXPECT_EQ(p.num(o), p.expect(kk)) << p.field;
      EXPECT_EQ(number(value), p.expect(kk)) << p.field;
    }
  }
  // The reverse direction: each field the reader knows must have been matched by an entry, apart
  // from the names noPropertyField lets through.
  for (const auto& [name, field] : fields) {
    if (!noPropertyField(name)) {
      EXPECT_TRUE(seen.count(name)) << what << "." << name << " has no property";
    }
  }
}

// A record written by Python read into a new object: every property as the reader decoded it, and
// the object writes the same bytes back.
template <class C>
void checkRead(const std::string& what, const C& o, const std::vector<Prop<C>>& props, const Fields& fields) {
  for (const auto& p : props) {
    // at() throws if the reader did not report the field, which ends the test rather than
    // comparing with an empty value.
    const std::string& value = fields.at(p.field).value;
    // Texts arrive as hex so that NULs and bytes beyond ASCII survive the line format; numbers are
    // left alone, as unhex would misread them.
    const std::string raw = p.kind == Prop<C>::NulText || p.kind == Prop<C>::PaddedText ? unhex(value) : "";
    // The text ends at the first NUL. If there is none, find returns npos and substr keeps all the
    // bytes, which is right for a text that fills its field. Flags, further down, are compared as
    // true or false, so it does not matter which non-zero number stands for True.
    if (p.kind == Prop<C>::NulText)
      EXPECT_EQ(p.text(o), Cp1252::toUtf8(raw.substr(0, raw.find('\0')))) << what << " " << p.field;
    else if (p.kind == Prop<C>::PaddedText)
      EXPECT_EQ(p.text(o), Cp1252::toUtf8(raw)) << what << " " << p.field;
    else if (p.kind == Prop<C>::Flag)
      EXPECT_EQ(p.num(o) != 0, std::stol(value) != 0) << what << " " << p.field;
    else
      EXPECT_EQ(p.num(o), number(value)) << what << " " << p.field;
  }
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
  // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty vector,
  // which then fails in the comparisons.
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class AppResultsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time apart. Tests within one process
    // reuse the name, one after the other, with the directory removed in between.
    dir_ = std::filesystem::temp_directory_path() / ("appresults-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  // Also runs after a failed ASSERT in the test body, so no files are left for the next test to
  // pick up by mistake.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(AppResultsFiles, EveryPropertyIsFoundByTheIndependentReaderAtItsFieldsOffsetAndType) {
  auto sample = createObject<Sample>();
  const auto sp = sampleProps(true);
  // The position k is the value's seed, and checkWritten below walks the same vector, so each
  // property is compared with what was set here.
  for (std::size_t k = 0; k < sp.size(); ++k) sp[k].set(*sample, static_cast<int>(k));
  writeFile(path("sample"), bytesOf([&](std::int16_t n) { sample->DataPut(n); }));

  auto status = createObject<Status>();
  const auto stp = statusProps();
  for (std::size_t k = 0; k < stp.size(); ++k) stp[k].set(*status, static_cast<int>(k));
  writeFile(path("status"), bytesOf([&](std::int16_t n) { status->DataPut(n); }));

  auto em = createObject<EM>();
  const auto ep = emProps();
  // A guard against the list itself shrinking; 181 of these are doubles, as the eight-byte test
  // counts.
  ASSERT_EQ(ep.size(), 183u);
  for (std::size_t k = 0; k < ep.size(); ++k) ep[k].set(*em, static_cast<int>(k));
  writeFile(path("em"), bytesOf([&](std::int16_t n) { em->DataPut(n); }));

  // One reader process decodes the three files together. Its lines carry the layout name in the
  // first column, which the loop below uses to sort them into three maps before parseFields drops
  // it.
  const std::string out = pcfile::run("decodeall CAnyAppSampleBlock '" + path("sample") + "' CAnyAppStatus '" +
                                      path("status") + "' CAnyAppEMBlock '" + path("em") + "'");
  Fields sampleFields, statusFields, emFields;
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);) {
    const std::string layout = line.substr(0, line.find('\t'));
    // Whatever is neither the sample block nor the status goes to the EM map, so a misspelt layout
    // name would surface there as a field without a property.
    auto& into = layout == "CAnyAppSampleBlock" ? sampleFields : layout == "CAnyAppStatus" ? statusFields : emFields;
    for (auto& f : parseFields(line)) into.insert(f);
  }
  checkWritten("sample block", *sample, sp, sampleFields);
  checkWritten("status", *status, stp, statusFields);
  checkWritten("EM block", *em, ep, emFields);
  // The record-set versions DataPut wrote.
  for (int i = 0; i < Sample::kPeaks; ++i)
    EXPECT_EQ(sampleFields.at("Peak" + std::to_string(i) + ".R1.RecVersion").value, "1") << i;
  // checkWritten passes over RecVersion, so the versions are checked by hand: DataPut has to write
  // 1 for the root and the ISO part but 2 for the BTU part, which has three records.
  EXPECT_EQ(emFields.at("Root1.RecVersion").value, "1");
  EXPECT_EQ(emFields.at("ISO1.RecVersion").value, "1");
  EXPECT_EQ(emFields.at("BTU1.RecVersion").value, "2");
}

TEST_F(AppResultsFiles, BlocksWrittenByPythonReadBackIntoTheSamePropertiesAndTravelUnchanged) {
  // Python writes the three files and prints the fields it filled, all into one map. The files can
  // be read only after this call.
  const Fields fields = parseFields(pcfile::run("fillblocks CAnyAppSampleBlock '" + path("sample") +
                                                "' CAnyAppStatus '" + path("status") + "' CAnyAppEMBlock '" +
                                                path("em") + "'"));
  auto sampleBytes = readBytes(path("sample"));
  auto emBytes = readBytes(path("em"));
  // The later records are read only behind the record-set version that announces them.
  for (int i = 0; i < Sample::kPeaks; ++i)
    sampleBytes[fields.at("Peak" + std::to_string(i) + ".R1.RecVersion").offset] = 1;
  // These are also the values DataPut writes itself. With others, the comparison of the rewritten
  // bytes below would fail even if the reading were right. The versions printed in fields are out
  // of date from here on, but checkRead never looks at them.
  emBytes[fields.at("Root1.RecVersion").offset] = 1;
  emBytes[fields.at("ISO1.RecVersion").offset] = 1;
  emBytes[fields.at("BTU1.RecVersion").offset] = 2;

  auto sample = createObject<Sample>();
  // The whole block has to be consumed: 2486 bytes of sample record and 100 peaks of 404 bytes
  // make 42886.
  EXPECT_EQ(readFrom(sampleBytes, [&](std::int16_t n) { sample->DataGet(n); }), 42886);
  checkRead("sample block", *sample, sampleProps(true), fields);
  // Compares bytes, not properties, so fields without a property, such as Spare and reserved, must
  // come through unchanged as well.
  EXPECT_EQ(bytesOf([&](std::int16_t n) { sample->DataPut(n); }), sampleBytes);

  const auto statusBytes = readBytes(path("status"));
  auto status = createObject<Status>();
  readFrom(statusBytes, [&](std::int16_t n) { status->DataGet(n); });
  checkRead("status", *status, statusProps(), fields);
  EXPECT_EQ(bytesOf([&](std::int16_t n) { status->DataPut(n); }), statusBytes);

  auto em = createObject<EM>();
  // The root's 451 bytes, the ISO part's 608 and the BTU part's 1024 make 2083.
  EXPECT_EQ(readFrom(emBytes, [&](std::int16_t n) { em->DataGet(n); }), 2083);
  checkRead("EM block", *em, emProps(), fields);
  EXPECT_EQ(bytesOf([&](std::int16_t n) { em->DataPut(n); }), emBytes);
}

// Special Doubles as Python's struct module packs them (first line, hex, blank-separated), then
// the reader's decode of the block at `path`: one interpreter for both.
std::pair<std::vector<std::string>, Fields> pythonDoublesAndFields(const std::string& path) {
  // The patterns are a quiet and a signalling NaN with payloads, negative zero, both infinities,
  // the smallest subnormal and an ordinary fraction. The flush puts the hex line out before the
  // script starts writing, so it can be split off as the first line. Error output is joined in, to
  // be shown if the run fails.
  const std::string command =
      std::string(PCFILE_PYTHON) +
      " -c \"import runpy, struct, sys; print(' '.join(struct.pack(f, v).hex() for f, v in ["
      "('<Q', 0x7FF8000000000001), ('<Q', 0xFFF4000000000abc), ('<d', -0.0), ('<d', float('inf')), "
      "('<d', float('-inf')), ('<Q', 1), ('<d', 39.8)])); sys.stdout.flush(); "
      "sys.argv = ['pcfile.py', 'decode', 'CAnyAppEMBlock', '" + path + "']; "
      "runpy.run_path('" PCFILE_SCRIPT "', run_name='__main__')\" 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  std::string output;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  const int status = ::pclose(pipe);
  if (status != 0) throw std::runtime_error("python failed: " + output);
  // The first line holds the patterns; the rest is the decode in the form parseFields expects.
  const std::size_t eol = output.find('\n');
  std::istringstream words(output.substr(0, eol));
  std::vector<std::string> patterns;
  for (std::string w; words >> w;) patterns.push_back(unhex(w));
  return {patterns, parseFields(output.substr(eol + 1))};
}

// Doubles are compared by their bytes because == would be wrong both ways: a NaN is unequal to
// itself, and -0.0 equals 0.0.
std::string bitsOf(double d) { return std::string(reinterpret_cast<const char*>(&d), sizeof d); }

TEST_F(AppResultsFiles, EveryDoubleKeepsItsEightBytesThroughLetGetPutAndGet) {
  // Where each value lies in the block, from the reader.
  auto probe = createObject<EM>();
  // A new object is enough here, since only the offsets in the reader's answer are used and they
  // do not depend on the values.
  writeFile(path("em"), bytesOf([&](std::int16_t n) { probe->DataPut(n); }));
  const auto [patterns, at] = pythonDoublesAndFields(path("em"));
  ASSERT_EQ(patterns.size(), 7u);
  // Confirms the byte order of the patterns before they are used. The length 8 is needed because
  // the literal starts with NULs, at which the string would otherwise end.
  ASSERT_EQ(patterns[2], std::string("\0\0\0\0\0\0\0\x80", 8)) << "negative zero, little-endian";
  const auto props = emProps();
  for (const std::string& pattern : patterns) {
    double value;
    // Copies the bytes without a conversion, which could turn a signalling NaN into a quiet one
    // and lose the pattern before the test begins.
    std::memcpy(&value, pattern.data(), sizeof value);  // the host is little-endian, as the file form
    auto em = createObject<EM>();
    int doubles = 0;
    for (const auto& p : props) {
      if (!p.letDouble) continue;
      ++doubles;
      p.letDouble(*em, value);
      EXPECT_EQ(bitsOf(p.getDouble(*em)), pattern) << p.field;
    }
    // Without this count, a property that lost its letDouble would just be skipped. The two others
    // are not doubles; one is StreamCalorieUnit, checked at the end.
    ASSERT_EQ(doubles, 181);
    const auto image = bytesOf([&](std::int16_t n) { em->DataPut(n); });
    auto back = createObject<EM>();
    readFrom(image, [&](std::int16_t n) { back->DataGet(n); });
    for (const auto& p : props) {
      if (!p.letDouble) continue;
      // The offset comes from the reader, so a value written to the wrong place fails here even if
      // DataGet makes the matching mistake and the read back below succeeds.
      const long offset = at.at(p.field).offset;
      EXPECT_EQ(std::string(image.begin() + offset, image.begin() + offset + 8), pattern) << p.field;
      EXPECT_EQ(bitsOf(p.getDouble(*back)), pattern) << p.field;
    }
  }
  // StreamCalorieUnit keeps its 16 bits.
  const long unitAt = at.at("Root2.StreamCalorieUnit").offset;
  // -1 sets all 16 bits, -32768 only the sign bit, and 0x1234 has two different bytes, so a
  // swapped order shows.
  for (const std::int16_t unit : {std::int16_t{-1}, std::int16_t{-32768}, std::int16_t{0x1234}}) {
    auto em = createObject<EM>();
    em->StreamCalorieUnit(unit);
    EXPECT_EQ(em->StreamCalorieUnit(), unit);
    const auto image = bytesOf([&](std::int16_t n) { em->DataPut(n); });
    // Low byte first: 0x34 | 0x12 << 8 gives 0x1234. The bytes combine to a value that is never
    // negative, hence the unsigned cast: -32768 is stored as 00 80 and compares as 32768.
    EXPECT_EQ(image[unitAt] | image[unitAt + 1] << 8, static_cast<std::uint16_t>(unit));
    auto back = createObject<EM>();
    readFrom(image, [&](std::int16_t n) { back->DataGet(n); });
    EXPECT_EQ(back->StreamCalorieUnit(), unit);
  }
}

std::vector<std::uint8_t> put(const std::function<void(std::int16_t)>& f) { return bytesOf(f); }

// Offsets of the bytes that are not zero.
std::map<std::size_t, int> nonZero(const std::vector<std::uint8_t>& image) {
  // Keyed by offset, so a failure prints exactly which bytes differ instead of a whole image of up
  // to 42886 bytes.
  std::map<std::size_t, int> out;
  for (std::size_t i = 0; i < image.size(); ++i)
    if (image[i] != 0) out[i] = image[i];
  return out;
}

TEST(AppResults, ANewObjectWritesItsSizeInZeroBytesButItsRecordSetVersion) {
  struct Case {
    const char* what;
    std::function<std::vector<std::uint8_t>()> image;
    std::size_t size;
    std::map<std::size_t, int> set;
  };
  std::map<std::size_t, int> peakVersions;
  // Byte 120 of each peak is its version. Peak 0 has it at 2486 + 120 = 2606 and peak 99 at 2486 +
  // 99 * 404 + 120 = 42602.
  for (std::size_t k = 0; k < 100; ++k) peakVersions[2486 + k * 404 + 120] = 1;
  // The offsets in the EM block follow from the parts: the ISO part starts at 451 and has its
  // version at 80, giving 531; the BTU part starts at 451 + 608 = 1059 and has it at 160, giving
  // 1219. The parts written alone show 80 and 160 themselves.
  const std::vector<Case> cases = {
      {"sample", [] { auto o = createObject<Sample>(); return put([&](std::int16_t n) { o->DataPut(n, false); }); },
       2486, {}},
      {"sample and peaks", [] { auto o = createObject<Sample>(); return put([&](std::int16_t n) { o->DataPut(n); }); },
       42886, peakVersions},
      {"peak", [] { auto o = createObject<PeakR>(); return put([&](std::int16_t n) { o->DataPut(n); }); }, 404,
       {{120, 1}}},
      {"status", [] { auto o = createObject<Status>(); return put([&](std::int16_t n) { o->DataPut(n); }); }, 98, {}},
      {"EM root", [] { auto o = createObject<EM>(); return put([&](std::int16_t n) { o->DataPut(n, false); }); }, 451,
       {{89, 1}}},
      {"EM block", [] { auto o = createObject<EM>(); return put([&](std::int16_t n) { o->DataPut(n); }); }, 2083,
       {{89, 1}, {531, 1}, {1219, 2}}},
      {"ISO part",
       [] {
         auto o = createObject<CAnyAppEMISOResults>();
         return put([&](std::int16_t n) { o->DataPut(n); });
       },
       608, {{80, 1}}},
      {"BTU part",
       [] {
         auto o = createObject<CAnyAppEMBTUResults>();
         return put([&](std::int16_t n) { o->DataPut(n); });
       },
       1024, {{160, 2}}},
  };
  for (const auto& c : cases) {
    const auto image = c.image();
    EXPECT_EQ(image.size(), c.size) << c.what;
    EXPECT_EQ(nonZero(image), c.set) << c.what;
  }
}

template <class C>
void checkNew(const char* what, const C& o, const std::vector<Prop<C>>& props) {
  // A padded text of a new object is 20 NULs, not 20 blanks: its get returns the field as it
  // stands, and blanks appear only once a value has been let.
  for (const auto& p : props) {
    if (p.kind == Prop<C>::NulText)
      EXPECT_EQ(p.text(o), "") << what << " " << p.field;
    else if (p.kind == Prop<C>::PaddedText)
      EXPECT_EQ(p.text(o), std::string(20, '\0')) << what << " " << p.field;
    else
      EXPECT_EQ(p.num(o), 0.0) << what << " " << p.field;
  }
}

TEST(AppResults, ANewObjectReadsZeroFalseAndEmptyTextsEverywhere) {
  checkNew("sample", *createObject<Sample>(), sampleProps(true));
  checkNew("status", *createObject<Status>(), statusProps());
  checkNew("EM", *createObject<EM>(), emProps());
  EXPECT_FALSE(createObject<Sample>()->IsDataChanged());
  EXPECT_FALSE(createObject<EM>()->IsDataChanged());
  EXPECT_FALSE(createObject<Status>()->IsDataChanged());
}

TEST(AppResults, AllValuesTravelThroughDataPutAndDataGet) {
  // Compares the target with the source through the properties, without the reader. It shows that
  // DataGet undoes DataPut, while the right offsets are proved by the file tests.
  const auto check = [](const char* what, auto source, auto target, const auto& props) {
    for (std::size_t k = 0; k < props.size(); ++k) props[k].set(*source, static_cast<int>(k));
    readFrom(put([&](std::int16_t n) { source->DataPut(n); }), [&](std::int16_t n) { target->DataGet(n); });
    for (const auto& p : props) {
      // The entry's kind is not needed: text is filled for texts alone, so an empty one means the
      // value is reached through num.
      if (p.text)
        EXPECT_EQ(p.text(*target), p.text(*source)) << what << " " << p.field;
      else
        EXPECT_EQ(p.num(*target), p.num(*source)) << what << " " << p.field;
    }
  };
  const auto em = emProps();
  ASSERT_EQ(em.size(), 183u);
  check("EM", createObject<EM>(), createObject<EM>(), em);
  check("sample", createObject<Sample>(), createObject<Sample>(), sampleProps(true));
  check("status", createObject<Status>(), createObject<Status>(), statusProps());
}

TEST(AppResults, DataPutWithoutAFileOnlySetsTheRecordSetVersion) {
  auto root = createObject<EM>();
  EXPECT_FALSE(root->IsDataChanged());
  // The lambda leaves the file number it is given unused and passes 0, which stands for no file.
  // Nothing may reach the file, yet the version is still set.
  EXPECT_TRUE(put([&](std::int16_t) { root->DataPut(0); }).empty());
  EXPECT_EQ(root->RecVersion(), 1);
  // The version byte belongs to the root's own record and now differs from its value at creation,
  // so the answer is True with the parts and without them.
  EXPECT_TRUE(root->IsDataChanged(true));
  EXPECT_TRUE(root->IsDataChanged(false));
  EXPECT_EQ(root->ISO()->RecVersion(), 0) << "the parts are left alone";
  EXPECT_EQ(root->BTU()->RecVersion(), 0);
  EXPECT_FALSE(root->ISO()->IsDataChanged());
  EXPECT_FALSE(root->BTU()->IsDataChanged());

  auto peak = createObject<PeakR>();
  EXPECT_TRUE(put([&](std::int16_t) { peak->DataPut(0); }).empty());
  EXPECT_EQ(peak->RecVersion(), 1);
  EXPECT_TRUE(peak->IsDataChanged());
  // The sample results write nothing and touch no peak.
  auto sample = createObject<Sample>();
  // Unlike the root and the peak, the sample stays unchanged, since it has no version of its own
  // to set.
  sample->DataPut(0);
  EXPECT_EQ(sample->Peak(0)->RecVersion(), 0);
  EXPECT_FALSE(sample->IsDataChanged());
  // Without sub-parts the peaks keep their version too.
  put([&](std::int16_t n) { sample->DataPut(n, false); });
  EXPECT_EQ(sample->Peak(99)->RecVersion(), 0);
  put([&](std::int16_t n) { root->DataPut(n, false); });
  EXPECT_EQ(root->BTU()->RecVersion(), 0);
}

TEST(AppResults, IsDataChangedAsksThePartsOnlyWithInclusiveSubParts) {
  // Each class with parts has two expected answers: sample and em include the parts, sampleOwn and
  // emOwn do not. They differ exactly in the rows that change a peak, the ISO part or the BTU
  // part.
  struct Case {
    const char* what;
    std::function<void(Sample&, EM&, Status&)> change;
    bool sample, sampleOwn, em, emOwn, status;
  };
  const std::vector<Case> cases = {
      {"nothing", [](Sample&, EM&, Status&) {}, false, false, false, false, false},
      {"FieldCalibFactor of Peak(5)", [](Sample& s, EM&, Status&) { s.Peak(5)->FieldCalibFactor(1.0); }, true, false,
       false, false, false},
      {"GPM of Peak(99)", [](Sample& s, EM&, Status&) { s.Peak(99)->GPM(0.5); }, true, false, false, false, false},
      {"StreamAlarmParms(37)", [](Sample& s, EM&, Status&) { s.StreamAlarmParms(37, true); }, true, true, false,
       false, false},
      {"Hv_act of BTU", [](Sample&, EM& e, Status&) { e.BTU()->Hv_act(1.0); }, false, false, true, false, false},
      {"record 3 of BTU", [](Sample&, EM& e, Status&) { e.BTU()->Hv_wet_MJm3(2.0); }, false, false, true, false,
       false},
      {"record 2 of ISO", [](Sample&, EM& e, Status&) { e.ISO()->StreamWatMolar_satu(3.0); }, false, false, true,
       false, false},
      {"record 2 of the root", [](Sample&, EM& e, Status&) { e.StreamWobbe_satu_inf_ideal(4.0); }, false, false,
       true, true, false},
      {"SlotNum", [](Sample&, EM&, Status& st) { st.SlotNum(3); }, false, false, false, false, true},
  };
  for (const auto& c : cases) {
    // New objects for each row, so that a change made in one row cannot make a later one come out
    // True.
    auto sample = createObject<Sample>();
    auto em = createObject<EM>();
    auto status = createObject<Status>();
    c.change(*sample, *em, *status);
    EXPECT_EQ(sample->IsDataChanged(), c.sample) << c.what;
    EXPECT_EQ(sample->IsDataChanged(false), c.sampleOwn) << c.what;
    EXPECT_EQ(em->IsDataChanged(), c.em) << c.what;
    EXPECT_EQ(em->IsDataChanged(false), c.emOwn) << c.what;
    EXPECT_EQ(status->IsDataChanged(), c.status) << c.what;
  }
  // Back to the value at creation: no change.
  auto status = createObject<Status>();
  // Shows that the answer comes from comparing with the value at creation, not from a flag raised
  // by the let.
  status->DigitalInput(4, true);
  EXPECT_TRUE(status->IsDataChanged());
  status->DigitalInput(4, false);
  EXPECT_FALSE(status->IsDataChanged());
}

TEST(AppResults, IndexedPropertiesIgnoreAnIndexOutsideTheirArray) {
  struct Case {
    const char* what;
    std::int32_t count;
    std::function<void(Sample&, Status&, std::int32_t)> let;
    std::function<double(const Sample&, const Status&, std::int32_t)> get;
  };
  // The values let are all non-zero, so that 0 can only mean that nothing was stored.
  const std::vector<Case> cases = {
      {"AnalogInputAtSampling", 6, [](Sample& s, Status&, std::int32_t i) { s.AnalogInputAtSampling(i, 2.5f); },
       [](const Sample& s, const Status&, std::int32_t i) { return s.AnalogInputAtSampling(i); }},
      {"DigitalInput", 16, [](Sample& s, Status&, std::int32_t i) { s.DigitalInput(i, true); },
       [](const Sample& s, const Status&, std::int32_t i) { return s.DigitalInput(i) ? 1.0 : 0.0; }},
      {"AlarmParams", 38, [](Sample& s, Status&, std::int32_t i) { s.AlarmParams(i, true); },
       [](const Sample& s, const Status&, std::int32_t i) { return s.AlarmParams(i) ? 1.0 : 0.0; }},
      {"VerfParams", 44, [](Sample& s, Status&, std::int32_t i) { s.VerfParams(i, true); },
       [](const Sample& s, const Status&, std::int32_t i) { return s.VerfParams(i) ? 1.0 : 0.0; }},
      {"ComputedAnalogOutputs", 20, [](Sample& s, Status&, std::int32_t i) { s.ComputedAnalogOutputs(i, 7.5f); },
       [](const Sample& s, const Status&, std::int32_t i) { return s.ComputedAnalogOutputs(i); }},
      {"StreamAlarmParms", 38, [](Sample& s, Status&, std::int32_t i) { s.StreamAlarmParms(i, true); },
       [](const Sample& s, const Status&, std::int32_t i) { return s.StreamAlarmParms(i) ? 1.0 : 0.0; }},
      {"status DigitalInput", 16, [](Sample&, Status& st, std::int32_t i) { st.DigitalInput(i, true); },
       [](const Sample&, const Status& st, std::int32_t i) { return st.DigitalInput(i) ? 1.0 : 0.0; }},
  };
  for (const auto& c : cases) {
    auto sample = createObject<Sample>();
    auto status = createObject<Status>();
    // The first index past the end, the one before the start and one far out: for
    // AnalogInputAtSampling these are 6, -1 and 1006.
    for (const std::int32_t outside : {c.count, -1, c.count + 1000}) {
      c.let(*sample, *status, outside);
      EXPECT_EQ(c.get(*sample, *status, outside), 0.0) << c.what << "(" << outside << ")";
    }
    // The get alone would not notice a let that wrote into a neighbouring field; a changed record
    // would.
    EXPECT_FALSE(sample->IsDataChanged()) << c.what << ": a let outside stores nothing";
    EXPECT_FALSE(status->IsDataChanged()) << c.what;
    // The last and first valid index must still work, which catches a bound drawn one too tight.
    c.let(*sample, *status, c.count - 1);
    EXPECT_NE(c.get(*sample, *status, c.count - 1), 0.0) << c.what << "(" << c.count - 1 << ")";
    c.let(*sample, *status, 0);
    EXPECT_NE(c.get(*sample, *status, 0), 0.0) << c.what << "(0)";
  }
}

TEST(AppResults, ConcentrationGroupsOutsideZeroToNineAreErrorNine) {
  auto sample = createObject<Sample>();
  sample->GroupESTD(9, 1.5f);
  sample->GroupNorm(0, 2.5f);
  EXPECT_EQ(sample->GroupESTD(9), 1.5f);
  EXPECT_EQ(sample->GroupNorm(0), 2.5f);
  // Unlike the properties of the test before, these two raise an error. The image taken here, with
  // both end elements set, is compared after the failed calls to show that they stored nothing.
  const auto before = put([&](std::int16_t n) { sample->DataPut(n, false); });
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"let GroupESTD(10)", [&] { sample->GroupESTD(10, 3.0f); }},
      {"get GroupESTD(10)", [&] { sample->GroupESTD(10); }},
      {"let GroupNorm(-1)", [&] { sample->GroupNorm(-1, 3.0f); }},
      {"get GroupNorm(10)", [&] { sample->GroupNorm(10); }},
  };
  for (const auto& [what, action] : cases) EXPECT_EQ(runtimeErrorOf(action), RuntimeError::SubscriptOutOfRange) << what;
  EXPECT_EQ(put([&](std::int16_t n) { sample->DataPut(n, false); }), before) << "nothing stored";
}

TEST(AppResults, PeaksAreOneObjectPerIndexZeroToNinetyNine) {
  auto sample = createObject<Sample>();
  std::vector<const CAnyAppPeakResults*> seen;
  for (std::int32_t i = 0; i < 100; ++i) {
    const auto peak = sample->Peak(i);
    ASSERT_TRUE(peak) << i;
    EXPECT_EQ(peak, sample->Peak(i)) << "the same object every time";
    EXPECT_EQ(peak->PeakName(), "");
    seen.push_back(peak.get());
  }
  // Sorting brings equal pointers together, so unique returns the end only if the 100 peaks are
  // 100 different objects.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
  // An index outside gives an empty pointer and raises no error, so a caller has to test the
  // result before using it.
  EXPECT_FALSE(sample->Peak(100));
  EXPECT_FALSE(sample->Peak(-1));
  auto em = createObject<EM>();
  EXPECT_TRUE(em->ISO());
  EXPECT_EQ(em->ISO(), em->ISO());
  EXPECT_EQ(em->BTU(), em->BTU());
  // A peak handed out outlives its sample results.
  auto kept = sample->Peak(7);
  kept->Area(12.5);
  sample.reset();
  EXPECT_EQ(kept->Area(), 12.5);
}

TEST(AppResults, TextsFollowTheirRules) {
  struct Case {
    std::string value, nulStored, nulRead, paddedStored;
  };
  const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
  // Each stored form is 20 bytes. "CH4" becomes three characters, a NUL and 16 blanks, or three
  // and 17 blanks when padded. The 25-character text is cut to 20 and leaves no room for a NUL, so
  // it reads back without one. The empty text still differs between the kinds: a NUL and 19 blanks
  // against 20 blanks.
  const std::vector<Case> cases = {
      {"CH4", std::string("CH4") + '\0' + std::string(16, ' '), "CH4", "CH4" + std::string(17, ' ')},
      {"abc", std::string("abc") + '\0' + std::string(16, ' '), "abc", "abc" + std::string(17, ' ')},
      {twenty + "UVWXY", twenty, twenty, twenty},
      {twenty, twenty, twenty, twenty},
      {"", std::string(1, '\0') + std::string(19, ' '), "", std::string(20, ' ')},
  };
  for (const auto& c : cases) {
    auto peak = createObject<PeakR>();
    peak->PeakName(c.value);
    // PeakName lies at the start of its record; SlotName below starts at byte 35 and
    // InstrumentName at byte 539. The raw bytes are compared because the get hides what follows
    // the NUL.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(peak->record().data()), 20), c.nulStored) << c.value;
    EXPECT_EQ(peak->PeakName(), c.nulRead);
    auto status = createObject<Status>();
    status->SlotName(c.value);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(status->record().data()) + 35, 20), c.nulStored);
    EXPECT_EQ(status->SlotName(), c.nulRead);
    auto sample = createObject<Sample>();
    sample->InstrumentName(c.value);
    sample->StreamName(c.value);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sample->record().data()) + 539, 20), c.paddedStored) << c.value;
    EXPECT_EQ(sample->InstrumentName(), c.paddedStored) << "read with its blanks";
    EXPECT_EQ(sample->StreamName(), c.paddedStored);
  }
  // New objects: NUL-ended texts read empty, blank-padded ones as 20 NULs.
  EXPECT_EQ(createObject<PeakR>()->PeakName(), "");
  EXPECT_EQ(createObject<Status>()->SlotName(), "");
  auto fresh = createObject<Sample>();
  for (const std::string& t : {fresh->InstrumentName(), fresh->SiteStreamName(), fresh->TAGNumber(),
                               fresh->CustomerID(), fresh->Cylinder1TAG(), fresh->StreamName()})
    EXPECT_EQ(t, std::string(20, '\0'));
  // A character of the code page beyond ASCII travels as its one byte.
  fresh->CustomerID("Z\xC3\xBCrich");
  // CustomerID starts at byte 599, so its second character is at 600. The two UTF-8 bytes C3 BC
  // must have become the single byte FC there.
  EXPECT_EQ(fresh->record().data()[599 + 1], 0xFC);
  // The blanks are counted in stored bytes: six characters take six bytes, which leaves 14,
  // although the UTF-8 text itself is one byte longer.
  EXPECT_EQ(fresh->CustomerID(), "Z\xC3\xBCrich" + std::string(14, ' '));
}

TEST(AppResults, APeakReadsItsSecondRecordOnlyBehindRecordSetVersionOne) {
  auto src = createObject<PeakR>();
  src->Area(3.5);
  src->GPM(9.0);
  auto file = put([&](std::int16_t n) { src->DataPut(n); });
  // DataPut has written version 1; with 0 the peak's record 1 no longer announces a second one,
  // even though its bytes are still in the file.
  file[120] = 0;
  file.resize(404 + 10, 0x77);  // whatever follows in the file
  auto dst = createObject<PeakR>();
  // Values that differ from those in the file, so that reading record 2 by mistake would show.
  dst->GPM(1.25);
  dst->WeightPercentage(2.5);
  // Reading stops after record 1, 132 of the 404 bytes. In a block of many peaks one byte more or
  // less would shift everything that follows.
  EXPECT_EQ(readFrom(file, [&](std::int16_t n) { dst->DataGet(n); }), 132);
  EXPECT_EQ(dst->Area(), 3.5);
  EXPECT_EQ(dst->GPM(), 1.25);
  EXPECT_EQ(dst->WeightPercentage(), 2.5);
  file[120] = 1;
  EXPECT_EQ(readFrom(file, [&](std::int16_t n) { dst->DataGet(n); }), 404);
  EXPECT_EQ(dst->GPM(), 9.0);
  // Zero because the source never set it: record 2 is replaced as a whole, and the 2.5 from before
  // does not survive.
  EXPECT_EQ(dst->WeightPercentage(), 0.0);
  file[120] = 2;  // not a version that announces record 2
  // The read before left 9.0 here, the same value as in the file, so it has to be reset for the
  // next check to mean something.
  dst->GPM(1.25);
  EXPECT_EQ(readFrom(file, [&](std::int16_t n) { dst->DataGet(n); }), 132);
  EXPECT_EQ(dst->GPM(), 1.25);
}

TEST(AppResults, EnergyMeteringPartsReadTheRecordsTheirVersionAnnounces) {
  auto src = createObject<EM>();
  src->Wobbe_dry(50.5);
  src->ISO()->Hs_mol(891.5);
  src->BTU()->hv_wet_net(1000.25);
  src->BTU()->StreamTotal_gpm_wet(4.5);
  const auto block = put([&](std::int16_t n) { src->DataPut(n); });
  ASSERT_EQ(block.size(), 2083u);

  // A value of -1 in the expected columns means that the record holding it must not be read,
  // because the target is preset to -1.
  struct Case {
    const char* what;
    std::size_t at;    // the version byte changed
    std::uint8_t version;
    std::size_t keep;  // bytes of the block kept (a version-1 BTU part ends after its record 2)
    std::int64_t read;
    double wobbeDry, hsMol, hvWetNet, gpmWet;
    std::uint8_t btuVersion;
  };
  // The BTU records take 168, 328 and 528 bytes after the 1059 before them. Version 1 therefore
  // ends at 1227 + 328 = 1555 and version 2 at 2083. Versions 0 and 3 announce nothing further and
  // stop at 1227. An ISO part of version 0 counts only its 104 bytes of record 1.
  const std::vector<Case> cases = {
      {"as written", 0, 0, 2083, 2083, 50.5, 891.5, 1000.25, 4.5, 2},
      {"BTU part of version 1", 1219, 1, 1555, 1555, 50.5, 891.5, 1000.25, -1, 1},
      {"BTU part of version 3", 1219, 3, 2083, 1227, 50.5, 891.5, -1, -1, 3},
      {"BTU part of version 0", 1219, 0, 2083, 1227, 50.5, 891.5, -1, -1, 0},
      {"ISO part of version 0", 531, 0, 2083, 451 + 104 + 1024, 50.5, -1, 1000.25, 4.5, 2},
  };
  for (const auto& c : cases) {
    auto file = block;
    // Offset 0 is not a version byte, so it can serve as the mark for leaving the block as
    // written.
    if (c.at) file[c.at] = c.version;
    file.resize(c.keep);
    auto dst = createObject<EM>();
    for (auto* o : {dst.get()}) {
      o->Wobbe_dry(-1);
      o->ISO()->Hs_mol(-1);
      o->BTU()->hv_wet_net(-1);
      o->BTU()->StreamTotal_gpm_wet(-1);
    }
    if (c.at == 531) {
      // An ISO part without record 2: the BTU part follows its record 1.
      file.erase(file.begin() + 451 + 104, file.begin() + 451 + 608);
    }
    EXPECT_EQ(readFrom(file, [&](std::int16_t n) { dst->DataGet(n); }), c.read) << c.what;
    EXPECT_EQ(dst->Wobbe_dry(), c.wobbeDry) << c.what;
    EXPECT_EQ(dst->ISO()->Hs_mol(), c.hsMol) << c.what;
    EXPECT_EQ(dst->BTU()->hv_wet_net(), c.hvWetNet) << c.what;
    EXPECT_EQ(dst->BTU()->StreamTotal_gpm_wet(), c.gpmWet) << c.what;
    EXPECT_EQ(dst->BTU()->RecVersion(), c.btuVersion) << c.what << ": kept until the next DataPut";
  }

  // A root record 1 of another version: record 2 is neither read nor changed, the parts follow it.
  auto file = block;
  file[89] = 0;
  // Cuts out the root's record 2, bytes 97 to 450, so the ISO part directly follows record 1 as
  // the version now says.
  file.erase(file.begin() + 97, file.begin() + 451);
  auto dst = createObject<EM>();
  dst->Wobbe_dry(-1);
  EXPECT_EQ(readFrom(file, [&](std::int16_t n) { dst->DataGet(n); }), 97 + 608 + 1024);
  EXPECT_EQ(dst->Wobbe_dry(), -1);
  EXPECT_EQ(dst->ISO()->Hs_mol(), 891.5);
  EXPECT_EQ(dst->BTU()->StreamTotal_gpm_wet(), 4.5);
  // Without sub-parts only the root's records are read.
  auto alone = createObject<EM>();
  // The whole block is offered, yet only 451 bytes may be taken. A caller that wants the parts
  // later finds the file positioned at the ISO part.
  EXPECT_EQ(readFrom(block, [&](std::int16_t n) { alone->DataGet(n, false); }), 451);
  EXPECT_EQ(alone->Wobbe_dry(), 50.5);
  EXPECT_EQ(alone->ISO()->Hs_mol(), 0.0);
  auto sample = createObject<Sample>();
  auto full = createObject<Sample>();
  full->TotalPeaks(3);
  full->Peak(0)->Area(1.5);
  const auto fullBlock = put([&](std::int16_t n) { full->DataPut(n); });
  EXPECT_EQ(readFrom(fullBlock, [&](std::int16_t n) { sample->DataGet(n, false); }), 2486);
  EXPECT_EQ(sample->TotalPeaks(), 3);
  EXPECT_EQ(sample->Peak(0)->Area(), 0.0);
}

TEST(AppResults, AFileThatEndsInsideARecordLeavesThatRecordAsItWas) {
  auto src = createObject<EM>();
  src->Wobbe(12.5);
  src->ISO()->Hs_r(40.0);
  auto block = put([&](std::int16_t n) { src->DataPut(n); });
  // The ISO part's record 1 needs 104 bytes and finds 50.
  block.resize(451 + 50);  // ends inside the ISO part's record 1
  auto dst = createObject<EM>();
  dst->ISO()->Hs_r(-1);
  EXPECT_EQ(runtimeErrorOf([&] { readFrom(block, [&](std::int16_t n) { dst->DataGet(n); }); }),
            RuntimeError::InputPastEndOfFile);
  EXPECT_EQ(dst->Wobbe(), 12.5) << "records read before the end keep their new values";
  EXPECT_EQ(dst->ISO()->Hs_r(), -1) << "a record is decoded only from bytes that are there";
  auto peak = createObject<PeakR>();
  peak->Area(2.0);
  // One byte short of the peak's 132-byte record 1. The bytes are ones, not zeros, so a partly
  // decoded record would change Area.
  const std::vector<std::uint8_t> short131(131, 1);
  EXPECT_EQ(runtimeErrorOf([&] { readFrom(short131, [&](std::int16_t n) { peak->DataGet(n); }); }),
            RuntimeError::InputPastEndOfFile);
  EXPECT_EQ(peak->Area(), 2.0);
}

// Names in slot order (a property once).
std::string slotNames(const MemberTable& t) {
  std::string out;
  for (const auto& m : t.members())
    if (m.kind != MemberTable::Kind::PropertyLet) out += (out.empty() ? "" : "\n") + m.name;
  return out;
}

TEST(AppResults, InterfacesListTheirMembersInTheTranscribedOrder) {
  // The objects are temporary and gone after this statement, so the pointers hold only as long as
  // a member table outlives the object it was asked from.
  const std::vector<const MemberTable*> tables = {
      &createObject<Sample>()->memberTable(), &createObject<PeakR>()->memberTable(),
      &createObject<Status>()->memberTable(), &createObject<EM>()->memberTable(),
      &createObject<CAnyAppEMISOResults>()->memberTable(), &createObject<CAnyAppEMBTUResults>()->memberTable()};
  std::string args = "members";
  for (const MemberTable* t : tables) args += " " + t->className();
  std::map<std::string, std::string> want;
  std::istringstream lines(pcfile::run(args));
  for (std::string line; std::getline(lines, line);) {
    const std::size_t tab = line.find('\t');
    // Collects the names per class, joined by line ends just as slotNames does, so a failure shows
    // the two lists line by line. The order of the reader's lines is part of what is compared.
    std::string& names = want[line.substr(0, tab)];
    names += (names.empty() ? "" : "\n") + line.substr(tab + 1);
  }
  for (const MemberTable* t : tables) {
    // A class the reader did not list gives an empty string here, which fails against a table that
    // has members.
    EXPECT_EQ(slotNames(*t), want[t->className()]) << t->className();
    EXPECT_EQ(t->sourceName(), "__" + t->className());
    ASSERT_FALSE(t->events().empty());
    EXPECT_EQ(t->events()[0].name, "DataChanged");
  }
  const MemberTable& sample = createObject<Sample>()->memberTable();
  ASSERT_EQ(sample.events().size(), 2u);
  EXPECT_EQ(sample.events()[1].name, "DataChangedPeak");
  EXPECT_EQ(sample.find("Peak", MemberTable::Kind::PropertyLet), nullptr) << "Peak has a get only";
  EXPECT_EQ(createObject<EM>()->memberTable().find("ISO", MemberTable::Kind::PropertyLet), nullptr);
}

}  // namespace
