#pragma once
// AnalyzerEmulator in a temporary working folder with its own port range, and a connection to its
// parameter-and-command server, for the tests that run the emulator as a program.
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
#include <unistd.h>
#include <vector>

namespace emutest {

using namespace std::chrono_literals;

// The emulator works in its current folder: the test process moves into the temporary one for the
// life of the object.
class EmulatorFolder {
 public:
  EmulatorFolder() {
    char here[4096] = {};
    if (::getcwd(here, sizeof here) != nullptr) previous_ = here;
    EXPECT_EQ(0, ::chdir(root_.dir().c_str()));
    runtime_ = root_.dir() + "/runtime";
    EXPECT_EQ(0, ::mkdir(runtime_.c_str(), 0700));
  }
  ~EmulatorFolder() { EXPECT_EQ(0, ::chdir(previous_.c_str())); }
  EmulatorFolder(const EmulatorFolder&) = delete;
  EmulatorFolder& operator=(const EmulatorFolder&) = delete;

  const std::string& dir() const { return root_.dir(); }
  int port(int fixed) const { return ports_.port(fixed); }
  std::vector<std::string> env() const { return {"XDG_RUNTIME_DIR=" + runtime_}; }

  std::unique_ptr<testsupport::ChildProcess> start(std::vector<std::string> args,
                                                   const std::string& program = "AnalyzerEmulator") const {
    args.insert(args.begin(), testsupport::builtProgram(program));
    return std::make_unique<testsupport::ChildProcess>(args, env());
  }
  // The emulator, once it serves (its log on standard error).
  std::unique_ptr<testsupport::ChildProcess> startServing(std::vector<std::string> args = {}) const {
    args.insert(args.begin(), "-stderr");
    auto child = start(args);
    EXPECT_TRUE(child->waitForOutput("Started reactor task", 30s)) << child->out() << child->err();
    return child;
  }
  // The emulator, once its instrument is operational (it then stops the data stream): requests and
  // set points sent earlier can be dropped or overwritten by the instrument's own start.
  std::unique_ptr<testsupport::ChildProcess> startOperational(std::vector<std::string> args = {}) const {
    auto child = startServing(args);
    EXPECT_TRUE(child->waitForOutput("DataStreamStopRun.", 30s)) << child->out() << child->err();
    return child;
  }
  // Config/<serial>.cfg in the folder, written by emucfg from an arguments file of the source tree
  // (one argument a line; the default is instrument 1001 with three channels over Ethernet); its path.
  std::string configure(const std::string& argsFile = "emulator/data/1001.emucfg.args") const {
    std::vector<std::string> argv = {testsupport::builtProgram("emucfg")};
    std::ifstream in(testsupport::sourcePath(argsFile));
    std::string serial = "1001";
    for (std::string line; std::getline(in, line);) {
      if (line.empty()) continue;
      if (argv.back() == "--serial") serial = line;
      argv.push_back(line);
    }
    EXPECT_GT(argv.size(), 1u) << "no arguments in " << argsFile;
    testsupport::makeDirs(root_.dir() + "/Config");
    const std::string config = root_.dir() + "/Config/" + serial + ".cfg";
    argv.push_back(config);
    testsupport::ChildProcess emucfg(argv);
    EXPECT_TRUE(emucfg.wait(30s)) << "emucfg did not end";
    EXPECT_EQ(0, emucfg.exitCode()) << emucfg.err();
    return config;
  }
  void writeFile(const std::string& relative, const std::string& text) const {
    const std::string path = root_.dir() + "/" + relative;
    testsupport::makeDirs(path.substr(0, path.rfind('/')));
    std::ofstream(path, std::ios::binary) << text;
  }

 private:
  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  std::string previous_, runtime_;
};

// One connection over 6120 from this process (the client library allows one start per process at a time).
class Connection {
 public:
  explicit Connection(unsigned long connectionClass = 1) {
    started_ = startupGC(1, 0x0100007F, 0, 0, 1, nullptr) == 0;
    char name[] = "EmulatorCheck";
    char none[] = "";
    status_ = started_ ? EstablishConnection(connectionClass, name, none, &handle_) : ISRV_CANNOT_CONNECT;
  }
  ~Connection() {
    if (status_ == 0) BreakConnection(handle_);
    if (started_) shutdownGC();
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  unsigned long status() const { return status_; }
  unsigned long handle() const { return handle_; }
  // Reads one value: status, and the real and integer fields.
  unsigned long read(unsigned long number, unsigned long channel, unsigned long step, double* real,
                     long* integer) const {
    return ReadParam(handle_, 0, channel, step, number, real, integer);
  }
  long readInt(unsigned long number, unsigned long channel = 0, unsigned long step = 0) const {
    double real = 0;
    long integer = -1;
    EXPECT_EQ(0u, read(number, channel, step, &real, &integer)) << "reading " << number;
    return integer;
  }
  double readReal(unsigned long number, unsigned long channel = 0, unsigned long step = 0) const {
    double real = -1;
    long integer = 0;
    EXPECT_EQ(0u, read(number, channel, step, &real, &integer)) << "reading " << number;
    return real;
  }

 private:
  bool started_ = false;
  unsigned long status_ = 0;
  unsigned long handle_ = 0;
};

}  // namespace emutest
