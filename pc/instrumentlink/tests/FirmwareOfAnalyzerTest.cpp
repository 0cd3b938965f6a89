// The firmware that AnalyzerCore reports (parameter 500, read by the protocol's own Python client)
// opens every firmware gate of the library when it is not the emulator.
#include "IInstrument.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

// Takes the number from a running core and not from a constant, so a firmware change that closed a
// gate in the library would fail here. The processes are needed only for the first half; the gates
// are then asked within the test itself.
TEST(FirmwareOfAnalyzer, TheReportedFirmwarePassesEveryGate) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  testsupport::SimulatedIoc ioc;
  ioc.start();
  testsupport::ChildProcess core({testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"});
  // The client is started only after this line of output, so that it does not ask a core that is
  // still starting.
  ASSERT_TRUE(core.waitForOutput("Started reactor task", 20s)) << core.out() << core.err();
  testsupport::ChildProcess client({"/usr/bin/python3", testsupport::sourcePath("analyzer/Inst/tests/isrv_client.py"),
                                    std::to_string(ports.port(6120)), "firmware"});
  // The exit code and the output are looked at only after the client has ended.
  ASSERT_TRUE(client.wait(20s)) << client.out() << client.err();
  ASSERT_EQ(client.exitCode(), 0) << client.err() << core.err();
  const std::size_t at = client.out().find("500=");
  ASSERT_NE(std::string::npos, at) << client.out();
  // Skips the four characters of "500=", and strtod stops at the first character that is not part
  // of the number, so "500=4.03312" followed by a line end gives 4.03312.
  const double reported = std::strtod(client.out().c_str() + at + 4, nullptr);
  core.signal(SIGTERM);
  EXPECT_TRUE(core.wait(20s));
  // The number has passed through decimal text, so it is compared with a small tolerance.
  EXPECT_NEAR(4.03312, reported, 1e-9);

  auto instrument = createObject<IInstrument>();
  instrument->DConfig()->InstrInfo()->MPUFirmware(reported);
  // Makes sure that an open gate below is owed to the firmware number and not to emulator mode.
  ASSERT_FALSE(instrument->DAppStatus()->EmuMode());
  auto gates = instrument->ICompatibility();
  // The gates are asked after the firmware has been set, and all answers are gathered before one
  // is judged. The loop uses EXPECT, so a run names every closed gate and not just the first.
  const std::vector<std::pair<const char*, bool>> answers = {
      {"SiteInfo", gates->CheckVersionSupportSiteInfo(sipHV_RelDens, etTrueIfValid)},
      {"Automation", gates->CheckVersionSupportAutomation(apIgnoreRunCycle, etTrueIfValid)},
      {"Application 1", gates->CheckVersionSupportApplication(appInvertRelay, etTrueIfValid)},
      {"Application 2", gates->CheckVersionSupportApplication(appIgnoreZeroConc, etTrueIfValid)},
      {"Application 3", gates->CheckVersionSupportApplication(appIgnorePeakInC6PLUSsumm, etTrueIfValid)},
      {"Modbus", gates->CheckVersionSupportModbus(mbLongAddParamSet1, etTrueIfValid)},
      {"FTPClient", gates->CheckVersionFTPCLient(mbLongAddTCPPort, etTrueIfValid)},
      {"MultiLevel", gates->CheckVersionMultilevelCalibration(mbLongAddMultilevel, etTrueIfValid)},
      {"GOSTCalibration", gates->CheckVersionGOSTCalibration(mbLongAddGOSTCalibration, etTrueIfValid)},
      {"GOST31369", gates->CheckVersionGOST31369(mbLongAddGOST31369, etTrueIfValid)},
      {"COM4", gates->CheckVersionCOM4orUSBSupport(cfgLongAddCOM4, etTrueIfValid)},
      {"USB", gates->CheckVersionCOM4orUSBSupport(cfgLongAddUSBSupport, etTrueIfValid)},
      {"GPA_ASTM_NET", gates->CheckVersionGPA_ASTM_NET_Support(etTrueIfValid)},
      {"GPA_ASTM_VOLUME_FACTOR", gates->CheckVersionGPA_ASTM_VOLUME_FACTOR_Support(etTrueIfValid)},
      {"LCD_INDEX", gates->CheckVersionLCD_INDEX_Support(etTrueIfValid)},
      {"Multi_Solutions", gates->CheckVersionMulti_Solutions_Support(etTrueIfValid)},
      {"USB_Storage", gates->CheckVersionUSB_Storage_Support(etTrueIfValid)},
      {"EM_MASS_MOL", gates->CheckEM_MASS_MOL_Support(etTrueIfValid)},
      {"FIELD_CASE", gates->CheckVersionFIELD_CASE_Support(etTrueIfValid)},
      {"INVERT_SIGNAL", gates->CheckVersionINVERT_SIGNAL_Support(etTrueIfValid)},
      {"C6PLUS", gates->CheckVersionC6PLUS_Support(etTrueIfValid)},
      {"ISO2016", gates->CheckVersionISO2016_Support(etTrueIfValid)},
      {"GPA_ASTM_MJM3", Compatibility::CheckVersionGPA_ASTM_MJM3(etTrueIfValid)},
  };
  for (const auto& [gate, open] : answers) EXPECT_TRUE(open) << gate;
}

}  // namespace
