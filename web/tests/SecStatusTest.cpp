// The status document from map values: members, channel blocks and texts as a table of fixtures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "SecStatus.h"

namespace {

// One preset of a map entry. Both numbers are stored, so a row gives 0 for the one its text does
// not depend on.
struct Value {
  const char* key;
  double real;
  long integer;
};

// Runs one set of values through the whole path: fill the map, preset entries, build the document,
// format it and parse the text again. The checks therefore see what a reader of the output would
// see, not the document in memory. map_ is declared before section_, which holds its address, so
// it is also destroyed after it.
class StatusDocument {
 public:
  explicit StatusDocument(const std::vector<Value>& values) : map_(128) {
    section_.init(&map_, 0);
    for (const Value& v : values) {
      Parameter* p = nullptr;
      // An unknown key fails the test here but does not end it; the null check below keeps the
      // loop from using an entry that was not found.
      EXPECT_EQ(map_.find(ACE_CString(v.key), p), 0) << v.key;
      if (p != nullptr) {
        p->setRealValue(v.real);
        p->setIntValue(v.integer);
      }
    }
    rapidjson::Document doc;
    section_.buildDocument(doc, "App", "5-3-2024 07:08:09");
    text_ = formatJson(doc);
    doc_.Parse(text_.c_str());
  }
  ~StatusDocument() { clearParamMap(map_, true); }
  const rapidjson::Document& doc() const { return doc_; }
  const std::string& text() const { return text_; }
  std::string str(const char* member) const {
    return doc_.HasMember(member) && doc_[member].IsString() ? doc_[member].GetString() : "<none>";
  }
  ParameterMap& map() { return map_; }

 private:
  ParameterMap map_;
  SecStatus section_;
  std::string text_;
  rapidjson::Document doc_;
};

// The second init must give the full count again: an entry left behind or refused after the clear
// would show up as a wrong size.
TEST(SecStatus, MapHoldsSixtySevenEntries) {
  ParameterMap map(128);
  SecStatus s;
  s.init(&map, 3);
  EXPECT_EQ(map.current_size(), static_cast<std::size_t>(STATUS_MAP_ENTRIES));
  clearParamMap(map, false);
  EXPECT_EQ(map.current_size(), 0u);
  s.init(&map, 3);  // refilled after a clear without close
  EXPECT_EQ(map.current_size(), static_cast<std::size_t>(STATUS_MAP_ENTRIES));
  clearParamMap(map, true);
}

struct TextCase {
  const char* what;
  std::vector<Value> values;
  const char* member;
  const char* text;
};

const TextCase kTexts[] = {
    {"state 2, run time 0", {{"mGC_State", 0, 2}}, "GC_state", "Running"},
    {"state 2, run time 75", {{"mGC_State", 0, 2}, {"mGC_CurRunTime", 0, 75}}, "GC_state", "Running 75s"},
    {"state 10, 3 cleaning minutes", {{"mGC_State", 0, 10}, {"mGC_CleaningTimeLeft", 0, 3}}, "GC_state",
     "Cleaning 3 min"},
    {"state 11", {{"mGC_State", 0, 11}}, "GC_state", "Unknown"},
    {"state 9", {{"mGC_State", 0, 9}}, "GC_state", "Wait Ext Rdy"},
    {"state -1", {{"mGC_State", 0, -1}}, "GC_state", "Unknown"},
    {"run delay 0.5 min", {{"mAutoState", 0, 2}, {"mGC_WaitingBetweenRuns", 0.5, 0}}, "Auto_state", "Run Delay 30s"},
    {"sequence without delay", {{"mAutoState", 0, 2}}, "Auto_state", "Running Sequence"},
    {"flushing 0.5 min", {{"mAutoState", 0, 6}, {"mGC_FlushingStream", 0.5, 0}}, "Auto_state", "Flushing Stream 0s"},
    {"flushing 2.7 min", {{"mAutoState", 0, 6}, {"mGC_FlushingStream", 2.7, 0}}, "Auto_state",
     "Flushing Stream 120s"},
    {"flushing none", {{"mAutoState", 0, 6}}, "Auto_state", "Flushing Stream"},
    {"automation 7", {{"mAutoState", 0, 7}}, "Auto_state", "Unknown"},
    {"automation 1", {{"mAutoState", 0, 1}}, "Auto_state", "Running - Single Run"},
    {"run type 3", {{"mRunType", 0, 3}}, "Run_type", "Verification"},
    {"run type 4", {{"mRunType", 0, 4}}, "Run_type", "None"},
    {"error -1: no catalogue text", {{"mGC_Error_Status", 0, -1}}, "Error_str", ""},
    {"error text copied from the catalogue", {{"mGC_Error_Status", 0, 31002}}, "Error_str",
     "Fatal error 31002 'Pressure restored' on channel 1  "},
    {"controller connected", {{"mHasController", 0, 1}}, "Host", "monitoring"},
    {"no controller", {}, "Host", "online"},
    {"external ready", {{"mExtReady", 0, 1}}, "Ext_ready_in", "Ready"},
    {"service switch", {{"mServiceSwitch", 0, 1}}, "Service_switch", "On"},
};

TEST(SecStatus, TextsTable) {
  for (const TextCase& c : kTexts) {
    SCOPED_TRACE(c.what);
    // A new document for each row, so no preset carries over into the next one.
    StatusDocument d(c.values);
    EXPECT_EQ(d.str(c.member), c.text);
  }
}

struct RunTimeCase {
  std::vector<Value> values;
  int total;
};

// The maximum starts from 0, so set points of -5 and -1 give 0 and not -1. The installed flags
// play no part in it, unlike in the channel blocks.
TEST(SecStatus, TotalRunTimeIsTheLargestSetPointOfAnyChannel) {
  const RunTimeCase cases[] = {
      {{}, 0},
      {{{"mRunTimeSP1", 0, -5}, {"mRunTimeSP2", 0, -1}}, 0},
      {{{"mRunTimeSP1", 0, 100}, {"mRunTimeSP4", 0, 250}}, 250},  // channel 4 is not installed
      {{{"mRunTimeSP1", 0, 300}, {"mRunTimeSP3", 0, 200}}, 300},
  };
  for (const RunTimeCase& c : cases) {
    StatusDocument d(c.values);
    EXPECT_EQ(d.doc()["Total_run_time"].GetInt(), c.total);
  }
}

TEST(SecStatus, ChannelBlocksOnlyForInstalledChannelsInOrder) {
  StatusDocument none({});
  // Channel blocks come after the fixed members, so with no channel installed the last member is
  // the sample line.
  const auto last = none.doc().MemberEnd() - 1;
  EXPECT_STREQ(last->name.GetString(), "Sample_line_temp");
  EXPECT_EQ(none.str("Ambient_temp"), "<none>");  // an integer, not a text
  EXPECT_TRUE(none.doc()["Ambient_temp"].IsInt());
  EXPECT_TRUE(none.doc()["Ambient_press"].IsDouble());

  // Channels 1 and 3 are installed with a gap between them, which shows that a block is named by
  // its channel number and not by its position. Only channel 1 is marked calibrated, hence "OK"
  // there and "X" on channel 3.
  StatusDocument two({{"mInstalled1", 0, 1}, {"mInstalled3", 0, 1}, {"mColumnTempSP3", 80, 0},
                      {"mDetState3", 0, 1}, {"mDetCalibrated1", 0, 1}, {"mAutoZero3", 0.125, 0}});
  EXPECT_TRUE(two.doc().HasMember("Channel1"));
  EXPECT_FALSE(two.doc().HasMember("Channel2"));
  EXPECT_TRUE(two.doc().HasMember("Channel3"));
  EXPECT_FALSE(two.doc().HasMember("Channel4"));
  const auto& ch3 = two.doc()["Channel3"];
  EXPECT_EQ(ch3["Column_temp"]["Setpoint"].GetDouble(), 80.0);
  // Only the text can show this: GetDouble() returns 80.0 for a written 80 as well.
  EXPECT_NE(two.text().find("\"Setpoint\": 80.0"), std::string::npos);  // a whole set point keeps ".0"
  EXPECT_STREQ(ch3["TCD"]["State"].GetString(), "On");
  EXPECT_STREQ(ch3["TCD"]["Calibrated"].GetString(), "X");
  EXPECT_STREQ(two.doc()["Channel1"]["TCD"]["Calibrated"].GetString(), "OK");
  EXPECT_EQ(ch3["TCD"]["Auto_zero"].GetDouble(), 0.125);
  const char* order[] = {"Column_temp", "Column_press", "Injector_temp", "TCD"};
  int i = 0;
  for (auto m = ch3.MemberBegin(); m != ch3.MemberEnd(); ++m, ++i) EXPECT_STREQ(m->name.GetString(), order[i]);
}

// The installed flag decides, not the value: a set point of 60 is present in both documents, yet
// the first one prints a dash for it.
TEST(SecStatus, SampleLineDashesWithoutHeatedLine) {
  StatusDocument without({{"mSampleLineTempSP", 60, 0}});
  EXPECT_STREQ(without.doc()["Sample_line_temp"]["Setpoint"].GetString(), "-");
  EXPECT_STREQ(without.doc()["Sample_line_temp"]["Actual"].GetString(), "-");
  StatusDocument with({{"mHeatedSampleLineInstalled", 0, 1}, {"mSampleLineTempSP", 60, 0}, {"mSampleLineTemp", 59.5, 0}});
  EXPECT_EQ(with.doc()["Sample_line_temp"]["Setpoint"].GetDouble(), 60.0);
  EXPECT_EQ(with.doc()["Sample_line_temp"]["Actual"].GetDouble(), 59.5);
}

// JSON has no form for NaN or infinity, and RapidJSON's writer by default stops at such a number,
// which would cut the document short. Hence the checks that the text parses and that TCD, which
// comes after the infinite column temperature, is still there.
TEST(SecStatus, NonFiniteValueWrittenAsNullDocumentWhole) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  StatusDocument d({{"mAmbientPressure", nan, 0}, {"mInstalled1", 0, 1},
                    {"mColumnTemp1", std::numeric_limits<double>::infinity(), 0}});
  ASSERT_FALSE(d.doc().HasParseError()) << d.text();
  EXPECT_TRUE(d.doc()["Ambient_press"].IsNull());
  EXPECT_TRUE(d.doc()["Channel1"]["Column_temp"]["Actual"].IsNull());
  EXPECT_TRUE(d.doc()["Channel1"].HasMember("TCD"));
}

TEST(ParameterMapRecords, UpdateMatchesChannelAndParameterOnly) {
  // Channel 2, parameter 300: the pair that fill() copies into the record and update() compares.
  Parameter p(2, 300);
  ParamList r{};
  p.fill(r);
  EXPECT_EQ(r.Channel, 2u);
  EXPECT_EQ(r.ParmID, 300u);
  r.realvalue = 4.5;
  r.intvalue = 9;
  r.ServiceStatus = 17;
  r.Step = 5;
  r.Method = 3;
  EXPECT_EQ(p.update(r), 0);  // step and method are not compared
  EXPECT_EQ(p.getRealValue(), 4.5);
  EXPECT_EQ(p.getServiceStatus(), 17u);
  r.ParmID = 301;
  // Changed to 1 so that a refused update which stored the value anyway would be caught by the
  // last check, which still expects 4.5.
  r.realvalue = 1;
  EXPECT_EQ(p.update(r), -1);
  r.ParmID = 300;
  r.Channel = 1;
  EXPECT_EQ(p.update(r), -1);
  EXPECT_EQ(p.getRealValue(), 4.5);
}

TEST(ParameterMapRecords, GettersDefaults) {
  ParameterMap map(128);
  // The arguments are channel 0, parameter 1, integer 7 and real 2.5, as the two getters below
  // show.
  bindParameter(map, "a", new Parameter(0, 1, 7, 2.5, 0, 0));
  EXPECT_EQ(getIntValue(map, "a", -1), 7);
  EXPECT_EQ(getRealValue(map, "a", -1), 2.5);
  EXPECT_EQ(getIntValue(map, "missing", -1), -1);
  EXPECT_EQ(getRealValue(map, "missing", 0.5), 0.5);
  // A key that is already bound is refused; the second parameter does not replace the first.
  EXPECT_FALSE(bindParameter(map, "a", new Parameter(0, 2)));
  clearParamMap(map, true);

  rapidjson::Document j;
  j.Parse(R"({"half":2.5,"two":2.0,"text":"3","three":3,"yes":true})");
  // The JSON getters convert almost nothing. 2.0 is parsed as a double and so is no integer, and
  // the text "3" is no number; both give the default. The one widening allowed is an integer read
  // as a real, so 3 gives 3.0.
  EXPECT_EQ(getIntJsonMember(j, "half", -1), -1);
  EXPECT_EQ(getIntJsonMember(j, "two", -1), -1);
  EXPECT_EQ(getIntJsonMember(j, "text", -1), -1);
  EXPECT_EQ(getIntJsonMember(j, "three", -1), 3);
  EXPECT_EQ(getRealJsonMember(j, "three", -1), 3.0);
  EXPECT_EQ(getBooleanJsonMember(j, "yes", false), true);
  EXPECT_EQ(getBooleanJsonMember(j, "three", false), false);
  EXPECT_STREQ(getStringJsonMember(j, "text", "d").c_str(), "3");
  EXPECT_STREQ(getStringJsonMember(j, "two", "d").c_str(), "d");
}

// A fourth sub-section is turned down by the return value alone, so a caller that ignores it loses
// the section silently. Clearing sets the count back to 0.
TEST(SectionBaseTest, ThreeSubSectionsAtMost) {
  SecStatus a, b, c, d, parent;
  EXPECT_TRUE(parent.addSubSection(&a));
  EXPECT_TRUE(parent.addSubSection(&b));
  EXPECT_TRUE(parent.addSubSection(&c));
  EXPECT_FALSE(parent.addSubSection(&d));
  parent.clearSubSection();
  EXPECT_EQ(parent.subSectionCount(), 0u);
}

}  // namespace
