// The configuration and status transfers through the real libAnalyzerClientDll.so against AnalyzerCore
// with its parameter server on the simulated IO controller (temporary root and port range): the
// instrument's own numbers preset by the parameter fixture, what the downloads wrote read back by the
// protocol's Python client (analyzer/Inst/tests/isrv_client.py).
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "ConfigTransfers.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "StatusTransfers.h"

#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <tuple>

namespace {

using namespace std::chrono_literals;
using linktest::Messages;
// (parameter, channel, step) → integer value, as the Python client read it.
using Key = std::tuple<int, int, int>;
using Values = std::map<Key, std::int32_t>;

// Both texts must stay within 40 characters: fixture() spreads them over 40 parameters, one
// character each, and would drop the rest.
constexpr const char* kColumn1 = "Column A";
constexpr const char* kColumn3 = "Mol sieve 3";

// The analyser's own numbers: channels 1 and 3, serial 12345, column limits and descriptions.
std::string fixture() {
  std::ostringstream j;
  j << R"({"values":[)";
  // Each call leaves a trailing comma, so entries can be added in any number and order; the last
  // comma is dealt with once, at the end.
  const auto value = [&](int parm, int channel, long integer, double real) {
    j << R"({"parameter":)" << parm << R"(,"channel":)" << channel << R"(,"integer":)" << integer << R"(,"real":)"
      << real << "},";
  };
  // n runs over the four channels, giving parameters 502 to 505; 502 and 504 get 1 (channels 1 and
  // 3 installed), 503 and 505 get 0.
  for (int n = 1; n <= 4; ++n) value(501 + n, 0, n == 1 || n == 3 ? 1 : 0, 0);
  value(601, 0, 12345, 0);
  value(870, 1, 150, 150.0);
  value(870, 3, 300, 300.0);
  // A description is stored one character code per parameter from 829 to 868, under its channel.
  // "Column A" has 8 characters, so it fills 829 to 836 and the remaining 32 are written as 0,
  // which leaves no old text behind. The cast to unsigned char keeps codes above 127 from turning
  // negative.
  for (const auto& [channel, text] : {std::pair<int, std::string>{1, kColumn1}, {3, kColumn3}})
    for (int k = 0; k < 40; ++k)
      value(829 + k, channel, k < static_cast<int>(text.size()) ? static_cast<unsigned char>(text[k]) : 0, 0);
  std::string s = j.str();
  // The comma after the last entry becomes the bracket that closes the array. This relies on at
  // least one entry having been written.
  s.back() = ']';
  return s + "}";
}

class TransfersOnAnalyzerCore : public coretest::OnAnalyzerCore {
 protected:
  void SetUp() override {
    // The file has to exist before the core starts, because the core gets its path through the
    // environment. The 5 passed as --fitted is 1 + 4, the bits of channels 1 and 3, and has to
    // agree with parameters 502 to 505 in the fixture.
    root_.writeFile("/fixture.json", fixture());
    // Channels 1 and 3 fitted on the IO controller, as the fixture reports them. The library's
    // settings and debug files go to its working folder.
    ASSERT_NO_FATAL_FAILURE(startCore({"--fitted", "5"}, {"ANALYZER_PS_FIXTURE=" + root_.path("/fixture.json")}));
    // The recorder is attached before connecting, so that messages raised during the connection
    // are kept for the tests as well.
    instrument_->Events().advise(recorder_);
    config_ = instrument_->DConfig();
    ASSERT_NO_FATAL_FAILURE(connectOverLoopback(config_));
  }
  // GoogleTest runs this even when SetUp stopped at a fatal failure, so it may meet a core that
  // never came up or a connection that was never made.
  void TearDown() override { disconnectAndStopCore(); }
  // The integers of `keys` as a second client (a reader) reads them one by one.
  Values readBack(const std::vector<Key>& keys) {
    // With -c, sys.argv[0] is "-c" itself, so the module folder is argv[1], the port argv[2], and
    // the keys start at argv[3]. The port is set on the module before the client is created. Each
    // key yields one line of five integers: parameter, channel, step, status and value.
    std::vector<std::string> argv{
        "/usr/bin/python3", "-c",
        "import sys; sys.path.insert(0, sys.argv[1]); import isrv_client as ic; ic.PORT = int(sys.argv[2])\n"
        "c = ic.Client(); assert c.login(1) == 0\n"
        "for k in sys.argv[3:]:\n"
        "    p, ch, st = map(int, k.split(':')); s, r, i = c.read_param(p, 0, ch, st)\n"
        "    print(p, ch, st, s, i)\n",
        testsupport::sourcePath("analyzer/Inst/tests"), std::to_string(ports_.port(6120))};
    // A key travels as colon-separated text: parameter 200 of channel 1, step 0, becomes
    // "200:1:0", which the script splits again.
    for (const auto& [p, ch, st] : keys)
      argv.push_back(std::to_string(p) + ":" + std::to_string(ch) + ":" + std::to_string(st));
    // ASSERT macros cannot be used in a function that returns a value, so a reader that fails is
    // only recorded as a failure here and the map comes back short or empty. Callers must not
    // assume that each key is present.
    testsupport::ChildProcess reader(argv);
    EXPECT_TRUE(reader.wait(20s));
    EXPECT_EQ(reader.exitCode(), 0) << reader.out() << reader.err();
    Values out;
    std::istringstream in(reader.out());
    int p, ch, st, status;
    std::int32_t integer;
    // Reading ends at the end of the output or at the first token that is not an integer. A value
    // with a non-zero status is still stored, but fails the test.
    while (in >> p >> ch >> st >> status >> integer) {
      EXPECT_EQ(status, 0) << p << "/" << ch;
      out[{p, ch, st}] = integer;
    }
    return out;
  }

  // The instrument is declared before config_, which is taken from it in SetUp; members are
  // destroyed in reverse order, so the configuration reference is released first.
  ComRef<IInstrument> instrument_ = createObject<IInstrument>();
  std::shared_ptr<linktest::MessageRecorder> recorder_ = std::make_shared<linktest::MessageRecorder>();
  ComRef<CConfig> config_;
};

TEST_F(TransfersOnAnalyzerCore, UploadThenDownloadsOnceInServiceMode) {
  // An error code can come back without any message, so the list is checked for being empty before
  // its first entry is printed.
  ASSERT_EQ(GC::UploadConfig(true, true), 0) << (recorder_->messages.empty() ? "" : recorder_->messages[0].first);
  const auto info = config_->InstrInfo();
  EXPECT_EQ(config_->Channel(1)->ChanInstalled(), true);
  EXPECT_EQ(config_->Channel(2)->ChanInstalled(), false);
  EXPECT_EQ(config_->Channel(3)->ChanInstalled(), true);
  EXPECT_EQ(config_->Channel(4)->ChanInstalled(), false);
  EXPECT_EQ(config_->Channel(1)->ChannelName(), kColumn1);
  EXPECT_EQ(config_->Channel(3)->ChannelName(), kColumn3);
  EXPECT_EQ(config_->Channel(1)->MaxColTempDbl(), 150.0);
  EXPECT_EQ(config_->Channel(3)->MaxColTempDbl(), 300.0);
  EXPECT_EQ(info->InstSerialNumber(), 12345);
  // The fixture presets no firmware number, so this value comes from the core itself.
  EXPECT_EQ(info->MPUFirmware(), 4.03312);
  EXPECT_NE(config_->HostNameOsprey(), "");
  EXPECT_NE(config_->InstrumentName(), "");

  const std::vector<Key> userKeys = {{9, 0, 0},   {2, 0, 0},   {3, 0, 0},   {943, 0, 0}, {200, 1, 0},
                                     {219, 1, 0}, {201, 1, 0}, {200, 3, 0}, {219, 3, 0}, {201, 3, 0}};
  // This snapshot is used twice: to choose a new value for continuous flow, and to prove that
  // refused downloads wrote nothing. Parameter 9 reading 1 makes the new setting false, any other
  // reading makes it true, so an accepted download has to change it.
  const Values before = readBack(userKeys);
  // A missing key would make before.at() throw below, so the test stops here if the reader did not
  // return them all.
  ASSERT_EQ(before.size(), userKeys.size());
  // What a user changed.
  config_->ContinuousFlow(before.at({9, 0, 0}) != 1);
  config_->FlushCycles(7);
  config_->ProtocolSelection(2);
  config_->PeakSimulation(true);
  config_->Channel(1)->ChanDisabled(false);
  config_->Channel(1)->CarrierGas(2);
  config_->Channel(3)->ChanDisabled(false);
  config_->Channel(3)->CarrierGas(1);
  config_->AutoSamplerIndex(0);
  config_->SamplerMaxStreams(5);
  config_->ModbusSerialBaudrate(19200);
  config_->ModbusSerialParity(2);
  config_->StartWhenExternalReadyIn(false);
  // No alarms and no timed events means that no relay is taken, which is what lets the digital
  // inputs start at point 1 in the values expected further down.
  config_->MaxRelayAlarms(0);
  config_->MaxTXEvents(0);
  config_->MaxDigitalInputs(3);
  config_->Max420mASignals(4);
  config_->MaxAnalogInputs(2);

  // Not in service mode: 70 reads 0, nothing is written.
  EXPECT_EQ(GC::DownloadConfigUser(), 70);
  // Both downloads are tried before the values are read back once, so the comparison covers either
  // of them having written something.
  EXPECT_EQ(GC::DownloadConfigAutomation(), 70);
  EXPECT_EQ(readBack(userKeys), before);

  // After this command the same two downloads that have just returned 70 are accepted; it has to
  // come before them and needs the open connection's handle.
  ASSERT_EQ(ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, 8), 0);
  ASSERT_EQ(GC::DownloadConfigUser(), 0) << (recorder_->messages.empty() ? "" : recorder_->messages[0].first);
  ASSERT_EQ(GC::DownloadConfigAutomation(), 0) << (recorder_->messages.empty() ? "" : recorder_->messages[0].first);
  // The main board's three digital inputs are the first ones (points 1-3): no relay in use before them.
  const Values user = readBack(userKeys);
  // The expected values follow the setters above: 3 holds the 7 flush cycles, 943 the protocol
  // selection 2, and 201 the carrier gas of each channel, 2 for channel 1 and 1 for channel 3.
  // Continuous flow is taken from the record because its new value depended on what was read
  // before.
  const Values want = {{{9, 0, 0}, config_->ContinuousFlow() ? 1 : 0},
                       {{2, 0, 0}, 1},
                       {{3, 0, 0}, 7},
                       {{943, 0, 0}, 2},
                       {{200, 1, 0}, 0},
                       {{219, 1, 0}, 1},
                       {{201, 1, 0}, 2},
                       {{200, 3, 0}, 0},
                       {{219, 3, 0}, 1},
                       {{201, 3, 0}, 1}};
  // Comparing whole maps also fails when a key is missing, not just when a value differs.
  EXPECT_EQ(user, want);
  const Values automation = readBack({{524, 0, 0}, {8000, 0, 0}, {8022, 0, 0}, {521, 0, 0}, {2046, 0, 0},
                                      {2048, 0, 0}, {2049, 0, 0}, {2050, 0, 0}, {2000, 0, 0}, {2054, 1, 0},
                                      {2054, 2, 0}, {2054, 3, 0}});
  // 524 holds the 5 streams, 8000 and 8022 the Modbus baud rate and parity, and 2048, 2049 and
  // 2050 the counts 3, 4 and 2 of inputs, 4-20 mA signals and analog inputs. In 2054 the channel
  // is the number of the input and the value its point, so three inputs starting at point 1 give
  // 1, 2, 3.
  const Values wantAutomation = {{{524, 0, 0}, 5},   {{8000, 0, 0}, 19200}, {{8022, 0, 0}, 2}, {{521, 0, 0}, 0},
                                 {{2046, 0, 0}, 0},  {{2048, 0, 0}, 3},     {{2049, 0, 0}, 4}, {{2050, 0, 0}, 2},
                                 {{2000, 0, 0}, 3},  {{2054, 1, 0}, 1},     {{2054, 2, 0}, 2}, {{2054, 3, 0}, 3}};
  EXPECT_EQ(automation, wantAutomation);

  // The upload reads back what the downloads wrote.
  config_->FlushCycles(0);
  // These fields are zeroed in the client's record only, with no download in between, so the 7, 5
  // and 3 expected below can come only from the analyser.
  config_->SamplerMaxStreams(0);
  config_->MaxDigitalInputs(0);
  ASSERT_EQ(GC::UploadConfig(true, true), 0);
  EXPECT_EQ(config_->FlushCycles(), 7);
  EXPECT_EQ(config_->SamplerMaxStreams(), 5);
  EXPECT_EQ(config_->MaxDigitalInputs(), 3);
  EXPECT_EQ(config_->Channel(1)->CarrierGas(), 2);
  EXPECT_TRUE(config_->PeakSimulation());
  // GoogleTest evaluates the streamed text only when the check fails, and then there is at least
  // one message, so indexing the first one needs no guard.
  EXPECT_TRUE(recorder_->messages.empty()) << recorder_->messages[0].first;
}

TEST_F(TransfersOnAnalyzerCore, UsbTableSingleReadsAndTheStatusPoll) {
  // The configuration is uploaded first so that the status calls below work on a record that knows
  // which channels are installed.
  ASSERT_EQ(GC::UploadConfig(true, true), 0);
  EXPECT_EQ(GC::UploadUSBConfiguration(), 0);
  EXPECT_EQ(config_->USBDeviceActualListSize(), 0);
  EXPECT_EQ(config_->USBDeviceMaximumListSize(), 3);
  // Both start with values that would fail the checks, so a call that returned 0 without storing
  // its result would be noticed.
  std::int32_t serial = 0, state = -1;
  EXPECT_EQ(GC::UploadInstSerial(serial), 0);
  EXPECT_EQ(serial, 12345);
  EXPECT_EQ(GC::UploadInstrumentState(state), 0);
  EXPECT_GE(state, 0);
  const auto status = instrument_->DStatus();
  EXPECT_EQ(GC::UploadStatus(), 0);
  // The state was read separately a moment earlier; the two agree only as long as the idle
  // instrument does not change state between the calls.
  EXPECT_EQ(status->InstrumentState(), state);
  EXPECT_EQ(GC::UploadStatusAdvanced(), 0);
  EXPECT_EQ(GC::UploadStatusSetpoints(), 0);
  EXPECT_TRUE(recorder_->messages.empty()) << recorder_->messages[0].first;
}

}  // namespace

#include "OneAnalysis.h"

namespace {

// The status poll after one finished analysis on the simulators with a channel board (three channels):
// every list answers 0 with the run's values (those of run_values.py, which the replay
// status_upload.py reads on the same kind of run): ready, no error, no run time, the method's set
// points, the zones at them and ready.
TEST(StatusPollAfterOneAnalysis, ThreeListsCarryTheRun) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::OneAnalysis analysis(root, ports);
  // Declared after the root, the ports and the analysis, so the process object is destroyed before
  // them on each way out of the test.
  std::unique_ptr<testsupport::ChildProcess> core;
  ASSERT_NO_FATAL_FAILURE(analysis.startCore(core));
  // The size must be taken before the run, as it is the baseline that waitForResults gets
  // afterwards.
  const long before = testsupport::OneAnalysis::fileSize(root.path("/var/halvex/ANALYSIS.DAT"));
  const std::string run = analysis.runOnce(*core);
  // runOnce returns text, so its failures cannot stop the test by themselves; HasFailure picks
  // them up, and the returned text is printed as the explanation.
  ASSERT_FALSE(HasFailure()) << run;
  analysis.waitForResults(before);

  ::setenv("XDG_CONFIG_HOME", (root.dir() + "/config").c_str(), 1);
  char cwd[4096];
  // getcwd returns the buffer it was given on success and null on failure, so comparing with cwd
  // checks the call. The folder is kept because chdir acts on the whole process and has to be
  // undone for later tests.
  ASSERT_EQ(::getcwd(cwd, sizeof cwd), cwd);
  std::string work = root.prepare("/pc/x");
  // Removing the two characters "/x" from the prepared path leaves the pc folder, which then
  // becomes the working folder.
  work.resize(work.size() - 2);
  ASSERT_EQ(::chdir(work.c_str()), 0);
  coretest::pingOff(work);
  ClientLibrary::Unbind();
  {
    // These objects live in an inner block so that their references are gone before the library is
    // unbound after it.
    auto instrument = createObject<IInstrument>();
    auto recorder = std::make_shared<linktest::MessageRecorder>();
    instrument->Events().advise(recorder);
    const auto config = instrument->DConfig();
    const auto status = instrument->DStatus();
    config->EthernetSelected(true);
    // The four parts are set one by one: the first is 127, the last 1 and the two between 0, which
    // is the loopback address.
    for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    ASSERT_EQ(GC::MakeConnection(1), 0);
    ASSERT_EQ(GC::UploadConfig(true, true), 0);
    // The sample line checks below make sense only with a heated inlet, so the test stops here if
    // the upload did not report one.
    ASSERT_TRUE(config->HeatedSampleInlet());
    EXPECT_EQ(GC::UploadStatus(), 0);
    EXPECT_EQ(GC::UploadStatusAdvanced(), 0);
    EXPECT_EQ(GC::UploadStatusSetpoints(), 0);
    EXPECT_TRUE(recorder->messages.empty()) << recorder->messages[0].first;
    EXPECT_EQ(status->InstrumentState(), 4);
    EXPECT_EQ(status->GeneralErrorState(), 0);
    EXPECT_EQ(status->CurrentRunTime(), 0);
    EXPECT_EQ(status->SampleLineSetTemp(), shortmethod::kSampleLineC);
    // Set points are compared exactly, while measured temperatures may be up to 1.0 away, since a
    // controlled zone moves around its set point.
    EXPECT_NEAR(status->SampleLineTemp(), shortmethod::kSampleLineC, 1.0);
    EXPECT_EQ(status->SampleLineTempState(), 1);
    // Indexed by channel number minus one. The first two channels use the short method's
    // constants; the third has its own set points, 80 and 100.
    const double columnSet[] = {shortmethod::kColumnC, shortmethod::kColumnC, 80.0};
    const double injectorSet[] = {shortmethod::kInjectorC, shortmethod::kInjectorC, 100.0};
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE(n);
      ASSERT_TRUE(config->Channel(n)->ChanInstalled());
      const auto ch = status->Channel(n);
      EXPECT_EQ(ch->ColumnSetTemp(), columnSet[n - 1]);
      EXPECT_NEAR(ch->ColumnTemp(), columnSet[n - 1], 1.0);
      EXPECT_EQ(ch->ColumnTempState(), 1);
      EXPECT_EQ(ch->ColumnPressState(), 1);
      EXPECT_FALSE(ch->DetectorOn());
      // Whether an injector is heated comes from the uploaded configuration, so its temperatures
      // are checked only on channels that report heating.
      if (config->Channel(n)->InjHeatEnabled()) {
        EXPECT_EQ(ch->InjectorSetTemp(), injectorSet[n - 1]);
        EXPECT_NEAR(ch->InjectorTemp(), injectorSet[n - 1], 1.0);
        EXPECT_EQ(ch->InjectorTempState(), 1);
      }
    }
    EXPECT_FALSE(config->Channel(4)->ChanInstalled());
    // The connection is closed and the library shut down while the instrument objects still exist;
    // unbinding follows after the block.
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
  }
  ClientLibrary::Unbind();
  if (::chdir(cwd) != 0) ADD_FAILURE() << "chdir back";
  ::unsetenv("XDG_CONFIG_HOME");
  core->signal(SIGTERM);
  EXPECT_TRUE(core->wait(20s));
}

}  // namespace

#include "RecordTestSupport.h"
#include "RuntimeError.h"

#include <cmath>
#include <dirent.h>
#include <fstream>

namespace {

// The transfers through the real library against client/tests/isrv_server.py in its scripted mode: it
// answers each list as the script says and keeps every list request, which config_status_requests.py
// (typed from the transfer tables) checks.
class TransfersOnScriptedServer : public ::testing::Test {
 protected:
  // `values`: [parm, channel, step, real, integer, status] rows; `lists`: the script's list behaviours.
  void start(const std::string& values, const std::string& lists = "{}") {
    // The server's log folder is created before its path goes into the script and the server is
    // started.
    testsupport::makeDirs(tmp_.dir() + "/lists");
    const std::string script = tmp_.dir() + "/script.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the server process opens it.
    std::ofstream(script) << R"({"log":")" << tmp_.dir() << R"(/lists","values":[)" << values << R"(],"lists":)"
                          << lists << "}";
    server_ = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", testsupport::sourcePath("client/tests/isrv_server.py"), std::to_string(ports_.port(6120)),
        script});
    // The connection below must not be tried before the server is up, so the start waits for its
    // "ready" line, and shows its error output if that never comes.
    ASSERT_TRUE(server_->waitForOutput("ready", 20s)) << server_->err();
    ::setenv("XDG_CONFIG_HOME", (tmp_.dir() + "/config").c_str(), 1);
    ASSERT_EQ(::getcwd(cwd_, sizeof cwd_), cwd_);
    ASSERT_EQ(::chdir(tmp_.dir().c_str()), 0);
    coretest::pingOff(tmp_.dir());
    ClientLibrary::Unbind();
    instrument_->Events().advise(recorder_);
    config_ = instrument_->DConfig();
    status_ = instrument_->DStatus();
    coretest::overLoopback(config_);
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    ASSERT_EQ(GC::MakeConnection(0), 0);
  }
  // This also runs when start() failed half way, so it restores the folder only if one was saved
  // and stops the server only if it was created.
  void TearDown() override {
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
    ClientLibrary::Unbind();
    if (cwd_[0] != '\0' && ::chdir(cwd_) != 0) ADD_FAILURE() << "chdir back";
    ::unsetenv("XDG_CONFIG_HOME");
    if (server_) {
      server_->signal(SIGTERM);
      server_->wait(10s);
      // The error output is examined after the wait, so that a fault printed while the server
      // shuts down is seen too.
      EXPECT_EQ(server_->err().find("FAULT"), std::string::npos) << server_->err();
    }
  }
  // The list calls the server kept from call `first` on, as the checker's arguments.
  std::string calls(int first, int count) const {
    // Each kept file adds a tab, its kind, a colon and its path. calls(10, 2) looks for 10.R,
    // 10.W, 11.R and 11.W in that order and skips those that do not exist, so a call may
    // contribute one file or both.
    std::string args;
    for (int k = first; k < first + count; ++k) {
      for (const char* kind : {"R", "W"}) {
        const std::string path = tmp_.dir() + "/lists/" + std::to_string(k) + "." + kind;
        if (testsupport::fileExists(path)) args += std::string("\t") + kind + ":" + path;
      }
    }
    return args;
  }
  int keptCalls() const {
    // Counts upwards from call 0 and stops at the first number with neither a read nor a write
    // file, so it relies on numbering without gaps: files for calls 0 to 5 give 6.
    int n = 0;
    while (testsupport::fileExists(tmp_.dir() + "/lists/" + std::to_string(n) + ".R") ||
           testsupport::fileExists(tmp_.dir() + "/lists/" + std::to_string(n) + ".W"))
      ++n;
    return n;
  }

  testsupport::PortRange ports_;
  testsupport::TempRoot tmp_;
  std::unique_ptr<testsupport::ChildProcess> server_;
  // An empty string means that no folder was saved yet; TearDown relies on this initial value.
  char cwd_[4096] = {};
  ComRef<IInstrument> instrument_ = createObject<IInstrument>();
  std::shared_ptr<linktest::MessageRecorder> recorder_ = std::make_shared<linktest::MessageRecorder>();
  ComRef<CConfig> config_;
  ComRef<CStatus> status_;
};

std::string row(int parm, int channel, int step, double real, long integer, int status = 0) {
  std::ostringstream r;
  // Seventeen significant digits are enough for a double to survive the way through text
  // unchanged, which the exact comparisons of 4.03312 and 1e300 need.
  r.precision(17);
  r << "[" << parm << "," << channel << "," << step << ",";
  // Python's JSON reader accepts NaN in exactly this spelling, but not the "nan" that a C++ stream
  // would print.
  if (std::isnan(real))
    r << "NaN";
  else
    r << real;
  r << "," << integer << "," << status << "]";
  return r.str();
}

TEST_F(TransfersOnScriptedServer, EveryListGoesOutAsItsTableSays) {
  // These rows decide what the checker is told below: firmware 4.03312, a heated inlet from 602, 2
  // boards from 42, 3 digital inputs from 2048 and 6 streams from 524.
  std::string v = row(500, 0, 0, 4.03312, 4) + "," + row(602, 0, 0, 0, 1) + "," + row(42, 0, 0, 0, 2) + "," +
                  row(2048, 0, 0, 0, 3) + "," + row(524, 0, 0, 0, 6);
  // Channels 1 to 4 are installed through 502 to 505. 879 gets n % 2, so channels 1 and 3 have a
  // heated injector and channels 2 and 4 do not.
  for (int n = 1; n <= 4; ++n) v += "," + row(501 + n, 0, 0, 0, 1) + "," + row(879, n, 0, 0, n % 2);
  v += "," + row(701, 2, 0, 0, 1);
  ASSERT_NO_FATAL_FAILURE(start(v));
  std::string cases;
  // Adds one line for the checker: label, JSON description, then the files of the named calls,
  // separated by tabs. It must run after the transfer it describes, because calls() includes only
  // files that already exist.
  const auto expect = [&](const std::string& label, const std::string& json, int first, int count) {
    cases += label + "\t" + json + calls(first, count) + "\n";
  };
  ASSERT_EQ(GC::UploadConfig(true, true), 0);
  // The upload takes calls 0 to 5. The numbers in the cases below build on this: the three status
  // lists are calls 6, 7 and 8, the user download 9, and the automation download 10 and 11. An
  // extra list call would shift all that follow.
  ASSERT_EQ(keptCalls(), 6);
  expect("upload", R"({"op":"upload","names":true,"wired":true,"firmware":4.03312,"boards":2,"installed":[1,2,3,4]})",
         0, 6);
  // The three status cases share this description. It has to match the scripted rows: injectors on
  // channels 1 and 3, and egc false only on channel 2, the one with a row for 701.
  const std::string channels =
      R"([{"n":1,"installed":true,"injector":true,"egc":true},{"n":2,"installed":true,"injector":false,"egc":false},)"
      R"({"n":3,"installed":true,"injector":true,"egc":true},{"n":4,"installed":true,"injector":false,"egc":true}])";
  ASSERT_EQ(GC::UploadStatus(), 0);
  expect("status", R"({"op":"status","heated":true,"channels":)" + channels + "}", 6, 1);
  ASSERT_EQ(GC::UploadStatusAdvanced(), 0);
  expect("advanced", R"({"op":"status_advanced","heated":true,"channels":)" + channels + "}", 7, 1);
  ASSERT_EQ(GC::UploadStatusSetpoints(), 0);
  expect("set points", R"({"op":"status_setpoints","heated":true,"channels":)" + channels + "}", 8, 1);
  // The records as uploaded go back; the scripted 70 reads 70 (not 0): the switch is open.
  config_->FlushCycles(4);
  config_->Channel(3)->ChanDisabled(true);
  // Channel 3 being disabled, the carrier gas 2 on channel 1 and the 4 flush cycles are the only
  // departures from the uploaded records, and they reappear in the JSON below.
  config_->Channel(1)->CarrierGas(2);
  ASSERT_EQ(GC::DownloadConfigUser(), 0);
  expect("user",
         R"({"op":"download_user","firmware":4.03312,"flush_cycles":4,"continuous_flow":false,"protocol":0,)"
         R"("peak_simulation":false,"channels":[{"n":1,"installed":true,"disabled":false,"carrier":2},)"
         R"({"n":2,"installed":true,"disabled":false,"carrier":0},{"n":3,"installed":true,"disabled":true,"carrier":0},)"
         R"({"n":4,"installed":true,"disabled":false,"carrier":0}]})",
         9, 1);
  ASSERT_EQ(GC::DownloadConfigAutomation(), 0);
  // No stream selector, no relay in use and no board of a known kind: the main board's inputs are
  // points 1-3.
  expect("automation",
         R"({"op":"download_automation","firmware":4.03312,"sampler":0,"external_stream":false,"max_streams":6,)"
         R"("selector_port":0,"lcd_port":0,"field_case_port":0,"modbus_port":0,"modbus_redundant":0,"baudrate":0,)"
         R"("databits":0,"stopbits":0,"parity":0,"com3":0,"com4":0,"external_ready":false,"alarms":0,"timed":0,)"
         R"("inputs":3,"outputs":0,"analog":0,"first_input":1,"first_write_ok":true})",
         10, 2);
  const std::string path = tmp_.dir() + "/cases.txt";
  std::ofstream(path) << cases;
  testsupport::ChildProcess checker(std::vector<std::string>{
      "/usr/bin/python3", testsupport::sourcePath("pc/instrumentlink/tests/config_status_requests.py"), "--cases", path});
  ASSERT_TRUE(checker.wait(20s));
  // Six cases were written: the upload, three status lists and two downloads. Checking the count
  // keeps a checker that skipped some of them from passing.
  EXPECT_EQ(checker.out(), "checked 6\n") << checker.err();
  EXPECT_TRUE(recorder_->messages.empty()) << recorder_->messages[0].first;
}

// Bad answers: a failed list stores nothing and is reported with the library's status; values that
// cannot become their field fail their list with overflow; garbage codes take the tables' fallbacks.
TEST_F(TransfersOnScriptedServer, BadAnswersLeaveTheRecordsAsTheyWere) {
  // The text rows mix valid and impossible character codes. For the column, 300, -5 and 65 must
  // give "A"; for the host name, 72, -5 and 73 must give "H", so the 73 after the bad code does
  // not appear.
  const std::string v = row(502, 0, 0, 0, 1) + "," + row(304, 1, 0, std::nan(""), 0) + "," +
                        row(870, 1, 0, 1e300, 0) + "," + row(829, 1, 0, 0, 300) + "," + row(830, 1, 0, 0, -5) + "," +
                        row(831, 1, 0, 0, 65) + "," + row(903, 0, 0, 0, 72) + "," + row(904, 0, 0, 0, -5) + "," +
                        row(905, 0, 0, 0, 73) + "," + row(500, 0, 0, 4.03312, 4) + "," +
                        row(42, 0, 0, 0, 2147483647) + "," + row(45, 0, 0, 0, -1);
  // Calls 0-4: the upload (no board); 5: status answered one item short; 6: a list status of 6; 7: NaN
  // in 304; 8: garbage.
  ASSERT_NO_FATAL_FAILURE(start(v, R"({"5":{"short":true},"6":{"status":6},"8":{"garbage":true}})"));
  ASSERT_EQ(GC::UploadConfig(true, true), 0);
  EXPECT_EQ(config_->Channel(1)->ChannelName(), "A");
  EXPECT_EQ(config_->HostNameOsprey(), "H");
  EXPECT_EQ(config_->Channel(1)->MaxColTempDbl(), 1e300);
  EXPECT_EQ(config_->TotalDetectedExtBoards(), 0) << "2^31-1 boards: out of range";
  EXPECT_EQ(config_->TotalDetectedDigOutputs(), 0) << "-1 outputs: out of range";
  status_->StoreErrorNr(0);
  // The whole status record is written out as bytes and kept, so later comparisons notice a change
  // in any field it stores, without naming the fields.
  const auto before = recordtest::bytesOf([&](std::int16_t n) { status_->DataPut(n, true); });
  struct Case {
    const char* name;
    std::int32_t result;  // -1: the library's own code for garbage, anything but 0 and 28
  };
  // The order is tied to the script: each UploadStatus makes one list call, so the first case
  // meets call 5 and the second call 6.
  for (const Case& c : std::vector<Case>{{"one item short", 1014}, {"list status 6", 6}}) {
    SCOPED_TRACE(c.name);
    // Emptied for each case, so that the comparison below sees exactly the one message of this
    // call.
    recorder_->messages.clear();
    EXPECT_EQ(GC::UploadStatus(), c.result);
    EXPECT_EQ(recordtest::bytesOf([&](std::int16_t n) { status_->DataPut(n, true); }), before);
    EXPECT_EQ(recorder_->messages, (Messages{{"Upload GC Status; ReadParamList error=" + std::to_string(c.result), 0}}));
  }
  // Call 7 is answered normally, but the NaN in 304 cannot be converted, so the failure arrives as
  // an exception with number 6 (overflow) instead of a return value. This differs from the list
  // status 6 above, which is returned and reported as a message.
  try {
    GC::UploadStatus();
    ADD_FAILURE() << "no overflow";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 6);
  }
  // The bytes are the same after the exception, so no value that was converted before the bad one
  // has reached the record.
  EXPECT_EQ(recordtest::bytesOf([&](std::int16_t n) { status_->DataPut(n, true); }), before);
  recorder_->messages.clear();
  // The exact code is not fixed, so it is kept to build the message expected below.
  const std::int32_t garbage = GC::UploadStatus();
  EXPECT_TRUE(garbage != 0 && garbage != 28) << garbage;
  EXPECT_EQ(recordtest::bytesOf([&](std::int16_t n) { status_->DataPut(n, true); }), before);
  EXPECT_EQ(recorder_->messages, (Messages{{"Upload GC Status; ReadParamList error=" + std::to_string(garbage), 0}}));
  // Five calls for the upload and one for each of the four status polls make 9, so no failed list
  // was requested a second time.
  EXPECT_EQ(keptCalls(), 9);
}

}  // namespace
