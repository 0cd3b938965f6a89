// The generated parameter dictionary: the name lookup, the rows the host services and the PC rely
// on, and the write checks every served number gets.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ParameterDictionary.h"

namespace {

using pd::Address;
using pd::Kind;

// The number alone does not pick a name, because parameters and commands share the same numbers: 1
// is PARM_GM_SAMPLE_LINE_TEMP_SETPOINT with command false and CMD_STOP_RUN with command true. The
// number is signed so that negative requests and the smallest 32-bit value can be looked up too.
struct NameCase {
  std::int32_t number;
  bool command;
  const char* name;
};

// A number without a list name must still get a text: the side's default wording followed by the
// signed number. The cases sit on both sides of gaps, so 943 and 945 have names while 944 between
// them falls back. In a run the name's suffix follows the offset, from a start that differs by
// run: 903 gives CHAR_0 and 942 gives CHAR_39, but 1176 gives CHAR_1 and 1195 gives CHAR_20.
TEST(ParameterDictionary, NameLookup) {
  const std::vector<NameCase> cases = {
      {1, false, "PARM_GM_SAMPLE_LINE_TEMP_SETPOINT"},
      {1, true, "CMD_STOP_RUN"},
      {0, true, "CMD_START_RUN"},
      {0, false, "Read/Write Parameter 0"},
      {36, true, "ExecuteCmd Parameter 36"},
      {12003, true, "ExecuteCmd Parameter 12003"},
      {-1, false, "Read/Write Parameter -1"},
      {-5, true, "ExecuteCmd Parameter -5"},
      {2147483647, false, "Read/Write Parameter 2147483647"},
      {std::numeric_limits<std::int32_t>::min(), false, "Read/Write Parameter -2147483648"},
      {903, false, "PARM_FLASH_HOSTNAME_CHAR_0"},
      {942, false, "PARM_FLASH_HOSTNAME_CHAR_39"},
      {902, false, "PARM_FLASH_DEFAULT_GATEWAY"},
      {943, false, "PARM_FLASH_PROTOCOL_SELECTION"},
      {944, false, "Read/Write Parameter 944"},
      {945, false, "PARM_FLASH_DUMMY_3"},
      {949, false, "PARM_FLASH_DUMMY_7"},
      {108, false, "PARM_GS_EXTERNAL_ANALOG_INPUT_1"},
      {113, false, "PARM_GS_EXTERNAL_ANALOG_INPUT_6"},
      {9101, false, "PARM_USBTPCLIENT_STATE"},
      {9102, false, "PARM_USBCLIENT_RESULT"},
      {161, false, "PARM_GM_READ_CURRENT_RUN_TIME"},
      {89, false, "Read/Write Parameter 89"},
      {222, false, "Read/Write Parameter 222"},  // served, but without a row in the name table
      {526, false, "Read/Write Parameter 526"},
      {961, false, "Read/Write Parameter 961"},
      {400, false, "PARM_DO_SAMPLE_LINE_Kp"},
      {410, false, "PARM_DO_INJECTOR_Kd"},
      {1100, false, "PARM_PEKR_ON_OFF"},
      {1420, false, "PARM_PEKR_CT_GET_RW_LIMIT_PERC"},
      {1421, false, "Read/Write Parameter 1421"},
      {1230, false, "PARM_PEKR_CT_LEVEL_QUANTITY_LEVEL_1"},
      {1400, false, "PARM_PEKR_CT_LEVEL_QUANTITY_LEVEL_7"},
      {1401, false, "PARM_PEKR_CT_LEVEL_QUANTITY_LEVEL_FIELD"},
      {1451, false, "PARM_PEKR_FACTOR_LEVEL1"},
      {1176, false, "PARM_PEKR_PIT_PEAK_NAME_CHAR_1"},
      {1195, false, "PARM_PEKR_PIT_PEAK_NAME_CHAR_20"},
      {2148, false, "Read/Write Parameter 2148"},
      {2239, false, "Read/Write Parameter 2239"},
      {2491, false, "PARM_ANYAPP_STREAM_EM_ISO_WOBBE_I_DRY"},
      {8016, false, "PARM_MODBUS_GET_CHROMPOINT_DATASTREAM"},
      {8017, false, "Read/Write Parameter 8017"},
      {8020, false, "PARM_MODBUS_SERIAL_DATABITS"},
      {9004, false, "PARM_FTPCLIENT_FTPSERVER"},
      {9104, false, "PARM_USBCLIENT_PASSWORD"},
      {11003, false, "PARM_LCD_LOADBUFFER_WITH_CHAR"},
      {11004, false, "PARM_LUI_LCD_CONTRAST"},
      {13003, false, "PARM_USB_SERIAL_ACTIVE"},
      {13004, false, "Read/Write Parameter 13004"},
      {2000, true, "CMD_ANYAPP_RECALC"},
      {2000, false, "PARM_ANYAPP_MET_DI_TOTAL_CHANNELS"},
      {9001, true, "CMD_FTPCLIENT_ACTIVATE_TRIGGER"},
      {9001, false, "PARM_FTPCLIENT_STATE"},
      {1100, true, "ExecuteCmd Parameter 1100"},
      {12002, true, "CMD_FRX_RESET_PARAMETER_CHANGES"},
  };
  for (const NameCase& c : cases) {
    // The check is not fatal, so one wrong name does not hide the others. The message adds the
    // side because numbers such as 2000 and 9001 are in the list once as a parameter and once as a
    // command.
    EXPECT_EQ(pd::idName(c.number, c.command), c.name) << c.number << (c.command ? " command" : " parameter");
  }
}

// Pins the size of the two name tables, so a listed name that is added or dropped shows up here
// even if no lookup case covers it. Such a change has to be made together with the totals below.
TEST(ParameterDictionary, NameTablesHoldTheirRowCounts) {
  std::size_t parameters = 0, commands = 0;
  for (const pd::Parameter& p : pd::parameterRows()) {
    // A parameter row covers the numbers from first to last, both included, so it counts with its
    // width: a row from 903 to 942 would add 942 - 903 + 1 = 40. Rows that are not served count as
    // well, since just the list name is tested.
    if (p.listName != nullptr) parameters += p.last - p.first + 1;
  }
  for (const pd::Command& c : pd::commandRows()) {
    // A command row holds a single number, so it adds one. Rows with a null listName, such as 36,
    // have a code name but no place in the list.
    if (c.listName != nullptr) ++commands;
  }
  EXPECT_EQ(parameters, 1078u);
  EXPECT_EQ(commands, 67u);
}

// The list name and the code name are separate: idName answers 222 with the default text, while
// codeName still finds a proper name for it. codeName gets the number besides the row because a
// row can span several numbers.
TEST(ParameterDictionary, CodeNamesOfUnlistedServedNumbers) {
  const std::vector<std::pair<std::uint32_t, const char*>> cases = {
      {222, "PARM_CM_STATUS_RECORDING_PARAM"},  {1003, "PARM_IC_SOLUTION_LOAD"},
      {1004, "PARM_IC_SOLUTION_FILENAME"},       {1010, "PARM_GM_SEQ_TABLE_SOLUTION_SLOT"},
      {219, "PARM_CM_TCD_SIMGRAM"},              {701, "PARM_CCEDS_EGC_IS_CONFIGURED"},
      {70, "PARM_GM_SERVICE_SWITCH_FERRIMONT"},  {1454, "PARM_PEKR_FACTOR_LEVEL4"},
  };
  for (const auto& [number, name] : cases) {
    const pd::Parameter* row = pd::servedParameter(number);
    // The row is dereferenced in the next check, so a missing one has to end the test here instead
    // of crashing it.
    ASSERT_NE(row, nullptr) << number;
    EXPECT_EQ(pd::codeName(*row, number), name);
  }
}

// What one address field of a request is expected to mean for a number, with the lowest and
// highest value it takes. For Address::Ignored the two bounds carry no meaning.
struct Addr {
  Address as;
  std::int32_t low, high;
};
// The zeros only fill the structure; expectAddressing does not compare bounds when Ignored is
// wanted.
constexpr Addr kIgnored{Address::Ignored, 0, 0};
constexpr Addr kChannel{Address::Channel, 1, 4};

// Expected properties of one served row. Method, channel and step have the same type and are
// filled by position, so two swapped entries in a case still compile and show up only as a failed
// check.
struct RowCase {
  std::uint32_t number;
  Kind kind;
  Addr method, channel, step;
  bool writable;
};

// The field name goes into the message because expectRows calls this three times for the same
// number, and the number alone would not tell which address field differs.
void expectAddressing(const pd::Addressing& got, const Addr& want, std::uint32_t number, const char* field) {
  EXPECT_EQ(got.as, want.as) << number << " " << field;
  // The expected meaning decides whether bounds are compared. If the row wrongly has Ignored where
  // a Channel is wanted, both the meaning and any differing bounds are reported.
  if (want.as != Address::Ignored) {
    EXPECT_EQ(got.low, want.low) << number << " " << field;
    EXPECT_EQ(got.high, want.high) << number << " " << field;
  }
}

// Compares dictionary rows with expected ones, a list at a time. It is shared by the tests that
// follow, which add their own checks for mode, clients or limits.
void expectRows(const std::vector<RowCase>& cases) {
  for (const RowCase& c : cases) {
    const pd::Parameter* row = pd::servedParameter(c.number);
    // A fatal check in a helper leaves the helper, not the calling test: the remaining cases of
    // this list are skipped and the caller goes on. A caller that uses the row afterwards
    // therefore needs its own null check.
    ASSERT_NE(row, nullptr) << c.number;
    EXPECT_EQ(row->kind, c.kind) << c.number;
    expectAddressing(row->method, c.method, c.number, "method");
    expectAddressing(row->channel, c.channel, c.number, "channel");
    expectAddressing(row->step, c.step, c.number, "step");
    EXPECT_EQ(row->writable, c.writable) << c.number;
  }
}

// The numbers the host services, the archive and the web tools read, write or serve, with the kind
// and addressing their owners give.
TEST(ParameterDictionary, ServedRowsOfTheHostServices) {
  // The same address field means different things from row to row. For 1004 the channel carries
  // the character position 1 to 20 and the step the slot 1 to 9; for 1370 the method is a point,
  // the channel a real channel and the step a table row. Both ends of a run are listed where they
  // matter, such as 903 and 942, so a run cut short fails.
  const std::vector<RowCase> cases = {
      {1, Kind::Real, kIgnored, kIgnored, kIgnored, true},
      {2, Kind::Flag, kIgnored, kIgnored, kIgnored, true},
      {15, Kind::Int, kIgnored, kIgnored, kIgnored, true},
      {22, Kind::Int, kIgnored, kIgnored, {Address::Line, 1, 115}, true},
      // Step 0: the run type of automation without a stream selector.
      {23, Kind::Enum, kIgnored, kIgnored, {Address::Line, 0, 115}, true},
      {26, Kind::Real, kIgnored, kIgnored, {Address::Line, 1, 115}, true},
      {39, Kind::Int, kIgnored, kIgnored, kIgnored, true},
      {58, Kind::Int, kIgnored, kIgnored, kIgnored, false},
      {70, Kind::Flag, kIgnored, kIgnored, kIgnored, false},
      {93, Kind::Int, kIgnored, kIgnored, kIgnored, true},
      {102, Kind::Enum, kIgnored, kIgnored, kIgnored, false},
      {103, Kind::Int, kIgnored, kIgnored, kIgnored, false},
      {104, Kind::Real, kIgnored, kIgnored, kIgnored, false},
      {132, Kind::Int, kIgnored, kIgnored, kIgnored, false},
      {138, Kind::Enum, kIgnored, kIgnored, kIgnored, false},
      {161, Kind::Int, kIgnored, kIgnored, kIgnored, false},
      {162, Kind::Real, kIgnored, kIgnored, kIgnored, false},
      {200, Kind::Flag, kIgnored, kChannel, kIgnored, true},
      {201, Kind::Enum, kIgnored, kChannel, kIgnored, true},
      {202, Kind::Real, kIgnored, kChannel, kIgnored, true},
      {204, Kind::Int, kIgnored, kChannel, kIgnored, true},
      {222, Kind::Int, kIgnored, kIgnored, kIgnored, true},
      {223, Kind::Int, kIgnored, kIgnored, kIgnored, true},
      {300, Kind::Real, kIgnored, kChannel, kIgnored, false},
      {342, Kind::Real, kIgnored, kChannel, kIgnored, false},
      {502, Kind::Flag, kIgnored, kIgnored, kIgnored, false},
      {510, Kind::Flag, kIgnored, kIgnored, kIgnored, false},
      {511, Kind::Int, kIgnored, kIgnored, kIgnored, false},
      {826, Kind::Int, kIgnored, kChannel, kIgnored, true},
      {903, Kind::Char, kIgnored, kIgnored, kIgnored, true},
      {942, Kind::Char, kIgnored, kIgnored, kIgnored, true},
      {1003, Kind::Int, kIgnored, kIgnored, {Address::Slot, 1, 9}, true},
      {1004, Kind::Char, kIgnored, {Address::Position, 1, 20}, {Address::Slot, 1, 9}, true},
      {1010, Kind::Int, kIgnored, {Address::Table, 1, 3}, {Address::Line, 1, 115}, true},
      {1176, Kind::Char, kIgnored, kChannel, {Address::Peak, 1, 100}, true},
      {1195, Kind::Char, kIgnored, kChannel, {Address::Peak, 1, 100}, true},
      {1196, Kind::Real, kIgnored, kChannel, {Address::Peak, 1, 100}, true},
      {1230, Kind::Real, kIgnored, kChannel, {Address::Peak, 1, 100}, true},
      {153, Kind::Flag, kIgnored, kIgnored, kIgnored, false},
      {1100, Kind::Enum, kIgnored, kIgnored, kIgnored, true},
      {1104, Kind::Real, kIgnored, kChannel, {Address::Row, 1, 30}, true},
      {1105, Kind::Real, kIgnored, kChannel, {Address::Row, 1, 30}, true},
      {1113, Kind::Int, kIgnored, kChannel, {Address::Row, 1, 30}, true},
      {1156, Kind::Int, kIgnored, kChannel, {Address::Row, 1, 30}, false},
      {1203, Kind::Real, kIgnored, kChannel, {Address::Peak, 1, 100}, false},
      {1250, Kind::Real, kIgnored, kChannel, {Address::Line, 1, 100}, false},
      {1257, Kind::Int, kIgnored, kChannel, {Address::Row, 1, 30}, false},
      {1287, Kind::Real, kIgnored, kChannel, {Address::Row, 1, 30}, false},
      {1320, Kind::Int, kIgnored, kChannel, kIgnored, true},
      {1331, Kind::Flag, kIgnored, kIgnored, kIgnored, false},
      {1370, Kind::Real, {Address::Point, 1, 80}, kChannel, {Address::Row, 1, 30}, true},
      {1372, Kind::Int, {Address::Point, 1, 80}, kChannel, {Address::Row, 1, 30}, true},
      {1374, Kind::Int, kIgnored, kIgnored, kIgnored, true},
      {1384, Kind::Real, {Address::Point, 1, 80}, kChannel, {Address::Row, 1, 30}, false},
      {1386, Kind::Int, {Address::Point, 1, 80}, kChannel, {Address::Row, 1, 30}, false},
      {1401, Kind::Real, kIgnored, kChannel, {Address::Row, 1, 30}, true},
      {1470, Kind::Int, kIgnored, kChannel, {Address::Row, 1, 30}, true},
      {1450, Kind::Flag, kIgnored, kChannel, kIgnored, true},
      {1458, Kind::Real, kIgnored, kChannel, kIgnored, true},
      {2021, Kind::Char, kIgnored, {Address::Position, 1, 20}, {Address::Index, 1, 100}, true},
      {2030, Kind::Enum, kIgnored, kIgnored, {Address::Index, 1, 38}, true},
      {2202, Kind::Int, kIgnored, kIgnored, kIgnored, false},
      {2260, Kind::Enum, kIgnored, kIgnored, kIgnored, false},
      {2297, Kind::Int, kIgnored, kIgnored, kIgnored, false},
      {8004, Kind::Int, {Address::Item, 0, 3}, kIgnored, {Address::Row, 0, 105535}, true},
      {8013, Kind::Int, kIgnored, kIgnored, kIgnored, true},
      {8016, Kind::Real, kIgnored, kIgnored, kIgnored, false},
      {9004, Kind::Char, kIgnored, kIgnored, {Address::Position, 0, 63}, true},
      {9006, Kind::Char, kIgnored, kIgnored, {Address::Position, 0, 63}, true},
      {9104, Kind::Char, kIgnored, kIgnored, {Address::Position, 0, 63}, true},
      {12001, Kind::Real, kIgnored, kChannel, {Address::Index, 0, 9999}, false},
      {12013, Kind::Flag, kIgnored, kIgnored, kIgnored, true},
      {12015, Kind::Real, kIgnored, {Address::Index, 0, 3}, {Address::Index, 0, 9999}, false},
  };
  expectRows(cases);
}

// The application settings the PC downloads and uploads: every number of its map is served and
// writable (the water amount only travels up), with the record index where the map puts it.
TEST(ParameterDictionary, ApplicationDownloadMap) {
  // The list checks that each number is present; the bounds of selected numbers are compared in
  // the second list further down. A number added to the transfer belongs here even if its
  // addressing is not spelled out.
  const std::uint32_t numbers[] = {
      2045u, 2003u, 2004u, 2000u, 2001u, 2054u, 2002u, 2005u, 2006u, 2008u, 2007u, 2028u, 2029u, 2031u, 2032u,
      2033u, 2034u, 2030u, 2038u, 2035u, 2036u, 2037u, 2058u, 2039u, 2040u, 2041u, 2042u, 2043u, 2044u, 2009u,
      2010u, 2059u, 2060u, 2011u, 2012u, 2013u, 2014u, 2015u, 2016u, 2017u, 2018u, 2061u, 2019u, 2020u, 2056u,
      2057u, 2062u, 2063u, 2064u, 2067u, 2068u, 2021u, 2022u, 2023u, 2024u, 2025u, 2026u, 2027u, 2051u, 2052u,
      2053u, 2055u, 2066u, 11004u, 11005u, 11006u, 11007u, 11008u, 11009u, 11010u, 11011u, 11013u, 11012u, 2100u,
      2101u, 2102u, 2103u, 2104u, 2105u, 2106u, 2107u, 2145u, 2149u, 2130u, 2146u, 2147u, 2108u, 2109u, 2110u,
      2111u, 2112u, 2113u, 2114u, 2115u, 2116u, 2117u, 2118u, 2119u, 2120u, 2121u, 2122u, 2123u, 2135u, 2136u,
      2137u, 2138u, 2148u, 2124u, 2125u, 2131u, 2133u, 2139u, 2140u, 2126u, 2127u, 2132u, 2134u, 2141u, 2142u,
      2143u, 2144u, 2129u, 2128u};
  for (std::uint32_t n : numbers) {
    const pd::Parameter* row = pd::servedParameter(n);
    ASSERT_NE(row, nullptr) << n;
    // The comparison yields the expected flag: true for the numbers in the list except 2102, which
    // has to be served but read-only.
    EXPECT_EQ(row->writable, n != 2102) << n;
    // The clients are a set of bits, so this asks for the PC's bit and leaves open which other
    // clients the row also serves.
    EXPECT_TRUE(row->clients & pd::Pc) << n;
  }
  // The record index travels in the channel for some numbers and in the step for others: 2001
  // takes 1 to 16 in the channel, 2005 takes 1 to 6 in the step. Moving it to the other field
  // would break the transfer even with the same bounds.
  const std::vector<RowCase> cases = {
      {2003, Kind::Real, kIgnored, {Address::Index, 1, 6}, kIgnored, true},
      {2001, Kind::Int, kIgnored, {Address::Index, 1, 16}, kIgnored, true},
      {2005, Kind::Int, kIgnored, kIgnored, {Address::Index, 1, 6}, true},
      {2007, Kind::Flag, kIgnored, kIgnored, {Address::Index, 1, 6}, true},
      {2034, Kind::Real, kIgnored, kIgnored, {Address::Index, 1, 38}, true},
      {2058, Kind::Flag, kIgnored, kIgnored, {Address::Index, 1, 38}, true},
      {2043, Kind::Real, kIgnored, kIgnored, {Address::Index, 1, 44}, true},
      {2013, Kind::Real, kIgnored, {Address::Index, 1, 20}, kIgnored, true},
      {2061, Kind::Real, kIgnored, {Address::Index, 1, 20}, kIgnored, true},
      {2068, Kind::Real, kIgnored, kIgnored, {Address::Index, 1, 4}, true},
      {2026, Kind::Real, kIgnored, kIgnored, {Address::Index, 1, 100}, true},
      {11008, Kind::Int, kIgnored, kIgnored, {Address::Index, 1, 30}, true},
      {11013, Kind::Int, kIgnored, kIgnored, {Address::Index, 1, 30}, true},
      {2100, Kind::Int, kIgnored, kIgnored, kIgnored, true},
      {2119, Kind::Real, kIgnored, kIgnored, {Address::Index, 1, 100}, true},
      {2148, Kind::Int, kIgnored, kIgnored, {Address::Index, 1, 100}, true},
      {2128, Kind::Flag, kIgnored, kIgnored, {Address::Index, 1, 100}, true},
  };
  expectRows(cases);
  // Counts are limited by their tables.
  EXPECT_EQ(pd::checkWrite(*pd::servedParameter(2029), 0.0, 39), 18u);
  // The count's upper limit has to agree with the index range of the table it counts: 2001 is
  // addressed from 1 to 16, so 17 is above the limit and gets status 18. When a table grows, both
  // have to change together.
  EXPECT_EQ(pd::checkWrite(*pd::servedParameter(2000), 0.0, 17), 18u);
  // The row is Real, so the NaN in the second argument is judged and the integer 0 is not looked
  // at. Each ordered comparison with NaN is false, so simple tests against the limits would let it
  // through; status 18 shows that it is caught.
  EXPECT_EQ(pd::checkWrite(*pd::servedParameter(2119), std::nan(""), 0), 18u);
}

// The automation tables the PC downloads and uploads, its automation status and its single writes:
// each number with its kind, addressing and the mode its writes need (tables and their settings are
// not changed while a sequence runs; a recalculation only from idle).
TEST(ParameterDictionary, AutomationTransferMap) {
  // The block tables have 20 lines, against 115 for the sequence lines of 1010. The constant
  // serves 27 to 34 and 71.
  constexpr Addr kBlockLine{Address::Line, 1, 20};
  // Wraps a RowCase so that expectRows can do the common comparison; the mode is checked
  // separately because the other row lists do not state one.
  struct ModeCase {
    RowCase row;
    pd::Mode mode;
  };
  // The read-only status numbers from 139 to 147 carry Mode::Any. Among the writable ones the
  // settings and tables carry NoSequence, while numbers such as 36, 72 and 523 can be written in
  // any mode, and 1001 alone needs Idle.
  const std::vector<ModeCase> cases = {
      {{11, Kind::Real, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{12, Kind::Flag, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{13, Kind::Real, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{14, Kind::Real, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{16, Kind::Flag, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{17, Kind::Enum, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{18, Kind::Int, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{19, Kind::Flag, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{20, Kind::Enum, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{21, Kind::Int, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{25, Kind::Int, kIgnored, kIgnored, {Address::Line, 0, 115}, true}, pd::Mode::NoSequence},
      {{27, Kind::Int, kIgnored, kIgnored, kBlockLine, true}, pd::Mode::NoSequence},
      {{28, Kind::Int, kIgnored, kIgnored, kBlockLine, true}, pd::Mode::NoSequence},
      {{29, Kind::Int, kIgnored, kIgnored, kBlockLine, true}, pd::Mode::NoSequence},
      {{30, Kind::Real, kIgnored, kIgnored, kBlockLine, true}, pd::Mode::NoSequence},
      {{31, Kind::Int, kIgnored, kIgnored, kBlockLine, true}, pd::Mode::NoSequence},
      {{32, Kind::Int, kIgnored, kIgnored, kBlockLine, true}, pd::Mode::NoSequence},
      {{33, Kind::Int, kIgnored, kIgnored, kBlockLine, true}, pd::Mode::NoSequence},
      {{34, Kind::Real, kIgnored, kIgnored, kBlockLine, true}, pd::Mode::NoSequence},
      {{35, Kind::Flag, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{36, Kind::Enum, kIgnored, kIgnored, kIgnored, true}, pd::Mode::Any},
      {{37, Kind::Int, kIgnored, kIgnored, kIgnored, true}, pd::Mode::Any},
      {{63, Kind::Flag, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{64, Kind::Int, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{69, Kind::Int, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{71, Kind::Enum, kIgnored, kIgnored, kBlockLine, true}, pd::Mode::NoSequence},
      {{72, Kind::Enum, kIgnored, kIgnored, kIgnored, true}, pd::Mode::Any},
      {{76, Kind::Int, kIgnored, kIgnored, kIgnored, true}, pd::Mode::Any},
      {{77, Kind::Int, kIgnored, kIgnored, kIgnored, true}, pd::Mode::Any},
      {{89, Kind::Flag, kIgnored, kIgnored, kIgnored, true}, pd::Mode::NoSequence},
      {{139, Kind::Int, kIgnored, kIgnored, kIgnored, false}, pd::Mode::Any},
      {{140, Kind::Int, kIgnored, kIgnored, kIgnored, false}, pd::Mode::Any},
      {{142, Kind::Flag, kIgnored, kIgnored, kIgnored, false}, pd::Mode::Any},
      {{143, Kind::Int, kIgnored, kIgnored, kIgnored, false}, pd::Mode::Any},
      {{145, Kind::Int, kIgnored, kIgnored, kIgnored, false}, pd::Mode::Any},
      {{147, Kind::Flag, kIgnored, kIgnored, kIgnored, false}, pd::Mode::Any},
      {{522, Kind::Flag, kIgnored, kIgnored, kIgnored, true}, pd::Mode::Any},
      {{523, Kind::Int, kIgnored, kIgnored, kIgnored, true}, pd::Mode::Any},
      {{1000, Kind::Int, kIgnored, kIgnored, kIgnored, true}, pd::Mode::Any},
      {{1001, Kind::Int, kIgnored, kIgnored, kIgnored, true}, pd::Mode::Idle},
      {{1010, Kind::Int, kIgnored, {Address::Table, 1, 3}, {Address::Line, 1, 115}, true}, pd::Mode::NoSequence},
  };
  for (const ModeCase& c : cases) {
    // Passing one row at a time keeps a missing row from hiding the rest of its list, since
    // expectRows gives up at the first null.
    expectRows({c.row});
    const pd::Parameter* row = pd::servedParameter(c.row.number);
    // Needed although expectRows has just looked the row up: its fatal check returns to this loop,
    // and the mode below would be read through a null pointer.
    ASSERT_NE(row, nullptr) << c.row.number;
    EXPECT_EQ(row->mode, c.mode) << c.row.number;
    EXPECT_TRUE(row->clients & pd::Pc) << c.row.number;
  }
  // 89 is served without a name-table row; the block valve positions and the home position take the
  // selector's positions as their current limits; the two actions are write-only and not logged.
  EXPECT_EQ(pd::idName(89, false), "Read/Write Parameter 89");
  EXPECT_EQ(pd::codeName(*pd::servedParameter(89), 89), "PARM_GM_SEQ_IGNORE_CYCLE_TIME");
  // With a limit source the limits in force come from a named owner at run time, so the numbers
  // fixed in the row are not the whole rule. The check compares the text of the name, not the
  // pointer.
  for (std::uint32_t n : {27u, 31u, 523u}) EXPECT_STREQ(pd::servedParameter(n)->limitSource, "RunModeStreams") << n;
  for (std::uint32_t n : {1000u, 1001u}) {
    const pd::Parameter* row = pd::servedParameter(n);
    // The row is used without a null check because 1000 and 1001 are both in the list above, whose
    // loop ends the test when a row is missing.
    EXPECT_EQ(row->readRoute, nullptr) << n;
    EXPECT_NE(row->action, nullptr) << n;
    EXPECT_FALSE(row->logged) << n;
  }
  // Ranges of the run-mode tables: hours 0-23, block runs 1-100, level 1-10, cycle time 0-1440 minutes.
  EXPECT_EQ(pd::checkWrite(*pd::servedParameter(64), 0.0, 24), 18u);
  // A block has to run at least once, so 0 lies below the lower limit and gets 19, where values
  // that are too high get 18.
  EXPECT_EQ(pd::checkWrite(*pd::servedParameter(28), 0.0, 0), 19u);
  EXPECT_EQ(pd::checkWrite(*pd::servedParameter(29), 0.0, 11), 18u);
  // Number 11 is Real, so its value goes into the second argument, and half a minute past 1440 is
  // already refused. The neighbouring checks are on integer and enumeration rows and use the third
  // argument.
  EXPECT_EQ(pd::checkWrite(*pd::servedParameter(11), 1440.5, 0), 18u);
  EXPECT_EQ(pd::checkWrite(*pd::servedParameter(17), 0.0, 4), 18u);
}

// Units travel by name in the data file; the table keeps one code per name.
TEST(ParameterDictionary, UnitsByName) {
  struct Case {
    std::uint32_t number;
    const char* unit;
    long code;
  };
  // Numbers that share a unit must share its code: 4 and 30 are both "s" with code 2, 1230 and
  // 1235 both "mol%" with code 5. A row without a unit, such as the flag 2, has a null name and
  // code 0.
  const std::vector<Case> cases = {
      {1, "degC", 1},   {4, "s", 2},    {11, "min", 3},  {104, "kPa", 4}, {1230, "mol%", 5}, {1235, "mol%", 5},
      {105, "V", 6},    {304, "Pa", 7}, {211, "Pa/min", 8}, {30, "s", 2},  {2, nullptr, 0},
  };
  for (const Case& c : cases) {
    const pd::Parameter* row = pd::servedParameter(c.number);
    ASSERT_NE(row, nullptr) << c.number;
    if (c.unit == nullptr) {
      EXPECT_EQ(row->unitName, nullptr) << c.number;
    } else {
      EXPECT_STREQ(row->unitName, c.unit) << c.number;
    }
    EXPECT_EQ(row->units, c.code) << c.number;
  }
}

// servedParameter gives the same null for a number whose row is not served and for a number
// without a row. findParameter tells them apart: 146 has a row there, with served false.
TEST(ParameterDictionary, RowsNamedButNotServedAreUnknownToTheServer) {
  for (std::uint32_t number : {146u, 2302u, 1421u, 1800u, 1817u, 13004u, 4711u}) {
    EXPECT_EQ(pd::servedParameter(number), nullptr) << number;
  }
  ASSERT_NE(pd::findParameter(146), nullptr);
  EXPECT_FALSE(pd::findParameter(146)->served);
}

// A batch's row memory answers every number as the search does, walking up and down across every
// row's edges: inside a run, at its ends, in the gaps between rows and on rows that are not served.
TEST(ParameterDictionary, ABatchsRowMemoryAnswersAsTheSearch) {
  // The probes are gathered in table order, so consecutive lookups stay near each other and the
  // remembered row is tried at its own edges. A row of a single number yields some probes twice,
  // which also covers repeated requests.
  std::vector<std::uint32_t> probes;
  std::size_t runs = 0;
  for (const pd::Parameter& row : pd::parameterRows()) {
    // Counts the served rows that span more than one number. Without at least one of them the
    // comparison below could pass without ever answering from inside a remembered run, which is
    // why zero ends the test.
    if (row.served && row.last > row.first) ++runs;
    // The number is unsigned, so for a row that starts at 0 the probe before it would wrap to
    // 4294967295. That remains a usable probe, because both lookups merely have to agree on it.
    for (const std::uint32_t n : {row.first - 1, row.first, row.first + 1, row.last - 1, row.last, row.last + 1}) {
      probes.push_back(n);
    }
  }
  ASSERT_GT(runs, 0u) << "no served run to remember";
  for (const bool upward : {true, false}) {
    // Each direction starts with a fresh memory, so the downward walk does not inherit the row on
    // which the upward walk ended.
    pd::ServedRows rows;
    for (std::size_t i = 0; i < probes.size(); ++i) {
      // Downward reads the same list from its end: with 12 probes, i = 0 takes index 11 and i = 11
      // takes index 0.
      const std::uint32_t n = upward ? probes[i] : probes[probes.size() - 1 - i];
      // Compares the pointers, so both have to return the very same row, or null for a gap or an
      // unserved row. The check is fatal because find depends on the calls before it, and later
      // differences could merely follow from the first.
      ASSERT_EQ(rows.find(n), pd::servedParameter(n)) << n << (upward ? " upward" : " downward");
    }
  }
}

// Samples the properties that decide who may write a number, in which mode, and whether its value
// may appear in the log. A secret number must also be unlogged, otherwise its characters would
// reach the log one by one.
TEST(ParameterDictionary, RightsSecretsAndModes) {
  for (std::uint32_t number : {9006u, 9104u}) {
    const pd::Parameter* row = pd::servedParameter(number);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->secret) << number;
    EXPECT_FALSE(row->logged) << number;
  }
  for (std::uint32_t number : {80u, 8004u}) {
    const pd::Parameter* row = pd::servedParameter(number);
    ASSERT_NE(row, nullptr);
    // Both allowed writers are tested together and the refused ones in the next check, so widening
    // or narrowing the rights of these rows fails either way. Number 202 below is the contrast:
    // writer 2 is accepted there.
    EXPECT_TRUE(row->writableBy(0) && row->writableBy(3)) << number;
    EXPECT_FALSE(row->writableBy(2) || row->writableBy(1) || row->writableBy(4)) << number;
  }
  EXPECT_TRUE(pd::servedParameter(202)->writableBy(2));
  EXPECT_TRUE(pd::servedParameter(39)->readerPlus);
  EXPECT_TRUE(pd::servedParameter(223)->readerPlus);
  // Being writable does not open a row to the reader-plus connection: 202 can be written, yet this
  // flag is false, while 39 and 223 have it set.
  EXPECT_FALSE(pd::servedParameter(202)->readerPlus);
  EXPECT_EQ(pd::servedParameter(204)->mode, pd::Mode::NoRun);
  EXPECT_EQ(pd::servedParameter(1003)->mode, pd::Mode::Idle);
  EXPECT_EQ(pd::servedParameter(22)->mode, pd::Mode::NoSequence);
  EXPECT_NE(pd::servedParameter(93)->action, nullptr);
  EXPECT_EQ(pd::servedParameter(102)->upper, 10.0);  // 0 initializing ... 10 cleaning
}

// Separates three outcomes of a command lookup: a row with a route, a listed row whose route is
// null because nothing is carried out, and no row at all, as for 43 and 13002. Callers have to
// test the row first and then its route.
TEST(ParameterDictionary, Commands) {
  for (std::uint32_t number : {5u, 2000u, 2008u, 11001u, 11003u}) {
    const pd::Command* c = pd::findCommand(number);
    ASSERT_NE(c, nullptr) << number;
    EXPECT_NE(c->listName, nullptr) << number;
    EXPECT_EQ(c->route, nullptr) << number << " is listed without an effect";
  }
  for (std::uint32_t number : {0u, 16u, 35u, 36u, 41u, 42u, 8004u, 9106u, 10001u, 11004u, 12003u, 13001u}) {
    const pd::Command* c = pd::findCommand(number);
    ASSERT_NE(c, nullptr) << number;
    EXPECT_NE(c->route, nullptr) << number;
  }
  EXPECT_TRUE(pd::findCommand(41)->readerPlus);
  EXPECT_TRUE(pd::findCommand(42)->readerPlus);
  // The commands a Modbus register row runs are the reader-plus connection's; service mode never is.
  for (std::uint32_t number : {0u, 1u, 2u, 16u, 17u, 24u, 29u, 35u, 36u}) EXPECT_TRUE(pd::findCommand(number)->readerPlus) << number;
  EXPECT_FALSE(pd::findCommand(8)->readerPlus);
  EXPECT_FALSE(pd::findCommand(8001)->readerPlus);
  EXPECT_EQ(pd::findCommand(43), nullptr);
  EXPECT_EQ(pd::findCommand(13002), nullptr);
}

// Commands served without a row in the name table: code names in the scheme, the list's default text.
TEST(ParameterDictionary, UnlistedCommandsHaveCodeNamesAndRoutes) {
  // Here the route is a key that can stand for several commands: 41 and 42 both name "FieldCase",
  // so whoever handles that key still needs the command number to tell them apart.
  struct Case {
    std::uint32_t number;
    const char* name;
    const char* route;
  };
  const std::vector<Case> cases = {
      {36, "CMD_CLEAR_ERROR_LOG", "ClearErrorLog"},
      {37, "CMD_IOC_RESET", "iocReset"},
      {38, "CMD_IOC_PERIODIC_RESTART", "iocPeriodicRestart"},
      {39, "CMD_IOC_PERIODIC_STOP", "iocPeriodicStop"},
      {40, "CMD_PEKR_RESET_ALL_RW_PEAKS", "ResetAllRwPeaks"},
      {41, "CMD_FIELD_CASE_UPDATE", "FieldCase"},
      {42, "CMD_FORCE_BATTERY_CHARGING", "FieldCase"},
      {1000, "CMD_RESET_PDR_QUEUE_MAX_SIZE", "ResetPdrQueueMaxSize"},
      {10000, "CMD_RESET_CHROM_READ_POINTER", "ResetChromReadPointer"},
      {10001, "CMD_RESET_CHROM_READ_AND_WRITE_POINTER", "ResetChromReadAndWritePointer"},
      {12003, "CMD_FRX_RESET_ARCHIVE", "ResetArchive"},
      {13001, "CMD_NETWORK_RESTART", "restartNetwork"},
  };
  for (const Case& c : cases) {
    const pd::Command* row = pd::findCommand(c.number);
    ASSERT_NE(row, nullptr) << c.number;
    EXPECT_STREQ(row->name, c.name);
    EXPECT_EQ(row->listName, nullptr) << c.number;
    ASSERT_NE(row->route, nullptr) << c.number;
    EXPECT_STREQ(row->route, c.route);
    // Although the row has a code name, idName answers with the default text, because listName is
    // null. The cast is there because idName takes a signed number.
    EXPECT_EQ(pd::idName(static_cast<std::int32_t>(c.number), true), "ExecuteCmd Parameter " + std::to_string(c.number));
  }
}

TEST(ParameterDictionary, StatusesAndObjects) {
  std::vector<std::uint32_t> codes;
  for (const pd::Status& s : pd::statusRows()) codes.push_back(s.code);
  std::vector<std::uint32_t> want;
  for (std::uint32_t c = 0; c <= 25; ++c) want.push_back(c);
  for (std::uint32_t c = 28; c <= 31; ++c) want.push_back(c);
  // Comparing whole vectors also fixes the order and excludes duplicates. Wanted are 0 to 25 and
  // 28 to 31, 30 codes in all; 26 and 27 are left out, and findStatus has to answer null for 26.
  EXPECT_EQ(codes, want);
  EXPECT_STREQ(pd::findStatus(17)->name, "ISRV_FAILURE_INVALID_PARM_ID");
  EXPECT_STREQ(pd::findStatus(30)->name, "ISRV_FAILURE_REFUSED_TO_READER_PLUS");
  EXPECT_EQ(pd::findStatus(26), nullptr);
  // The count is checked fatally because the lines below index rows 0 and 6 directly, and 6 is
  // valid only with at least seven rows.
  ASSERT_EQ(pd::objectRows().count, 7u);
  EXPECT_STREQ(pd::objectRows().rows[0].name, "ComponentTable");
  EXPECT_STREQ(pd::objectRows().rows[6].name, "Report");
}

// Carries a real and an integer value together, as checkWrite takes them. Where the case is about
// which of the two counts, the other one is set far outside the limits. The status is 0 for
// accepted, 18 for too high and 19 for too low.
struct WriteCase {
  const char* what;
  std::uint32_t number;
  double real;
  long integer;
  std::uint32_t status;
};

TEST(ParameterDictionary, WriteChecks) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Non-finite reals get 18 whatever their sign, so minus infinity is not reported as too low.
  // Characters have a hole that two limits cannot express: 0, 32 to 126 and 128 to 255 are
  // accepted, 1 to 31 get 19, and 127 gets 18 although 128 is accepted.
  const std::vector<WriteCase> cases = {
      {"real at its upper limit", 202, 180.0, 0, 0},
      {"real above", 202, 180.01, 0, 18},
      {"real below", 202, 29.9, 0, 19},
      {"real takes the real value", 202, 100.0, 999999, 0},
      {"NaN", 202, nan, 0, 18},
      {"plus infinity", 202, inf, 0, 18},
      {"minus infinity", 202, -inf, 0, 18},
      {"integer takes the integer value", 204, 99999.0, 100, 0},
      {"integer above", 204, 0.0, 3601, 18},
      {"integer below", 204, 0.0, 9, 19},
      {"flag 1", 2, 0.0, 1, 0},
      {"flag 2", 2, 0.0, 2, 18},
      {"flag -1", 2, 0.0, -1, 19},
      {"enumeration's last value", 23, 0.0, 3, 0},
      {"past the enumeration", 23, 0.0, 4, 18},
      {"instrument status 10 is a value", 102, 0.0, 10, 0},
      {"character A", 9004, 0.0, 'A', 0},
      {"character 0 ends the text", 9004, 0.0, 0, 0},
      {"blank", 9004, 0.0, 32, 0},
      {"tilde", 9004, 0.0, 126, 0},
      {"code 128", 9004, 0.0, 128, 0},
      {"code 255", 9004, 0.0, 255, 0},
      {"line feed", 9004, 0.0, 10, 19},
      {"code 1", 9004, 0.0, 1, 19},
      {"code 31", 9004, 0.0, 31, 19},
      {"delete", 9004, 0.0, 127, 18},
      {"code 256", 9004, 0.0, 256, 18},
      {"negative code", 9004, 0.0, -1, 19},
      {"carriage return in a host name", 910, 0.0, 13, 19},
      {"peak name character", 1180, 0.0, 'C', 0},
      {"solution file name tab", 1004, 0.0, 9, 19},
  };
  for (const WriteCase& c : cases) {
    const pd::Parameter* row = pd::servedParameter(c.number);
    ASSERT_NE(row, nullptr) << c.what;
    // checkWrite judges the value, not the right to write: 102 is a read-only row, yet 10 gets
    // status 0. A caller has to look at the row's writable flag as well.
    EXPECT_EQ(pd::checkWrite(*row, c.real, c.integer), c.status) << c.what;
  }
}

// Walks the whole table, so a new writable row is covered without being added to a case list.
// Read-only and unserved rows are skipped, as their limits do not guard a write.
TEST(ParameterDictionary, EveryWritableRowHasSoundLimits) {
  for (const pd::Parameter& p : pd::parameterRows()) {
    if (!p.served || !p.writable) continue;
    // Finiteness has its own check because an infinite upper limit would pass the comparison with
    // the lower one and then hold back no finite value.
    EXPECT_TRUE(std::isfinite(p.lower) && std::isfinite(p.upper)) << p.first;
    EXPECT_LE(p.lower, p.upper) << p.first;
    // Together with the next check this keeps the default inside the limits, both ends included; a
    // default outside them would be a value that the row's own limits refuse.
    EXPECT_GE(p.defaultValue, p.lower) << p.first;
    EXPECT_LE(p.defaultValue, p.upper) << p.first;
    // A row marked writable with no writer set would contradict itself, since the flag promises a
    // write that nobody is entitled to make.
    EXPECT_NE(p.writers, 0) << p.first;
  }
}

}  // namespace
