// The conversion table: editing, growth, address rules, and MBCTABLE.DAT written and read.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "IpParams.h"
#include "ModbusConvTable.h"
#include "TempRoot.h"

namespace {

// The kind takes bits 0 to 3, the register type 4 to 7, the channel 8 to 15 and the peak the bits
// from 16 up. Channel 2 with peak 7 therefore adds 0x00070200.
constexpr std::uint32_t conv(unsigned kind, unsigned mb, unsigned channel = 0, unsigned peak = 0) {
  return kind | (mb << 4) | (channel << 8) | (peak << 16);
}

// The table and the protocol mode live outside the fixture, so both are reset before and after
// each test; otherwise rows or the Daniel mode would leak into the next one.
class ModbusTable : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::makeDirs(root_.path("/var/halvex"));
    ClearModbusConvTable();
    IpParamsModbusProtocolModeSet(0);
  }
  void TearDown() override {
    ClearModbusConvTable();
    IpParamsModbusProtocolModeSet(0);
  }
  // Writing item 0 at position 0 appends a row with that address. Rows count from 1, so the new
  // length is also the row's number, which items 2 (parameter) and 3 (conversion) then need.
  void addRow(std::uint32_t address, std::uint32_t parameter, std::uint32_t conversion) {
    ASSERT_EQ(0u, WriteMCTValue(0, address, 0));
    const unsigned row = NrOfRowsInConvTable();
    ASSERT_EQ(0u, WriteMCTValue(2, row, parameter));
    ASSERT_EQ(0u, WriteMCTValue(3, row, conversion));
  }
  // A file that cannot be opened gives an empty vector, so callers notice it by the size.
  std::vector<unsigned char> file() {
    std::ifstream in(ModbusConvTablePath(), std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // Truncation matters for the cut files: without it the tail of a longer earlier file would
  // remain and make them whole again.
  void writeFile(const std::vector<unsigned char>& bytes) {
    std::ofstream out(ModbusConvTablePath(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  testsupport::TempRoot root_;
};

// When the reserve runs out, it becomes twice the rows then needed: the 3rd row makes it 6, the
// 7th makes it 14. The second pair shows that row 2 still fits the first reserve.
TEST_F(ModbusTable, AppendsGrowByTheRule) {
  // Appends one by one reserve 2, 6, 14, 30, 62 rows.
  const std::vector<std::pair<unsigned, unsigned>> growth{{1, 2}, {2, 2}, {3, 6}, {7, 14}, {15, 30}, {31, 62}};
  unsigned appended = 0;
  for (const auto& [rows, reserved] : growth) {
    while (appended < rows) ASSERT_EQ(0u, WriteMCTValue(0, 40001 + appended++, 0));
    EXPECT_EQ(reserved, ModbusConvTableReserved()) << rows << " rows";
  }
  // A direct placement at 50 (beyond the end) reserves exactly 50, and the rows between are zero.
  ClearModbusConvTable();
  ASSERT_EQ(0u, WriteMCTValue(0, 40050, 50));
  EXPECT_EQ(50u, ModbusConvTableReserved());
  EXPECT_EQ(50u, NrOfRowsInConvTable());
  // 99 cannot pass for the expected 0, so the zero has to come from the read of row 49.
  unsigned v = 99;
  ASSERT_EQ(0u, ReadMCTValue(1, 49, &v));
  EXPECT_EQ(0u, v);
}

TEST_F(ModbusTable, ReadAndWriteItems) {
  ASSERT_EQ(0u, WriteMCTValue(0, 40001, 0));
  unsigned v = 0;
  struct Case { unsigned item, row; std::uint32_t status, value; };
  // Item 0 works backwards from the others: it takes an address and gives its row, so 40001 yields
  // 1 and the absent 40002 yields status 1. Row 5 lies past the end, and there is no item 4.
  const Case reads[] = {{0, 40001, 0, 1}, {0, 40002, 1, 0}, {3, 5, 1, 0}, {1, 1, 0, 40001}, {2, 1, 0, 0}, {4, 1, 1, 0}};
  for (const Case& c : reads) {
    v = 0;
    EXPECT_EQ(c.status, ReadMCTValue(c.item, c.row, &v)) << c.item << "/" << c.row;
    if (c.status == 0) {
      EXPECT_EQ(c.value, v);
    }
  }
  EXPECT_EQ(1u, WriteMCTValue(4, 1, 0));
  // Row 0 means "append" only for item 0. For the other items it is no row, and neither is row 2
  // in a table of one.
  EXPECT_EQ(1u, WriteMCTValue(2, 0, 300));
  EXPECT_EQ(1u, WriteMCTValue(2, 2, 300));
  // Placement over an existing row keeps the length.
  ASSERT_EQ(0u, WriteMCTValue(0, 40005, 1));
  EXPECT_EQ(1u, NrOfRowsInConvTable());
  ASSERT_EQ(0u, ReadMCTValue(1, 1, &v));
  EXPECT_EQ(40005u, v);
}

// The Float fills registers 1 and 2, the Short 3, the Double 4 to 7. A request must start on a
// row's first register and end on a row's last: 1+7 fits, 1+8 runs past the table, and 2+1 starts
// inside the Float.
TEST_F(ModbusTable, ModiconContiguity) {
  addRow(40001, 100, conv(eISRVType_DataDouble, eMBDataType_Float));
  addRow(40003, 102, conv(eISRVType_DataLong, eMBDataType_Short));
  addRow(40004, 100, conv(eISRVType_DataDouble, eMBDataType_Double));
  struct Case { unsigned start, count; bool ok; };
  const Case cases[] = {{1, 7, true}, {1, 8, false}, {2, 1, false}, {1, 0, false}, {3, 5, true}, {4, 4, true}};
  for (const Case& c : cases) EXPECT_EQ(c.ok, AddressesAvailableInISRV(c.start, c.count, eHOLDING_REGISTERS)) << c.start << "+" << c.count;
  // The rows are in the 4xxxx range, so the same relative address finds nothing as an input
  // register.
  EXPECT_FALSE(AddressesAvailableInISRV(1, 1, eINPUT_REGISTERS));
  EXPECT_FALSE(AddressesAvailableInISRV(1, 1, 7));
}

TEST_F(ModbusTable, DanielConvention) {
  IpParamsModbusProtocolModeSet(1);
  addRow(45001, 100, conv(eISRVType_DataDouble, eMBDataType_Float));
  addRow(45002, 102, conv(eISRVType_DataLong, eMBDataType_Long));
  // Under the Daniel rule each of these rows takes one address whatever its width, so two
  // addresses cover the Float and the Long.
  EXPECT_TRUE(AddressesAvailableInISRV(5001, 2, eHOLDING_REGISTERS));
  EXPECT_TRUE(IsValidRegisterRange(4998, 2, eHOLDING_REGISTERS));
  // 4999+2 would reach 5000, where the Daniel registers begin, and one request may not span both
  // kinds; 4998+2 ends just short of it.
  EXPECT_FALSE(IsValidRegisterRange(4999, 2, eHOLDING_REGISTERS));
  EXPECT_TRUE(DanielRegister(5000, eINPUT_REGISTERS));
  EXPECT_FALSE(DanielRegister(5000, eCOILS));
  IpParamsModbusProtocolModeSet(0);
  EXPECT_FALSE(DanielRegister(5000, eHOLDING_REGISTERS));
  EXPECT_TRUE(AddressesAvailableInISRV(5001, 2, eHOLDING_REGISTERS));
  EXPECT_FALSE(AddressesAvailableInISRV(5001, 3, eHOLDING_REGISTERS));  // the Float takes 2 registers now
}

// A coil or discrete input is one bit whatever the row's register type: the workbench's map writes
// "Bit" (0, the register type None) there. A register row of type None (or an unknown type) is still
// served to no master.
TEST_F(ModbusTable, BitRowsTakeOneBitWhateverTheirRegisterType) {
  // Coils 7 to 10 have rows with the types None, None, Double and the unknown 9, yet each counts
  // as one bit, so 7+4 is served and 7+5 fails only for want of a coil 11.
  addRow(7, 152, conv(eISRVType_DataLong, eMBDataType_None));
  addRow(8, 2, conv(eISRVType_ExecuteCommand, eMBDataType_None));
  addRow(9, 153, conv(eISRVType_DataLong, eMBDataType_Double));
  addRow(10, 106, conv(eISRVType_DataLong, 9));
  addRow(10007, 131, conv(eISRVType_DataLong, eMBDataType_None));
  addRow(10008, 132, conv(eISRVType_DataLong, eMBDataType_None));
  addRow(40001, 100, conv(eISRVType_DataLong, eMBDataType_None));
  addRow(40002, 101, conv(eISRVType_DataLong, 9));
  addRow(40003, 102, conv(eISRVType_DataLong, eMBDataType_Short));
  struct Case { unsigned start, count, type; bool ok; };
  const Case cases[] = {
      {7, 4, eCOILS, true},    {7, 5, eCOILS, false},          {10, 1, eCOILS, true},
      {7, 2, eDISCRETE_INPUTS, true}, {7, 3, eDISCRETE_INPUTS, false},
      {1, 1, eHOLDING_REGISTERS, false}, {2, 1, eHOLDING_REGISTERS, false}, {3, 1, eHOLDING_REGISTERS, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.ok, AddressesAvailableInISRV(c.start, c.count, c.type)) << c.start << "+" << c.count << " of " << c.type;
  }
  EXPECT_EQ(1u, ModbusRowRegisters(conv(eISRVType_DataLong, eMBDataType_None), eCOILS, false));
  EXPECT_EQ(1u, ModbusRowRegisters(conv(eISRVType_DataLong, eMBDataType_Double), eDISCRETE_INPUTS, true));
  EXPECT_EQ(0u, ModbusRowRegisters(conv(eISRVType_DataLong, eMBDataType_None), eINPUT_REGISTERS, false));
}

TEST_F(ModbusTable, AddressTranslation) {
  struct Case { unsigned relative, type, table; };
  // Each type adds its own base: 0, 10000, 30000 or 40000. A relative address of 10000 or an
  // unknown type gives 0.
  const Case cases[] = {{5, eCOILS, 5}, {5, eDISCRETE_INPUTS, 10005}, {5, eINPUT_REGISTERS, 30005},
                        {5, eHOLDING_REGISTERS, 40005}, {10000, eHOLDING_REGISTERS, 0}, {5, 9, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.table, TranslateModbusAddress(c.relative, c.type));
  // A row stored under address 0 is found by the requests that translate to 0, here holding
  // register 10000 and coil 0; holding register 0 does not reach it.
  addRow(0, 102, conv(eISRVType_DataLong, eMBDataType_Short));
  EXPECT_TRUE(AddressesAvailableInISRV(10000, 1, eHOLDING_REGISTERS));
  EXPECT_TRUE(AddressesAvailableInISRV(0, 1, eCOILS));
  EXPECT_FALSE(AddressesAvailableInISRV(0, 1, eHOLDING_REGISTERS));
}

TEST_F(ModbusTable, SavedFileHasTheDocumentedLayoutAndLoadsBack) {
  addRow(40001, 100, conv(eISRVType_DataDouble, eMBDataType_Float, 2, 7));
  addRow(40003, 102, conv(eISRVType_DataLong, eMBDataType_Short));
  ASSERT_EQ(0u, WriteModbusConvTableToFlash());
  const auto bytes = file();
  // A header of 16 bytes and 12 for each row, 40 here. The row count starts at offset 12, low byte
  // first.
  ASSERT_EQ(16u + 2 * 12, bytes.size());
  EXPECT_EQ((std::vector<unsigned char>{1, 0, 0, 1}), std::vector<unsigned char>(bytes.begin(), bytes.begin() + 4));
  EXPECT_EQ(0, bytes[11]);
  EXPECT_EQ(2, bytes[12]);
  // 40001 = 0x9C41, parameter 100, little-endian.
  EXPECT_EQ((std::vector<unsigned char>{0x41, 0x9C, 0, 0, 100, 0, 0, 0}),
            std::vector<unsigned char>(bytes.begin() + 16, bytes.begin() + 24));
  // Emptied first, so that what is read below can only have come from the file.
  ClearModbusConvTable();
  ASSERT_EQ(0u, ReadModbusConvTableFromFlash());
  ASSERT_EQ(2u, NrOfRowsInConvTable());
  unsigned v = 0;
  ASSERT_EQ(0u, ReadMCTValue(3, 1, &v));
  EXPECT_EQ(conv(eISRVType_DataDouble, eMBDataType_Float, 2, 7), v);
  ASSERT_EQ(0u, ReadMCTValue(0, 40003, &v));
  // Finding 40003 in row 2 shows that the load keeps the row order.
  EXPECT_EQ(2u, v);
}

TEST_F(ModbusTable, ClearedTableIsSavedEmpty) {
  addRow(40001, 100, conv(eISRVType_DataDouble, eMBDataType_Float));
  ASSERT_EQ(0u, WriteModbusConvTableToFlash());
  ASSERT_EQ(0u, ClearModbusConvTable());
  ASSERT_EQ(0u, WriteModbusConvTableToFlash());
  EXPECT_EQ(16u, file().size());
  // This row is not in the file, so the load must replace the table's contents and not add to
  // them.
  addRow(40001, 100, conv(eISRVType_DataDouble, eMBDataType_Float));
  ASSERT_EQ(0u, ReadModbusConvTableFromFlash());
  EXPECT_EQ(0u, NrOfRowsInConvTable());
}

TEST_F(ModbusTable, FailedSaveIsReported) {
  addRow(40001, 100, conv(eISRVType_DataDouble, eMBDataType_Float));
  // A folder standing where the file goes: the rename fails, the folder stays as it was.
  ASSERT_EQ(0, ::mkdir(ModbusConvTablePath().c_str(), 0755));
  EXPECT_EQ(1u, WriteModbusConvTableToFlash());
  struct stat st{};
  ASSERT_EQ(0, ::stat(ModbusConvTablePath().c_str(), &st));
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  ::rmdir(ModbusConvTablePath().c_str());
}

TEST_F(ModbusTable, DamagedFilesLeaveTheTableEmpty) {
  addRow(40001, 100, conv(eISRVType_DataDouble, eMBDataType_Float));
  addRow(40002, 100, conv(eISRVType_DataDouble, eMBDataType_Float));
  ASSERT_EQ(0u, WriteModbusConvTableToFlash());
  const auto good = file();
  struct Case { const char* name; std::vector<unsigned char> bytes; };
  auto version2 = good;
  version2[3] = 2;
  version2[0] = 2;
  auto shortRow = good;
  // The last byte of row 2 goes while the header still announces two rows.
  shortRow.resize(good.size() - 1);
  auto huge = good;
  // The count becomes 0x7FFFFFFF; at 12 bytes a row, that size no longer fits in 32 bits.
  huge[12] = 0xFF; huge[13] = 0xFF; huge[14] = 0xFF; huge[15] = 0x7F;
  auto negative = good;
  // Setting the top bit makes the count negative when read as a signed 32-bit number.
  negative[15] = 0x80;
  const Case cases[] = {{"WrongVersion", version2}, {"RowCut", shortRow}, {"HugeCount", huge},
                        {"NegativeCount", negative}, {"HeaderCut", std::vector<unsigned char>(good.begin(), good.begin() + 10)}};
  for (const Case& c : cases) {
    writeFile(c.bytes);
    // A row is put in before each load, so an empty table afterwards proves that the failed load
    // cleared it.
    addRow(40009, 1, conv(eISRVType_DataLong, eMBDataType_Short));
    EXPECT_EQ(1u, ReadModbusConvTableFromFlash()) << c.name;
    EXPECT_EQ(0u, NrOfRowsInConvTable()) << c.name;
  }
  ::unlink(ModbusConvTablePath().c_str());
  // A missing file is reported with the same status as a damaged one.
  EXPECT_EQ(1u, ReadModbusConvTableFromFlash());
}

}  // namespace
