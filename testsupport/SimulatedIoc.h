#pragma once
// The simulated IO controller as a child process, its pty linked as dev/ioc under the current
// sandbox root, for tests that start AnalyzerCore (which needs an IO controller to come up).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace testsupport {

class SimulatedIoc {
 public:
  // Starts the simulator with the options given (extension boards, ...); call after the sandbox
  // root is set.
  void start(const std::vector<std::string>& options = {}) {
    using namespace std::chrono_literals;
    std::vector<std::string> command{builtProgram("IocSimulator")};
    command.insert(command.end(), options.begin(), options.end());
    process_ = std::make_unique<ChildProcess>(command);
    ASSERT_TRUE(process_->waitForOutput("linked as", 10s)) << process_->out() << process_->err();
  }
  ChildProcess* process() { return process_.get(); }

  // What AnalyzerCore logs when the IO controller missed its reply wait at start-up.
  static constexpr const char* kNotAnswering = "IO controller does not answer at start-up";
  static bool coreFoundNone(const ChildProcess& core) {
    return core.err().find(kNotAnswering) != std::string::npos;
  }

  // Starts the simulator, then AnalyzerCore (`command`) on it until the core serves. Starved on a
  // loaded machine, the simulator may miss the core's reply wait at start-up, and the core then runs
  // without it: both start again, at most twice.
  void startWithCore(std::unique_ptr<ChildProcess>& core, const std::vector<std::string>& command,
                     const std::vector<std::string>& options = {}) {
    using namespace std::chrono_literals;
    for (int attempt = 1;; ++attempt) {
      process_.reset();  // the old simulator's link goes before the new one is made
      ASSERT_NO_FATAL_FAILURE(start(options));
      core = std::make_unique<ChildProcess>(command);
      ASSERT_TRUE(core->waitForOutput("Started reactor task", 20s)) << core->out() << core->err();
      if (attempt == 3 || !coreFoundNone(*core)) return;
      core->signal(SIGTERM);
      ASSERT_TRUE(core->wait(20s));
    }
  }

 private:
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace testsupport
