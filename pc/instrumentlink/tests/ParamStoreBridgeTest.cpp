// The parameter-store bridge: what lands in the shared store (read back by paramstore_records.py,
// the reader written from the store's record layout), the order of the stores (a recording stand-in
// library), the callers' store flag, the front's pass-through, a missing library and the event log.
// The library maps each test's own segment at its first call; the test unloads it at the end, which
// unmaps the segment, so the tests also pass as one program.
#include "ParamStoreBridge.h"

#include "ChildProcess.h"
#include "ConfigRecords.h"
#include "DebugOutput.h"
#include "EventLogFile.h"
#include "IInstrConfig.h"
#include "IInstrument.h"
#include "OleDate.h"
#include "PcTestEnv.h"
#include "PortLog.h"
#include "RuntimeError.h"
#include "RuntimeNames.h"
#include "StatusRecords.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <dlfcn.h>
#include <map>
#include <optional>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace std::chrono_literals;

// One record as printed by the reader process. The trigger holds one bit per reader number 0 to 7:
// a store sets all eight (255), and a reader that consumes the value clears its own, so reader 3
// leaves 255 - 8 = 247.
struct Stored {
  int trigger = 0;
  double value = 0;
  std::string name;
};
// (instrument, address) -> record, as the reader found it.
using StoreImage = std::map<std::pair<int, int>, Stored>;

// One expected record: address, name, value.
struct Expected {
  int address;
  std::string name;
  double value;
};

// Shared by the two sinks below and emptied in SetUp. A test installs just one of them, so the
// number of entries is the number of lines that sink received.
std::vector<std::string> captured;
void captureLine(const std::string& line) { captured.push_back(line); }
// The text is copied by its length, so it need not end in a zero byte.
void captureDebug(const char* text, std::size_t length) { captured.emplace_back(text, length); }

// Gives each test a segment name of its own, a fresh configuration and status on slot 1, and a way
// to read the store from outside the library. The sinks, the clock and the shared library outlive
// a test, so TearDown has to put them back.
class ParamStoreBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps parallel runs apart and the counter keeps tests within one process
    // apart. The variable must be set before the library's first call, because that call maps the
    // segment.
    static int n = 0;
    segment = "ilpstest." + std::to_string(::getpid()) + "." + std::to_string(++n);
    ::setenv("PARAMSTORE_SEGMENT", segment.c_str(), 1);
    config = createObject<CConfig>();
    status = createObject<CStatus>();
    config->InstNrParamStore(1);
    captured.clear();
  }
  void TearDown() override {
    // Unloading comes before the check below, which expects the segment to have vanished from
    // /dev/shm. It also makes the next test's first call map that test's own segment.
    ParamStoreLibrary::shared().Unload();
    struct stat st {};
    // A result other than 0 from stat means the name no longer exists, which is the wanted outcome
    // here.
    EXPECT_NE(0, ::stat(("/dev/shm/" + shmName()).c_str(), &st)) << "the unloaded library left its store mapped";
    pcport::portlog::setSink(nullptr);
    DebugOutput::setSink(nullptr);
    // A test's clock may refer to a local variable of that test, so it must not stay installed
    // once the test is over.
    OleDate::SetClock({});
  }
  // Has to equal the name the library gives its object under /dev/shm, since both the reader's
  // argument and the check in TearDown are built from it.
  std::string shmName() const { return segment + "-" + std::to_string(::geteuid()) + "." + pcport::runtimeScope(); }

  // Maps the segment, so the reader finds it even when nothing is stored.
  void mapStore() { ASSERT_EQ(102, ParamStoreLibrary::shared().GetDLLVersion()); }

  // Runs the reader as a process of its own, so the records are checked against the memory layout
  // and not through the library's own getters. Each output line holds instrument, address,
  // trigger, value and quoted name. A reader that does not end within 60 seconds is a test failure
  // and yields an empty image.
  StoreImage readStore() {
    testsupport::ChildProcess reader({PARAMSTORE_PYTHON, PARAMSTORE_READER, shmName()});
    StoreImage image;
    if (!reader.wait(60s)) {
      ADD_FAILURE() << "reader did not end";
      return image;
    }
    EXPECT_EQ(0, reader.exitCode()) << reader.err();
    std::istringstream lines(reader.out());
    for (std::string line; std::getline(lines, line);) {
      std::istringstream in(line);
      int instrument, address;
      Stored s;
      std::string value;
      in >> instrument >> address >> s.trigger >> value;
      // The value is taken as a text token first because strtod also accepts forms such as inf,
      // nan and hexadecimal floats, which stream extraction need not.
      s.value = std::strtod(value.c_str(), nullptr);
      std::string rest;
      std::getline(in, rest);
      // A JSON string of plain characters: the quotes go, an escaped quote or backslash is unquoted.
      rest = rest.substr(rest.find('"') + 1);
      // Removes the closing quote, which must be the last character of the line; getline has
      // already left out the newline.
      rest.pop_back();
      // Erasing the backslash moves the escaped character to position i, and the loop's step then
      // passes over it. So two backslashes become one, and the remaining one is not taken for the
      // start of another escape.
      for (std::size_t i = 0; i < rest.size(); ++i)
        if (rest[i] == '\\' && i + 1 < rest.size()) rest.erase(i, 1);
      s.name = rest;
      image[{instrument, address}] = s;
    }
    return image;
  }

  // Every record of `slot` in `expected`, stored with every reader's bit set, and nothing else.
  static void expectExactly(const StoreImage& image, int slot, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
      // The lookup uses find and not at, so a missing record is reported with its address and the
      // remaining ones are still compared.
      const auto found = image.find({slot, e.address});
      if (found == image.end()) {
        ADD_FAILURE() << "nothing at " << e.address;
        continue;
      }
      EXPECT_EQ(e.name, found->second.name) << "name at " << e.address;
      // Compared exactly, without a tolerance: the store must hand back the same double it was
      // given, even for 101.325, which has no exact binary form.
      EXPECT_EQ(e.value, found->second.value) << "value at " << e.address;
      EXPECT_EQ(255, found->second.trigger) << "trigger at " << e.address;
    }
    // The image covers all slots, so once each expected record was found, equal sizes also rule
    // out stray records in another slot.
    EXPECT_EQ(expected.size(), image.size()) << "records written beyond the expected ones";
  }

  // Channels 2 and 4 get serial numbers too although they are not installed. The 5000, 6000 and
  // 7000 ranges make a mixed-up field or channel show in the value.
  void fillSerials() {
    config->InstrInfo()->InstSerialNumber(40001);
    for (int c = 1; c <= 4; ++c) {
      config->Channel(c)->ChanInstalled(c == 1 || c == 3);
      config->InstrInfo()->Channel(c)->CCSerial(5000 + c);
      config->InstrInfo()->Channel(c)->ModuleSerialNumber(6000 + c);
      config->InstrInfo()->Channel(c)->AMPartNr(7000 + c);
    }
  }

  // Nearly all the values differ, so a value stored at the wrong address is noticed. The stream
  // name, the vial and the analog inputs are set as well, which lets tests show that they are left
  // out when the configuration does not ask for them.
  void fillStatus() {
    status->SampleLineTemp(80.5);
    status->CabinetPress(101.325);
    status->CabinetTemp(31);
    status->PowerSupplyVolt(24.25);
    status->InstrumentState(3);
    status->GeneralErrorState(7);
    status->ExternalReadyIn(true);
    status->VICIstream("Stream 2");
    status->SamplerVial(2);
    // Steps of an eighth are exact in binary: input 1 is 4.125 and input 6 is 4.75.
    for (int n = 1; n <= 6; ++n) status->AnalogInput(n, 4.0 + n / 8.0);
    for (int c = 1; c <= 4; ++c) {
      status->Channel(c)->ColumnTemp(60.5 + c);
      status->Channel(c)->InjectorTemp(100 + c);
      status->Channel(c)->ColumnPressure(150.25 + c);
    }
  }

  // Declared first, so it is built before the configuration and status and destroyed after them.
  testsupport::PcTestEnv env;
  std::string segment;
  ComRef<CConfig> config;
  ComRef<CStatus> status;
};

// The thirteen records are grouped by kind and not by channel: channel 3 has its controller at
// 1203, its module at 1207 and its part number at 1211.
std::vector<Expected> serialRecords() {
  std::vector<Expected> e{{1200, "Instrument #", 40001}};
  for (int c = 1; c <= 4; ++c) e.push_back({1200 + c, "Channel Controller #" + std::to_string(c), 5000.0 + c});
  for (int c = 1; c <= 4; ++c) e.push_back({1204 + c, "Analytical Module #" + std::to_string(c), 6000.0 + c});
  for (int c = 1; c <= 4; ++c) e.push_back({1208 + c, "Analytical Partnr #" + std::to_string(c), 7000.0 + c});
  return e;
}

// Only channels 1 and 3 are installed, yet all four are expected, unlike in the status test that
// follows.
TEST_F(ParamStoreBridgeTest, SerialNumbersOfEveryChannelInstalledOrNot) {
  fillSerials();
  IParamStore front(config, status);
  front.StoreSerialNumbers();
  expectExactly(readStore(), 1, serialRecords());
}

TEST_F(ParamStoreBridgeTest, StatusValuesOnlyForInstalledChannels) {
  fillSerials();  // channels 1 and 3 installed
  fillStatus();
  IParamStore front(config, status);
  front.UpdateExternalStatus();
  // Eight records belong to the instrument as a whole. The stream and analog inputs filled above
  // must not appear, since this test selects neither an autosampler nor trace scanning.
  std::vector<Expected> e{{1218, "Instrument state", 3},     {1219, "General error state", 7},
                          {1220, "Comm.Error", 0},           {1221, "Sample Line temp.", 80.5},
                          {1222, "Ambient Pressure", 101.325}, {1223, "Ambient temperature", 31},
                          {1224, "Power supply", 24.25},     {1230, "Ready In state", 1}};
  // Each kind has four consecutive addresses, one per channel: channel 1 uses 1244, 1248 and 1252,
  // channel 3 uses 1246, 1250 and 1254. A record at 1245 would belong to channel 2 and fail the
  // size check.
  for (int c : {1, 3}) {
    e.push_back({1243 + c, "Col.Temp.Chan " + std::to_string(c), 60.5 + c});
    e.push_back({1247 + c, "Inj.Temp.Chan " + std::to_string(c), 100.0 + c});
    e.push_back({1251 + c, "Col.Press.Chan " + std::to_string(c), 150.25 + c});
  }
  expectExactly(readStore(), 1, e);
}

TEST_F(ParamStoreBridgeTest, CommErrorAndReadyInFollowTheStatus) {
  IParamStore front(config, status);
  // The communication error is 1 for a negative instrument state and 0 for zero or a positive one;
  // the state -2 shows that it does not hang on -1 alone. Ready-in is varied separately, so
  // neither value can be derived from the other.
  struct Case {
    std::int32_t state;
    bool readyIn;
    double commError, readyInValue;
  };
  // One slot per case, read back together.
  const Case cases[] = {{-1, false, 1, 0}, {0, true, 0, 1}, {5, false, 0, 0}, {-2, true, 1, 1}};
  for (std::int16_t slot = 0; slot < 4; ++slot) {
    config->InstNrParamStore(slot);
    status->InstrumentState(cases[slot].state);
    status->ExternalReadyIn(cases[slot].readyIn);
    front.UpdateExternalStatus();
  }
  const StoreImage image = readStore();
  for (int slot = 0; slot < 4; ++slot) {
    const Case& c = cases[slot];
    // A record that was never written makes at throw, which fails the test.
    EXPECT_EQ(c.state, image.at(std::make_pair(slot, 1218)).value) << "state " << c.state;
    EXPECT_EQ(c.commError, image.at(std::make_pair(slot, 1220)).value) << "state " << c.state;
    EXPECT_EQ(c.readyInValue, image.at(std::make_pair(slot, 1230)).value) << "state " << c.state;
  }
}

// The stores of UpdateExternalStatus in call order, through a recording library.
TEST_F(ParamStoreBridgeTest, StatusStoresInTheirOrder) {
  // This is a library object of its own, handed straight to the store function, so the shared
  // library and its segment stay out of this test.
  ParamStoreLibrary recorder(PARAMSTORE_RECORDER);
  ASSERT_EQ(102, recorder.GetDLLVersion());  // loads it
  // RTLD_NOLOAD yields a handle only if the library is already loaded. That is why the version
  // call has to come first, and it ensures the test asks the same loaded copy that recorded the
  // stores.
  void* handle = ::dlopen(PARAMSTORE_RECORDER, RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(nullptr, handle);
  // Returns the recorded stores as text, one per line, beginning with slot and address. The loop
  // below relies on each call giving only the stores made since the previous one.
  auto take = reinterpret_cast<const char* (*)()>(::dlsym(handle, "TakeRecordedStores"));
  ASSERT_NE(nullptr, take);

  struct Case {
    const char* what;
    std::vector<int> installed;
    std::int16_t sampler;
    bool external, scan;
    std::vector<int> addresses;
  };
  // These come in call order, not address order: 1221 to 1224 go first, then 1218 to 1220, then
  // 1230.
  const std::vector<int> head{1221, 1222, 1223, 1224, 1218, 1219, 1220, 1230};
  auto with = [&](std::vector<int> tail) {
    std::vector<int> all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // The stream (1226) and the inputs (1231 to 1236) come before the channels. Channels are stored
  // one after the other, each with its column temperature, injector temperature and pressure, so
  // channel 1 gives 1244, 1248, 1252. In the last case external stream control keeps 1226 out
  // although a sampler is selected.
  const Case cases[] = {
      {"channels 1 and 3", {1, 3}, 0, false, false, with({1244, 1248, 1252, 1246, 1250, 1254})},
      {"everything", {1, 2, 3, 4}, 1, false, true,
       with({1226, 1231, 1232, 1233, 1234, 1235, 1236, 1244, 1248, 1252, 1245, 1249, 1253, 1246, 1250, 1254, 1247,
             1251, 1255})},
      {"external stream control, no channel", {}, 2, true, false, head},
  };
  // Every setting that varies is written anew for each case, so nothing carries over from the case
  // before.
  for (const Case& c : cases) {
    for (int k = 1; k <= 4; ++k)
      config->Channel(k)->ChanInstalled(std::find(c.installed.begin(), c.installed.end(), k) != c.installed.end());
    config->AutoSamplerIndex(c.sampler);
    config->ExternalStreamControl(c.external);
    config->ScanTraces(c.scan);
    ParamStore::UpdateExternalStatus(recorder, *config, *status);
    // The stream copies the text, so the returned pointer is not needed after this line.
    std::istringstream lines(take());
    std::vector<int> addresses;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream in(line);
      int slot, address;
      in >> slot >> address;
      EXPECT_EQ(1, slot) << c.what;
      addresses.push_back(address);
    }
    EXPECT_EQ(c.addresses, addresses) << c.what;
  }
}

// StoreAnalogInputAndVICIpos: what one call leaves in a fresh store.
struct StartCase {
  const char* what;
  // With 0 no stream record is written. A value other than 0 allows it, unless external stream
  // control is on.
  std::int16_t sampler;
  // Scanning traces brings in the six inputs, and start adds a second copy of whatever is stored,
  // at addresses of its own.
  bool external, scan, start;
  const char* stream;
  std::vector<Expected> records;
};

// Input n goes to 1230 + n and its start copy to 1236 + n, so input 6 is at 1236 and 1242, both
// with the value 4.75.
std::vector<Expected> inputs(bool start) {
  std::vector<Expected> e;
  for (int n = 1; n <= 6; ++n) e.push_back({1230 + n, "Ext.AnalogIn " + std::to_string(n), 4.0 + n / 8.0});
  if (start)
    for (int n = 1; n <= 6; ++n) e.push_back({1236 + n, "Ext.AnalogIn_Start " + std::to_string(n), 4.0 + n / 8.0});
  return e;
}

std::vector<Expected> joined(std::vector<Expected> a, const std::vector<Expected>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// GoogleTest finds this overload through the type's namespace and prints the case by its
// description instead of dumping its bytes.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.what; }

// Inherits the fixture's SetUp, so each case starts with an empty segment of its own and the size
// check sees just one call's records.
class StoreAtRunStart : public ParamStoreBridgeTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(StoreAtRunStart, WritesItsRecords) {
  const StartCase& c = GetParam();
  fillStatus();
  // Replaces the values from fillStatus. The vial number becomes the value of the stream records,
  // hence the 7 in the cases.
  status->VICIstream(c.stream);
  status->SamplerVial(7);
  config->AutoSamplerIndex(c.sampler);
  config->ExternalStreamControl(c.external);
  config->ScanTraces(c.scan);
  mapStore();
  IParamStore front(config, status);
  bool start = c.start;
  front.StoreAnalogInputAndVICIpos(start);
  expectExactly(readStore(), 1, c.records);
}

// Pads the eight characters of "Stream 2" to the 24 the store keeps. The padding counts characters
// and not UTF-8 bytes: the name with the umlaut has five characters in six bytes and gets 19
// blanks. The start copy is not padded.
const std::string kBlanks16(16, ' ');
// Each description also serves as the test's name suffix, so it must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoreAtRunStart,
    ::testing::Values(
        StartCase{"NoSelector", 0, false, false, true, "Stream 2", {}},
        StartCase{"ExternalStreamControl", 1, true, false, true, "Stream 2", {}},
        StartCase{"StreamDuringTheRun", 1, false, false, false, "Stream 2", {{1226, "Stream 2" + kBlanks16, 7}}},
        StartCase{"StreamAtTheStart", 3, false, false, true, "Stream 2",
                  {{1226, "Stream 2" + kBlanks16, 7}, {1227, "Stream 2_start", 7}}},
        // The store keeps 24 characters: a long name loses its "_start".
        StartCase{"LongStreamName", 1, false, false, true, "Northern header sample point",
                  {{1226, "Northern header sample p", 7}, {1227, "Northern header sample p", 7}}},
        StartCase{"StreamNameInTheCodePage", 1, false, false, true, "Gas \xC3\x84",
                  {{1226, "Gas \xC3\x84" + std::string(19, ' '), 7}, {1227, "Gas \xC3\x84_start", 7}}},
        StartCase{"InputsDuringTheRun", 0, false, true, false, "Stream 2", inputs(false)},
        StartCase{"InputsAtTheStartTwice", 0, false, true, true, "Stream 2", inputs(true)},
        StartCase{"Both", 2, false, true, true, "Stream 2",
                  joined({{1226, "Stream 2" + kBlanks16, 7}, {1227, "Stream 2_start", 7}}, inputs(true))}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.what); });

TEST_F(ParamStoreBridgeTest, CallersStoreOnlyWithTheFlagOn) {
  fillSerials();
  fillStatus();
  config->AutoSamplerIndex(1);
  config->ScanTraces(true);
  mapStore();
  ParamStoreLibrary& library = ParamStoreLibrary::shared();

  // Flag off on slot 0; with the flag on each caller on a slot of its own (1, 2, 3).
  config->InstNrParamStore(0);
  // All three callers run once with the flag off on slot 0, which no later call uses, so a single
  // record there is enough to show a store that ignored the flag.
  config->StoreStatusIntoParamStore(false);
  ParamStore::AfterConnect(library, *config);
  ParamStore::AtRunStart(library, *config, *status);
  ParamStore::AfterStatusUpdate(library, *config, *status);
  config->StoreStatusIntoParamStore(true);
  config->InstNrParamStore(1);
  ParamStore::AfterConnect(library, *config);
  config->InstNrParamStore(2);
  ParamStore::AtRunStart(library, *config, *status);
  config->InstNrParamStore(3);
  ParamStore::AfterStatusUpdate(library, *config, *status);

  std::map<int, std::vector<int>> addresses;
  // The image is ordered by slot and then address, so each list comes out ascending whatever the
  // order of the calls was.
  for (const auto& record : readStore()) addresses[record.first.first].push_back(record.first.second);
  // Uses count because indexing with [] would create an entry for slot 0.
  EXPECT_EQ(0u, addresses.count(0)) << "flag off: nothing stored";
  auto range = [](int first, int last) {
    std::vector<int> all;
    for (int a = first; a <= last; ++a) all.push_back(a);
    return all;
  };
  EXPECT_EQ(range(1200, 1212), addresses[1]) << "after connecting: the serial numbers";
  std::vector<int> atStart{1226, 1227};
  for (int a : range(1231, 1242)) atStart.push_back(a);
  EXPECT_EQ(atStart, addresses[2]) << "at a run start: stream and inputs, with the start copies";
  // The stream at 1226 and the inputs appear without 1227 and 1237 to 1242: a status update makes
  // no start copies.
  std::vector<int> statusAddresses{1218, 1219, 1220, 1221, 1222, 1223, 1224, 1226};
  for (int a : range(1230, 1236)) statusAddresses.push_back(a);
  for (int a : {1244, 1246, 1248, 1250, 1252, 1254}) statusAddresses.push_back(a);
  EXPECT_EQ(statusAddresses, addresses[3]) << "after a status update: channels 1 and 3 installed";
}

TEST_F(ParamStoreBridgeTest, ASlotOutsideTheStoreWritesNothingAndLogsOnce) {
  // Installed before the library's first call, so a line written while mapping would count as
  // well.
  DebugOutput::setSink(captureDebug);
  fillSerials();
  fillStatus();
  config->AutoSamplerIndex(1);
  config->ScanTraces(true);
  mapStore();
  IParamStore front(config, status);
  // Slot 4 comes first because the one line must name it. The later -1 and the repeated 4 show
  // that neither a new bad slot nor a known one is logged again, so twelve refused calls leave one
  // line.
  for (std::int16_t slot : {4, -1, 4}) {
    config->InstNrParamStore(slot);
    bool start = true;
    std::int16_t valve = 3;
    std::string stream = "Stream 2";
    EXPECT_NO_THROW(front.StoreSerialNumbers());
    EXPECT_NO_THROW(front.UpdateExternalStatus());
    EXPECT_NO_THROW(front.StoreAnalogInputAndVICIpos(start));
    EXPECT_NO_THROW(front.StoreCurrentValvePos(valve, stream));
  }
  EXPECT_TRUE(readStore().empty());
  ASSERT_EQ(1u, captured.size());
  EXPECT_NE(std::string::npos, captured[0].find("slot 4 is outside 0-3")) << captured[0];
}

TEST_F(ParamStoreBridgeTest, FrontPassesTheLibraryThrough) {
  IParamStore front(config, status);
  EXPECT_EQ(4, front.MaxInstruments());
  EXPECT_EQ(102, front.GetDLLVersion());
  EXPECT_TRUE(front.GetParamStoreInstalled());

  // 1999 is the last valid address. The name starts out filled to show that reading a record never
  // written still overwrites it.
  std::int32_t inst = 2, address = 1999, never = 17;
  std::string name = "left over";
  EXPECT_EQ(0, front.GetVBParamName(inst, never, name));
  EXPECT_EQ("", name) << "never written";

  // Forty characters go in and 24 come back: the twenty up to J and then 0123.
  std::string forty = "0123456789ABCDEFGHIJ0123456789abcdefghij";
  double value = -12.75;
  ASSERT_EQ(0, front.StoreParam(inst, address, forty, value));
  EXPECT_EQ(0, front.GetVBParamName(inst, address, name));
  EXPECT_EQ("0123456789ABCDEFGHIJ0123", name);
  std::string padded = "  T_Col   ";
  ASSERT_EQ(0, front.StoreParam(inst, never, padded, value));
  EXPECT_EQ(0, front.GetVBParamName(inst, never, name));
  EXPECT_EQ("T_Col", name) << "blanks trimmed at both ends";

  // Adding 128 to a reader number reads the value without clearing that reader's bit, so 131 looks
  // as reader 3.
  std::int32_t peek = 131, reader3 = 3, reader4 = 4;
  double got = 0;
  EXPECT_EQ(255, front.GetTriggerByte(inst, address));
  EXPECT_EQ(0, front.GetParamVal(inst, address, got, peek)) << "128 + 3 looks without consuming";
  EXPECT_EQ(-12.75, got);
  EXPECT_EQ(1, front.GetTrigger(inst, address, reader3));
  // The first read without the 128 consumes: it returns 0 and clears bit 3. The second returns 1,
  // nothing new for this reader, while reader 4 still finds its own bit set.
  EXPECT_EQ(0, front.GetParamVal(inst, address, got, reader3));
  EXPECT_EQ(1, front.GetParamVal(inst, address, got, reader3)) << "consumed";
  EXPECT_EQ(0, front.GetTrigger(inst, address, reader3));
  EXPECT_EQ(1, front.GetTrigger(inst, address, reader4));
  EXPECT_EQ(255 - 8, front.GetTriggerByte(inst, address));

  std::int16_t valve = 5;
  std::string stream = "Stream 1";
  config->InstNrParamStore(3);
  front.StoreCurrentValvePos(valve, stream);
  // The outside reader must see the same record, with the trigger still at 247.
  const StoreImage image = readStore();
  EXPECT_EQ("0123456789ABCDEFGHIJ0123", image.at(std::make_pair(2, 1999)).name);
  EXPECT_EQ(-12.75, image.at(std::make_pair(2, 1999)).value);
  EXPECT_EQ(255 - 8, image.at(std::make_pair(2, 1999)).trigger);
  // The valve position is the value and the stream name, padded to 24 characters, is the record's
  // name.
  const Stored atValve = image.at(std::make_pair(3, 402));
  EXPECT_EQ("Stream 1" + kBlanks16, atValve.name);
  EXPECT_EQ(5, atValve.value);

  // An instrument outside 0-3 gives -1, an address outside 0-1999 gives -2 and a reader bit above
  // 7 gives -3. 136 is 128 + 8, so the flag for looking does not excuse a bad bit. Calls that take
  // no trigger succeed in the last two cases.
  struct Case {
    const char* what;
    std::int32_t inst, address, trigger;
    std::int16_t store, getVal, getTrigger, getByte, getName;
  };
  const Case cases[] = {
      {"instrument 4", 4, 0, 0, -1, -1, -1, -1, -1},
      {"instrument -1", -1, 0, 0, -1, -1, -1, -1, -1},
      {"address 2000", 0, 2000, 0, -2, -2, -2, -2, -2},
      {"address -1", 0, -1, 0, -2, -2, -2, -2, -2},
      {"bit 8", 0, 0, 8, 0, -3, -3, 0, 0},
      {"bit 136", 0, 0, 136, 0, -3, -3, 0, 0},
  };
  for (const Case& c : cases) {
    std::int32_t i = c.inst, a = c.address, t = c.trigger;
    std::string n = "x";
    double v = 1;
    EXPECT_EQ(c.store, front.StoreParam(i, a, n, v)) << c.what;
    EXPECT_EQ(c.getVal, front.GetParamVal(i, a, v, t)) << c.what;
    EXPECT_EQ(c.getTrigger, front.GetTrigger(i, a, t)) << c.what;
    // A 0 in the table only means that the call succeeds; the byte itself is then 255, because the
    // store just before set all bits.
    EXPECT_EQ(c.getByte < 0 ? c.getByte : 255, front.GetTriggerByte(i, a)) << c.what;
    // A refused call must clear the caller's text and not leave the old one standing.
    std::string got = "kept?";
    EXPECT_EQ(c.getName, front.GetVBParamName(i, a, got)) << c.what;
    EXPECT_EQ(c.getName < 0 ? "" : "x", got) << c.what;
  }
}

TEST_F(ParamStoreBridgeTest, NamesAreBoundedAndResultsChecked) {
  // The recording library copies 30 bytes without an end and answers address * 100 as trigger byte.
  ParamStoreLibrary recorder(PARAMSTORE_RECORDER);
  // The fourth argument replaces the shared library, and the empty third one means that no message
  // handler is given.
  IParamStore front(config, status, {}, recorder);
  std::int32_t inst = 0, address = 1;
  std::string name;
  EXPECT_EQ(0, front.GetVBParamName(inst, address, name));
  EXPECT_EQ("ABCDEFGHIJKLMNOPQRSTUV", name) << "24 bytes read, blanks trimmed";
  EXPECT_EQ(100, front.GetTriggerByte(inst, address));
  // 400 * 100 = 40000 exceeds 32767, the largest signed 16-bit value, so the front must raise an
  // overflow instead of returning a wrapped number.
  address = 400;
  try {
    front.GetTriggerByte(inst, address);
    ADD_FAILURE() << "40000 is no 16-bit result";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(RuntimeError::Overflow, e.number());
  }
}

TEST_F(ParamStoreBridgeTest, WithoutTheLibraryEveryCallFailsNamingIt) {
  pcport::portlog::setSink(captureLine);
  ParamStoreLibrary missing("libParamStoreMissing.so");
  fillSerials();
  config->AutoSamplerIndex(1);
  IParamStore front(config, status, {}, missing);
  // Asking whether the library is installed answers false without throwing, and the instrument
  // limit is known without loading anything.
  EXPECT_FALSE(front.GetParamStoreInstalled());
  EXPECT_EQ(4, front.MaxInstruments());

  std::int32_t inst = 0, address = 1, trigger = 0;
  std::int16_t valve = 1;
  bool start = true;
  double value = 0;
  std::string text = "x";
  // Each member is wrapped in a function so that one loop can check them all for the same error;
  // the name only labels a failure.
  const std::vector<std::pair<const char*, std::function<void()>>> members{
      {"GetDLLVersion", [&] { front.GetDLLVersion(); }},
      {"StoreParam", [&] { front.StoreParam(inst, address, text, value); }},
      {"GetParamVal", [&] { front.GetParamVal(inst, address, value, trigger); }},
      {"GetTrigger", [&] { front.GetTrigger(inst, address, trigger); }},
      {"GetTriggerByte", [&] { front.GetTriggerByte(inst, address); }},
      {"GetVBParamName", [&] { front.GetVBParamName(inst, address, text); }},
      {"StoreSerialNumbers", [&] { front.StoreSerialNumbers(); }},
      {"UpdateExternalStatus", [&] { front.UpdateExternalStatus(); }},
      {"StoreAnalogInputAndVICIpos", [&] { front.StoreAnalogInputAndVICIpos(start); }},
      {"StoreCurrentValvePos", [&] { front.StoreCurrentValvePos(valve, text); }},
  };
  for (const auto& member : members) {
    try {
      member.second();
      ADD_FAILURE() << member.first << " did not fail";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(RuntimeError::FileNotFound, e.number()) << member.first;
      // The error's context must carry the loader's own message, which names the file that could
      // not be opened.
      EXPECT_NE(std::string::npos, e.context().find("libParamStoreMissing.so: cannot open shared object file"))
          << member.first << ": " << e.context();
    }
  }
  EXPECT_FALSE(front.GetParamStoreInstalled());
  // Each failing call above throws, but the missing library is logged a single time.
  ASSERT_EQ(1u, captured.size()) << "reported once";
  EXPECT_NE(std::string::npos, captured[0].find("libParamStoreMissing.so")) << captured[0];
}

// A library that cannot map its memory answers every call with its own error instead of a result.
TEST_F(ParamStoreBridgeTest, ALibraryWithoutItsMemoryIsNotInstalled) {
  ::setenv("PARAMSTORE_SEGMENT", "bad/name", 1);
  // Keeps the library's report in the test's own list; the lines are not compared here.
  pcport::portlog::setSink(captureLine);
  IParamStore front(config, status);
  EXPECT_FALSE(front.GetParamStoreInstalled());
  fillSerials();
  EXPECT_NO_THROW(front.StoreSerialNumbers()) << "refused stores are not examined";
}

// Builds the time from local clock fields, so the expected text holds in any time zone. Months
// count from 0, making 11 December, and -1 lets mktime work out daylight saving time itself.
std::time_t localTime(int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 16;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

TEST_F(ParamStoreBridgeTest, MyEventAppendsOneLinePerCall) {
  std::vector<std::pair<std::string, std::int32_t>> messages;
  IParamStore front(config, status, [&](const std::string& t, std::int32_t s) { messages.emplace_back(t, s); });
  // The clock refers to the variable, so assigning to now later moves the time that the front
  // sees.
  std::time_t now = localTime(14, 3, 7);
  OleDate::SetClock([&] { return now; });
  std::string run = "Run";
  front.MyEvent(run);
  const std::string path = env.config() + "/lumbrel/Event.txt";
  EXPECT_EQ(path, EventLogFile::Path());
  EXPECT_EQ("14:03:07_Run\r\n", testsupport::readFile(path));
  // This time is earlier than the first one, yet the line must still be appended after it: the
  // file follows the order of the calls.
  now = localTime(9, 0, 59);
  // Each CR and each LF turns into one blank, so "Stop\r\nnow\n" becomes "Stop  now " with two
  // blanks inside and one at the end, and the event stays on one line.
  std::string twoLines = "Stop\r\nnow\n";
  front.MyEvent(twoLines);
  EXPECT_EQ("14:03:07_Run\r\n09:00:59_Stop  now \r\n", testsupport::readFile(path));
  struct stat st {};
  ASSERT_EQ(0, ::stat(path.c_str(), &st));
  // The mask removes the file type bits. The log is for its owner alone: 0600 for the file and
  // 0700 for its folder.
  EXPECT_EQ(0600u, st.st_mode & 0777);
  ASSERT_EQ(0, ::stat((env.config() + "/lumbrel").c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  EXPECT_TRUE(messages.empty());
}

TEST_F(ParamStoreBridgeTest, MyEventReportsAFileItCannotOpen) {
  const std::string folder = env.config() + "/lumbrel";
  const std::string path = folder + "/Event.txt";
  const std::string elsewhere = env.dir() + "/elsewhere.txt";
  struct Case {
    const char* what;
    std::function<void()> prepare;
    int number;
  };
  // A link or a folder in the file's place gives 75. A plain file where the folder belongs makes
  // the path itself unusable and gives 76.
  const Case cases[] = {
      {"a link", [&] { testsupport::makeDirs(folder), ::symlink(elsewhere.c_str(), path.c_str()); }, 75},
      {"a folder", [&] { testsupport::makeDirs(path); }, 75},
      {"under a file", [&] { testsupport::makeDirs(env.config()), std::ofstream(folder) << "not a folder"; }, 76},
  };
  for (const Case& c : cases) {
    // Removes what the previous case left behind, whether that is a folder or a plain file of the
    // same name.
    std::filesystem::remove_all(folder);
    c.prepare();
    std::vector<std::pair<std::string, std::int32_t>> messages;
    IParamStore front(config, status, [&](const std::string& t, std::int32_t s) { messages.emplace_back(t, s); });
    std::string run = "Run";
    EXPECT_NO_THROW(front.MyEvent(run)) << c.what;
    ASSERT_EQ(1u, messages.size()) << c.what;
    // A position of 0 means that the message starts with this text; whatever follows is not
    // checked.
    EXPECT_EQ(0u, messages[0].first.find("MyEvent: Runtime error nr " + std::to_string(c.number) + "\r\n" +
                                         RuntimeError::describe(c.number)))
        << c.what << ": " << messages[0].first;
    EXPECT_EQ(16, messages[0].second) << c.what;
    // Without a message handler the failure must pass silently and still not throw.
    IParamStore silent(config, status);
    EXPECT_NO_THROW(silent.MyEvent(run)) << c.what;
  }
  EXPECT_FALSE(std::filesystem::exists(elsewhere)) << "the link was followed";
}

// The roots hand out a front on their shared configuration and status, whose messages reach the
// root's Message event.
TEST_F(ParamStoreBridgeTest, TheRootsFrontsWorkOnTheSharedObjects) {
  struct MessageLog : IInstrumentEvents {
    std::vector<std::pair<std::string, std::int32_t>> messages;
    void Message(const std::string& text, std::int32_t buttons) override { messages.emplace_back(text, buttons); }
  };
  auto log = std::make_shared<MessageLog>();
  auto root = createObject<IInstrument>();
  // The test keeps its own pointer to the log so that it can look at the messages afterwards.
  root->Events().advise(log);
  root->DConfig()->InstNrParamStore(2);
  root->DConfig()->InstrInfo()->InstSerialNumber(31337);
  root->DStatus()->InstrumentState(-1);
  root->IParamStore()->StoreSerialNumbers();
  root->IParamStore()->UpdateExternalStatus();

  // Makes the log path itself a folder, so opening the file fails with 75 as in the test before.
  testsupport::makeDirs(EventLogFile::Path());  // a folder where the log file belongs
  std::string run = "Run";
  root->IParamStore()->MyEvent(run);
  ASSERT_EQ(1u, log->messages.size());
  EXPECT_EQ(0u, log->messages[0].first.find("MyEvent: Runtime error nr 75\r\n")) << log->messages[0].first;
  EXPECT_EQ(16, log->messages[0].second);
  {
    auto configurator = createObject<IInstrConfig>();
    // The slot is changed through the instrument's configuration, but the configurator's front
    // does the storing. The serial number arriving in slot 3 shows that both work on one
    // configuration object.
    root->DConfig()->InstNrParamStore(3);
    configurator->IParamStore()->StoreSerialNumbers();
  }
  // Read after the configurator is gone: its records must stay in the store.
  const StoreImage image = readStore();
  EXPECT_EQ(31337, image.at(std::make_pair(2, 1200)).value);
  EXPECT_EQ(1, image.at(std::make_pair(2, 1220)).value);
  EXPECT_EQ(31337, image.at(std::make_pair(3, 1200)).value) << "the configurator's front, same configuration";

}

TEST_F(ParamStoreBridgeTest, MemberTableInInterfaceOrder) {
  IParamStore front(config, status);
  std::vector<std::string> names;
  for (const auto& m : front.memberTable().members()) names.push_back(m.name);
  // Compared as a list, so a member that moved fails the test just like one that is missing or
  // added.
  EXPECT_EQ((std::vector<std::string>{"MaxInstruments", "GetDLLVersion", "StoreParam", "GetParamVal", "GetTrigger",
                                      "GetTriggerByte", "GetVBParamName", "GetParamStoreInstalled",
                                      "StoreSerialNumbers", "UpdateExternalStatus", "StoreAnalogInputAndVICIpos",
                                      "StoreCurrentValvePos", "MyEvent"}),
            names);
  EXPECT_EQ(nullptr, front.memberTable().find("MaxInstruments", MemberTable::Kind::PropertyLet)) << "read-only";
}

}  // namespace
