// The FTP and USB export windows' logic over the instrument's real settings objects, without a
// display: the fill, the store with its refusals, the "New" defaults shown, the result texts, and
// the test polling over a scripted analyser on a fake 50 ms clock.
#include "CAppStatus.h"
#include "ExportClients.h"
#include "ExportServices.h"
#include "ExportTestKit.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "WizardDefaults.h"

#include <gtest/gtest.h>

#include <memory>

using workbench::automation::ExportKind;
using workbench::automation::ExportServicePresenter;
using workbench::MsgIcon;

namespace {

// The firmware number as the instrument reports it: port support from 2.00 build 01.
constexpr double kWithPort = 2.00001, kWithoutPort = 2.0000099;

// The fixture gives each test a fresh instrument, message recorder, fake clock and scripted
// analyser. A test writes the settings objects, calls open() to fill a window from them, edits
// Controls() in place, and lets GetLUI() or Unload() write back. Polling moves only when the test
// advances the clock, so tick counts are exact.
class ExportForm : public ::testing::Test {
 protected:
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  frametest::RecordingMessages messages_;
  frametest::FakeTimerClock clock_;
  exporttest::ScriptedAnalyser analyser_;

  // Port support is the starting state; a test for older firmware lowers the number before open(),
  // because the fill reads it.
  void SetUp() override { firmware(kWithPort); }
  void firmware(double number) { root_->DConfig()->InstrInfo()->MPUFirmware(number); }
  ComRef<CFTPClient> ftp() { return root_->DFTPClient(); }
  ComRef<CUSBClient> usb() { return root_->DUSBClient(); }
  // SetLUI() runs before the window is handed out, so Controls() already mirrors the stored
  // settings. The link captures the fixture's analyser, which therefore has to outlive the window;
  // a window held in a local of the test body meets that.
  std::unique_ptr<ExportServicePresenter> open(ExportKind kind) {
    auto w = std::make_unique<ExportServicePresenter>(
        kind, ExportServicePresenter::Places{*root_, messages_, analyser_.link(), clock_.factory()});
    w->SetLUI();
    return w;
  }
  // A valid FTP window: every check passes.
  void validFtp(workbench::automation::ExportControls& c) {
    // These values differ from the ones the store test writes beforehand, so a field that was not
    // stored shows up as its old value.
    c.server = "10.0.0.1";
    c.port = "2121";
    c.login = "user";
    c.password = "pass_1";
    c.directory = "exports/gc";
    c.fileFormat = 1;
    c.keepFiles = "3";
  }
};

// ---- result texts ----

TEST(ExportResultText, EveryCodeOfBothServicesAndTheUnknownOnes) {
  // Besides the named codes, the table holds the neighbours just outside each range (598016 and
  // 598036 for FTP, 602112 and 602119 for USB) and a code of the other service. Those must fall
  // through to the unknown text with the number in it, which catches an off-by-one in the range or
  // a lookup that ignores the kind.
  struct Case {
    ExportKind kind;
    std::int32_t code;
    const char* text;
  } cases[] = {
      {ExportKind::FTP, 0, "Success"},
      {ExportKind::FTP, 598016, "Error: Unknown number 598016"},
      {ExportKind::FTP, 598017, "Error: General failure"},
      {ExportKind::FTP, 598018, "Error: Connect to host"},
      {ExportKind::FTP, 598019, "Error: Server aborted"},
      {ExportKind::FTP, 598020, "Error: Login bad password"},
      {ExportKind::FTP, 598021, "Error: Login bad username"},
      {ExportKind::FTP, 598022, "Error: Invalid server path (directory)"},
      {ExportKind::FTP, 598023, "Error: Invalid connection"},
      {ExportKind::FTP, 598024, "Error: Directory doesn't exists"},
      {ExportKind::FTP, 598025, "Error: File Transfer"},
      {ExportKind::FTP, 598026, "Error: Invalid source file"},
      {ExportKind::FTP, 598027, "Error: Invalid target file"},
      {ExportKind::FTP, 598028, "Error: Open source file"},
      {ExportKind::FTP, 598029, "Error: Close source file"},
      {ExportKind::FTP, 598030, "Error: File command rejected"},
      {ExportKind::FTP, 598031, "Error: Unable to open data connection"},
      {ExportKind::FTP, 598032, "Error: File user function aborted"},
      {ExportKind::FTP, 598033, "Error: File server abort transfer"},
      {ExportKind::FTP, 598034, "Error: Quit server"},
      {ExportKind::FTP, 598035, "Error: Type command rejected"},
      {ExportKind::FTP, 598036, "Error: Unknown number 598036"},
      {ExportKind::FTP, -1, "Error: Unknown number -1"},
      {ExportKind::FTP, 602114, "Error: Unknown number 602114"},  // a USB code is no FTP code
      {ExportKind::USB, 0, "Success"},
      {ExportKind::USB, 602112, "Error: Unknown number 602112"},
      {ExportKind::USB, 602113, "Error: General failure"},
      {ExportKind::USB, 602114, "Error: Bad token"},
      {ExportKind::USB, 602115, "Error: Bad username"},
      {ExportKind::USB, 602116, "Error: No 'gcroot' directory found"},
      {ExportKind::USB, 602117, "Error: Failed to create directory"},
      {ExportKind::USB, 602118, "Error: Save file rejected"},
      {ExportKind::USB, 602119, "Error: Unknown number 602119"},
      {ExportKind::USB, 598018, "Error: Unknown number 598018"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(workbench::automation::ExportResultText(c.kind, c.code), c.text) << c.code;
}

// ---- FTP fill ----

TEST_F(ExportForm, FtpFillShowsEveryMemberAndPortZeroBecomes21) {
  ftp()->FTPEnabled(true);
  ftp()->FTPServer("192.168.1.5");
  ftp()->TCPPort(0);
  ftp()->LoginName("op");
  ftp()->ServerDir("a/b");
  // Only one of the three file flags is set, so a fill that mixed them up would show in the checks
  // below.
  ftp()->SendResultsFile(true);
  ftp()->FileNameFormat(2);
  // A negative number is shown as it stands: the fill does not limit it.
  ftp()->MaxFiles(-4);
  const auto w = open(ExportKind::FTP);
  const auto& c = w->Controls();
  EXPECT_TRUE(c.serviceEnabled);
  EXPECT_EQ(c.server, "192.168.1.5");
  EXPECT_EQ(c.port, "21");
  EXPECT_TRUE(c.portEnabled);
  EXPECT_EQ(ftp()->TCPPort(), 21);  // the fill itself writes it
  EXPECT_EQ(c.login, "op");
  EXPECT_EQ(c.directory, "a/b");
  EXPECT_FALSE(c.chromFile);
  EXPECT_TRUE(c.resultsFile);
  EXPECT_FALSE(c.logFile);
  EXPECT_EQ(c.fileFormat, 1);  // any value above 0
  EXPECT_EQ(c.keepFiles, "-4");
}

TEST_F(ExportForm, FtpWithoutPortSupportKeepsThePortBoxAndLeavesTCPPortAlone) {
  firmware(kWithoutPort);
  ftp()->TCPPort(0);
  const auto w = open(ExportKind::FTP);
  EXPECT_FALSE(w->Controls().portEnabled);
  EXPECT_EQ(w->Controls().port, "21");
  // With the port box disabled its text is neither checked nor stored: this non-number brings no
  // message and GetLUI() still gives 0.
  w->Controls().port = "abc";
  EXPECT_EQ(w->GetLUI(), 0);
  // The 0 has survived both the fill and the store, whereas with port support the fill alone would
  // have turned it into 21.
  EXPECT_EQ(ftp()->TCPPort(), 0);
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(ExportForm, ControlFrameFollowsTheConnectionAtFillTimeOnly) {
  root_->DAppStatus()->GCConnected(false);
  const auto w = open(ExportKind::FTP);
  EXPECT_FALSE(w->Controls().controlEnabled);
  // The window does not watch the connection; the frame keeps its state until the next SetLUI().
  root_->DAppStatus()->GCConnected(true);
  EXPECT_FALSE(w->Controls().controlEnabled);
  w->SetLUI();
  EXPECT_TRUE(w->Controls().controlEnabled);
}

// ---- FTP store: one table of typed values, their messages, the stored value and the result ----

TEST_F(ExportForm, FtpStoreRefusesBadValuesKeepsTheirOldOnesAndStoresTheRest) {
  struct Case {
    const char* name;
    // Applied on top of validFtp(), so a case changes only what it is about and any message comes
    // from that change.
    void (*edit)(workbench::automation::ExportControls&);
    const char* message;  // "" none
    const char* title;
    // A refused address, port, login, password or directory still gives 0. Only an unusable keep
    // number gives 1, and only its message carries the window title.
    std::int32_t result;
    // Looks at the settings object after the store. Worked values: "21abc" stores port 21 from its
    // leading digits, "3e9" is refused because 3000000000 exceeds 2147483647, and " 2.5 " stores
    // 2, since the blanks are ignored and a half goes to the even neighbour.
    void (*check)(CFTPClient&);
  } cases[] = {
      {"all valid", [](workbench::automation::ExportControls&) {}, "", "", 0,
       [](CFTPClient& f) {
         EXPECT_EQ(f.FTPServer(), "10.0.0.1");
         EXPECT_EQ(f.TCPPort(), 2121);
         EXPECT_EQ(f.LoginName(), "user");
         EXPECT_EQ(f.Password(), "pass_1");
         EXPECT_EQ(f.ServerDir(), "exports/gc");
         EXPECT_EQ(f.FileNameFormat(), 1);
         EXPECT_EQ(f.MaxFiles(), 3);
       }},
      {"empty texts pass",
       [](workbench::automation::ExportControls& c) { c.server = c.login = c.password = c.directory = ""; }, "", "", 0,
       [](CFTPClient& f) {
         EXPECT_EQ(f.FTPServer(), "");
         EXPECT_EQ(f.LoginName(), "");
         EXPECT_EQ(f.Password(), "");
         EXPECT_EQ(f.ServerDir(), "");
       }},
      {"letter in address", [](workbench::automation::ExportControls& c) { c.server = "10.0.0.a"; },
       "Invalid FTP server IP address (character a)", "", 0,
       [](CFTPClient& f) {
         EXPECT_EQ(f.FTPServer(), "old.server");
         // One refused field does not stop the store: the fields after it are still written.
         EXPECT_EQ(f.LoginName(), "user");
         EXPECT_EQ(f.MaxFiles(), 3);
       }},
      {"blank in address", [](workbench::automation::ExportControls& c) { c.server = "10.0 .1"; },
       "Invalid FTP server IP address (character  )", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.FTPServer(), "old.server"); }},
      {"port 0", [](workbench::automation::ExportControls& c) { c.port = "0"; },
       "Invalid TCP Port. Enter a port between 1 and 65535", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.TCPPort(), 4444); }},
      {"port 65536", [](workbench::automation::ExportControls& c) { c.port = "65536"; },
       "Invalid TCP Port. Enter a port between 1 and 65535", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.TCPPort(), 4444); }},
      {"port 1", [](workbench::automation::ExportControls& c) { c.port = "1"; }, "", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.TCPPort(), 1); }},
      {"port 65535", [](workbench::automation::ExportControls& c) { c.port = "65535"; }, "", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.TCPPort(), 65535); }},
      {"port digits then letters", [](workbench::automation::ExportControls& c) { c.port = "21abc"; }, "", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.TCPPort(), 21); }},
      {"login with a blank", [](workbench::automation::ExportControls& c) { c.login = "my user"; },
       "Invalid FTP server Login name (character  )", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.LoginName(), "old_login"); }},
      {"password with a full stop", [](workbench::automation::ExportControls& c) { c.password = "se.cret"; },
       "Invalid FTP server Password (character .)", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.Password(), "old_pw"); }},
      {"password of every allowed kind", [](workbench::automation::ExportControls& c) { c.password = "Ab9_-/z"; }, "", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.Password(), "Ab9_-/z"); }},
      {"directory with a backslash", [](workbench::automation::ExportControls& c) { c.directory = "a\\b"; },
       "Invalid FTP server Directory (character \\)", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.ServerDir(), "old/dir"); }},
      {"empty keep number", [](workbench::automation::ExportControls& c) { c.keepFiles = ""; },
       "Error: 'Keep number of files' requires a numeric value", "FTP Client", 1,
       [](CFTPClient& f) {
         EXPECT_EQ(f.MaxFiles(), 77);
         EXPECT_EQ(f.FTPServer(), "10.0.0.1");  // the rest still stored
       }},
      {"keep number beyond 32 bits", [](workbench::automation::ExportControls& c) { c.keepFiles = "3e9"; },
       "Error: 'Keep number of files' requires a numeric value", "FTP Client", 1,
       [](CFTPClient& f) { EXPECT_EQ(f.MaxFiles(), 77); }},
      {"negative keep number", [](workbench::automation::ExportControls& c) { c.keepFiles = "-5"; }, "", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.MaxFiles(), -5); }},
      {"keep number halves to even", [](workbench::automation::ExportControls& c) { c.keepFiles = " 2.5 "; }, "", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.MaxFiles(), 2); }},
      {"time stamps", [](workbench::automation::ExportControls& c) { c.fileFormat = 0; }, "", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.FileNameFormat(), 0); }},
      {"neither option", [](workbench::automation::ExportControls& c) { c.fileFormat = -1; }, "", "", 0,
       [](CFTPClient& f) { EXPECT_EQ(f.FileNameFormat(), -1); }},
  };
  // Every case starts from the same old values, because the settings objects are shared and the
  // previous case has just written to them. The old values have to be in place before open(), and
  // the edits after it, or the fill would overwrite them.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    messages_.shown.clear();
    ftp()->FTPServer("old.server");
    ftp()->TCPPort(4444);
    ftp()->LoginName("old_login");
    ftp()->Password("old_pw");
    ftp()->ServerDir("old/dir");
    ftp()->FileNameFormat(-1);
    ftp()->MaxFiles(77);
    const auto w = open(ExportKind::FTP);
    validFtp(w->Controls());
    k.edit(w->Controls());
    EXPECT_EQ(w->GetLUI(), k.result);
    if (*k.message == '\0') {
      EXPECT_TRUE(messages_.shown.empty());
    } else {
      // An assertion rather than an expectation, since the next lines index the first message. It
      // also proves that one bad field gives one message.
      ASSERT_EQ(messages_.shown.size(), 1u);
      EXPECT_EQ(messages_.shown[0].text, k.message);
      EXPECT_EQ(messages_.shown[0].title, k.title);
      EXPECT_EQ(messages_.shown[0].icon, MsgIcon::Exclamation);
    }
    k.check(*ftp());
  }
}

TEST_F(ExportForm, FtpFormatTwoIsShownAsOverwritingAndStoredAsOne) {
  ftp()->FileNameFormat(2);
  const auto w = open(ExportKind::FTP);
  // GetLUI() stores even though nothing was edited; the skip for an unchanged window belongs to
  // Unload(). The fill turned 2 into option 1, so 1 is what comes back.
  EXPECT_EQ(w->GetLUI(), 0);
  EXPECT_EQ(ftp()->FileNameFormat(), 1);
}

TEST_F(ExportForm, FtpNewDefaultsThenFillShowTheOldPortWithEmptiedTexts) {
  ftp()->TCPPort(2121);
  ftp()->FTPServer("1.2.3.4");
  ftp()->SendLogFile(true);
  // The defaults go into the settings object, not into a window, so they have to be set before the
  // fill. They clear the server and the log flag but leave the port, which is why 2121 is still
  // shown.
  workbench::FTPWizard::SetDefaultFTPService(*ftp());
  const auto w = open(ExportKind::FTP);
  const auto& c = w->Controls();
  EXPECT_FALSE(c.serviceEnabled);
  EXPECT_EQ(c.server, "");
  EXPECT_EQ(c.port, "2121");
  EXPECT_FALSE(c.logFile);
  EXPECT_EQ(c.fileFormat, 0);
  EXPECT_EQ(c.keepFiles, "10");
}

TEST_F(ExportForm, ClosingWithABadServerShowsTheMessageKeepsTheOldValueAndStopsPolling) {
  ftp()->FTPServer("1.1.1.1");
  const auto w = open(ExportKind::FTP);
  w->Controls().server = "bad";
  // The clock is not advanced after this press, so no tick can end the polling; only Unload() can.
  w->PressTest();
  // The edited server makes this close run the check and store. The refusal is reported, but the
  // window still finishes closing and drops its timer.
  w->Unload();
  EXPECT_FALSE(w->Polling());
  EXPECT_EQ(ftp()->FTPServer(), "1.1.1.1");
  ASSERT_EQ(messages_.shown.size(), 1u);
}

// Opened and closed without a change: nothing is checked or stored, even settings a check would
// refuse (written behind the window after its fill stay too); a change brings the write-back back.
TEST_F(ExportForm, AnUntouchedWindowClosesWithoutCheckOrStore) {
  for (ExportKind kind : {ExportKind::FTP, ExportKind::USB}) {
    SCOPED_TRACE(kind == ExportKind::FTP ? "FTP" : "USB");
    messages_.shown.clear();
    // Both settings hold characters their check refuses, so a check run on an untouched window
    // would leave a message.
    ftp()->FTPServer("bad server");
    usb()->ServerDir("a.b");
    const auto w = open(kind);
    EXPECT_FALSE(w->Changed());
    // Changed behind the open window, which still holds the number from its fill. If Unload()
    // stored anything, that older number would replace the 77.
    ftp()->MaxFiles(77);
    usb()->MaxFiles(77);
    w->Unload();
    EXPECT_TRUE(messages_.shown.empty());
    EXPECT_EQ(77, kind == ExportKind::FTP ? ftp()->MaxFiles() : usb()->MaxFiles());

    const auto edited = open(kind);
    // Only the keep number is edited, yet the store then covers the whole window: 12 is written,
    // and the bad server or folder that was there all along is now reported.
    edited->Controls().keepFiles = "12";
    EXPECT_TRUE(edited->Changed());
    edited->Unload();
    EXPECT_EQ(12, kind == ExportKind::FTP ? ftp()->MaxFiles() : usb()->MaxFiles());
    EXPECT_FALSE(messages_.shown.empty()) << "the refused server or folder is checked once the user changed a setting";
  }
}

// ---- USB ----

TEST_F(ExportForm, UsbStoreRefusesBackslashAndFullStopAndKeepsThePassword) {
  usb()->Password("token");
  usb()->ServerDir("old");
  const auto w = open(ExportKind::USB);
  // The refused character is the second one in both texts, which is why the expected message is
  // built from bad[1].
  for (const char* bad : {"a\\b", "a.b"}) {
    SCOPED_TRACE(bad);
    messages_.shown.clear();
    w->Controls().directory = bad;
    w->Controls().keepFiles = "4";
    // As with FTP, a refused folder leaves the result at 0 and the keep number is stored all the
    // same.
    EXPECT_EQ(w->GetLUI(), 0);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, std::string("Invalid USB Target Directory (character ") + bad[1] + ")");
    EXPECT_EQ(messages_.shown[0].title, "");
    EXPECT_EQ(usb()->ServerDir(), "old");
    EXPECT_EQ(usb()->MaxFiles(), 4);
  }
  // An empty folder is valid and gets stored, while the empty keep number alone causes the message
  // and the result 1.
  w->Controls().directory = "";
  w->Controls().keepFiles = "";
  messages_.shown.clear();
  EXPECT_EQ(w->GetLUI(), 1);
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].title, "USB Client");
  EXPECT_EQ(usb()->ServerDir(), "");
  // One more fill and store, so that the password is seen to survive a full round trip as well as
  // the stores above.
  w->SetLUI();
  w->GetLUI();
  EXPECT_EQ(usb()->Password(), "token");
}

TEST_F(ExportForm, UsbNewDefaultsThenFill) {
  // Each setting starts away from its default, so the checks below can pass only if the defaults
  // were really written.
  usb()->USBEnabled(true);
  usb()->ServerDir("x");
  usb()->SendChromFile(true);
  usb()->FileNameFormat(1);
  usb()->MaxFiles(3);
  workbench::USBWizard::SetDefaultUSBService(*usb());
  const auto w = open(ExportKind::USB);
  const auto& c = w->Controls();
  EXPECT_FALSE(c.serviceEnabled);
  EXPECT_EQ(c.directory, "");
  EXPECT_FALSE(c.chromFile || c.resultsFile || c.logFile);
  EXPECT_EQ(c.fileFormat, 0);
  EXPECT_EQ(c.keepFiles, "10");
}

// ---- the test polling ----

TEST_F(ExportForm, BusyKeepsPollingAndTheFortiethIdleReadingOverTheWholeTestEndsIt) {
  // Idle, Busy, then Idle for good: the Busy tick does not reset the count.
  analyser_.states = {{0}, {1}, {1}, {0}};
  // The first tick reads the failure code and every later one reads 0, so the shown text has to
  // change from one tick to the next.
  analyser_.results = {{598018}, {0}};
  const auto w = open(ExportKind::FTP);
  w->PressTest();
  EXPECT_EQ(analyser_.triggers, 1);
  // The button is locked from the press until the first tick has brought an answer.
  EXPECT_FALSE(w->Controls().triggerEnabled);
  clock_.advanceTo(50);
  EXPECT_EQ(w->Controls().state, 0);
  EXPECT_EQ(w->Controls().result, "Error: Connect to host");
  EXPECT_TRUE(w->Controls().triggerEnabled);
  // The ticks at 100 and 150 ms are the two Busy readings; the Idle count stays at 1 through them.
  clock_.advanceTo(150);
  EXPECT_EQ(w->Controls().state, 1);
  EXPECT_EQ(w->Controls().result, "Success");
  // One Idle, two Busy and 39 more Idle readings make 42 ticks, so polling ends at 2100 ms.
  // Running on to 10000 ms shows that no reading follows.
  clock_.advanceTo(10000);
  EXPECT_EQ(w->IdlePolls(), 40);
  EXPECT_EQ(analyser_.stateReads, 42);  // 40 Idle and 2 Busy readings
  EXPECT_FALSE(w->Polling());
  EXPECT_TRUE(w->Controls().triggerEnabled);
}

TEST_F(ExportForm, AFailedOrOutOfRangeStateEndsPollingAndTheButtonIsUsableAgain) {
  struct Case {
    // A reading is a value and a code, and a code other than 0 means the read itself failed. So
    // {0, 598017} is a failed read, while {598016, 0} is a good read of the result 598016.
    exporttest::ScriptedAnalyser::Reading state, result;
    const char* shown;
  } cases[] = {
      {{0, 598017}, {0, 598017}, "Error reading..."},
      {{2, 0}, {598016, 0}, "Error: Unknown number 598016"},
      {{-1, 0}, {0, 0}, "Success"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.shown);
    analyser_.states = {{1}, k.state};
    analyser_.results = {k.result};
    // The analyser and the clock are shared by the cases: the count is reset here, and times are
    // taken relative to now().
    analyser_.stateReads = 0;
    const auto w = open(ExportKind::FTP);
    w->PressTest();
    clock_.advanceTo(clock_.now() + 50);
    // In the first case the result read already fails on this tick, yet the state is shown and
    // polling goes on; it is the state reading that ends it.
    EXPECT_EQ(w->Controls().state, 1);
    // This leaves room for 20 more ticks, so a count of 2 proves that the second reading was the
    // last.
    clock_.advanceTo(clock_.now() + 1000);
    EXPECT_EQ(analyser_.stateReads, 2);
    EXPECT_EQ(w->Controls().state, -1);
    EXPECT_EQ(w->Controls().result, k.shown);
    EXPECT_FALSE(w->Polling());
    EXPECT_TRUE(w->Controls().triggerEnabled);
  }
}

TEST_F(ExportForm, PollingEndedAtTheFirstTickStillEnablesTheButton) {
  // Here no good reading comes before the failure, so the tick that stops the polling must also
  // unlock the button.
  analyser_.states = {{0, 598017}};
  analyser_.results = {{0, 598017}};
  const auto w = open(ExportKind::FTP);
  w->PressTest();
  clock_.advanceTo(50);
  EXPECT_FALSE(w->Polling());
  EXPECT_TRUE(w->Controls().triggerEnabled);
}

TEST_F(ExportForm, APressAgainRestartsTheIdleCount) {
  analyser_.states = {{0}};
  const auto w = open(ExportKind::USB);
  w->PressTest();
  clock_.advanceTo(30 * 50);
  EXPECT_EQ(w->IdlePolls(), 30);
  w->PressTest();
  EXPECT_EQ(w->IdlePolls(), 0);
  // After the 30 readings before the second press, a full 40 follow, which makes 70. Without the
  // restart polling would stop at 40 readings; the extra 500 ms would expose any beyond 70.
  clock_.advanceTo(clock_.now() + 40 * 50 + 500);
  EXPECT_EQ(analyser_.stateReads, 70);
}

TEST_F(ExportForm, NotConnectedInstrumentCallsFailOnTheRealFronts) {
  root_->DAppStatus()->GCConnected(false);
  for (ExportKind kind : {ExportKind::FTP, ExportKind::USB}) {
    // Built by hand because open() wires in the scripted analyser; this window calls the
    // instrument's own transfer functions, which fail while it is not connected.
    auto w = std::make_unique<ExportServicePresenter>(
        kind, ExportServicePresenter::Places{*root_, messages_, workbench::automation::InstrumentExportLink(*root_, kind),
                                        clock_.factory()});
    w->SetLUI();
    w->PressTest();
    clock_.advanceTo(clock_.now() + 50);
    EXPECT_EQ(w->Controls().state, -1);
    EXPECT_EQ(w->Controls().result, "Error reading...");
    EXPECT_FALSE(w->Polling());
  }
}

}  // namespace
