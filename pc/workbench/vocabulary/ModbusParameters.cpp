/*
 * Answers which parameter texts apply to a register by filtering one static table through the
 * firmware gates. FirmwareGatesOf reads the gates from the instrument; the list builder and the
 * name lookup then apply the same presence test and wording choice, which keeps window and
 * printout in step. Matching works on the texts themselves, by leading number and type words.
 */
#include "ModbusParameters.h"

#include "IInstrument.h"

#include <cctype>

namespace workbench::vocabulary {

namespace {

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

bool present(detail::CatalogueWhen when, const FirmwareGates& g) {
  using W = detail::CatalogueWhen;
  switch (when) {
    case W::Always: return true;
    case W::Invert: return g.invertSignal;
    case W::GpaAstmNet: return g.gpaAstmNet;
    case W::VolumeFactor: return g.gpaAstmVolumeFactor;
    case W::MassMole: return g.massMole;
    case W::MassMoleIso2016: return g.massMole && g.iso2016;
    case W::MassMoleNotIso2016: return g.massMole && !g.iso2016;
  }
  return false;
}

// The entry's parameter number: the digits it starts with.
std::int32_t numberOf(const char* entry) {
  // Stops at the first non-digit, so "2102. x" gives 2102, while a text without leading digits
  // gives 0.
  std::int32_t n = 0;
  for (; std::isdigit(static_cast<unsigned char>(*entry)); ++entry) n = n * 10 + (*entry - '0');
  return n;
}

// Whether an entry can show a register of this parameter data type.
bool fits(const std::string& e, std::uint8_t type) {
  // The type words are searched case-sensitively in the displayed text, so rewording an entry can
  // change which registers it matches. An API21 entry fits both kLong and kDouble.
  return (type == kExecCmd && has(e, "Execute Cmd")) || (type == kFixedValue && has(e, "Fixed Value")) ||
         (type == kLong && (has(e, "Int32") || has(e, "Int16") || has(e, "Bit"))) ||
         (type == kDouble && (has(e, "Double") || has(e, "Float"))) ||
         ((type == kLong || type == kDouble) && has(e, "API21"));
}

const char* textOf(const detail::CatalogueEntry& e, const FirmwareGates& gates) {
  // A null alternative means the entry reads the same with or without ISO 2016 support.
  return e.without && !gates.iso2016 ? e.without : e.text;
}

}  // namespace

FirmwareGates FirmwareGatesOf(IInstrument& instrument) {
  const auto compat = instrument.ICompatibility();
  FirmwareGates gates;
  gates.invertSignal = compat->CheckVersionINVERT_SIGNAL_Support(etTrueIfValid);
  gates.gpaAstmNet = compat->CheckVersionGPA_ASTM_NET_Support(etTrueIfValid);
  gates.gpaAstmVolumeFactor = compat->CheckVersionGPA_ASTM_VOLUME_FACTOR_Support(etTrueIfValid);
  gates.massMole = compat->CheckEM_MASS_MOL_Support(etTrueIfValid);
  gates.iso2016 = compat->CheckVersionISO2016_Support(etTrueIfValid);
  return gates;
}

std::vector<std::string> ParamCatalogue(const FirmwareGates& gates) {
  std::vector<std::string> list;
  list.reserve(detail::kCatalogueSize);
  for (std::size_t i = 0; i < detail::kCatalogueSize; ++i) {
    const detail::CatalogueEntry& e = detail::kCatalogue[i];
    if (present(e.when, gates)) list.emplace_back(textOf(e, gates));
  }
  return list;
}

std::int32_t FindParamListIndex(const std::vector<std::string>& catalogue, std::int32_t paramId, std::uint8_t type) {
  // The index counts only entries that passed the gates, so it holds for this list and not for
  // kCatalogue.
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    const std::string& e = catalogue[i];
    if (numberOf(e.c_str()) == paramId && fits(e, type)) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::string NotInCatalogueText(std::int32_t paramId) { return std::to_string(paramId) + ". (not in the catalogue)"; }

std::optional<std::string> RegisterParameterName(std::int32_t paramId, std::uint8_t type, const FirmwareGates& gates) {
  // Walks the table in list order without building the list, so it finds the same first match as
  // FindParamListIndex on ParamCatalogue of the same gates.
  for (std::size_t i = 0; i < detail::kCatalogueSize; ++i) {
    const detail::CatalogueEntry& e = detail::kCatalogue[i];
    if (!present(e.when, gates)) continue;
    const char* text = textOf(e, gates);
    if (numberOf(text) == paramId && fits(text, type)) return std::string(text);
  }
  // Reached only when no listed entry fits; these texts have no gate.
  for (std::size_t i = 0; i < detail::kUnlistedSize; ++i)
    if (numberOf(detail::kUnlisted[i]) == paramId && fits(detail::kUnlisted[i], type)) return std::string(detail::kUnlisted[i]);
  return std::nullopt;
}

}  // namespace workbench::vocabulary
