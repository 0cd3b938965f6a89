// The clash check over a real register table: the message text byte for byte, identical addresses,
// overlapping two-register values in either order, the Daniel registers, and the rows it ignores.
#include "AddressCheck.h"
#include "ModbusTableObjects.h"

#include <gtest/gtest.h>

#include <vector>

using namespace workbench::modbus;

namespace {

// The report begins with this line even when nothing clashes: the cases with an empty report below
// expect the header alone. A caller therefore has to go by the returned flag, not by whether the
// text is empty.
const std::string kHeader = "The following table entries contain duplicate addresses or overlapping data:\r\n";

// The fields follow the order of the braced rows in the cases. The two defaults make a row count,
// since a disabled row or one with parameter 0 is ignored by the check.
struct Line {
  std::int32_t row;
  std::uint8_t regType;
  std::int32_t address;
  std::uint8_t dataType;
  bool enabled = true;
  std::int32_t paramId = 5;
};

// Sets just the listed rows of a fresh table, so the other rows keep their constructed state and
// must not show up in the report.
std::string check(const std::vector<Line>& lines, std::int16_t protocol, bool* found = nullptr) {
  CModbusTable table;
  for (const Line& l : lines) {
    const auto reg = table.Reg(l.row);
    reg->Enabled(l.enabled);
    reg->RegType(l.regType);
    reg->ModbusReg(l.address);
    reg->MODBUSDataType(l.dataType);
    reg->ParamID(l.paramId);
  }
  std::string text;
  const bool clash = CheckDuplicateAddresses(table, protocol, text);
  if (found) *found = clash;
  return text;
}

}  // namespace

TEST(AddressCheck, MessageLines) {
  struct Case {
    const char* name;
    std::vector<Line> lines;
    std::int16_t protocol;
    std::string report;  // after the header
  };
  // A Float at 1000 holds 1000 and 1001, so an Int16 at 1001 overlaps it and a Float at 1002 does
  // not. Under protocol 1 the row's own start address decides its width: the Float at 4999 still
  // reaches 5000, while the one at 5000 leaves 5001 free.
  const Case cases[] = {
      {"identical holding registers", {{3, 2, 1000, 1}, {7, 2, 1000, 3}}, 0,
       ", Line 3 Holding Register 1000 identical address with line 7\r\n"},
      {"float then its second register", {{1, 2, 1000, 3}, {2, 2, 1001, 1}}, 0,
       ", Line 1 Holding Register 1000 data overlap with line 2\r\n"},
      {"second register of a later row's float", {{1, 3, 1001, 1}, {2, 3, 1000, 2}}, 0,
       ", Line 1 Input Register 1001 data overlap with line 2\r\n"},
      {"Daniel registers hold a whole value", {{1, 2, 5000, 3}, {2, 2, 5001, 3}}, 1, ""},
      {"Daniel below 5000 takes two", {{1, 2, 4999, 3}, {2, 2, 5000, 3}}, 1,
       ", Line 1 Holding Register 4999 data overlap with line 2\r\n"},
      {"Modicon at 5000 takes two", {{1, 2, 5000, 3}, {2, 2, 5001, 3}}, 0,
       ", Line 1 Holding Register 5000 data overlap with line 2\r\n"},
      {"Int16 rows side by side", {{1, 2, 1000, 1}, {2, 2, 1001, 1}}, 0, ""},
      {"a float two registers on", {{1, 2, 1000, 3}, {2, 2, 1002, 3}}, 0, ""},
      {"coils take one address", {{1, 0, 10, 3}, {2, 0, 11, 3}, {3, 1, 20, 0}, {4, 1, 20, 0}}, 0,
       ", Line 3 Input Status 20 identical address with line 4\r\n"},
      {"different register types", {{1, 2, 1000, 3}, {2, 3, 1000, 3}, {3, 0, 1000, 0}}, 0, ""},
      {"disabled row", {{1, 2, 1000, 3}, {2, 2, 1000, 3, false}}, 0, ""},
      {"row without a parameter", {{1, 2, 1000, 3}, {2, 2, 1000, 3, true, 0}}, 0, ""},
      {"data type outside the list", {{1, 2, 1000, 4}, {2, 2, 1000, 1}}, 0, ""},
      {"three rows at one address", {{2, 0, 7, 0}, {5, 0, 7, 0}, {9, 0, 7, 0}}, 0,
       ", Line 2 Coil Status 7 identical address with line 5\r\n"
       ", Line 2 Coil Status 7 identical address with line 9\r\n"
       ", Line 5 Coil Status 7 identical address with line 9\r\n"},
      {"rows 1 and 1000", {{1, 2, 40, 1}, {1000, 2, 40, 1}}, 0,
       ", Line 1 Holding Register 40 identical address with line 1000\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool found = false;
    EXPECT_EQ(kHeader + c.report, check(c.lines, c.protocol, &found));
    EXPECT_EQ(!c.report.empty(), found);
  }
}

TEST(AddressCheck, OverlapIsSymmetricAndTellsIdentical) {
  // Starts as true so that the first EXPECT_FALSE proves the call writes the flag also for a plain
  // overlap.
  bool identical = true;
  EXPECT_TRUE(IsAddressOverlap(1001, 1000, 2, 1, 3, 0, identical));
  EXPECT_FALSE(identical);
  EXPECT_TRUE(IsAddressOverlap(1000, 1001, 2, 3, 1, 0, identical));
  EXPECT_FALSE(identical);
  EXPECT_TRUE(IsAddressOverlap(1000, 1000, 3, 0, 0, 0, identical));
  EXPECT_TRUE(identical);
  // Register type 4 is outside the list, so even equal addresses do not clash, and the flag left
  // true by the call before is set back to false.
  EXPECT_FALSE(IsAddressOverlap(1000, 1000, 4, 0, 0, 0, identical));
  EXPECT_FALSE(identical);
  EXPECT_EQ("", GetRegTypeName(4));
}
