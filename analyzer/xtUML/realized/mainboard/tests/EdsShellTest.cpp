// The data-sheet shell over the real link and the simulated IO controller's board memory.
#include "EdsImage.h"
#include "EdsShell.h"
#include "IocApi.h"
#include "IocShell.h"
#include "IocSimPty.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

// Defined outside the unnamed namespace so that other objects can link to it; the number it gets
// is ignored.
void SetIocError(int) {}

namespace {

using iocsim::Fault;
using Bytes = std::vector<std::uint8_t>;

constexpr int kBank = 2;  // channel rows are exercised on channel 2

// Each test gets its own simulated controller and line. Writes go through the shell and are
// checked in the model's memory, or memory is set directly and read through the shell.
class EdsShell : public ::testing::Test {
 protected:
  void SetUp() override {
    // The location must be set before the protocol starts, so that it opens the simulated line.
    OverrideIocLocation(line.devicePath().c_str());
    IOCSH_BRIDGE_ProtoInit();
  }
  void TearDown() override {
    // Shutdown runs on a second thread, while this one sends a byte every 5 ms until it has
    // returned. Calling it directly would leave nobody to feed the line meanwhile.
    auto done = std::async(std::launch::async, iocProtoShutdown);
    const std::uint8_t wake = 140;
    while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) line.sendRaw(&wake, 1);
  }
  // Reads the model directly, not over the link. A bank spans 4096 bytes, so bank 2, offset 5 is
  // address 8197.
  Bytes at(int bank, int offset, int n) const {
    Bytes b;
    for (int k = 0; k < n; ++k) b.push_back(model.memory(static_cast<std::uint16_t>(bank * 4096 + offset + k)));
    return b;
  }
  // Sets memory without the shell's write functions, so a read test does not depend on them.
  void fill(int bank, int offset, const Bytes& b) {
    for (std::size_t k = 0; k < b.size(); ++k) model.setMemory(static_cast<std::uint16_t>(bank * 4096 + offset + static_cast<int>(k)), b[k]);
  }
  // Must be declared before line, which is built from it and is destroyed first.
  iocsim::Model model;
  iocsim::PtyFrontEnd line{model};
};

// A value per field kind, the bytes it must leave and whether the read gives it back.
template <class K> struct Sample;
// back() receives what the read function returns, which for some kinds differs in type or value
// from value().
template <> struct Sample<eds::U8> { static int value() { return 0xA5; } static Bytes bytes() { return {0xA5}; } static bool back(int r) { return r == 0xA5; } };
template <> struct Sample<eds::CKSM> { static int value() { return 200; } static Bytes bytes() { return {200}; } static bool back(int r) { return r == 200; } };
template <> struct Sample<eds::U16> { static int value() { return 0xBEEF; } static Bytes bytes() { return {0xEF, 0xBE}; } static bool back(int r) { return r == 0xBEEF; } };
// -123456789 is 0xF8A432EB in two's complement, stored from the low byte up.
template <> struct Sample<eds::S32> {
  static int value() { return -123456789; }
  static Bytes bytes() { return {0xEB, 0x32, 0xA4, 0xF8}; }
  static bool back(int r) { return r == -123456789; }
};
// Only the low byte of 0x1C7 is stored, and it reads back as the number 0xC7, not as true.
template <> struct Sample<eds::RAWFLAG> { static int value() { return 0x1C7; } static Bytes bytes() { return {0xC7}; } static bool back(int r) { return r == 0xC7; } };
template <> struct Sample<eds::FLAGANY> { static bool value() { return true; } static Bytes bytes() { return {1}; } static bool back(bool r) { return r; } };
// Has the same sample as FLAGANY; a stored 2 tells the two kinds apart in EncodingEdges.
template <> struct Sample<eds::FLAGONE> { static bool value() { return true; } static Bytes bytes() { return {1}; } static bool back(bool r) { return r; } };
template <> struct Sample<eds::COEF6> {  // -1234567.5 rounds away from zero
  static double value() { return -1.2345675; }
  // The bytes of -1234568, which is 0xFFED2978.
  static Bytes bytes() { return {0x78, 0x29, 0xED, 0xFF}; }
  static bool back(double r) { return r == -1234568 / 1e6; }
};
// The factor is 1e9: 1234567891.5 rounds to 1234567892, which is 0x499602D4.
template <> struct Sample<eds::COEF9> {
  static double value() { return 1.2345678915; }
  static Bytes bytes() { return {0xD4, 0x02, 0x96, 0x49}; }
  static bool back(double r) { return r == 1234567892 / 1e9; }
};
// Written as an integer but read as a double, and above the signed 16-bit range.
template <> struct Sample<eds::MAX16> { static int value() { return 65534; } static Bytes bytes() { return {0xFE, 0xFF}; } static bool back(double r) { return r == 65534.0; } };
// Written as a plain number and read as the enum value.
template <> struct Sample<eds::INJ> { static int value() { return 16; } static Bytes bytes() { return {16}; } static bool back(SYS_INJ_TYPE_t r) { return r == SYS_INJ_TYPE_VTI_KNB_e; } };
template <> struct Sample<eds::DET> { static int value() { return 2; } static Bytes bytes() { return {2}; } static bool back(SYS_DET_TYPE_t r) { return r == SYS_DET_TYPE_DMD_e; } };

// std::function hides the differing value types, so rows of all kinds fit in one vector.
struct Row {
  std::string name;
  int bank;
  int offset;
  Bytes bytes;
  std::function<i_t()> write;
  std::function<bool()> readsBack;
};

// K is named by the caller and picks the sample. Both functions are captured by value because the
// row outlives this call.
template <class K, class W, class R>
Row plainRow(const char* name, int bank, int offset, W write, R read) {
  return {name, bank, offset, Sample<K>::bytes(), [write] { return write(Sample<K>::value()); },
          [read] { return Sample<K>::back(read()); }};
}

// Mainboard functions take no bank argument.
#define CALL_MAIN(f, ...) f(__VA_ARGS__)
// Puts the bank first; ## drops the comma when nothing follows, so a read becomes f(kBank).
#define CALL_BANK(f, ...) f(kBank, ##__VA_ARGS__)
#define BANK_MAIN 0
#define BANK_BANK kBank
// Builds both function names by pasting. With EDSSH_CHANNEL, ChanPressureOffset and BANK the row
// calls EDSSH_CHANNEL_WriteChanPressureOffset(kBank, v) and its Read counterpart.
#define ROW_PLAIN(KIND, PFX, NAME, OFFSET, B)                                                          \
  rows.push_back(plainRow<eds::KIND>(#NAME, BANK_##B, OFFSET,                                          \
                                     [](eds::KIND::W v) { return CALL_##B(PFX##_Write##NAME, v); }, \
                                     [] { return CALL_##B(PFX##_Read##NAME); }));
// The kind in the field list selects ROW_<kind>. These kinds share one form; a kind without such a
// macro does not compile.
#define ROW_U8 ROW_PLAIN
#define ROW_U16 ROW_PLAIN
#define ROW_S32 ROW_PLAIN
#define ROW_CKSM ROW_PLAIN
#define ROW_RAWFLAG ROW_PLAIN
#define ROW_FLAGANY ROW_PLAIN
#define ROW_FLAGONE ROW_PLAIN
#define ROW_COEF6 ROW_PLAIN
#define ROW_COEF9 ROW_PLAIN
#define ROW_MAX16 ROW_PLAIN
#define ROW_INJ ROW_PLAIN
#define ROW_DET ROW_PLAIN
// Dates: written (day 31, month 12, year 99), stored month, day, year.
#define ROW_DATE(KIND, PFX, NAME, OFFSET, B)                                                              \
  rows.push_back({#NAME, BANK_##B, OFFSET, {12, 31, 99}, [] { return CALL_##B(PFX##_Write##NAME##Date, 31, 12, 99); }, \
                  [] {                                                                                      \
                    return CALL_##B(PFX##_Read##NAME##Day) == 31 && CALL_##B(PFX##_Read##NAME##Month) == 12 &&   \
                           CALL_##B(PFX##_Read##NAME##Year) == 99;                                           \
                  }});
// These fields have a Get function and no write, so they are kept apart and tested from preset
// memory.
#define ROW_ADC(KIND, PFX, NAME, OFFSET, B) adcRows.push_back({#NAME, OFFSET, [] { return CALL_##B(PFX##_Get##NAME); }});

struct AdcRow {
  std::string name;
  int offset;
  std::function<int()> get;
};

TEST_F(EdsShell, EveryFieldLandsAtItsOffsetLittleEndianAndReadsBack) {
  std::vector<Row> rows;
  std::vector<AdcRow> adcRows;
// The three macros turn each line of the field list into a row; section, setting and fallback are
// not used here.
#define EDS_MAIN(kind, name, offset, section) ROW_##kind(kind, EDSSH_MAINBOARD, name, offset, MAIN)
#define EDS_CHAN(kind, name, offset, section, setting) ROW_##kind(kind, EDSSH_CHANNEL, name, offset, BANK)
#define EDS_AMI(kind, name, offset, section, setting, fallback) ROW_##kind(kind, EDSSH_AMI, name, offset, BANK)
#include "EdsFields.def"
#undef EDS_MAIN
#undef EDS_CHAN
#undef EDS_AMI
  // The 114 rows are counted so that a field lost from the list does not pass unnoticed.
  ASSERT_EQ(24u + 34u + 56u, rows.size() + adcRows.size());  // rows of the three maps
  for (const Row& r : rows) {
    const int width = static_cast<int>(r.bytes.size());
    // Takes one extra byte on each side: a two-byte field at offset 5 is compared over offsets 4
    // to 7.
    const Bytes before = at(r.bank, r.offset - 1, width + 2);
    EXPECT_EQ(0, r.write()) << r.name;
    Bytes expected = before;
    // The field starts at position 1, after the neighbour in front.
    std::copy(r.bytes.begin(), r.bytes.end(), expected.begin() + 1);
    EXPECT_EQ(expected, at(r.bank, r.offset - 1, width + 2)) << r.name;  // neighbours untouched
    EXPECT_TRUE(r.readsBack()) << r.name;
  }
  for (const AdcRow& r : adcRows) {
    // Four bytes of ones must give -1, so the value is a signed 32-bit number; the second pattern
    // shows the byte order.
    fill(0, r.offset, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(-1, r.get()) << r.name;
    fill(0, r.offset, {0x01, 0x02, 0x03, 0x04});
    EXPECT_EQ(0x04030201, r.get()) << r.name;
  }
}

// Offsets from the written layout, independent of the field file.
TEST_F(EdsShell, SpotChecksAgainstTheLayout) {
  struct Case {
    const char* what;
    std::function<i_t()> write;
    int bank, offset;
    Bytes bytes;
  };
  // Indexed fields add the index to their start: user byte 511 is 1024 + 511 = 1535. Bank 17 gives
  // 17 * 4096 = 69632, which wraps in 16 bits to 4096, the start of bank 1.
  const Case cases[] = {
      {"pumps", [] { return EDSSH_MAINBOARD_WriteNumberOfPumps(3); }, 0, 47, {3}},
      {"system repair date", [] { return EDSSH_MAINBOARD_WriteSystemRepairDate(5, 6, 7); }, 0, 1561, {6, 5, 7}},
      {"mainboard protected checksum", [] { return EDSSH_MAINBOARD_WriteMainROCksm(9); }, 0, 1564, {9}},
      {"I limit before P limit", [] { return EDSSH_CHANNEL_WriteChanPressCtrlILimit(3, 0.000001); }, 3, 33, {1, 0, 0, 0}},
      {"P limit", [] { return EDSSH_CHANNEL_WriteChanPressCtrlPLimit(3, 0.000002); }, 3, 37, {2, 0, 0, 0}},
      {"controller log checksum", [] { return EDSSH_CHANNEL_WriteChanLogCksm(1, 4); }, 1, 517, {4}},
      {"channel part number in the module", [] { return EDSSH_AMI_WriteChanPartNumber(4, 0x0A0B0C0D); }, 4, 3611, {0x0D, 0x0C, 0x0B, 0x0A}},
      {"filament resistance", [] { return EDSSH_AMI_WriteAMFilamentResistance(1, 300); }, 1, 3667, {0x2C, 0x01}},
      {"LTM flag", [] { return EDSSH_AMI_WriteAMColumnIsLTM(2, true); }, 2, 3683, {1}},
      {"module part 2 checksum", [] { return EDSSH_AMI_WriteAMROv2Cksm(2, 77); }, 2, 3684, {77}},
      {"user byte 511", [] { return EDSSH_CHANNEL_WriteChanUserDatum(1, 511, 0x42); }, 1, 1535, {0x42}},
      {"module user byte 0", [] { return EDSSH_AMI_WriteAMUserDatum(1, 0, 0x43); }, 1, 3072, {0x43}},
      {"description character 39", [] { return EDSSH_AMI_WriteAMColDescrChar(1, 'Q', 39); }, 1, 3654, {'Q'}},
      {"bank 17 is bank 1", [] { return EDSSH_CHANNEL_WriteChanPressureOffset(17, 0x1234); }, 1, 5, {0x34, 0x12}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(0, c.write()) << c.what;
    EXPECT_EQ(c.bytes, at(c.bank, c.offset, static_cast<int>(c.bytes.size()))) << c.what;
  }
  EXPECT_EQ(0x1234, EDSSH_CHANNEL_ReadChanPressureOffset(17));
  EXPECT_EQ('Q', EDSSH_AMI_ReadAMColDescrChar(1, 39));
  EXPECT_EQ(0x42, EDSSH_CHANNEL_ReadChanUserDatum(1, 511));
}

TEST_F(EdsShell, EncodingEdges) {
  // Coefficients round half away from zero.
  EXPECT_EQ(0, EDSSH_CHANNEL_WriteChanPressCtrlKp(1, 0.0000015));
  // 0.0000015 times 1e6 is 1.5, stored as 2.
  EXPECT_EQ((Bytes{2, 0, 0, 0}), at(1, 17, 4));
  EXPECT_EQ(0, EDSSH_CHANNEL_WriteChanPressCtrlKp(1, -0.0000015));
  EXPECT_EQ((Bytes{0xFE, 0xFF, 0xFF, 0xFF}), at(1, 17, 4));
  EXPECT_DOUBLE_EQ(-0.000002, EDSSH_CHANNEL_ReadChanPressCtrlKp(1));
  EXPECT_EQ(0, EDSSH_AMI_WriteColumnKd(1, 0.0000000025));
  // 2.5 becomes 3; rounding half to even would leave 2.
  EXPECT_EQ((Bytes{3, 0, 0, 0}), at(1, 2067, 4));
  // Unsigned 2 bytes, signed 4.
  fill(1, 3658, {0xFF, 0xFF});
  // Sign extension would give -1 here.
  EXPECT_EQ(65535, EDSSH_AMI_ReadAMColParm1(1));
  fill(1, 3603, {0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(-1, EDSSH_AMI_ReadAMSerialNumber(1));
  // Neighbouring coefficients stay independent.
  EXPECT_EQ(0, EDSSH_AMI_WriteInjXferKp(1, 0.000012));
  EXPECT_EQ(0, EDSSH_AMI_WriteInjectorKp(1, 0.000034));
  EXPECT_DOUBLE_EQ(0.000012, EDSSH_AMI_ReadInjXferKp(1));
  EXPECT_DOUBLE_EQ(0.000034, EDSSH_AMI_ReadInjectorKp(1));
  // A one-byte checksum ignores what follows it.
  fill(1, 2128, {0xAB, 0xCD, 0xEF});
  // The two bytes behind the checksum are filled with non-zero values, so a wider read would not
  // return 200.
  EXPECT_EQ(0, EDSSH_AMI_WriteConfig2Cksm(1, 200));
  EXPECT_EQ(200, EDSSH_AMI_ReadConfig2Cksm(1));
  // Flags: byte 2 is not "1" but is non-zero.
  fill(1, 3683, {2});
  fill(1, 16, {2});
  fill(1, 3669, {2});
  EXPECT_FALSE(EDSSH_AMI_ReadAMColumnIsLTM(1));
  EXPECT_FALSE(EDSSH_CHANNEL_ReadChanPressCtrlStyleIsPID(1));
  EXPECT_TRUE(EDSSH_AMI_ReadAMBackflushConfig(1));
  // The byte-order functions directly.
  EXPECT_EQ(0, Write2Bytes(100, 5, 0x12345));
  // The offset is passed before the bank. Only the low 16 bits of 0x12345 are kept, low byte
  // first.
  EXPECT_EQ((Bytes{0x45, 0x23}), at(5, 100, 2));
  EXPECT_EQ(0x2345, Read2Bytes(100, 5));
  EXPECT_EQ(0, Write4Bytes(200, 5, -2));
  EXPECT_EQ(-2, Read4Bytes(200, 5));
  EXPECT_EQ(0x45, ReadAByte(100, 5));
}

TEST_F(EdsShell, RefusedIndexesAndCoefficientsTouchNothing) {
  // Snapshots of places that a refused write would otherwise reach: user index 512 falls on 1024 +
  // 512 = 1536, and description index 40 on 3615 + 40 = 3655.
  const Bytes main = at(0, 1536, 4), chan = at(1, 1536, 4), column = at(1, 3655, 1), kp = at(1, 17, 4), col = at(1, 2059, 4);
  struct Case {
    const char* what;
    std::function<i_t()> write;
  };
  // The last two values just miss the 32-bit range once scaled: 2147.4837 becomes 2147483700, and
  // -2.1474836485 rounds to -2147483649.
  const Case cases[] = {
      {"main user 512", [] { return EDSSH_MAINBOARD_WriteMainUserDatum(512, 1); }},
      {"main user -1", [] { return EDSSH_MAINBOARD_WriteMainUserDatum(-1, 1); }},
      {"channel user 512", [] { return EDSSH_CHANNEL_WriteChanUserDatum(1, 512, 1); }},
      {"module user 513", [] { return EDSSH_AMI_WriteAMUserDatum(1, 513, 1); }},
      {"description 40", [] { return EDSSH_AMI_WriteAMColDescrChar(1, 'x', 40); }},
      {"description -1", [] { return EDSSH_AMI_WriteAMColDescrChar(1, 'x', -1); }},
      {"coefficient NaN", [] { return EDSSH_CHANNEL_WriteChanPressCtrlKp(1, std::nan("")); }},
      {"coefficient infinite", [] { return EDSSH_CHANNEL_WriteChanPressCtrlKp(1, INFINITY); }},
      {"controller coefficient too large", [] { return EDSSH_CHANNEL_WriteChanPressCtrlKp(1, 2147.4837); }},
      {"module coefficient too small", [] { return EDSSH_AMI_WriteColumnKp(1, -2.1474836485); }},
  };
  for (const Case& c : cases) EXPECT_EQ(-1, c.write()) << c.what;
  EXPECT_EQ(main, at(0, 1536, 4));
  EXPECT_EQ(chan, at(1, 1536, 4));
  EXPECT_EQ(column, at(1, 3655, 1));
  EXPECT_EQ(kp, at(1, 17, 4));
  EXPECT_EQ(col, at(1, 2059, 4));
  // With 0x55 in memory, the 0 below shows that the read was refused.
  fill(0, 1536, {0x55});
  EXPECT_EQ(0, EDSSH_MAINBOARD_ReadMainUserDatum(512));
  EXPECT_EQ(0, EDSSH_AMI_ReadAMColDescrChar(1, 40));
  // The largest values that fit are written.
  EXPECT_EQ(0, EDSSH_CHANNEL_WriteChanPressCtrlKp(1, 2147.483647));
  // The scaled value is 2147483647, the largest 32-bit int; the module limit below is the
  // smallest, -2147483648.
  EXPECT_EQ(2147.483647, EDSSH_CHANNEL_ReadChanPressCtrlKp(1));
  EXPECT_EQ(0, EDSSH_AMI_WriteColumnKp(1, -2.147483648));
  EXPECT_EQ(-2.147483648, EDSSH_AMI_ReadColumnKp(1));
}

// The simulated controller starts with consistent sheets: what the accessors read sums to the
// stored checksums.
TEST_F(EdsShell, DefaultImagesReadBackWithMatchingChecksums) {
  using edsimage::checksum;
  EXPECT_EQ(1, EDSSH_MAINBOARD_ReadMainStructVerRW());
  EXPECT_EQ(checksum({EDSSH_MAINBOARD_ReadNumberOfRuns(), EDSSH_MAINBOARD_ReadSystemOperatingPeriod(),
                      EDSSH_MAINBOARD_ReadMaxInstrumentTemp()}),
            EDSSH_MAINBOARD_ReadMainLogCksm());
  for (int ch = 1; ch <= 4; ++ch) {
    EXPECT_EQ(checksum({EDSSH_CHANNEL_ReadChanOperatingPeriod(ch), EDSSH_CHANNEL_ReadMaxControllerTemp(ch)}),
              EDSSH_CHANNEL_ReadChanLogCksm(ch)) << ch;
    EXPECT_EQ(checksum({EDSSH_AMI_ReadAMStructVerROv2(ch), EDSSH_AMI_ReadAMColumnIsLTM(ch)}), EDSSH_AMI_ReadAMROv2Cksm(ch)) << ch;
    // The flag enters the sum as 1 or 0.
    std::vector<std::int32_t> part2{EDSSH_CHANNEL_ReadChanStructVerRWv2(ch), EDSSH_CHANNEL_ReadChanPressCtrlStyleIsPID(ch)};
    for (double k : {EDSSH_CHANNEL_ReadChanPressCtrlKp(ch), EDSSH_CHANNEL_ReadChanPressCtrlKi(ch), EDSSH_CHANNEL_ReadChanPressCtrlKp_ff(ch),
                     EDSSH_CHANNEL_ReadChanPressCtrlKd_ff(ch), EDSSH_CHANNEL_ReadChanPressCtrlPLimit(ch), EDSSH_CHANNEL_ReadChanPressCtrlILimit(ch),
                     EDSSH_CHANNEL_ReadChanPressCtrlFFLimit(ch), EDSSH_CHANNEL_ReadChanPressCtrlInValvePref(ch),
                     EDSSH_CHANNEL_ReadChanPressCtrlInValvePsat(ch), EDSSH_CHANNEL_ReadChanPressCtrlInValveAcoeff(ch),
                     EDSSH_CHANNEL_ReadChanPressCtrlOutValvePref(ch), EDSSH_CHANNEL_ReadChanPressCtrlOutValvePowerCoeff(ch),
                     EDSSH_CHANNEL_ReadChanPressCtrlOutValveAcoeff(ch)}) {
      // The checksum works on integers, so each coefficient is reduced to one first.
      part2.push_back(edsimage::truncated(k));
    }
    EXPECT_EQ(checksum(part2), EDSSH_CHANNEL_ReadChanConfig2Cksm(ch)) << ch;
  }
}

// Counts how often a command reached the controller; 129 reads a byte and 130 writes one.
int commandsOf(const iocsim::Model& model, std::uint8_t code) {
  int n = 0;
  for (const std::uint8_t c : model.commandLog()) n += c == code;
  return n;
}

TEST_F(EdsShell, FailedByteWritesStopTheField) {
  // The month byte (second written) fails: new day, old month and year.
  fill(1, 7, {4, 5, 6});
  // Lets one write pass and fails the next with 163. The date is stored as month, day, year but
  // the day is written first, so {4, 5, 6} becomes {4, 9, 6}.
  model.inject(130, {Fault::ErrorReply, 1, 163, 1});
  EXPECT_EQ(163, EDSSH_CHANNEL_WriteChanFirstInstallDate(1, 9, 10, 11));
  EXPECT_EQ((Bytes{4, 9, 6}), at(1, 7, 3));
  // The first byte fails: nothing written, no later byte tried.
  const Bytes serial = at(1, 1538, 4);
  const int writes = commandsOf(model, 130);
  // Four failures are prepared, but the write gives up after the first, so the log grows by one
  // command.
  model.inject(130, {Fault::ErrorReply, 4, 162});
  EXPECT_EQ(162, EDSSH_CHANNEL_WriteChanPCBSerialNumber(1, 0x01020304));
  EXPECT_EQ(serial, at(1, 1538, 4));
  EXPECT_EQ(writes + 1, commandsOf(model, 130));
  // Drops the failures that were not used.
  model.inject(130, {});
}

TEST_F(EdsShell, FailedByteReadsGiveZeroAndAreRecorded) {
  fill(1, 1538, {0x11, 0x22, 0x33, 0x44});
  EDSSH_ResetFailedByteReads();
  model.inject(129, {Fault::ErrorReply, 2, 161, 1});  // bytes 1 and 2 fail, the read goes on
  // Failed bytes count as 0 while the others keep their place: 0x44332211 becomes 0x44000011.
  EXPECT_EQ(0x44000011, EDSSH_CHANNEL_ReadChanPCBSerialNumber(1));
  EXPECT_TRUE(EDSSH_LastFieldReadFailed());
  EXPECT_EQ(2, EDSSH_GetFailedByteReads());
  EXPECT_EQ(0x44332211, EDSSH_CHANNEL_ReadChanPCBSerialNumber(1));
  // The flag describes the latest field read only, whereas the count stays until it is reset.
  EXPECT_FALSE(EDSSH_LastFieldReadFailed());
  EXPECT_EQ(2, EDSSH_GetFailedByteReads());
  EDSSH_ResetFailedByteReads();
  EXPECT_EQ(0, EDSSH_GetFailedByteReads());
}

// A controller that answers nothing: zero, false and 0.0, every failed byte recorded, and each
// write stops at its first byte.
TEST_F(EdsShell, SilentControllerReadsZeroAndWritesFailAtTheFirstByte) {
  // Memory holds non-zero values, so the false and 0.0 below result from the failed reads.
  fill(2, 3669, {1});
  fill(2, 2059, {1, 2, 3, 4});
  model.inject(129, {Fault::NoAnswer, 100, 0});
  model.inject(130, {Fault::NoAnswer, 100, 0});
  EDSSH_ResetFailedByteReads();
  EXPECT_FALSE(EDSSH_AMI_ReadAMBackflushConfig(2));
  EXPECT_EQ(0.0, EDSSH_AMI_ReadColumnKp(2));
  // One byte for the flag and four for the coefficient.
  EXPECT_EQ(5, EDSSH_GetFailedByteReads());
  EXPECT_TRUE(EDSSH_LastFieldReadFailed());
  const int writes = commandsOf(model, 130);
  const i_t rc = EDSSH_AMI_WriteColumnKp(2, 1.0);
  EXPECT_NE(0, rc);
  EXPECT_EQ(rc, EDSSH_AMI_WriteAMFirstInstallDate(2, 1, 2, 3));
  // Two field writes, each ended after a single byte command.
  EXPECT_EQ(writes + 2, commandsOf(model, 130));
  EXPECT_EQ((Bytes{1, 2, 3, 4}), at(2, 2059, 4));
  model.inject(129, {});
  model.inject(130, {});
}

}  // namespace
