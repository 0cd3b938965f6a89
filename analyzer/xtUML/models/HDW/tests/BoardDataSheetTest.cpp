// The data sheets of CAN channel boards: the start-up fetch, the proxy reads and writes over the
// cache, and the data-sheet exchanges against simulated boards over the serial CAN adapter.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "CapturedLog.h"
#include "ChannelBoardFixture.h"
#include "HDW_EdsProxies.h"

namespace boards {
namespace {

// These two sheets travel as numbers 0 and 1 in the frames, which is why the expected updates
// below start with 0 for kCcb and 1 for kAmi.
constexpr SYS_EDS_TYPE_t kCcb = SYS_EDS_TYPE_EDS_CCB_e;
constexpr SYS_EDS_TYPE_t kAmi = SYS_EDS_TYPE_EDS_AMI_e;

using Sheet = std::map<std::pair<int, int>, std::int32_t>;

// Copies the sheet inside the callback, so the result is a snapshot that later writes to the board
// do not change. The lambda captures nothing and reaches its destination through the void pointer.
Sheet boardSheet(canboardsim::Bus& bus, int channel) {
  Sheet out;
  bus.withBoard(channel, [](canboardsim::Board& b, void* arg) { *static_cast<Sheet*>(arg) = b.dataSheet; }, &out);
  return out;
}

// Lists the (sheet, setting) pairs in the order the fetch must ask for them: 34 of sheet 0, 64 of
// sheet 1 and 23 each of sheets 2 and 3, which makes 144.
std::vector<std::pair<int, int>> sheetStartupOrder() {
  std::vector<std::pair<int, int>> out;
  for (int s = 0; s <= 33; ++s) out.emplace_back(0, s);
  for (int s = 0; s <= 65; ++s) {
    // Settings 44 and 47 are left out of the start-up fetch although proxies exist for them; the
    // first test checks that they stay unreceived.
    if (s != 44 && s != 47) out.emplace_back(1, s);
  }
  for (int sheet : {2, 3}) {
    for (int s = 0; s <= 22; ++s) out.emplace_back(sheet, s);
  }
  return out;
}

// Puts a value straight into the channel's cache without any frame to a board, so the read tests
// can run without a simulated bus.
void store(i_t channel, SYS_EDS_TYPE_t sheet, i_t setting, std::int32_t value) {
  HDW_SettingsStore_op_StoreEDScontent(hdw::settingsStore(channel), sheet, setting, value);
}

// Sheet, setting and value of every data-sheet update the board saw.
std::vector<std::tuple<int, int, int>> updates(const std::vector<Frame>& frames) {
  // Keeps arrival order and duplicates, so comparing the result with an expected list also catches
  // a frame sent twice or out of order.
  std::vector<std::tuple<int, int, int>> out;
  for (const Frame& f : frames) out.emplace_back(edsUpdSheet(f), updSetting(f), updValue(f));
  return out;
}

TEST_F(ChannelBoardTest, StartupFetchAsksEachBoardFor144DataSheetSettingsInOrderAndStoresThem) {
  start({1, 3}, {2}, false);
  HDW_GetSetting_op_FetchAllBoards();
  ASSERT_EQ(144u, sheetStartupOrder().size());
  for (int ch : {1, 3}) {
    std::vector<std::pair<int, int>> asked;
    for (const Frame& f : seen(ch, kGetEDSContent)) asked.emplace_back(edsGetSheet(f), getSetting(f));
    // A slow reply can make the fetch repeat a request, so repeats are folded before the order is
    // compared.
    EXPECT_EQ(sheetStartupOrder(), withoutRetries(asked)) << ch;
    // Repeats are the exception: a fetch that sent every request twice would not be retrying.
    EXPECT_LT(asked.size(), sheetStartupOrder().size() * 3 / 2) << ch;
    // The data sheets come after all of the board's settings.
    const auto ids = seenIds(ch);
    EXPECT_EQ(kGetEDSContent, ids.back());
    // Searching from the back finds the last ordinary setting request. Its distance from the end
    // is the number of frames after it, which equals the number of data-sheet requests only if
    // none of them came earlier.
    const auto lastSetting = std::find(ids.rbegin(), ids.rend(), kGetSetting);
    ASSERT_NE(lastSetting, ids.rend()) << ch;
    EXPECT_EQ(asked.size(), static_cast<std::size_t>(lastSetting - ids.rbegin())) << ch;
    const Sheet sheet = boardSheet(*bus, ch);
    for (const auto& [sheetNo, setting] : sheetStartupOrder()) {
      const auto type = static_cast<SYS_EDS_TYPE_t>(sheetNo);
      const auto it = sheet.find({sheetNo, setting});
      // A setting that the board's sheet does not hold is expected to read 0, yet the next check
      // still wants it counted as received once.
      EXPECT_EQ(it != sheet.end() ? it->second : 0, HDW_GetEDScontent_op_GetCachedSetting(ch, type, setting))
          << ch << ": " << sheetNo << "/" << setting;
      EXPECT_EQ(1, HDW_GetEDScontent_op_GetSettingReceivedCount(ch, type, setting));
    }
    // Setting 44 was never asked for, so its count is 0; this is how a value that was not fetched
    // differs from a fetched 0.
    EXPECT_EQ(0, HDW_GetEDScontent_op_GetSettingReceivedCount(ch, kAmi, 44));
    EXPECT_EQ(0, HDW_EDS_AMI_PROXY_CH_ReadAMStructVerRWv2(ch));
    // The generated sheet is not blank: the fetch really carried values.
    EXPECT_NE(0, HDW_EDS_CCB_PROXY_CH_ReadChanPCBSerialNumber(ch));
    EXPECT_EQ(sheet.at({1, 65}), HDW_EDS_AMI_PROXY_CH_ReadConfig2Cksm(ch));
  }
  EXPECT_TRUE(seen(2, kGetEDSContent).empty());
  // The fetch uses sheets 0 to 3, so 4 is one past the last. Both this and a channel without a
  // record give -1, not the 0 of an empty cache entry.
  EXPECT_EQ(-1, HDW_GetEDScontent_op_GetCachedSetting(3, static_cast<SYS_EDS_TYPE_t>(4), 0));
  EXPECT_EQ(-1, HDW_GetEDScontent_op_GetCachedSetting(4, kCcb, 0));  // no channel record
}

TEST_F(ChannelBoardTest, SilentBoardDoesNotHoldUpTheStartupDataSheetFetch) {
  start({1, 3}, {}, false);
  bus->faults(1).silent = true;
  testsupport::ProcessLogCapture log;
  const auto t0 = std::chrono::steady_clock::now();
  HDW_GetSetting_op_FetchAllBoards();
  // The limit is real time for both boards together. Waiting just 50 ms on each of the 144
  // settings of the silent board would already take 7.2 seconds.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(6));
  // The silent board leaves its cache at 0, while channel 3, fetched in the same call, must still
  // hold its board's real serial number.
  EXPECT_EQ(0, HDW_EDS_CCB_PROXY_CH_ReadChanPCBSerialNumber(1));
  EXPECT_EQ(boardSheet(*bus, 3).at({0, 11}), HDW_EDS_CCB_PROXY_CH_ReadChanPCBSerialNumber(3));
}

// Each field read lands on its own setting: only that setting holds 1, every other 0.
struct FieldCase {
  const char* name;
  // Returns double so that integer, flag, enumeration and coefficient reads all fit in one table.
  std::function<double(i_t)> read;
  SYS_EDS_TYPE_t sheet;
  int setting;
  double offCan;  // read on a channel that is not on a CAN board
};

// The field name serves twice: as the label in failure messages and, pasted after the prefix, as
// the name of the proxy function. Controller fields read 0 off the CAN board, so only the AMI
// macro takes that default as an argument.
#define CCB(field, setting) \
  FieldCase { #field, [](i_t c) { return static_cast<double>(HDW_EDS_CCB_PROXY_CH_Read##field(c)); }, kCcb, setting, 0.0 }
#define AMI(field, setting, offCan) \
  FieldCase { #field, [](i_t c) { return static_cast<double>(HDW_EDS_AMI_PROXY_CH_Read##field(c)); }, kAmi, setting, offCan }

// The AMI rows jump from setting 18 to 29 because 19 to 28 hold the column description, four
// characters each, which is read by character index and tested separately. Date fields appear
// through their day part only.
const FieldCase kFields[] = {
    CCB(ChanStructVerRW, 0), CCB(ChanManualPressureControl, 1), CCB(ChanCHPScaleCode, 2),
    CCB(ChanPressureOffset, 3), CCB(ChanFirstInstallDay, 4), CCB(ChanLastInstallDay, 5), CCB(ChanConfigCksm, 6),
    CCB(ChanOperatingPeriod, 7), CCB(MaxControllerTemp, 8), CCB(ChanLogCksm, 9), CCB(ChanStructVerRO, 10),
    CCB(ChanPCBSerialNumber, 11), CCB(ChanPCBType, 12), CCB(ChanRevision, 13), CCB(ChanProductionDay, 14),
    CCB(ChanCalibrationDay, 15), CCB(ChanRepairDay, 16), CCB(ChanROCksm, 17), CCB(ChanStructVerRWv2, 18),
    CCB(ChanPressCtrlStyleIsPID, 19), CCB(ChanPressCtrlKp, 20), CCB(ChanPressCtrlKi, 21),
    CCB(ChanPressCtrlKp_ff, 22), CCB(ChanPressCtrlKd_ff, 23), CCB(ChanPressCtrlILimit, 24),
    CCB(ChanPressCtrlPLimit, 25), CCB(ChanPressCtrlFFLimit, 26), CCB(ChanPressCtrlInValvePref, 27),
    CCB(ChanPressCtrlInValvePsat, 28), CCB(ChanPressCtrlInValveAcoeff, 29), CCB(ChanPressCtrlOutValvePref, 30),
    CCB(ChanPressCtrlOutValvePowerCoeff, 31), CCB(ChanPressCtrlOutValveAcoeff, 32), CCB(ChanConfig2Cksm, 33),
    AMI(AMStructVerRW, 0, -1), AMI(AMFirstInstallDay, 1, 0), AMI(AMLastInstallDay, 2, 0),
    AMI(AMConfigCksm, 3, -1), AMI(AMNumberOfInjections, 4, 0), AMI(AMOperatingPeriod, 5, 0),
    AMI(MaxAMPressure, 6, -1), AMI(MaxAMTemperature, 7, -1), AMI(AMLogCksm, 8, -1), AMI(AMStructVerRO, 9, -1),
    AMI(AMPCBSerialNumber, 10, 0), AMI(AMPCBType, 11, 0), AMI(AMRevision, 12, -1), AMI(AMPCBProductionDay, 13, 0),
    AMI(AMPCBCalibrationDay, 14, 0), AMI(AMPCBRepairDay, 15, 0), AMI(AMSerialNumber, 16, -1),
    AMI(AMPartNumber, 17, 0), AMI(ChanPartNumber, 18, -1), AMI(AMColumnType, 29, -1), AMI(AMMaxColumnTemp, 30, 0),
    AMI(AMColParm1, 31, 0), AMI(AMColParm2, 32, 0), AMI(AMColParm3, 33, 0), AMI(AMInjectorType, 34, 1),
    AMI(AMDetectorType, 35, 3), AMI(AMTCDBoostFactor, 36, -1), AMI(AMFilamentResistance, 37, -1),
    AMI(AMBackflushConfig, 38, 0), AMI(AMInjHeatingConfig, 39, 0), AMI(AMProductionDay, 40, 0),
    AMI(AMCalibrationDay, 41, 0), AMI(AMRepairDay, 42, 0), AMI(AMROCksm, 43, -1), AMI(AMStructVerROv2, 44, -1),
    AMI(AMColumnIsLTM, 45, 0), AMI(AMROv2Cksm, 46, -1), AMI(AMStructVerRWv2, 47, -1), AMI(ColumnKp, 48, -1),
    AMI(ColumnKi, 49, -1), AMI(ColumnKd, 50, -1), AMI(ColumnKff, 51, -1), AMI(ReferenceColKp, 52, -1),
    AMI(ReferenceColKi, 53, -1), AMI(ReferenceColKd, 54, -1), AMI(ReferenceColKff, 55, -1), AMI(InjectorKp, 56, -1),
    AMI(InjectorKi, 57, -1), AMI(InjectorKd, 58, -1), AMI(InjXferKp, 59, -1), AMI(InjXferKi, 60, -1),
    AMI(InjXferKd, 61, -1), AMI(DetXferKp, 62, -1), AMI(DetXferKi, 63, -1), AMI(DetXferKd, 64, -1),
    AMI(Config2Cksm, 65, -1),
};

TEST_F(ChannelBoardTest, EveryProxyReadTakesItsOwnSettingAndItsDefaultOffTheCanBoard) {
  hdw::createChannel(2, true);
  hdw::createChannel(1, false);  // directly driven
  for (const FieldCase& c : kFields) {
    hdw::clearStores();
    // The value 1 stays non-zero under every conversion in the table: day 1, a set flag, or a
    // coefficient of 0.000001 or 0.000000001.
    store(2, c.sheet, c.setting, 1);
    EXPECT_NE(0.0, c.read(2)) << c.name;
    store(2, c.sheet, c.setting, 0);
    EXPECT_EQ(0.0, c.read(2)) << c.name;
    // Reverses the picture: the whole range 0 to 65 holds 1 except the field's own setting. A
    // proxy that read or mixed in a neighbour would no longer give 0.
    for (int other = 0; other < 66; ++other) store(2, c.sheet, other, other == c.setting ? 0 : 1);
    EXPECT_EQ(0.0, c.read(2)) << c.name << " reads another setting";
    EXPECT_EQ(c.offCan, c.read(1)) << c.name;
    EXPECT_EQ(c.offCan, c.read(4)) << c.name;  // a channel without a record
  }
  // The AMI cache still holds 1 in settings 0 to 64 from the last table row, yet the user datum
  // reads 0 even on a CAN channel.
  EXPECT_EQ(0, HDW_EDS_AMI_PROXY_CH_ReadAMUserDatum(2, 0));
  EXPECT_EQ(0, HDW_EDS_CCB_PROXY_CH_ReadChanUserDatum(2, 0));
}

// Conversions of cached values.
struct ReadCase {
  const char* what;
  SYS_EDS_TYPE_t sheet;
  int setting;
  std::int32_t cached;
  std::function<double(i_t)> read;
  double expected;
};

TEST_F(ChannelBoardTest, CachedDataSheetValuesReadAsTheirKind) {
  hdw::createChannel(2, true);
  // A date is packed as day + 256 * month + 65536 * year. A year cut to 8 bits turns 2015 into
  // 223, since 2015 - 7 * 256 = 223.
  const std::int32_t date15 = 31 + 256 * 12 + 65536 * 15, date2015 = 31 + 256 * 12 + 65536 * 2015;
  // The first of the four characters sits in the top byte. Character 6 is therefore in setting 19
  // + 6 / 4 = 20, at position 6 % 4 = 2, which is 'C'.
  const std::int32_t abcd = ('A' << 24) | ('B' << 16) | ('C' << 8) | 'D';
  // Shifted as unsigned because 233 in the top byte reaches the sign bit. The cached number is
  // negative, and the read must still give 233, not the sign-extended -23.
  const std::int32_t eAbc = static_cast<std::int32_t>((233u << 24) | ('A' << 16) | ('B' << 8) | 'C');
  // The two sheets convert differently. Controller coefficients are divided by 1000000 and module
  // ones by 1000000000; controller years keep 8 bits and module years 16. A flag is set only by
  // exactly 1, and description indexes outside 0 to 39 give 0, so index 40 must not run on into
  // setting 29.
  const ReadCase cases[] = {
      {"controller day", kCcb, 4, date15, [](i_t c) { return HDW_EDS_CCB_PROXY_CH_ReadChanFirstInstallDay(c); }, 31},
      {"controller month", kCcb, 4, date15, [](i_t c) { return HDW_EDS_CCB_PROXY_CH_ReadChanFirstInstallMonth(c); }, 12},
      {"controller year", kCcb, 4, date15, [](i_t c) { return HDW_EDS_CCB_PROXY_CH_ReadChanFirstInstallYear(c); }, 15},
      {"controller 8-bit year", kCcb, 16, date2015, [](i_t c) { return HDW_EDS_CCB_PROXY_CH_ReadChanRepairYear(c); }, 223},
      {"module 16-bit year", kAmi, 42, date2015, [](i_t c) { return HDW_EDS_AMI_PROXY_CH_ReadAMRepairYear(c); }, 2015},
      {"module month", kAmi, 42, date2015, [](i_t c) { return HDW_EDS_AMI_PROXY_CH_ReadAMRepairMonth(c); }, 12},
      {"controller coefficient", kCcb, 20, -1500000, [](i_t c) { return HDW_EDS_CCB_PROXY_CH_ReadChanPressCtrlKp(c); }, -1.5},
      {"module coefficient", kAmi, 48, 2500000, [](i_t c) { return HDW_EDS_AMI_PROXY_CH_ReadColumnKp(c); }, 0.0025},
      {"flag 1", kAmi, 38, 1, [](i_t c) { return double(HDW_EDS_AMI_PROXY_CH_ReadAMBackflushConfig(c)); }, 1},
      {"flag 2 is not set", kAmi, 38, 2, [](i_t c) { return double(HDW_EDS_AMI_PROXY_CH_ReadAMBackflushConfig(c)); }, 0},
      {"PID flag 2 is not set", kCcb, 19, 2, [](i_t c) { return double(HDW_EDS_CCB_PROXY_CH_ReadChanPressCtrlStyleIsPID(c)); }, 0},
      {"maximum unscaled", kAmi, 30, 250, [](i_t c) { return HDW_EDS_AMI_PROXY_CH_ReadAMMaxColumnTemp(c); }, 250},
      {"integer unchanged", kAmi, 10, -7, [](i_t c) { return double(HDW_EDS_AMI_PROXY_CH_ReadAMPCBSerialNumber(c)); }, -7},
      {"detector type", kAmi, 35, 0, [](i_t c) { return double(HDW_EDS_AMI_PROXY_CH_ReadAMDetectorType(c)); }, 0},
      {"description 6", kAmi, 20, abcd, [](i_t c) { return double(HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(c, 6)); }, 'C'},
      {"description 4", kAmi, 20, abcd, [](i_t c) { return double(HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(c, 4)); }, 'A'},
      {"description 7", kAmi, 20, abcd, [](i_t c) { return double(HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(c, 7)); }, 'D'},
      {"description byte 233", kAmi, 19, eAbc, [](i_t c) { return double(HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(c, 0)); }, 233},
      {"description 40", kAmi, 28, abcd, [](i_t c) { return double(HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(c, 40)); }, 0},
      {"description -1", kAmi, 28, abcd, [](i_t c) { return double(HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(c, -1)); }, 0},
  };
  for (const ReadCase& c : cases) {
    hdw::clearStores();
    store(2, c.sheet, c.setting, c.cached);
    // Compares within a few units of the last place, so the rounding of a scaled coefficient does
    // not fail the case.
    EXPECT_DOUBLE_EQ(c.expected, c.read(2)) << c.what;
  }
}

// Writes: what goes to the board, and what the write returns.
struct WriteCase {
  const char* what;
  // Takes the channel as its argument so that the same case can run on the CAN channel and on the
  // directly driven one.
  std::function<i_t(i_t)> write;
  i_t returned;                     // on a CAN channel
  std::vector<std::tuple<int, int, int>> sent;  // sheet, setting, value
};

TEST_F(ChannelBoardTest, DataSheetWritesSendTheConvertedValueOrAreRefused) {
  const std::int32_t abcd = ('A' << 24) | ('B' << 16) | ('C' << 8) | 'D';
  // Coefficients are scaled and then truncated toward zero: 0.0000015 * 1000000 = 1.5 goes out as
  // 1. The module value 2.5 would become 2500000000, above the 32-bit maximum of 2147483647, and
  // is refused. Dates go out with an 8-bit year on both sheets. Description index 261 is tried
  // because it would turn into the valid index 5 if it were cut to 8 bits. Checksums and user data
  // are refused.
  const WriteCase cases[] = {
      {"controller date, 8-bit year", [](i_t c) { return HDW_EDS_CCB_PROXY_CH_WriteChanFirstInstallDate(c, 31, 12, 2015); },
       0, {{0, 4, 31 + 256 * 12 + 65536 * 223}}},
      {"module date", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteAMRepairDate(c, 1, 2, 2015); },
       0, {{1, 42, 1 + 256 * 2 + 65536 * 223}}},
      {"coefficient truncated", [](i_t c) { return HDW_EDS_CCB_PROXY_CH_WriteChanPressCtrlKp(c, 0.0000015); }, 0, {{0, 20, 1}}},
      {"negative truncated", [](i_t c) { return HDW_EDS_CCB_PROXY_CH_WriteChanPressCtrlKp(c, -0.0000015); }, 0, {{0, 20, -1}}},
      {"module coefficient", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteDetXferKd(c, 1.25); }, 0, {{1, 64, 1250000000}}},
      {"coefficient too large", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteColumnKp(c, 2.5); }, -1, {}},
      {"coefficient not finite", [](i_t c) { return HDW_EDS_CCB_PROXY_CH_WriteChanPressCtrlKi(c, std::nan("")); }, -1, {}},
      {"flag", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteAMColumnIsLTM(c, true); }, 0, {{1, 45, 1}}},
      {"maximum", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteMaxAMPressure(c, 612); }, 0, {{1, 6, 612}}},
      {"second structure version", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteAMStructVerRWv2(c, 2); }, 0, {{1, 47, 2}}},
      {"description Z at 5", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteAMColDescrChar(c, 'Z', 5); }, 0,
       {{1, 20, static_cast<int>((abcd & ~0x00FF0000) | ('Z' << 16))}}},
      {"description Z at 4", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteAMColDescrChar(c, 'Z', 4); }, 0,
       {{1, 20, static_cast<int>((abcd & 0x00FFFFFF) | ('Z' << 24))}}},
      {"description character cut to 8 bits", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteAMColDescrChar(c, 0x15A, 7); }, 0,
       {{1, 20, static_cast<int>((abcd & ~0xFF) | 0x5A)}}},
      {"description index 40", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteAMColDescrChar(c, 'Z', 40); }, -1, {}},
      {"description index 261", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteAMColDescrChar(c, 'Z', 261); }, -1, {}},
      {"description index -1", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteAMColDescrChar(c, 'Z', -1); }, -1, {}},
      {"controller checksum", [](i_t c) { return HDW_EDS_CCB_PROXY_CH_WriteChanConfigCksm(c, 5); }, -1, {}},
      {"module checksum", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteConfig2Cksm(c, 5); }, -1, {}},
      {"user datum", [](i_t c) { return HDW_EDS_AMI_PROXY_CH_WriteAMUserDatum(c, 0, 5); }, -1, {}},
      {"controller user datum", [](i_t c) { return HDW_EDS_CCB_PROXY_CH_WriteChanUserDatum(c, 0, 5); }, -1, {}},
  };
  start({2}, {1});
  for (const WriteCase& c : cases) {
    // The previous case must be finished first. A late refresh could overwrite the description
    // word stored below, or a late frame could be counted for this case.
    ASSERT_TRUE(waitFor([] { return hdw::dataSheetUpdatesInFlight() == 0 && hdw::dataSheetFetchesInFlight() == 0; }));
    bus->clearFramesFromHost();
    // A description write replaces one byte of a cached word, so setting 20 must hold a known word
    // before the write runs.
    store(2, kAmi, 20, abcd);
    EXPECT_EQ(-1, c.write(1)) << c.what << " on a direct channel";
    EXPECT_EQ(c.returned, c.write(2)) << c.what;
    // A refused write gives no event to wait for, so the test allows time for a wrong frame to
    // show up. Where a frame is expected, the wait below is enough.
    settle(c.sent.empty() ? 60 : 0);
    if (!c.sent.empty()) {
      ASSERT_TRUE(waitFor([&] { return seenCount(2, kUpdateEDSContent, 1); })) << c.what;
    }
    EXPECT_EQ(c.sent, updates(seen(2, kUpdateEDSContent))) << c.what;
    EXPECT_TRUE(seen(1, kUpdateEDSContent).empty()) << c.what;
  }
}

// A write reaches the cache only through the board: acknowledgement, refresh, reply.
TEST_F(ChannelBoardTest, ReadAfterWriteShowsTheOldValueUntilTheBoardAnsweredTheRefresh) {
  start({2});
  // The reply delay has to be longer than the 40 ms pause below, or the old value could already be
  // replaced when it is checked.
  bus->faults(2).lateReplyMs = 100;
  store(2, kCcb, 3, 40);
  // The return value 0 means that the write was accepted for sending, not that the board has
  // confirmed it.
  EXPECT_EQ(0, HDW_EDS_CCB_PROXY_CH_WriteChanPressureOffset(2, 41));
  settle(40);
  EXPECT_EQ(40, HDW_EDS_CCB_PROXY_CH_ReadChanPressureOffset(2));
  ASSERT_TRUE(waitFor([] { return HDW_EDS_CCB_PROXY_CH_ReadChanPressureOffset(2) == 41; }));
  // One write leads to exactly one read-back, for the same sheet and setting.
  ASSERT_EQ(1u, seen(2, kGetEDSContent).size());
  EXPECT_EQ(3, getSetting(seen(2, kGetEDSContent)[0]));
  EXPECT_EQ(0, edsGetSheet(seen(2, kGetEDSContent)[0]));
  EXPECT_EQ(0, hdw::dataSheetUpdatesInFlight());
  EXPECT_EQ(0, hdw::dataSheetFetchesInFlight());
}

TEST_F(ChannelBoardTest, RefusedDataSheetWriteIsNotReadBack) {
  start({2});
  bus->faults(2).refuseWrites = true;
  testsupport::ProcessLogCapture log;
  // Returns 0 although the board will refuse: the refusal arrives later and shows up only in the
  // log.
  EXPECT_EQ(0, HDW_EDS_AMI_PROXY_CH_WriteAMPartNumber(2, 77));
  ASSERT_TRUE(waitFor([] { return hdw::dataSheetUpdatesInFlight() == 0; }));
  // Gives a wrongly sent refresh time to appear before its absence is checked.
  settle();
  EXPECT_TRUE(seen(2, kGetEDSContent).empty());
  EXPECT_EQ(1u, log.count("refused setting 17 (data sheet 1)"));
}

// The newest of several writes while the first waits reaches the board after the first, and all
// return 0.
TEST_F(ChannelBoardTest, DataSheetWriteWhileWaitingSendsTheNewestValueAfterTheAcknowledgement) {
  start({2});
  // Keeps the first write unacknowledged while the next two are made, so they have to wait behind
  // it.
  bus->faults(2).lateReplyMs = 150;
  EXPECT_EQ(0, HDW_EDS_AMI_PROXY_CH_WriteAMOperatingPeriod(2, 10));
  EXPECT_EQ(0, HDW_EDS_AMI_PROXY_CH_WriteAMOperatingPeriod(2, 11));
  EXPECT_EQ(0, HDW_EDS_AMI_PROXY_CH_WriteAMOperatingPeriod(2, 12));
  settle(40);
  EXPECT_EQ(1u, seen(2, kUpdateEDSContent).size());
  ASSERT_TRUE(waitFor([] { return HDW_EDS_AMI_PROXY_CH_ReadAMOperatingPeriod(2) == 12; }));
  // The value 11 was replaced by 12 while it waited, so it never goes out; the board sees 10 and
  // then 12.
  EXPECT_EQ((std::vector<std::tuple<int, int, int>>{{1, 5, 10}, {1, 5, 12}}), updates(seen(2, kUpdateEDSContent)));
}

// A description written character by character in one step reaches the board whole.
TEST_F(ChannelBoardTest, DescriptionWrittenCharacterByCharacterKeepsEveryCharacter) {
  start({2});
  const std::string text = "OV-1 30m";
  // The eight characters fill settings 19 and 20, four each. The cache does not change until the
  // board has answered, so each write must build on the word still waiting; building on the cached
  // word would lose the characters written just before.
  for (int i = 0; i < static_cast<int>(text.size()); ++i) {
    EXPECT_EQ(0, HDW_EDS_AMI_PROXY_CH_WriteAMColDescrChar(2, text[static_cast<std::size_t>(i)], i));
  }
  // Characters 3 and 7 are the last ones written into their words, so seeing both means that both
  // settings have come back in their final form.
  ASSERT_TRUE(waitFor([&] {
    return HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(2, 3) == '1' && HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(2, 7) == 'm';
  }));
  std::string back;
  for (int i = 0; i < static_cast<int>(text.size()); ++i) back += static_cast<char>(HDW_EDS_AMI_PROXY_CH_ReadAMColDescrChar(2, i));
  EXPECT_EQ(text, back);
}

// Describes how many requests go unanswered and what must follow: how many times the update is
// sent and whether it ends confirmed.
struct SheetSilenceCase {
  int dropped;        // requests the board leaves unanswered
  std::size_t sends;  // update frames the board sees
  bool confirmed;
};

TEST_F(ChannelBoardTest, UnansweredDataSheetWriteIsSentOnceMoreThenReleased) {
  // With one request dropped, the second try is answered. With two dropped, both tries are lost
  // and the write is given up without a third.
  const SheetSilenceCase cases[] = {{1, 2, true}, {2, 2, false}};
  start({2});
  for (const SheetSilenceCase& c : cases) {
    bus->clearFramesFromHost();
    bus->faults(2).dropRequests = c.dropped;
    testsupport::ProcessLogCapture log;
    EXPECT_EQ(0, HDW_EDS_CCB_PROXY_CH_WriteChanPCBType(2, c.dropped));
    // Each step waits for what it needs, not a fixed time: on a busy machine the second try's answer
    // could come after the give-up time was reached.
    ASSERT_TRUE(waitFor([&] { return seen(2, kUpdateEDSContent).size() == 1; })) << c.dropped;
    EXPECT_EQ(1, hdw::dataSheetUpdatesInFlight());
    // Moves time past the retry limit, which is what triggers the second frame awaited next.
    advance(1300);
    ASSERT_TRUE(waitFor([&] { return seen(2, kUpdateEDSContent).size() == 2; })) << c.dropped;
    if (c.confirmed) {
      ASSERT_TRUE(waitFor([] { return hdw::dataSheetUpdatesInFlight() == 0; })) << c.dropped;
    }
    // In the unconfirmed case this passes the give-up time. In the confirmed case it must change
    // nothing, so the frame count below stays at 2.
    advance(1300);
    ASSERT_TRUE(waitFor([] { return hdw::dataSheetUpdatesInFlight() == 0; })) << c.dropped;
    EXPECT_EQ(c.sends, seen(2, kUpdateEDSContent).size()) << c.dropped;
    EXPECT_EQ(c.confirmed ? 0u : 1u, log.count("did not confirm setting 12 (data sheet 0)")) << c.dropped;
    // Released or not, the setting is free for the next write.
    bus->faults(2).dropRequests = 0;
    EXPECT_EQ(0, HDW_EDS_CCB_PROXY_CH_WriteChanPCBType(2, 9));
    ASSERT_TRUE(waitFor([] { return HDW_EDS_CCB_PROXY_CH_ReadChanPCBType(2) == 9; })) << c.dropped;
    // A refresh still running would carry over into the next case and could use up one of the
    // requests that case wants dropped.
    ASSERT_TRUE(waitFor([] { return hdw::dataSheetFetchesInFlight() == 0; }));
  }
}

TEST_F(ChannelBoardTest, UnansweredDataSheetRefreshKeepsTheCachedValueAndFreesTheSetting) {
  start({2});
  store(2, kAmi, 11, 8);
  bus->faults(2).dropRequests = 4;  // both requests and their second tries
  HDW_GetEDScontent_op_UpdateSettingCache(2, kAmi, 11);
  HDW_GetEDScontent_op_UpdateSettingCache(2, kAmi, 11);  // in flight: nothing
  HDW_GetEDScontent_op_UpdateSettingCache(2, kCcb, 11);  // another sheet: its own
  // Three calls leave two fetches: the repeat for the same sheet and setting joins the one in
  // flight, while setting 11 of the other sheet counts separately.
  EXPECT_EQ(2, hdw::dataSheetFetchesInFlight());
  ASSERT_TRUE(waitFor([&] { return seen(2, kGetEDSContent).size() == 2; }));
  advance(1300);
  ASSERT_TRUE(waitFor([&] { return seen(2, kGetEDSContent).size() == 4; }));
  advance(1300);
  ASSERT_TRUE(waitFor([] { return hdw::dataSheetFetchesInFlight() == 0; }));
  // Giving up leaves the cache alone: the 8 stored at the start is still there, not a 0 or an
  // error value.
  EXPECT_EQ(8, HDW_EDS_AMI_PROXY_CH_ReadAMPCBType(2));
  // The four drops are used up by now, so this request is answered, which proves that the setting
  // was released for a new fetch.
  HDW_GetEDScontent_op_UpdateSettingCache(2, kAmi, 11);
  const std::int32_t onBoard = boardSheet(*bus, 2).at({1, 11});
  ASSERT_TRUE(waitFor([&] { return HDW_EDS_AMI_PROXY_CH_ReadAMPCBType(2) == onBoard; }));
}

// Replies are matched on channel, sheet and setting; anything else is dropped.
TEST_F(ChannelBoardTest, DataSheetRepliesThatMatchNoRequestAreDropped) {
  start({2, 3});
  // With the board silent, the replies for channel 2 are the ones the test hands in itself.
  bus->faults(2).silent = true;
  HDW_GetEDScontent_op_UpdateSettingCache(2, kAmi, 5);
  HDW_CAN_EDSContentValue(2, kCcb, 5, 71);   // other sheet
  HDW_CAN_EDSContentValue(3, kAmi, 5, 72);   // other channel
  HDW_CAN_EDSContentValue(2, kAmi, 6, 73);   // other setting
  settle();
  // Each of the three replies differs from the request in one part of the key, and none may
  // complete it; the counts below show that they were not stored either.
  EXPECT_EQ(1, hdw::dataSheetFetchesInFlight());
  EXPECT_EQ(0, HDW_GetEDScontent_op_GetSettingReceivedCount(2, kCcb, 5));
  EXPECT_EQ(0, HDW_GetEDScontent_op_GetSettingReceivedCount(3, kAmi, 5));
  HDW_CAN_EDSContentValue(2, kAmi, 5, 74);
  ASSERT_TRUE(waitFor([] { return hdw::dataSheetFetchesInFlight() == 0; }));
  EXPECT_EQ(74, HDW_EDS_AMI_PROXY_CH_ReadAMOperatingPeriod(2));
}

// An acknowledged write to all boards refreshes the setting on channels 1-4 that have a record.
TEST_F(ChannelBoardTest, AllBoardDataSheetAcknowledgementRefreshesEveryChannelWithARecord) {
  start({1, 3, 4});
  HDW_UpdateEDScontent_op_UpdateSetting(kHdwAllBoards, kCcb, 8, 70);
  // A write to all boards is tracked as one update, not one for each channel.
  EXPECT_EQ(1, hdw::dataSheetUpdatesInFlight());
  HDW_CAN_EDSSettingReceived(3, kCcb, true, 8);  // the first board to confirm completes it
  ASSERT_TRUE(waitFor([] { return hdw::dataSheetUpdatesInFlight() == 0; }));
  // Channel 3 alone confirmed, yet channels 1 and 4 must be asked as well; channel 2 has no record
  // and is passed over.
  for (int ch : {1, 3, 4}) {
    ASSERT_TRUE(waitFor([&] { return seenCount(ch, kGetEDSContent, 1); })) << ch;
    EXPECT_EQ(8, getSetting(seen(ch, kGetEDSContent)[0])) << ch;
  }
  EXPECT_TRUE(seen(2, kGetEDSContent).empty());
  // A flag that is clear refreshes nothing.
  bus->clearFramesFromHost();
  HDW_UpdateEDScontent_op_UpdateSetting(kHdwAllBoards, kCcb, 8, 71);
  // The refusal still completes the update, so the in-flight count returns to 0, but no channel is
  // asked for the value again.
  HDW_CAN_EDSSettingReceived(1, kCcb, false, 8);
  ASSERT_TRUE(waitFor([] { return hdw::dataSheetUpdatesInFlight() == 0; }));
  settle();
  EXPECT_TRUE(seen(1, kGetEDSContent).empty());
}

}  // namespace
}  // namespace boards
