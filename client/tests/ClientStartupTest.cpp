// Start-up, shut-down, the settings file and the version queries of the client library.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "AnalyzerClient.h"
#include "AnalyzerClientProxy.h"
#include "ClientHrpc.h"
#include "TempRoot.h"

namespace {

constexpr long kLoopback = 0x0100007F;

// Runs in a temporary folder: the settings file is read from the working directory.
class InFolder {
 public:
  InFolder() {
    char cwd[4096];
    // Kept for the destructor; if getcwd fails, "." makes the later chdir stay where it is.
    old_ = ::getcwd(cwd, sizeof cwd) != nullptr ? cwd : ".";
    EXPECT_EQ(::chdir(root_.path("/").c_str()), 0);
  }
  // This body runs before root_ is destroyed, so the process has left the folder by then.
  ~InFolder() { EXPECT_EQ(::chdir(old_.c_str()), 0); }
  // The temporary stream closes at the end of the statement, so the text is in the file before
  // PingAllowed reads it.
  void settings(const std::string& text) { std::ofstream(root_.path("/AnalyzerClientDll.ini")) << text; }

 private:
  testsupport::TempRoot root_;
  std::string old_;
};

// Ping is off only where "[connect]" is followed later by "ping=off", in either case and with
// other text around them. Spaces round the "=", the reverse order, a missing key or no file leave
// it on.
TEST(ClientStartup, SettingsFileTokens) {
  struct Case {
    const char* text;
    bool ping;
  } cases[] = {
      {nullptr, true},
      {"[connect]\nping=off\n", false},
      {"[CONNECT] PING=OFF", false},
      {"x[Connect]y\n  xxPING=OFFyy", false},
      {"[CONNECT]\nPING = OFF\n", true},
      {"[CONNECT]", true},
      {"PING=OFF [CONNECT] other", true},
      {"", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(no file)");
    InFolder folder;
    if (c.text != nullptr) folder.settings(c.text);
    EXPECT_EQ(PingAllowed(), c.ping);
  }
}

TEST(ClientStartup, NetworkStartTwiceRefusedSerialRunsAgainUnknownLinkRefused) {
  EXPECT_EQ(startupGC(3, kLoopback, 0, 0, 1, nullptr), -1);
  EXPECT_EQ(startupGC(0, kLoopback, 0, 0, 1, nullptr), -1);
  // Preset to a value the query must overwrite, so the check below cannot pass on an untouched
  // variable.
  HRPC_PHY kind = HRPC_PHY_USB;
  HRPCConnectionGet(&kind, nullptr, nullptr, nullptr);
  EXPECT_EQ(kind, HRPC_PHY_UNKNOWN);  // nothing stored: no login to address 0

  ASSERT_EQ(startupGC(1, kLoopback, 0, 0, 1, nullptr), 0);
  // Refused while the first network start stands, and the stored address must remain 127.0.0.1.
  EXPECT_EQ(startupGC(1, 0x0200007F, 0, 0, 1, nullptr), -1);
  unsigned long address = 0;
  HRPCConnectionGet(&kind, &address, nullptr, nullptr);
  EXPECT_EQ(kind, HRPC_PHY_SOCKET);
  EXPECT_EQ(address, static_cast<unsigned long>(kLoopback));
  EXPECT_EQ(startupGC(2, 1, 9600, 5, 0, nullptr), 0);  // serial: the whole sequence again
  HRPCConnectionGet(&kind, &address, nullptr, nullptr);
  EXPECT_EQ(kind, HRPC_PHY_SERIAL);
  shutdownGC();
  shutdownGC();  // twice: nothing
  // A network start works again only because the shutdown cleared the earlier one; compare the -1
  // above.
  ASSERT_EQ(startupGC(1, kLoopback, 0, 0, 1, nullptr), 0);
  shutdownGC();
}

TEST(ClientStartup, DllTypeVersionAndBuildTime) {
  unsigned long type = 0;
  double version = 0;
  // A null type pointer gives 1, yet the version is still filled in.
  EXPECT_EQ(DllType(nullptr, &version), 1u);
  EXPECT_DOUBLE_EQ(version, 1.40008);
  EXPECT_EQ(DllType(&type, nullptr), 0u);
  EXPECT_EQ(type, 2u);
  EXPECT_DOUBLE_EQ(GetSoftwareVersion(), 1.40008);

  char full[64];
  gcGetBuildTime(full, sizeof full);
  // 11 characters of date, 3 spaces and 8 of time make 22; the first colon is at 11 + 3 + 2 = 16.
  ASSERT_EQ(std::strlen(full), 22u);
  EXPECT_EQ(std::string(full + 11, 3), "   ");
  EXPECT_EQ(full[16], ':');
  char date[16];
  // The filler shows whether anything is written past the 11 bytes asked for.
  std::memset(date, '#', sizeof date);
  gcGetBuildTime(date, 11);
  EXPECT_EQ(std::string(date, 11), std::string(full, 11));
  EXPECT_EQ(date[11], '#');  // unterminated
}

TEST(ClientStartup, PingSendsNothingAndAnswersItsRetries) {
  char host[] = "127.0.0.1";
  EXPECT_EQ(ping(host, 2, 500), 2);
}

class Proxy : public AnalyzerClientProxy {
 public:
  long execute(ExecuteCommandData&, ACE_Time_Value*) const override { return 0; }
  const ObjectID& getClientID() const override { return id_; }

 private:
  ObjectID id_;
};

TEST(ClientStartup, ProxyRecordsAddressAndStartsOnce) {
  Proxy proxy;
  EXPECT_EQ(proxy.connectionHandle(), 0u);
  proxy.shutdownGC();  // not started: nothing
  // The address is recorded even when the start is refused, as 42 here and 77 below while already
  // started.
  EXPECT_EQ(proxy.startupGC(5, 42, 0, 0, 0, ""), -1);
  EXPECT_EQ(proxy.clientAddress(), 42);
  EXPECT_FALSE(proxy.started());
  EXPECT_EQ(proxy.startupGC(1, kLoopback, 0, 0, 0, ""), 0);
  EXPECT_TRUE(proxy.started());
  EXPECT_EQ(proxy.startupGC(1, 77, 0, 0, 0, ""), -1);
  EXPECT_EQ(proxy.clientAddress(), 77);
  EXPECT_EQ(proxy.BreakConnection(), ISRV_CLIENT_INVALID_HANDLE);
  EXPECT_EQ(proxy.connectionHandle(), 0u);
  proxy.shutdownGC();
  EXPECT_FALSE(proxy.started());
}

}  // namespace
