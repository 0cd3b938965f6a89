/*
 * Builds the numbered text lists from which a user picks a parameter type and then a parameter.
 * ParamTypeEntries filters one fixed table by window. FillParamList switches on the type's code
 * and passes an empty vector to the helper for that family of results, or assigns a short fixed
 * list. The helpers read counts, names and supported features through CatalogueSource, which
 * InstrumentCatalogueSource answers from the instrument's objects without keeping a copy. The
 * number that starts an entry identifies it, so numbers stay put even where entries are left out.
 */
#include "ParamCatalogue.h"

#include "IInstrument.h"
#include "NumberedList.h"

#include <algorithm>

namespace workbench::appsettings {

namespace {

using grid::NumberedEntry;
using Entries = std::vector<std::string>;

constexpr std::int32_t kMaxNormComponents = 100;  // the normalisation table's records
constexpr std::int32_t kCalcMethodAstm = 3;

// One type and the windows that offer it. The code is both the number shown and the value
// FillParamList switches on, so a new row without a case there would list only "0. None".
struct TypeEntry {
  std::int16_t code;
  const char* text;
  bool alarm, verification, analogOutput;
};
// Row order is list order. An entry's index is not its code once a window leaves rows out: the
// verification window lacks code 4, so "5. Analog inputs" stands at index 4.
const TypeEntry kTypes[] = {
    {0, "None", true, true, true},
    {1, "ESTD Amounts", true, true, true},
    {2, "Normalized Amounts", true, true, true},
    {3, "Sample results", true, true, true},
    {4, "Verifications", true, false, false},
    {5, "Analog inputs", true, true, true},
    {6, "ISO 6976 / GOST 31369 Results", true, true, true},
    {7, "ASTM / GPA Results", true, true, true},
    {8, "GC Status", true, false, true},
    {9, "Digital Inputs", true, false, false},
    {10, "Any Alarm", true, false, false},
    {11, "Verification Failure", false, false, true},
    {12, "Start Run Error", true, false, false},
};

bool offers(const TypeEntry& type, ParamWindow window) {
  switch (window) {
    case ParamWindow::Alarm: return type.alarm;
    case ParamWindow::Verification: return type.verification;
    case ParamWindow::AnalogOutput: return type.analogOutput;
  }
  // Reached only by a value without a case above: a window added to the enum is offered no types
  // until it gets one.
  return false;
}

// Entry i describes normalisation record i, counted from 1. A negative count clamps to 0 and
// leaves "0. None" alone; 120 clamps to 100.
void components(Entries& out, ParamWindow window, const CatalogueSource& source) {
  out.push_back("0. None");
  const char* chan = window == ParamWindow::Alarm ? " (chan " : " (Chan ";
  // A count from a file beyond the table would address no record.
  const std::int32_t count = std::clamp(source.NormComponents(), 0, kMaxNormComponents);
  for (std::int32_t i = 1; i <= count; ++i)
    out.push_back(NumberedEntry(i, source.ComponentName(i) + chan + std::to_string(source.ComponentChannel(i)) + ")"));
}

// Numbers 0 to 23 are the same in the three windows; what follows depends on the window. The
// vector must come in empty, because its size supplies the first four numbers.
void sampleResults(Entries& out, ParamWindow window) {
  for (const char* text : {"None", "Sum ESTD", "Sum Estimates", "Bridge comp. factor"})
    out.push_back(NumberedEntry(static_cast<std::int32_t>(out.size()), text));
  // The groups follow the four fixed entries: ESTD group g gets 3 + g (4 to 13), normalized group
  // g gets 13 + g (14 to 23). Group 4 is thus "7. ESTD total group 4".
  for (std::int32_t g = 1; g <= 10; ++g) out.push_back(NumberedEntry(3 + g, "ESTD total group " + std::to_string(g)));
  for (std::int32_t g = 1; g <= 10; ++g)
    out.push_back(NumberedEntry(13 + g, "Normalized total group " + std::to_string(g)));
  // Number 24 means total peaks for an alarm but unknown peaks for a verification check, so a
  // stored number can be read only together with its window. Analog outputs stop at 23.
  if (window == ParamWindow::Alarm) out.push_back("24. Total Peaks detected");
  if (window == ParamWindow::Verification) {
    out.push_back("24. Unknown peaks detected");
    out.push_back("25. Total Peaks detected");
  }
}

// Text carries its own trailing space, as in "Digital# " giving "2. Digital# 2". A count of 0 or
// below leaves only "0. None".
void counted(Entries& out, std::int32_t count, const std::string& text) {
  out.push_back("0. None");
  for (std::int32_t i = 1; i <= count; ++i) out.push_back(NumberedEntry(i, text + std::to_string(i)));
}

void isoResults(Entries& out, ParamWindow window, const CatalogueSource& source) {
  // Without the mass and molar results the list is a short one with its own numbering, 0 to 8:
  // number 4 is "Dry.Wobbe index" here but "Dry.Rel.Dens.Real" in the long list.
  if (!source.MassMolarResults()) {
    for (const char* text : {"None", "Dry.Zmix", "Dry.Molar Mass", "Dry.Rel.Dens.Ideal", "Dry.Wobbe index",
                             "Dry.Hs.v.Real", "Dry.Hi.v.Real", "Dry.Gas.Dens.Real", "Dry.Rel.Dens.Real"})
      out.push_back(NumberedEntry(static_cast<std::int32_t>(out.size()), text));
    return;
  }
  const bool output = window == ParamWindow::AnalogOutput;
  // Only the wording differs for analog outputs; both labels keep positions 9 and 10 in every
  // window.
  const std::string hsMass = output ? "Hs.v.Mass" : "Hs.Mass", hsMolar = output ? "Hs.v.Molar" : "Hs.Molar";
  const std::string labels[] = {"Zmix",      "Molar Mass", "Rel.Dens.Ideal", "Rel.Dens.Real", "Gas.Dens.Ideal",
                                "Gas.Dens.Real", "Hs.v.Ideal", "Hs.v.Real", hsMass, hsMolar, "Hi.v.Ideal",
                                "Hi.v.Real", "Hi.Mass",    "Hi.Molar",       "Wobbe.Superior.Real",
                                "Wobbe.Inferior.Real"};
  out.push_back("0. None");
  // Sixteen labels per state: "Dry." takes 1 to 16 and "Sat." 17 to 32, so "Sat.Zmix" is 17. A
  // label inserted in the array would shift the numbers after it in both blocks.
  for (const char* state : {"Dry.", "Sat."})
    for (const std::string& label : labels)
      out.push_back(NumberedEntry(static_cast<std::int32_t>(out.size()), state + label));
  // The ideal Wobbe entries are appended as 33 to 36 instead of joining their blocks, which keeps
  // 1 to 32 the same with or without them.
  if (!source.Iso2016Results()) return;
  for (const char* text : {"Dry.Wobbe.Superior.Ideal", "Sat.Wobbe.Superior.Ideal", "Dry.Wobbe.Inferior.Ideal",
                           "Sat.Wobbe.Inferior.Ideal"})
    out.push_back(NumberedEntry(static_cast<std::int32_t>(out.size()), text));
}

void astmResults(Entries& out, const CatalogueSource& source) {
  if (!source.MassMolarResults()) {
    for (const char* text : {"None", "Act.Zmix", "Act.Molar Mass", "Act.Rel.Dens.Ideal", "Act.Wobbe index",
                             "Act.Hv.Real", "Dry.Hv.Real", "Wet.Hv.Real", "Act.Rel.Dens.Real", "Act.Gas.Dens.Ideal",
                             "Act.Spec.Volume", "Act.Hv.MJ/m3", "Zair"})
      out.push_back(NumberedEntry(static_cast<std::int32_t>(out.size()), text));
    return;
  }
  // The size 19 is also the block stride and the loop bound below, so the three have to change
  // together, along with the closing number 58 = 3 * 19 + 1.
  static const char* const kLabels[19] = {
      "Zmix",     "Molar Mass", "Rel.Dens.Ideal", "Rel.Dens.Real", "Gas.Dens.Ideal", "Gas.Dens.Real", "Hv.Ideal",
      "Hv.Real",  "Hmass",      "Hmolar",         "hv.ideal",      "hv.real",        "hmass",         "hmolar",
      "Wobbe index", "Spec.Volume", "GPM Total[gal/1000ft3]", "Hv.MJ/m3", "hv.MJ/m3"};
  out.push_back("0. None");
  const char* prefixes[] = {"Act.", "Dry.", "Sat."};
  for (std::int32_t block = 0; block < 3; ++block) {
    const std::int32_t base = 19 * block;
    bool astm = false;
    for (std::int32_t k = 1; k <= 19; ++k) {
      // Positions 10, 13 and 14 only while the results come from the ASTM method, asked anew before
      // the single entry and before the pair.
      if (k == 10 || k == 13) astm = source.CalcMethod() == kCalcMethodAstm;
      // A skipped position keeps its number unused instead of closing the gap: "Dry.Hmolar" is 19
      // + 10 = 29 or absent. Without the ASTM method nine of the 59 entries drop out, so "11.
      // Act.hv.ideal" is found at index 10, and number and index must not be mixed up. Position 14
      // reuses the answer obtained at 13.
      if ((k == 10 || k == 13 || k == 14) && !astm) continue;
      out.push_back(NumberedEntry(base + k, std::string(prefixes[block]) + kLabels[k - 1]));
    }
  }
  out.push_back("58. Zair");
}

}  // namespace

Entries ParamTypeEntries(ParamWindow window) {
  Entries out;
  for (const TypeEntry& type : kTypes)
    if (offers(type, window)) out.push_back(NumberedEntry(type.code, type.text));
  return out;
}

// Types restricted to some windows are checked against the window here as well, since a stored
// record may hold a type its window does not offer. Such a type leaves the list empty.
Entries FillParamList(ParamWindow window, std::int16_t paramType, const CatalogueSource& source) {
  const bool alarm = window == ParamWindow::Alarm, output = window == ParamWindow::AnalogOutput;
  Entries out;
  switch (paramType) {
    case 1:
    case 2: components(out, window, source); break;
    case 3: sampleResults(out, window); break;
    case 4:
      if (alarm)
        out = {"0. None", "1. Verification failure", "2. Stream selection failure", "3. Unknown peaks detected",
               "4. Calibration alarm"};
      break;
    case 5: counted(out, source.AnalogInputs(), "Sampling Analog Input "); break;
    case 6: isoResults(out, window, source); break;
    case 7: astmResults(out, source); break;
    case 8:
      if (alarm || output) out = {"0. None", "1. Instrument Error", "2. Cabinet Temperature", "3. Ambient Pressure"};
      break;
    case 9:
      if (alarm) counted(out, source.DigitalInputs(), "Digital# ");
      break;
    case 10:
      if (alarm) out = {"0. Any Alarm"};
      break;
    case 11:
      if (output) out = {"0. None", "1. Verification Failure"};
      break;
    case 12:
      if (alarm) out = {"0. Start failure"};
      break;
    default: break;
  }
  // Catches type 0, unknown codes and types the window lacks, such as 12 for a verification check,
  // so a caller can rely on a first entry.
  if (out.empty()) out.push_back("0. None");
  return out;
}

// ---- the instrument's objects ----

std::int32_t InstrumentCatalogueSource::NormComponents() const { return instrument_.DAppl()->MetTotalComps(); }

// A missing record gives an empty name and, below, channel 0. Its entry is still listed, so the
// components after it keep their record numbers.
std::string InstrumentCatalogueSource::ComponentName(std::int32_t i) const {
  const auto record = instrument_.DAppl()->NormComp(i);
  return record ? record->PkName() : std::string();
}

std::int32_t InstrumentCatalogueSource::ComponentChannel(std::int32_t i) const {
  const auto record = instrument_.DAppl()->NormComp(i);
  return record ? record->Channel() : 0;
}

std::int32_t InstrumentCatalogueSource::AnalogInputs() const { return instrument_.DConfig()->MaxAnalogInputs(); }
std::int32_t InstrumentCatalogueSource::DigitalInputs() const { return instrument_.DConfig()->MaxDigitalInputs(); }
std::int32_t InstrumentCatalogueSource::CalcMethod() const { return instrument_.DAppEmRslt()->CalcMethod(); }

// Decides between the short and the long list for both the ISO and the ASTM results.
bool InstrumentCatalogueSource::MassMolarResults() const {
  return instrument_.ICompatibility()->CheckEM_MASS_MOL_Support(etTrueIfValid);
}

bool InstrumentCatalogueSource::Iso2016Results() const {
  return instrument_.ICompatibility()->CheckVersionISO2016_Support(etTrueIfValid);
}

}  // namespace workbench::appsettings
