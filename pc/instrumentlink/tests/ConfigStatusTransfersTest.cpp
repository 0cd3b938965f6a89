// The configuration and status transfers of module GC against libFakeAnalyzerClientDll.so: the
// lists they send are checked by config_status_requests.py (typed from the transfer tables), the
// values they store, their fallbacks, the first-error store and what a failed list leaves.
#include "ClientLibrary.h"
#include "ConfigTransfers.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RecordTestSupport.h"
#include "RuntimeError.h"
#include "StatusTransfers.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

namespace {

using linktest::Messages;
using Bytes = std::vector<std::uint8_t>;

// Lies above the highest threshold probed in these cases, 4.0030405, so with this firmware the
// optional items of the configuration lists are sent. Cases that need a closed gate put a lower
// number in its place.
constexpr double kFirmwareAllGates = 4.03312;
// Too large for a 16-bit field. A case uses it either to provoke an overflow, as for a COM port,
// or to show that an out-of-range count is turned into 0 before it is converted, as for 2050.
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();

// Fixture shared by the tests here. It puts values into the fake client library, runs a GC
// transfer, and then looks at two things: the lists the fake recorded and the records of root_
// that the transfer wrote. TempRootFirst stands first among the bases because C++ constructs bases
// in that order, so it is complete before OnFake begins. The helpers are public because the
// arrange functions in the case tables are lambdas that receive the fixture as an argument.
class TransfersOnFake : protected fakeclient::TempRootFirst, public fakeclient::OnFake {
 public:  // the cases' arrange functions use the helpers
  void SetUp() override {
    OnFake::SetUp();
    // A fatal failure inside the base SetUp leaves only that function. Without this return the
    // next lines would go on to use root_ and the fake although their preparation had failed.
    if (HasFatalFailure()) return;
    config_ = root_->DConfig();
    status_ = root_->DStatus();
    info_ = config_->InstrInfo();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    // The lookup may give null and is not checked here. The one test that takes the link down
    // asserts the pointer before it calls it.
    setLinkDown_ = reinterpret_cast<void (*)(int)>(::dlsym(fake_.lib, "FakeClient_SetLinkDown"));
  }
  void set(std::uint32_t parm, std::uint32_t channel, std::int32_t integer, double real = 0.0, unsigned long status = 0,
           std::uint32_t step = 0) {
    // The fake takes its arguments in another order than this helper: channel and step before the
    // parameter, the real before the integer. An item carries both numbers, and the transfer under
    // test decides which of the two it reads. A status other than 0 makes that one item fail while
    // its value is still delivered.
    fake_.SetValue(0, channel, step, parm, real, integer, status);
  }
  void installed(std::initializer_list<int> channels) {
    // Channel n is announced by parameter 501 + n, so the four channels use 502 to 505. They are
    // zeroed first, which makes a call state the complete set: installed({1, 3}) leaves 503 and
    // 505 at 0 whatever was there before.
    for (int n = 1; n <= 4; ++n) set(501 + static_cast<std::uint32_t>(n), 0, 0);
    for (int n : channels) set(501 + static_cast<std::uint32_t>(n), 0, 1);
  }
  // This is the firmware the analyser reports, as a real. Downloads and status reads start from
  // the number in the record, so their tests set MPUFirmware directly.
  void firmware(double fw) { set(500, 0, 0, fw); }
  // The text's codes one per record: per parameter (first, first+1, ...) or per step.
  void codes(std::uint32_t first, const std::vector<std::int32_t>& c, bool byStep = false, std::uint32_t channel = 0) {
    // Column and host texts use consecutive parameters, instrument names and USB serials use the
    // steps of one parameter. For example codes(903, {65, 66}) fills 903 and 904, while codes(533,
    // {65, 66}, true) fills 533 at steps 0 and 1.
    for (std::size_t i = 0; i < c.size(); ++i) {
      if (byStep)
        set(first, channel, c[i], 0.0, 0, static_cast<std::uint32_t>(i));
      else
        set(first + static_cast<std::uint32_t>(i), channel, c[i]);
    }
  }
  std::vector<std::int32_t> textCodes(const std::string& s) {
    std::vector<std::int32_t> c;
    // The loop variable is unsigned so that a byte above 127 gives a code of 128 to 255. With a
    // signed char it would become negative, and a negative code has a meaning of its own in these
    // tests.
    for (unsigned char ch : s) c.push_back(ch);
    return c;
  }
  Bytes configBytes() const {
    // Serialises the whole configuration record, the extended part after the basic one, so that
    // two snapshots can be compared byte by byte. A field that changed unexpectedly shows up even
    // though no test names it.
    return recordtest::bytesOf([&](std::int16_t n) {
      config_->DataPut(n, true);
      config_->DataPutExt(n, true);
    });
  }
  Bytes statusBytes() const { return recordtest::bytesOf([&](std::int16_t n) { status_->DataPut(n, true); }); }
  int listCalls() const {
    int n = 0;
    // rfind with position 0 tests for a prefix, and the boolean adds 0 or 1. Single reads are
    // logged as ReadParam followed by a space, so they do not match and are not counted.
    for (const auto& c : fake_.calls()) n += c.rfind("ReadParamList", 0) == 0 || c.rfind("WriteParamList", 0) == 0;
    return n;
  }
  // Every list call since the last reset, to be checked by the Python table as case `caseJson`
  // (one run of the checker for all cases of a test, in checkRequests).
  void expectRequests(const std::string& label, const std::string& caseJson) {
    // One line of the checker's input: the label, the JSON and then one field per list, separated
    // by tabs. A tab or line break within the label or the JSON would therefore shift the fields.
    // Call this before the next resetFake, while the fake still holds the lists of the case.
    std::string line = label + "\t" + caseJson;
    // Counts the list calls alone, because listBytes is indexed by list and not by position in the
    // call log. It must advance only after the prefix test has accepted a call, or the bytes of
    // another list would be saved.
    int list = 0;
    for (const auto& c : fake_.calls()) {
      const bool read = c.rfind("ReadParamList", 0) == 0;
      if (!read && c.rfind("WriteParamList", 0) != 0) continue;
      const std::string path = tmp_.dir() + "/list" + std::to_string(savedLists_++);
      // The stream is a temporary and closes at the end of this statement, so the file is complete
      // on disk before the checker opens it. Binary mode keeps the record bytes unchanged.
      std::ofstream(path, std::ios::binary) << fake_.listBytes(list);
      ++list;
      line += std::string("\t") + (read ? "R:" : "W:") + path;
    }
    cases_.push_back(line);
  }
  void checkRequests() {
    const std::string path = tmp_.dir() + "/cases.txt";
    {
      // The surrounding block closes the file before the script is started. Left open, the last
      // lines could still sit in the stream's buffer and the script would see fewer cases.
      std::ofstream out(path);
      for (const auto& line : cases_) out << line << "\n";
    }
    int status = 0;
    std::string out = linktest::run(std::string(PYTHON) + " " + REQUESTS_SCRIPT + " --cases " + path + " 2>&1", &status);
    // The exit code is added to the text so that a script which printed the expected line but
    // ended with an error still fails the comparison below.
    if (status != 0) out += "(exit " + std::to_string(status) + ")";
    // The count is part of the expected text, so a case the script skipped is noticed as well as
    // one it rejected. The output of a mismatch appears in the failure message.
    EXPECT_EQ(out, "checked " + std::to_string(cases_.size()) + "\n");
    cases_.clear();
  }
  // The n-th list call (from 0) of either kind answers `status` without touching its records.
  void failListCall(int n, long status) {
    // The two functions share one counter because n numbers reads and writes together, starting
    // from this call and not from the last reset. With n = 2 the first two list calls succeed, the
    // third answers the status and the fourth succeeds again.
    failAt_ = n;
    failStatus_ = status;
    seen_ = 0;
    for (const char* fn : {"ReadParamList", "WriteParamList"}) {
      fake_.OnEnter(fn,
                    [](void* self) {
                      // The hook captures nothing and gets the fixture through the pointer
                      // registered with it. It must therefore be removed before the fixture goes
                      // away or the counters lose their meaning.
                      auto* t = static_cast<TransfersOnFake*>(self);
                      if (t->seen_++ == t->failAt_) {
                        // The hook runs on entry, so a result set here already applies to the call
                        // being entered. It is set for both functions because the hook is not told
                        // which of them called it.
                        t->fake_.SetResult("ReadParamList", t->failStatus_);
                        t->fake_.SetResult("WriteParamList", t->failStatus_);
                      } else {
                        // Needed for the calls after the failing one: a result that was set stays
                        // until it is cleared, and without this the whole remainder of the
                        // transfer would fail too.
                        t->fake_.ClearResult("ReadParamList");
                        t->fake_.ClearResult("WriteParamList");
                      }
                    },
                    this);
    }
  }
  void noFailure() {
    // The hooks go first and the results after them. Clearing the results is needed even without
    // hooks, because when the failing list was the last one no later call has cleared its result,
    // and some tests set a result directly.
    fake_.OnEnter("ReadParamList", nullptr, nullptr);
    fake_.OnEnter("WriteParamList", nullptr, nullptr);
    fake_.ClearResult("ReadParamList");
    fake_.ClearResult("WriteParamList");
  }
  void resetFake() {
    // Puts the fake back to a connected start without values, hooks or forced results. The records
    // and the message recorder are not touched, so a test that runs several cases has to set or
    // clear those itself. The connection made here is also the first entry of the new call log.
    noFailure();
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
  }

  // The I/O table is module state of its thread, built once: each automation download runs on a
  // thread of its own, with an instrument of its own set up by `setup`.
  std::int32_t automationDownload(const std::function<void(CConfig&)>& setup, Messages* messages = nullptr) {
    // A value no case expects, so a thread that ended before the download would not look like
    // success. The join below comes before result and messages are read, which is what makes
    // sharing them by reference free of a race.
    std::int32_t result = -1;
    std::thread([&] {
      auto root = createObject<IInstrument>();
      // The new instrument raises its own events, which the fixture's recorder does not hear. The
      // messages are handed out by copy because the recorder lives no longer than the thread.
      auto recorder = std::make_shared<linktest::MessageRecorder>();
      root->Events().advise(recorder);
      setup(*root->DConfig());
      result = GC::DownloadConfigAutomation();
      if (messages != nullptr) *messages = recorder->messages;
    }).join();
    return result;
  }

  // The records of root_, fetched once in SetUp. The GC calls on the main thread read and write
  // these same records, which is why a test can prepare a transfer and check it through them.
  // Automation downloads work on another instrument and leave them alone.
  ComRef<CConfig> config_;
  ComRef<CStatus> status_;
  ComRef<CInstrumentInfo> info_;
  void (*setLinkDown_)(int) = nullptr;
  // The number of the list call that shall fail and the number of list calls seen so far. Both
  // belong to failListCall and its hook; -1 matches no call.
  int failAt_ = -1, seen_ = 0;
  // Runs on through all cases of a test and is never set back, so the file of one list does not
  // overwrite another that checkRequests has yet to read.
  int savedLists_ = 0;
  std::vector<std::string> cases_;
  long failStatus_ = 0;
};

std::string upCase(const std::vector<int>& installed, bool names, bool wired, double fw, int boards) {
  std::ostringstream j;
  // Seventeen digits carry a double through text without loss. With the usual six, 3.3329937 and
  // 3.3329938 would both be written as 3.33299 and the checker could not tell which side of the
  // USB threshold a case is on.
  j.precision(17);
  j << R"({"op":"upload","names":)" << (names ? "true" : "false") << R"(,"wired":)" << (wired ? "true" : "false")
    << R"(,"firmware":)" << fw << R"(,"boards":)" << boards << R"(,"installed":[)";
  for (std::size_t i = 0; i < installed.size(); ++i) j << (i ? "," : "") << installed[i];
  j << "]}";
  return j.str();
}

// ---- what goes out

TEST_F(TransfersOnFake, UploadConfigSendsTheListsOfItsConfiguration) {
  struct Case {
    const char* name;
    std::vector<int> installed;
    bool names, wired;
    double firmware;
    int boards;  // what 42 reads
    // Differs from boards where firmware below 1.22 keeps 42 from being read. With 1.21, 42
    // holding 5 and a record count of 3, the last list has to address three boards.
    int listedBoards;  // the lists' expectation: the record's count when list 5 is not read
    std::int16_t recordBoards = 0;  // the count the record held before
  };
  // The thresholds are approached from both sides, such as 2.19 against 2.2 for the names, so a
  // comparison with the wrong operator or constant fails exactly one of the pair. The 192 items
  // for four channels with names are 48 for each. Record counts of 9 and -1 lie outside the board
  // table and must give no board item at all.
  const std::vector<Case> cases = {
      {"no channel: list 2 of 0 items, list 3 of 7", {}, true, true, kFirmwareAllGates, 0, 0},
      {"four channels with names: list 2 of 192", {1, 2, 3, 4}, true, true, kFirmwareAllGates, 2, 2},
      {"channels 1 and 3, no names, wireless, 8 boards", {1, 3}, false, false, kFirmwareAllGates, 8, 8},
      {"firmware 1.21: no 943, no list 5", {2}, true, true, 1.21, 3, 0},
      {"firmware 1.22: 943 and list 5", {2}, true, true, 1.22, 1, 1},
      {"firmware 1.21: the record's three boards", {}, true, true, 1.21, 5, 3, 3},
      {"a record's count of 9 addresses no board", {}, true, true, 1.21, 5, 0, 9},
      {"nor does -1", {}, true, true, 1.21, 5, 0, -1},
      {"firmware 2.19: no names", {}, true, true, 2.19, 0, 0},
      {"firmware 2.2: names", {}, true, true, 2.2, 0, 0},
      {"every gate closed", {4}, true, true, 2.0, 0, 0},
      {"Modbus parameter set", {4}, true, true, 2.00001, 0, 0},
      {"COM4 just below", {4}, true, true, 3.3027949, 0, 0},
      {"COM4", {4}, true, true, 3.302795, 0, 0},
      {"USB just below", {4}, true, true, 3.3329937, 0, 0},
      {"USB", {4}, true, true, 3.3329938, 0, 0},
      {"field case just below", {4}, true, true, 4.0030404, 0, 0},
      {"field case", {4}, true, true, 4.0030405, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetFake();
    // Set for each case because resetFake leaves the records alone, and the previous upload may
    // have stored a count of its own.
    config_->TotalDetectedExtBoards(c.recordBoards);
    // The helper takes an initializer list and cannot be given the vector of the case. It clears
    // the four channels here and the loop switches on those of the case.
    installed({});
    for (int n : c.installed) set(501 + static_cast<std::uint32_t>(n), 0, 1);
    firmware(c.firmware);
    set(42, 0, c.boards);
    EXPECT_EQ(GC::UploadConfig(c.names, c.wired), 0);
    expectRequests(c.name, upCase(c.installed, c.names, c.wired, c.firmware, c.listedBoards));
  }
  checkRequests();
}

// Both downloads are run for each case, with a fake reset between them so that the lists of the
// user download are not counted as automation lists. The expected JSON is written from the same
// values that were put into the records, and the checker derives the items from it.
TEST_F(TransfersOnFake, DownloadsSendTheSettingsOfTheRecords) {
  struct Case {
    const char* name;
    double firmware;
    std::int16_t flush;
    std::vector<std::array<int, 4>> channels;  // n, installed, disabled, carrier
    bool firstWriteFails;
  };
  const std::vector<Case> cases = {
      {"all gates, no flush cycle", kFirmwareAllGates, 0, {{1, 1, 0, 2}, {2, 0, 0, 1}, {3, 1, 1, 3}, {4, 1, 0, 0}}, false},
      {"firmware 1.21, flush 5", 1.21, 5, {{1, 1, 0, 1}}, false},
      {"Modbus and COM4 only", 3.302795, 7, {}, false},
      {"first automation write fails: the second holds 2000 only", kFirmwareAllGates, 0, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetFake();
    set(70, 0, 1);
    // A download takes the firmware from the record, so parameter 500 is not set in this test.
    info_->MPUFirmware(c.firmware);
    config_->ContinuousFlow(true);
    config_->FlushCycles(c.flush);
    config_->ProtocolSelection(3);
    config_->PeakSimulation(true);
    // Channels left out of the case must be off. The records keep what the previous case stored,
    // and its channels would otherwise appear in this list too.
    for (int n = 1; n <= 4; ++n) config_->Channel(n)->ChanInstalled(false);
    std::string channels;
    for (const auto& ch : c.channels) {
      const auto rec = config_->Channel(ch[0]);
      rec->ChanInstalled(ch[1] != 0);
      rec->ChanDisabled(ch[2] != 0);
      rec->CarrierGas(static_cast<std::int16_t>(ch[3]));
      channels += std::string(channels.empty() ? "" : ",") + R"({"n":)" + std::to_string(ch[0]) + R"(,"installed":)" +
                  (ch[1] ? "true" : "false") + R"(,"disabled":)" + (ch[2] ? "true" : "false") + R"(,"carrier":)" +
                  std::to_string(ch[3]) + "}";
    }
    ASSERT_EQ(GC::DownloadConfigUser(), 0);
    std::ostringstream j;
    j.precision(17);
    j << R"({"op":"download_user","firmware":)" << c.firmware << R"(,"flush_cycles":)" << c.flush
      << R"(,"continuous_flow":true,"protocol":3,"peak_simulation":true,"channels":[)" << channels << "]}";
    expectRequests(std::string(c.name) + " (user)", j.str());

    resetFake();
    set(70, 0, 1);
    // Every setting distinct; one BASIC board whose four alarm relays come first: the first
    // digital input is point 5.
    if (c.firstWriteFails) failListCall(0, 1014);
    // The settings made on config_ above do not reach this download, since it has an instrument of
    // its own. When the first write is made to fail, the second is still sent, but with 2000 alone
    // and no signal items; the result stays that of the first failure.
    const std::int32_t result = automationDownload([&](CConfig& config) {
      config.InstrInfo()->MPUFirmware(c.firmware);
      config.AutoSamplerIndex(1);
      config.ExternalStreamControl(false);
      config.SamplerMaxStreams(0);
      config.StreamSelectorComPort(11);
      config.LCDComport(12);
      config.FieldCaseComport(13);
      config.ModbusComPort(14);
      config.ModbusRedundantComport(15);
      config.ModbusSerialBaudrate(19200);
      config.ModbusSerialDatabits(8);
      config.ModbusSerialStopbits(2);
      config.ModbusSerialParity(1);
      config.PortTypeCOM3(3);
      config.PortTypeCOM4(4);
      config.StartWhenExternalReadyIn(true);
      config.MaxRelayAlarms(4);
      config.MaxTXEvents(0);
      config.MaxDigitalInputs(3);
      config.Max420mASignals(5);
      config.MaxAnalogInputs(6);
      config.TotalDetectedExtBoards(1);
      config.TypeBoard(0, 1);
    });
    EXPECT_EQ(result, c.firstWriteFails ? 1014 : 0);
    std::ostringstream a;
    a.precision(17);
    // These values repeat the setters above in another form, except for the last two. The 5 for
    // first_input is derived from the board and its relays, and first_write_ok tells the checker
    // whether signal items are to follow 2000.
    a << R"({"op":"download_automation","firmware":)" << c.firmware
      << R"(,"sampler":1,"external_stream":false,"max_streams":0,"selector_port":11,"lcd_port":12,)"
      << R"("field_case_port":13,"modbus_port":14,"modbus_redundant":15,"baudrate":19200,"databits":8,"stopbits":2,)"
      << R"("parity":1,"com3":3,"com4":4,"external_ready":true,"alarms":4,"timed":0,"inputs":3,"outputs":5,)"
      << R"("analog":6,"first_input":5,"first_write_ok":)" << (c.firstWriteFails ? "false" : "true") << "}";
    expectRequests(std::string(c.name) + " (automation)", a.str());
    noFailure();
  }
  checkRequests();
}

// Looks at the second write of the automation download in detail. With one board of type 1 and
// four relay alarms the points 1 to 4 are relays, so three inputs get the signals 5, 6 and 7. With
// no relay alarms the inputs start at point 1, and with eleven no input point is found and the
// count starts at 0.
TEST_F(TransfersOnFake, TheFirstDigitalInputNumbersTheSignals) {
  struct Case {
    const char* name;
    std::int16_t alarms, inputs;
    std::vector<std::int32_t> signals;
  };
  const std::vector<Case> cases = {
      {"first input point 5", 4, 3, {5, 6, 7}},
      {"no digital-input point: from 0", 11, 3, {0, 1, 2}},
      {"at most 16 inputs", 0, 20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
      {"no inputs: 2000 alone", 4, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetFake();
    set(70, 0, 1);
    const std::int32_t result = automationDownload([&](CConfig& config) {
      config.TotalDetectedExtBoards(1);
      config.TypeBoard(0, 1);
      config.MaxRelayAlarms(c.alarms);
      config.MaxDigitalInputs(c.inputs);
    });
    ASSERT_EQ(result, 0);
    ASSERT_EQ(fake_.ListCount(), 2);
    const std::string second = fake_.listBytes(1);
    // One record of 32 bytes for 2000 and one for each signal. This check is fatal because the
    // copies below read at offsets that exist only if the size is right.
    ASSERT_EQ(second.size(), 32 * (1 + c.signals.size()));
    ParamList r{};
    // The bytes lie in a string, which promises no alignment for the structure, so they are copied
    // out and not read through a cast pointer.
    std::memcpy(&r, second.data(), sizeof r);
    EXPECT_EQ(r.ParmID, 2000u);
    // The count is sent as configured. With 20 inputs 2000 still says 20, although only 16 signal
    // items follow.
    EXPECT_EQ(r.intvalue, c.inputs);
    for (std::size_t j = 0; j < c.signals.size(); ++j) {
      std::memcpy(&r, second.data() + 32 * (j + 1), sizeof r);
      EXPECT_EQ(r.ParmID, 2054u);
      // The channel is the number of the input, counted from 1, and the integer is the point it is
      // wired to. For signals 5, 6, 7 the records are 1 to 5, 2 to 6 and 3 to 7.
      EXPECT_EQ(r.Channel, j + 1);
      EXPECT_EQ(r.intvalue, c.signals[j]) << j;
    }
  }
}

// The status lists are chosen from the configuration records alone, without asking the analyser
// what is installed. In the last case channel 3 has its injector and electronic pressure flags set
// but is not installed, so the flags must not bring in any item.
TEST_F(TransfersOnFake, StatusListsFollowTheConfiguration) {
  struct Case {
    const char* name;
    bool heated;
    std::vector<std::array<int, 4>> channels;  // n, installed, injector, egc
  };
  const std::vector<Case> cases = {
      {"no channel, no heated inlet: three items, no set-point call", false, {}},
      {"heated inlet, four channels of every kind", true, {{1, 1, 1, 1}, {2, 1, 0, 1}, {3, 1, 1, 0}, {4, 1, 0, 0}}},
      {"channel 2 only", false, {{2, 1, 1, 0}, {3, 0, 1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    config_->HeatedSampleInlet(c.heated);
    for (int n = 1; n <= 4; ++n) config_->Channel(n)->ChanInstalled(false);
    std::string channels;
    for (const auto& ch : c.channels) {
      const auto rec = config_->Channel(ch[0]);
      rec->ChanInstalled(ch[1] != 0);
      rec->InjHeatEnabled(ch[2] != 0);
      rec->Egc(ch[3] != 0);
      channels += std::string(channels.empty() ? "" : ",") + R"({"n":)" + std::to_string(ch[0]) + R"(,"installed":)" +
                  (ch[1] ? "true" : "false") + R"(,"injector":)" + (ch[2] ? "true" : "false") + R"(,"egc":)" +
                  (ch[3] ? "true" : "false") + "}";
    }
    const std::string common = std::string(R"(,"heated":)") + (c.heated ? "true" : "false") + R"(,"channels":[)" +
                               channels + "]}";
    const std::vector<std::pair<const char*, std::function<std::int32_t()>>> ops = {
        {"status", GC::UploadStatus}, {"status_advanced", GC::UploadStatusAdvanced},
        {"status_setpoints", GC::UploadStatusSetpoints}};
    for (const auto& [op, call] : ops) {
      SCOPED_TRACE(op);
      // One reset per operation, so that the lists saved below belong to this operation only. With
      // no channel and no heated inlet the set-point operation makes no list call, and its line
      // for the checker then names no file.
      resetFake();
      EXPECT_EQ(call(), 0);
      // The common part begins with a comma and ends with the closing brace, so the operation's
      // name is all that has to be put in front of it.
      expectRequests(std::string(c.name) + " " + op, std::string(R"({"op":")") + op + "\"" + common);
    }
  }
  checkRequests();
}

// The number of calls is one for the sizes plus one for each entry read. A maximum of 20 is cut to
// 15 and gives 1 + 15 = 16. The loop follows the maximum and not the number of devices present:
// two devices still lead to fifteen entries, while no device leads to none.
TEST_F(TransfersOnFake, UsbTableReadsAtMostFifteenDevices) {
  struct Case {
    const char* name;
    double firmware;
    int actual, maximum;
    int calls;
  };
  const std::vector<Case> cases = {
      {"maximum 20 is 15: entries 0-14", kFirmwareAllGates, 2, 20, 16},
      {"no device: the sizes only", kFirmwareAllGates, 0, 3, 1},
      {"negative maximum: nothing addressed", kFirmwareAllGates, 1, -1, 1},
      {"firmware without USB devices: nothing", 3.3329937, 2, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetFake();
    info_->MPUFirmware(c.firmware);
    set(13000, 0, c.actual);
    set(13001, 0, c.maximum);
    EXPECT_EQ(GC::UploadUSBConfiguration(), 0);
    EXPECT_EQ(listCalls(), c.calls);
    // With the firmware gate closed no list goes out and the result is still 0, so there is
    // nothing to hand to the checker.
    if (c.calls > 0) {
      std::ostringstream j;
      j << R"({"op":"usb","actual":)" << c.actual << R"(,"maximum":)" << c.maximum << "}";
      expectRequests(c.name, j.str());
    }
  }
  checkRequests();
}

// ---- what comes back

TEST_F(TransfersOnFake, UploadConfigStoresEachValueAsItsTableSays) {
  // Channel 2 stays uninstalled on purpose of comparison: beside the values read for channels 1
  // and 3 it shows what an upload resets and what it leaves standing.
  installed({1, 3});
  firmware(kFirmwareAllGates);
  set(501, 0, 0, 1.5);
  set(506, 0, 0, 2.25);
  set(508, 0, 0, 3.5);
  // Channel 1: every option; channel 3: none, a carrier of 4 and a detector of 3.
  for (auto [parm, v] : std::vector<std::pair<std::uint32_t, std::int32_t>>{
           {219, 0}, {200, 1}, {879, 1}, {878, 1}, {701, 0}, {201, 3}, {875, 2}})
    set(parm, 1, v);
  // Mostly the opposite of channel 1, so a value stored under the wrong channel is noticed. The
  // carrier of 4 and the detector of 3 are outside their ranges and must arrive as 0. Note that
  // 701 works the other way round: 0 means Egc is true.
  for (auto [parm, v] : std::vector<std::pair<std::uint32_t, std::int32_t>>{
           {219, 1}, {200, 0}, {879, 0}, {878, 0}, {701, 1}, {201, 4}, {875, 3}})
    set(parm, 3, v);
  set(870, 1, 0, 150.0);
  set(870, 3, 0, 300.0);
  // Column codes: blanks, a NUL inside, a code of 300 (leaves the position NUL) and trailing blanks.
  codes(829, {32, 67, 49, 0, 300, 32, 65, 32, 32}, false, 1);
  codes(829, textCodes("Mol sieve 5A"), false, 3);
  set(826, 1, 11);
  set(715, 1, 12);
  set(827, 1, 13);
  set(828, 1, 14);
  set(826, 3, 31);
  set(828, 3, 34);
  set(9, 0, 1);
  set(602, 0, 1);
  set(2, 0, 1);
  set(3, 0, 4);
  set(601, 0, 12345);
  // Network: bytes from the lowest 192, 168, 0, 10.
  set(900, 0, 10 << 24 | 0 << 16 | 168 << 8 | 192);
  set(901, 0, static_cast<std::int32_t>(0x00FFFFFFu));
  set(902, 0, 1 << 24 | 0 << 16 | 0 << 8 | 127);
  // A host name ends at its first zero code, so the 67 behind it is ignored and the name is AB. A
  // column name behaves differently: there a zero only leaves its position out and the codes
  // behind it still count.
  codes(903, {65, 66, 0, 67});
  set(59, 0, 4096);
  set(943, 0, 2);
  codes(533, textCodes("Process GC"), true);
  // The code 256 fits no character and ends this text as a zero would, which gives NG and drops
  // the 65.
  codes(534, {78, 71, 256, 65}, true);
  set(38, 0, 1);
  set(525, 0, 0);
  set(10001, 0, 2);
  set(521, 0, 1);
  set(524, 0, 525);
  set(11001, 0, 3);
  set(8009, 0, 4);
  set(8010, 0, 5);
  set(8000, 0, 38400);
  set(8020, 0, 7);
  set(8021, 0, 1);
  set(8022, 0, 2);
  set(8500, 0, 1);
  set(8501, 0, 2);
  set(690, 0, 6);
  set(10101, 0, 6);
  set(45, 0, 66, 0, 17);
  set(85, 0, 67);
  set(48, 0, -1);
  set(42, 0, 2);
  set(2046, 0, 38);
  set(2047, 0, 7);
  set(2048, 0, 16);
  set(2049, 0, 20);
  set(2050, 0, kIntMax);
  set(43, 1, 1);
  set(44, 1, 3);
  set(43, 2, 2);
  set(44, 2, 5);
  // Old values that make a reset visible. After the upload the name of channel 2 is empty and its
  // CCSerial is 0, but its ChanPartNr is still 77. The entry of board 5 must be cleared although
  // only two boards are reported.
  config_->Channel(2)->ChannelName("kept");
  info_->Channel(2)->ChanPartNr(77);
  info_->Channel(2)->CCSerial(78);
  config_->TypeBoard(5, 9);
  // The address the session connects to, which the analyser's own report leaves alone.
  for (int k = 0; k < 4; ++k) config_->IPAddress(k, k == 0 ? "127" : k == 3 ? "1" : "0");

  // 45 failed: list 5 answers 28.
  ASSERT_EQ(GC::UploadConfig(true, true), 28);
  const auto c1 = config_->Channel(1);
  const auto c2 = config_->Channel(2);
  const auto c3 = config_->Channel(3);
  const auto i1 = info_->Channel(1);
  const auto i2 = info_->Channel(2);
  const auto i3 = info_->Channel(3);
  // Flags and integers are converted to double so that one table can hold them with the reals. The
  // conversion is exact for 32-bit integers, so comparing with equality below is sound.
  struct Expect {
    const char* what;
    double got, want;
  };
  // The limits differ from item to item: 66 is too many for 45 and gives 0, while 67 is accepted
  // for 85. Item 45 also came with status 17. That makes its list answer 28, but since its value
  // was rejected first, the status never reaches the first-error store.
  const std::vector<Expect> numbers = {
      {"ChanInstalled 1", c1->ChanInstalled() ? 1.0 : 0.0, 1},
      {"ChanInstalled 2", c2->ChanInstalled() ? 1.0 : 0.0, 0},
      {"ChanInstalled 3", c3->ChanInstalled() ? 1.0 : 0.0, 1},
      {"PeakSimulation: channel 3 reads 1", config_->PeakSimulation() ? 1.0 : 0.0, 1},
      {"ChanDisabled 1", c1->ChanDisabled() ? 1.0 : 0.0, 1},
      {"InjHeatEnabled 1", c1->InjHeatEnabled() ? 1.0 : 0.0, 1},
      {"BackflushEnabled 1", c1->BackflushEnabled() ? 1.0 : 0.0, 1},
      {"Egc 1 (701 = 0)", c1->Egc() ? 1.0 : 0.0, 1},
      {"Egc 3 (701 = 1)", c3->Egc() ? 1.0 : 0.0, 0},
      {"Egc 2 keeps the default", c2->Egc() ? 1.0 : 0.0, 1},
      {"CarrierGas 1", static_cast<double>(c1->CarrierGas()), 3},
      {"CarrierGas 3: 4 gives 0", static_cast<double>(c3->CarrierGas()), 0},
      {"DetectorType 1", static_cast<double>(c1->DetectorType()), 2},
      {"DetectorType 3: 3 gives 0", static_cast<double>(c3->DetectorType()), 0},
      {"MaxColTempDbl 1", c1->MaxColTempDbl(), 150},
      {"MaxColTempDbl 2: default", c2->MaxColTempDbl(), 180},
      {"MaxColTempDbl 3", c3->MaxColTempDbl(), 300},
      {"ContinuousFlow", config_->ContinuousFlow() ? 1.0 : 0.0, 1},
      {"HeatedSampleInlet", config_->HeatedSampleInlet() ? 1.0 : 0.0, 1},
      {"FlushCycles", static_cast<double>(config_->FlushCycles()), 4},
      {"MPUFirmware", info_->MPUFirmware(), kFirmwareAllGates},
      {"IOCFirmware", info_->IOCFirmware(), 1.5},
      {"IOEFirmware 1", i1->IOEFirmware(), 2.25},
      {"IOEFirmware 3", i3->IOEFirmware(), 3.5},
      {"ModuleSerialNumber 1", static_cast<double>(i1->ModuleSerialNumber()), 11},
      {"CCSerial 1", static_cast<double>(i1->CCSerial()), 12},
      {"AMPartNr 1", static_cast<double>(i1->AMPartNr()), 13},
      {"ChanPartNr 1", static_cast<double>(i1->ChanPartNr()), 14},
      {"ModuleSerialNumber 3", static_cast<double>(i3->ModuleSerialNumber()), 31},
      {"ChanPartNr 3", static_cast<double>(i3->ChanPartNr()), 34},
      {"CCSerial 2 (not installed): 0", static_cast<double>(i2->CCSerial()), 0},
      {"ChanPartNr 2 (not installed) kept", static_cast<double>(i2->ChanPartNr()), 77},
      {"InstSerialNumber", static_cast<double>(info_->InstSerialNumber()), 12345},
      {"DiskSize", static_cast<double>(info_->DiskSize()), 4096},
      {"ProtocolSelection", static_cast<double>(config_->ProtocolSelection()), 2},
      {"AutoSamplerIndex", static_cast<double>(config_->AutoSamplerIndex()), 1},
      {"ExternalStreamControl: 525 = 0 with a selector", config_->ExternalStreamControl() ? 1.0 : 0.0, 1},
      {"StreamSelectorComPort", static_cast<double>(config_->StreamSelectorComPort()), 2},
      {"StartWhenExternalReadyIn", config_->StartWhenExternalReadyIn() ? 1.0 : 0.0, 1},
      {"SamplerMaxStreams: above 524 gives 1", static_cast<double>(config_->SamplerMaxStreams()), 1},
      {"LCDComport", static_cast<double>(config_->LCDComport()), 3},
      {"ModbusComPort", static_cast<double>(config_->ModbusComPort()), 4},
      {"ModbusRedundantComport", static_cast<double>(config_->ModbusRedundantComport()), 5},
      {"ModbusSerialBaudrate", static_cast<double>(config_->ModbusSerialBaudrate()), 38400},
      {"ModbusSerialDatabits", static_cast<double>(config_->ModbusSerialDatabits()), 7},
      {"ModbusSerialStopbits", static_cast<double>(config_->ModbusSerialStopbits()), 1},
      {"ModbusSerialParity", static_cast<double>(config_->ModbusSerialParity()), 2},
      {"PortTypeCOM3", static_cast<double>(config_->PortTypeCOM3()), 1},
      {"PortTypeCOM4", static_cast<double>(config_->PortTypeCOM4()), 2},
      {"MainboardRevisionID", static_cast<double>(info_->MainboardRevisionID()), 6},
      {"FieldCaseComport", static_cast<double>(config_->FieldCaseComport()), 6},
      {"TotalDetectedDigOutputs: 66 gives 0", static_cast<double>(config_->TotalDetectedDigOutputs()), 0},
      {"TotalDetectedDigInputs: 67 is in range", static_cast<double>(config_->TotalDetectedDigInputs()), 67},
      {"TotalDetected420mA: -1 gives 0", static_cast<double>(config_->TotalDetected420mA()), 0},
      {"TotalDetectedExtBoards", static_cast<double>(config_->TotalDetectedExtBoards()), 2},
      {"MaxRelayAlarms 38", static_cast<double>(config_->MaxRelayAlarms()), 38},
      {"MaxTXEvents: 7 gives 0", static_cast<double>(config_->MaxTXEvents()), 0},
      {"MaxDigitalInputs 16", static_cast<double>(config_->MaxDigitalInputs()), 16},
      {"Max420mASignals 20", static_cast<double>(config_->Max420mASignals()), 20},
      {"MaxAnalogInputs: 2^31-1 gives 0", static_cast<double>(config_->MaxAnalogInputs()), 0},
      {"TypeBoard 0", static_cast<double>(config_->TypeBoard(0)), 1},
      {"BoardAddress 0", static_cast<double>(config_->BoardAddress(0)), 3},
      {"TypeBoard 1", static_cast<double>(config_->TypeBoard(1)), 2},
      {"BoardAddress 1", static_cast<double>(config_->BoardAddress(1)), 5},
      {"TypeBoard 5 cleared", static_cast<double>(config_->TypeBoard(5)), 0},
      // 45 failed with 17 but was out of range: not looked at.
      {"first-error store empty", static_cast<double>(status_->StoreErrorNr()), 0},
  };
  for (const auto& e : numbers) EXPECT_EQ(e.got, e.want) << e.what;
  // The column name of channel 1 traces as follows: the codes 32, 67, 49, 0, 300, 32, 65, 32, 32
  // lose the 0 and the 300, leaving blank, C, 1, blank, A and two blanks. Trimming both ends gives
  // C1 A, with the inner blank kept.
  const std::vector<std::pair<std::string, std::string>> texts = {
      {c1->ChannelName(), "C1 A"},
      {c2->ChannelName(), ""},  // reset by the defaults, not installed
      {c3->ChannelName(), "Mol sieve 5A"},
      {config_->ReportedIPAddress(0), "192"},
      {config_->ReportedIPAddress(1), "168"},
      {config_->ReportedIPAddress(2), "0"},
      {config_->ReportedIPAddress(3), "10"},
      {config_->IPAddress(0), "127"},
      {config_->IPAddress(3), "1"},
      {config_->SubnetMask(), "255.255.255.0"},
      {config_->Gateway(), "127.0.0.1"},
      {config_->HostNameOsprey(), "AB"},
      {config_->InstrumentName(), "Process GC"},
      {config_->InstrumentApplication(), "NG"},
  };
  for (const auto& [got, want] : texts) EXPECT_EQ(got, want);
  // The result 28 by itself raises no message. The one item that failed was not kept in the store,
  // and so there is nothing to report.
  EXPECT_TRUE(recorder_->messages.empty());
}

// Covers which codes end a text, which fallbacks apply and which failing item is remembered. An
// item enters the first-error store only if the transfer gets as far as using its value, so the
// same status 17 is stored in one case and ignored in the next.
TEST_F(TransfersOnFake, TextsAndTheFirstErrorStore) {
  struct Case {
    const char* name;
    // Runs after the common start has been set, so it may override it, for instance with another
    // firmware. An expected storedError of 0 means that nothing was kept, and storedParm is then
    // not compared.
    std::function<void(TransfersOnFake&)> arrange;
    std::function<std::string(const CConfig&)> field;
    std::string want;
    std::int32_t storedParm, storedError;
  };
  const std::vector<Case> cases = {
      {"host codes 65, 66, 0, 67 → AB; the failing 67 is not kept",
       [](TransfersOnFake& t) {
         // The three codes take 903 to 905. The failing item at 906 therefore lies behind the zero
         // that ended the name, and its status is not looked at.
         t.codes(903, {65, 66, 0});
         t.set(906, 0, 67, 0, 17);
       },
       [](const CConfig& c) { return c.HostNameOsprey(); }, "AB", 0, 0},
      {"a failing host code before the NUL is kept",
       [](TransfersOnFake& t) {
         t.codes(903, {65});
         // 904 comes before the end of the name, so both its value and its status are used: B
         // becomes part of the name and 904 with 17 goes into the store.
         t.set(904, 0, 66, 0, 17);
       },
       [](const CConfig& c) { return c.HostNameOsprey(); }, "AB", 904, 17},
      {"a host code of 300 ends the name like 0", [](TransfersOnFake& t) { t.codes(903, {72, 300, 73}); },
       [](const CConfig& c) { return c.HostNameOsprey(); }, "H", 0, 0},
      {"so does a code of -5", [](TransfersOnFake& t) { t.codes(903, {72, -5, 73}); },
       [](const CConfig& c) { return c.HostNameOsprey(); }, "H", 0, 0},
      {"a column code of -5 leaves its position empty",
       [](TransfersOnFake& t) {
         t.installed({4});
         t.codes(829, {65, -5, 66}, false, 4);
       },
       [](const CConfig& c) { return c.Channel(4)->ChannelName(); }, "AB", 0, 0},
      {"a name code of -5 ends the name", [](TransfersOnFake& t) {
         t.firmware(2.2);
         t.codes(534, {65, -5, 66}, true);
       },
       [](const CConfig& c) { return c.InstrumentApplication(); }, "A", 0, 0},
      {"twenty zero codes on 2.2 → Osprey-GC", [](TransfersOnFake& t) { t.firmware(2.2); },
       [](const CConfig& c) { return c.InstrumentName(); }, "Osprey-GC", 0, 0},
      {"a name item that fails is kept", [](TransfersOnFake& t) {
         t.firmware(2.2);
         // Step 19 is the last of the twenty codes. The text has already ended at the zero of step
         // 0, so the fallback name applies, yet the failure is kept. This differs from the host
         // name, where items behind the end are passed over.
         t.set(533, 0, 65, 0, 23, 19);
       },
       [](const CConfig& c) { return c.InstrumentName(); }, "Osprey-GC", 533, 23},
      {"firmware 2.19 → Osprey", [](TransfersOnFake& t) {
         // Below 2.2 the names are not requested. The codes set here must therefore have no
         // effect, and the name becomes Osprey and not Osprey-GC.
         t.firmware(2.19);
         t.codes(533, t.textCodes("Other"), true);
       },
       [](const CConfig& c) { return c.InstrumentName(); }, "Osprey", 0, 0},
      {"a code-page character", [](TransfersOnFake& t) { t.codes(903, {0xE9, 0x80}); },
       [](const CConfig& c) { return c.HostNameOsprey(); }, "\xC3\xA9\xE2\x82\xAC", 0, 0},
      {"45 = 66 failing: 0 and not kept",
       [](TransfersOnFake& t) {
         t.firmware(kFirmwareAllGates);
         t.set(45, 0, 66, 0, 17);
       },
       [](const CConfig& c) { return std::to_string(c.TotalDetectedDigOutputs()); }, "0", 0, 0},
      {"45 = 65 failing: stored and kept",
       [](TransfersOnFake& t) {
         // 65 is the highest count shown to be accepted for 45. One less than in the case before,
         // it is stored as it came and its failure is kept with it.
         t.firmware(kFirmwareAllGates);
         t.set(45, 0, 65, 0, 17);
       },
       [](const CConfig& c) { return std::to_string(c.TotalDetectedDigOutputs()); }, "65", 45, 17},
      {"525 = 0 with selector type 0: no external control",
       [](TransfersOnFake& t) {
         t.firmware(kFirmwareAllGates);
         t.set(38, 0, 0);
         t.set(525, 0, 0);
       },
       [](const CConfig& c) { return std::to_string(c.ExternalStreamControl() ? 1 : 0); }, "0", 0, 0},
      {"selector type 3 gives 0", [](TransfersOnFake& t) {
         t.firmware(kFirmwareAllGates);
         t.set(38, 0, 3);
         t.set(525, 0, 0);
       },
       [](const CConfig& c) { return std::to_string(c.AutoSamplerIndex()) + std::to_string(c.ExternalStreamControl() ? 1 : 0); },
       "00", 0, 0},
      {"a column code that fails is kept",
       [](TransfersOnFake& t) {
         t.installed({2});
         // 840 is the twelfth code of a column name that starts at 829. The other codes read 0 and
         // leave no trace, so the single B remains as the whole name.
         t.set(840, 2, 66, 0, 31);
       },
       [](const CConfig& c) { return c.Channel(2)->ChannelName(); }, "B", 840, 31},
      {"the first failure of the six lists is kept",
       [](TransfersOnFake& t) {
         t.installed({1});
         // 201 belongs to the second list and 601 to the third. Both fail, and the store must
         // still show 201 at the end, so a later list may not overwrite an earlier failure. The
         // carrier gas is stored in spite of its status.
         t.set(201, 1, 1, 0, 5);
         t.set(601, 0, 1, 0, 17);
       },
       [](const CConfig& c) { return std::to_string(c.Channel(1)->CarrierGas()); }, "1", 201, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetFake();
    installed({});
    // A firmware below the gates keeps the optional items out unless a case asks for them.
    // Together with no installed channel this leaves the item under test as the only one with a
    // remarkable value.
    firmware(1.0);
    // A number no case expects. Where the store should read 0 afterwards, that proves the upload
    // cleared it and did not merely leave it untouched.
    status_->StoreErrorNr(99);
    c.arrange(*this);
    const std::int32_t result = GC::UploadConfig(true, true);
    EXPECT_EQ(c.field(*config_), c.want);
    EXPECT_EQ(status_->StoreErrorNr(), c.storedError);
    // The result is checked only when a failure was stored. A list can also answer 28 for an item
    // that is not kept, so an empty store does not imply a result of 0.
    if (c.storedError != 0) {
      EXPECT_EQ(status_->StoreParmID(), c.storedParm);
      EXPECT_EQ(result, 28);
    }
  }
}

// For a failing item of an upload the operation returns 28 for its list, while the message gives
// the item's own status 17 and its parameter. The name in brackets has a generic form for 10101.
TEST_F(TransfersOnFake, AFailingItemIsReportedByItsNumberAndName) {
  struct Case {
    std::uint32_t parm, channel;
    const char* message;
  };
  const std::vector<Case> cases = {
      {219, 1, "Upload Config; Error=17 on paramID=219 (PARM_CM_TCD_SIMGRAM)"},
      {701, 1, "Upload Config; Error=17 on paramID=701 (PARM_CCEDS_EGC_IS_CONFIGURED)"},
      {10101, 0, "Upload Config; Error=17 on paramID=10101 (Read/Write Parameter 10101)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parm);
    resetFake();
    installed({1});
    // 10101 is requested only from firmware 4.0030405 on. With a lower number its failure could
    // not occur and that case would find no message.
    firmware(kFirmwareAllGates);
    set(c.parm, c.channel, 0, 0.0, 17);
    // The recorder is not emptied by resetFake, and the comparison below expects exactly one
    // message.
    recorder_->messages.clear();
    EXPECT_EQ(GC::UploadConfig(false, true), 28);
    EXPECT_EQ(recorder_->messages, (Messages{{c.message, 0}}));
    EXPECT_EQ(status_->StoreParmID(), static_cast<std::int32_t>(c.parm));
  }
}

TEST_F(TransfersOnFake, AFailedListLeavesItsFieldsAndTheDefaultsAsTheyWere) {
  // Distinct values everywhere, then an upload whose every list fails: only the defaults and the
  // board table (cleared before its list) change.
  const auto fill = [&] {
    // Values unlike the defaults, so that a reset and an untouched field can be told apart: Egc is
    // false against a default of true, and the column temperature is 222.5 against 180.
    for (int n = 1; n <= 4; ++n) {
      const auto ch = config_->Channel(n);
      ch->ChanInstalled(true);
      ch->ChanDisabled(true);
      ch->InjHeatEnabled(true);
      ch->BackflushEnabled(true);
      ch->Egc(false);
      ch->CarrierGas(3);
      ch->MaxColTempDbl(222.5);
      ch->ChannelName("column " + std::to_string(n));
      ch->DetectorType(2);
      info_->Channel(n)->IOEFirmware(1.5 * n);
      info_->Channel(n)->CCSerial(100 + n);
    }
    config_->ContinuousFlow(true);
    config_->HeatedSampleInlet(true);
    config_->PeakSimulation(true);
    config_->FlushCycles(9);
    config_->HostNameOsprey("host");
    config_->InstrumentName("name");
    config_->AutoSamplerIndex(2);
    config_->TotalDetectedExtBoards(2);
    config_->TypeBoard(0, 1);
    config_->BoardAddress(1, 7);
    // As parameter 500 is never read successfully here, this number stays in force and decides
    // which lists the upload attempts.
    info_->MPUFirmware(kFirmwareAllGates);
    info_->InstSerialNumber(4711);
  };
  fill();
  // Builds the expected state by hand. It names only what an upload resets before reading; fields
  // such as PeakSimulation, FlushCycles and DetectorType are absent because they keep their values
  // when their list fails. Column names are emptied only if the upload was asked for names.
  const auto defaults = [&](bool names) {
    config_->ContinuousFlow(false);
    config_->HeatedSampleInlet(false);
    for (int n = 1; n <= 4; ++n) {
      const auto ch = config_->Channel(n);
      ch->ChanInstalled(false);
      ch->ChanDisabled(false);
      ch->InjHeatEnabled(false);
      ch->BackflushEnabled(false);
      ch->Egc(true);
      ch->CarrierGas(0);
      ch->MaxColTempDbl(180.0);
      if (names) ch->ChannelName("");
    }
    // The whole table of eight entries is cleared although the record counts two boards, and that
    // count itself stays at 2.
    for (std::int16_t b = 0; b < 8; ++b) {
      config_->TypeBoard(b, 0);
      config_->BoardAddress(b, 0);
    }
  };
  for (const bool names : {true, false}) {
    for (const long status : {6L, 1014L, 1006L, 27L}) {
      SCOPED_TRACE(std::to_string(status) + (names ? " with names" : " without names"));
      resetFake();
      // The expected bytes are made on the same records the upload will use: fill, apply the
      // defaults, take the snapshot, and fill again as the starting point. Without the second fill
      // the upload would begin at the expected state, and missing resets would go unnoticed.
      fill();
      defaults(names);
      const Bytes want = configBytes();
      fill();
      // A direct result applies to every read until it is cleared, unlike failListCall, which lets
      // one call fail.
      fake_.SetResult("ReadParamList", status);
      EXPECT_EQ(GC::UploadConfig(names, true), status);
      EXPECT_EQ(configBytes(), want);
      // The status of a whole list is returned but is not an item's failure, so it does not go
      // into the store.
      EXPECT_EQ(status_->StoreErrorNr(), 0);
    }
  }
}

// One list at a time fails while the others deliver new values. Fields of the failed list keep the
// old value or the default set before the reading began, the other lists are stored as usual, and
// the result is the status of the failed one.
TEST_F(TransfersOnFake, AListThatFailsDoesNotStopTheLaterOnes) {
  struct Case {
    int failing;  // list call from 0
    const char* unchanged;
  };
  const std::vector<Case> cases = {{0, "installed"}, {1, "modules"}, {2, "information"},
                                   {3, "network"},   {4, "ports"},   {5, "boards"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unchanged);
    resetFake();
    installed({1});
    firmware(kFirmwareAllGates);
    set(201, 1, 2);
    set(601, 0, 12345);
    set(59, 0, 4096);
    set(10001, 0, 5);
    set(42, 0, 1);
    set(43, 1, 3);
    // What the records held before: everything else.
    info_->MPUFirmware(kFirmwareAllGates);
    // The old values 1, 2 and 3 differ from the new 12345, 4096 and 5, so each check below can
    // tell whether its list was stored.
    info_->InstSerialNumber(1);
    info_->DiskSize(2);
    config_->StreamSelectorComPort(3);
    // When the ports list fails, 42 is not stored and the board list falls back on this count.
    // With 1 it still asks for the first board, and the type 3 arrives in that case as well.
    config_->TotalDetectedExtBoards(1);
    recorder_->messages.clear();
    failListCall(c.failing, 1014);
    EXPECT_EQ(GC::UploadConfig(true, true), 1014);
    const bool installedRead = c.failing != 0;
    EXPECT_EQ(config_->Channel(1)->ChanInstalled(), installedRead);
    // Depends on two lists. If the first fails, no channel counts as installed and 201 is not
    // requested; if the second fails, it is requested but not stored. In both cases the default 0
    // remains.
    EXPECT_EQ(config_->Channel(1)->CarrierGas(), installedRead && c.failing != 1 ? 2 : 0);
    EXPECT_EQ(info_->InstSerialNumber(), c.failing == 2 ? 1 : 12345);
    EXPECT_EQ(info_->DiskSize(), c.failing == 3 ? 2 : 4096);
    EXPECT_EQ(config_->StreamSelectorComPort(), c.failing == 4 ? 3 : 5);
    // The fallback is 0 and not an old type, because the board table is cleared before its list is
    // read.
    EXPECT_EQ(config_->TypeBoard(0), c.failing == 5 ? 0 : 3);
    // Six calls in each case. Even when the installed list fails and no channel is left for the
    // second list, that list is still sent with no items.
    EXPECT_EQ(listCalls(), 6);
    // An upload of the configuration returns the status of a failed list without a message.
    // Downloads and status reads do raise one for the same kind of failure.
    EXPECT_TRUE(recorder_->messages.empty());
    noFailure();
  }
}

// A number that does not fit its field ends the call with a RuntimeError of number 6 and is not
// cut down to size. The table covers integers too large or too small for their field, reals beyond
// the range of their target, and NaN.
TEST_F(TransfersOnFake, ValuesThatCannotBecomeTheirFieldFailTheirListWithOverflow) {
  struct Case {
    const char* name;
    std::function<void(TransfersOnFake&)> arrange;
    std::function<std::int32_t()> call;
  };
  // Kept as a named object because the check after the call recognises the upload cases by the
  // type of this lambda.
  const auto upload = [] { return GC::UploadConfig(true, true); };
  const std::vector<Case> cases = {
      {"a COM port of 2^31-1", [](TransfersOnFake& t) { t.set(10001, 0, kIntMax); }, upload},
      {"a board type of 2^31-1", [](TransfersOnFake& t) {
         t.set(42, 0, 1);
         t.set(43, 1, kIntMax);
       }, upload},
      {"a carrier gas of -2^31", [](TransfersOnFake& t) {
         t.installed({1});
         t.set(201, 1, std::numeric_limits<std::int32_t>::min());
       }, upload},
      {"flush cycles of 2^31-1", [](TransfersOnFake& t) {
         t.set(2, 0, 1);
         t.set(3, 0, kIntMax);
       }, upload},
      {"a mainboard revision of 256", [](TransfersOnFake& t) { t.set(690, 0, 256); }, upload},
      {"column pressure NaN", [](TransfersOnFake& t) { t.set(304, 1, 0, std::nan("")); }, GC::UploadStatus},
      {"column pressure 1e300", [](TransfersOnFake& t) { t.set(304, 1, 0, 1e300); }, GC::UploadStatus},
      {"cabinet pressure 1e300", [](TransfersOnFake& t) { t.set(104, 0, 0, 1e300); }, GC::UploadStatusAdvanced},
      {"cleaning time of 2^31-1", [](TransfersOnFake& t) { t.set(96, 0, kIntMax); }, GC::UploadStatusAdvanced},
      {"set pressure NaN", [](TransfersOnFake& t) { t.set(209, 1, 0, std::nan("")); }, GC::UploadStatusSetpoints},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    resetFake();
    installed({});
    firmware(kFirmwareAllGates);
    // The status operations look at the records to choose their items, so channel 1 is installed
    // there and not through the fake. Egc is set so that its pressure items are requested.
    config_->Channel(1)->ChanInstalled(true);
    config_->Channel(1)->Egc(true);
    c.arrange(*this);
    // The list that fails is the last one its operation reads: nothing of it may be stored.
    const Bytes configBefore = configBytes();
    const Bytes statusBefore = statusBytes();
    try {
      // The call is expected to throw. Reaching the next line marks the case as failed but lets
      // the remaining cases run.
      c.call();
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 6);
    }
    // Left out for uploads, because they set defaults and store their earlier lists before
    // reaching the bad value, so their records do change. A status operation must convert the list
    // completely before it stores anything.
    if (c.call.target_type() != typeid(upload)) {
      EXPECT_EQ(configBytes(), configBefore);
      EXPECT_EQ(statusBytes(), statusBefore);
    }
  }
  // A real that stays a real is stored as it came.
  resetFake();
  installed({1});
  set(870, 1, 0, 1e300);
  EXPECT_EQ(GC::UploadConfig(true, true), 0);
  // This field is a double and needs no conversion, so the same 1e300 that overflows a pressure is
  // accepted here, with no limit applied.
  EXPECT_EQ(config_->Channel(1)->MaxColTempDbl(), 1e300);
}

// Both downloads first read parameter 70 and refuse with the result 70 unless it was read without
// error and is not 0. The value 2 is accepted, so the test is for zero and not for 1. A failed
// read counts as refusal even though it delivers a 1.
TEST_F(TransfersOnFake, DownloadsNeedTheServiceSwitch) {
  struct Case {
    const char* name;
    std::int32_t switchValue;
    unsigned long switchStatus;
    std::int32_t want;
  };
  const std::vector<Case> cases = {
      {"70 reads 0", 0, 0, 70}, {"70 fails", 1, 17, 70}, {"70 reads 1", 1, 0, 0}, {"70 reads 2", 2, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool automation : {false, true}) {
      resetFake();
      set(70, 0, c.switchValue, 0.0, c.switchStatus);
      // The 5 must survive a refused user download, since a download that has begun would clear
      // the store.
      status_->StoreErrorNr(5);
      recorder_->messages.clear();
      Messages messages;
      const std::int32_t result =
          automation ? automationDownload([](CConfig&) {}, &messages) : GC::DownloadConfigUser();
      EXPECT_EQ(result, c.want);
      // A permitted user download sends one list and an automation download two. A refused one
      // sends none.
      EXPECT_EQ(listCalls(), c.want == 0 ? (automation ? 2 : 1) : 0);
      // Entry 0 of the log is the connection made by resetFake, so entry 1 is the first thing the
      // download does. The switch must be read before any list is written.
      EXPECT_EQ(fake_.calls().at(1), "ReadParam h=1 0 0 0 70");
      if (c.want == 70) {
        EXPECT_TRUE(recorder_->messages.empty());
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(status_->StoreErrorNr(), 5) << "nothing begun";
      }
    }
  }
}

// A failure of the first write does not keep the second from being sent, and with either write
// failing the result is 1014. Two ways of failing are told apart: a write that fails as a whole,
// and a write in which a single item is refused.
TEST_F(TransfersOnFake, AutomationDownloadReturnsTheFirstFailureOfItsWrites) {
  struct Case {
    const char* name;
    int failing;  // write call from 0, -1 none
    std::int32_t want;
  };
  for (const auto& c : std::vector<Case>{{"both succeed", -1, 0}, {"first fails", 0, 1014}, {"second fails", 1, 1014}}) {
    SCOPED_TRACE(c.name);
    resetFake();
    set(70, 0, 1);
    if (c.failing >= 0) failListCall(c.failing, 1014);
    Messages messages;
    const std::int32_t result = automationDownload([](CConfig& config) { config.MaxDigitalInputs(2); }, &messages);
    EXPECT_EQ(result, c.want);
    // Also holds when the first write failed, because 2000 is sent in any case.
    EXPECT_EQ(fake_.ListCount(), 2);
    // A write that failed as a whole is named.
    if (c.failing >= 0)
      EXPECT_EQ(messages, (Messages{{"Download Config Automation; WriteParamList error=1014", 0}}));
    else
      EXPECT_TRUE(messages.empty());
    noFailure();
  }
  // An item refused in the first write: reported by the item, only 2000 follows.
  resetFake();
  set(70, 0, 1);
  // Refuses one item of the first write. The call then answers 28, the message names the item with
  // its own status 19, and the second write shrinks from three records to the single one for 2000.
  fake_.SetWriteStatus(0, 2048, 19);
  Messages messages;
  const std::int32_t result = automationDownload([](CConfig& config) { config.MaxDigitalInputs(2); }, &messages);
  EXPECT_EQ(result, 28);
  EXPECT_EQ(fake_.listBytes(1).size(), 32u);
  ASSERT_EQ(messages.size(), 1u);
  // Only the beginning is compared, up to the bracket that opens the parameter's name.
  EXPECT_EQ(messages[0].first.rfind("Download Config Automation; Error=19 on paramID=2048 (", 0), 0u)
      << messages[0].first;
}

// These operations read one parameter without a list. They therefore return the item's own status,
// 17, where a list would answer 28, and their messages carry the number without a name.
TEST_F(TransfersOnFake, SingleReadsOfSerialAndState) {
  std::int32_t serial = 5, state = 5;
  set(601, 0, 12345);
  set(102, 0, 4);
  // A successful read has to bring this back to 0, which shows that the single reads clear the
  // store before they start.
  status_->StoreErrorNr(9);
  EXPECT_EQ(GC::UploadInstSerial(serial), 0);
  EXPECT_EQ(serial, 12345);
  EXPECT_EQ(status_->StoreErrorNr(), 0);
  EXPECT_EQ(GC::UploadInstrumentState(state), 0);
  EXPECT_EQ(state, 4);
  EXPECT_TRUE(recorder_->messages.empty());

  set(601, 0, 777, 0.0, 17);
  set(102, 0, 3, 0.0, 17);
  EXPECT_EQ(GC::UploadInstSerial(serial), 17);
  // The two operations treat a failed read differently: the serial takes whatever integer came
  // with it, whereas the state keeps the caller's value. A caller of the serial must look at the
  // result before using the number.
  EXPECT_EQ(serial, 777) << "the integer as the read left it";
  EXPECT_EQ(status_->StoreParmID(), 601);
  EXPECT_EQ(status_->StoreErrorNr(), 17);
  state = 4;
  EXPECT_EQ(GC::UploadInstrumentState(state), 17);
  EXPECT_EQ(state, 4) << "set only on success";
  EXPECT_EQ(status_->StoreParmID(), 102);
  EXPECT_EQ(recorder_->messages, (Messages{{"Upload Instrument Serial#; Error=17 on paramID=601", 0},
                                           {"Upload Instrument State; Error=17 on paramID=102", 0}}));
  // The link gone: nothing written into the serial.
  ASSERT_NE(setLinkDown_, nullptr);
  setLinkDown_(1);
  serial = 5;
  EXPECT_EQ(GC::UploadInstSerial(serial), 1014);
  // The serial is set to 0 before the read, so the caller's 5 does not survive a read that
  // delivers nothing.
  EXPECT_EQ(serial, 0);
  // The switch belongs to the library and not to the fixture, so the link is put back up for
  // whatever runs next.
  setLinkDown_(0);
}

TEST_F(TransfersOnFake, UsbDevicesAndTheirSerialNumbers) {
  info_->MPUFirmware(kFirmwareAllGates);
  set(690, 0, 5);
  set(13000, 0, 2);
  set(13001, 0, 20);
  // The channel is the entry in the table and the step the position in the serial number. A serial
  // ends at its first zero or unusable code: 67, 0, 68 gives C, and 256, 69 gives an empty text.
  codes(13002, textCodes("AB12"), true, 0);
  set(13003, 0, 1);
  codes(13002, {67, 0, 68}, true, 1);
  set(13003, 1, 2);
  codes(13002, {256, 69}, true, 14);
  set(13003, 14, 1, 0.0, 17);
  // Old contents in all fifteen entries. The reported maximum of 20 is cut to 15, and entries 2 to
  // 13, for which nothing is set, must still be overwritten with empty texts although only two
  // devices are reported.
  for (std::int16_t e = 0; e < 15; ++e) {
    config_->USBDeviceSerialNumber(e, "old");
    config_->USBDeviceIsDetected(e, true);
  }
  status_->StoreErrorNr(3);
  status_->StoreParmID(99);
  EXPECT_EQ(GC::UploadUSBConfiguration(), 28);
  EXPECT_EQ(config_->USBDeviceMaximumListSize(), 15);
  EXPECT_EQ(info_->MainboardRevisionID(), 5);
  EXPECT_EQ(config_->USBDeviceSerialNumber(0), "AB12");
  EXPECT_TRUE(config_->USBDeviceIsDetected(0));
  EXPECT_EQ(config_->USBDeviceSerialNumber(1), "C");
  // The entry read a 2, and only 1 counts as detected. Entry 14 read a 1 with status 17 and is
  // stored as detected, while the failure shows in the result 28.
  EXPECT_FALSE(config_->USBDeviceIsDetected(1));
  EXPECT_EQ(config_->USBDeviceSerialNumber(14), "");
  EXPECT_TRUE(config_->USBDeviceIsDetected(14));
  for (std::int16_t e = 2; e < 14; ++e) EXPECT_EQ(config_->USBDeviceSerialNumber(e), "") << e;
  // The store is the caller's: kept.
  EXPECT_EQ(status_->StoreErrorNr(), 3);
  EXPECT_EQ(status_->StoreParmID(), 99);

  // A device list that fails stops the loop; the sizes list failing changes nothing.
  resetFake();
  set(13000, 0, 2);
  set(13001, 0, 4);
  recorder_->messages.clear();
  // Call 0 reads the sizes, call 1 entry 0, and call 2 fails on entry 1. The loop ends there, so
  // three calls are made where a maximum of 4 would have led to five.
  failListCall(2, 1014);
  EXPECT_EQ(GC::UploadUSBConfiguration(), 1014);
  EXPECT_EQ(listCalls(), 3);
  resetFake();
  const Bytes before = configBytes();
  fake_.SetResult("ReadParamList", 6);
  EXPECT_EQ(GC::UploadUSBConfiguration(), 6);
  EXPECT_EQ(configBytes(), before);
  EXPECT_TRUE(recorder_->messages.empty());
}

// ---- status

TEST_F(TransfersOnFake, StatusValuesAndTheirConversions) {
  // The configuration decides what is requested: the heated inlet brings in the sample line, and
  // channel 2 has no injector heating. The values for these items come from the fake below.
  config_->HeatedSampleInlet(true);
  config_->Channel(1)->ChanInstalled(true);
  config_->Channel(1)->InjHeatEnabled(true);
  config_->Channel(1)->Egc(true);
  config_->Channel(2)->ChanInstalled(true);
  config_->Channel(2)->Egc(true);
  // Chosen before the reads because pressures arrive in Pa and are converted to this unit as they
  // are stored. A later change of unit needs a new upload to take effect.
  config_->PressUnit(0);  // kPa
  set(102, 0, 4);
  set(132, 0, 17);
  set(161, 0, 55);
  set(100, 0, 0, 35.25);
  set(101, 0, 1);
  set(300, 1, 0, 80.5);
  set(301, 1, 1);
  set(302, 1, 0, 100.5);
  set(303, 1, 1);
  set(304, 1, 0, 123456.0);
  set(304, 2, 0, 100050.0);  // 1000500 / 1000 = 1000.5: halves to even, 100.0
  set(305, 1, 1);
  set(307, 1, 0, -0.125);
  set(103, 0, 31);
  set(104, 0, 0, 101.3255);  // kPa x 10^6 / 1000 = 101325.5: the even 101326 → 101.326
  set(105, 0, 0, 24.5);
  set(106, 0, 1);
  set(131, 0, 2);
  set(126, 0, 0, 3.5);
  set(127, 0, 0, 3.25);
  set(130, 0, 1);
  // The six analog inputs are the channels of one parameter and carry the values 5 to 10. Input 3
  // fails with 17 but still delivers its 7.
  for (std::uint32_t k = 1; k <= 6; ++k) set(2209, k, 0, 4.0 + k, k == 3 ? 17 : 0);
  set(96, 0, 120);
  set(308, 1, 45);
  set(313, 1, 0, 1.5);
  set(314, 1, 0, -1.5);
  set(312, 1, 0, 0.25);
  set(309, 1, 123456);
  set(310, 1, 2048);
  set(310, 2, 1024);
  set(1, 0, 0, 0.0);
  set(202, 1, 0, -5.0);
  set(202, 2, 0, 29.5);
  set(203, 1, 0, 32676.0);
  set(209, 1, 0, 150500.0);  // 150500 Pa → 150.5 kPa → the even 150
  set(209, 2, 0, 150600.0);
  set(215, 1, 1);
  set(215, 2, 2);

  // Neither of the next two operations clears the store, so it has to be empty here for the
  // failure of the analog input to be the first.
  status_->StoreErrorNr(0);
  EXPECT_EQ(GC::UploadStatus(), 0);
  EXPECT_EQ(GC::UploadStatusAdvanced(), 28);
  // The store and the message number this failure differently: 110 is kept for input 3, while the
  // message further down names 2209, the parameter that was actually read.
  EXPECT_EQ(status_->StoreParmID(), 110) << "analog input 3 under its own number";
  EXPECT_EQ(status_->StoreErrorNr(), 17);
  const auto s1 = status_->Channel(1);
  const auto s2 = status_->Channel(2);
  struct Expect {
    const char* what;
    double got, want;
  };
  // Column pressures are rounded to tenths: 123456 Pa is 1234.56 tenths of a kPa, which becomes
  // 1235 and so 123.5. Flags are true for exactly 1, so the 2 read for ExternalReadyIn gives
  // false. A sensitivity of 1024 is kept and one of 2048 becomes 0.
  std::vector<Expect> numbers = {
      {"InstrumentState", static_cast<double>(status_->InstrumentState()), 4},
      {"GeneralErrorState", static_cast<double>(status_->GeneralErrorState()), 17},
      {"CurrentRunTime", static_cast<double>(status_->CurrentRunTime()), 55},
      {"SampleLineTemp", status_->SampleLineTemp(), 35.25},
      {"SampleLineTempState", static_cast<double>(status_->SampleLineTempState()), 1},
      {"ColumnTemp 1", s1->ColumnTemp(), 80.5},
      {"ColumnTempState 1", static_cast<double>(s1->ColumnTempState()), 1},
      {"InjectorTemp 1", s1->InjectorTemp(), 100.5},
      {"InjectorTempState 1", static_cast<double>(s1->InjectorTempState()), 1},
      {"ColumnPressure 1: 123456 Pa in kPa", s1->ColumnPressure(), 123.5},
      {"ColumnPressure 2: halves to even", s2->ColumnPressure(), 100.0},
      {"ColumnPressState 1", static_cast<double>(s1->ColumnPressState()), 1},
      {"AutoZero 1", s1->AutoZero(), -0.125},
      {"CabinetTemp", static_cast<double>(status_->CabinetTemp()), 31},
      {"CabinetPress", status_->CabinetPress(), 101.326},
      {"PowerSupplyVolt", status_->PowerSupplyVolt(), 24.5},
      {"ExternalStart", status_->ExternalStart() ? 1.0 : 0.0, 1},
      {"ExternalReadyIn: 2 is not 1", status_->ExternalReadyIn() ? 1.0 : 0.0, 0},
      {"Battery1Supply", status_->Battery1Supply(), 3.5},
      {"Battery2Supply", status_->Battery2Supply(), 3.25},
      {"ExternalPowerSupplyOK", status_->ExternalPowerSupplyOK() ? 1.0 : 0.0, 1},
      {"AnalogInput 1", status_->AnalogInput(1), 5},
      {"AnalogInput 3 (failed, stored)", status_->AnalogInput(3), 7},
      {"AnalogInput 6", status_->AnalogInput(6), 10},
      {"CleaningTimeLeft", static_cast<double>(status_->CleaningTimeLeft()), 120},
      {"AmbientTemp 1", static_cast<double>(s1->AmbientTemp()), 45},
      {"TCDBridgeVoltPlus 1", s1->TCDBridgeVoltPlus(), 1.5},
      {"TCDBridgeVoltMin 1", s1->TCDBridgeVoltMin(), -1.5},
      {"TCDBridgeCurrent 1", s1->TCDBridgeCurrent(), 0.25},
      {"RawTCDsignal 1", static_cast<double>(s1->RawTCDsignal()), 123456},
      {"TCDSensitivity 1: 2048 gives 0", static_cast<double>(s1->TCDSensitivity()), 0},
      {"TCDSensitivity 2: 1024 stays", static_cast<double>(s2->TCDSensitivity()), 1024},
  };
  for (const auto& e : numbers) EXPECT_EQ(e.got, e.want) << e.what;

  // The set points clear the store first.
  EXPECT_EQ(GC::UploadStatusSetpoints(), 0);
  EXPECT_EQ(status_->StoreErrorNr(), 0);
  // The 30 is a replacement for unusable temperatures and not a lower limit: 0, -5 and 32676 are
  // replaced, but 29.5 stays as it is. Set pressures are rounded to whole kPa with halves going to
  // the even number, so 150.5 gives 150 and 150.6 gives 151.
  numbers = {
      {"SampleLineSetTemp: 0.0 gives 30", status_->SampleLineSetTemp(), 30},
      {"ColumnSetTemp 1: -5.0 gives 30", s1->ColumnSetTemp(), 30},
      {"ColumnSetTemp 2: 29.5 stays", s2->ColumnSetTemp(), 29.5},
      {"InjectorSetTemp 1: 32676 gives 30", s1->InjectorSetTemp(), 30},
      {"ColumnSetPressure 1: halves to even", s1->ColumnSetPressure(), 150},
      {"ColumnSetPressure 2", s2->ColumnSetPressure(), 151},
      {"DetectorOn 1", s1->DetectorOn() ? 1.0 : 0.0, 1},
      {"DetectorOn 2: 2 is not 1", s2->DetectorOn() ? 1.0 : 0.0, 0},
  };
  for (const auto& e : numbers) EXPECT_EQ(e.got, e.want) << e.what;

  // The tenths are rounded before the unit's own rounding: 1235499.6 → 1235500 → 1236 (not 1235).
  set(304, 1, 0, 123549.96);
  EXPECT_EQ(GC::UploadStatus(), 0);
  EXPECT_DOUBLE_EQ(s1->ColumnPressure(), 123.6);

  // psi: 304 of 100000 Pa → 14.5 psi.
  config_->PressUnit(1);
  set(304, 1, 0, 100000.0);
  EXPECT_EQ(GC::UploadStatus(), 0);
  // 100000 Pa are about 14.504 psi, which rounds to 14.5. The change of unit above is picked up by
  // the next upload without any other step.
  EXPECT_DOUBLE_EQ(s1->ColumnPressure(), 14.5);
  // One message for all the uploads of this test, raised by the failed analog input. The replaced
  // and rounded values are not reported.
  EXPECT_TRUE(recorder_->messages.size() == 1 && recorder_->messages[0].first.rfind(
                                                     "Upload GC Status Advanced; Error=17 on paramID=2209 (", 0) == 0)
      << (recorder_->messages.empty() ? "" : recorder_->messages[0].first);
}

TEST_F(TransfersOnFake, AFailedStatusListChangesNothingAndIsReported) {
  config_->HeatedSampleInlet(true);
  // Gives the three operations something to read. Without installed channels and a heated inlet
  // the set-point operation would make no list call and could not fail.
  for (int n = 1; n <= 4; ++n) {
    config_->Channel(n)->ChanInstalled(true);
    config_->Channel(n)->InjHeatEnabled(true);
  }
  struct Op {
    const char* text;
    std::int32_t (*call)();
    // True for the set points alone, which empty the first-error store before they read. The other
    // two leave it to their caller, so a failed list must not change it either.
    bool clearsStore;
  };
  const std::vector<Op> ops = {{"Upload GC Status", GC::UploadStatus, false},
                               {"Upload GC Status Advanced", GC::UploadStatusAdvanced, false},
                               {"Upload GC Status Setpoints", GC::UploadStatusSetpoints, true}};
  for (const auto& op : ops) {
    for (const long status : {6L, 1014L, 1006L, 27L}) {
      SCOPED_TRACE(std::string(op.text) + " " + std::to_string(status));
      resetFake();
      status_->StoreParmID(42);
      status_->StoreErrorNr(3);
      // Taken after the store has been given its values, so that these are part of the comparison.
      const Bytes before = statusBytes();
      recorder_->messages.clear();
      fake_.SetResult("ReadParamList", status);
      EXPECT_EQ(op.call(), status);
      Bytes after = statusBytes();
      if (op.clearsStore) {
        EXPECT_EQ(status_->StoreErrorNr(), 0);
        // The cleared error number is the one permitted difference. It is put back and the
        // snapshot taken again, so that the rest can be compared as for the other operations,
        // including the parameter number 42, which clearing leaves in place.
        status_->StoreErrorNr(3);
        after = statusBytes();
      }
      EXPECT_EQ(after, before);
      // Exactly one message, with the text of the operation and the status of the list. No
      // parameter is named because no item was read.
      EXPECT_EQ(recorder_->messages,
                (Messages{{std::string(op.text) + "; ReadParamList error=" + std::to_string(status), 0}}));
    }
  }
}

}  // namespace
