// The configurator's instrument commands over the real IGC front on the scripted client library:
// the connect-and-break bracket, upload, both downloads with their refusals and checks, pressure
// calibration, reboot, the Automation tab's counts, stream selector and board display, and the
// "Configure USB" table.
#include "ConfigInstrumentOps.h"
#include "UsbTable.h"

#include "ConfigTestSupport.h"
#include "FakeClientTestSupport.h"
#include "IInstrConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace configurator;
using workbench::MsgAnswer;
using workbench::MsgButtons;
using workbench::MsgIcon;

// The presenter and the commands both get this name, so it turns up inside expected texts such as
// "Exit now configuration and then reboot Lindra!".
const std::string kName = "Lindra";

// Answers the boxes from a script (then OK) and keeps what was shown.
class ScriptedMessages : public configtest::RecordingMessages {
 public:
  // The box is recorded before onShow runs, so a hook already finds it in shown. Answers are used
  // up from the front: with {OK, Cancel} the first box gets OK, the second Cancel, and a third
  // falls back to OK.
  MsgAnswer show(const std::string& text, MsgButtons b, MsgIcon icon, const std::string& title) override {
    RecordingMessages::show(text, b, icon, title);
    if (onShow) onShow();
    if (answers.empty()) return MsgAnswer::OK;
    const MsgAnswer a = answers.front();
    answers.erase(answers.begin());
    return a;
  }
  std::vector<MsgAnswer> answers;
  // Runs inside show, before the answer is returned, so a test can sample the state of the client
  // library at the moment a box is up. Left empty, it is skipped.
  std::function<void()> onShow;
};

// Bases are constructed in the order written and before the members, so TempRootFirst is in place
// before root_ exists. The members then build on one another from top to bottom, and the window
// and commands are made in SetUp once the record is filled.
class OpsOnFake : public fakeclient::TempRootFirst, public ::testing::Test {
 public:
  void SetUp() override {
    // A fatal failure here makes the framework skip the test body, so no test goes on to call
    // through a library that did not load.
    ASSERT_NE(fake_.lib, nullptr) << ::dlerror();
    storeMode_ = reinterpret_cast<void (*)(int)>(::dlsym(fake_.lib, "FakeClient_SetStoreMode"));
    storeMode_(1);
    set(70, 0, 1);  // service switch open
    installedOnInstrument({1, 2, 3, 4});
    CConfig& r = cfg();
    r.InstrInfo()->InstSerialNumber(4711);
    r.InstrInfo()->MPUFirmware(31279.0);
    // Gives 10.1.1.1. The first byte must not be 0, because the commands end before any library
    // call on such an address.
    for (int b = 0; b < 4; ++b) r.IPAddress(b, b == 0 ? "10" : "1");
    for (int c = 1; c <= 4; ++c) r.Channel(c)->ChanInstalled(true);
    // 0 means that no port has the function, so each port row of the window starts on its first
    // entry.
    r.StreamSelectorComPort(0), r.LCDComport(0), r.ModbusComPort(0), r.ModbusRedundantComport(0), r.FieldCaseComport(0);
    r.ModbusSerialBaudrate(9600), r.PortTypeCOM3(3), r.PortTypeCOM4(3);
    // The window is loaded from the record, so it has to come after the record is filled, and the
    // commands after that because they are built from *form_.
    form_ = std::make_unique<ConfigPresenter>(ConfigPresenter::Parts{root_, messages_, kName, "Lumbrel", "op"}, 3, 4711, [] {});
    form_->Load(1.02015);
    // The second callback stands in for waiting: the milliseconds asked for are added to slept_,
    // so a calibration with a pause finishes at once and the pause can still be checked.
    ops_ = std::make_unique<InstrumentOps>(InstrumentOps::Parts{*form_, root_, messages_, kName, [this] { ++events_; },
                                                                [this](int ms) { slept_ += ms; }});
    // Whatever loading the window showed or called is dropped here, so tests count only the boxes
    // and library calls of their own commands. The scripted values are then put back, as they have
    // to be in place after the Reset.
    messages_.shown.clear();
    fake_.Reset();
    storeMode_(1);
    set(70, 0, 1);
    installedOnInstrument({1, 2, 3, 4});
  }
  // Mind the order: the parameter comes first here but fourth in SetValue, and the integer comes
  // before the real. set(500, 0, 0, 1.21) therefore scripts the real value 1.21 with integer 0.
  // The third index stays 0, so character arrays need SetValue directly.
  void set(std::uint32_t parm, std::uint32_t channel, std::int32_t integer, double real = 0.0, unsigned long st = 0) {
    fake_.SetValue(0, channel, 0, parm, real, integer, st);
  }
  // Channel n is reported by parameter 501 + n. All four are cleared first, so a call replaces the
  // earlier set: {1, 3} leaves 502 and 504 at 1 and 503 and 505 at 0.
  void installedOnInstrument(std::initializer_list<int> channels) {
    for (int n = 1; n <= 4; ++n) set(501 + static_cast<std::uint32_t>(n), 0, 0);
    for (int n : channels) set(501 + static_cast<std::uint32_t>(n), 0, 1);
  }
  CConfig& cfg() { return *root_.DConfig(); }
  ConfigControls& c() { return form_->controls(); }
  // Matches at position 0 only and keeps the order of the calls, so element 0 is the first such
  // call since the last Reset of the fake.
  std::vector<std::string> callsStarting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& call : fake_.calls())
      if (call.rfind(prefix, 0) == 0) out.push_back(call);
    return out;
  }
  int count(const std::string& prefix) const { return static_cast<int>(callsStarting(prefix).size()); }
  // Every command leaves no connection and no started library behind, and the frames enabled.
  void expectClosed(bool startFailed = false) {
    // The object's own view of its connection is checked as well as the calls the library saw,
    // since either could be right without the other.
    EXPECT_FALSE(ops_->connected());
    EXPECT_FALSE(ops_->started());
    // Starts and stops must balance over the calls recorded since the last Reset, so several
    // commands in a row can be checked together. A start that failed is recorded too but leaves
    // nothing to shut down, hence the 0.
    EXPECT_EQ(count("shutdownGC"), startFailed ? 0 : count("startupGC"));
    EXPECT_TRUE(c().communication.enabled && c().configFrame.enabled && c().services.enabled);
    EXPECT_EQ(c().commStatus.text, "");
  }

  fakeclient::Bound bound_{FAKE_CLIENT};
  fakeclient::Control fake_{FAKE_CLIENT};
  void (*storeMode_)(int) = nullptr;
  IInstrConfig root_;
  ScriptedMessages messages_;
  std::unique_ptr<ConfigPresenter> form_;
  // Declared after form_, messages_ and root_, so it is destroyed before the objects it was built
  // from.
  std::unique_ptr<InstrumentOps> ops_;
  int events_ = 0, slept_ = 0;
};

// Uses Reboot as the plainest command to walk the bracket of start, connect, work, break and shut
// down, failing it at one step after another. Each failure must undo just the steps that had
// succeeded.
TEST_F(OpsOnFake, BracketMessagesAndClosing) {
  struct Case {
    const char* name;
    const char* function;
    long status;
    std::vector<std::string> texts;
    int breaks;
  };
  // Neither row gets a connection, so neither may break one. They differ in the library: error 9
  // means it never started and is not shut down, error 5 comes after a good start and needs one
  // shutdown.
  const std::vector<Case> cases = {
      {"library does not start", "startupGC", 9, {"FAILED: startupGC error 9"}, 0},
      {"controller already connected", "EstablishConnection", 5, {"FAILED: EstablishConnection error 5"}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fake_.Reset();
    messages_.shown.clear();
    fake_.SetResult(k.function, k.status);
    ops_->Reboot();
    EXPECT_EQ(messages_.texts(), k.texts);
    EXPECT_EQ(count("BreakConnection"), k.breaks);
    EXPECT_EQ(count("ExecuteCommand"), k.status == 7 ? 1 : 0) << "the work runs only when connected";
    expectClosed(k.status == 9);
    EXPECT_EQ(count("shutdownGC"), k.status == 9 ? 0 : 1);
    // The scripted failure must not reach the next row: with startupGC still failing, the second
    // row would never get as far as EstablishConnection.
    fake_.ClearResult(k.function);
  }
  // The connection lost during the command: the break fails with the library's code, the library
  // is still shut down.
  fake_.Reset();
  messages_.shown.clear();
  // The hook fires on entering ExecuteCommand, when the connection is already up, and resets the
  // fake under the running command. The command itself still succeeds, so the break is the first
  // step to notice. The hook is a plain function pointer, so the fake travels as its context
  // argument.
  fake_.OnEnter("ExecuteCommand", [](void* f) { static_cast<fakeclient::Control*>(f)->Reset(); }, &fake_);
  ops_->Reboot();
  fake_.OnEnter("ExecuteCommand", nullptr, nullptr);
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"FAILED: BreakConnection error 6"});
  EXPECT_EQ(messages_.shown.front().icon, MsgIcon::Critical);
  // Counted directly and not through expectClosed: the Reset inside the command also wiped the
  // recorded startupGC, so starts and stops no longer balance in the record of calls.
  EXPECT_EQ(count("shutdownGC"), 1);
  EXPECT_FALSE(ops_->connected() || ops_->started());
}

// The address is checked before the library is even started, which is why the total number of
// calls is 0 and not just the number of connections. A box still tells the user why nothing
// happened.
TEST_F(OpsOnFake, BadAddressEndsTheCommandBeforeAnyCall) {
  c().ipAddress[0].text = "0";
  ops_->Upload();
  ops_->Reboot();
  EXPECT_EQ(fake_.CallCount(), 0);
  EXPECT_FALSE(messages_.shown.empty());
}

// The first argument of EstablishConnection tells the kind of connection. Upload asks for 1, the
// reader, which can get in while another client holds the controller; Reboot sends a command and
// asks for 0, the controller.
TEST_F(OpsOnFake, ClassesPerCommand) {
  ops_->Upload();
  // 21 characters are the 19 of the function name, a space and the one digit of the connection
  // kind, so the arguments after it do not matter.
  EXPECT_EQ(callsStarting("EstablishConnection").at(0).substr(0, 21), "EstablishConnection 1");
  fake_.Reset();
  set(70, 0, 1);
  ops_->Reboot();
  EXPECT_EQ(callsStarting("EstablishConnection").at(0).substr(0, 21), "EstablishConnection 0");
  EXPECT_EQ(callsStarting("ExecuteCommand").size(), 1u);
  EXPECT_NE(callsStarting("ExecuteCommand").at(0).find(" 2"), std::string::npos);
  expectClosed();
  // The password the library was last given must not leak into a box, including the texts that
  // report errors.
  for (const auto& s : messages_.shown) EXPECT_EQ(s.text.find(fake_.lastPassword()), std::string::npos);
}

// The record starts with four installed channels, so channel 2 being gone shows that the flags
// came from the instrument. The hardware frame is disabled because a real instrument's hardware is
// detected and not typed in.
TEST_F(OpsOnFake, UploadEnablesButtonsOrKeepsChannelsOnFailure) {
  installedOnInstrument({1, 3});
  ops_->Upload();
  EXPECT_TRUE(cfg().Channel(1)->ChanInstalled());
  EXPECT_FALSE(cfg().Channel(2)->ChanInstalled());
  EXPECT_FALSE(c().hardware.enabled);
  EXPECT_TRUE(c().calibP.enabled && c().resetMPU.enabled && c().download.enabled && c().downloadAutomation.enabled);
  EXPECT_EQ(ops_->helpContext, 465);
  expectClosed();

  // A failed upload keeps the channels the record had and disables the instrument buttons.
  fake_.SetResult("EstablishConnection", 1016);
  ops_->Upload();
  EXPECT_TRUE(cfg().Channel(1)->ChanInstalled());
  EXPECT_TRUE(cfg().Channel(3)->ChanInstalled());
  EXPECT_FALSE(c().calibP.enabled || c().resetMPU.enabled || c().download.enabled || c().downloadAutomation.enabled);
  expectClosed();
}

TEST_F(OpsOnFake, UploadWithoutFieldCaseFirmwareDropsTheEntry) {
  const int fc = c().com[kPortCom2].findItemData(kFnFieldCase);
  // findItemData gives 0 for an entry that is not in the list, and index 0 is also the unused
  // entry. Without this check the test could pass on a list that never had the field case.
  ASSERT_NE(fc, 0);
  c().com[kPortCom2].select(fc);
  set(500, 0, 0, 1.21);  // old firmware: no field case, no COM4, no USB
  ops_->Upload();
  EXPECT_EQ(c().com[kPortCom2].findItemData(kFnFieldCase), 0);
  EXPECT_EQ(c().com[kPortCom2].selected, 0);
  EXPECT_FALSE(c().com[kPortUsb].visible);
  EXPECT_FALSE(c().configUsb.visible);

  // The lists follow the record's firmware also when the upload fails.
  cfg().InstrInfo()->MPUFirmware(31279.0);
  form_->FillSettingLists();
  c().com[kPortCom2].select(c().com[kPortCom2].findItemData(kFnFieldCase));
  ASSERT_NE(c().com[kPortCom2].selected, 0);
  // Only the record changes here and the list is not refilled, so the window now offers a function
  // the record's firmware does not have. The failed upload has to rebuild the list from the record
  // to remove it.
  cfg().InstrInfo()->MPUFirmware(1.21);
  fake_.SetResult("EstablishConnection", 1016);
  ops_->Upload();
  EXPECT_EQ(c().com[kPortCom2].findItemData(kFnFieldCase), 0);
  EXPECT_EQ(c().com[kPortCom2].selected, 0) << "a port that had the function is not used";
}

// The user-settings download: prompts, the re-upload and its check.
TEST_F(OpsOnFake, UserDownloadCases) {
  // The first two lists are what the user changes in the window; the third list and connectRefusal
  // are what goes wrong on the way, with 0 for no refusal. texts holds every box of the download
  // in the order shown.
  struct Case {
    const char* name;
    std::vector<int> gasChanged;      // channels whose carrier gas the user changed
    std::vector<int> disabledToggled;
    std::vector<int> gasLost;         // channels whose carrier gas does not arrive
    long connectRefusal;
    std::vector<std::string> texts;
  };
  const std::string gasPrompt13 =
      "Carrier gas changed on channel 1 3 \n\nNow change carrier gas and press <OK> when new carrier gas type is connected.";
  const std::string gasPrompt24 =
      "Carrier gas changed on channel 2 4 \n\nNow change carrier gas and press <OK> when new carrier gas type is connected.";
  // The gas prompt comes before the download and the reboot text after it. When both gas and
  // disabled flags change, the gas reboot text is shown and the separate text about the disabled
  // parameter is left out. A failed download shows its error, re-uploads and then shows the result
  // of the check.
  const std::vector<Case> cases = {
      {"carrier gas 1 and 3", {1, 3}, {}, {}, 0, {gasPrompt13, "Exit now configuration and then reboot Lindra!"}},
      {"gas and disabled: the reboot text only", {1}, {2}, {}, 0,
       {"Carrier gas changed on channel 1 \n\nNow change carrier gas and press <OK> when new carrier gas type is connected.",
        "Exit now configuration and then reboot Lindra!"}},
      {"only disabled", {}, {2}, {}, 0, {"Channel disabled parameter changed, Lindra must be rebooted."}},
      {"controller held elsewhere", {}, {2}, {}, 5, {"FAILED: EstablishConnection error 5", "Config download error 5.\nThe configuration will be re-uploaded now.",
        "Download user settings failure for some settings! Please check your settings.\n\n\nNote: settings downloaded to a disabled channel are ignored by the Lindra."}},
      {"gas of 2 and 4 lost", {2, 4}, {}, {2, 4}, 0, {gasPrompt24, "Config download error 28.\nThe configuration will be re-uploaded now.",
        "Download user settings failure for some settings! Please check your settings.\nCarrier gas download failed on channel 4\n\nNote: settings downloaded to a disabled channel are ignored by the Lindra."}},
  };
  // The controller connection refused once (another client holds it); the reader that follows is let in.
  struct Refuser {
    // State for a hook that is a plain function pointer. It lives on the test's stack, so the hook
    // has to be removed before the test returns.
    fakeclient::Control* fake;
    int entered = 0;
  } refuser{&fake_};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    fake_.Reset();
    storeMode_(1);
    set(70, 0, 1);
    installedOnInstrument({1, 2, 3, 4});
    // Brings record and window back in line with the instrument after the previous row's changes.
    // Its boxes and calls are dropped right after, so that only the download is measured.
    ops_->Upload();
    messages_.shown.clear();
    fake_.Reset();
    storeMode_(1);
    set(70, 0, 1);
    installedOnInstrument({1, 2, 3, 4});
    // The Reset took the scripted values away, so gas and disabled flags are written back from the
    // record. The download then starts from an instrument that agrees with the record, and the
    // window differs just where the row says so.
    for (int ch = 1; ch <= 4; ++ch) {  // what the instrument holds now
      set(201, static_cast<std::uint32_t>(ch), cfg().Channel(ch)->CarrierGas());
      set(200, static_cast<std::uint32_t>(ch), cfg().Channel(ch)->ChanDisabled() ? 1 : 0);
    }
    // Adding 1 modulo 4 picks a gas that differs from the stored one whatever that is: 0 becomes 1
    // and 3 wraps to 0. Channels count from 1, the controls from 0.
    for (int ch : k.gasChanged) c().carrierGas[static_cast<std::size_t>(ch - 1)].select((cfg().Channel(ch)->CarrierGas() + 1) % 4);
    for (int ch : k.disabledToggled) c().chanDisabled[static_cast<std::size_t>(ch - 1)].checked ^= true;
    // The write of the gas parameter is refused for this channel alone, so the other settings
    // still go through and the re-upload finds the old gas.
    for (int ch : k.gasLost) fake_.SetWriteStatus(static_cast<std::uint32_t>(ch), 201, 17);
    if (k.connectRefusal != 0) {
      fake_.SetResult("EstablishConnection", k.connectRefusal);
      refuser.entered = 0;
      // The hook runs on entry, before the scripted result is used. The first connection therefore
      // still gets error 5, while the second finds the result cleared and succeeds.
      fake_.OnEnter("EstablishConnection", [](void* r) {
        auto* self = static_cast<Refuser*>(r);
        if (++self->entered == 2) self->fake->ClearResult("EstablishConnection");
      }, &refuser);
    }
    ops_->DownloadUser();
    EXPECT_EQ(messages_.texts(), k.texts);
    const auto connects = callsStarting("EstablishConnection");
    if (k.connectRefusal != 0) {
      // One attempt for the download and one for the re-upload: the refused download does not try
      // again by itself.
      ASSERT_EQ(connects.size(), 2u);
      EXPECT_EQ(connects[1].substr(0, 21), "EstablishConnection 1") << "the re-upload reads";
    }
    if (!k.gasChanged.empty() && k.connectRefusal == 0) {
      EXPECT_EQ(messages_.shown.front().title, "Carrier gas change procedure");
    }
    // Picks out the row where only a disabled flag changed, as the others show two or three boxes.
    // That text is the one with the user settings title.
    if (k.texts.size() == 1 && k.disabledToggled.size() == 1) {
      EXPECT_EQ(messages_.shown.back().title, "Lindra User Settings");
    }
    expectClosed();
    EXPECT_EQ(c().commStatusTag, "");
    // Both the result and the hook are taken off, so the next row's first upload can connect and
    // does not advance the counter.
    fake_.ClearResult("EstablishConnection");
    fake_.OnEnter("EstablishConnection", nullptr, nullptr);
  }
}

// The box waits while the user changes the gas supply by hand, which can take long. A connection
// opened earlier would be held for that whole time.
TEST_F(OpsOnFake, GasPromptComesBeforeAnyConnection) {
  std::vector<int> callsAtBox;
  // One sample per box, so the front element is the number of library calls made when the first
  // box appeared.
  messages_.onShow = [&] { callsAtBox.push_back(fake_.CallCount()); };
  c().carrierGas[0].select((cfg().Channel(1)->CarrierGas() + 1) % 4);
  ops_->DownloadUser();
  ASSERT_FALSE(messages_.shown.empty());
  EXPECT_EQ(messages_.shown.front().text.rfind("Carrier gas changed on channel 1 ", 0), 0u);
  EXPECT_EQ(callsAtBox.front(), 0) << "no library call before the prompt";
  // Shows that the command did go on to the instrument after the prompt; otherwise the 0 above
  // would also hold for a command that did nothing.
  EXPECT_GT(fake_.CallCount(), 0);
}

TEST_F(OpsOnFake, DownloadRefusals) {
  // state is what parameter 102 answers, 1 while flushing, and serviceSwitch what parameter 70
  // answers, 0 when the system is protected. cancelDisabled tells whether Cancel is off
  // afterwards.
  struct Case {
    const char* name;
    bool automation;
    int state;
    int serviceSwitch;
    std::string text;
    bool cancelDisabled;
  };
  // A flushing instrument refuses before anything is written, so Cancel stays usable. A protected
  // system is found out by the attempt itself, and from then on Cancel is disabled just as after a
  // download that worked.
  const std::vector<Case> cases = {
      {"user while flushing", false, 1, 1,
       "Cannot download 'User Settings' during initialization or flushcycle mode.\nPlease wait till flushcycle is completed and then try again.", false},
      {"automation while flushing", true, 1, 1,
       "Cannot download 'Automation Settings' during initialization or flush cycle mode.\nPlease wait till flush cycle is completed and then try again.", false},
      {"user protected", false, 0, 0, "Config download error (system protected).\nThe configuration will be re-uploaded now.", true},
      {"automation protected", true, 0, 0, "Error downloading Automation Settings (system protected)", true},
      {"automation done", true, 0, 1, "Exit now configuration and then reboot Lindra!", true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    form_->Load(1.02015);
    // An earlier row may have left Cancel disabled, so each row starts with it enabled and the
    // check below sees this row's effect.
    c().cancel.enabled = true;
    messages_.shown.clear();
    fake_.Reset();
    storeMode_(1);
    installedOnInstrument({1, 2, 3, 4});
    set(70, 0, k.serviceSwitch);
    set(102, 0, k.state);
    if (k.automation) ops_->DownloadAutomation();
    else ops_->DownloadUser();
    ASSERT_FALSE(messages_.shown.empty());
    // Only the first box is compared, because a download that fails can go on to a re-upload with
    // further boxes.
    EXPECT_EQ(messages_.shown.front().text, k.text);
    if (k.state == 1) {
      // Both refusals for flushing use this title, the one for the automation settings included.
      EXPECT_EQ(messages_.shown.front().title, "Download User Settings");
      EXPECT_EQ(count("WriteParamList"), 0) << "nothing written";
      // The one connection is needed to ask the instrument for its state; the refusal then ends
      // the command there.
      EXPECT_EQ(count("EstablishConnection"), 1) << "no re-upload";
    }
    EXPECT_EQ(c().cancel.enabled, !k.cancelDisabled);
    expectClosed();
  }
}

// Channels 2 and 4 are not installed and 3 is disabled, which leaves channel 1 as the only one to
// calibrate.
TEST_F(OpsOnFake, CalibrationOfEnabledChannels) {
  cfg().Channel(2)->ChanInstalled(false);
  cfg().Channel(4)->ChanInstalled(false);
  cfg().Channel(3)->ChanDisabled(true);
  ops_->CalibratePressure();
  const auto cmds = callsStarting("ExecuteCommand");
  ASSERT_EQ(cmds.size(), 1u);
  EXPECT_NE(cmds[0].find(" 1 6"), std::string::npos) << cmds[0];
  // The pause goes through the injected callback, so the 2000 ms are added up and not waited for.
  EXPECT_EQ(slept_, 2000);
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Release system pressure and then press OK",
                                                         "Wait 2 minutes and then press OK",
                                                         "Calibration done, restore now system pressure."}));
  expectClosed();

  // Cancel at the second box: no channel is calibrated, the connection still ends.
  fake_.Reset();
  messages_.shown.clear();
  // The first box asks to release the pressure and gets OK, the second asks to wait and gets
  // Cancel. That is the last point before a command would be sent.
  messages_.answers = {MsgAnswer::OK, MsgAnswer::Cancel};
  ops_->CalibratePressure();
  EXPECT_EQ(count("ExecuteCommand"), 0);
  expectClosed();

  // A failing channel is reported and the next one is still calibrated.
  cfg().Channel(3)->ChanDisabled(false);
  fake_.Reset();
  messages_.shown.clear();
  fake_.SetResult("ExecuteCommand", 12);
  ops_->CalibratePressure();
  EXPECT_EQ(count("ExecuteCommand"), 2);
  const auto texts = messages_.texts();
  // Counted among all texts, because the instruction boxes of the calibration are shown around the
  // errors.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Error channel 3, error 12"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Error channel 1, error 12"), 1);
  expectClosed();
}

// Detected outputs, alarm relays and timed relays are taken from the record, the selector and the
// number of streams from the window. The result tells whether the wanted counts fit the hardware.
TEST_F(OpsOnFake, IoCountsTable) {
  struct Case {
    const char* name;
    int outputs, vici, streams, alarm, timed;
    std::vector<std::string> labels;  // relays, timed, digital inputs
    bool ok;
  };
  // With relays switching the streams, each stream takes an output: 10 - 4 leaves 6, and 3 - 4
  // gives -1, which is shown as it is. Without a selector all 4 outputs stay, and 2 alarm relays
  // leave 2 for timed use, too few for 4.
  const std::vector<Case> cases = {
      {"relays for streams", 10, 1, 4, 2, 1, {"6", "3", "4"}, true},
      {"4 timed with 2 available", 4, 0, 1, 2, 4, {"4", "2", "3"}, false},
      {"streams above outputs", 3, 1, 4, 0, 0, {"-1", "-1", "3"}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    cfg().TotalDetectedDigOutputs(static_cast<std::int16_t>(k.outputs));
    cfg().MaxRelayAlarms(static_cast<std::int16_t>(k.alarm));
    cfg().MaxTXEvents(static_cast<std::int16_t>(k.timed));
    // The remaining counts are set to 0 so that they cannot be what makes the result false.
    cfg().MaxDigitalInputs(0), cfg().Max420mASignals(0), cfg().MaxAnalogInputs(0);
    c().vici.select(k.vici);
    c().streams.text = std::to_string(k.streams);
    const bool ok = ops_->ShowIOCounts();
    EXPECT_EQ(ok, k.ok);
    EXPECT_EQ((std::vector<std::string>{c().relaysDetected.text, c().timedRelaysDetected.text, c().digInputsDetected.text}),
              k.labels);
    // The timed relays are flagged when more are wanted than the label offers. In the last row 0
    // wanted is already more than -1.
    EXPECT_EQ(c().eventRelays.alert, k.timed > std::stoi(k.labels[1]));
  }
}

// Typing a count corrects both the box and the record at once. Here a negative number becomes 0,
// whereas the window's StoreConfigSettings applies no lower limit to the alarm relays.
TEST_F(OpsOnFake, IoCountEntryIsClamped) {
  struct Case {
    IoCount row;
    const char* typed;
    const char* shown;
    std::int16_t stored;
  };
  // Values are limited before they are narrowed to 16 bits: 99999999 ends as the maximum 20 and
  // not as some wrapped number. The 20 row shows that the limit itself is allowed.
  const std::vector<Case> cases = {
      {IoCount::AlarmRelays, "50", "38", 38},   {IoCount::TimedRelays, "7", "6", 6},
      {IoCount::DigitalInputs, "-3", "0", 0},   {IoCount::AnalogOutputs, "99999999", "20", 20},
      {IoCount::AnalogInputs, "4", "4", 4},     {IoCount::AnalogOutputs, "20", "20", 20},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.typed);
    // The order must follow the IoCount enumerators, since the row is used as the index. The same
    // goes for the list of record values below.
    TextControl* boxes[] = {&c().alarmRelays, &c().eventRelays, &c().digitalInputs, &c().analogOutputs, &c().analogInputs};
    TextControl& box = *boxes[static_cast<int>(k.row)];
    box.text = k.typed;
    ops_->IoCountChanged(k.row);
    EXPECT_EQ(box.text, k.shown);
    const std::int16_t stored[] = {cfg().MaxRelayAlarms(), cfg().MaxTXEvents(), cfg().MaxDigitalInputs(),
                                   cfg().Max420mASignals(), cfg().MaxAnalogInputs()};
    EXPECT_EQ(stored[static_cast<int>(k.row)], k.stored);
  }
  c().streams.text = "-5";
  ops_->StreamsChanged();
  EXPECT_EQ(c().streams.text, "0");
  c().streams.text = "70000";
  ops_->StreamsChanged();
  // The upper limit is asked from the window and not written here as a number, because it depends
  // on the type of stream selector.
  EXPECT_EQ(c().streams.text, std::to_string(form_->MaxNumberOfStreams()));
}

// Address 13 is 1101 in binary and its low three bits 101 are shown as 5. An address of 0 is shown
// as "-".
TEST_F(OpsOnFake, BoardScrollWrapsAndShowsLowBits) {
  cfg().BoardAddress(0, 0);
  cfg().BoardAddress(1, 13);
  ops_->ShowBoardAddress();
  EXPECT_EQ(c().boardAddress.text, "-");
  ops_->ScrollBoardAddress();
  EXPECT_EQ(c().boardNumber.text, "1");
  EXPECT_EQ(c().boardAddress.text, "5");
  // One scroll has already led to board 1, so seven more make eight and wrap back to board 0.
  for (int i = 0; i < 7; ++i) ops_->ScrollBoardAddress();
  EXPECT_EQ(c().boardNumber.text, "0");
  EXPECT_EQ(c().boardTag, "0");
}

// Clicking the same choice twice must not add a second entry to any of the ports that can drive
// the valve.
TEST_F(OpsOnFake, ViciAddsOnceAndNoneResetsPorts) {
  c().vici.select(2);
  ops_->ViciClicked();
  ops_->ViciClicked();
  for (int port : {kPortCom1, kPortCom2, kPortUsb}) {
    const auto& e = c().com[static_cast<std::size_t>(port)].entries;
    EXPECT_EQ(std::count_if(e.begin(), e.end(), [](const auto& x) { return x.second == kFnVici; }), 1) << port;
  }
  c().com[kPortCom1].select(c().com[kPortCom1].findItemData(kFnVici));
  c().com[kPortCom2].select(c().com[kPortCom2].findItemData(kFnLcd));
  c().vici.select(0);
  ops_->ViciClicked();
  // Index 0 stands for an entry not found, so this says the valve function is gone from the list.
  // The port that had it falls back to the unused entry.
  EXPECT_EQ(c().com[kPortCom1].findItemData(kFnVici), 0);
  EXPECT_EQ(c().com[kPortCom1].selected, 0);
  EXPECT_EQ(c().com[kPortCom2].selectedValue(), kFnLcd) << "another port keeps its function";
}

// Checking the box turns the record into a virtual instrument with serial number 1 and a loopback
// address, and blocks what would need a real one. Unchecking gives the controls back but does not
// restore the old record.
TEST_F(OpsOnFake, VirtualInstrumentAndReset) {
  c().offLineInst.checked = true;
  ops_->OffLineInstClicked();
  EXPECT_EQ(cfg().InstrInfo()->InstSerialNumber(), 1);
  EXPECT_EQ(cfg().IPAddress(0) + "." + cfg().IPAddress(3), "127.1");
  EXPECT_FALSE(c().upload.enabled || c().reset.enabled || c().ipAssignment.enabled);
  c().offLineInst.checked = false;
  ops_->OffLineInstClicked();
  EXPECT_TRUE(c().upload.enabled && c().reset.enabled && c().ipAssignment.enabled);
  EXPECT_EQ(cfg().InstrInfo()->InstSerialNumber(), 1) << "kept until an upload or reset";
  EXPECT_EQ(cfg().IPAddress(0), "127");

  // Set to false beforehand, so that a reset which wrongly enabled the button would be noticed.
  c().download.enabled = false;
  ops_->ResetConfig();
  EXPECT_TRUE(c().hardware.enabled);
  EXPECT_FALSE(c().calibP.enabled || c().resetMPU.enabled);
  EXPECT_FALSE(c().download.enabled) << "keeps its state";
}

TEST_F(OpsOnFake, EveryMessageOfTheRootIsShown) {
  ops_->OnMessage("Upload Config; Error=3", 0);
  ops_->OnMessage("Download Config; Error=5", 1);
  EXPECT_EQ(messages_.texts(), (std::vector<std::string>{"Upload Config; Error=3", "Download Config; Error=5"}));
}

// The library's message style gives the box its buttons and its icon, under the program's title.
TEST_F(OpsOnFake, MessagesKeepTheButtonsAndTheIconOfTheirStyle) {
  // The low bits choose the buttons and the next ones the icon: 36 is 32 + 4, a question with Yes
  // and No. Icons are whole values and not single flags, since 48 contains the 16 of Critical and
  // must still give Exclamation.
  struct Case {
    std::int32_t style;
    MsgButtons buttons;
    MsgIcon icon;
  } cases[] = {
      {0, MsgButtons::OK, MsgIcon::None},
      {16, MsgButtons::OK, MsgIcon::Critical},
      {32 + 4, MsgButtons::YesNo, MsgIcon::Question},
      {48 + 1, MsgButtons::OKCancel, MsgIcon::Exclamation},
      {64, MsgButtons::OK, MsgIcon::Information},
      {80 + 2, MsgButtons::OK, MsgIcon::None},  // no icon and no buttons of its kind
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    messages_.shown.clear();
    ops_->OnMessage("Upload Config; Error=3", c.style);
    ASSERT_EQ(1u, messages_.shown.size());
    EXPECT_EQ(c.buttons, messages_.shown[0].buttons);
    EXPECT_EQ(c.icon, messages_.shown[0].icon);
    EXPECT_EQ(kProgramTitle, messages_.shown[0].title);
  }
}

// The USB table from the record: an empty row below fewer than 15 entries, none below 15, a count
// past the record's 15 entries cut and noted.
TEST_F(OpsOnFake, UsbTableRowsFromTheRecord) {
  // rows is the size held between 0 and 15, plus one empty row if there is room: 2 gives 3, 14
  // gives 15, 15 stays 15. 40 is cut to 15 and logged, -3 counts as 0 and gives the one empty row.
  struct Case {
    int size;
    std::size_t rows;
    bool noted;
  };
  const Case cases[] = {{0, 1, false}, {2, 3, false}, {14, 15, false}, {15, 15, false}, {40, 15, true}, {-3, 1, false}};
  // All 15 entries are filled whatever the size, so the row count can come from the stored size
  // alone. Entry 1 is the one not detected.
  for (int e = 0; e < 15; ++e) {
    cfg().USBDeviceSerialNumber(static_cast<std::int16_t>(e), "SN" + std::to_string(e));
    cfg().USBDeviceIsDetected(static_cast<std::int16_t>(e), e != 1);
  }
  for (const Case& k : cases) {
    SCOPED_TRACE(k.size);
    std::vector<std::string> log;
    UsbTable table({root_, messages_, [&log](const std::string& line) { log.push_back(line); }});
    cfg().USBDeviceActualListSize(static_cast<std::int16_t>(k.size));
    table.SetLUI();
    ASSERT_EQ(table.rows().size(), k.rows);
    EXPECT_EQ(table.rows().back().empty, k.size < 15);
    if (k.size >= 2) {
      // Row numbers start at 1 while record entries start at 0, so the second row reads "2" but
      // shows "SN1".
      EXPECT_EQ(table.rows()[1].number, "2");
      EXPECT_EQ(table.rows()[1].serial, "SN1");
      EXPECT_FALSE(table.rows()[1].detected) << "undetected: the unchecked picture";
      EXPECT_TRUE(table.rows()[0].detected);
    }
    EXPECT_EQ(log.size(), k.noted ? 1u : 0u);
  }
}

// A serial number is read one character at a time: the entry goes in as the channel and the
// position in the text as the third index.
TEST_F(OpsOnFake, UsbTableReadFromTheInstrument) {
  set(690, 0, 5);
  set(13000, 0, 2);
  set(13001, 0, 15);
  const std::string serials[] = {"AB12", "CD34"};
  for (std::uint32_t e = 0; e < 2; ++e) {
    for (std::uint32_t i = 0; i < serials[e].size(); ++i)
      fake_.SetValue(0, e, i, 13002, 0, serials[e][i], 0);
    set(13003, e, e == 0 ? 1 : 0);
  }
  cfg().USBDeviceActualListSize(0);
  UsbTable table({root_, messages_, {}});
  table.Load();
  // Two devices from the instrument and the empty row below them.
  ASSERT_EQ(table.rows().size(), 3u);
  EXPECT_EQ(table.rows()[0].serial, "AB12");
  EXPECT_TRUE(table.rows()[0].detected);
  EXPECT_EQ(table.rows()[1].serial, "CD34");
  EXPECT_FALSE(table.rows()[1].detected);
  EXPECT_EQ(callsStarting("EstablishConnection").at(0).substr(0, 21), "EstablishConnection 1");
  EXPECT_FALSE(table.connection().connected() || table.connection().started());
  EXPECT_EQ(count("shutdownGC"), 1);
  EXPECT_TRUE(messages_.shown.empty());

  // No instrument: one message, the record's list stays.
  fake_.Reset();
  fake_.SetResult("startupGC", 1016);
  // A second table over the same record still has the two devices, which shows that the first load
  // put them there and that a failed one does not clear them.
  UsbTable again({root_, messages_, {}});
  again.Load();
  EXPECT_EQ(messages_.texts(), std::vector<std::string>{"FAILED: startupGC error 1016"});
  ASSERT_EQ(again.rows().size(), 3u);
  EXPECT_EQ(again.rows()[1].serial, "CD34");
}

// The library is started and shut down all the same; the firmware check only keeps the list from
// being read.
TEST_F(OpsOnFake, UsbTableReadsNothingFromOldFirmware) {
  cfg().InstrInfo()->MPUFirmware(1.21);
  UsbTable table({root_, messages_, {}});
  table.UploadFromInstrument();
  EXPECT_EQ(count("ReadParamList"), 0);
  EXPECT_EQ(count("shutdownGC"), 1);
}

// A client library that cannot be loaded ends the command with its error, not the program.
TEST(OpsWithoutLibrary, MissingLibraryFailsTheCommand) {
  testsupport::TempRoot tmp;
  fakeclient::Bound bound{tmp.dir() + "/none/libAnalyzerClient.so"};
  IInstrConfig root;
  ScriptedMessages messages;
  CConfig& r = *root.DConfig();
  r.InstrInfo()->InstSerialNumber(4711);
  // A usable address is needed here too, as the command would otherwise end at the address check
  // and never try the library.
  for (int b = 0; b < 4; ++b) r.IPAddress(b, b == 0 ? "10" : "1");
  ConfigPresenter form({root, messages, kName, "Lumbrel", "op"}, 3, 4711, [] {});
  form.Load(1.0);
  messages.shown.clear();
  // The two callbacks may be left empty for a command that ends this early.
  InstrumentOps ops({form, root, messages, kName, {}, {}});
  ops.Upload();
  ASSERT_EQ(messages.texts().size(), 1u);
  // Only the start of the text is compared, so the test does not depend on the error code that
  // stands for a missing library.
  EXPECT_EQ(messages.texts()[0].rfind("FAILED: startupGC error ", 0), 0u) << messages.texts()[0];
  EXPECT_FALSE(ops.started());
}

}  // namespace
