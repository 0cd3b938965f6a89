// The Modbus table objects: a new table, SetUnused, the corrected address and the sort (a fixed case
// and random tables with duplicate keys), Copy with the reserved bytes, the packed type word, and
// the record layouts as the independent reader (pcfile.py) reads them.
#include "ModbusTableModule.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using recordtest::bytesOf;

// The record as the object itself returns it, 47 bytes with the reserved ones included, so
// comparing two images shows a change that no property would reveal.
Bytes imageOf(const ComRef<CModbusRegister>& r) { return r->GetRecordBytes(); }
// Fills a line by the route a file read takes, through DataGet on a file number, instead of
// through the property setters. That is what lets a test put chosen values into the reserved bytes
// as well.
void setImage(const ComRef<CModbusRegister>& r, const Bytes& b) {
  recordtest::readFrom(b, [&](std::int16_t n) { r->DataGet(n); });
}
// The value the sort orders by. It combines type and address, so a test must compare this and not
// ModbusReg alone: holding register 2 (40002) comes after input status 7 (10007).
std::int32_t keyOf(const ComRef<CModbusRegister>& r) {
  return CModbusTable::GetRegAddressCorrectedForOffset(r->RegType(), r->ModbusReg());
}
// With true, the 1000 lines are written along with the table's own record, so one comparison
// covers the whole table.
Bytes tableImage(const CModbusTable& t) {
  return bytesOf([&](std::int16_t n) { t.DataPut(n, true); });
}

TEST(ModbusTableObjects, ANewTableHasEveryLineOutOfUse) {
  const auto table = createObject<CModbusTable>();
  for (std::int32_t n = 1; n <= 1000; ++n) {
    const auto r = table->Reg(n);
    // Stops the test on a null line, because the checks below dereference it.
    ASSERT_TRUE(r) << n;
    EXPECT_FALSE(r->Enabled()) << n;
    EXPECT_EQ(-1, r->ModbusReg()) << n;
    EXPECT_EQ(0, r->ParamID()) << n;
  }
  // Lines count from 1 to 1000. A number outside that range gives a null reference, not an error,
  // so a caller with an unchecked number has to test the result.
  for (std::int32_t n : {0, 1001, -1}) EXPECT_FALSE(table->Reg(n)) << n;
  // The lines differ from their all-zero saved copies; the table's own record does not.
  EXPECT_TRUE(table->IsDataChanged(true));
  EXPECT_FALSE(table->IsDataChanged());
  // The same object every time: a held line is the table's line.
  EXPECT_EQ(table->Reg(7).get(), table->Reg(7).get());
}

TEST(ModbusTableObjects, SetUnusedFromAPosition) {
  struct Case {
    std::int32_t from;
    std::int32_t firstUnusedLine;  // 0: none
  } const cases[] = {{0, 1}, {999, 1000}, {500, 501}, {-1, 0}, {1000, 0}};
  for (const Case& c : cases) {
    // Each case needs a fresh table, since the lines cleared by one case would hide what the next
    // one does.
    const auto table = createObject<CModbusTable>();
    for (std::int32_t n = 1; n <= 1000; ++n) {
      // Each line gets its own number as address, so the check can tell a line that was kept from
      // one that was cleared or moved.
      table->Reg(n)->Enabled(true);
      table->Reg(n)->ModbusReg(n);
      table->Reg(n)->ParamID(7);
    }
    table->SetUnused(c.from);
    for (std::int32_t n = 1; n <= 1000; ++n) {
      const bool unused = c.firstUnusedLine != 0 && n >= c.firstUnusedLine;
      ASSERT_EQ(!unused, static_cast<bool>(table->Reg(n)->Enabled())) << c.from << " line " << n;
      ASSERT_EQ(unused ? -1 : n, table->Reg(n)->ModbusReg()) << c.from << " line " << n;
      ASSERT_EQ(7, table->Reg(n)->ParamID()) << "other fields stay";
    }
  }
  // Without an argument: from the first line.
  const auto table = createObject<CModbusTable>();
  table->Reg(1)->Enabled(true);
  table->Reg(1000)->Enabled(true);
  table->SetUnused();
  EXPECT_FALSE(table->Reg(1)->Enabled());
  EXPECT_FALSE(table->Reg(1000)->Enabled());
}

TEST(ModbusTableObjects, CorrectedAddressAndPivot) {
  // The offset added to the address depends on the type: 0 for type 0, 10000 for 1, 40000 for 2
  // and 30000 for 3. The other types tried here, 9 and 255, add nothing. The address is not
  // checked first, so an unused holding register with address -1 gets key 39999, just below the
  // holding registers.
  struct Key {
    std::uint8_t type;
    std::int32_t address, key;
  } const keys[] = {{0, 5, 5},     {1, 7, 10007},  {2, 2, 40002}, {3, 1, 30001},
                    {9, 12, 12},   {2, -1, 39999}, {1, 0, 10000}, {255, -3, -3}};
  for (const Key& k : keys)
    EXPECT_EQ(k.key, CModbusTable::GetRegAddressCorrectedForOffset(k.type, k.address))
        << int(k.type) << "/" << k.address;
  // The middle of the range, with a half rounded to the even neighbour: 0 and 3 give 1.5 and so 2,
  // but 1 and 4 give 2.5 and also 2. Plain integer division would give 1 for the first pair, and
  // rounding halves up would give 3 for the second.
  struct Pivot {
    std::int32_t low, high, p;
  } const pivots[] = {{0, 3, 2}, {1, 4, 2}, {2, 5, 4}, {0, 0, 0}, {0, 1, 0}, {1, 2, 2}, {0, 999, 500}, {998, 999, 998}};
  for (const Pivot& p : pivots) EXPECT_EQ(p.p, CModbusTable::PivotPosition(p.low, p.high)) << p.low << "," << p.high;
}

TEST(ModbusTableObjects, QuickSortOrdersTheGivenLinesByCorrectedAddress) {
  const auto table = createObject<CModbusTable>();
  struct Line {
    std::uint8_t type;
    std::int32_t address;
  } const lines[] = {{mrtMODBUS_REGTYPE_COIL_STATUS, 5},
                     {mrtMODBUS_REGTYPE_HOLDING_REGISTER, 2},
                     {mrtMODBUS_REGTYPE_INPUT_STATUS, 7},
                     {mrtMODBUS_REGTYPE_INPUT_REGISTER, 1},
                     {9, 12}};
  for (std::int32_t n = 1; n <= 5; ++n) {
    table->Reg(n)->Enabled(true);
    table->Reg(n)->RegType(lines[n - 1].type);
    table->Reg(n)->ModbusReg(lines[n - 1].address);
    // ParamID marks where each line started, 101 to 105, and shows after the sort whether the
    // other fields travelled with the key.
    table->Reg(n)->ParamID(100 + n);
  }
  // Line 6 is a coil 0 that lies outside the sorted range and stays where it is.
  table->Reg(6)->RegType(0);
  table->Reg(6)->ModbusReg(0);
  table->QuickSortMCT(0, 4);
  const std::int32_t keys[] = {5, 12, 10007, 30001, 40002};
  const std::int32_t params[] = {101, 105, 103, 104, 102};
  for (std::int32_t n = 1; n <= 5; ++n) {
    EXPECT_EQ(keys[n - 1], keyOf(table->Reg(n))) << n;
    EXPECT_EQ(params[n - 1], table->Reg(n)->ParamID()) << "the line moved whole " << n;
  }
  EXPECT_EQ(0, keyOf(table->Reg(6)));
}

// Random tables, many duplicate keys and every register type (a few outside the four): the sorted
// range ends ordered by key, every 47-byte image (reserved bytes included) is still there exactly
// once, nothing outside the range moved, and references held before the sort see the new contents.
TEST(ModbusTableObjects, QuickSortKeepsEveryLineWholeOnRandomTables) {
  // The fixed seed gives the same tables on every run, so the round number in a failure message is
  // enough to reproduce it.
  std::mt19937 rng(20260110);
  for (int round = 0; round < 60; ++round) {
    const auto table = createObject<CModbusTable>();
    std::vector<ComRef<CModbusRegister>> held;
    for (std::int32_t n = 1; n <= 1000; ++n) held.push_back(table->Reg(n));
    for (auto& r : held) {
      Bytes b(47);
      for (auto& x : b) x = static_cast<std::uint8_t>(rng());
      // The random image goes in first and the type and address are then set over it. In the other
      // order the image would overwrite the chosen key.
      setImage(r, b);
      const std::uint8_t types[] = {0, 1, 2, 3, 7};
      r->RegType(types[rng() % 5]);
      // Few distinct addresses in some rounds (many duplicates), a wide spread in others.
      r->ModbusReg(round % 2 == 0 ? static_cast<std::int32_t>(rng() % 4) : static_cast<std::int32_t>(rng() % 20000) - 100);
    }
    const std::int32_t low = round % 3 == 0 ? 0 : static_cast<std::int32_t>(rng() % 500);
    // The remainder is at most 999 - low, so high stays between low and 999. Round 0 and every
    // twelfth round after it sort the whole table.
    const std::int32_t high = round % 4 == 0 ? 999 : low + static_cast<std::int32_t>(rng() % (1000 - low));
    // The images have to be copied before the sort, because the held references show the new
    // contents afterwards.
    std::vector<Bytes> before;
    for (const auto& r : held) before.push_back(imageOf(r));
    table->QuickSortMCT(low, high);
    std::vector<Bytes> inRangeBefore(before.begin() + low, before.begin() + high + 1);
    std::vector<Bytes> inRangeAfter;
    for (std::int32_t p = 0; p < 1000; ++p) {
      // The table's own line objects are the ones held.
      ASSERT_EQ(held[static_cast<std::size_t>(p)].get(), table->Reg(p + 1).get());
      if (p < low || p > high) {
        ASSERT_EQ(before[static_cast<std::size_t>(p)], imageOf(held[static_cast<std::size_t>(p)])) << "outside, " << p;
        continue;
      }
      inRangeAfter.push_back(imageOf(held[static_cast<std::size_t>(p)]));
      // The first position in the range has no sorted neighbour before it; the line at low - 1 was
      // not part of the sort and may have a larger key.
      if (p > low) {
        ASSERT_LE(keyOf(held[static_cast<std::size_t>(p - 1)]), keyOf(held[static_cast<std::size_t>(p)])) << p;
      }
    }
    // Lines with equal keys may end in any order, so the images are compared as sorted lists. A
    // line that was lost, doubled or mixed with another makes the lists differ.
    std::sort(inRangeBefore.begin(), inRangeBefore.end());
    std::sort(inRangeAfter.begin(), inRangeAfter.end());
    ASSERT_EQ(inRangeBefore, inRangeAfter) << "round " << round;
  }
}

TEST(ModbusTableObjects, QuickSortOutsideThePositionsIsError9AndMovesNothing) {
  const auto table = createObject<CModbusTable>();
  // The addresses run down from 999 to 0, so even a partial sort before the error would change the
  // image.
  for (std::int32_t n = 1; n <= 1000; ++n) table->Reg(n)->ModbusReg(1000 - n);
  const Bytes before = tableImage(*table);
  // One bad bound is enough for the error, and a range of a single position, such as 1000 to 1000,
  // is refused too although it holds nothing to sort.
  struct Case {
    std::int32_t low, high;
  } const cases[] = {{-1, 5}, {0, 1000}, {1000, 1000}, {-1, -1}, {0, 2147483647}};
  for (const Case& c : cases) {
    EXPECT_EQ(9, recordtest::runtimeErrorOf([&] { table->QuickSortMCT(c.low, c.high); })) << c.low << "," << c.high;
    EXPECT_EQ(before, tableImage(*table));
  }
  // The whole table, in reverse order before, sorts without trouble.
  table->QuickSortMCT(0, 999);
  for (std::int32_t n = 1; n <= 1000; ++n) ASSERT_EQ(n - 1, table->Reg(n)->ModbusReg());
}

TEST(ModbusTableObjects, CopyCarriesTheReservedBytes) {
  const auto source = createObject<CModbusRegister>();
  const auto target = createObject<CModbusRegister>();
  Bytes b(47);
  // The bytes run from 0x80 to 0xAE without a repeat, so a skipped, shifted or swapped byte shows
  // up.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0x80 + i);
  setImage(source, b);
  target->Copy(source);
  const auto put = [](const ComRef<CModbusRegister>& r) { return bytesOf([&](std::int16_t n) { r->DataPut(n); }); };
  EXPECT_EQ(b, put(target));
  EXPECT_EQ(put(source), put(target));
  // A null source raises error 91, and the target keeps the contents of the earlier copy.
  EXPECT_EQ(91, recordtest::runtimeErrorOf([&] { target->Copy(nullptr); }));
  EXPECT_EQ(b, put(target));
}

// The first field takes bits 0-3, the second bits 4-7, the channel starts at bit 8 and the peak
// fills bits 16-31. So {1, 3, 2, -1} packs to 0xFFFF0231, which is -64975, and the peak must be
// read back with its sign. Channel 0x35 puts its 3 into bits 12-15, where unpacking does not look,
// and comes back as 5.
TEST(ModbusTableObjects, PackedTypeWord) {
  struct Case {
    ModbusTable::TypeWordFields fields;
    std::int32_t word;
    ModbusTable::TypeWordFields readBack;
  } const cases[] = {
      {{1, 3, 2, -1}, -64975, {1, 3, 2, -1}},
      {{0, 0, 0, 0}, 0, {0, 0, 0, 0}},
      {{0, 1, 0, 0}, 16, {0, 1, 0, 0}},
      {{3, 4, 15, 32767}, 0x7FFF0F43, {3, 4, 15, 32767}},
      {{0, 0, 0, -32768}, static_cast<std::int32_t>(0x80000000u), {0, 0, 0, -32768}},
      // A channel above 15 is written whole, but only bits 8-11 are taken back.
      {{2, 1, 0x35, 7}, 0x00073512, {2, 1, 5, 7}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.word, ModbusTable::PackTypeWord(c.fields)) << c.word;
    const auto back = ModbusTable::UnpackTypeWord(c.word);
    EXPECT_EQ(c.readBack.ParamDataType, back.ParamDataType) << c.word;
    EXPECT_EQ(c.readBack.MODBUSDataType, back.MODBUSDataType) << c.word;
    EXPECT_EQ(c.readBack.ParamChan, back.ParamChan) << c.word;
    EXPECT_EQ(c.readBack.PeakNr, back.PeakNr) << c.word;
  }
}

// Each property lands where the independent reader finds it.
TEST(ModbusTableObjects, RecordLayoutsAsTheReaderReadsThem) {
  const fs::path dir = fs::temp_directory_path() / ("pc-mbs-layout-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const auto r = createObject<CModbusRegister>();
  r->Enabled(true);
  // Four different bytes, so a wrong byte order or a shifted field would give another number than
  // 16909060.
  r->ModbusReg(0x01020304);
  r->RegType(3);
  r->MODBUSDataType(4);
  r->ParamID(-123456);
  r->ParamDataType(2);
  r->PeakNr(-2);
  r->ParamChan(9);
  recordtest::writeFile((dir / "reg.bin").string(), imageOf(r));
  const auto f = pcfile::decode("CModbusRegister", (dir / "reg.bin").string());
  const std::pair<const char*, const char*> want[] = {
      {"Enabled", "-1"},     {"ModbusReg", "16909060"}, {"RegType", "3"},   {"MODBUSDataType", "4"},
      {"ParamID", "-123456"}, {"ParamDataType", "2"},    {"PeakNr", "-2"},  {"ParamChan", "9"},
      {"ReservedByte", "0"}};
  for (const auto& [name, value] : want) EXPECT_EQ(value, f.at(name).value) << name;
  // The reader gives these bytes as hex text, two digits each: 60 digits are 30 bytes, and from
  // offset 17 they fill the record up to its 47 bytes.
  EXPECT_EQ(std::string(60, '0'), f.at("Reserved").value);
  EXPECT_EQ(17, f.at("Reserved").offset);

  // Every setting gets a different value, so two swapped fields cannot pass unnoticed.
  const auto s = createObject<CModbusSettings>();
  s->SlaveAddress(17);
  s->SerialTransmissionMode(1);
  s->RealTypeConversion(-2);
  s->Protocol(3);
  s->DCSTimeOut(32676);
  s->LongTypeConversion(5);
  s->ShiftRegisters(-1);
  recordtest::writeFile((dir / "set.bin").string(), bytesOf([&](std::int16_t n) { s->DataPut(n); }));
  const auto g = pcfile::decode("CModbusSettings", (dir / "set.bin").string());
  const std::pair<const char*, long> settings[] = {{"SlaveAddress", 17},       {"SerialTransmissionMode", 1},
                                                   {"RealTypeConversion", -2}, {"Protocol", 3},
                                                   {"DCSTimeOut", 32676},      {"LongTypeConversion", 5},
                                                   {"ShiftRegisters", -1}};
  for (const auto& [name, value] : settings) EXPECT_EQ(std::to_string(value), g.at(name).value) << name;
  // This field does not follow directly on SlaveAddress, so its offset is checked as well as its
  // value.
  EXPECT_EQ(14, g.at("SerialTransmissionMode").offset);
  fs::remove_all(dir);
}

}  // namespace
