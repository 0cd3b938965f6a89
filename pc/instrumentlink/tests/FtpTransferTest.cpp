// Module FTPServer through IOspreyAPI against a real FTP server (pyftpdlib, with a command log) on
// 127.0.0.1, on the analyser's FTP port moved into the test's port range.
#include "FTPServer.h"
#include "IInstrument.h"
#include "PortLog.h"
#include "SettingsStore.h"

#include "ChildProcess.h"
#include "PcTestEnv.h"
#include "PortRange.h"
#include "TempRoot.h"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <fstream>
#include <random>
#include <sstream>

namespace {

using namespace std::chrono_literals;

// The server is started with this account and the settings store receives the same one, so a login
// succeeds unless a test changes one side.
constexpr const char* kUser = "gc-transfer";
constexpr const char* kPassword = "Ftp-pw-7q!x";

// Lines of the library's log, kept at namespace level because the sink is a plain function that
// cannot carry the fixture. SetUp empties it for each test.
std::vector<std::string> g_portLog;
void keepPortLog(const std::string& line) { g_portLog.push_back(line); }

// A last line without a line end still counts, and an empty text gives no lines.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string randomBytes(std::size_t n) {
  // The fixed seed gives the same bytes in every run. They cover the whole byte range, so a
  // transfer in text mode that altered line ends would show.
  std::mt19937_64 rng(94);
  std::string b(n, '\0');
  for (auto& c : b) c = static_cast<char>(rng());
  return b;
}

std::string sha256(const std::string& path) {
  testsupport::ChildProcess sum({"/usr/bin/sha256sum", path});
  if (!sum.wait(10s)) return "timeout";
  // sha256sum prints the 64 digits of the digest before the file name.
  return sum.out().substr(0, 64);
}

// The names in a folder, "." and ".." aside.
std::vector<std::string> folder(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  // readdir returns names in no fixed order; sorting lets the tests compare with a written list. A
  // folder that cannot be opened gives an empty one.
  std::sort(names.begin(), names.end());
  return names;
}

class FtpTransfer : public ::testing::Test {
 protected:
  void SetUp() override {
    pcport::portlog::setSink(&keepPortLog);
    g_portLog.clear();
    home_ = env_.dir() + "/ftphome";
    local_ = env_.dir() + "/pc";
    testsupport::makeDirs(home_);
    testsupport::makeDirs(local_);
    commandLog_ = env_.dir() + "/ftp-commands.log";
    setting("FtpUser", kUser);
    setting("FtpPassword", kPassword);
    config_ = root_->DConfig();
    // The address is stored as four separate texts: "127", "0", "0" and "1".
    for (int i = 0; i < 4; ++i) config_->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    api_ = root_->IOspreyAPI();
  }
  void TearDown() override { pcport::portlog::setSink(nullptr); }

  // Writes to the user's settings store. The library picks up a new value at its next call, so a
  // test can change the credentials between transfers.
  void setting(const char* name, const std::string& value) {
    pcport::SettingsStore store(pcport::SettingsStore::Scope::User);
    std::string error;
    ASSERT_TRUE(store.write("Link", name, value, &error)) << error;
  }
  void startServer(const std::string& user = kUser, const std::string& password = kPassword) {
    server_ = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{
        "/usr/bin/python3", testsupport::sourcePath("analyzer/FTPClient/tests/ftp_server.py"),
        std::to_string(ports_.port(21)), home_, user, password, commandLog_});
    // Waits until the server reports that it is ready, so the first login does not meet a closed
    // port. A failed ASSERT returns from this helper only, not from the test.
    ASSERT_TRUE(server_->waitForOutput("READY", 10s)) << server_->err();
  }
  // Reads the log afresh at each call, so counts taken before and after a step can be compared.
  std::vector<std::string> commands() const { return lines(testsupport::readFile(commandLog_)); }
  // Counts the lines that begin with the prefix. "LOGIN FAILED" and "LOGIN " with a user name are
  // therefore separate counts, while plain "LOGIN" takes in both.
  std::size_t count(const std::string& prefix) const {
    const auto all = commands();
    return static_cast<std::size_t>(
        std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
  }
  std::int32_t get(std::string remote, std::string local) { return api_->FtpGetFile(remote, local); }
  std::int32_t put(std::string local, std::string remote) { return api_->FtpPutFile(local, remote); }

  // Members are built in this order and destroyed in reverse: the port range and the environment
  // exist before root_ is created, and the server goes first at the end.
  testsupport::PortRange ports_;
  testsupport::PcTestEnv env_;
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<CConfig> config_;
  ComRef<IOspreyAPI> api_;
  std::string home_, local_, commandLog_;
  std::unique_ptr<testsupport::ChildProcess> server_;
};

TEST_F(FtpTransfer, PutThenGetOfAMegabyteLogsInTwiceEachInActiveBinaryMode) {
  startServer();
  const std::string bytes = randomBytes(1 << 20);
  // The temporary stream is closed at the end of the statement, so the file is complete before put
  // reads it.
  std::ofstream(local_ + "/CHROM.DAT", std::ios::binary) << bytes;
  ASSERT_EQ(put(local_ + "/CHROM.DAT", "CHROM.DAT"), 0) << testsupport::readFile(commandLog_);
  EXPECT_EQ(sha256(home_ + "/CHROM.DAT"), sha256(local_ + "/CHROM.DAT"));
  ASSERT_EQ(get("CHROM.DAT", local_ + "/back.dat"), 0) << testsupport::readFile(commandLog_);
  EXPECT_EQ(sha256(local_ + "/back.dat"), sha256(local_ + "/CHROM.DAT"));
  EXPECT_EQ(testsupport::readFile(local_ + "/back.dat"), bytes);

  // Each call: the login test, then a login of its own for the transfer.
  EXPECT_EQ(count("LOGIN " + std::string(kUser)), 4u);
  EXPECT_EQ(count("LOGIN FAILED"), 0u);
  EXPECT_EQ(count("USER " + std::string(kUser)), 4u);
  EXPECT_EQ(count("STOR CHROM.DAT"), 1u);
  EXPECT_EQ(count("RETR CHROM.DAT"), 1u);
  // Active mode only (the server connects back), binary.
  EXPECT_EQ(count("PORT ") + count("EPRT "), 2u);
  EXPECT_EQ(count("PASV") + count("EPSV"), 0u);
  EXPECT_GE(count("TYPE I"), 2u);
  EXPECT_EQ(count("TYPE A"), 0u);
  // The login test transfers nothing: before the STOR, one login and no data command.
  const auto all = commands();
  const auto stor = std::find(all.begin(), all.end(), "STOR CHROM.DAT");
  ASSERT_NE(stor, all.end());
  // The two are the login test's and the transfer's own, which has to come before its STOR.
  const auto logins = std::count_if(all.begin(), stor, [](const std::string& l) { return l.rfind("LOGIN", 0) == 0; });
  EXPECT_EQ(logins, 2);

  // The file name is this program's own: no temporary file is left beside it.
  EXPECT_EQ(folder(local_), (std::vector<std::string>{"CHROM.DAT", "back.dat"}));
  struct stat st {};
  ASSERT_EQ(::stat((local_ + "/back.dat").c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0644u) << "normal attributes";
}

TEST_F(FtpTransfer, CheckLoginLogsInWithoutATransfer) {
  startServer();
  EXPECT_EQ(FTPServer::CheckLogin("127.0.0.1"), 0);
  EXPECT_EQ(count("LOGIN " + std::string(kUser)), 1u);
  EXPECT_EQ(count("PORT") + count("EPRT") + count("RETR") + count("STOR") + count("LIST"), 0u)
      << testsupport::readFile(commandLog_);
  // Not an IPv4 address: refused, nothing sent.
  const std::size_t before = commands().size();
  // A host name, three parts instead of four, an empty text and an IPv6 address all give -1, and
  // the unchanged command count shows that none reached the server.
  for (const char* server : {"localhost", "127.0.0", "", "::1"}) {
    SCOPED_TRACE(server);
    EXPECT_EQ(FTPServer::CheckLogin(server), -1);
  }
  EXPECT_EQ(commands().size(), before);
}

TEST_F(FtpTransfer, TheDefaultLoginWithoutSettings) {
  setting("FtpUser", "");
  setting("FtpPassword", "");
  // The account must be the one the library falls back on, not the fixture's, or the login below
  // would fail.
  startServer("halvex", "pq7390");
  EXPECT_EQ(FTPServer::CheckLogin("127.0.0.1"), 0);
  EXPECT_EQ(count("LOGIN halvex"), 1u);
}

TEST_F(FtpTransfer, AFetchReplacesAnExistingLocalFile) {
  startServer();
  std::ofstream(home_ + "/SAMPRSLT.TXT", std::ios::binary) << "fresh results\r\n";
  // The old file has 5000 bytes and the new one 15, so writing over it without cutting it would
  // leave old bytes at the end.
  std::ofstream(local_ + "/SAMPRSLT.TXT", std::ios::binary) << std::string(5000, 'o');
  ASSERT_EQ(get("SAMPRSLT.TXT", local_ + "/SAMPRSLT.TXT"), 0);
  EXPECT_EQ(testsupport::readFile(local_ + "/SAMPRSLT.TXT"), "fresh results\r\n") << "shorter, not overlaid";
  EXPECT_EQ(folder(local_), std::vector<std::string>{"SAMPRSLT.TXT"});
  // The server's address is the four parts read as numbers and joined.
  for (const auto& [i, part] : {std::pair{1, "00"}, {2, " 0"}, {3, "001"}}) config_->IPAddress(i, part);
  ASSERT_EQ(get("SAMPRSLT.TXT", local_ + "/SAMPRSLT.TXT"), 0);
  // A relative local name is the working folder's.
  char cwd[4096];
  ASSERT_EQ(::getcwd(cwd, sizeof cwd), cwd);
  ASSERT_EQ(::chdir(local_.c_str()), 0);
  // The result is checked only after the working folder is restored, so a failed fetch does not
  // leave later tests in the wrong folder.
  const std::int32_t relative = get("SAMPRSLT.TXT", "copy.txt");
  ASSERT_EQ(::chdir(cwd), 0);
  EXPECT_EQ(relative, 0);
  EXPECT_EQ(testsupport::readFile(local_ + "/copy.txt"), "fresh results\r\n");
}

TEST_F(FtpTransfer, RemoteNamesArePathsBelowTheLoginFolderTakenLiterally) {
  startServer();
  testsupport::makeDirs(home_ + "/sub dir");
  std::ofstream(local_ + "/a", std::ios::binary) << "percent";
  // In a URL, "%20" would turn into a space and "#" would cut the name off. The file must arrive
  // under exactly these characters, and the fetch below must find it by them.
  ASSERT_EQ(put(local_ + "/a", "sub dir/r%20x+y#1.bin"), 0) << testsupport::readFile(commandLog_);
  EXPECT_EQ(testsupport::readFile(home_ + "/sub dir/r%20x+y#1.bin"), "percent");
  ASSERT_EQ(get("sub dir/r%20x+y#1.bin", local_ + "/b"), 0);
  EXPECT_EQ(testsupport::readFile(local_ + "/b"), "percent");
}

TEST_F(FtpTransfer, FailuresLeaveTheLocalFileAndReportNonZero) {
  startServer();
  std::ofstream(home_ + "/ERRORLOG.TXT", std::ios::binary) << "remote";
  const std::string old = "the old local bytes";
  const std::string target = local_ + "/ERRORLOG.TXT";
  struct Case {
    const char* name;
    std::string remote;
    // Runs after the settings, the address and the local file have been put back, so it spoils
    // just the one thing that the case is about.
    std::function<void()> arrange;
    std::int32_t expected;  // 0: any non-zero code
    bool traffic;
  };
  // Two cases fail at the server; the other five are turned down with -1 before a connection is
  // made. A line break in a name would end the FTP command and begin another. The name with a NUL
  // is given with its length of 14, since a plain literal would end at the NUL.
  const std::vector<Case> cases = {
      {"missing remote file", "NOSUCH.TXT", [] {}, 0, true},
      {"wrong password", "ERRORLOG.TXT", [this] { setting("FtpPassword", "wrong"); }, 0, true},
      {"bad address part", "ERRORLOG.TXT", [this] { config_->IPAddress(2, "0x1"); }, -1, false},
      {"address part above 255", "ERRORLOG.TXT", [this] { config_->IPAddress(3, "256"); }, -1, false},
      {"LF in the name", "ERRORLOG.TXT\nDELE x", [] {}, -1, false},
      {"CR in the name", "ERRORLOG.TXT\r", [] {}, -1, false},
      {"NUL in the name", std::string("ERRORLOG.TXT\0x", 14), [] {}, -1, false},
  };
  ::testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a working state, so a wrong password or a bad address does not carry
    // over to the next one.
    setting("FtpPassword", kPassword);
    for (int i = 0; i < 4; ++i) config_->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
    std::ofstream(target, std::ios::binary | std::ios::trunc) << old;
    c.arrange();
    // Taken after the arrangement and just before the call, so the difference is what this one
    // fetch sent.
    const std::size_t before = commands().size();
    const std::int32_t result = get(c.remote, target);
    if (c.expected == 0) {
      EXPECT_NE(result, 0);
    } else {
      EXPECT_EQ(result, c.expected);
    }
    EXPECT_EQ(testsupport::readFile(target), old);
    EXPECT_EQ(folder(local_), std::vector<std::string>{"ERRORLOG.TXT"}) << "no temporary file stays";
    if (!c.traffic) {
      EXPECT_EQ(commands().size(), before) << "nothing reached the server";
    }
  }
  // Wrong password: the login test's refusal is the result, and no second login follows it.
  EXPECT_EQ(count("LOGIN FAILED"), 1u);
  EXPECT_EQ(testsupport::readFile(home_ + "/ERRORLOG.TXT"), "remote");
  // A local file that cannot be read stores nothing.
  EXPECT_NE(put(local_ + "/missing", "NEW.TXT"), 0);
  EXPECT_EQ(count("STOR"), 0u);

  // The log names the operation, the server and the code, never the credential; nothing else is
  // written to standard error.
  const std::string stderrText = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(stderrText.find(kPassword), std::string::npos);
  EXPECT_EQ(stderrText, "");
  bool named = false;
  for (const auto& line : g_portLog) {
    EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
    // "wrong" is the password of the second case; the log must not show a refused password either.
    EXPECT_EQ(line.find("wrong"), std::string::npos) << line;
    // Code 78 is libcurl's for a remote file that was not found, so this line comes from the first
    // case.
    named = named || line.find("FTP get at 127.0.0.1:" + std::to_string(ports_.port(21)) + " failed: libcurl code 78") !=
                         std::string::npos;
  }
  EXPECT_TRUE(named) << ::testing::PrintToString(g_portLog);
}

TEST_F(FtpTransfer, AStoppedServerFailsTheLoginTestAndNoTransferBegins) {
  startServer();
  server_->signal(SIGTERM);
  // Waiting for the end of the process makes sure that the port is closed before the login is
  // tried.
  ASSERT_TRUE(server_->wait(10s));
  const std::string target = local_ + "/CHROM.DAT";
  std::ofstream(target, std::ios::binary) << "kept";
  const std::int32_t login = FTPServer::CheckLogin("127.0.0.1");
  EXPECT_NE(login, 0);
  // -1 stands for an address refused without a connection; here the address is good, so the code
  // must be a different one.
  EXPECT_NE(login, -1);
  // Both transfers return the login test's code unchanged, which shows that they stopped there.
  EXPECT_EQ(get("CHROM.DAT", target), login) << "the login test's code";
  EXPECT_EQ(put(target, "CHROM.DAT"), login);
  EXPECT_EQ(testsupport::readFile(target), "kept");
  EXPECT_EQ(folder(local_), std::vector<std::string>{"CHROM.DAT"}) << "no transfer was begun";
}

TEST_F(FtpTransfer, AServerThatStallsIsGivenUpAfterTheStallTimeOut) {
  // Accepts connections (the kernel completes them) and never says a word.
  const int mute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(mute, 0);
  const int on = 1;
  ::setsockopt(mute, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(ports_.port(21)));
  ASSERT_EQ(::bind(mute, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // The test never calls accept. Connections wait in the queue, so the client sees an open
  // connection without a greeting.
  ASSERT_EQ(::listen(mute, 4), 0);
  // Shortens the time-out to one second for this test, and has to be set before the fetch.
  setting("FtpStallTimeout", "1");
  const auto start = std::chrono::steady_clock::now();
  const std::int32_t result = get("CHROM.DAT", local_ + "/CHROM.DAT");
  const auto took = std::chrono::steady_clock::now() - start;
  ::close(mute);
  EXPECT_EQ(result, 28) << "libcurl's time-out";
  // Five seconds leave room for a slow machine but still show that the setting was used.
  EXPECT_LT(took, 5s);
  // The fetch leaves neither the target nor a temporary file behind.
  EXPECT_TRUE(folder(local_).empty());
}

}  // namespace
