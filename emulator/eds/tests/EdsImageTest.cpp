// Data-sheet images: the checksum rule, section independence, the map's consistency and the two
// renderings (board-memory bytes and CAN data-sheet settings).
#include "EdsImage.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using edsimage::Kind;
using edsimage::Section;
using edsimage::Sheet;
using edsimage::Values;

// The expected numbers follow from XORing the bytes of each value together. 258 is 0x0102, so 1 ^
// 2 ^ 5 = 6. 45.5 rounds to 46, and 1000 is 0x03E8, so 0x03 ^ 0xE8 ^ 0x2E = 0xC5 = 197.
TEST(EdsImage, ChecksumWorkedExamples) {
  EXPECT_EQ(197, edsimage::checksum({1000, edsimage::rounded(45.5)}));
  EXPECT_EQ(6, edsimage::checksum({258, 5}));
  EXPECT_EQ(6, edsimage::checksum({258, 5, -1}));  // all-FF bytes cancel out
  EXPECT_EQ(0, edsimage::rounded(-0.7));             // add 0.5, truncate toward zero
  EXPECT_EQ(-1, edsimage::truncated(-1.9));
}

TEST(EdsImage, ChangingOneValueChangesOnlyItsSection) {
  for (const Sheet sheet : {Sheet::Mainboard, Sheet::Channel, Sheet::Module}) {
    for (const edsimage::Field& f : edsimage::fields()) {
      // Checksum and ADC fields and the USER section are left out, so the rule below is claimed
      // for the remaining fields alone.
      if (f.sheet != sheet || f.kind == Kind::CKSM || f.kind == Kind::ADC || f.section == Section::USER) continue;
      // A fresh sheet for each field keeps earlier changes from adding up and hiding which section
      // moved.
      Values v = Values::defaults(sheet, 2);
      std::map<Section, int> before;
      for (const Section s : {Section::CONFIG, Section::LOG, Section::PROT, Section::PART2, Section::PROT2}) before[s] = v.sectionChecksum(s);
      // A date or an array is stored under several keys. One part stands for the whole: the year,
      // or element 0.
      const std::string key = f.kind == Kind::DATE ? std::string(f.name) + "Year" : f.kind == Kind::ARRAY ? std::string(f.name) + "0" : f.name;
      // A change the instrument sees: flags flip, coefficients move by a whole unit.
      const std::int32_t delta = f.kind == Kind::COEF6 ? 1000000 : f.kind == Kind::COEF9 ? 1000000000 : 1;
      std::int32_t changed = v.get(key) + delta;
      // Flags are set to 0 or 1 outright, because adding 1 to a flag that already holds 1 might
      // still read as set and leave the checksum alone.
      if (f.kind == Kind::RAWFLAG || f.kind == Kind::FLAGANY || f.kind == Kind::FLAGONE) changed = v.get(key) == 1 ? 0 : 1;
      v.set(key, changed);
      for (const auto& [s, sum] : before) {
        // This one comparison checks both directions: the field's own section must get a different
        // sum, and the other four must keep theirs.
        EXPECT_EQ(s != f.section, sum == v.sectionChecksum(s)) << f.name;
      }
    }
  }
}

// Compares the stored checksum fields with freshly computed sums, so defaults() has to deliver
// sheets that are already sealed. The last check makes sure that two channels do not share a
// serial number.
TEST(EdsImage, DefaultSheetsCarryValidChecksumsAndVersions) {
  const Values m = Values::defaults(Sheet::Module, 3);
  EXPECT_EQ(m.sectionChecksum(Section::PROT), m.get("AMROCksm"));
  EXPECT_EQ(m.sectionChecksum(Section::PART2), m.get("Config2Cksm"));
  EXPECT_EQ(1, m.get("AMStructVerRW"));
  EXPECT_EQ(1, m.get("AMStructVerRO"));
  EXPECT_EQ(2, m.get("AMStructVerRWv2"));
  EXPECT_EQ(2, m.get("AMStructVerROv2"));
  const Values c = Values::defaults(Sheet::Channel, 1);
  EXPECT_EQ(2, c.get("ChanStructVerRWv2"));
  EXPECT_EQ(c.sectionChecksum(Section::LOG), c.get("ChanLogCksm"));
  EXPECT_NE(Values::defaults(Sheet::Channel, 2).get("ChanPCBSerialNumber"), c.get("ChanPCBSerialNumber"));
}

// No two fields share a byte, each sheet stays in its range, and every CAN setting is served once.
TEST(EdsImage, MapIsConsistent) {
  // The offsets first and last are inclusive. A settings count of 0 means the sheet has no CAN
  // settings to check.
  struct Range { Sheet sheet; int first, last, settings; };
  const Range ranges[] = {{Sheet::Mainboard, 0, 1564, 0}, {Sheet::Channel, 0, 1555, 34}, {Sheet::Module, 2048, 3684, 66}};
  std::map<std::pair<int, int>, std::string> owner;  // (bank kind, offset)
  for (const Range& r : ranges) {
    // A multiset keeps duplicates, so a setting number that is used twice shows up as a count of
    // 2.
    std::multiset<int> settings;
    for (const edsimage::Field& f : edsimage::fields()) {
      if (f.sheet != r.sheet) continue;
      // Bytes a field occupies in board memory. This has to agree with how bankImage writes each
      // kind, and a kind not named here counts as one byte.
      const int width = f.kind == Kind::ARRAY ? f.count : f.kind == Kind::DATE ? 3
                        : (f.kind == Kind::U16 || f.kind == Kind::MAX16) ? 2
                        : (f.kind == Kind::S32 || f.kind == Kind::COEF6 || f.kind == Kind::COEF9 || f.kind == Kind::ADC) ? 4 : 1;
      for (int k = 0; k < width; ++k) {
        // Channel and module sheets live in the same bank and so share kind 1, which makes an
        // overlap between those two sheets fail as well. The mainboard has a bank of its own.
        const auto slot = std::make_pair(r.sheet == Sheet::Mainboard ? 0 : 1, f.offset + k);
        EXPECT_TRUE(owner.emplace(slot, f.name).second) << f.name << " overlaps " << owner[slot];
        EXPECT_GE(f.offset + k, r.first) << f.name;
        EXPECT_LE(f.offset + k, r.last) << f.name;
      }
      if (f.setting >= 0) settings.insert(f.setting);
    }
    if (r.settings == 0) continue;
    if (r.sheet == Sheet::Module) {
      // Ten settings of four characters each cover the 40 bytes of the description, offsets 3615
      // to 3654. A field that claimed one of these numbers itself would be counted twice and fail
      // below.
      for (int s = 19; s <= 28; ++s) settings.insert(s);  // the packed column description
    }
    ASSERT_EQ(static_cast<std::size_t>(r.settings), settings.size());
    // With the total already equal to the expected count, one hit for each number from 0 rules out
    // gaps, repeats and numbers beyond the end.
    for (int s = 0; s < r.settings; ++s) EXPECT_EQ(1u, settings.count(s)) << s;
  }
}

TEST(EdsImage, BankBytesAndCanSettingsRenderTheValues) {
  Values c = Values::defaults(Sheet::Channel, 1);
  Values m = Values::defaults(Sheet::Module, 1);
  c.set("ChanFirstInstallDay", 31);
  c.set("ChanFirstInstallMonth", 12);
  c.set("ChanFirstInstallYear", 15);
  c.set("ChanPressCtrlKp", -2);
  m.setText("AMColDescrChar", "ABCDEFGH");
  // Sealing comes after the last change and before rendering, since both renderings are compared
  // with the stored checksums.
  c.seal();
  m.seal();
  const auto bank = edsimage::bankImage(c, m);
  ASSERT_EQ(4096u, bank.size());
  // Board memory holds a date as month, day, year, while the CAN setting below has the day in its
  // lowest byte.
  EXPECT_EQ(12, bank[7]);
  EXPECT_EQ(31, bank[8]);
  EXPECT_EQ(15, bank[9]);
  // -2 as a 32-bit two's complement value, low byte first.
  EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}), std::vector<std::uint8_t>(bank.begin() + 17, bank.begin() + 21));
  EXPECT_EQ('A', bank[3615]);
  // The text has 8 characters, and the rest of the 40-byte field is padded with spaces up to its
  // last byte.
  EXPECT_EQ(' ', bank[3654]);
  EXPECT_EQ(2, bank[2057]);                 // part-2 structure version
  EXPECT_EQ(0xFF, bank[1600]);              // unused memory stays erased
  EXPECT_EQ(c.get("ChanConfigCksm"), bank[13]);
  const auto can = edsimage::canSettings(c, m);
  // Day, month and year packed from the low byte upwards: 31 + 3072 + 983040 = 986143. The key is
  // a pair of sheet, 0 for channel and 1 for module, and setting number.
  EXPECT_EQ(31 + 256 * 12 + 65536 * 15, can.at({0, 4}));
  EXPECT_EQ(-2, can.at({0, 20}));
  EXPECT_EQ(c.get("ChanConfigCksm"), can.at({0, 6}));
  // Text goes the other way round from numbers in memory: the first character lands in the highest
  // byte of the setting.
  EXPECT_EQ(static_cast<std::int32_t>('A' << 24 | 'B' << 16 | 'C' << 8 | 'D'), can.at({1, 19}));
  EXPECT_EQ(static_cast<std::int32_t>('E' << 24 | 'F' << 16 | 'G' << 8 | 'H'), can.at({1, 20}));
  EXPECT_EQ(m.get("Config2Cksm"), can.at({1, 65}));
  EXPECT_EQ(34u + 66u + 23u + 23u, can.size());
}

}  // namespace
