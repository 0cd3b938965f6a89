// Request PDUs served through the conversion table and the parameter-server stand-in: register
// encodings both ways, coils, the fixed peak-name block, exceptions and the bounds of quantities.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IpParams.h"
#include "ModbusConvTable.h"
#include "ModbusFraming.h"
#include "ModbusServer.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Packs a row's conversion word: the kind from bit 0, the register type from bit 4, the channel
// from bit 8 and the peak from bit 16. Channel 3 with peak 1 adds 0x10300. Nothing is masked, so a
// value too wide for its field would spill into the next one.
constexpr std::uint32_t accessConv(unsigned kind, unsigned mb, unsigned channel = 0, unsigned peak = 0) {
  return kind | (mb << 4) | (channel << 8) | (peak << 16);
}
constexpr unsigned long kReal = 1;      // real, writable (0-120)
constexpr unsigned long kInt = 2005;    // integer, writable, step 1-6
constexpr unsigned long kStream = 39;   // integer 1-16, class 4 may write
constexpr unsigned long kFullControl = 80;
constexpr unsigned long kIndexed = 2001;  // integer, channel 1-16

class ModbusAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConnectionPool();
    psstandin::reset();
    ClearModbusConvTable();
    setConvention(0, 0, 0, 0);
    char name[] = "user";
    char credential[] = "";
    ASSERT_EQ(0u, EstablishConnection(PS_CLASS_READER_PLUS, name, credential, &handle_));
  }
  // The connection is given up before the table, convention and values it was served from are
  // reset.
  void TearDown() override {
    BreakConnection(handle_);
    ClearModbusConvTable();
    setConvention(0, 0, 0, 0);
    psstandin::reset();
  }
  // Sets the four settings together, so a test cannot inherit one of them from an earlier call.
  static void setConvention(unsigned daniel, unsigned longType, unsigned realType, int shift) {
    IpParamsModbusProtocolModeSet(daniel);
    IpParamsModbusLongTypeSet(longType);
    IpParamsModbusRealTypeSet(realType);
    IpParamsModbusShiftRegistersSet(shift);
  }
  // Column 0 takes the address and adds the row; the row count read straight afterwards is then
  // used as the new row's number for columns 2 and 3, so rows count from 1. A failed ASSERT here
  // leaves this helper but not the calling test.
  static void addRow(std::uint32_t address, std::uint32_t parameter, std::uint32_t conversion) {
    ASSERT_EQ(0u, WriteMCTValue(0, address, 0));
    const unsigned row = NrOfRowsInConvTable();
    ASSERT_EQ(0u, WriteMCTValue(2, row, parameter));
    ASSERT_EQ(0u, WriteMCTValue(3, row, conversion));
  }
  // Returns just the n bytes produced, so comparisons with the expected answer also check its
  // length. Passing write as false serves the same PDU without the right to write.
  Bytes serve(const Bytes& pdu, bool write = true) {
    std::uint8_t out[MODBUS_PDU_BUFFER];
    ModbusRequestRights rights;
    rights.write = write;
    const std::size_t n = ModbusProcessPdu(handle_, pdu.data(), pdu.size(), out, false, rights);
    return Bytes(out, out + n);
  }
  // Builds a function 3 request with the start address high byte first: 5001 becomes 0x13, 0x89.
  // The count's high byte is fixed at 0, so counts above 255 cannot be expressed.
  static Bytes readHolding(unsigned start, unsigned count) {
    return {3, static_cast<std::uint8_t>(start >> 8), static_cast<std::uint8_t>(start), 0, static_cast<std::uint8_t>(count)};
  }
  // Drops the function code and the byte count. The response must have at least those two bytes.
  static Bytes registersOf(const Bytes& response) { return Bytes(response.begin() + 2, response.end()); }
  unsigned long handle_ = 0;
};

// One row, one convention: the register bytes a read gives, and the value a write of them stores.
struct EncodingCase {
  // The real member counts for the DataDouble kind and the integer member for DataLong; the other
  // one is left 0. The registers are listed as bytes, two to a register, or four under the Daniel
  // convention.
  const char* name;
  unsigned daniel, longType, realType;
  unsigned kind, mbType;
  double real;
  long integer;
  Bytes registers;
  bool writesBack;  // a write of the same bytes stores the same value
};

// Normal order sends reals low word first: 1.0 as a Float is 0x3F800000 and gives 00 00 3F 80.
// Longs go high word first, and Daniel turns the order round for reals but not for Longs. A Short
// cuts the fraction, so -3.7 reads as -3 (0xFFFD), and keeps the low 16 bits of an integer, so
// 0x12345 reads as 0x2345.
const EncodingCase kEncodings[] = {
    {"FloatNormal", 0, 0, 0, eISRVType_DataDouble, eMBDataType_Float, 1.0, 0, {0x00, 0x00, 0x3F, 0x80}, true},
    {"FloatReverse", 0, 0, 1, eISRVType_DataDouble, eMBDataType_Float, 1.0, 0, {0x3F, 0x80, 0x00, 0x00}, true},
    {"FloatDanielNormal", 1, 0, 0, eISRVType_DataDouble, eMBDataType_Float, 1.0, 0, {0x3F, 0x80, 0x00, 0x00}, false},
    {"FloatDanielReverse", 1, 0, 1, eISRVType_DataDouble, eMBDataType_Float, 1.0, 0, {0x00, 0x00, 0x3F, 0x80}, false},
    {"FloatFromInteger", 0, 0, 0, eISRVType_DataLong, eMBDataType_Float, 0, 2, {0x00, 0x00, 0x40, 0x00}, false},
    {"LongNormal", 0, 0, 0, eISRVType_DataLong, eMBDataType_Long, 0, 0x12345678, {0x12, 0x34, 0x56, 0x78}, true},
    {"LongReverse", 0, 1, 0, eISRVType_DataLong, eMBDataType_Long, 0, 0x12345678, {0x56, 0x78, 0x12, 0x34}, true},
    {"LongDanielNormal", 1, 0, 0, eISRVType_DataLong, eMBDataType_Long, 0, 0x12345678, {0x12, 0x34, 0x56, 0x78}, false},
    {"LongNegative", 0, 0, 0, eISRVType_DataLong, eMBDataType_Long, 0, -2, {0xFF, 0xFF, 0xFF, 0xFE}, true},
    {"DoubleNormal", 0, 0, 0, eISRVType_DataDouble, eMBDataType_Double, 1.0, 0, {0, 0, 0, 0, 0, 0, 0x3F, 0xF0}, true},
    {"DoubleReverse", 0, 0, 1, eISRVType_DataDouble, eMBDataType_Double, 1.0, 0, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, true},
    {"DoubleDanielNormal", 1, 0, 0, eISRVType_DataDouble, eMBDataType_Double, 1.0, 0, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, false},
    {"ShortOfReal", 0, 0, 0, eISRVType_DataDouble, eMBDataType_Short, -3.7, 0, {0xFF, 0xFD}, false},
    {"ShortOfInteger", 0, 0, 0, eISRVType_DataLong, eMBDataType_Short, 0, 0x12345, {0x23, 0x45}, false},
    {"ShortDanielFillsHalf", 1, 0, 0, eISRVType_DataLong, eMBDataType_Short, 0, 7, {0x00, 0x07, 0x00, 0x00}, false},
};

// Adds the parameter to the same fixture, so the read test runs per encoding case while the plain
// ModbusAccess tests run once.
class ModbusEncodings : public ModbusAccess, public ::testing::WithParamInterface<EncodingCase> {};

TEST_P(ModbusEncodings, ReadGivesTheRegisters) {
  const EncodingCase& c = GetParam();
  setConvention(c.daniel, c.longType, c.realType, 0);
  // Daniel cases use the range above 4999, where a register is four bytes wide. The request
  // carries the table address less 40000, with no further offset: 5001 finds row 45001.
  const unsigned address = c.daniel ? 5001 : 1;
  const unsigned long parameter = c.kind == eISRVType_DataDouble ? kReal : kInt;
  // kInt has steps from 1, so its row names peak 1, and the value below must be stored under the
  // same index for the read to find it.
  addRow(40000 + address, parameter, accessConv(c.kind, c.mbType, 0, parameter == kInt ? 1 : 0));
  psstandin::setValue(0, 0, parameter == kInt ? 1 : 0, parameter, c.real, c.integer);
  // Bytes per register: the 8 bytes of a Double are asked for as 2 registers under Daniel and as 4
  // otherwise.
  const unsigned w = c.daniel ? 4 : 2;
  const Bytes r = serve(readHolding(address, static_cast<unsigned>(c.registers.size() / w)));
  // Stops here on an exception answer, whose first byte would be 0x83 and which carries no
  // registers.
  ASSERT_EQ(3, r[0]) << c.name;
  EXPECT_EQ(c.registers.size(), r[1]);
  EXPECT_EQ(c.registers, registersOf(r));
}

INSTANTIATE_TEST_SUITE_P(Cases, ModbusEncodings, ::testing::ValuesIn(kEncodings),
                         [](const ::testing::TestParamInfo<EncodingCase>& i) { return std::string(i.param.name); });

// Writing a read's bytes back stores the value again (16-bit registers); in Daniel registers the
// 32-bit words go the other way round.
TEST_F(ModbusAccess, WritesDecodeByTheWordOrder) {
  // Lets this connection write kReal. With the value left unset, such a write is answered with
  // exception 4, as the RealRefusedToReaderPlus case shows.
  psstandin::setValue(0, 0, 0, kFullControl, 1, 1);
  for (const EncodingCase& c : kEncodings) {
    if (!c.writesBack) continue;
    // Leaves 40001 free for the next case, whose register type may differ.
    ClearModbusConvTable();
    setConvention(c.daniel, c.longType, c.realType, 0);
    const unsigned long parameter = c.kind == eISRVType_DataDouble ? kReal : kInt;
    addRow(40001, parameter, accessConv(c.kind, c.mbType, 0, parameter == kInt ? 1 : 0));
    const auto count = static_cast<std::uint8_t>(c.registers.size() / 2);
    // Function 16: start 1, the quantity, the byte count, then the data. A Float gives quantity 2
    // and byte count 4.
    Bytes pdu{16, 0, 1, 0, count, static_cast<std::uint8_t>(c.registers.size())};
    pdu.insert(pdu.end(), c.registers.begin(), c.registers.end());
    // A successful write is answered with the function, start and quantity, without the data.
    ASSERT_EQ((Bytes{16, 0, 1, 0, count}), serve(pdu)) << c.name;
    double real = 0;
    long integer = 0;
    ASSERT_TRUE(psstandin::value(0, 0, parameter == kInt ? 1 : 0, parameter, real, integer));
    if (c.kind == eISRVType_DataDouble) {
      EXPECT_DOUBLE_EQ(c.real, real) << c.name;
    }
    if (c.kind == eISRVType_DataLong) {
      EXPECT_EQ(c.integer, integer) << c.name;
    }
  }
  // Daniel: the words of a 32-bit write come low word first under the normal order.
  ClearModbusConvTable();
  setConvention(1, 0, 0, 0);
  addRow(45001, kInt, accessConv(eISRVType_DataLong, eMBDataType_Long, 0, 1));
  // 0x1389 is 5001. One Daniel register carries 4 data bytes, so quantity 1 goes with byte count
  // 4.
  ASSERT_EQ((Bytes{16, 0x13, 0x89, 0, 1}), serve({16, 0x13, 0x89, 0, 1, 4, 0x12, 0x34, 0x56, 0x78}));
  double real = 0;
  long integer = 0;
  ASSERT_TRUE(psstandin::value(0, 0, 1, kInt, real, integer));
  EXPECT_EQ(0x56781234, integer);
}

// The three rows cover 2 + 1 + 4 = 7 registers without a gap, so the full answer is 2 + 14 = 16
// bytes. Starting at 2 falls inside the Float and is refused, and a count of 8 runs past the
// Double; both give exception 2.
TEST_F(ModbusAccess, SevenRegistersFromOneAndNoMore) {
  addRow(40001, kReal, accessConv(eISRVType_DataDouble, eMBDataType_Float));
  addRow(40003, kStream, accessConv(eISRVType_DataLong, eMBDataType_Short));
  addRow(40004, kReal, accessConv(eISRVType_DataDouble, eMBDataType_Double));
  EXPECT_EQ(16u, serve(readHolding(1, 7)).size());
  EXPECT_EQ((Bytes{0x83, 2}), serve(readHolding(2, 1)));
  EXPECT_EQ((Bytes{0x83, 2}), serve(readHolding(1, 8)));
  // Three registers from the Double: its first three.
  psstandin::setValue(0, 0, 0, kReal, 1.0, 0);
  // Puts the Double's high word first, so the leading three registers show 3F F0 instead of zeros.
  setConvention(0, 0, 1, 0);
  EXPECT_EQ((Bytes{3, 6, 0x3F, 0xF0, 0, 0, 0, 0}), serve(readHolding(4, 3)));
  // The register shift moves the request onto the table.
  setConvention(0, 0, 0, 1);
  EXPECT_EQ(16u, serve(readHolding(0, 7)).size());
  // Start 0 now becomes -1, which no row covers, while start 2 lands on the first row.
  setConvention(0, 0, 0, -1);
  EXPECT_EQ((Bytes{0x83, 2}), serve(readHolding(0, 1)));
  EXPECT_EQ(16u, serve(readHolding(2, 7)).size());
}

// A request over many one-register rows: every row's value in its own register, in table order.
TEST_F(ModbusAccess, RegistersOfConsecutiveRowsEachCarryTheirRowsValue) {
  constexpr unsigned kRows = 12;
  for (unsigned k = 0; k < kRows; ++k) {
    addRow(40001 + k, kIndexed, accessConv(eISRVType_DataLong, eMBDataType_Short, k + 1));
    // The largest value is 100 + 7 * 11 = 177, so it fits the low byte and the high byte is
    // expected to be 0.
    psstandin::setValue(0, k + 1, 0, kIndexed, 0, static_cast<long>(100 + 7 * k));
  }
  const Bytes all = serve(readHolding(1, kRows));
  // Must hold before the loop below, which forms iterators up to the end of this size.
  ASSERT_EQ(2 + 2 * kRows, all.size());
  for (unsigned k = 0; k < kRows; ++k) {
    EXPECT_EQ((Bytes{0, static_cast<std::uint8_t>(100 + 7 * k)}), Bytes(all.begin() + 2 + 2 * k, all.begin() + 4 + 2 * k))
        << "register " << k + 1;
  }
  // Register 6 belongs to k = 5, so the run starts at 100 + 35 = 135.
  EXPECT_EQ((Bytes{3, 6, 0, 135, 0, 142, 0, 149}), serve(readHolding(6, 3)));  // from the middle of the run
  EXPECT_EQ((Bytes{0x83, 2}), serve(readHolding(2, kRows)));                 // one past the last row
}

// Ten coils take two bytes: coil 0 sets bit 0 of the first, and coils 8 and 9 set bits 0 and 1 of
// the second, giving 0x01 and 0x03. An eleventh coil has no row. Function 2 does not find these
// rows either and answers exception 2.
TEST_F(ModbusAccess, CoilsLeastSignificantBitFirst) {
  const long values[] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 1};
  for (unsigned k = 0; k < 10; ++k) {
    addRow(k, kIndexed, accessConv(eISRVType_DataLong, eMBDataType_Short, k + 1));
    psstandin::setValue(0, k + 1, 0, kIndexed, 0, values[k]);
  }
  EXPECT_EQ((Bytes{1, 2, 0x01, 0x03}), serve({1, 0, 0, 0, 10}));
  EXPECT_EQ((Bytes{0x81, 2}), serve({1, 0, 0, 0, 11}));
  EXPECT_EQ((Bytes{0x82, 2}), serve({2, 0, 0, 0, 1}));
}

TEST_F(ModbusAccess, CommandRowsRunOnOneOnly) {
  // Rows in ascending address order, as the workbench sends them.
  addRow(5, 41, accessConv(eISRVType_ExecuteCommand, eMBDataType_Short));
  addRow(40001, 41, accessConv(eISRVType_ExecuteCommand, eMBDataType_Short));
  // Values 0 and 2 are echoed like a successful write, so the answer alone does not tell whether
  // the command ran; the command log does.
  EXPECT_EQ((Bytes{6, 0, 1, 0, 0}), serve({6, 0, 1, 0, 0}));
  EXPECT_EQ((Bytes{6, 0, 1, 0, 2}), serve({6, 0, 1, 0, 2}));
  EXPECT_TRUE(psstandin::commandLog().empty());
  EXPECT_EQ((Bytes{6, 0, 1, 0, 1}), serve({6, 0, 1, 0, 1}));
  // 0xFF00 is the coil value for on, and through the row at address 5 it runs the command a second
  // time.
  EXPECT_EQ((Bytes{5, 0, 5, 0xFF, 0}), serve({5, 0, 5, 0xFF, 0}));
  EXPECT_EQ(2u, psstandin::commandLog().size());
  // A command class 4 may not run answers exception 4; reading a command row too.
  ClearModbusConvTable();
  addRow(40001, 14, accessConv(eISRVType_ExecuteCommand, eMBDataType_Short));
  EXPECT_EQ((Bytes{0x86, 4}), serve({6, 0, 1, 0, 1}));
  EXPECT_EQ((Bytes{0x83, 4}), serve(readHolding(1, 1)));
}

// The holding rows lie end to end: Short at 1, Float at 2-3, Double at 4-7 and the typeless row at
// 8. The row at address 0 serves the coil functions.
TEST_F(ModbusAccess, Exceptions) {
  addRow(40001, kStream, accessConv(eISRVType_DataLong, eMBDataType_Short));
  addRow(40002, kReal, accessConv(eISRVType_DataDouble, eMBDataType_Float));
  addRow(40004, kReal, accessConv(eISRVType_DataDouble, eMBDataType_Double));
  addRow(40008, kReal, accessConv(eISRVType_DataDouble, eMBDataType_None));
  addRow(0, kStream, accessConv(eISRVType_DataLong, eMBDataType_Short));
  struct Case { const char* name; Bytes pdu; Bytes answer; bool write; };
  // An exception answer is the function code with bit 7 set, then the exception code. The
  // quantities sit one past their limits: 0x07D1 is 2001 coils to read, 0x07B1 is 1969 coils to
  // write, and 124 registers would need 248 bytes. The 127-register read gives 4 rather than the 2
  // of an uncovered address, so its size is judged before the rows.
  const Case cases[] = {
      {"UnsupportedFunction", {8, 0, 0, 0, 0}, {0x88, 1}, true},
      {"FunctionWithBit7", {0x83, 0, 0, 0, 1}, {0x83, 1}, true},
      {"Read127Registers", readHolding(1, 127), {0x83, 4}, true},
      {"RegisterTypeNone", readHolding(8, 1), {0x83, 2}, true},
      {"Code6OntoFloat", {6, 0, 2, 0x3F, 0x80}, {0x86, 2}, true},
      {"Code16TwoOntoDouble", {16, 0, 4, 0, 2, 4, 0, 0, 0x3F, 0xF0}, {0x90, 2}, true},
      {"StreamAboveLimit", {6, 0, 1, 0, 17}, {0x86, 3}, true},
      {"RealRefusedToReaderPlus", {16, 0, 2, 0, 2, 4, 0, 0, 0x3F, 0x80}, {0x90, 4}, true},
      {"WriteNotAllowed", {6, 0, 1, 0, 5}, {0x86, 1}, false},
      {"CoilReadAbove2000", {1, 0, 0, 0x07, 0xD1}, {0x81, 3}, true},
      {"CoilWriteAbove1968", {15, 0, 0, 0x07, 0xB1, 0}, {0x8F, 3}, true},
      {"RegisterWriteAbove123", {16, 0, 1, 0, 124, 248}, {0x90, 3}, true},
      {"ByteCountNotQuantity", {16, 0, 1, 0, 1, 4, 0, 5, 0, 0}, {0x90, 3}, true},
      {"ByteCountNotReceived", {16, 0, 1, 0, 1, 2, 0}, {0x90, 3}, true},
      {"CutRequest", {3, 0, 1}, {0x83, 3}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, serve(c.pdu, c.write)) << c.name;
  // The same PDU as WriteNotAllowed, now with the right to write, goes through and stores 5.
  EXPECT_EQ((Bytes{6, 0, 1, 0, 5}), serve({6, 0, 1, 0, 5}));
  double real = 0;
  long integer = 0;
  ASSERT_TRUE(psstandin::value(0, 0, 0, kStream, real, integer));
  EXPECT_EQ(5, integer);
}

TEST_F(ModbusAccess, DanielLimitsAndDoubleWrite) {
  setConvention(1, 0, 0, 0);
  psstandin::setValue(0, 0, 0, kFullControl, 1, 1);
  addRow(45001, kReal, accessConv(eISRVType_DataDouble, eMBDataType_Double));
  // 64 registers of 4 bytes make 256, more than the one-byte count of a response can state.
  EXPECT_EQ((Bytes{0x83, 4}), serve(readHolding(5001, 64)));
  // Code 6 above 4999 carries 4 bytes: a Double (8) does not fit.
  EXPECT_EQ((Bytes{0x86, 2}), serve({6, 0x13, 0x89, 0, 0, 0, 0}));
  // Two Daniel registers hold the 8 bytes. 2.0 is 0x4000000000000000, and with the low word first
  // its 0x4000 comes last.
  EXPECT_EQ((Bytes{16, 0x13, 0x89, 0, 2}), serve({16, 0x13, 0x89, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0x40, 0x00}));
  double real = 0;
  long integer = 0;
  ASSERT_TRUE(psstandin::value(0, 0, 0, kReal, real, integer));
  EXPECT_DOUBLE_EQ(2.0, real);
}

// No rows are added here: function 4 serves these addresses without the conversion table. 20021
// gives parameter 1177 of channel 1, step 2, and 21000 gives parameter 1176 of channel 2, step 1.
TEST_F(ModbusAccess, PeakNameRegisters) {
  psstandin::setValue(0, 1, 2, 1177, 0, 'x');
  psstandin::setValue(0, 2, 1, 1176, 0, 'C');
  EXPECT_EQ((Bytes{4, 2, 0, 'x'}), serve({4, 0x4E, 0x35, 0, 1}));   // 20021
  EXPECT_EQ((Bytes{4, 2, 0, 'C'}), serve({4, 0x52, 0x08, 0, 1}));   // 21000
  EXPECT_EQ((Bytes{0x84, 4}), serve({4, 0x61, 0xA8, 0, 1}));        // 25000
  EXPECT_EQ((Bytes{4, 2, 0, 0}), serve({4, 0x75, 0x30, 0, 1}));     // 30000
  setConvention(1, 0, 0, 0);
  // A Daniel register is four bytes wide, so the character fills the first half and zeros the
  // second.
  EXPECT_EQ((Bytes{4, 4, 0, 'x', 0, 0}), serve({4, 0x4E, 0x35, 0, 1}));
}

// SetUp leaves the counters alone, so they are cleared here first. The unsupported function and
// the read from an empty table each add one.
TEST_F(ModbusAccess, ExceptionsAreCounted) {
  ModbusResetAllCounters();
  serve({8, 0, 0, 0, 0});
  serve(readHolding(1, 1));
  EXPECT_EQ(2u, ModbusExceptionCountGet());
  ModbusResetAllCounters();
  EXPECT_EQ(0u, ModbusExceptionCountGet());
}

}  // namespace
