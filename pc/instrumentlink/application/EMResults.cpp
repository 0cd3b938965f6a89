/*
 * Publishes the member tables of the energy results and saves and loads them as fixed records with
 * a version byte. The main results object holds one ISO and one BTU part and passes file calls on
 * to them when sub-parts are requested. Each object stamps its version into its first record
 * before writing, and on loading uses that byte to decide which further records to read. Writing
 * and reading must therefore keep the same record order, since each read starts where the previous
 * one stopped.
 */
#include "EMResults.h"
#include "MemberArguments.h"

#include <initializer_list>

namespace {

// Registers the names in list order, every one as Double. A member of another type has to be
// registered separately.
void doubles(MemberTable& t, std::initializer_list<const char*> names) {
  for (const char* name : names) t.property(name, "Double");
}
// Shared by the ISO and BTU parts, whose file methods take only a file number. The main results
// object registers its own versions because they also take the sub-parts flag.
void partMethods(MemberTable& t) {
  t.method("IsDataChanged", "Boolean").method("DataPut", "", {kFileArg}).method("DataGet", "", {kFileArg});
  t.event("DataChanged");
}

}  // namespace

// ---- CAnyAppEMISOResults

const MemberTable& CAnyAppEMISOResults::memberTable() const {
  // A function-local static is built on the first call, and every instance then returns the same
  // table.
  static const MemberTable table = [] {
    MemberTable t("CAnyAppEMISOResults");
    doubles(t, {"Hs_r", "Hi_r", "AbsDens_r", "RelDens_r", "WobbeInferior", "StreamHs_r", "StreamHi_r",
                "StreamAbsDens_r", "StreamRelDens_r", "StreamWobbeInferior", "Hi_r_satu", "Hs_r_satu",
                "AbsDens_r_satu", "RelDens_r_satu", "Wobbe_Inf_satu", "AbsDens_i", "AbsDens_i_satu",
                "RelDens_i_satu", "Hs_mass", "Hi_mass", "Hs_mass_satu", "Hi_mass_satu", "Hs_mol", "Hi_mol",
                "Hs_mol_satu", "Hi_mol_satu", "Hs_i", "Hi_i", "Hs_i_satu", "Hi_i_satu", "StreamHs_r_satu",
                "StreamHi_r_satu", "StreamAbsDens_r_satu", "StreamRelDens_r_satu", "StreamWobbe_Inf_satu",
                "StreamAbsDens_i", "StreamAbsDens_i_satu", "StreamRelDens_i_satu", "StreamHs_mass", "StreamHi_mass",
                "StreamHs_mass_satu", "StreamHi_mass_satu", "StreamHs_mol", "StreamHi_mol", "StreamHs_mol_satu",
                "StreamHi_mol_satu", "StreamHs_i", "StreamHi_i", "StreamHs_i_satu", "StreamHi_i_satu",
                "StreamWatMolar_satu"});
    partMethods(t);
    return t;
  }();
  return table;
}

void CAnyAppEMISOResults::DataPut(std::int16_t nFile) {
  // The stamp must precede PutRecord, because DataGet relies on it to know that a second record
  // follows. It also comes before the file number check, so a call with 0 or a negative number
  // still sets the byte but writes nothing.
  record_.letByte(kRecVersionAt, kRecVersion);
  if (nFile <= 0) return;
  PutRecord(nFile);
  appResult::put(nFile, rec2_.live);
}

void CAnyAppEMISOResults::DataGet(std::int16_t nFile) {
  if (nFile <= 0) return;
  GetRecord(nFile);
  // The version is tested after GetRecord because it arrives with the first record. With any value
  // but 1, the second record is not read and rec2_ keeps what it held.
  if (RecVersion() == 1) appResult::get(nFile, rec2_.live);
}

// ---- CAnyAppEMBTUResults

const MemberTable& CAnyAppEMBTUResults::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAnyAppEMBTUResults");
    doubles(t, {"Hv_act", "Hv_dry", "Hv_wet", "SG", "Densitylbft3", "SpecVolume", "Hv_act_MJm3", "Hv_dry_MJm3",
                "Hv_wet_MJm3", "Zair", "MWAir", "SFAir", "MWWater", "SFWater", "HvWater", "hv_act_net", "hv_dry_net",
                "hv_wet_net", "hv_act_MJm3_net", "hv_dry_MJm3_net", "hv_wet_MJm3_net", "hvWater_net", "gpm_total",
                "Hv_i_dry", "Hv_i", "Hv_i_wet", "Hv_mass_act", "Hv_mol_act", "Hv_mass_dry", "Hv_mol_dry",
                "Hv_mass_wet", "Hv_mol_wet", "hv_i_dry_net", "hv_i_net", "hv_i_wet_net", "hv_mass_act_net",
                "hv_mol_act_net", "hv_mass_dry_net", "hv_mol_dry_net", "hv_mass_wet_net", "hv_mol_wet_net", "SG_dry",
                "SG_wet", "Density_lbft3_dry", "Density_lbft3_wet", "Gas_density_r_act", "Gas_density_r_dry",
                "Gas_density_r_wet", "SpecificVolume_dry", "SpecificVolume_wet", "Total_gpm_dry", "Total_gpm_wet",
                "StreamHv_act", "StreamHv_dry", "StreamHv_wet", "StreamSG", "StreamDensitylbft3", "StreamSpecVolume",
                "StreamHv_act_MJm3", "StreamHv_dry_MJm3", "StreamHv_wet_MJm3", "Streamhv_act_net",
                "Streamhv_dry_net", "Streamhv_wet_net", "Streamhv_act_MJm3_net", "Streamhv_dry_MJm3_net",
                "Streamhv_wet_MJm3_net", "StreamHv_i", "StreamHv_mass", "StreamHv_mol", "Streamhv_i_net",
                "Streamhv_mass_net", "Streamhv_mol_net", "StreamHv_i_dry", "StreamHv_mass_dry", "StreamHv_mol_dry",
                "Streamhv_i_dry_net", "Streamhv_mass_dry_net", "Streamhv_mol_dry_net", "StreamHv_i_wet",
                "StreamHv_mass_wet", "StreamHv_mol_wet", "Streamhv_i_wet_net", "Streamhv_mass_wet_net",
                "Streamhv_mol_wet_net", "StreamSG_dry", "StreamSG_wet", "StreamDensity_lbft3_dry",
                "StreamDensity_lbft3_wet", "StreamGas_density_r_act", "StreamGas_density_r_dry",
                "StreamGas_density_r_wet", "StreamSpecificVolume_dry", "StreamSpecificVolume_wet", "StreamTotal_gpm",
                "StreamTotal_gpm_dry", "StreamTotal_gpm_wet"});
    partMethods(t);
    return t;
  }();
  return table;
}

// Writes three records in the order DataGet expects: the main one, rec2_, then rec3_. A new record
// belongs at the end, with a new version number that DataGet also recognises.
void CAnyAppEMBTUResults::DataPut(std::int16_t nFile) {
  record_.letByte(kRecVersionAt, kRecVersion);
  if (nFile <= 0) return;
  PutRecord(nFile);
  appResult::put(nFile, rec2_.live);
  appResult::put(nFile, rec3_.live);
}

void CAnyAppEMBTUResults::DataGet(std::int16_t nFile) {
  if (nFile <= 0) return;
  GetRecord(nFile);
  // Version 1 files end the part after record 2; an unknown version carries record 1 only.
  const std::uint8_t version = RecVersion();
  // Version 1 reads rec2_ only, version 2 reads rec2_ and then rec3_, and a version such as 0 or 3
  // reads neither. Records that are not read keep their previous contents.
  if (version == 1 || version == 2) appResult::get(nFile, rec2_.live);
  if (version == 2) appResult::get(nFile, rec3_.live);
}

// ---- CAnyAppEMResults

CAnyAppEMResults::CAnyAppEMResults()
    : DataClass(kRecordSize),
      rec2_(kRecord2Size),
      iso_(createObject<CAnyAppEMISOResults>()),
      btu_(createObject<CAnyAppEMBTUResults>()) {}

const MemberTable& CAnyAppEMResults::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("CAnyAppEMResults");
    t.property("CalcMethod", "Byte");
    doubles(t, {"Compressibility", "MolarMass", "MolarMassRatio", "Wobbe", "Compressibility_satu", "MolarMass_satu",
                "Wobbe_satu", "Compressibility_dry", "MolarMass_dry", "MolarMassRatio_dry", "MolarMassRatio_satu",
                "Wobbe_dry", "Wobbe_dry_ideal", "Wobbe_satu_ideal", "Wobbe_dry_inf_ideal", "Wobbe_satu_inf_ideal",
                "StreamCompressibility", "StreamWobbe", "StreamCompressibility_satu", "StreamMolarMass",
                "StreamMolarMass_satu", "StreamWobbe_satu", "StreamCompressibility_dry", "StreamMolarMass_dry",
                "StreamMolarMassRatio", "StreamMolarMassRatio_dry", "StreamMolarMassRatio_satu", "StreamWobbe_dry"});
    // Registered between two runs of doubles because it is an Integer, which doubles() would
    // publish as Double.
    t.property("StreamCalorieUnit", "Integer");
    doubles(t, {"StreamWatMolar", "StreamWobbe_dry_ideal", "StreamWobbe_satu_ideal", "StreamWobbe_dry_inf_ideal",
                "StreamWobbe_satu_inf_ideal"});
    // Get-only, as both parts are created with the object: callers change values inside a part but
    // cannot put another in its place.
    t.property("ISO", "CAnyAppEMISOResults", MemberTable::Access::GetOnly);
    t.property("BTU", "CAnyAppEMBTUResults", MemberTable::Access::GetOnly);
    t.method("IsDataChanged", "Boolean", {kSubPartsArg})
        .method("DataPut", "", {kFileArg, kSubPartsArg})
        .method("DataGet", "", {kFileArg, kSubPartsArg});
    t.event("DataChanged");
    return t;
  }();
  return table;
}

// Looks at this object's own two records first and asks the parts only when the flag is set. With
// the flag false, a change made only inside the ISO or BTU part is therefore reported as no
// change.
bool CAnyAppEMResults::IsDataChanged(bool InclusiveSubParts) const {
  if (RecordChanged() || rec2_.changed()) return true;
  if (!InclusiveSubParts) return false;
  return iso_->IsDataChanged() || btu_->IsDataChanged();
}

// The file receives this object's two records, then all of the ISO part, then all of the BTU part.
// Without the flag it ends after the first two.
void CAnyAppEMResults::DataPut(std::int16_t nFile, bool InclusiveSubParts) {
  record_.letByte(kRecVersionAt, kRecVersion);
  if (nFile <= 0) return;
  PutRecord(nFile);
  appResult::put(nFile, rec2_.live);
  if (!InclusiveSubParts) return;
  iso_->DataPut(nFile);
  btu_->DataPut(nFile);
}

// The flag must match the one used for writing. If the parts were saved but are not loaded here,
// the next read from the file starts at the ISO records; if they were not saved, the parts would
// take whatever follows as their own.
void CAnyAppEMResults::DataGet(std::int16_t nFile, bool InclusiveSubParts) {
  if (nFile <= 0) return;
  GetRecord(nFile);
  if (RecVersion() == 1) appResult::get(nFile, rec2_.live);
  if (!InclusiveSubParts) return;
  // ISO before BTU, as in DataPut. Each part checks its own version byte, so the parts can change
  // format independently of this object.
  iso_->DataGet(nFile);
  btu_->DataGet(nFile);
}
