#pragma once
// The energy block of the results export: the GPA family's 58 columns and the ISO family's 36, each
// with its header text, the firmware feature it needs, its pattern or unit rule, and the result
// member behind it (read and, for tests, written by name through EnergyMembers).
#include "EnergyUnits.h"

#include <cstdint>
#include <string>
#include <vector>

class CAnyAppEMResults;

namespace workbench::dataio {

// S1: saturated, mass and molar results; S2: S1 and the ideal Wobbe indices.
enum class EnergyFeature { Always, S1, S2 };

struct EnergyColumn {
  const char* header;
  EnergyFeature feature;
  int decimals;          // fixed decimals, or -1 when `rule` decides
  vocabulary::EnergyUnitRule rule;   // only when decimals is -1
  const char* member;    // "Wobbe", "ISO.Hs_r", "BTU.Hv_act"
  double divisor;        // 1, or 26.8391466 for Btu per cubic foot to MJ per cubic metre
};

const std::vector<EnergyColumn>& GpaEnergyColumns();
const std::vector<EnergyColumn>& IsoEnergyColumns();
const std::vector<EnergyColumn>& EnergyColumnsOf(vocabulary::EnergyFamily family);
bool EnergyColumnPresent(const EnergyColumn& column, bool massMolSupport, bool iso2016Support);

// A result member by its table name; false for a name the table does not know.
bool ReadEnergyMember(const CAnyAppEMResults& results, const std::string& member, double* value);
bool WriteEnergyMember(CAnyAppEMResults& results, const std::string& member, double value);

}  // namespace workbench::dataio
