// The integration console run on a stub console program (a shell script): the argument, the folder
// it runs in, its output file shown afterwards, and the time-out, over the real process starter.
#include "FrameTestSupport.h"
#include "IntegrateConsole.h"
#include "OffscreenQtApp.h"
#include "QtProgramStarter.h"
#include "TempRoot.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

void writeScript(const std::string& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body;
  ::chmod(path.c_str(), 0755);
}

// Runs the event loop until `done` or 10 s.
template <typename F>
bool waitFor(F done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  // Asked once more after the loop, so a result arriving in the last round still counts and a real
  // time-out gives false.
  return done();
}

struct ConsoleFixture : ::testing::Test {
  // The body runs after the members are made, so the application is certain for the test bodies
  // but not for the member constructors.
  ConsoleFixture() { frametest::offscreenQtApp(); }
  testsupport::TempRoot root;
  std::string dir = root.dir() + "/";
  workbench::QtProgramStarter starter;
  frametest::MapSettings settings;
  frametest::RecordingMessages messages;
  std::vector<std::pair<std::string, std::string>> shown;
  workbench::dataio::IntegrateConsole console{{starter, settings, messages,
                                    [this](const std::string& t, const std::string& x) { shown.push_back({t, x}); }}};
};

}  // namespace

TEST_F(ConsoleFixture, TheConsoleBesideTheFileGetsTheNameAndWritesTheTextShown) {
  writeScript(dir + "Integrate.exe", "printf 'args %s %s\\n' \"$#\" \"$1\"\nprintf 'in %s\\n' \"$(pwd)\"\n");
  const std::string file = dir + "run 1; x.dat";
  // Old text under the output name must be replaced: the exact comparison below fails if "stale"
  // is left in it.
  std::ofstream(file + ".txt") << "stale";
  ASSERT_TRUE(console.Run(file));
  ASSERT_TRUE(waitFor([this] { return !shown.empty(); }));
  EXPECT_EQ(shown[0].first, file + ".txt");
  // One argument arrives although the name holds a blank and a semicolon, so no shell splits it.
  // The extension ".dat" is cut from the argument but kept in the output name, "run 1; x.dat.txt".
  EXPECT_EQ(shown[0].second, "args 1 run 1; x\nin " + root.dir() + "\n");
  EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ConsoleFixture, TheProgramOfTheSettingIsUsedAndAMissingOneIsTold) {
  writeScript(dir + "other.sh", "echo other\n");
  settings.values[workbench::dataio::IntegrateConsole::kSetting] = dir + "other.sh";
  ASSERT_TRUE(console.Run(dir + "run2"));
  ASSERT_TRUE(waitFor([this] { return !shown.empty(); }));
  EXPECT_EQ(shown[0].second, "other\n");

  settings.values.clear();
  // Without the setting the program is looked for beside the data file, here in "sub", where no
  // script was written.
  EXPECT_FALSE(console.Run(dir + "sub/run3"));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text, "Cannot find " + dir + "sub/Integrate.exe console");
}

TEST_F(ConsoleFixture, AConsoleThatFailsOrHangsIsReportedNotShown) {
  writeScript(dir + "fail.sh", "echo partial\nexit 3\n");
  settings.values[workbench::dataio::IntegrateConsole::kSetting] = dir + "fail.sh";
  ASSERT_TRUE(console.Run(dir + "run4"));
  ASSERT_TRUE(waitFor([this] { return !messages.shown.empty(); }));
  EXPECT_TRUE(shown.empty());

  // The time-out, shortened: the process is stopped and the caller told once.
  writeScript(dir + "hang.sh", "exec sleep 30\n");
  std::vector<bool> results;
  QElapsedTimer clock;
  clock.start();
  // The script uses exec, so sleep replaces the shell and stopping the process leaves no child
  // behind. It would sleep 30 s, so an answer within 5 s must come from the time-out of 1.
  ASSERT_TRUE(starter.RunToFile(dir + "hang.sh", {}, dir + "hang.txt", 1, [&results](bool ok) { results.push_back(ok); }));
  ASSERT_TRUE(waitFor([&results] { return !results.empty(); }));
  EXPECT_LT(clock.elapsed(), 5000);
  // Late signals of the stopped process report nothing more.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(starter.RunToFile("", {}, dir + "x.txt", 1, {}));
}
