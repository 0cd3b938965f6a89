// KeldaConfig's start-up without a display: the command line's outcomes, the rights from the role
// token only, the instance lock, a bad "<serial>.cfg", and the done event on every way out, seen by
// a waiting process as the launcher waits.
#include "ConfigStartup.h"

#include "ConfigTestSupport.h"
#include "IInstrConfig.h"
#include "NamedEvent.h"
#include "PcTestEnv.h"
#include "SingleInstance.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using configurator::ConfigStartup;
using configurator::DoneSignal;

// Settings kept in a map under "key|name", so start-up reads just what the fixture or the start-up
// itself wrote, and nothing outlives the test.
class MapSettings : public workbench::SettingsPort {
 public:
  std::optional<std::string> read(const std::string& key, const std::string& name) const override {
    const auto it = values.find(key + "|" + name);
    // An entry never written reads as nullopt, which callers can tell from a stored empty string.
    if (it == values.end()) return std::nullopt;
    return it->second;
  }
  bool write(const std::string& key, const std::string& name, const std::string& value) override {
    values[key + "|" + name] = value;
    return true;
  }
  std::map<std::string, std::string> values;
};

class StartupFixture : public ::testing::Test {
 public:
  StartupFixture() {
    // The trailing slash matters: the tests append "Config/4711.cfg" directly to this path.
    app = env.root() + "/app/";
    testsupport::makeDirs(app + "Config");
    settings.write(workbench::RegAccess::kKey, "Path", app);
  }
  // One start-up: its outcome, then the start-up object ends (as the program would).
  ConfigStartup::Outcome run(const std::string& line) {
    std::unique_ptr<ConfigStartup> startup = make();
    const ConfigStartup::Outcome outcome = startup->Main(line);
    // Copied out here because the start-up object is destroyed on return; whatever it signals as
    // it ends is in doneSet by the time the caller looks.
    serial = startup->InstSerial();
    userType = startup->UserType();
    return outcome;
  }
  std::unique_ptr<ConfigStartup> make() {
    return std::make_unique<ConfigStartup>(ConfigStartup::Parts{settings, branding, messages, log, tokens, done},
                                           app, "op");
  }
  std::string issue(std::int32_t forSerial, int role, const std::string& program = "KeldaConfig") {
    const auto token = tokens.Issue(program, forSerial, role);
    // Non-fatal, since ASSERT cannot be used in a function returning a value; a failed issue
    // yields a bare "/T".
    EXPECT_TRUE(token.has_value());
    return "/T" + token.value_or("");
  }

  // Declared first, so it is built before the other members and destroyed after them.
  testsupport::PcTestEnv env;
  std::string app;
  MapSettings settings;
  workbench::Branding branding;
  configtest::RecordingMessages messages;
  std::ostringstream log;
  pcport::RoleToken tokens;
  std::vector<std::string> doneSet;
  // Stays below doneSet: members are destroyed in reverse order, so the vector the callback fills
  // outlives the signal.
  DoneSignal done{[this](const std::string& name) { doneSet.push_back(name); }};
  std::int32_t serial = -1;
  std::int16_t userType = -1;
};

TEST_F(StartupFixture, OutcomesAndTheDoneEventOfEveryWayOut) {
  struct Case {
    const char* line;
    ConfigStartup::Outcome outcome;
    std::vector<std::string> done;
  };
  // The event name carries the parsed serial, 0 when none is given. "/I12" has no mode, yet its
  // event is still set; the lower-case switches give no serial, so no event is named.
  const Case cases[] = {
      {"/I4711/Mcontrol", ConfigStartup::Outcome::Ready, {"KeldaConfig4711"}},
      {"/I /Mcontrol", ConfigStartup::Outcome::Ready, {"KeldaConfig0"}},
      {"/I12", ConfigStartup::Outcome::NoMode, {"KeldaConfig12"}},
      {"/i4711 /mcontrol", ConfigStartup::Outcome::NoSerial, {}},
      {"", ConfigStartup::Outcome::Ready, {"KeldaConfig0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    doneSet.clear();
    // A new signal for each row, so one already set by the previous row cannot affect this one.
    done = DoneSignal([this](const std::string& name) { doneSet.push_back(name); });
    EXPECT_EQ(run(c.line), c.outcome);
    EXPECT_EQ(doneSet, c.done);
  }
}

TEST_F(StartupFixture, WindowClosedSignalsOnceForTheWholeRun) {
  {
    auto startup = make();
    ASSERT_EQ(startup->Main("/I4711/Mcontrol"), ConfigStartup::Outcome::Ready);
    done.Set();  // the main window closes
    EXPECT_EQ(doneSet.size(), 1u);
  }
  // Checked after the inner scope has destroyed the start-up object, so a second signal on
  // destruction would show as an extra entry.
  EXPECT_EQ(doneSet, std::vector<std::string>{"KeldaConfig4711"});
}

TEST_F(StartupFixture, RightsComeFromTheTokenOnly) {
  struct Case {
    std::string line;
    std::int16_t userType;
    bool readOnlyLogged;
  };
  // The list issues its five tokens before the first run, so they are outstanding together and
  // each row must be matched by its own token.
  const std::vector<Case> cases = {
      {"/I4711/Mcontrol", 1, true},
      {"/I4711/MControl", 1, true},
      {"/I4711/Mguest", 1, true},
      {"/I4711/Mservice " + issue(4711, 2), 2, false},
      {"/I4711/Mcontrol " + issue(4711, 3), 3, false},
      {"/I4711/Mcontrol " + issue(4711, 2), 2, false},   // the word asks for more: the role holds
      {"/I4711/Mcontrol " + issue(4712, 3), 1, true},    // another instrument's token
      {"/I4711/Mcontrol " + issue(4711, 3, "KeldaInst"), 1, true},
      {"/I4711/Mcontrol /T0123456789abcdef0123456789abcdef", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Without this, "runs read-only" from the first three rows would still be found in the fourth,
    // which expects none.
    log.str("");
    EXPECT_EQ(run(c.line), ConfigStartup::Outcome::Ready);
    EXPECT_EQ(serial, 4711);
    EXPECT_EQ(userType, c.userType);
    EXPECT_EQ(log.str().find("runs read-only") != std::string::npos, c.readOnlyLogged) << log.str();
    // The command line's token must not reach the log.
    EXPECT_EQ(log.str().find("/T"), std::string::npos);
  }
  // A token serves one start.
  const std::string token = issue(4711, 3);
  EXPECT_EQ(run("/I4711/Mcontrol " + token), ConfigStartup::Outcome::Ready);
  EXPECT_EQ(userType, 3);
  EXPECT_EQ(run("/I4711/Mcontrol " + token), ConfigStartup::Outcome::Ready);
  EXPECT_EQ(userType, 1);
}

TEST_F(StartupFixture, SecondInstanceEndsAtOnceAndReleasesTheLauncher) {
  // Held until the test ends; the name joins the program with the user "op" that make() passes.
  SingleInstance first("KeldaConfig-op");
  ASSERT_TRUE(first.acquired());
  EXPECT_EQ(run("/I4711/Mcontrol"), ConfigStartup::Outcome::AnotherInstance);
  EXPECT_EQ(doneSet, std::vector<std::string>{"KeldaConfig4711"});
}

TEST_F(StartupFixture, UnreadableConfigurationOpensOnInitialRecordWithTheStoresMessage) {
  for (const std::string& content : {std::string("short"), std::string(4512, 'x')}) {
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // Main reads it.
    std::ofstream(app + "Config/4711.cfg", std::ios::binary) << content;
    messages.shown.clear();
    auto startup = make();
    ASSERT_EQ(startup->Main("/I4711/Mcontrol"), ConfigStartup::Outcome::Ready);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_FALSE(messages.shown[0].text.empty());
    // Serial 0 rather than the 4711 asked for shows the record is the initial one.
    EXPECT_EQ(startup->InstrConfig().DConfig()->InstrInfo()->InstSerialNumber(), 0);
  }
  // A missing file is no error: no message.
  ::unlink((app + "Config/4711.cfg").c_str());
  messages.shown.clear();
  EXPECT_EQ(run("/I4711/Mcontrol"), ConfigStartup::Outcome::Ready);
  EXPECT_TRUE(messages.shown.empty());
}

// The launcher's side: it creates the event, starts the configurator and waits; here a forked
// process waits on the real named event while the start-up ends without its window.
TEST(ConfigDoneEvent, AWaitingProcessIsReleased) {
  testsupport::PcTestEnv env;
  // The process id keeps concurrent runs apart: pid 123456 gives serial 723456.
  const std::int32_t serial = 700000 + static_cast<std::int32_t>(::getpid() % 100000);
  const std::string name = "KeldaConfig" + std::to_string(serial);
  // Created before the fork, so the event exists whichever process runs first.
  pcport::NamedEvent launcher(name);
  ASSERT_TRUE(launcher.isOpen()) << launcher.error();
  const pid_t probe = ::fork();
  ASSERT_GE(probe, 0);
  // The child leaves through _exit, which skips the test framework's and the parent's exit
  // handlers; its exit code 0 means the event arrived within ten seconds.
  if (probe == 0) {
    pcport::NamedEvent event(name);
    ::_exit(event.wait(std::chrono::seconds(10)) ? 0 : 1);
  }
  {
    DoneSignal done;  // the port layer's named event
    done.Arm(serial);
    // May run before the child starts waiting, so the event has to stay set; the repeated call
    // must do no harm.
    done.Set();
    done.Set();
  }
  int status = 0;
  ASSERT_EQ(::waitpid(probe, &status, 0), probe);
  // The exit status has meaning only after a normal exit, so a child killed by a signal fails
  // here.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Still set after a waiter was released: waiting does not consume the event.
  EXPECT_TRUE(launcher.isSet());
}

}  // namespace
