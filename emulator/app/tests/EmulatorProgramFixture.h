#pragma once
// AnalyzerEmulator started as a child in a temporary working folder with its own port range, and a
// client of its parameter server on 6120.
#include "AnalyzerClient.h"
#include "ChildProcess.h"
#include "PortRange.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>
#include <vector>

// The emulator works in its current folder: the test process moves into the temporary one.
class AnalyzerEmulatorProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char here[4096] = {};
    ASSERT_NE(nullptr, ::getcwd(here, sizeof here));
    previous_ = here;
    ASSERT_EQ(0, ::chdir(root_.dir().c_str()));
    runtime_ = root_.path("/runtime");
    ASSERT_EQ(0, ::mkdir(runtime_.c_str(), 0700));
  }
  void TearDown() override { ASSERT_EQ(0, ::chdir(previous_.c_str())); }

  std::unique_ptr<testsupport::ChildProcess> start(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), testsupport::builtProgram("AnalyzerEmulator"));
    return startCommand(args, env);
  }
  // Any command line that ends in the emulator (a tracer in front of it, say), with the emulator's lock
  // folder in its environment.
  std::unique_ptr<testsupport::ChildProcess> startCommand(const std::vector<std::string>& argv,
                                                          std::vector<std::string> env = {}) {
    env.push_back("XDG_RUNTIME_DIR=" + runtime_);
    return std::make_unique<testsupport::ChildProcess>(argv, env);
  }
  void writeFile(const std::string& relative, const std::string& text) {
    const std::string path = root_.dir() + "/" + relative;
    for (std::string::size_type slash = path.find('/', root_.dir().size() + 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      ::mkdir(path.substr(0, slash).c_str(), 0755);
    }
    std::ofstream(path) << text;
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  std::string previous_, runtime_;
};

// One controlling connection from 127.0.0.1 to the parameter server, for the life of the object.
class EmulatorClient {
 public:
  EmulatorClient() {
    started_ = startupGC(1, 0x0100007F, 0, 0, 1, nullptr) == 0;
    char name[] = "EmulatorCheck";
    char none[] = "";
    // A controller from this machine needs no password.
    connected_ = started_ && EstablishConnection(0, name, none, &handle_) == 0;
  }
  ~EmulatorClient() {
    if (connected_) BreakConnection(handle_);
    if (started_) shutdownGC();
  }
  EmulatorClient(const EmulatorClient&) = delete;
  EmulatorClient& operator=(const EmulatorClient&) = delete;

  bool connected() const { return connected_; }
  // The status of the read; the value in `integer` or `real`.
  unsigned long read(unsigned long number, unsigned long channel, long* integer, double* real = nullptr) {
    double r = 0;
    long i = 0;
    const unsigned long status = ReadParam(handle_, 0, channel, 0, number, &r, &i);
    if (integer != nullptr) *integer = i;
    if (real != nullptr) *real = r;
    return status;
  }
  long integer(unsigned long number, unsigned long channel = 0) {
    long value = -1;
    EXPECT_EQ(0u, read(number, channel, &value)) << "parameter " << number << " channel " << channel;
    return value;
  }
  double real(unsigned long number, unsigned long channel = 0) {
    double value = -1;
    EXPECT_EQ(0u, read(number, channel, nullptr, &value)) << "parameter " << number << " channel " << channel;
    return value;
  }
  unsigned long write(unsigned long number, unsigned long channel, double real, long integer) {
    return WriteParam(handle_, 0, channel, 0, number, real, integer);
  }
  // One write list of integers (numbers without a channel), applied by the server as one change.
  unsigned long writeList(const std::vector<std::pair<unsigned long, long>>& items) {
    std::vector<ParamList> list;
    for (const auto& item : items) {
      ParamList entry{};
      entry.ParmID = static_cast<std::uint32_t>(item.first);
      entry.intvalue = static_cast<std::int32_t>(item.second);
      list.push_back(entry);
    }
    const unsigned long status = WriteParamList(handle_, list.data(), static_cast<unsigned long>(list.size()));
    for (const ParamList& entry : list) {
      EXPECT_EQ(0u, entry.ServiceStatus) << "parameter " << entry.ParmID;
    }
    return status;
  }
  // A real of one step (table row) of a parameter without a channel.
  double stepReal(unsigned long number, unsigned long step) {
    double r = -1;
    long i = 0;
    EXPECT_EQ(0u, ReadParam(handle_, 0, 0, step, number, &r, &i)) << "parameter " << number << " step " << step;
    return r;
  }
  unsigned long handle() const { return handle_; }
  unsigned long command(unsigned long number, unsigned long channel = 0) {
    return ExecuteCommand(handle_, channel, number);
  }

 private:
  bool started_ = false;
  bool connected_ = false;
  unsigned long handle_ = 0;
};
