/*
 * Checks the shared enumerations from several sides: chosen enumerators against numbers written
 * here, the isDefined functions at edges and gaps, the field order of structured types, and the
 * whole compiled table against the JSON data file. The written numbers still catch a change made
 * to the table and the data file together, which the comparison with the file alone would not
 * notice. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "SYS_Enums.h"
#include "SystemEnumTable.h"

namespace {

// The types have an entry of -1, so the underlying type must be signed.
static_assert(sizeof(SYS_MSG_t) == 4 && std::is_signed<std::underlying_type_t<SYS_MSG_t>>::value,
              "enumerations are signed 4-byte integers");
static_assert(sizeof(SYS_PDB_INDEX_t) == 4 && sizeof(SYS_BOARD_TYPE_t) == 4, "enumerations are 4 bytes");

struct ValueCase {
  int actual;
  int expected;
  const char* what;
};

// The enumerators convert to int without a cast, so one table can hold many types; #enumerator
// supplies the name printed on a failure.
#define CASE(enumerator, value) ValueCase{enumerator, value, #enumerator}

TEST(SystemEnums, ValuesTheRestOfTheSystemReliesOn) {
  // A COUNT is the number of entries, which is not always the highest value plus one. Messages run
  // from 0 to 96 without 59, so SYS_MSG_COUNT is 96 and equals a real message's value;
  // SYS_PDB_INDEX_COUNT is 305, one past the last item, 304.
  const ValueCase cases[] = {
      CASE(SYS_BOARD_TYPE_NONE_e, 0), CASE(SYS_BOARD_TYPE_DIGITAL_e, 3), CASE(SYS_BOARD_TYPE_FERRIMONT_e, 14),
      CASE(SYS_BOARD_TYPE_EXTBOX_e, 15), CASE(SYS_INJ_TYPE_VTI_e, 0), CASE(SYS_INJ_TYPE_OTHER_e, 1),
      CASE(SYS_INJ_TYPE_VTI_KNB_e, 16), CASE(SYS_CALIBRATE_STATE_UNINITIALIZED_e, 0),
      CASE(SYS_CALIBRATE_STATE__UNINITIALIZED__e, -1), CASE(SYS_STATUS_FAULTED_e, 3),
      CASE(RUNMODE_SEQUENCE_TYPE_MULTI_LINE_e, 0), CASE(RUNMODE_SEQUENCE_TYPE_SINGLE_LINE_e, 1),
      CASE(RUNMODE_SEQUENCE_TYPE__UNINITIALIZED__e, -1), CASE(SYS_TZONE_COLUMN_REFERENCE_e, 10),
      CASE(SYS_PDB_CODE_NOTFOUND_e, 7), CASE(SYS_CHANNEL_SETTING_TempReadyBand_e, 36),
      CASE(SYS_DI_FUNCTION_DI_EXECUTE_SEQLINE8_NEG_FLANK_e, 38), CASE(SYS_EDS_CCB_ConfigChecksum2_e, 33),
      CASE(SYS_EDS_COL_REF_CRC16Checksum_e, 22), CASE(SYS_EDS_AMI_ColumnType_e, 29),
      CASE(SYS_EDS_AMI_ConfigChecksum2_e, 65), CASE(SYS_EM_CALC_METHOD_EM_ISO_2016_e, 7),
      CASE(SYS_CALORIE_UNITS_MJ_KG_e, 11), CASE(SYS_VOLTAGE_LINE_AMI_VCALL_LOW_e, 11),
      // Instrument messages: no 59, so the DMD messages start at 60.
      CASE(SYS_MSG_NO_MESSAGE_e, 0), CASE(SYS_MSG_TCD_CALIB_CHAN_e, 5), CASE(SYS_MSG_FLUSH_CYCLE_ABORTED_e, 28),
      CASE(SYS_MSG_TEMPERATURE_EQUILIBRATING_e, 58), CASE(SYS_MSG_DMD_WARM_UP_PROCESS_e, 60),
      CASE(SYS_MSG_DMD_START_TUNING_e, 63), CASE(SYS_MSG_IOC_COMM_ERROR_e, 76), CASE(SYS_MSG_EDS_AMMOD_READ_e, 79),
      CASE(SYS_MSG_CHAN_TEMP_LIMIT_NOT_ACTIVATED_e, 96),
      // Parameter-database items in their stored order.
      CASE(SYS_PDB_INDEX_COL_TEMP_e, 0), CASE(SYS_PDB_INDEX_EGC_INIT_P_e, 9), CASE(SYS_PDB_INDEX_CARRIER_GAS_e, 15),
      CASE(SYS_PDB_INDEX_PDB_VERSION_e, 26), CASE(SYS_PDB_INDEX_SEQ_RUN_TYPE_e, 36),
      CASE(SYS_PDB_INDEX_APP_TOTAL_METHOD_PEAKS_e, 67), CASE(SYS_PDB_INDEX_PEKR_ON_OFF_e, 167),
      CASE(SYS_PDB_INDEX_LUI_LCD_CONTRAST_e, 238), CASE(SYS_PDB_INDEX_SEQ_TBL_SOLUTION_SLOT_e, 291),
      CASE(SYS_PDB_INDEX_APP_EM_ISO_SATURED_WATER_CONC_e, 303),
      CASE(SYS_PDB_INDEX_APP_ALARMER_INVERT_RELAY_e, 304), CASE(SYS_PDB_INDEX_COUNT, 305),
      CASE(SYS_MSG_COUNT, 96), CASE(SYS_EDS_AMI_COUNT, 66)};
  for (const ValueCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST(SystemEnums, DefinedValuesHaveGapsWhereTheTypesHaveThem) {
  EXPECT_TRUE(SYS_BOARD_TYPE_isDefined(-1));
  for (int v = 4; v <= 13; ++v) EXPECT_FALSE(SYS_BOARD_TYPE_isDefined(v)) << v;
  EXPECT_TRUE(SYS_BOARD_TYPE_isDefined(14));
  EXPECT_FALSE(SYS_BOARD_TYPE_isDefined(16));
  EXPECT_FALSE(SYS_INJ_TYPE_isDefined(2));
  EXPECT_TRUE(SYS_INJ_TYPE_isDefined(16));
  EXPECT_FALSE(SYS_MSG_isDefined(59));
  EXPECT_TRUE(SYS_MSG_isDefined(60));
  EXPECT_FALSE(SYS_MSG_isDefined(97));
  EXPECT_FALSE(SYS_PDB_INDEX_isDefined(305));
  EXPECT_FALSE(SYS_YES_NO_isDefined(-2));
}

TEST(SystemEnums, StructuredTypesHoldTheirFieldsInOrder) {
  // The values are given by position, so the 200 reaches Setpoint only while that field stays
  // second.
  SYS_sdt_RAMP_PROGRAM_ELEMENT ramp{1.5, 200, 2.5};
  EXPECT_EQ(ramp.Setpoint, 200);
  SYS_sdt_CHANNEL_STATE state{SYS_CHANNEL_STATUS_IDLE_READY_e, 3};
  EXPECT_EQ(state.ReadyState, 2);
  SYS_sdt_READY_STATE_COMPONENTS ready{true, false, true, false, true, false, true};
  EXPECT_TRUE(ready.ColDetTransferLineTemperature);
  EXPECT_EQ(sizeof ready, 7u);
}

// The compiled enumerators are exactly the data file's: one -1 per type, every value in list order.
TEST(SystemEnums, CompiledEnumeratorsMatchTheDataFile) {
  // If the file cannot be opened, the text stays empty and parsing it is an error, so the ASSERT
  // below stops the test.
  std::ifstream in(SYSTEM_ENUMS_JSON);
  std::stringstream text;
  text << in.rdbuf();
  rapidjson::Document doc;
  ASSERT_FALSE(doc.Parse(text.str().c_str()).HasParseError());

  std::size_t count = 0;
  const SysEnumerator* compiled = sysEnumerators(&count);
  std::map<std::string, std::pair<std::string, int>> byName;  // name -> (type, value)
  for (std::size_t i = 0; i < count; ++i) byName[compiled[i].name] = {compiled[i].type, compiled[i].value};
  ASSERT_EQ(byName.size(), count) << "enumerator names are unique";

  std::size_t expected = 0;
  std::set<std::string> types;
  for (const auto& e : doc["enumerations"].GetArray()) {
    const std::string type = std::string("SYS_") + e["type"].GetString() + "_t";
    const std::string prefix =
        e.HasMember("enumeratorPrefix") ? e["enumeratorPrefix"].GetString() : "SYS_" + std::string(e["type"].GetString());
    types.insert(type);
    // Looking up a missing name with operator[] adds an empty entry, which then shows as a
    // mismatch. The map can grow from here on, so the final check uses count and not its size.
    EXPECT_EQ(byName[prefix + "__UNINITIALIZED__e"], std::make_pair(type, -1)) << type;
    int next = 0;
    for (const auto& v : e["values"].GetArray()) {
      const std::string name = prefix + "_" + (v.IsArray() ? v[0].GetString() : v.GetString()) + "_e";
      // A plain string takes the next number and a pair sets its own: A, [B, 14], C gives 0, 14,
      // 15.
      const int value = v.IsArray() ? v[1].GetInt() : next;
      EXPECT_EQ(byName[name], std::make_pair(type, value)) << name;
      next = value + 1;
    }
    EXPECT_EQ(e["values"].Size(), e["count"].GetUint()) << type;
    expected += e["values"].Size() + 1;
  }
  // The loop looks up only names from the file; an enumerator that is compiled but not listed
  // there shows up here, as a higher count.
  EXPECT_EQ(count, expected);
  EXPECT_EQ(types.size(), 59u);
}

}  // namespace
