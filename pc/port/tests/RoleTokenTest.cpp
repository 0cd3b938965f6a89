// The one-time role token between the launcher and the programs it starts: written private, used
// once, refused when stale, foreign, linked, widened or meant for another start; and the command
// line a program's parsers see with and without one.
#include "RoleToken.h"

#include "ChildProcess.h"
#include "PcTestEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include <fcntl.h>
#include <pwd.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pcport::RoleToken;

// A token lives a minute: long enough for a program to start, too short to be kept for later.
constexpr std::int64_t kMinuteMs = 60 * 1000;

// Issues tokens as the launcher would and has them consumed or turned into an admitted command
// line, looking each time at the result and at the token file left behind. Time comes from the
// fixture's own clock, which starts at 5,000,000 ms and moves only when a test changes it, so
// expiry can be checked to the millisecond. The environment is declared first because members are
// set up in order and the default token folder lies under its configuration folder.
class RoleTokenTest : public ::testing::Test {
 protected:
  testsupport::PcTestEnv env;
  std::int64_t now = 5'000'000;
  RoleToken tokens{RoleToken::DefaultFolder(), [this] { return now; }};

  // A failed issue is recorded as a test failure and gives an empty string, so the calling test
  // goes on.
  std::string issue(const std::string& program = "KeldaInst", std::int32_t serial = 12345, int role = 3) {
    std::string error;
    const auto token = tokens.Issue(program, serial, role, &error);
    EXPECT_TRUE(token.has_value()) << error;
    return token.value_or("");
  }
  std::string pathOf(const std::string& token) const { return tokens.folder() + "/" + token; }
  // lstat looks at the name itself, so a symbolic link counts as present whatever it points to.
  // 010000 lies outside the 07777 mask and therefore cannot be mistaken for the mode of an
  // existing file.
  static unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777u : 010000u;
  }
};

TEST_F(RoleTokenTest, IssuedPrivateUnderTheUsersSettingsAndConsumedOnce) {
  EXPECT_EQ(env.config() + "/lumbrel/handoff", tokens.folder());
  const std::string token = issue();
  EXPECT_EQ(32u, token.size());
  EXPECT_EQ(std::string::npos, token.find_first_not_of("0123456789abcdef")) << token;
  EXPECT_NE(token, issue()) << "every start gets its own token";
  EXPECT_EQ(0700u, modeOf(tokens.folder()));
  EXPECT_EQ(0600u, modeOf(pathOf(token)));

  std::string why;
  EXPECT_EQ(3, tokens.Consume(token, "KeldaInst", 12345, &why).value_or(0)) << why;
  EXPECT_EQ(010000u, modeOf(pathOf(token))) << "the file is gone";
  EXPECT_FALSE(tokens.Consume(token, "KeldaInst", 12345, &why).has_value()) << "a second use";
}

TEST_F(RoleTokenTest, RefusedTokensAreUsedUpAndGiveNoRole) {
  // The defaults match the token issued in the loop, so each case names only what differs. A null
  // spoil leaves the file as issued.
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> spoil;
    std::string program = "KeldaConfig";
    std::int32_t serial = 4711;
    std::int64_t later = 0;  // ms on the boot clock between issue and use
  };
  // Issued at 5,000,000, a token expires at 5,060,000: it still works 59,999 ms later and is
  // refused at exactly 60,000.
  const std::vector<Case> cases = {
      {"valid at the last moment", nullptr, "KeldaConfig", 4711, kMinuteMs - 1},
      {"expired", nullptr, "KeldaConfig", 4711, kMinuteMs},
      {"written before a restart, when the boot clock stood higher", nullptr, "KeldaConfig", 4711, -1},
      {"another serial", nullptr, "KeldaConfig", 4712},
      {"another program", nullptr, "KeldaInst", 4711},
      {"another owner", [](const std::string& p) { ASSERT_EQ(0, ::chown(p.c_str(), ::getpwnam("nobody")->pw_uid, -1)); }},
      {"group-readable", [](const std::string& p) { ASSERT_EQ(0, ::chmod(p.c_str(), 0640)); }},
      {"a symbolic link to a valid token",
       [](const std::string& p) {
         // The link leads to a token with good content, owner and mode, so only its being a link
         // can cause the refusal.
         ASSERT_EQ(0, ::rename(p.c_str(), (p + ".real").c_str()));
         ASSERT_EQ(0, ::symlink((p + ".real").c_str(), p.c_str()));
       }},
      {"role out of range",
       [](const std::string& p) {
         // Rewriting the file in place keeps its owner and its 0600 mode, and the expiry is the
         // one it was issued with, so the role is all that is wrong.
         std::ofstream(p) << "program=KeldaConfig\nserial=4711\nrole=7\nexpires=5060000\n";
       }},
      {"a doubled line",
       [](const std::string& p) {
         std::ofstream(p, std::ios::app) << "role=3\n";
       }},
  };
  for (const Case& c : cases) {
    // The previous case moved the clock, so it is put back before each issue.
    now = 5'000'000;
    const std::string token = issue("KeldaConfig", 4711, 4);
    if (c.spoil) c.spoil(pathOf(token));
    // A negative value only marks the restart case. The clock drops ten minutes to 4,400,000,
    // which puts the expiry 660,000 ms ahead, further than a one-minute lifetime allows.
    now += c.later < 0 ? -kMinuteMs * 10 : c.later;
    std::string why;
    const std::optional<int> role = tokens.Consume(token, c.program, c.serial, &why);
    const bool valid = std::string(c.name) == "valid at the last moment";
    EXPECT_EQ(valid, role.has_value()) << c.name << ": " << why;
    if (valid) {
      EXPECT_EQ(4, *role);
    }
    // Refused or accepted, the token cannot be tried again.
    EXPECT_EQ(010000u, modeOf(pathOf(token))) << c.name << ": the name is used up";
  }
}

TEST_F(RoleTokenTest, TokensNeverUsedAreRemovedOnceExpiredAtTheNextIssue) {
  const std::string early = issue("KeldaInst", 1001, 3);
  // The second token is issued at 5,001,000 and so expires at 5,061,000, one second after the
  // first.
  now += 1000;
  const std::string later = issue("KeldaConfig", 1002, 2);
  const std::string other = tokens.folder() + "/notes.txt";
  std::ofstream(other) << "not a token\n";
  // A token written before the machine last started: its expiry lies beyond a lifetime ahead.
  const std::string stale = std::string(31, 'a') + "b";
  std::ofstream(pathOf(stale)) << "program=KeldaInst\nserial=7\nrole=3\nexpires=" << now + 10 * kMinuteMs
                               << "\n";
  const std::string garbled = std::string(31, 'c') + "d";
  std::ofstream(pathOf(garbled)) << "expires=soon\n";

  // The clock now stands at 5,060,000, exactly the first token's expiry and 1,000 ms before the
  // second's. The stale one claims 5,601,000, which is 541,000 ms ahead and more than a lifetime.
  now += kMinuteMs - 1000;  // the first has just expired, the second not
  const std::string fresh = issue("KeldaInst", 1003, 1);
  EXPECT_EQ(010000u, modeOf(pathOf(early))) << "expired, never used";
  EXPECT_EQ(010000u, modeOf(pathOf(stale))) << "from before a restart";
  EXPECT_EQ(010000u, modeOf(pathOf(garbled)));
  EXPECT_EQ(0600u, modeOf(pathOf(later))) << "still valid";
  EXPECT_EQ(0600u, modeOf(pathOf(fresh)));
  EXPECT_NE(010000u, modeOf(other)) << "only tokens are swept";
  EXPECT_EQ(2, tokens.Consume(later, "KeldaConfig", 1002).value_or(0));
}

TEST_F(RoleTokenTest, ATokenTextOtherThan32HexDigitsNamesNoFile) {
  const std::string token = issue();
  // A path out of the folder, one digit too few, one too many, capitals and nothing at all. The
  // text is refused before it can name a file, so the issued token is not used up, unlike one
  // refused for its content.
  for (const std::string& text : {std::string("../lumbrel/settings.ini"), token.substr(0, 31), token + "0",
                                  std::string(32, 'A'), std::string()}) {
    EXPECT_FALSE(tokens.Consume(text, "KeldaInst", 12345).has_value()) << text;
  }
  EXPECT_EQ(0600u, modeOf(pathOf(token))) << "left for its own start";
}

TEST_F(RoleTokenTest, AFolderOpenToOthersGetsNoToken) {
  std::filesystem::create_directories(env.config() + "/lumbrel");
  // The folder exists beforehand with a mode that lets others in. Issue refuses it and does not
  // tighten the mode.
  ASSERT_EQ(0, ::mkdir(tokens.folder().c_str(), 0755));
  std::string error;
  EXPECT_FALSE(tokens.Issue("KeldaInst", 1, 3, &error).has_value());
  EXPECT_NE(std::string::npos, error.find("closed to others")) << error;
}

TEST_F(RoleTokenTest, AdmitKeepsTheModeOnlyWithAValidTokenForThatRole) {
  struct Case {
    const char* command;  // "%T" stands for a fresh token of `role` for KeldaInst 12345
    int role;
    const char* expected;
    bool logged;
  };
  // Control mode is kept with role 1 or 3, service with 2 and research with 4; any other pairing
  // here falls back to read-only. Read-only and offline pass as they are. The /T part is cut out
  // in every case, and the modes are replaced where they stand, so two of them give two read-only
  // switches.
  const std::vector<Case> cases = {
      {"/I12345 /Mcontrol /T%T", 3, "/I12345 /Mcontrol", false},
      {"/I12345 /Mcontrol /Emu /T%T", 1, "/I12345 /Mcontrol /Emu", false},  // the virtual instrument's emulation
      {"/I12345 /Mreadonly /T%T", 3, "/I12345 /Mreadonly", false},
      {"/I12345 /Mresearch /T%T", 4, "/I12345 /Mresearch", false},
      {"/I12345 /Mcontrol /T%T", 2, "/I12345 /Mreadonly", true},
      {"/I12345 /Mservice /T%T", 1, "/I12345 /Mreadonly", true},
      {"/I12345 /Mcontrol", 0, "/I12345 /Mreadonly", true},
      {"/I12345 /Moffline", 0, "/I12345 /Moffline", true},
      {"/I12345 /Mresearch /Mservice /Emu", 0, "/I12345 /Mreadonly /Mreadonly /Emu", true},
      {"/I99 /Mcontrol /T%T", 3, "/I99 /Mreadonly", true},                 // issued for 12345
      {"/I12345 /Mcontrol /T0123456789abcdef0123456789abcdef", 0, "/I12345 /Mreadonly", true},
      {"/T%T/I12345/Mservice", 2, "/I12345/Mservice", false},
  };
  for (const Case& c : cases) {
    std::string command = c.command;
    const std::size_t at = command.find("%T");
    std::string token;
    // The assignment inside the call keeps the token for the log check below while it is put into
    // the command.
    if (at != std::string::npos) command.replace(at, 2, token = issue("KeldaInst", 12345, c.role));
    std::ostringstream log;
    EXPECT_EQ(c.expected, tokens.Admit(command, "KeldaInst", log)) << c.command;
    const std::string logged = log.str();
    // One line per start at most, even when two modes were replaced.
    EXPECT_EQ(c.logged ? 1 : 0, std::count(logged.begin(), logged.end(), '\n')) << c.command << ": " << logged;
    if (!token.empty()) {
      EXPECT_EQ(std::string::npos, logged.find(token)) << "the token reached the log";
    }
  }
}

// The configurator is not built yet: role_token's "admit" is its start-up, a process of its own
// under the same account, reading the token the launcher left in the shared settings folder.
TEST_F(RoleTokenTest, AConfiguratorProcessTakesTheRoleOnlyFromAToken) {
  struct Case {
    bool withToken;
    const char* expected;
    bool logged;
  };
  for (const Case& c : {Case{false, "/I4711/Mreadonly", true}, Case{true, "/I4711/Mresearch", false}}) {
    std::vector<std::string> argv = {ROLE_TOKEN_PROGRAM, "admit", "KeldaConfig", "/I4711/Mresearch"};
    // Issued through a default RoleToken and not the fixture's, because the other process reads
    // the real clock and would find an expiry based on the test's clock wrong.
    if (c.withToken) argv.push_back("/T" + RoleToken().Issue("KeldaConfig", 4711, 4).value_or("?"));
    testsupport::ChildProcess configurator(argv);
    ASSERT_TRUE(configurator.wait(std::chrono::seconds(10)));
    EXPECT_EQ(0, configurator.exitCode());
    EXPECT_EQ(std::string(c.expected) + "\n", configurator.out());
    // Standard output carries only the admitted command line, so the notice must be on the error
    // stream, at its very start, and absent when the token was accepted.
    EXPECT_EQ(c.logged, configurator.err().find("KeldaConfig: runs read-only") == 0) << configurator.err();
  }
}

}  // namespace
