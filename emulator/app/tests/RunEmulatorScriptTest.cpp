// tools/run-emulator.sh, the script behind `make run`: the folder it prepares, the end by Ctrl-C, and the
// restart loop, with the real emulator and with short-lived stand-ins that end the way it can.
#include "AnalyzerClient.h"
#include "ChildProcess.h"
#include "PortRange.h"
#include "ProcessGroup.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

using testsupport::occurrences;

class RunEmulatorScript : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = root_.dir() + "/emulator";
    runtime_ = root_.dir() + "/runtime";
    ASSERT_EQ(0, ::mkdir(runtime_.c_str(), 0700));
  }

  std::unique_ptr<ChildProcess> runScript(const std::string& buildDir) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/bash", testsupport::sourcePath("tools/run-emulator.sh"), buildDir},
        std::vector<std::string>{"EMULATOR_FOLDER=" + folder_, "XDG_RUNTIME_DIR=" + runtime_});
  }

  // A build folder whose AnalyzerEmulator is a script: it counts its starts in the working folder.
  std::string fakeBuild(const std::string& body) {
    const std::string build = root_.dir() + "/fake-build";
    testsupport::makeDirs(build + "/bin");
    const std::string program = build + "/bin/AnalyzerEmulator";
    std::ofstream(program) << "#!/bin/sh\necho start >>starts\n" << body << "\n";
    EXPECT_EQ(0, ::chmod(program.c_str(), 0755));
    for (const char* tool : {"emucfg", "paramload"}) {
      EXPECT_EQ(0, ::symlink(testsupport::builtProgram(tool).c_str(), (build + "/bin/" + tool).c_str()));
    }
    return build;
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  std::string folder_, runtime_;
};

TEST_F(RunEmulatorScript, RestartRequestsStartTheEmulatorAgainAtMostThreeTimesAMinute) {
  struct Case {
    const char* name;
    std::string body;
    std::size_t starts;
    int status;
    std::string line;
  } cases[] = {
      {"restart requests", "echo 'Quit AnalyzerCore'; exit 1", 4, 1,
       "AnalyzerEmulator asked to restart more than 3 times within a minute; not started again"},
      {"status 1 without the quit line", "echo 'Invalid domain number: 9'; exit 1", 1, 1,
       "AnalyzerEmulator ended with status 1"},
      {"the quit line with another status", "echo 'Quit AnalyzerCore'; exit 3", 1, 3,
       "AnalyzerEmulator ended with status 3"},
      {"ended by Ctrl-C", "kill -INT $$", 1, 0, "AnalyzerEmulator stopped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink((folder_ + "/starts").c_str());
    ::unlink((root_.dir() + "/fake-build/bin/emucfg").c_str());
    ::unlink((root_.dir() + "/fake-build/bin/paramload").c_str());
    auto script = runScript(fakeBuild(c.body));
    ASSERT_TRUE(script->wait(15s));
    EXPECT_EQ(c.status, script->exitCode()) << script->out() << script->err();
    EXPECT_EQ(c.starts, occurrences(testsupport::readFile(folder_ + "/starts"), "start"));
    EXPECT_EQ(c.starts - 1, occurrences(script->out(), "AnalyzerEmulator restarts, as the analyser would reboot"));
    EXPECT_NE(std::string::npos, (script->out() + script->err()).find(c.line)) << script->out() << script->err();
  }
  // The folder got its own copy of the method, to be edited there.
  EXPECT_EQ(testsupport::readFile(testsupport::sourcePath("emulator/data/natural-gas.method")),
            testsupport::readFile(folder_ + "/natural-gas.method"));
}

// Ctrl-C from a terminal without job control reaches the whole job: the script, its output copy, the
// method applier (still waiting for an instrument that never becomes operational here) and the program.
// The run still ends at once and normally, keeps what the program writes as it stops, and leaves no
// process behind. Whether the program is gone before the script handles the signal is up to the
// scheduler, so that stop is repeated. A stop starts a score of processes, which on a busy machine
// takes seconds: "at once" is told from the waits a wrong stop would sit out (the stand-in's
// 300-s sleep, the applier's 60 s), not from how fast this machine is.
TEST_F(RunEmulatorScript, CtrlCToTheWholeJobEndsTheRunNormallyAndLeavesNothingBehind) {
  struct Case {
    const char* name;
    const char* body;
    const char* lastLine;
    int stops;
  } cases[] = {
      {"the program dies at once", "echo 'last line before the stop'; kill -INT 0; sleep 300",
       "last line before the stop\n", 10},
      {"the program writes as it stops", "trap \"echo 'written after Ctrl-C'; exit 130\" INT; kill -INT 0; sleep 300",
       "written after Ctrl-C\n", 1},
  };
  for (const Case& c : cases) {
    const std::string build = fakeBuild(c.body);
    for (int i = 0; i < c.stops; ++i) {
      SCOPED_TRACE(std::string(c.name) + ", stop " + std::to_string(i + 1));
      auto script = runScript(build);
      const auto started = std::chrono::steady_clock::now();
      // Well below the applier's 60-s wait, which a script waiting for every child would sit out.
      ASSERT_TRUE(script->wait(40s)) << script->out() << script->err();
      EXPECT_LT(std::chrono::steady_clock::now() - started, 40s);
      EXPECT_EQ(0, script->exitCode()) << script->out() << script->err();
      EXPECT_NE(std::string::npos, script->out().find(c.lastLine)) << script->out();
      EXPECT_NE(std::string::npos, script->out().find("AnalyzerEmulator stopped\n")) << script->out() << script->err();
      // The applier is stopped with the run: left over, it would apply the method to the next one.
      // The applier's short sleep, orphaned by its stop, may sit uncollected as an exited process for a
      // while: the machine's init is slow to collect it.
      std::vector<testsupport::GroupMember> left = testsupport::liveMembersOfGroup(script->pid());
      for (int t = 0; t < 1000 && !left.empty(); ++t) {
        ::usleep(10000);
        left = testsupport::liveMembersOfGroup(script->pid());
      }
      EXPECT_TRUE(left.empty()) << "a process of the run is left behind:\n" << testsupport::describe(left);
    }
    for (const char* tool : {"emucfg", "paramload"}) ::unlink((root_.dir() + "/fake-build/bin/" + tool).c_str());
  }
}

TEST_F(RunEmulatorScript, PreparesTheFolderRestartsOnTheRestartCommandAndStopsOnCtrlC) {
  const std::string build = testsupport::builtProgram("AnalyzerEmulator");
  // A method of the folder's own (the script copies natural-gas.method only into a folder without one).
  testsupport::makeDirs(folder_);
  std::ofstream(folder_ + "/natural-gas.method") << "param 204 1 0 0 30\n";
  auto script = runScript(build.substr(0, build.rfind("/bin/")));
  ASSERT_TRUE(script->waitForOutput("Started reactor task", 30s)) << script->out() << script->err();
  // On a folder whose method was never applied it is applied once the emulator serves, and the script
  // says so; once applied, the folder is marked.
  const std::string applying = "natural-gas.method is not applied to this folder yet: paramload applies it";
  EXPECT_NE(std::string::npos, script->out().find(applying)) << script->out();
  ASSERT_TRUE(script->waitForOutput("make run: natural-gas.method applied with paramload", 30s))
      << script->out() << script->err();
  EXPECT_NE(std::string::npos, script->out().find("127.0.0.1:" + std::to_string(ports_.port(6120)) +
                                                  " parameter and command server"));
  EXPECT_NE(std::string::npos, script->out().find("Ctrl-C ends it.\n"));
  EXPECT_NE(std::string::npos, script->out().find("Loading configuration file: 1001.cfg"));
  struct stat st {};
  EXPECT_EQ(0, ::stat((folder_ + "/1001.cfg").c_str(), &st));
  EXPECT_EQ(4512, st.st_size);
  EXPECT_EQ("250\n", testsupport::readFile(folder_ + "/sys_fs/mainboard/in_temp_raw"));
  EXPECT_EQ("101300\n", testsupport::readFile(folder_ + "/sys_fs/mainboard/in_pressure_raw"));
  EXPECT_TRUE(testsupport::fileExists(folder_ + "/SimGas.txt"));

  // The client's restart command: the emulator quits and the script starts it again.
  ASSERT_EQ(0, startupGC(1, 0x0100007F, 0, 0, 1, nullptr));
  unsigned long handle = 0;
  char name[] = "RunScriptCheck";
  char none[] = "";
  // A controller from this machine needs no password.
  ASSERT_EQ(0u, EstablishConnection(0, name, none, &handle));
  double real = 0;
  long runTime = 0;
  EXPECT_EQ(0u, ReadParam(handle, 0, 1, 0, 204, &real, &runTime));
  EXPECT_EQ(30, runTime) << "the folder's method was not applied";
  EXPECT_EQ(0u, ExecuteCommand(handle, 0, 2));
  BreakConnection(handle);
  shutdownGC();
  ASSERT_TRUE(script->waitForOutput("AnalyzerEmulator restarts, as the analyser would reboot", 20s))
      << script->out() << script->err();
  EXPECT_NE(std::string::npos, script->out().find("Quit AnalyzerCore\n"));
  for (int i = 0; i < 300 && occurrences(script->err(), "Started reactor task") < 2; ++i) ::usleep(100000);
  ASSERT_EQ(2u, occurrences(script->err(), "Started reactor task")) << script->out();
  EXPECT_EQ(2u, occurrences(script->out(), "Loading configuration file: 1001.cfg\n"));
  EXPECT_TRUE(testsupport::fileExists(folder_ + "/AnalyzerEmulator.log.1"));
  EXPECT_EQ(1u, occurrences(script->out(), applying)) << "applied again on a folder where it was applied";
  EXPECT_TRUE(testsupport::fileExists(folder_ + "/natural-gas.method.applied"));

  script->signal(SIGINT);
  ASSERT_TRUE(script->wait(15s));
  EXPECT_EQ(0, script->exitCode()) << script->err();
  EXPECT_NE(std::string::npos, script->out().find("AnalyzerEmulator stopped\n"));
  // Nothing of the run stays in the shared lock folder.
  EXPECT_FALSE(testsupport::fileExists(runtime_ + "/Ospreypid.0+" + std::to_string(ports_.offset())));
  // No emulator is left: the lock of this port range is free for the next one.
  auto next = std::make_unique<ChildProcess>(std::vector<std::string>{build, "-h"},
                                             std::vector<std::string>{"XDG_RUNTIME_DIR=" + runtime_});
  ASSERT_TRUE(next->wait(10s));
  EXPECT_EQ(std::string::npos, next->out().find("already running")) << next->out();
}

// The one progress line of `make run`'s build: the last status a log shows, from Ninja or from make.
TEST_F(RunEmulatorScript, BuildProgressIsTheLastStatusOfTheLogAsAPercentage) {
  const struct {
    const char* name;
    std::string log;
    std::string shown;
  } cases[] = {
      {"ninja", "[1/400] Building CXX object a.o\n[3/400] Building CXX object b.o\nwarning: x\n", "0%\n"},
      {"ninja's last line counts", "[10/40] Building CXX object a.o\n[30/40] Linking CXX executable b\n", "75%\n"},
      {"ninja done", "[1/2] Building CXX object a.o\n[2/2] Linking CXX executable b\n", "100%\n"},
      // A re-run of cmake starts a new count.
      {"ninja after cmake", "[1/1] Re-running CMake...\n-- Configuring done\n[5/20] Building CXX object a.o\n",
       "25%\n"},
      {"make", "[  4%] Built target A\n[ 57%] Built target B\nmake[2]: Leaving directory\n", "57%\n"},
      {"compiler output is no status", "In file included from x.h:3,\n  [with T = int]\n x [3/4]\n", "\n"},
      {"empty", "", "\n"},
  };
  for (const auto& c : cases) {
    const std::string log = root_.dir() + "/build.log";
    std::ofstream(log, std::ios::trunc) << c.log;
    ChildProcess progress({"/bin/bash", testsupport::sourcePath("tools/run-build-progress.sh"), log});
    ASSERT_TRUE(progress.wait(10s)) << c.name;
    EXPECT_EQ(0, progress.exitCode()) << c.name << ": " << progress.err();
    EXPECT_EQ(c.shown, progress.out()) << c.name;
  }
  // Before the build wrote its log.
  ChildProcess none({"/bin/bash", testsupport::sourcePath("tools/run-build-progress.sh"), root_.dir() + "/none.log"});
  ASSERT_TRUE(none.wait(10s));
  EXPECT_EQ(0, none.exitCode()) << none.err();
  EXPECT_EQ("", none.out());
}

// tools/run-gas.sh gives the gas of the analysis the clients show (the last with results, or the
// counter asked for), not the run under way whose gas the log already holds.
TEST_F(RunEmulatorScript, RunGasGivesTheGasOfTheAnalysisTheClientsShow) {
  const std::string log = root_.dir() + "/AnalyzerEmulator.log";
  const std::string start =
      "Simulated gas run 1: N2 1.0000 C1 99.0000\n"
      "Simulated gas run 2: N2 2.0000 C1 98.0000\n"
      "04:55:50.138778 DataStreamStartRun; chan runtime: 25 25 0 0 .\n"
      "7363 Start PEKR Processing run=#1\n";
  const std::string first = start + "[0] normrlt: analyze complete #1\nSimulated gas run 3: N2 3.0000 C1 97.0000\n";
  const struct {
    const char* what;
    std::string log;
    std::vector<std::string> args;
    int status;
    std::string out;  // standard output, or the end of the error line
  } cases[] = {
      {"the last analysis with results", first, {}, 0, "N2 2.0000\nC1 98.0000\n"},
      {"the analysis counter asked for", first + "7363 Start PEKR Processing run=#2\n", {"1"}, 0,
       "N2 2.0000\nC1 98.0000\n"},
      {"a run integrated but not yet calculated", first + "7363 Start PEKR Processing run=#2\n", {}, 0,
       "N2 2.0000\nC1 98.0000\n"},
      {"no analysis with results yet", start, {}, 1, "no analysis has results in " + log + " yet\n"},
      {"a counter the log has not", first, {"7"}, 1, "no analysis 7 in " + log + "\n"},
      {"a counter that is no number", first, {"x"}, 2, "COUNTER must be an analysis counter, not 'x'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(log) << c.log;
    std::vector<std::string> argv{"/bin/bash", testsupport::sourcePath("tools/run-gas.sh"), log};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ChildProcess gas(argv);
    ASSERT_TRUE(gas.wait(20s));
    EXPECT_EQ(c.status, gas.exitCode()) << gas.err();
    if (c.status == 0) {
      EXPECT_EQ(c.out, gas.out());
    } else {
      EXPECT_EQ("", gas.out());
      const std::string err = gas.err();
      EXPECT_TRUE(err.size() >= c.out.size() && err.compare(err.size() - c.out.size(), c.out.size(), c.out) == 0) << err;
    }
  }
}

// `make run` builds, and checks the packages, only when a file its programs are built from changed: a
// new file in the tree that no program is built from (a gas.txt written there) builds nothing. The
// script runs on a small tree of its own, whose programs are copies of one source file, with a package
// check that only counts its calls.
TEST_F(RunEmulatorScript, OnlyFilesTheProgramsAreBuiltFromStartABuild) {
  const std::string tree = root_.dir() + "/tree", build = root_.dir() + "/build";
  testsupport::makeDirs(tree + "/tools");
  for (const char* script : {"run-build.sh", "run-build-progress.sh"}) {
    std::ifstream in(testsupport::sourcePath(std::string("tools/") + script));
    std::ofstream(tree + "/tools/" + script) << in.rdbuf();
  }
  std::ofstream(tree + "/tools/install-deps.sh") << "echo checked >>\"$(dirname \"$0\")/../../deps-checked\"\n";
  std::ofstream(tree + "/program.sh") << "#!/bin/sh\n";
  ASSERT_EQ(0, ::chmod((tree + "/program.sh").c_str(), 0755));
  std::ofstream(tree + "/CMakeLists.txt")
      << "cmake_minimum_required(VERSION 3.25)\nproject(tree NONE)\n"
         "foreach(p AnalyzerEmulator emucfg paramload webjson emcalc)\n"
         "  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/bin/${p} COMMAND ${CMAKE_COMMAND} -E copy\n"
         "    ${CMAKE_SOURCE_DIR}/program.sh ${CMAKE_BINARY_DIR}/bin/${p} DEPENDS ${CMAKE_SOURCE_DIR}/program.sh)\n"
         "  list(APPEND programs ${CMAKE_BINARY_DIR}/bin/${p})\n"
         "endforeach()\n"
         "add_custom_target(run-emulator-programs DEPENDS ${programs})\n";
  const std::string log = build + "/run-build.log";
  auto runBuild = [&]() {
    ChildProcess run({"/bin/bash", tree + "/tools/run-build.sh", build, "2", "emulator"});
    EXPECT_TRUE(run.wait(60s)) << run.out() << run.err();
    EXPECT_EQ(0, run.exitCode()) << run.out() << run.err();
    return run.out();
  };
  auto checks = [&]() { return occurrences(testsupport::readFile(root_.dir() + "/deps-checked"), "checked"); };

  EXPECT_NE(std::string::npos, runBuild().find("run-build.sh: building AnalyzerEmulator "));
  ASSERT_TRUE(testsupport::fileExists(build + "/bin/emcalc"));
  EXPECT_EQ(1u, checks());
  const std::string built = testsupport::readFile(log);
  EXPECT_NE(std::string::npos, built.find("bin/emcalc")) << built;

  std::ofstream(tree + "/gas.txt") << "C1 100\n";
  std::ofstream(tree + "/tools/notes.sh") << "# a new script\n";
  EXPECT_EQ("", runBuild()) << "a file no program is built from started a build";
  EXPECT_EQ(1u, checks());
  EXPECT_EQ(built, testsupport::readFile(log)) << "the last build's log is kept";

  std::this_thread::sleep_for(1100ms);  // a later modification time on any file system
  std::ofstream(tree + "/program.sh") << "#!/bin/sh\nexit 0\n";
  EXPECT_NE(std::string::npos, runBuild().find("run-build.sh: building AnalyzerEmulator "));
  EXPECT_EQ(2u, checks());
  EXPECT_EQ("#!/bin/sh\nexit 0\n", testsupport::readFile(build + "/bin/webjson"));
}

// A new build folder is made for Ninja; one configured before keeps its generator, which cmake would
// refuse to change in place.
TEST_F(RunEmulatorScript, MakeConfiguresNewFoldersForNinjaAndKeepsTheGeneratorOfOldOnes) {
  const std::string makefile = testsupport::sourcePath("Makefile");
  const std::string old = root_.dir() + "/old-build";
  testsupport::makeDirs(old);
  std::ofstream(old + "/CMakeCache.txt") << "CMAKE_GENERATOR:INTERNAL=Unix Makefiles\n";
  const struct {
    std::string build;
    bool ninja;
  } cases[] = {{root_.dir() + "/new-build", true}, {old, false}};
  for (const auto& c : cases) {
    // Printed, not run.
    ChildProcess make({"/usr/bin/make", "--no-print-directory", "-n", "-C", makefile.substr(0, makefile.rfind('/')),
                       "configure", "BUILD=" + c.build});
    ASSERT_TRUE(make.wait(20s)) << c.build;
    ASSERT_EQ(0, make.exitCode()) << make.err();
    const std::string configure = "cmake -S . -B " + c.build + " ";
    const std::string::size_type at = make.out().find(configure);
    ASSERT_NE(std::string::npos, at) << make.out();
    const std::string line = make.out().substr(at, make.out().find('\n', at) - at);
    EXPECT_EQ(c.ninja, line.find(" -G Ninja") != std::string::npos) << line;
    EXPECT_EQ(c.ninja, line.find(" -G ") != std::string::npos) << line;
  }
}

// `make run` again on a built tree: only the run's programs are checked, quietly (one progress line at
// most), so its banner is the first thing printed and comes within 15 s; Ctrl-C (to the whole job, as
// a terminal sends it) ends it normally. Its folder follows ANALYZER_ROOT (the test's root).
TEST_F(RunEmulatorScript, MakeRunOnABuiltTreeShowsItsBannerFirstWithinFifteenSeconds) {
  const std::string program = testsupport::builtProgram("AnalyzerEmulator");
  const std::string build = program.substr(0, program.rfind("/bin/"));
  const std::string makefile = testsupport::sourcePath("Makefile");
  // The first start's build: on a tree built by `make test` it finds that at once; after an edit of a
  // source it asks make, which takes up to a minute or two on a busy machine.
  ChildProcess first({"/bin/bash", testsupport::sourcePath("tools/run-build.sh"), build, "2", "emulator"});
  ASSERT_TRUE(first.wait(200s)) << first.out() << first.err();
  ASSERT_EQ(0, first.exitCode()) << first.out() << first.err();
  const auto started = std::chrono::steady_clock::now();
  ChildProcess make({"/usr/bin/make", "--no-print-directory", "-C", makefile.substr(0, makefile.rfind('/')), "run",
                     "BUILD=" + build, "JOBS=2"},
                    {"XDG_RUNTIME_DIR=" + runtime_});
  const std::string banner = "make run: AnalyzerEmulator in " + folder_ + "\n";
  ASSERT_TRUE(make.waitForOutput("Ctrl-C ends it.\n", 15s)) << make.out() << make.err();
  EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
  const std::string out = make.out();
  const std::string::size_type at = out.find(banner);
  ASSERT_NE(std::string::npos, at) << out;
  const std::string before = out.substr(0, at);
  EXPECT_LE(occurrences(before, "\n"), 1u) << "more than the progress line before the banner:\n" << before;
  EXPECT_TRUE(before.empty() || before.rfind("run-build.sh: building AnalyzerEmulator ", 0) == 0) << before;
  for (const char* buildLine : {"Building CXX", "Built target", "Scanning dependencies", "-- Configuring"}) {
    EXPECT_EQ(std::string::npos, (make.out() + make.err()).find(buildLine)) << buildLine;
  }
  ASSERT_TRUE(make.waitForOutput("Started reactor task", 30s)) << make.out() << make.err();
  ::kill(-make.pid(), SIGINT);
  ASSERT_TRUE(make.wait(20s)) << make.out() << make.err();
  EXPECT_NE(std::string::npos, make.out().find("AnalyzerEmulator stopped\n")) << make.out() << make.err();
}

}  // namespace
