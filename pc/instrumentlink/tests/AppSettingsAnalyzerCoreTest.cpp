// The application settings' round trip through the real client library against AnalyzerCore (its
// parameter server on the simulated IO controller, in a temporary root and port range): a densely
// used application downloaded and uploaded again gives back every field the map carries for its
// energy-meter method, with every firmware gate open.
#include "AnalyzerCoreTestSupport.h"
#include "AppSettingsTestSupport.h"
#include "AppSettingsTransfer.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class AppSettingsOnAnalyzerCore : public coretest::OnAnalyzerCore {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startCore());
    instrument_->Events().advise(recorder_);
    config_ = instrument_->DConfig();
    config_->InstrInfo()->MPUFirmware(5.0);
    ASSERT_NO_FATAL_FAILURE(connectOverLoopback(config_));
  }
  void TearDown() override { disconnectAndStopCore(); }

  ComRef<IInstrument> instrument_ = createObject<IInstrument>();
  std::shared_ptr<linktest::MessageRecorder> recorder_ = std::make_shared<linktest::MessageRecorder>();
  ComRef<CConfig> config_;
};

TEST_F(AppSettingsOnAnalyzerCore, DownloadThenUploadGivesBackEveryField) {
  const auto app = instrument_->DAppl();
  for (std::int16_t method : {1, 2, 3, 4, 7}) {
    SCOPED_TRACE("method " + std::to_string(method));
    apptest::configureFull(*config_);
    apptest::fillDense(*app, method);
    ASSERT_EQ(AnyApp::DownloadApplication(), 0);
    const auto sent = createObject<CAnyApp>();
    sent->TakeRecordsOf(*app);
    ASSERT_EQ(AnyApp::UploadApplication(), 0);
    apptest::RoundTrip trip;
    trip.compare(*sent, *app);
    EXPECT_TRUE(trip.wrong.empty()) << trip.wrong.size() << " fields differ, first: " << trip.wrong.front();
  }
  EXPECT_TRUE(recorder_->messages.empty()) << recorder_->messages.front().first;
}

// The display table as the instrument holds it after a download: active rows with a parameter, in
// record order and closed up; a row set to parameter 0 and a disabled row are left out.
TEST_F(AppSettingsOnAnalyzerCore, DisplayRowsReadBackFromTheInstrument) {
  const auto app = instrument_->DAppl();
  apptest::configureFull(*config_);
  apptest::fillDense(*app, 1);
  app->LUI(2)->ParamID(0);
  app->LUI(4)->Enabled(false);
  ASSERT_EQ(AnyApp::DownloadApplication(), 0);
  const std::int32_t h = ClientLibrary::ConnectionHandle();
  auto read = [&](std::int32_t parm, std::int32_t step) {
    double real = 0;
    std::int32_t integer = -1;
    EXPECT_EQ(ClientLibrary::ReadParam(h, 0, 0, step, parm, real, integer), 0) << parm << " step " << step;
    return integer;
  };
  EXPECT_EQ(read(11004, 0), 40);
  EXPECT_EQ(read(11005, 0), 7);
  EXPECT_EQ(read(11006, 0), 12);
  EXPECT_EQ(read(11007, 0), 28);
  std::int32_t step = 0;
  for (int r = 1; r <= 30; ++r) {
    if (r == 2 || r == 4) continue;
    ++step;
    SCOPED_TRACE("record " + std::to_string(r) + ", step " + std::to_string(step));
    EXPECT_EQ(read(11008, step), 2200 + r);
    EXPECT_EQ(read(11009, step), r % 4 + 1);
    EXPECT_EQ(read(11010, step), r);
    EXPECT_EQ(read(11013, step), r % 4 + 1);  // the line, on LCD index firmware
    EXPECT_EQ(read(11012, step), r % 2);
  }

  // Without a display port nothing of the display goes out.
  config_->LCDComport(0);
  app->LUIContrast(99);
  ASSERT_EQ(AnyApp::DownloadApplication(), 0);
  EXPECT_EQ(read(11004, 0), 40);
  EXPECT_TRUE(recorder_->messages.empty()) << recorder_->messages.front().first;
}

}  // namespace
