// The configurator's instrument commands against AnalyzerEmulator (instrument 1001) through the real
// client library: the upload fills the record, the calibration and a user-settings download run on a
// controller connection, the USB table reads the instrument's list, and the reboot ends the emulator
// through its restart path (the host is never rebooted).
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "ConfigInstrumentOps.h"
#include "ConfigTestSupport.h"
#include "EmulatorFolder.h"
#include "IInstrConfig.h"
#include "TempRoot.h"
#include "UsbTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

using namespace std::chrono_literals;
using namespace configurator;

// The steps share one emulator and one record and depend on their order: the upload supplies the
// channels that the gas change needs, and the reboot comes last because it ends the emulator.
TEST(ConfiguratorOnEmulator, UploadCalibrateDownloadUsbAndReboot) {
  emutest::EmulatorFolder folder;
  const std::string config = folder.configure();
  auto emulator = folder.startOperational({"-ProConfig", config});
  testsupport::TempRoot pcRoot;
  coretest::PcFolders pc;
  ASSERT_NO_FATAL_FAILURE(pc.enter(pcRoot));
  {
    // The inner block destroys the root object and the commands that use it before the library is
    // unbound below.
    IInstrConfig root;
    coretest::overLoopback(root.DConfig());
    root.DConfig()->InstrInfo()->InstSerialNumber(1001);
    configtest::RecordingMessages messages;
    ConfigPresenter form({root, messages, "Lindra", "Lumbrel", "op"}, 3, 1001, [] {});
    form.Load(1.0);
    int slept = 0;
    // The sleep callback only adds up the milliseconds, so the calibration's waiting time can be
    // checked without being spent.
    InstrumentOps ops({form, root, messages, "Lindra", {}, [&slept](int ms) { slept += ms; }});
    ConfigControls& c = form.controls();
    CConfig& cfg = *root.DConfig();
    messages.shown.clear();

    ops.Upload();
    EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.texts()) << emulator->err();
    EXPECT_FALSE(c.hardware.enabled);
    EXPECT_TRUE(c.download.enabled && c.calibP.enabled);
    int installed = 0;
    for (int ch = 1; ch <= 4; ++ch) installed += cfg.Channel(ch)->ChanInstalled() ? 1 : 0;
    EXPECT_GT(installed, 0) << "the upload fills the channels";
    // The upload must leave neither an open connection nor a started library behind.
    EXPECT_FALSE(ops.connected() || ops.started());

    ops.CalibratePressure();
    EXPECT_EQ(slept, 2000);
    for (const auto& text : messages.texts()) EXPECT_EQ(text.find("Error channel"), std::string::npos) << text;
    EXPECT_EQ(messages.texts().back(), "Calibration done, restore now system pressure.");
    messages.shown.clear();

    // A changed carrier gas: the procedure, the download, the re-upload and its check.
    int first = 0;
    while (first < 4 && !cfg.Channel(first + 1)->ChanInstalled()) ++first;
    // Without an installed channel, first would be 4 and the lines below would ask for channel 5.
    ASSERT_LT(first, 4);
    // The next gas code, wrapping from 3 to 0, always differs from the present one when that lies
    // in 0 to 3, so the download has a change to report.
    const int gas = (cfg.Channel(first + 1)->CarrierGas() + 1) % 4;
    // Controls count channels from 0 and the record from 1, hence first here and first + 1 there.
    c.carrierGas[static_cast<std::size_t>(first)].select(gas);
    ops.DownloadUser();
    const auto texts = messages.texts();
    ASSERT_GE(texts.size(), 2u) << ::testing::PrintToString(texts);
    // rfind from position 0 matches only at the start of the text, so this is a prefix check.
    EXPECT_EQ(texts.front().rfind("Carrier gas changed on channel " + std::to_string(first + 1) + " ", 0), 0u);
    EXPECT_EQ(texts.back(), "Exit now configuration and then reboot Lindra!") << ::testing::PrintToString(texts);
    EXPECT_EQ(cfg.Channel(first + 1)->CarrierGas(), gas) << "read back from the instrument";
    EXPECT_FALSE(c.cancel.enabled);
    messages.shown.clear();

    UsbTable usb({root, messages, {}});
    usb.Load();
    EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.texts());
    // Below 15 entries the table adds an empty row: 3 entries make 4 rows, none make 1, and 15 or
    // more make 15.
    const int size = std::max<int>(0, std::min<int>(cfg.USBDeviceActualListSize(), 15));
    EXPECT_EQ(usb.rows().size(), static_cast<std::size_t>(size < 15 ? size + 1 : 15));

    ops.Reboot();
    EXPECT_TRUE(messages.shown.empty()) << ::testing::PrintToString(messages.texts());
  }
  ClientLibrary::Unbind();
  pc.leave();
  // The emulator must end by itself within 30 seconds of the reboot command; its output is checked
  // for the quit line after that.
  ASSERT_TRUE(emulator->wait(30s)) << emulator->err();
  EXPECT_NE(std::string::npos, emulator->out().find("Quit AnalyzerCore\n")) << emulator->out();
}

}  // namespace
