// The automation module's exchanges through the real client library against AnalyzerCore on the
// simulated IO controller, a relay stream selector of four streams configured in its database:
// processing state, automation status and clock as a PC poll reads them, the clock written (and a
// date that does not exist refused whole), then a sequence downloaded and uploaded back.
#include "AutomationLink.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"
#include "MainServer.h"

#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "StreamSelectorFixture.h"
#include "TempRoot.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

using namespace std::chrono_literals;
using Messages = std::vector<std::pair<std::string, std::int32_t>>;

// Keeps the messages the instrument raises in the order they arrive, each with its button value.
// The test compares the whole list with an empty one where nothing may be reported, and looks at
// the first entry where a refusal is expected.
struct AutomationRecorder : IInstrumentEvents {
  Messages messages;
  void Message(const std::string& text, std::int32_t buttons) override { messages.emplace_back(text, buttons); }
};

class AutomationOnAnalyzerCore : public ::testing::Test {
 protected:
  // The order matters: the database is configured before the simulated controller and the core
  // start, and the client connects only after the core has reported itself running. A fatal
  // assertion here skips the test body, but TearDown still runs.
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    // A fatal assertion inside a helper returns only from that helper, so the wrapper is needed to
    // stop SetUp as well.
    ASSERT_NO_FATAL_FAILURE(configureSelector(root_, SYS_STREAMER_TYPE_RELAYS_e));
    ioc_.start({"--fitted", "1", "--board", "0:3"});
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"},
        std::vector<std::string>{});
    // The core is a separate process, so connecting without this wait would race its start. If the
    // line does not come within 20 seconds, both of its output streams go into the failure text.
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied into a string at once, because the pointer from getenv may no longer be valid after
    // the setenv that follows.
    oldConfig_ = old != nullptr ? old : "";
    ::setenv("XDG_CONFIG_HOME", (root_.dir() + "/config").c_str(), 1);
    // getcwd returns the buffer it was given on success and null on failure, so comparing the
    // pointers checks the call.
    ASSERT_EQ(::getcwd(cwd_, sizeof cwd_), cwd_);
    std::string work = root_.prepare("/pc/x");
    // Cuts the two characters "/x" off the end, which leaves the pc directory itself to change
    // into.
    work.resize(work.size() - 2);
    ASSERT_EQ(::chdir(work.c_str()), 0);
    ClientLibrary::Unbind();
    ClientLibrary::ConnectionHandle() = 0;
    ClientLibrary::DataStreamHandle() = 0;

    instrument_ = createObject<IInstrument>();
    // Advised before the connection is made, so the empty message list expected after the status
    // poll also covers the connecting steps.
    instrument_->Events().advise(recorder_);
    config_ = instrument_->DConfig();
    config_->EthernetSelected(true);
    for (int i = 0; i < 4; ++i) config_->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    // Firmware with both automation gates.
    config_->InstrInfo()->MPUFirmware(4.0030570);
    MainServer::GetAppStatus()->EmuMode(false);
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    ASSERT_EQ(GC::MakeConnection(0), 0);
  }
  // The client is shut down while the core still runs, and only then is the core told to end. The
  // working directory and the environment belong to the whole process, so both are put back for
  // the tests that follow.
  void TearDown() override {
    ClientLibrary::shutdownGC();
    ClientLibrary::Unbind();
    // Reports without returning, so the environment is still restored and the core still stopped.
    if (::chdir(cwd_) != 0) ADD_FAILURE() << "chdir back";
    if (oldConfig_.empty())
      ::unsetenv("XDG_CONFIG_HOME");
    else
      ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
    // Null when SetUp stopped before the core was created.
    if (core_) {
      core_->signal(SIGTERM);
      EXPECT_TRUE(core_->wait(20s));
    }
  }

  // Members are destroyed in reverse order, so the core's process object goes before the simulated
  // controller, and both go before the directory and the ports they were started with.
  testsupport::PortRange ports_;
  testsupport::TempRoot root_;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<testsupport::ChildProcess> core_;
  std::string oldConfig_;
  char cwd_[4096] = {};
  ComRef<IInstrument> instrument_;
  std::shared_ptr<AutomationRecorder> recorder_ = std::make_shared<AutomationRecorder>();
  ComRef<CConfig> config_;
};

// The three parts share one connection, one status object and one recorder, so the messages are
// cleared before a part that checks them anew.
TEST_F(AutomationOnAnalyzerCore, StatusClockAndASequenceRoundTrip) {
  const auto status = instrument_->DAutomStatus();

  // ---- the status poll, without a stream selector on the PC's side first, then with it
  config_->AutoSamplerIndex(0);
  config_->ExternalStreamControl(false);
  EXPECT_EQ(Automation::UploadProcessingState(), 0);
  EXPECT_FALSE(status->InProcessingState());
  // A value planted so that the 0 expected below can only come from the poll and not from a fresh
  // object.
  status->RunMode(9);
  EXPECT_EQ(Automation::UploadAutomationStatus(), 0);
  EXPECT_EQ(status->RunMode(), 0) << "idle";
  EXPECT_GE(status->TimeBetweenRunsStatus(), 0.0);
  config_->AutoSamplerIndex(1);
  EXPECT_EQ(Automation::UploadAutomationStatus(), 0);
  EXPECT_GE(status->ValvePos(), 0);
  EXPECT_EQ(recorder_->messages, Messages{});

  // ---- the clock: read, written, and a date that does not exist refused whole
  ASSERT_EQ(Automation::UploadRealTimeClock(), 0);
  // Only the year is compared with the host's clock; month and day need only have been filled in.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  EXPECT_EQ(status->RTCYear(), local.tm_year + 1900);
  EXPECT_NE(status->RTCMonth(), 0);
  EXPECT_NE(status->RTCDay(), 0);
  // Puts the six parts into the status object, from which the download takes them, and returns the
  // download's result code.
  const auto setClock = [&](std::int16_t y, std::int16_t mo, std::int16_t d, std::int16_t h, std::int16_t mi,
                            std::int16_t s) {
    status->RTCYear(y);
    status->RTCMonth(mo);
    status->RTCDay(d);
    status->RTCHour(h);
    status->RTCMinute(mi);
    status->RTCSecond(s);
    return Automation::DownloadRealTimeClock();
  };
  EXPECT_EQ(setClock(2031, 3, 31, 10, 20, 30), 0);
  // Cleared so that the first entry looked at below belongs to the refused date.
  recorder_->messages.clear();
  // 2027 is not a leap year, so it has no 29 February.
  EXPECT_EQ(setClock(2027, 2, 29, 13, 14, 15), 28) << "the refused write, though command 13 succeeded";
  ASSERT_FALSE(recorder_->messages.empty());
  // rfind with position 0 can match only at the start, so this checks the beginning of the text
  // and leaves what follows the bracket open.
  EXPECT_EQ(recorder_->messages[0].first.rfind("Download Real Time Clock; Error=19 on paramID=517 (", 0), 0u)
      << recorder_->messages[0].first;
  // The status object still holds the refused parts from setClock; reading the clock again
  // replaces them with what the analyser reports.
  ASSERT_EQ(Automation::UploadRealTimeClock(), 0);
  EXPECT_FALSE(status->RTCYear() == 2027 && status->RTCMonth() == 2 && status->RTCDay() == 29);
  // The host's clock is never set here: the valid time reached the host-actions seam, once.
  std::tm valid{};
  // std::tm counts years from 1900 and months from 0, so March 2031 is year 131 and month 2.
  valid.tm_year = 2031 - 1900;
  valid.tm_mon = 2;
  valid.tm_mday = 31;
  valid.tm_hour = 10;
  valid.tm_min = 20;
  valid.tm_sec = 30;
  // A negative value lets mktime work out whether daylight saving applies on that date.
  valid.tm_isdst = -1;
  const std::string set = "set the clock to ";
  EXPECT_TRUE(core_->waitForOutput(set + std::to_string(static_cast<long long>(std::mktime(&valid))), 5s))
      << core_->err();
  const std::string log = core_->out() + core_->err();
  // The second search starts one character after the first hit, so finding nothing means the
  // phrase was logged once and the refused date never got that far.
  EXPECT_EQ(log.find(set, log.find(set) + 1), std::string::npos) << log;

  // ---- a sequence with unused lines in between, both blocks and their schedules
  config_->AutoSamplerIndex(1);
  config_->ExternalStreamControl(false);
  const auto main = instrument_->DAutomMain();
  const auto cal = instrument_->DAutomCalib();
  const auto vfy = instrument_->DAutomVerf();
  Automation::EmptySequence();
  struct SeqLine {
    std::int16_t runType, level;
    std::int32_t replicates;
    std::int16_t stream;
    double flush;
    std::int16_t slot;
  };
  // The second line has 0 replicates, which makes it the unused one: four lines are filled in and
  // three are expected back.
  const std::vector<SeqLine> sequence = {
      {1, 0, 2, 1, 30.0, 0}, {1, 0, 0, 2, 30.0, 0}, {2, 1, 1, 3, 45.0, 2}, {4, 2, 3, 4, 60.5, 0}};
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    const auto l = main->Table(static_cast<std::int32_t>(i));
    const SeqLine& s = sequence[i];
    l->RunType(s.runType);
    l->CalLevel(s.level);
    l->Replicates(s.replicates);
    l->Stream(s.stream);
    l->FlushTime(s.flush);
    l->Slot(s.slot);
  }
  struct BlockLine {
    std::int32_t replicates;
    std::int16_t level, rfType, stream;
    double flush;
    std::int16_t slot;
  };
  // The middle line has level -1 and is expected to drop out of the calibration block, although it
  // has two replicates.
  const std::vector<BlockLine> calibration = {{3, 1, 0, 4, 90.0, 0}, {2, -1, 0, 4, 90.0, 0}, {2, 2, 1, 3, 80.0, 1}};
  // As the replay: a verification line with level -1 and two replicates goes out and comes back.
  const std::vector<BlockLine> verification = {{2, -1, 0, 2, 20.0, 0}, {1, 1, 0, 2, 25.0, 3}};
  // Fills the table from index 0 upwards and leaves the lines after the last given one as
  // EmptySequence left them.
  const auto fillBlock = [](const ComRef<CAutomationVC>& b, const std::vector<BlockLine>& lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto l = b->Table(static_cast<std::int32_t>(i));
      l->Replicates(lines[i].replicates);
      l->CalLevel(lines[i].level);
      l->RFCalcType(lines[i].rfType);
      l->Stream(lines[i].stream);
      l->FlushTime(lines[i].flush);
      l->Slot(lines[i].slot);
    }
  };
  fillBlock(cal, calibration);
  fillBlock(vfy, verification);
  const auto p = main->Prop();
  p->TimeRunCycle(90.0);
  p->Repeats(4);
  p->IgnoreCycleTimeCalVerf(true);
  p->StreamHomePos(1);
  p->StreamAhead(true);
  cal->Prop()->StartOnSeqStart(true);
  // The two blocks get different criteria and schedule values, so settings landing in the wrong
  // block would show.
  cal->Prop()->BlockCriteria(1);
  cal->Prop()->OnTimeElapsed(24.0);
  cal->Prop()->OnFailure(true);
  vfy->Prop()->BlockCriteria(3);
  vfy->Prop()->CalFixedHour(6);
  vfy->Prop()->CalFixedMinute(30);
  vfy->Prop()->CalOnceEveryDays(7);
  recorder_->messages.clear();
  EXPECT_EQ(Automation::DownloadSequence(), 0);
  EXPECT_EQ(recorder_->messages, Messages{});

  // Every line and setting to something else; the upload brings back what the analyser holds.
  for (int i = 0; i < 100; ++i) main->Table(i)->Replicates(77);
  p->Repeats(9);
  p->TimeRunCycle(1.0);
  p->StreamAhead(false);
  ASSERT_EQ(Automation::UploadSequence(), 0);
  EXPECT_EQ(recorder_->messages, Messages{});
  EXPECT_EQ(status->SeqSteps(), 3);
  EXPECT_EQ(status->CALSteps(), 2);
  EXPECT_EQ(status->VFYSteps(), 2);
  const std::vector<SeqLine> usedSequence = {sequence[0], sequence[2], sequence[3]};
  for (std::size_t k = 0; k < usedSequence.size(); ++k) {
    SCOPED_TRACE("sequence line " + std::to_string(k + 1));
    const auto l = main->Table(static_cast<std::int32_t>(k));
    const SeqLine& s = usedSequence[k];
    EXPECT_EQ(l->RunType(), s.runType);
    EXPECT_EQ(l->CalLevel(), s.level);
    EXPECT_EQ(l->Replicates(), s.replicates);
    EXPECT_EQ(l->Stream(), s.stream);
    // Exact comparison is fine here, since 30.0, 45.0 and 60.5 have exact binary forms.
    EXPECT_EQ(l->FlushTime(), s.flush);
    EXPECT_EQ(l->Slot(), s.slot);
  }
  // Index 3 held level 2 before the download. Only three lines came back, so the upload has to
  // mark this one as unused with -1.
  EXPECT_EQ(main->Table(3)->CalLevel(), -1) << "beyond the analyser's lines";
  const auto checkBlock = [](const ComRef<CAutomationVC>& b, const std::vector<BlockLine>& lines, bool rf) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
      SCOPED_TRACE("block line " + std::to_string(k + 1));
      const auto l = b->Table(static_cast<std::int32_t>(k));
      EXPECT_EQ(l->Replicates(), lines[k].replicates);
      EXPECT_EQ(l->CalLevel(), lines[k].level);
      // Checked for the calibration block only; the verification call passes false.
      if (rf) {
        EXPECT_EQ(l->RFCalcType(), lines[k].rfType);
      }
      EXPECT_EQ(l->Stream(), lines[k].stream);
      EXPECT_EQ(l->FlushTime(), lines[k].flush);
      EXPECT_EQ(l->Slot(), lines[k].slot);
    }
  };
  checkBlock(cal, {calibration[0], calibration[2]}, true);
  checkBlock(vfy, verification, false);
  // Repeats, TimeRunCycle and StreamAhead were changed to 9, 1.0 and false before the upload, so
  // the values expected here must have come back from the analyser.
  EXPECT_EQ(p->Repeats(), 4);
  EXPECT_EQ(p->TimeRunCycle(), 90.0);
  EXPECT_TRUE(p->IgnoreCycleTimeCalVerf());
  EXPECT_TRUE(p->StreamAhead());
  EXPECT_EQ(p->StreamHomePos(), 1);
  EXPECT_TRUE(cal->Prop()->StartOnSeqStart());
  EXPECT_EQ(cal->Prop()->BlockCriteria(), 1);
  EXPECT_EQ(cal->Prop()->OnTimeElapsed(), 24.0);
  EXPECT_TRUE(cal->Prop()->OnFailure());
  EXPECT_EQ(vfy->Prop()->BlockCriteria(), 3);
  EXPECT_EQ(vfy->Prop()->CalFixedHour(), 6);
  EXPECT_EQ(vfy->Prop()->CalFixedMinute(), 30);
  EXPECT_EQ(vfy->Prop()->CalOnceEveryDays(), 7);
}

}  // namespace
