// The application front as the workbench reaches it through the instrument root: application files
// opened and saved through it (failures of a save on the root's message event), a normalisation
// component found by its peak identifier, and an I/O point named.
#include "AnyAppModule.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IInstrument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace {
namespace fronttest {

namespace fs = std::filesystem;

class AnyAppFront : protected fakeclient::TempRootFirst, public fakeclient::OnFake {
 protected:
  void SetUp() override {
    OnFake::SetUp();
    if (HasFatalFailure()) return;
    front_ = root_->IAnyApp();
    app_ = AnyApp::GetAnyApp();
    dir_ = tmp_.dir() + "/kapp";
    fs::create_directories(dir_);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  ComRef<IAnyApp> front_;
  ComRef<CAnyApp> app_;
  std::string dir_;
};

// The dual interface in slot order; no events.
TEST_F(AnyAppFront, InterfaceInSlotOrder) {
  EXPECT_EQ(front_->memberTable().dump(),
            "interface _IAnyApp\n"
            "0x60030000 method OpenAppMethod(strFile As String, strErrMessage As String) As Long\n"
            "0x60030001 method SaveAppMethod(strFile As String)\n"
            "0x60030002 method ReadAnyAppResults() As Long\n"
            "0x60030003 method ReadAnyAnyAppStatus() As Variant\n"
            "0x60030004 method GetRecordNormMetOnIndex(lPkID As Long) As Long\n"
            "0x60030005 method GetIOName(nTypeIO As Integer, nIO As Integer, nFoundIOnum As Integer, strIO As String) "
            "As Integer\n");
}

TEST_F(AnyAppFront, OpensAndSavesApplicationFilesThroughTheFileModule) {
  app_->AlarmTotalComp(7);
  app_->NormComp(5)->PkName("C1");
  front_->SaveAppMethod(path("a.kapp"));
  EXPECT_TRUE(recorder_->messages.empty());
  EXPECT_EQ(fs::file_size(path("a.kapp")), 58004u);
  {
    std::ifstream in(path("a.kapp"), std::ios::binary);
    std::string head(272, '\0');
    in.read(head.data(), 272);
    std::ofstream(path("short.kapp"), std::ios::binary).write(head.data(), 272);
  }
  app_->AlarmTotalComp(1);
  app_->NormComp(5)->PkName("N2");

  struct Case {
    const char* name;
    std::string file;
    std::int32_t result;
    std::string messageStart;
    std::int16_t alarms;  // the container afterwards
  } const cases[] = {
      {"a file it saved", path("a.kapp"), 0, "", 7},
      {"no such file", path("missing.kapp"), 1, "Can't open method file " + path("missing.kapp"), 7},
      {"a file ending after its header", path("short.kapp"), -1, "OpenAppMethod: Runtime error nr 62", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string file = c.file;
    std::string message = "before";
    EXPECT_EQ(front_->OpenAppMethod(file, message), c.result);
    if (c.messageStart.empty())
      EXPECT_TRUE(message.empty() || message == "before") << message;
    else
      EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << message;
    EXPECT_EQ(app_->AlarmTotalComp(), c.alarms);
    EXPECT_EQ(app_->NormComp(5)->PkName(), "C1");
  }

  // A save that fails is told on the root's message event, not thrown, and keeps the old file.
  recorder_->messages.clear();
  EXPECT_NO_THROW(front_->SaveAppMethod(path("nofolder/b.kapp")));
  ASSERT_EQ(recorder_->messages.size(), 1u);
  EXPECT_EQ(recorder_->messages[0].first.rfind("SaveAppMethod: Runtime error nr 76", 0), 0u)
      << recorder_->messages[0].first;
  EXPECT_EQ(recorder_->messages[0].second, 16);
}

TEST_F(AnyAppFront, UploadsPassTheirStatusThrough) {
  ASSERT_EQ(GC::MakeConnection(0), 0);
  // Every list answered; then every list refused as a whole; then one item of the status list failed.
  struct Case {
    const char* name;
    long listResult;  // -1: the fake answers each item
    std::uint32_t counterStatus;
    std::int32_t results, status;
  } const cases[] = {{"answered", -1, 0, 0, 0}, {"bad handle", 6, 0, 6, 6}, {"one item failed", -1, 17, 28, 28}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.listResult >= 0)
      fake_.SetResult("ReadParamList", c.listResult);
    else
      fake_.ClearResult("ReadParamList");
    fake_.SetValue(0, 0, 0, 2202, 0, 5, c.counterStatus);
    EXPECT_EQ(front_->ReadAnyAppResults(), c.results);
    const TaggedLong status = front_->ReadAnyAnyAppStatus();
    EXPECT_EQ(status.kind, 3);
    EXPECT_EQ(status.value, c.status);
  }
}

TEST_F(AnyAppFront, NormalisationComponentByPeakIdentifier) {
  // A new container: every identifier 0.
  std::int32_t id = 0;
  EXPECT_EQ(front_->GetRecordNormMetOnIndex(id), 1);
  for (std::int32_t other : {1, -1, 65536}) EXPECT_EQ(front_->GetRecordNormMetOnIndex(other), -1) << other;

  for (int i = 1; i <= 100; ++i) app_->NormComp(i)->PkID(static_cast<std::int16_t>(1000 + i));
  app_->NormComp(7)->PkID(42);
  app_->NormComp(12)->PkID(42);
  app_->NormComp(30)->PkID(-5);
  app_->NormComp(30)->Enabled(false);
  app_->NormComp(100)->PkID(77);
  struct Case {
    std::int32_t id, index;
  } const cases[] = {{42, 7}, {-5, 30}, {77, 100}, {1001, 1}, {0, -1},
                     // The 16-bit identifier compares sign-extended: 65531 is not -5.
                     {65531, -1}};
  for (const Case& c : cases) {
    std::int32_t asked = c.id;
    EXPECT_EQ(front_->GetRecordNormMetOnIndex(asked), c.index) << c.id;
    EXPECT_EQ(asked, c.id);
  }
}

TEST_F(AnyAppFront, IONameOfAPointTheTableDoesNotHold) {
  // The I/O table is kept per thread once built: a thread of its own, with its own root.
  std::thread([] {
    auto root = createObject<IInstrument>();
    const auto config = root->DConfig();
    // One BASIC board at address 3, a stream selector of 3 streams, 2 alarms, 1 timed relay.
    config->TotalDetectedExtBoards(1);
    config->TypeBoard(0, 1);
    config->BoardAddress(0, 3);
    config->AutoSamplerIndex(1);
    config->SamplerMaxStreams(3);
    config->MaxRelayAlarms(2);
    config->MaxTXEvents(1);
    std::int16_t number = -7;
    std::string text = "kept";
    const auto front = root->IAnyApp();
    EXPECT_EQ(front->GetIOName(2, 2, number, text), -1);
    EXPECT_EQ(number, -7);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(front->GetIOName(2, 1, number, text), 5);
    EXPECT_EQ(number, 6);
    EXPECT_EQ(text, "Board #0, BASIC board, Address=3, Channel 6");
  }).join();
}

}  // namespace fronttest
}  // namespace
