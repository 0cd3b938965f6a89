#pragma once
// The simulated IO controller as a child process, its pty linked as dev/ioc under the current
// sandbox root, for tests that start AnalyzerCore (which needs an IO controller to come up).
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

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

 private:
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace testsupport
