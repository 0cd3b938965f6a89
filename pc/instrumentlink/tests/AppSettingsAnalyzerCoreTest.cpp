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

}  // namespace
