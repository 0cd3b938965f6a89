// libAnalyzerClientDll.so bound by name as a PC loader binds it, against AnalyzerCore with the
// parameter-server stand-in and a value fixture (AnalyzerCore does not start the remote-file service:
// the analyser's remote-file server runs beside it in a peer process).
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "LinkPing.h"
#include "PortRange.h"
#include "PtyLink.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"
#include "ThreadCount.h"

namespace {

using namespace std::chrono_literals;
using UL = unsigned long;
constexpr long kLoopback = 0x0100007F;  // 127.0.0.1, octets in memory order

struct ParamItem {  // the 32-byte list record of the client API
  std::uint32_t Channel, Method, Step, ParmID;
  double realvalue;
  std::int32_t intvalue;
  std::uint32_t ServiceStatus;
};

// The functions a loader binds; every one found by its plain name.
struct Bound {
  void* lib = ::dlopen(CLIENT_DLL, RTLD_NOW | RTLD_LOCAL);
  template <class F>
  void bind(F& f, const char* name) {
    f = reinterpret_cast<F>(::dlsym(lib, name));
    if (f == nullptr) missing += std::string(name) + " ";
  }
  Bound() {
    bind(startupGC, "startupGC");
    bind(shutdownGC, "shutdownGC");
    bind(EstablishConnection, "EstablishConnection");
    bind(BreakConnection, "BreakConnection");
    bind(ReadParam, "ReadParam");
    bind(ReadParamList, "ReadParamList");
    bind(ExecuteCommand, "ExecuteCommand");
    bind(RFILECopy, "RFILECopy");
    bind(DataStreamConnect, "DataStreamConnect");
    bind(DataStreamDisconnect, "DataStreamDisconnect");
  }
  ~Bound() {
    if (lib != nullptr) ::dlclose(lib);
  }
  std::string missing;
  long (*startupGC)(long, long, long, long, long, char*) = nullptr;
  void (*shutdownGC)() = nullptr;
  UL (*EstablishConnection)(UL, char*, char*, UL*) = nullptr;
  UL (*BreakConnection)(UL) = nullptr;
  UL (*ReadParam)(UL, UL, UL, UL, UL, double*, long*) = nullptr;
  UL (*ReadParamList)(UL, ParamItem*, UL) = nullptr;
  UL (*ExecuteCommand)(UL, UL, UL) = nullptr;
  UL (*RFILECopy)(char*, char*, UL) = nullptr;
  UL (*DataStreamConnect)(char*, char*, UL*) = nullptr;
  UL (*DataStreamDisconnect)(UL) = nullptr;
};

class DllAgainstAnalyzerCore : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    ioc_.start();
    root_.writeFile("/fixture.json",
                    R"({"values":[{"parameter":104,"real":98765.5},{"parameter":1,"real":61.5},)"
                    R"({"parameter":204,"channel":1,"integer":240},{"parameter":204,"channel":2,"integer":300},)"
                    R"({"parameter":204,"channel":3,"integer":360},{"parameter":204,"channel":4,"integer":420}]})");
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"},
        std::vector<std::string>{"ANALYZER_PS_FIXTURE=" + root_.path("/fixture.json")});
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
    rfile_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("RfileServerPeer")});
    ASSERT_TRUE(rfile_->waitForOutput("ready", 10s)) << rfile_->err();
    ASSERT_NE(dll_.lib, nullptr) << ::dlerror();
    ASSERT_EQ(dll_.missing, "");
    // The debug files and the settings file live in the working directory.
    ASSERT_EQ(::getcwd(cwd_, sizeof cwd_), cwd_);
    local_ = root_.prepare("/pc/x");
    local_.resize(local_.size() - 2);
    ASSERT_EQ(::chdir(local_.c_str()), 0);
  }
  void TearDown() override {
    if (::chdir(cwd_) != 0) ADD_FAILURE() << "chdir back";
    core_->signal(SIGTERM);
    EXPECT_TRUE(core_->wait(20s));
    if (rfile_) {
      rfile_->writeStdin("end\n");
      EXPECT_TRUE(rfile_->wait(10s));
    }
  }
  UL login(UL cls) {
    char name[] = "SimUI", password[] = "";
    UL h = 0;
    EXPECT_EQ(dll_.EstablishConnection(cls, name, password, &h), 0u);
    return h;
  }

  testsupport::PortRange ports_;
  testsupport::TempRoot root_;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<testsupport::ChildProcess> core_, rfile_;
  Bound dll_;
  char cwd_[4096] = {};
  std::string local_;
};

TEST_F(DllAgainstAnalyzerCore, AWholeSessionTwice) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(dll_.startupGC(1, kLoopback, 0, 0, 0, nullptr), 0) << "ping on, 127.0.0.1";
    const UL h = login(0);
    ASSERT_NE(h, 0u);
    std::vector<ParamItem> items(199);
    for (std::size_t i = 0; i < items.size(); ++i) {
      items[i].ParmID = 204;
      items[i].Channel = 1 + i % 4;
    }
    ASSERT_EQ(dll_.ReadParamList(h, items.data(), 199), 0u);
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].ServiceStatus, 0u);
      EXPECT_EQ(items[i].intvalue, static_cast<std::int32_t>(180 + 60 * items[i].Channel)) << i;
    }
    EXPECT_EQ(dll_.ExecuteCommand(h, 0, 36), 0u);

    char name[] = "SimUI", password[] = "";
    UL ds = 0;
    EXPECT_EQ(dll_.DataStreamConnect(name, password, &ds), 0u);
    EXPECT_EQ(dll_.DataStreamDisconnect(ds), 0u);

    const std::string content(1300, static_cast<char>('a' + round));
    root_.writeFile("/pc/out.bin", content);
    std::string there = root_.path("/pc/out.bin"), back = root_.path("/pc/back.bin"), remote = "Chrom.dat";
    ASSERT_EQ(dll_.RFILECopy(there.data(), remote.data(), 1), 0u);
    EXPECT_EQ(testsupport::readFile(root_.path("/var/halvex/Chrom.dat")), content) << "the name as given";
    ASSERT_EQ(dll_.RFILECopy(back.data(), remote.data(), 2), 0u);
    EXPECT_EQ(testsupport::readFile(back), content);
    // A local file that is missing leaves the analyser's file as it was.
    std::string missing = root_.path("/pc/none.bin");
    EXPECT_NE(dll_.RFILECopy(missing.data(), remote.data(), 1), 0u);
    EXPECT_EQ(testsupport::readFile(root_.path("/var/halvex/Chrom.dat")), content);

    EXPECT_EQ(dll_.BreakConnection(h), 0u);
    dll_.shutdownGC();
    // Below the debug level no call writes its diagnostic line.
    const std::string info = local_ + "/info.txt";
    EXPECT_EQ(std::string::npos, (testsupport::fileExists(info) ? testsupport::readFile(info) : "").find("InstLock Counter"));
  }
}

// AnalyzerCore keeps one controller: while a controller logged in from 127.0.0.2 (with the default
// control credential a remote controller needs) holds its
// connection, the library's controller login from 127.0.0.1 gets status 5; a reader's login does not.
TEST_F(DllAgainstAnalyzerCore, ASecondControllerFromAnotherAddressGetsFive) {
  testsupport::ChildProcess first(std::vector<std::string>{
      "/usr/bin/python3", "-c",
      "import sys; sys.path.insert(0, sys.argv[1]); import isrv_client; isrv_client.PORT = int(sys.argv[2]); "
      "c = isrv_client.Client('127.0.0.2'); print('login', c.login(0, b'Mekoru'), flush=True); "
      "sys.stdin.read(); c.close()",
      testsupport::sourcePath("analyzer/Inst/tests"), std::to_string(ports_.port(6120))});
  ASSERT_TRUE(first.waitForOutput("login 0", 10s)) << first.out() << first.err();
  char off[] = "[connect] ping=off";  // the start's echo requests are AWholeSessionTwice's
  root_.writeFile("/pc/AnalyzerClientDll.ini", off);
  ASSERT_EQ(dll_.startupGC(1, kLoopback, 0, 0, 0, nullptr), 0);
  char name[] = "SimUI", password[] = "";
  UL h = 0;
  EXPECT_EQ(dll_.EstablishConnection(0, name, password, &h), 5u);
  const UL reader = login(1);
  EXPECT_NE(reader, 0u);
  EXPECT_EQ(dll_.BreakConnection(reader), 0u);
  dll_.shutdownGC();
  first.writeStdin("end\n");
  first.closeStdin();
  EXPECT_TRUE(first.wait(10s));
}

TEST_F(DllAgainstAnalyzerCore, SevenThreadsOnFiveHandlesEveryValueRight) {
  char off[] = "[connect] ping=off";
  root_.writeFile("/pc/AnalyzerClientDll.ini", off);
  ASSERT_EQ(dll_.startupGC(1, kLoopback, 0, 0, 0, nullptr), 0);
  UL h[5];
  for (UL& x : h) {
    x = login(1);
    ASSERT_NE(x, 0u);
  }
  std::atomic<int> wrong{0}, failed{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 7; ++t) {
    threads.emplace_back([&, t] {
      const UL channel = 1 + t % 4;
      for (int i = 0; i < 1000; ++i) {
        double real = 0;
        long integer = 0;
        const UL st = dll_.ReadParam(h[t % 5], 0, channel, 0, 204, &real, &integer);
        if (st != 0) ++failed;
        else if (integer != static_cast<long>(180 + 60 * channel)) ++wrong;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failed.load(), 0);
  EXPECT_EQ(wrong.load(), 0);
  for (UL x : h) EXPECT_EQ(dll_.BreakConnection(x), 0u);
  dll_.shutdownGC();
}


using testsupport::threadCount;

// The library on a serial link: a socat pair joins the PC's COM1 (mapped by ANALYZER_COM1) to
// AnalyzerCore's COM1 under the test root, which it serves under the link protocol.
class DllOverSerial : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    testsupport::makeDirs(root_.path("/dev"));
    cable_ = std::make_unique<testsupport::PtyLink>(root_.path("/dev/com1"), root_.path("/pc-com1"));
    ASSERT_TRUE(cable_->ready()) << cable_->err();
    ::setenv("ANALYZER_COM1", root_.path("/pc-com1").c_str(), 1);
    ioc_.start();
    root_.writeFile("/fixture.json",
                    R"({"values":[{"parameter":204,"channel":1,"integer":240},{"parameter":204,"channel":2,"integer":300},)"
                    R"({"parameter":204,"channel":3,"integer":360},{"parameter":204,"channel":4,"integer":420}]})");
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"},
        std::vector<std::string>{"ANALYZER_PS_FIXTURE=" + root_.path("/fixture.json")});
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
    // The PC's end answers the analyser's first ping before the library opens it.
    const int end = ::open(root_.path("/pc-com1").c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(end, 0);
    const bool answered = testsupport::answerLinkPing(end, 10s);
    ::close(end);
    ASSERT_TRUE(answered) << core_->err();
    ASSERT_NE(dll_.lib, nullptr) << ::dlerror();
    ASSERT_EQ(dll_.missing, "");
    ASSERT_EQ(::getcwd(cwd_, sizeof cwd_), cwd_);
    const std::string pc = root_.prepare("/pc/x");
    ASSERT_EQ(::chdir(pc.substr(0, pc.size() - 2).c_str()), 0);
  }
  void TearDown() override {
    if (::chdir(cwd_) != 0) ADD_FAILURE() << "chdir back";
    ::unsetenv("ANALYZER_COM1");
    core_->signal(SIGTERM);
    EXPECT_TRUE(core_->wait(20s));
  }

  testsupport::PortRange ports_;
  testsupport::TempRoot root_;
  std::unique_ptr<testsupport::PtyLink> cable_;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<testsupport::ChildProcess> core_;
  Bound dll_;
  char cwd_[4096] = {};
};

// Start-up on COM1 at 115200 baud, a login, the longest list, the break and the shut-down, twice: the
// link's two tasks end with the break and nothing of the library is left running.
TEST_F(DllOverSerial, StartLoginListBreakShutdownTwice) {
  const int before = threadCount();
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_EQ(dll_.startupGC(2, 1, 115200, 2, 0, nullptr), 0);
    char name[] = "SerialReader", password[] = "";
    UL h = 0;
    ASSERT_EQ(dll_.EstablishConnection(1, name, password, &h), 0u) << core_->err();
    ASSERT_NE(h, 0u);
    EXPECT_EQ(threadCount(), before + 2);  // the link's send and receive tasks
    std::vector<ParamItem> items(199);
    for (std::size_t i = 0; i < items.size(); ++i) {
      items[i].ParmID = 204;
      items[i].Channel = 1 + i % 4;
    }
    ASSERT_EQ(dll_.ReadParamList(h, items.data(), 199), 0u);
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(items[i].ServiceStatus, 0u) << i;
      EXPECT_EQ(items[i].intvalue, static_cast<std::int32_t>(180 + 60 * items[i].Channel)) << i;
    }
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(dll_.BreakConnection(h), 0u);
    // The line closed with its last session, its tasks ended by the exit events (a send task left to
    // its own waits takes seconds) and joined.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count(), 2000);
    EXPECT_EQ(threadCount(), before);
    dll_.shutdownGC();
    EXPECT_EQ(threadCount(), before);
  }
  const std::string log = testsupport::fileExists("AnalyzerClientDll.log") ? testsupport::readFile("AnalyzerClientDll.log") : "";
  EXPECT_EQ(log.find("Hser"), std::string::npos) << log;
}

}  // namespace
