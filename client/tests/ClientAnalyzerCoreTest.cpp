// The client library against AnalyzerCore with the parameter-server stand-in and a value fixture.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

#include "ChildProcess.h"
#include "SimulatedIoc.h"
#include "ClientFixture.h"
#include "CloneFactory.h"
#include "RemoteObject.h"
#include "SiteInfoTag.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;

class AgainstAnalyzerCore : public ClientLibraryTest {
 protected:
  // The IO controller runs before AnalyzerCore, which starts its reactor only with one; the client
  // starts last, once the server has reported its reactor task.
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    ioc_.start();
    // For parameter 204 the integer is 180 + 60 * channel, from 240 on channel 1 to 420 on channel
    // 4. The thread test computes its expected values by that formula, so both must change
    // together.
    root_.writeFile("/fixture.json",
                    R"({"values":[{"parameter":104,"real":98765.5},{"parameter":1,"real":61.5},)"
                    R"({"parameter":204,"channel":1,"integer":240},{"parameter":204,"channel":2,"integer":300},)"
                    R"({"parameter":204,"channel":3,"integer":360},{"parameter":204,"channel":4,"integer":420}],)"
                    R"("objects":{"2":"Fixture site"}})");
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"},
        std::vector<std::string>{"ANALYZER_PS_FIXTURE=" + root_.path("/fixture.json")});
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
    ClientLibraryTest::SetUp();
  }
  void TearDown() override {
    // The connections are broken first, while the server is still there to answer.
    ClientLibraryTest::TearDown();
    core_->signal(SIGTERM);
    EXPECT_TRUE(core_->wait(20s));
  }
  // Members are destroyed in reverse order, so the process object goes before the IO controller
  // and the folder.
  testsupport::TempRoot root_;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<testsupport::ChildProcess> core_;
};

TEST_F(AgainstAnalyzerCore, ReadsFixtureValuesAndObjects) {
  const unsigned long h = login(1, "SimUI", "");
  ASSERT_NE(h, 0u);
  double real = 0;
  long integer = 0;
  EXPECT_EQ(ReadParam(h, 0, 0, 0, 104, &real, &integer), 0u);
  EXPECT_EQ(real, 98765.5);
  CLONEFACTORY::instance()->registerObject(SiteInfoTag());
  RemoteObject* object = nullptr;
  EXPECT_EQ(ReadObject(h, 2, object), 0u);
  SiteInfoTag* tag = dynamic_cast<SiteInfoTag*>(object);
  ASSERT_NE(tag, nullptr);
  EXPECT_STREQ(tag->getTagName().c_str(), "Fixture site");
  // The caller owns the object. The null lets the next check show that ReadObject assigned
  // nothing.
  delete object;
  object = nullptr;
  EXPECT_EQ(ReadObject(h, 99, object), 0u);  // unknown object: nothing made
  EXPECT_EQ(object, nullptr);
  ParamList items[2] = {};
  items[0].ParmID = 104;
  items[1].ParmID = 999999;  // unknown: the item carries its own status
  // 28 is ISRV_CLIENT_LIST_ITEM: one failed item leaves the values of the others usable.
  EXPECT_EQ(ReadParamList(h, items, 2), 28u);
  EXPECT_EQ(items[0].realvalue, 98765.5);
  EXPECT_EQ(items[0].ServiceStatus, 0u);
  EXPECT_NE(items[1].ServiceStatus, 0u);
}

// Threads 0 and 5 share handle 0 but read channels 1 and 2, so a reply handed to the wrong thread
// shows as 300 instead of 240.
TEST_F(AgainstAnalyzerCore, SevenThreadsOnFiveHandlesEveryValueRight) {
  unsigned long h[5];
  for (unsigned long& x : h) {
    x = login(1, "SimUI", "");
    ASSERT_NE(x, 0u);
  }
  std::atomic<int> wrong{0}, failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 7; ++t) {
    threads.emplace_back([&, t] {
      const unsigned long channel = 1 + t % 4;
      for (int i = 0; i < 1000; ++i) {
        double real = 0;
        long integer = 0;
        const unsigned long st = ReadParam(h[t % 5], 0, channel, 0, 204, &real, &integer);
        if (st != 0) ++failed;
        else if (integer != static_cast<long>(180 + 60 * channel)) ++wrong;
      }
    });
  }
  // The threads use h and the counters by reference, so they must end before the counts are read.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
}

}  // namespace
