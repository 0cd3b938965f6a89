// The main window's rules over a real configuration record: set-up by user type and record, the
// enabling by instrument state, the transfer back with its checks, the defaults through a real
// "<serial>.cfg", validation with its prompts, OK, Cancel and the close box.
#include "ConfigPresenter.h"

#include "ConfigTestSupport.h"
#include "IInstrConfig.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace configurator;
using workbench::MsgAnswer;
using workbench::MsgButtons;
using workbench::MsgIcon;

using Messages = configtest::RecordingMessages;

const std::string kName = "Lindra";

// One root object with its record, the recorded messages and the done count; the window is made
// after the test has set the record up, as the program loads the file before the window.
class FormFixture : public ::testing::Test {
 public:
  // Fetched from the root on each use, so tests work on whatever record the root holds at that
  // time.
  CConfig& cfg() { return *root.DConfig(); }
  // The serial number decides the state of the instrument: 0 is not configured, 1 is virtual, and
  // from 2 on it counts as a connected one.
  void setSerial(std::int32_t serial) { cfg().InstrInfo()->InstSerialNumber(serial); }
  // A connected instrument with every firmware feature and a usable address.
  void connected(std::int32_t serial = 4711) {
    setSerial(serial);
    // Firmware versions are compared as plain numbers, so this value lies far above limits such as
    // 2.00001 and turns every feature on.
    cfg().InstrInfo()->MPUFirmware(31279.0);
    for (int b = 0; b < 4; ++b) cfg().IPAddress(b, b == 0 ? "10" : "1");
    for (int c = 1; c <= 4; ++c) cfg().Channel(c)->ChanInstalled(true);
    CConfig& r = cfg();
    // 0 takes each function off all ports. Tests that give a port a function do so after this
    // call.
    r.StreamSelectorComPort(0), r.LCDComport(0), r.ModbusComPort(0), r.ModbusRedundantComport(0), r.FieldCaseComport(0);
    r.ModbusSerialBaudrate(9600), r.ModbusSerialDatabits(8), r.ModbusSerialStopbits(0), r.ModbusSerialParity(0);
    r.PortTypeCOM3(3), r.PortTypeCOM4(3);
  }
  ConfigPresenter& open(std::int16_t userType = 3, double dllVersion = 1.02015) {
    // The serial number and the user type are read at this moment, so a test has to set instSerial
    // before opening. Opening again replaces the earlier window but keeps the same record.
    form = std::make_unique<ConfigPresenter>(ConfigPresenter::Parts{root, messages, kName, "Lumbrel", "op"}, userType,
                                        instSerial, [this] { ++done; });
    form->Load(dllVersion);
    // Boxes shown while loading are dropped, so a test sees only what its own steps bring up.
    messages.shown.clear();
    return *form;
  }
  ConfigControls& c() { return form->controls(); }

  IInstrConfig root;
  Messages messages;
  int done = 0;
  // Passed to the window and separate from the serial number in the record, which stays 0 until a
  // test sets it.
  std::int32_t instSerial = 4711;
  // Declared last and so destroyed first, while the record and the messages it was built from
  // still exist.
  std::unique_ptr<ConfigPresenter> form;
};

TEST_F(FormFixture, UserTypeSetsCaptionAndHidesServiceControls) {
  struct Case {
    std::int16_t userType;
    const char* caption;
    bool hides;
  };
  // Types 1 and 2 hide the service controls, while 3 and 4 keep them. An unknown type such as 0
  // gets an empty caption and hides nothing.
  const Case cases[] = {
      {4, "Lindra Configuration (R&D)", false},
      {3, "Lindra Configuration (Admin)", false},
      {2, "Lindra Configuration (Service)", true},
      {1, "Lindra Configuration (Read Only)", true},
      {0, "", false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.userType);
    connected();
    open(k.userType);
    EXPECT_EQ(c().caption, k.caption);
    EXPECT_EQ(c().services.visible, !k.hides);
    EXPECT_EQ(c().reset.visible, !k.hides);
    EXPECT_EQ(c().download.visible, !k.hides);
    EXPECT_EQ(c().downloadAutomation.visible, !k.hides);
    // Reading the instrument and assigning its address stay available to the user types that lose
    // the downloads.
    EXPECT_TRUE(c().upload.visible);
    EXPECT_TRUE(c().ipAssignment.visible);
    EXPECT_EQ(c().resetMPU.text, "Reboot Lindra");
  }
}

TEST_F(FormFixture, RecordShownInTheControls) {
  // record changes the stored values before the window is opened, and check looks at the controls
  // afterwards.
  struct Case {
    const char* what;
    std::function<void(CConfig&)> record;
    std::function<void(FormFixture&)> check;
  };
  // The record numbers the ports differently from the rows: 1 is COM1, 3 is COM2 and 6 is USB. A
  // firmware number holds two decimals of version and five of build, so 4.0331200 reads "4.03
  // build 31200"; with a build of zeros it is shown unsplit.
  const Case cases[] = {
      {"LCD and Modbus both on COM2 show LCD",
       [](CConfig& r) { r.LCDComport(3), r.ModbusComPort(3); },
       [](FormFixture& f) { EXPECT_EQ(f.c().com[kPortCom2].selectedText(), "LCD"); }},
      {"relays on COM1: no function, Not used",
       [](CConfig& r) { r.AutoSamplerIndex(1), r.StreamSelectorComPort(1); },
       [](FormFixture& f) { EXPECT_EQ(f.c().com[kPortCom1].selectedText(), "Not used"); }},
      {"VICI on USB",
       [](CConfig& r) { r.AutoSamplerIndex(2), r.StreamSelectorComPort(6); },
       [](FormFixture& f) { EXPECT_EQ(f.c().com[kPortUsb].selectedText(), "SSV-VICI"); }},
      {"an unlisted baud rate shows 9600",
       [](CConfig& r) { r.ModbusSerialBaudrate(14400); },
       [](FormFixture& f) { EXPECT_EQ(f.c().baudRate.selectedText(), "9600"); }},
      {"a listed baud rate",
       [](CConfig& r) { r.ModbusSerialBaudrate(19200); },
       [](FormFixture& f) { EXPECT_EQ(f.c().baudRate.selectedText(), "19200"); }},
      {"firmware 1.99: serial settings off, baud rate on",
       [](CConfig& r) { r.InstrInfo()->MPUFirmware(1.99); },
       [](FormFixture& f) {
         // Data bits, stop bits and parity need newer firmware, but the baud rate can be set on
         // any. The limit lies between the 1.99 here and the 2.0000100 of the next row.
         EXPECT_FALSE(f.c().databits.enabled);
         EXPECT_FALSE(f.c().stopbits.enabled);
         EXPECT_FALSE(f.c().parity.enabled);
         EXPECT_TRUE(f.c().baudRate.enabled);
       }},
      {"firmware 2.0000100: serial settings on",
       [](CConfig& r) { r.InstrInfo()->MPUFirmware(2.0000100); },
       [](FormFixture& f) {
         EXPECT_TRUE(f.c().databits.enabled);
         EXPECT_TRUE(f.c().parity.enabled);
       }},
      {"MPU firmware with a build",
       [](CConfig& r) { r.InstrInfo()->MPUFirmware(4.0331200); },
       [](FormFixture& f) { EXPECT_EQ(f.c().revMPU.text, "4.03 build 31200"); }},
      {"MPU firmware without a build",
       [](CConfig& r) { r.InstrInfo()->MPUFirmware(4.0300000); },
       [](FormFixture& f) { EXPECT_EQ(f.c().revMPU.text, "4.0300000"); }},
      {"channel without controller firmware",
       [](CConfig& r) { r.InstrInfo()->Channel(2)->IOEFirmware(0), r.InstrInfo()->Channel(2)->ChanPartNr(77); },
       [](FormFixture& f) {
         // Without controller firmware the channel's other numbers mean nothing, so even the part
         // number 77 in the record is shown as "-".
         EXPECT_EQ(f.c().revChan[1].text, "-");
         EXPECT_EQ(f.c().serialChan[1].text, "-");
         EXPECT_EQ(f.c().chanPartNr[1].text, "-");
       }},
      {"installed DMD channel",
       [](CConfig& r) { r.Channel(1)->DetectorType(2); },
       [](FormFixture& f) {
         // The record stores 2 for this detector, while it sits at index 1 of the list. Such a
         // channel keeps backflush and description but loses injector heating, carrier gas and the
         // disabled flag.
         EXPECT_EQ(f.c().detector[0].selectedText(), "DMD");
         EXPECT_TRUE(f.c().backflush[0].enabled);
         EXPECT_TRUE(f.c().chanDesc[0].enabled);
         EXPECT_FALSE(f.c().injHeat[0].enabled);
         EXPECT_FALSE(f.c().carrierGas[0].enabled);
         EXPECT_FALSE(f.c().chanDisabled[0].enabled);
       }},
      {"channel not installed",
       [](CConfig& r) { r.Channel(4)->ChanInstalled(false); },
       [](FormFixture& f) {
         EXPECT_FALSE(f.c().modInstalled[3].enabled);
         // The detector of a missing channel is hidden altogether, while its installed box is only
         // greyed. The neighbouring channel is checked to catch an index that is off by one.
         EXPECT_FALSE(f.c().detector[3].visible);
         EXPECT_TRUE(f.c().detector[2].visible);
       }},
      {"address bytes reduced to digits",
       [](CConfig& r) { r.IPAddress(1, "1x2"); },
       [](FormFixture& f) { EXPECT_EQ(f.c().ipAddress[1].text, "12"); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    connected();
    k.record(cfg());
    open();
    k.check(*this);
    root.DConfig()->InstrInfo()->MPUFirmware(31279.0);
    cfg().ModbusSerialBaudrate(9600);
    // The record lives on through all rows. connected() resets the ports but not the stream
    // selector index or the detector type, so without this the valve and detector rows would
    // colour the ones after them.
    cfg().LCDComport(0), cfg().ModbusComPort(0), cfg().StreamSelectorComPort(0), cfg().AutoSamplerIndex(0);
    cfg().Channel(1)->DetectorType(0);
  }
}

// COM1 offers no LCD. Finding nothing to select, the window leaves the row as it was, so it still
// reads "Modbus" although the record no longer says so.
TEST_F(FormFixture, PortWithAFunctionItDoesNotOfferKeepsItsSelection) {
  connected();
  cfg().ModbusComPort(1);
  open();
  EXPECT_EQ(c().com[kPortCom1].selectedText(), "Modbus");
  cfg().ModbusComPort(0);
  cfg().LCDComport(1);
  form->ShowConfigSettings();
  EXPECT_EQ(c().com[kPortCom1].selectedText(), "Modbus");
  // With no function on the port there is an entry to select again, and the row goes to "Not
  // used".
  cfg().LCDComport(0);
  form->ShowConfigSettings();
  EXPECT_EQ(c().com[kPortCom1].selectedText(), "Not used");
}

TEST_F(FormFixture, ConfigureUsbShowsWhileTheUsbRowIsUsed) {
  connected();
  open();
  EXPECT_FALSE(c().configUsb.visible);
  c().com[kPortUsb].select(1);
  // The button follows a click on the USB row only. A click on another port leaves it hidden, even
  // though the USB selection has already changed.
  form->ComClicked(kPortCom1);
  EXPECT_FALSE(c().configUsb.visible);
  form->ComClicked(kPortUsb);
  EXPECT_TRUE(c().configUsb.visible);
  c().com[kPortUsb].select(0);
  form->ComClicked(kPortUsb);
  EXPECT_FALSE(c().configUsb.visible);
}

TEST_F(FormFixture, SerialLabelsByState) {
  connected(1);
  open();
  EXPECT_EQ(c().serialNr.text, "1 (Virtual Dravik)");
  EXPECT_EQ(c().ioc.text, "-");
  EXPECT_EQ(c().revDll.text, "1.02 build 015");
}

TEST_F(FormFixture, UnconfiguredInstrumentOpensOnFactoryDefaults) {
  // connected() is not called, so the serial number is still 0. The unusual rate shows that
  // loading replaces the record with the defaults and does not just fill gaps.
  cfg().ModbusSerialBaudrate(300);
  open(3, 1.02);
  EXPECT_EQ(cfg().ModbusSerialBaudrate(), 9600);
  EXPECT_EQ(cfg().IPAddress(0), "192");
  EXPECT_EQ(c().ipAddress[3].text, "100");
  EXPECT_EQ(c().revDll.text, "1.02");
  // The version handed to Load must end up in the record even though the defaults are written
  // during the same call.
  EXPECT_DOUBLE_EQ(cfg().InstrInfo()->GCDLLversion(), 1.02);
  EXPECT_TRUE(c().offLineInst.visible);
  EXPECT_TRUE(c().offLineInst.enabled);
  EXPECT_FALSE(c().offLineInst.checked);
  EXPECT_EQ(c().offLineInstCaption.text, "Virtual Lindra");
  EXPECT_TRUE(c().hardware.enabled);
  // Commands that act on a connected instrument are off, but Upload stays on, since it is the way
  // to get a configuration in the first place.
  EXPECT_FALSE(c().calibP.enabled);
  EXPECT_FALSE(c().resetMPU.enabled);
  EXPECT_FALSE(c().download.enabled);
  EXPECT_FALSE(c().downloadAutomation.enabled);
  EXPECT_TRUE(c().upload.enabled);
}

TEST_F(FormFixture, VirtualAndConnectedInstrumentStates) {
  // Serial number 1 is the virtual instrument. Channel 4 is missing in the record, which would
  // grey its controls on a connected one.
  connected(1);
  cfg().Channel(4)->ChanInstalled(false);
  open();
  // A virtual instrument's channel controls keep their state: the hardware may be edited by hand.
  EXPECT_TRUE(c().modInstalled[3].enabled);
  EXPECT_TRUE(c().detector[3].visible);
  form->SetConfigSettings();
  // The same record now counts as connected, and the missing channel's controls are greyed.
  cfg().InstrInfo()->InstSerialNumber(4711);
  form->ShowConfigSettings();
  EXPECT_FALSE(c().modInstalled[3].enabled);
  cfg().InstrInfo()->InstSerialNumber(1);
  cfg().Channel(4)->ChanInstalled(true);
  form->ShowConfigSettings();
  // Going back to virtual does not enable them again, although the channel is now installed: for a
  // virtual instrument the window leaves these controls alone in both directions.
  EXPECT_FALSE(c().modInstalled[3].enabled);
  EXPECT_TRUE(c().offLineInst.checked);
  EXPECT_FALSE(c().offLineInst.enabled);
  EXPECT_TRUE(c().offLineInst.visible);
  EXPECT_FALSE(c().ipAssignment.enabled);
  EXPECT_FALSE(c().upload.enabled);
  EXPECT_FALSE(c().reset.enabled);
  EXPECT_TRUE(c().hardware.enabled);

  // 2 is the lowest serial number that counts as a real instrument. Its hardware is fixed and the
  // downloads are open.
  connected(2);
  open();
  EXPECT_FALSE(c().offLineInst.visible);
  EXPECT_FALSE(c().hardware.enabled);
  EXPECT_TRUE(c().download.enabled);
  EXPECT_TRUE(c().calibP.enabled);
  EXPECT_TRUE(c().upload.enabled);
}

// Window to record: one case per check, the message(s) shown and what the record then holds.
TEST_F(FormFixture, StoreConfigSettingsChecksAndLimits) {
  // window changes the controls, result is 1 when the store found something to refuse, and check
  // may be null when the texts say enough.
  struct Case {
    const char* what;
    std::function<void(ConfigControls&)> window;
    std::int16_t result;
    std::vector<std::string> messages;
    std::function<void(FormFixture&)> check;
  };
  // The limit depends on how the streams are switched: 64 with relays and 46 with the VICI valve.
  const std::string streams64 = "Please enter a number between 0 and including 64 for the number of streams.";
  const std::string streams46 = "Please enter a number between 0 and including 46 for the number of streams.";
  const std::string badAddress = "Invalid IP address.\nSetup IP address first.";
  // A refusal does not stop the store: after an empty address byte the remaining settings are
  // still written. When two ports claim one function, the later row wins, so COM1 and COM3 leave
  // 4, which is COM3. "010" passes because its value is 10, and it is stored as typed.
  const Case cases[] = {
      {"empty first byte", [](ConfigControls& w) { w.ipAddress[0].text = ""; }, 1, {badAddress},
       [](FormFixture& f) { EXPECT_TRUE(f.cfg().ScanTraces()); }},
      {"first byte 0", [](ConfigControls& w) { w.ipAddress[0].text = "0"; }, 1, {badAddress}, nullptr},
      {"first byte 010", [](ConfigControls& w) { w.ipAddress[0].text = "010"; }, 0, {},
       [](FormFixture& f) { EXPECT_EQ(f.cfg().IPAddress(0), "010"); }},
      {"Modbus on COM1 and COM3",
       [](ConfigControls& w) { w.com[kPortCom1].select(2), w.com[kPortCom3].select(1); }, 1,
       {"Only one COM port can be used for the primary MODBUS connection"},
       [](FormFixture& f) { EXPECT_EQ(f.cfg().ModbusComPort(), 4); }},
      {"VICI on COM1 and USB",
       [](ConfigControls& w) { w.com[kPortCom1].select(1), w.com[kPortUsb].select(1); }, 1,
       {"Only one COM port or USB can be used for the VICI valve connection"},
       [](FormFixture& f) { EXPECT_EQ(f.cfg().StreamSelectorComPort(), 6); }},
      {"redundant Modbus on COM2 and COM4",
       [](ConfigControls& w) { w.com[kPortCom2].select(4), w.com[kPortCom4].select(2); }, 1,
       {"Only one COM port can be used for the redundant MODBUS connection"},
       [](FormFixture& f) { EXPECT_EQ(f.cfg().ModbusRedundantComport(), 5); }},
      {"LCD on COM2", [](ConfigControls& w) { w.com[kPortCom2].select(2); }, 0, {},
       [](FormFixture& f) {
         // COM2 is stored as 3, not 2, so the row number cannot be used as the port number.
         EXPECT_EQ(f.cfg().LCDComport(), 3);
         EXPECT_EQ(f.cfg().ModbusComPort(), 0);
       }},
      {"relays, 64 streams", [](ConfigControls& w) { w.vici.select(1), w.streams.text = "64"; }, 0, {},
       [](FormFixture& f) { EXPECT_EQ(f.cfg().SamplerMaxStreams(), 64); }},
      {"relays, 65 streams", [](ConfigControls& w) { w.vici.select(1), w.streams.text = "65"; }, 1, {streams64},
       [](FormFixture& f) { EXPECT_EQ(f.cfg().SamplerMaxStreams(), 3); }},
      {"relays, 0 streams", [](ConfigControls& w) { w.vici.select(1), w.streams.text = "0"; }, 1, {streams64},
       [](FormFixture& f) { EXPECT_EQ(f.cfg().SamplerMaxStreams(), 3); }},
      {"VICI, 46 streams", [](ConfigControls& w) { w.vici.select(2), w.streams.text = "46"; }, 0, {},
       [](FormFixture& f) { EXPECT_EQ(f.cfg().SamplerMaxStreams(), 46); }},
      {"VICI, 47 streams", [](ConfigControls& w) { w.vici.select(2), w.streams.text = "47"; }, 1, {streams46},
       nullptr},
      {"no stream selector, 500 streams", [](ConfigControls& w) { w.vici.select(0), w.streams.text = "500"; }, 0,
       {}, [](FormFixture& f) { EXPECT_EQ(f.cfg().SamplerMaxStreams(), 500); }},
      {"45 alarm relays cut to 38", [](ConfigControls& w) { w.alarmRelays.text = "45"; }, 0, {},
       [](FormFixture& f) {
         // The cut value goes back into the box too, so window and record agree after the store.
         EXPECT_EQ(f.cfg().MaxRelayAlarms(), 38);
         EXPECT_EQ(f.c().alarmRelays.text, "38");
       }},
      {"-3 alarm relays kept", [](ConfigControls& w) { w.alarmRelays.text = "-3"; }, 0, {},
       [](FormFixture& f) { EXPECT_EQ(f.cfg().MaxRelayAlarms(), -3); }},
      {"timed relays halves to even", [](ConfigControls& w) { w.eventRelays.text = "2.5", w.digitalInputs.text = "3.5"; },
       0, {},
       [](FormFixture& f) {
         // A half is rounded to the nearest even number: 2.5 gives 2 and 3.5 gives 4.
         EXPECT_EQ(f.cfg().MaxTXEvents(), 2);
         EXPECT_EQ(f.cfg().MaxDigitalInputs(), 4);
       }},
      {"7 timed relays, 17 inputs cut", [](ConfigControls& w) { w.eventRelays.text = "7", w.digitalInputs.text = "17"; },
       0, {},
       [](FormFixture& f) {
         // The timed relays are limited to 6 and the digital inputs to 16. Going over is corrected
         // without a message and does not count as a refusal.
         EXPECT_EQ(f.cfg().MaxTXEvents(), 6);
         EXPECT_EQ(f.cfg().MaxDigitalInputs(), 16);
       }},
      {"DMD detector", [](ConfigControls& w) { w.detector[1].select(1); }, 0, {},
       [](FormFixture& f) {
         // Index 1 of the list is stored as 2. Channel 1 is checked as well, to show that only the
         // changed channel is written.
         EXPECT_EQ(f.cfg().Channel(2)->DetectorType(), 2);
         EXPECT_EQ(f.cfg().Channel(1)->DetectorType(), 0);
       }},
      {"port types with COM4 support", [](ConfigControls& w) { w.portType[0].select(1), w.portType[1].select(2); }, 0,
       {},
       [](FormFixture& f) {
         EXPECT_EQ(f.cfg().PortTypeCOM3(), 1);
         EXPECT_EQ(f.cfg().PortTypeCOM4(), 2);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    connected();
    // The 3 is what a refused stream count must leave in the record. With the selector at 0, as
    // set next, no maximum applies, so 500 passes unless the row picks a selector.
    cfg().SamplerMaxStreams(3);
    cfg().AutoSamplerIndex(0);
    open();
    k.window(c());
    // The maximum comes from the type in the record, which the store writes before the check.
    EXPECT_EQ(form->StoreConfigSettings(), k.result);
    EXPECT_EQ(messages.texts(), k.messages);
    if (k.check) k.check(*this);
    EXPECT_EQ(cfg().Hostname(), "");
    // Holds for refused rows as well as for accepted ones.
    EXPECT_TRUE(cfg().StoreStatusIntoParamStore());
  }
}

// Below the firmware limit the window's serial settings are ignored and the old record value
// stays. The port types are not kept but forced to 3, whatever the record or the window says.
TEST_F(FormFixture, OldFirmwareLeavesSerialSettingsAndForcesPortTypes) {
  connected();
  cfg().InstrInfo()->MPUFirmware(1.99);
  cfg().ModbusSerialDatabits(8);
  cfg().PortTypeCOM3(1);
  cfg().PortTypeCOM4(0);
  open();
  c().databits.select(1);
  c().portType[0].select(0);
  EXPECT_EQ(form->StoreConfigSettings(), 0);
  EXPECT_EQ(cfg().ModbusSerialDatabits(), 8);
  EXPECT_EQ(cfg().PortTypeCOM3(), 3);
  EXPECT_EQ(cfg().PortTypeCOM4(), 3);
  // Old firmware: no COM4 row, no USB row, no field case on COM2.
  EXPECT_FALSE(c().com[kPortCom4].visible);
  EXPECT_FALSE(c().com[kPortUsb].visible);
  // These are the unused entry and the four functions COM2 has without the field case.
  EXPECT_EQ(c().com[kPortCom2].entries.size(), 5u);
}

// Takes the defaults through a file and back. The directory must exist and the paths be set before
// storing, and serial number 0 matches the name "0.cfg".
TEST_F(FormFixture, DefaultsStoredAsCfgAndReloadedEqual) {
  testsupport::TempRoot temp;
  const std::string app = temp.dir() + "/app/";
  testsupport::makeDirs(app + "Config");
  root.IKeldaData()->AppPath(app);
  root.IKeldaData()->DKeldaDFilePaths()->SetAppDirNames(app, 0);
  open();
  form->InitConfigSettings();
  // The table's defaults.
  EXPECT_EQ(cfg().SubnetMask(), "255.255.255.0");
  EXPECT_EQ(cfg().Gateway(), "192.168.100.1");
  EXPECT_EQ(cfg().HostNameOsprey(), kName);
  // This comes from the last of the texts given to the window, while the name checked above it is
  // the instrument's.
  EXPECT_EQ(cfg().Hostname(), "op");
  EXPECT_DOUBLE_EQ(cfg().InstrInfo()->MPUFirmware(), 31279.0);
  for (int ch = 1; ch <= 4; ++ch) {
    EXPECT_TRUE(cfg().Channel(ch)->ChanInstalled());
    EXPECT_TRUE(cfg().Channel(ch)->Egc());
    EXPECT_DOUBLE_EQ(cfg().Channel(ch)->MaxColTempDbl(), 180.0);
  }
  // Taken before storing, so it can be compared as one text with the record that comes back from
  // the file.
  const std::string report = form->FormatConfigSettings();
  std::string file = "0.cfg";
  root.IKeldaData()->StoreConfiguredInstrument(file);
  // The record is spoiled on purpose; otherwise the comparison would also hold if loading did
  // nothing.
  cfg().SubnetMask("1.2.3.4");
  cfg().Channel(3)->MaxColTempDbl(99);
  std::string error;
  ASSERT_TRUE(root.IKeldaData()->LoadSingleConfiguredInstrument(file, error)) << error;
  EXPECT_EQ(cfg().SubnetMask(), "255.255.255.0");
  EXPECT_EQ(form->FormatConfigSettings(), report);
  // Loading changes the record only, so the controls have to be refreshed before they show the
  // reloaded values.
  form->ShowConfigSettings();
  EXPECT_EQ(c().maxColTemp[2].text, "180");
}

TEST_F(FormFixture, AddressLabelsCheckedBeforeAnythingElse) {
  for (const char* bad : {"256", "abc", "-1", ""}) {
    SCOPED_TRACE(bad);
    connected();
    open();
    c().ipAddress[2].text = bad;
    // A second reason to prompt. As only the address text appears, the address check must come
    // first and end the validation.
    c().carrierGas[0].select(1);
    EXPECT_FALSE(form->ValidateConfigSettings());
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Please enter a number between 000 and 255 for all segments of the IP address."});
  }
  connected();
  open();
  // Validation just asks for 0 to 255 in each segment, so "000" passes here, although
  // StoreConfigSettings refuses a first byte of 0.
  c().ipAddress[0].text = "000";
  EXPECT_TRUE(form->ValidateConfigSettings());
}

TEST_F(FormFixture, UserTabChangesPromptOnceForAConnectedInstrument) {
  connected();
  open();
  c().carrierGas[0].select(1);
  c().carrierGas[2].select(2);
  c().continuousFlow.checked = !c().continuousFlow.checked;
  UserChanges user;
  EXPECT_TRUE(form->UserSettingsChanged(user));
  // Each channel has one bit, channel 1 the lowest: channels 1 and 3 give 1 + 4 = 5.
  EXPECT_EQ(user.carrierGasMask, 5);
  EXPECT_TRUE(user.continuousFlow);
  EXPECT_FALSE(form->ValidateConfigSettings());
  // Two kinds of user settings differ, yet the user gets one box, and it names the carrier gas.
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Carrier gas selection has changed!\nThese changes must be downloaded first.");
  EXPECT_EQ(messages.shown[0].title, "Store configuration");
  EXPECT_EQ(cfg().Channel(1)->CarrierGas(), 0);  // nothing stored
}

TEST_F(FormFixture, UninstalledChannelSetsNoMaskBit) {
  connected();
  open();
  // The record still says installed, so it is the box in the window that counts. With it checked,
  // channel 2 would set bit value 2 in both masks.
  c().modInstalled[1].checked = false;
  c().carrierGas[1].select(3);
  c().chanDisabled[1].checked = true;
  UserChanges user;
  EXPECT_FALSE(form->UserSettingsChanged(user));
  EXPECT_EQ(user.carrierGasMask, 0);
  EXPECT_EQ(user.disabledMask, 0);
}

// These settings are downloaded to an instrument, and serial numbers 0 and 1 have none, so a
// change asks for nothing.
TEST_F(FormFixture, UnconnectedInstrumentsGetNoUserTabPrompts) {
  for (std::int32_t serial : {0, 1}) {
    SCOPED_TRACE(serial);
    connected(serial);
    open();
    c().carrierGas[0].select(2);
    c().peakSim.checked = !c().peakSim.checked;
    EXPECT_TRUE(form->ValidateConfigSettings());
    EXPECT_TRUE(messages.shown.empty());
  }
}

// Unlike the user settings, each automation setting that changed gets its own box. The LCD is
// taken off COM2 and the redundant Modbus put on COM3, and the texts follow a fixed order.
TEST_F(FormFixture, AutomationPromptsInTableOrder) {
  connected();
  cfg().LCDComport(3);
  open();
  c().com[kPortCom2].select(0);
  c().com[kPortCom3].select(2);
  EXPECT_FALSE(form->ValidateConfigSettings());
  EXPECT_EQ(messages.texts(), (std::vector<std::string>{"LCD selection changed!\nThis change must be downloaded first.",
                                                         "Modbus redundant comport changed!\nThis change must be downloaded first."}));
  // The automation prompts come for virtual instruments too.
  connected(1);
  open();
  c().vici.select(1);
  c().streams.text = "4";
  // Brings the record's selector in line with the window, so what still differs is the number of
  // streams. That alone is enough for the AutoSampler text.
  cfg().AutoSamplerIndex(1);
  EXPECT_FALSE(form->ValidateConfigSettings());
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"AutoSampler selection changed!\nThis change must be downloaded first."});
}

TEST_F(FormFixture, ModbusSerialFlagFollowsFirmwareSupport) {
  connected();
  cfg().ModbusSerialDatabits(8);
  cfg().InstrInfo()->MPUFirmware(1.99);
  open();
  c().databits.select(1);
  AutomationChanges changes;
  EXPECT_FALSE(form->AutomationSettingsChanged(changes));
  // The window is not reopened. The firmware in the record is looked at during the comparison, so
  // the same untouched controls now count as a change.
  cfg().InstrInfo()->MPUFirmware(2.0000100);
  EXPECT_TRUE(form->AutomationSettingsChanged(changes));
  EXPECT_TRUE(changes.modbusSerial);
}

// A record that holds no rate of the list (a file that never held one reads 0) shows 9600; OK with
// nothing touched asks for no download, a rate the user picks does.
TEST_F(FormFixture, ModbusSerialComparedWithWhatTheRecordShows) {
  // 115200 and 4800 are not in the list, so the window shows 9600 for them just as for 0.
  // Comparing the raw 4800 with the shown 9600 would report a change nobody made.
  const struct {
    std::int32_t stored;
    int picked;  // -1: left as shown
    bool prompts;
  } cases[] = {{0, -1, false}, {115200, -1, false}, {4800, -1, false}, {0, 4, true}, {19200, 3, true}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.stored);
    connected();
    cfg().ModbusSerialBaudrate(k.stored);
    open();
    if (k.picked >= 0) c().baudRate.select(k.picked);
    AutomationChanges changes;
    EXPECT_EQ(form->AutomationSettingsChanged(changes), k.prompts);
    EXPECT_EQ(form->ValidateConfigSettings(), !k.prompts);
    EXPECT_EQ(messages.texts(), k.prompts ? std::vector<std::string>{"Modbus serial settings changed!\nThis change must be downloaded first."}
                                          : std::vector<std::string>{});
    messages.shown.clear();
  }
}

TEST_F(FormFixture, ValidationWithoutChangesStoresNothingSoMessagesComeOnce) {
  connected();
  open();
  // A conflict the store reports; validation itself passes and leaves the record alone.
  c().com[kPortCom1].select(2);
  c().com[kPortCom4].select(1);
  // 5 is COM4, the later of the two rows and so the one a store would keep. Record and window
  // therefore agree, validation finds no change, and the conflict is left for the store to report.
  cfg().ModbusComPort(5);
  c().chanDesc[0].text = "new";
  EXPECT_FALSE(form->OkClicked());
  // If validation stored the window for its comparison, the same text would appear twice.
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Only one COM port can be used for the primary MODBUS connection"});
  EXPECT_EQ(done, 0);
}

TEST_F(FormFixture, OkCancelAndCloseBoxSetDoneOnce) {
  testsupport::TempRoot temp;
  const std::string app = temp.dir() + "/app/";
  testsupport::makeDirs(app + "Config");
  root.IKeldaData()->AppPath(app);
  // The serial number given here has to match the "4711.cfg" the test looks for.
  root.IKeldaData()->DKeldaDFilePaths()->SetAppDirNames(app, 4711);
  const std::string file = app + "Config/4711.cfg";

  // Nothing uploaded, not virtual: refused, nothing stored, still open.
  instSerial = 4711;
  // The record was never filled, so its serial number is 0 although the window was opened for
  // 4711. OK refuses such a record.
  open();
  EXPECT_FALSE(form->OkClicked());
  EXPECT_EQ(messages.texts(), std::vector<std::string>{"Invalid configuration."});
  EXPECT_FALSE(testsupport::fileExists(file));
  EXPECT_EQ(done, 0);

  // Cancel: closes without storing, done once.
  EXPECT_TRUE(form->QueryClose());
  // Closing a second time is allowed but must not signal again, hence the count of 1.
  EXPECT_TRUE(form->QueryClose());
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(testsupport::fileExists(file));

  // After a download only OK closes; it stores and signals.
  done = 0;
  connected();
  open();
  form->DownloadDone();
  // The instrument already has new settings at this point, and closing without storing would leave
  // the file behind it. The close box is therefore refused until OK has stored them.
  EXPECT_FALSE(form->QueryClose());
  EXPECT_EQ(done, 0);
  EXPECT_TRUE(form->OkClicked());
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(testsupport::fileExists(file));
  EXPECT_TRUE(c().cancel.enabled);

  // A virtual instrument is stored without validation: a changed setting gives no prompt.
  done = 0;
  connected(1);
  open();
  // This change would bring an LCD prompt if validation ran, as automation prompts are given for
  // virtual instruments too. No box at all shows that it was skipped.
  c().com[kPortCom2].select(2);
  EXPECT_TRUE(form->OkClicked());
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(done, 1);
}

TEST_F(FormFixture, TraceCounts) {
  connected();
  // The auxiliary traces depend on this flag, while the chromatogram traces are one for each
  // installed channel, here 4 - 1 = 3.
  cfg().ScanTraces(false);
  cfg().Channel(2)->ChanInstalled(false);
  open();
  EXPECT_EQ(form->GetTotalNumberOfChromTraces(), 3);
  EXPECT_EQ(form->GetTotalNumberOfAuxTraces(), 0);
  // Storing the window turns ScanTraces on in the record, and with it the auxiliary traces go from
  // 0 to 45.
  form->StoreConfigSettings();
  EXPECT_EQ(form->GetTotalNumberOfAuxTraces(), 45);
}

}  // namespace
