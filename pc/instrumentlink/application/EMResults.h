/*
 * Gives typed access to fixed-layout byte records that are kept in files with a version byte. Each
 * property reads and writes its bytes at a fixed offset: those of record 1 sit in the data class
 * base, those of later records in a SavedRecord, whose second copy serves the change check. The
 * version byte lies in record 1, so that record has to be read first; its value then decides which
 * further records are taken from the file. The root passes its calls on to its ISO part and then
 * its BTU part when sub-parts are included, so writing and reading need the same choice to stay in
 * step.
 */
#pragma once
// The gas-quality application's energy-metering results: the root with the values every
// calculation method reports, and its two parts, ISO (the ISO-type methods) and BTU (the GPA and
// ASTM methods). Each property is a field of one of the records; a get returns what the last let or
// DataGet stored, bit for bit.
#include "DataObject.h"
#include "MemberTable.h"
#include "RecordProperties.h"
#include "ResultRecord.h"

#include <cstdint>

// Results of the ISO-type methods: record 1 (with RecVersion) and record 2.
class CAnyAppEMISOResults : public DataClass<DataChangedSink> {
 public:
  // Ten doubles fill bytes 0 to 79 and the version byte stands at 80; bytes 81 to 103 have no
  // property. The size is part of the file layout: changing it moves everything stored behind this
  // record.
  static constexpr std::size_t kRecordSize = 104;
  // The last property starts at 320 and ends at 328, so 176 bytes have no property. They still
  // count in the file, because a record is put and got whole.
  static constexpr std::size_t kRecord2Size = 504;
  // A further record would need a higher number here, since this byte is all that tells a reader
  // what follows record 1.
  static constexpr std::uint8_t kRecVersion = 1;
  // The base gets the size of record 1, and rec2_ allocates its live bytes and its comparison copy
  // at the size of record 2.
  CAnyAppEMISOResults() : DataClass(kRecordSize), rec2_(kRecord2Size) {}
  const MemberTable& memberTable() const override;

  // The number is the byte offset within the record, so neighbours must lie 8 apart: Hs_r takes
  // bytes 0 to 7 and Hi_r starts at 8. The rec2_.live properties count from 0 again in their own
  // record, so Hs_r_satu at 0 does not touch Hs_r.
  IL_PROPERTY_DOUBLE(Hs_r, 0)
  IL_PROPERTY_DOUBLE(Hi_r, 8)
  IL_PROPERTY_DOUBLE(AbsDens_r, 16)
  IL_PROPERTY_DOUBLE(RelDens_r, 24)
  IL_PROPERTY_DOUBLE(WobbeInferior, 32)
  IL_PROPERTY_DOUBLE(StreamHs_r, 40)
  IL_PROPERTY_DOUBLE(StreamHi_r, 48)
  IL_PROPERTY_DOUBLE(StreamAbsDens_r, 56)
  IL_PROPERTY_DOUBLE(StreamRelDens_r, 64)
  IL_PROPERTY_DOUBLE(StreamWobbeInferior, 72)
  APP_RECORD_DOUBLE(rec2_.live, Hs_r_satu, 0)
  APP_RECORD_DOUBLE(rec2_.live, Hi_r_satu, 8)
  APP_RECORD_DOUBLE(rec2_.live, AbsDens_r_satu, 16)
  APP_RECORD_DOUBLE(rec2_.live, RelDens_r_satu, 24)
  APP_RECORD_DOUBLE(rec2_.live, Wobbe_Inf_satu, 32)
  APP_RECORD_DOUBLE(rec2_.live, AbsDens_i, 40)
  APP_RECORD_DOUBLE(rec2_.live, AbsDens_i_satu, 48)
  APP_RECORD_DOUBLE(rec2_.live, RelDens_i_satu, 56)
  APP_RECORD_DOUBLE(rec2_.live, Hs_mass, 64)
  APP_RECORD_DOUBLE(rec2_.live, Hi_mass, 72)
  APP_RECORD_DOUBLE(rec2_.live, Hs_mass_satu, 80)
  APP_RECORD_DOUBLE(rec2_.live, Hi_mass_satu, 88)
  APP_RECORD_DOUBLE(rec2_.live, Hs_mol, 96)
  APP_RECORD_DOUBLE(rec2_.live, Hi_mol, 104)
  APP_RECORD_DOUBLE(rec2_.live, Hs_mol_satu, 112)
  APP_RECORD_DOUBLE(rec2_.live, Hi_mol_satu, 120)
  APP_RECORD_DOUBLE(rec2_.live, Hs_i, 128)
  APP_RECORD_DOUBLE(rec2_.live, Hi_i, 136)
  APP_RECORD_DOUBLE(rec2_.live, Hs_i_satu, 144)
  APP_RECORD_DOUBLE(rec2_.live, Hi_i_satu, 152)
  APP_RECORD_DOUBLE(rec2_.live, StreamHs_r_satu, 160)
  APP_RECORD_DOUBLE(rec2_.live, StreamHi_r_satu, 168)
  APP_RECORD_DOUBLE(rec2_.live, StreamAbsDens_r_satu, 176)
  APP_RECORD_DOUBLE(rec2_.live, StreamRelDens_r_satu, 184)
  APP_RECORD_DOUBLE(rec2_.live, StreamWobbe_Inf_satu, 192)
  APP_RECORD_DOUBLE(rec2_.live, StreamAbsDens_i, 200)
  APP_RECORD_DOUBLE(rec2_.live, StreamAbsDens_i_satu, 208)
  APP_RECORD_DOUBLE(rec2_.live, StreamRelDens_i_satu, 216)
  APP_RECORD_DOUBLE(rec2_.live, StreamHs_mass, 224)
  APP_RECORD_DOUBLE(rec2_.live, StreamHi_mass, 232)
  APP_RECORD_DOUBLE(rec2_.live, StreamHs_mass_satu, 240)
  APP_RECORD_DOUBLE(rec2_.live, StreamHi_mass_satu, 248)
  APP_RECORD_DOUBLE(rec2_.live, StreamHs_mol, 256)
  APP_RECORD_DOUBLE(rec2_.live, StreamHi_mol, 264)
  APP_RECORD_DOUBLE(rec2_.live, StreamHs_mol_satu, 272)
  APP_RECORD_DOUBLE(rec2_.live, StreamHi_mol_satu, 280)
  APP_RECORD_DOUBLE(rec2_.live, StreamHs_i, 288)
  APP_RECORD_DOUBLE(rec2_.live, StreamHi_i, 296)
  APP_RECORD_DOUBLE(rec2_.live, StreamHs_i_satu, 304)
  APP_RECORD_DOUBLE(rec2_.live, StreamHi_i_satu, 312)
  APP_RECORD_DOUBLE(rec2_.live, StreamWatMolar_satu, 320)

  bool IsDataChanged() const { return RecordChanged() || rec2_.changed(); }
  // RecVersion becomes 1 whatever nFile is; then both records.
  void DataPut(std::int16_t nFile);
  // Record 1, then record 2 only behind RecVersion 1.
  void DataGet(std::int16_t nFile);

  // After a DataGet this is the version found in the file. There is no matching let, as the byte
  // describes the layout and is no result.
  std::uint8_t RecVersion() const { return record_.getByte(kRecVersionAt); }
  // Refers to the live bytes, not to a copy: later lets show through it, and it must not outlive
  // this object.
  const Record& record2() const { return rec2_.live; }

 private:
  // Ten doubles of 8 bytes come first, so 10 * 8 = 80 is the first byte behind
  // StreamWobbeInferior.
  static constexpr std::size_t kRecVersionAt = 80;
  // Lets change the live half alone. The change check compares it with the saved half, so a value
  // set back to its former bytes no longer counts as a change.
  appResult::SavedRecord rec2_;
};

// Results of the GPA and ASTM methods: records 1 and 2, and from RecVersion 2 on record 3.
class CAnyAppEMBTUResults : public DataClass<DataChangedSink> {
 public:
  // Twenty doubles fill bytes 0 to 159, the version byte is at 160, and bytes 161 to 167 have no
  // property.
  static constexpr std::size_t kRecordSize = 168;
  // The last property, at 304, ends at 312, which leaves 16 bytes without one.
  static constexpr std::size_t kRecord2Size = 328;
  // The last property, at 296, ends at 304, which leaves 224 bytes without one.
  static constexpr std::size_t kRecord3Size = 528;
  // One higher than in the ISO part and the root, because of record 3. A file with version 1 here
  // has no record 3, and trying to read one would take the bytes of whatever follows.
  static constexpr std::uint8_t kRecVersion = 2;
  // Each size must cover the highest offset used with its record plus 8 bytes; for record 3 that
  // is 296 + 8 = 304 of 528.
  CAnyAppEMBTUResults() : DataClass(kRecordSize), rec2_(kRecord2Size), rec3_(kRecord3Size) {}
  const MemberTable& memberTable() const override;

  // Related values can lie in different records: Hv_act_MJm3 is at 48 in record 1, hv_act_MJm3_net
  // at 24 in record 2 and Hv_dry_MJm3 at 272 in record 3. Check the record argument as well as the
  // offset when adding or moving a property.
  IL_PROPERTY_DOUBLE(Hv_act, 0)
  IL_PROPERTY_DOUBLE(Hv_dry, 8)
  IL_PROPERTY_DOUBLE(Hv_wet, 16)
  IL_PROPERTY_DOUBLE(SG, 24)
  IL_PROPERTY_DOUBLE(Densitylbft3, 32)
  IL_PROPERTY_DOUBLE(SpecVolume, 40)
  IL_PROPERTY_DOUBLE(Hv_act_MJm3, 48)
  IL_PROPERTY_DOUBLE(Zair, 56)
  IL_PROPERTY_DOUBLE(MWAir, 64)
  IL_PROPERTY_DOUBLE(SFAir, 72)
  IL_PROPERTY_DOUBLE(MWWater, 80)
  IL_PROPERTY_DOUBLE(SFWater, 88)
  IL_PROPERTY_DOUBLE(HvWater, 96)
  IL_PROPERTY_DOUBLE(StreamHv_act, 104)
  IL_PROPERTY_DOUBLE(StreamHv_dry, 112)
  IL_PROPERTY_DOUBLE(StreamHv_wet, 120)
  IL_PROPERTY_DOUBLE(StreamSG, 128)
  IL_PROPERTY_DOUBLE(StreamDensitylbft3, 136)
  IL_PROPERTY_DOUBLE(StreamSpecVolume, 144)
  IL_PROPERTY_DOUBLE(StreamHv_act_MJm3, 152)
  APP_RECORD_DOUBLE(rec2_.live, hv_act_net, 0)
  APP_RECORD_DOUBLE(rec2_.live, hv_dry_net, 8)
  APP_RECORD_DOUBLE(rec2_.live, hv_wet_net, 16)
  APP_RECORD_DOUBLE(rec2_.live, hv_act_MJm3_net, 24)
  APP_RECORD_DOUBLE(rec2_.live, hvWater_net, 32)
  APP_RECORD_DOUBLE(rec2_.live, Streamhv_act_net, 40)
  APP_RECORD_DOUBLE(rec2_.live, Streamhv_dry_net, 48)
  APP_RECORD_DOUBLE(rec2_.live, Streamhv_wet_net, 56)
  APP_RECORD_DOUBLE(rec2_.live, Streamhv_act_MJm3_net, 64)
  APP_RECORD_DOUBLE(rec2_.live, gpm_total, 72)
  APP_RECORD_DOUBLE(rec2_.live, Hv_i_dry, 80)
  APP_RECORD_DOUBLE(rec2_.live, Hv_i, 88)
  APP_RECORD_DOUBLE(rec2_.live, Hv_i_wet, 96)
  APP_RECORD_DOUBLE(rec2_.live, Hv_mass_act, 104)
  APP_RECORD_DOUBLE(rec2_.live, Hv_mol_act, 112)
  APP_RECORD_DOUBLE(rec2_.live, Hv_mass_dry, 120)
  APP_RECORD_DOUBLE(rec2_.live, Hv_mol_dry, 128)
  APP_RECORD_DOUBLE(rec2_.live, Hv_mass_wet, 136)
  APP_RECORD_DOUBLE(rec2_.live, Hv_mol_wet, 144)
  APP_RECORD_DOUBLE(rec2_.live, hv_i_dry_net, 152)
  APP_RECORD_DOUBLE(rec2_.live, hv_i_net, 160)
  APP_RECORD_DOUBLE(rec2_.live, hv_i_wet_net, 168)
  APP_RECORD_DOUBLE(rec2_.live, hv_mass_act_net, 176)
  APP_RECORD_DOUBLE(rec2_.live, hv_mol_act_net, 184)
  APP_RECORD_DOUBLE(rec2_.live, hv_mass_dry_net, 192)
  APP_RECORD_DOUBLE(rec2_.live, hv_mol_dry_net, 200)
  APP_RECORD_DOUBLE(rec2_.live, hv_mass_wet_net, 208)
  APP_RECORD_DOUBLE(rec2_.live, hv_mol_wet_net, 216)
  APP_RECORD_DOUBLE(rec2_.live, SG_dry, 224)
  APP_RECORD_DOUBLE(rec2_.live, SG_wet, 232)
  APP_RECORD_DOUBLE(rec2_.live, Density_lbft3_dry, 240)
  APP_RECORD_DOUBLE(rec2_.live, Density_lbft3_wet, 248)
  APP_RECORD_DOUBLE(rec2_.live, Gas_density_r_act, 256)
  APP_RECORD_DOUBLE(rec2_.live, Gas_density_r_dry, 264)
  APP_RECORD_DOUBLE(rec2_.live, Gas_density_r_wet, 272)
  APP_RECORD_DOUBLE(rec2_.live, SpecificVolume_dry, 280)
  APP_RECORD_DOUBLE(rec2_.live, SpecificVolume_wet, 288)
  APP_RECORD_DOUBLE(rec2_.live, Total_gpm_dry, 296)
  APP_RECORD_DOUBLE(rec2_.live, Total_gpm_wet, 304)
  APP_RECORD_DOUBLE(rec3_.live, StreamHv_i, 0)
  APP_RECORD_DOUBLE(rec3_.live, StreamHv_mass, 8)
  APP_RECORD_DOUBLE(rec3_.live, StreamHv_mol, 16)
  APP_RECORD_DOUBLE(rec3_.live, Streamhv_i_net, 24)
  APP_RECORD_DOUBLE(rec3_.live, Streamhv_mass_net, 32)
  APP_RECORD_DOUBLE(rec3_.live, Streamhv_mol_net, 40)
  APP_RECORD_DOUBLE(rec3_.live, StreamHv_i_dry, 48)
  APP_RECORD_DOUBLE(rec3_.live, StreamHv_mass_dry, 56)
  APP_RECORD_DOUBLE(rec3_.live, StreamHv_mol_dry, 64)
  APP_RECORD_DOUBLE(rec3_.live, Streamhv_i_dry_net, 72)
  APP_RECORD_DOUBLE(rec3_.live, Streamhv_mass_dry_net, 80)
  APP_RECORD_DOUBLE(rec3_.live, Streamhv_mol_dry_net, 88)
  APP_RECORD_DOUBLE(rec3_.live, StreamHv_i_wet, 96)
  APP_RECORD_DOUBLE(rec3_.live, StreamHv_mass_wet, 104)
  APP_RECORD_DOUBLE(rec3_.live, StreamHv_mol_wet, 112)
  APP_RECORD_DOUBLE(rec3_.live, Streamhv_i_wet_net, 120)
  APP_RECORD_DOUBLE(rec3_.live, Streamhv_mass_wet_net, 128)
  APP_RECORD_DOUBLE(rec3_.live, Streamhv_mol_wet_net, 136)
  APP_RECORD_DOUBLE(rec3_.live, StreamSG_dry, 144)
  APP_RECORD_DOUBLE(rec3_.live, StreamSG_wet, 152)
  APP_RECORD_DOUBLE(rec3_.live, StreamDensity_lbft3_dry, 160)
  APP_RECORD_DOUBLE(rec3_.live, StreamDensity_lbft3_wet, 168)
  APP_RECORD_DOUBLE(rec3_.live, StreamGas_density_r_act, 176)
  APP_RECORD_DOUBLE(rec3_.live, StreamGas_density_r_dry, 184)
  APP_RECORD_DOUBLE(rec3_.live, StreamGas_density_r_wet, 192)
  APP_RECORD_DOUBLE(rec3_.live, StreamSpecificVolume_dry, 200)
  APP_RECORD_DOUBLE(rec3_.live, StreamSpecificVolume_wet, 208)
  APP_RECORD_DOUBLE(rec3_.live, StreamTotal_gpm, 216)
  APP_RECORD_DOUBLE(rec3_.live, StreamTotal_gpm_dry, 224)
  APP_RECORD_DOUBLE(rec3_.live, StreamTotal_gpm_wet, 232)
  APP_RECORD_DOUBLE(rec3_.live, StreamHv_dry_MJm3, 240)
  APP_RECORD_DOUBLE(rec3_.live, StreamHv_wet_MJm3, 248)
  APP_RECORD_DOUBLE(rec3_.live, Streamhv_dry_MJm3_net, 256)
  APP_RECORD_DOUBLE(rec3_.live, Streamhv_wet_MJm3_net, 264)
  APP_RECORD_DOUBLE(rec3_.live, Hv_dry_MJm3, 272)
  APP_RECORD_DOUBLE(rec3_.live, Hv_wet_MJm3, 280)
  APP_RECORD_DOUBLE(rec3_.live, hv_dry_MJm3_net, 288)
  APP_RECORD_DOUBLE(rec3_.live, hv_wet_MJm3_net, 296)

  bool IsDataChanged() const { return RecordChanged() || rec2_.changed() || rec3_.changed(); }
  // RecVersion becomes 2 whatever nFile is; then the three records.
  void DataPut(std::int16_t nFile);
  // Record 1, then by the RecVersion just read: 1 record 2; 2 records 2 and 3; else nothing more.
  void DataGet(std::int16_t nFile);

  // Can be 1 after an older layout was read, and stays so until a DataPut sets it to 2.
  std::uint8_t RecVersion() const { return record_.getByte(kRecVersionAt); }
  // A view of the live bytes, valid as long as this object.
  const Record& record2() const { return rec2_.live; }
  // Record 3 has content from a file only when the version read was 2; RecVersion tells the two
  // cases apart.
  const Record& record3() const { return rec3_.live; }

 private:
  // Behind twenty doubles: 20 * 8 = 160.
  static constexpr std::size_t kRecVersionAt = 160;
  // In files of version 1 and of version 2.
  appResult::SavedRecord rec2_;
  // In files of version 2 only. It has its own comparison copy, so a change here alone is enough
  // for IsDataChanged.
  appResult::SavedRecord rec3_;
};

// The root: records 1 (with RecVersion) and 2, and the ISO and BTU parts it creates and keeps.
class CAnyAppEMResults : public DataClass<DataChangedSink> {
 public:
  // One byte for CalcMethod and eleven doubles reach to 89, where the version byte stands; bytes
  // 90 to 96 have no property.
  static constexpr std::size_t kRecordSize = 97;
  // The last property, at 170, ends at 178, which leaves 176 bytes without one.
  static constexpr std::size_t kRecord2Size = 354;
  // Covers the root's own two records; the ISO and BTU parts each carry their own version byte, so
  // their layouts can change apart from this one.
  static constexpr std::uint8_t kRecVersion = 1;
  // Root, ISO and BTU parts with every record: 2083 bytes.
  static constexpr std::size_t kBlockSize = kRecordSize + kRecord2Size + CAnyAppEMISOResults::kRecordSize +
                                            CAnyAppEMISOResults::kRecord2Size + CAnyAppEMBTUResults::kRecordSize +
                                            CAnyAppEMBTUResults::kRecord2Size + CAnyAppEMBTUResults::kRecord3Size;
  CAnyAppEMResults();
  const MemberTable& memberTable() const override;

  // This single byte pushes the doubles behind it to odd offsets (1, 9, 17), so they are not
  // aligned and must be reached through the record's accessors, not through a double pointer.
  // UploadEMResults reads it to choose which family of results to ask for.
  IL_PROPERTY_BYTE(CalcMethod, 0)
  IL_PROPERTY_DOUBLE(Compressibility, 1)
  IL_PROPERTY_DOUBLE(MolarMass, 9)
  IL_PROPERTY_DOUBLE(MolarMassRatio, 17)
  IL_PROPERTY_DOUBLE(Wobbe, 25)
  IL_PROPERTY_DOUBLE(StreamCompressibility, 33)
  IL_PROPERTY_DOUBLE(StreamWobbe, 41)
  IL_PROPERTY_DOUBLE(Compressibility_satu, 49)
  IL_PROPERTY_DOUBLE(MolarMass_satu, 57)
  IL_PROPERTY_DOUBLE(Wobbe_satu, 65)
  IL_PROPERTY_DOUBLE(Compressibility_dry, 73)
  IL_PROPERTY_DOUBLE(MolarMass_dry, 81)
  APP_RECORD_DOUBLE(rec2_.live, MolarMassRatio_dry, 0)
  APP_RECORD_DOUBLE(rec2_.live, MolarMassRatio_satu, 8)
  APP_RECORD_DOUBLE(rec2_.live, Wobbe_dry, 16)
  APP_RECORD_DOUBLE(rec2_.live, StreamMolarMass, 24)
  APP_RECORD_DOUBLE(rec2_.live, StreamCompressibility_satu, 32)
  APP_RECORD_DOUBLE(rec2_.live, StreamMolarMass_satu, 40)
  APP_RECORD_DOUBLE(rec2_.live, StreamWobbe_satu, 48)
  APP_RECORD_DOUBLE(rec2_.live, StreamCompressibility_dry, 56)
  APP_RECORD_DOUBLE(rec2_.live, StreamMolarMass_dry, 64)
  APP_RECORD_DOUBLE(rec2_.live, StreamMolarMassRatio, 72)
  APP_RECORD_DOUBLE(rec2_.live, StreamMolarMassRatio_dry, 80)
  APP_RECORD_DOUBLE(rec2_.live, StreamMolarMassRatio_satu, 88)
  APP_RECORD_DOUBLE(rec2_.live, StreamWobbe_dry, 96)
  APP_RECORD_DOUBLE(rec2_.live, StreamWatMolar, 104)
  std::int16_t StreamCalorieUnit() const { return rec2_.live.getInt16(112); }
  // Written out by hand because APP_RECORD_DOUBLE handles doubles only. The value takes the two
  // bytes 112 and 113.
  void StreamCalorieUnit(std::int16_t value) { rec2_.live.letInt16(112, value); }
  // The 16-bit field before it shifts the rest of the record: 112 + 2 = 114, and from there in
  // steps of 8 up to 170.
  APP_RECORD_DOUBLE(rec2_.live, Wobbe_dry_ideal, 114)
  APP_RECORD_DOUBLE(rec2_.live, Wobbe_satu_ideal, 122)
  APP_RECORD_DOUBLE(rec2_.live, Wobbe_dry_inf_ideal, 130)
  APP_RECORD_DOUBLE(rec2_.live, Wobbe_satu_inf_ideal, 138)
  APP_RECORD_DOUBLE(rec2_.live, StreamWobbe_dry_ideal, 146)
  APP_RECORD_DOUBLE(rec2_.live, StreamWobbe_satu_ideal, 154)
  APP_RECORD_DOUBLE(rec2_.live, StreamWobbe_dry_inf_ideal, 162)
  APP_RECORD_DOUBLE(rec2_.live, StreamWobbe_satu_inf_ideal, 170)

  // The same parts every time.
  ComRef<CAnyAppEMISOResults> ISO() const { return iso_; }
  // Hands out the part the root itself holds, so values stored through it are seen by the root's
  // change check and are written with its sub-parts.
  ComRef<CAnyAppEMBTUResults> BTU() const { return btu_; }

  // The own records; with sub-parts, while they show no change, ISO and then BTU.
  bool IsDataChanged(bool InclusiveSubParts = true) const;
  // RecVersion becomes 1 whatever nFile is; nothing more for nFile <= 0; else both records and,
  // with sub-parts, the ISO and BTU parts.
  void DataPut(std::int16_t nFile, bool InclusiveSubParts = true);
  // Record 1, record 2 only behind RecVersion 1, then (with sub-parts) the parts in any case.
  void DataGet(std::int16_t nFile, bool InclusiveSubParts = true);

  // Speaks for the root's records only; ask each part for its own version.
  std::uint8_t RecVersion() const { return record_.getByte(kRecVersionAt); }
  // A view of the live bytes, valid as long as the root.
  const Record& record2() const { return rec2_.live; }

 private:
  // One byte and eleven doubles come first: 1 + 11 * 8 = 89.
  static constexpr std::size_t kRecVersionAt = 89;
  // Holds the root's second record only; the parts compare their own records themselves.
  appResult::SavedRecord rec2_;
  // With every record present, this part starts 97 + 354 = 451 bytes into the block.
  ComRef<CAnyAppEMISOResults> iso_;
  // Follows the 104 + 504 = 608 bytes of the ISO part, so it starts at 451 + 608 = 1059 and takes
  // the remaining 1024 bytes.
  ComRef<CAnyAppEMBTUResults> btu_;
};
