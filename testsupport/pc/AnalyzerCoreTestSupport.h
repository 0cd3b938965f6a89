#pragma once
// What the tests against a running AnalyzerCore share: the PC side's folders and AnalyzerCore itself
// on the simulated IO controller, each in a root of the test's own.
#include "ChildProcess.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace coretest {

// Whether the library sends its echo requests before a start: two tries a second apart, so a start
// costs a second. Tests about the start keep them; the others turn them off as a site's
// "[connect] ping=off" does.
enum class Ping { off, on };

// The library's settings file in its working folder `work`, with the echo requests off.
inline void pingOff(const std::string& work) { std::ofstream(work + "/AnalyzerClientDll.ini") << "[connect] ping=off\n"; }

// The library's settings store and working folder in the test's root, left again by leave() or at
// the end.
class PcFolders {
 public:
  PcFolders() = default;
  PcFolders(const PcFolders&) = delete;
  PcFolders& operator=(const PcFolders&) = delete;
  ~PcFolders() { leave(); }

  // Also unbinds the library and forgets its connection; a failure is fatal to the test.
  void enter(const testsupport::TempRoot& root, Ping ping = Ping::off) {
    const char* old = std::getenv("XDG_CONFIG_HOME");
    oldConfig_ = old != nullptr ? old : "";
    entered_ = true;
    ::setenv("XDG_CONFIG_HOME", (root.dir() + "/config").c_str(), 1);
    ASSERT_EQ(::getcwd(cwd_, sizeof cwd_), cwd_);
    work_ = root.prepare("/pc/x");
    work_.resize(work_.size() - 2);
    if (ping == Ping::off) pingOff(work_);
    ASSERT_EQ(::chdir(work_.c_str()), 0);
    ClientLibrary::Unbind();
    ClientLibrary::ConnectionHandle() = 0;
  }
  void leave() {
    if (!entered_) return;
    entered_ = false;
    if (cwd_[0] != '\0' && ::chdir(cwd_) != 0) ADD_FAILURE() << "chdir back";
    if (oldConfig_.empty())
      ::unsetenv("XDG_CONFIG_HOME");
    else
      ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
  }
  const std::string& work() const { return work_; }

 private:
  bool entered_ = false;
  std::string oldConfig_, work_;
  char cwd_[4096] = {};
};

// The PC side reaches the analyser over the network at 127.0.0.1.
inline void overLoopback(const ComRef<CConfig>& config) {
  config->EthernetSelected(true);
  for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
}

// AnalyzerCore on the simulated IO controller with the PC side's folders entered.
class OnAnalyzerCore : public ::testing::Test {
 protected:
  OnAnalyzerCore() { root_.prepare("/var/halvex/trace.txt"); }

  // The controller with `iocOptions`, AnalyzerCore with `env` added to its environment.
  void startCore(const std::vector<std::string>& iocOptions = {}, const std::vector<std::string>& env = {}) {
    using namespace std::chrono_literals;
    ioc_.start(iocOptions);
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"}, env);
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
    ASSERT_NO_FATAL_FAILURE(pc_.enter(root_, ping_));
  }
  // The PC side started over loopback and connected at `level` (0: controller); fatal on failure.
  void connectOverLoopback(const ComRef<CConfig>& config, std::int32_t level = 0) {
    overLoopback(config);
    ASSERT_EQ(GC::StartAnalyzerCore(), 0);
    ASSERT_EQ(GC::MakeConnection(level), 0);
  }
  // The connection broken, the library shut down and unbound, then stopCore().
  void disconnectAndStopCore() {
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
    ClientLibrary::Unbind();
    stopCore();
  }
  // After the library is shut down: the folders left, AnalyzerCore stopped.
  void stopCore() {
    using namespace std::chrono_literals;
    pc_.leave();
    if (core_) {
      core_->signal(SIGTERM);
      EXPECT_TRUE(core_->wait(20s));
    }
  }

  testsupport::PortRange ports_;
  testsupport::TempRoot root_;
  testsupport::SimulatedIoc ioc_;
  std::unique_ptr<testsupport::ChildProcess> core_;
  PcFolders pc_;
  Ping ping_ = Ping::off;
};

}  // namespace coretest
