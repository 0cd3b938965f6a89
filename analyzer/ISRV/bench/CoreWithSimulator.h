#pragma once
// AnalyzerCore beside the simulated IO controller in a temporary root, for the benchmarks that run
// against the whole program; `up` once its reactor runs. Stopped with SIGTERM at the end.
#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PortRange.h"
#include "TempRoot.h"

namespace benchcore {

struct CoreWithSimulator {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  std::unique_ptr<testsupport::ChildProcess> ioc, core;
  bool up = false;
  // `simulatorOptions`: what the simulated IO controller has fitted (its command-line options).
  explicit CoreWithSimulator(const std::vector<std::string>& simulatorOptions = {}) {
    using namespace std::chrono_literals;
    root.prepare("/var/halvex/trace.txt");
    std::vector<std::string> simulator{testsupport::builtProgram("IocSimulator")};
    simulator.insert(simulator.end(), simulatorOptions.begin(), simulatorOptions.end());
    ioc = std::make_unique<testsupport::ChildProcess>(simulator);
    if (!ioc->waitForOutput("linked as", 10s)) return;
    core = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"});
    up = core->waitForOutput("Started reactor task", 20s);
  }
  ~CoreWithSimulator() {
    if (!core) return;
    core->signal(SIGTERM);
    core->wait(std::chrono::seconds(20));
  }
};

}  // namespace benchcore
