// The command-line tools a newcomer meets refuse bad input with one clear line and a non-zero status,
// and act on none of it; a program started by hand without ANALYZER_ROOT keeps its fixed paths under
// ./run-root of the folder it started in.
#include "ChildProcess.h"
#include "PortRange.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

using testsupport::occurrences;

class BadInputRefused : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = root_.dir() + "/work";
    testsupport::makeDirs(folder_);
    testsupport::makeDirs(folder_ + "/runtime");
  }
  // The program in the work folder, without ANALYZER_ROOT, as a user starts it by hand.
  std::unique_ptr<ChildProcess> startByHand(const std::string& program, const std::vector<std::string>& args) const {
    std::vector<std::string> argv{"/usr/bin/env", "-C", folder_, "-u", "ANALYZER_ROOT",
                                  "XDG_RUNTIME_DIR=" + folder_ + "/runtime", testsupport::builtProgram(program)};
    argv.insert(argv.end(), args.begin(), args.end());
    return std::make_unique<ChildProcess>(argv);
  }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ + "/" + name, std::ios::binary) << text;
  }

  // The emulator's single-instance lock file (its name carries the port offset) is gone.
  bool lockFileLeft() const {
    bool left = false;
    if (DIR* dir = ::opendir((folder_ + "/runtime").c_str())) {
      while (const dirent* entry = ::readdir(dir)) left = left || std::string(entry->d_name).rfind("Ospreypid", 0) == 0;
      ::closedir(dir);
    }
    return left;
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;  // nothing listens in this range: webjson finds no analyser
  std::string folder_;
};

TEST_F(BadInputRefused, EachToolRefusesEachBadInputWithOneLineAndAFailingStatus) {
  write("damaged.cfg", std::string(100, '\x5a'));
  write("gas.txt", "C1 91.0\nC2 4.8\nC3 1.5\niC4 0.3\nnC4 0.3\niC5 0.1\nnC5 0.1\nnC6 0.1\nN2 1.0\nCO2 0.8\n");
  write("short.txt", "C1 91.0\n");
  testsupport::makeDirs(folder_ + "/archive");
  struct Case {
    const char* what;
    const char* program;
    std::vector<std::string> args;
    int status;
    std::string line;  // in standard output or error
  } cases[] = {
      {"abort with an unknown word", "webjson", {"-A", "stop"}, 255, "Operation 'stop' unknown\n"},
      {"no analyser to connect to", "webjson", {"-t"}, 1, "Unable to connect to GC!"},
      {"a directory for an archive file", "frxdump", {"archive"}, 1, "archive: is a directory, not an archive file\n"},
      {"a missing configuration", "AnalyzerEmulator", {"-ProConfig", "missing.cfg"}, 1,
       "AnalyzerEmulator: the configuration file missing.cfg did not load; not started\n"},
      {"a damaged configuration", "AnalyzerEmulator", {"-ProConfig", "damaged.cfg"}, 1,
       "AnalyzerEmulator: the configuration file damaged.cfg did not load; not started\n"},
      {"an unknown option of the emulator", "AnalyzerEmulator", {"-stderr", "-Bogus"}, 1,
       "AnalyzerEmulator: unknown option '-Bogus'"},
      {"a stray word after the emulator's log file", "AnalyzerEmulator", {"-LogFile", "emu.log", "extra"}, 1,
       "AnalyzerEmulator: unknown option 'extra'"},
      {"an unknown option of AnalyzerCore", "AnalyzerCore", {"-NoWatchDog", "-Bogus", "-stderr"}, 1,
       "AnalyzerCore: unknown option '-Bogus'"},
      {"a composition that does not sum to 100", "emcalc", {"short.txt"}, 1, "mole percents sum to 91, not 100"},
      {"both of emcalc's listings", "emcalc", {"--all", "--method-lines", "gas.txt"}, 2,
       "emcalc: --all or --method-lines, not both\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto run = startByHand(c.program, c.args);
    ASSERT_TRUE(run->wait(20s));
    EXPECT_EQ(c.status, run->exitCode()) << run->out() << run->err();
    EXPECT_EQ(1u, occurrences(run->out() + run->err(), c.line)) << run->out() << run->err();
    // Refused before anything started: no service, no database, no log of a run.
    EXPECT_EQ(std::string::npos, run->err().find("Started reactor task")) << run->err();
    EXPECT_FALSE(testsupport::fileExists(folder_ + "/PDBASE.DAT"));
    EXPECT_FALSE(lockFileLeft()) << "lock file left behind";
  }
  // Help ends as the usage does, and leaves no lock file either.
  auto help = startByHand("AnalyzerEmulator", {"-h"});
  ASSERT_TRUE(help->wait(20s));
  EXPECT_EQ(1, help->exitCode()) << help->out() << help->err();
  EXPECT_FALSE(lockFileLeft()) << "lock file left behind";
  // emcalc prints by default the few figures a user reads, under the method's result names; with
  // --all every result, one per line. Its results are all it prints: no callout line.
  auto emcalc = startByHand("emcalc", {"gas.txt"});
  ASSERT_TRUE(emcalc->wait(20s));
  EXPECT_EQ(0, emcalc->exitCode()) << emcalc->err();
  const std::string figures = emcalc->out();
  EXPECT_EQ(0u, figures.find("ISO 6976:1995, combustion 25 degC")) << figures;
  for (const char* name : {"ISOHs ", "ISOHi ", "EMWobbe ", "ISOWobbeInferior ", "ISORelDensity ", "EMCompressibility "}) {
    EXPECT_EQ(1u, occurrences(figures, std::string("\n") + name)) << name << "\n" << figures;
  }
  EXPECT_LE(occurrences(figures, "\n"), 10u) << figures;
  EXPECT_EQ(std::string::npos, figures.find("Callout")) << figures;
  auto all = startByHand("emcalc", {"--all", "gas.txt"});
  ASSERT_TRUE(all->wait(20s));
  EXPECT_EQ(0, all->exitCode()) << all->err();
  EXPECT_EQ(0u, all->out().find("EMActiveMethod ")) << all->out();
  EXPECT_GT(occurrences(all->out(), "\n"), 50u) << all->out();
  EXPECT_EQ(1u, occurrences(all->out(), "\nISOHs ")) << all->out();
  EXPECT_EQ(std::string::npos, all->out().find("Callout")) << all->out();
}

// A simulator started by hand without ANALYZER_ROOT puts its device and socket under ./run-root and
// says so once; nothing lands in the host's /dev or /var.
TEST_F(BadInputRefused, WithoutARootTheFixedPathsLieUnderRunRoot) {
  auto ioc = startByHand("IocSimulator", {"--fitted", "1"});
  const std::string link = folder_ + "/run-root/dev/ioc";
  struct stat st {};
  for (int i = 0; i < 100 && ::lstat(link.c_str(), &st) != 0; ++i) ::usleep(50000);
  ASSERT_EQ(0, ::lstat(link.c_str(), &st)) << ioc->out() << ioc->err();
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(1u, occurrences(ioc->err(), "ANALYZER_ROOT is not set: the fixed paths lie under " + folder_ + "/run-root\n"))
      << ioc->err();
  EXPECT_EQ(1u, occurrences(ioc->err(), "ANALYZER_ROOT is not set")) << ioc->err();
  ioc->signal(SIGTERM);
  ASSERT_TRUE(ioc->wait(10s));
}

}  // namespace
