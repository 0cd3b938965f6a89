// network.conf: line format, rewrite in place of comments, setters, live getters and the restart.
#include "IpParams.h"
#include "NetworkConfiguration.h"

#include "RecordingSystemActions.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ostream>
#include <string>
#include <sys/stat.h>

using testsupport::TempRoot;
using testsupport::readFile;

namespace {

// Checks network.conf handling from three sides: the line and host-name functions through tables
// of cases, NetworkConfiguration on a file under a temporary root with a fake live host, and the
// route and interface helpers. The constructor reads the file into a cache, so a test that needs a
// file writes it before it calls make(). After that a setter rewrites the file from the cache and
// the tests compare what is on disk. The live values start empty, so the getters find none until a
// test fills them in.
const char* const kConf = "/etc/rc.d/init.d/network.conf";
const char* const kScript = "/etc/rc.d/init.d/network";

std::uint32_t addr(const char* dotted) {
  in_addr a{};
  inet_aton(dotted, &a);
  return a.s_addr;
}

// The strings are public so that a test can change them after the configuration has taken its
// reference; the next getter then sees the new text. Left empty, they mean that the host has no
// such value.
struct FakeLive : LiveNetwork {
  std::string ip, mask, gw, host;
  std::string ipAddress() override { return ip; }
  std::string netMask() override { return mask; }
  std::string gateway() override { return gw; }
  std::string hostName() override { return host; }
};

// `parsed` is what the line splits into and `written` is what formatting that result gives, so one
// case fixes both directions.
struct LineCase {
  const char* name;
  std::string line;
  KeyValueComment parsed;
  std::string written;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class NetworkConfLine : public ::testing::TestWithParam<LineCase> {};

// Formats the entry that was just parsed, not the expected one, so the check covers the round trip
// a line makes when the file is read and rewritten.
TEST_P(NetworkConfLine, ParsesAndWritesBack) {
  const LineCase& c = GetParam();
  const KeyValueComment e = parseNetworkConfLine(c.line);
  EXPECT_EQ(c.parsed.Key, e.Key);
  EXPECT_EQ(c.parsed.Value, e.Value);
  EXPECT_EQ(c.parsed.Comment, e.Comment);
  EXPECT_EQ(c.written, formatNetworkConfLine(e));
}

// Blanks and tabs are dropped inside keys and values too: "NET MASK" gives NETMASK and "255.255.
// 0.0" gives 255.255.0.0. A run of equals signs is one separator. The two tabs after the value are
// written even when no comment follows. A line with '#' before '=', or with nothing before '=', is
// kept whole, so a rewrite cannot turn it into a setting.
const LineCase kLineCases[] = {
    {"SettingWithComment", "IPADDR = 10.0.0.5   # fixed address", {"IPADDR", "10.0.0.5", "# fixed address"},
     "IPADDR\t\t=\t10.0.0.5\t\t# fixed address\n"},
    {"TabsAndInnerBlanks", "\tNET MASK\t=\t255.255. 0.0", {"NETMASK", "255.255.0.0", ""}, "NETMASK\t\t=\t255.255.0.0\t\t\n"},
    {"SeveralEqualsSigns", "DHCP == yes", {"DHCP", "yes", ""}, "DHCP\t\t=\tyes\t\t\n"},
    {"EmptyValue", "GATEWAYIP=", {"GATEWAYIP", "", ""}, "GATEWAYIP\t\t=\t\t\t\n"},
    {"CommentLine", "# network settings", {"", "", "# network settings"}, "# network settings\n"},
    {"EmptyLine", "", {"", "", ""}, "\n"},
    {"CarriageReturnLine", "\r", {"", "", "\r"}, "\r\n"},
    {"LineWithoutEqualsKeptAsIs", "  export PATH", {"", "", "  export PATH"}, "  export PATH\n"},
    {"HashBeforeEqualsKeptAsIs", "A#b=c", {"", "", "A#b=c"}, "A#b=c\n"},
    {"NoKeyKeptAsIs", "  = x", {"", "", "  = x"}, "  = x\n"},
};

// The case name becomes part of the test name, so it must be unique in its table and hold only
// letters, digits and underscores, or GoogleTest rejects it.
INSTANTIATE_TEST_SUITE_P(Cases, NetworkConfLine, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

struct HostNameCase {
  const char* name;
  std::string hostName;
  bool valid;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const HostNameCase& c, std::ostream* os) { *os << c.name; }

class HostNameCheck : public ::testing::TestWithParam<HostNameCase> {};

TEST_P(HostNameCheck, AcceptsOnlyPlainHostNames) { EXPECT_EQ(GetParam().valid, isValidHostName(GetParam().hostName)); }

// A line feed in a name would start a second setting line in the file, and the other refused
// characters mean something to a shell. In the last case each label of 60 characters is within its
// limit, but 60 + 1 + 60 = 121 is over the limit for the whole name.
const HostNameCase kHostNameCases[] = {
    {"Simple", "analyser1", true},
    {"Dotted", "gc-2.plant.example", true},
    {"Underscore", "lab_gc_2", true},
    {"Empty", "", false},
    {"Semicolon", "gc;reboot", false},
    {"CommandSubstitution", "$(id)", false},
    {"Quote", "gc\"x", false},
    {"LineFeed", "gc\nIPADDR=1.2.3.4", false},
    {"LeadingHyphen", "-gc", false},
    {"TrailingHyphen", "gc-", false},
    {"EmptyLabel", "gc..plant", false},
    {"LabelOf64", std::string(64, 'a'), false},
    {"LabelOf63", std::string(63, 'a'), true},
    {"TooLongInAll", std::string(60, 'a') + "." + std::string(60, 'b'), false},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostNameCheck, ::testing::ValuesIn(kHostNameCases),
                         [](const ::testing::TestParamInfo<HostNameCase>& info) { return std::string(info.param.name); });

// Nine lines give nine cache entries, as comment lines and the empty line count too; tests below
// rely on these positions. MTU is a key without a setter, which shows that foreign settings
// survive a rewrite.
const char* const kSampleConf =
    "# Network configuration\n"
    "\n"
    "IPADDR = 10.0.0.5   # fixed address\n"
    "NETMASK=255.255.255.0\n"
    "# the router\n"
    "GATEWAYIP=10.0.0.1\n"
    "HOSTNAME=gc1\n"
    "DHCP=yes\n"
    "MTU=1500   # carried along\n";

class NetworkConf : public ::testing::Test {
 protected:
  // The class cannot be copied, so this return works only because the object is built directly in
  // the caller's variable (C++17). The result refers to `live` and must not outlive the fixture.
  NetworkConfiguration make() { return NetworkConfiguration(root.path(kConf), root.path(kScript), live); }
  TempRoot root;
  FakeLive live;
};

TEST_F(NetworkConf, RewriteKeepsCommentsAndBlankLinesInPlace) {
  root.writeFile(kConf, kSampleConf);
  NetworkConfiguration conf = make();
  // Setting a mask also turns DHCP from yes to no. Since the whole file is written from the cache,
  // the untouched lines come out in the tabbed form as well.
  EXPECT_EQ(1, conf.SetNetMask(addr("255.255.0.0")));
  EXPECT_EQ(
      "# Network configuration\n"
      "\n"
      "IPADDR\t\t=\t10.0.0.5\t\t# fixed address\n"
      "NETMASK\t\t=\t255.255.0.0\t\t\n"
      "# the router\n"
      "GATEWAYIP\t\t=\t10.0.0.1\t\t\n"
      "HOSTNAME\t\t=\tgc1\t\t\n"
      "DHCP\t\t=\tno\t\t\n"
      "MTU\t\t=\t1500\t\t# carried along\n",
      readFile(root.path(kConf)));
  // No side file with this suffix may be left next to network.conf after a write.
  EXPECT_FALSE(testsupport::fileExists(root.path(std::string(kConf) + ".locked")));
}

// The rewrite renames a new file over the old one, and a new file would get its mode from the
// umask, so the old mode has to be carried over. 0640 differs from the common 0644, so a lost mode
// shows.
TEST_F(NetworkConf, RewriteKeepsTheFilePermissions) {
  root.writeFile(kConf, kSampleConf);
  ::chmod(root.path(kConf).c_str(), 0640);
  NetworkConfiguration conf = make();
  ASSERT_EQ(1, conf.SetGateway(addr("10.0.0.254")));
  struct stat st {};
  ASSERT_EQ(0, ::stat(root.path(kConf).c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 0777);
  EXPECT_NE(std::string::npos, readFile(root.path(kConf)).find("GATEWAYIP\t\t=\t10.0.0.254\t\t\n"));
}

TEST_F(NetworkConf, AddressZeroSwitchesDhcpOn) {
  root.writeFile(kConf, kSampleConf);
  NetworkConfiguration conf = make();
  ASSERT_EQ(1, conf.SetIPAddress(0));
  std::string file = readFile(root.path(kConf));
  EXPECT_NE(std::string::npos, file.find("IPADDR\t\t=\t0.0.0.0\t\t# fixed address\n"));
  EXPECT_NE(std::string::npos, file.find("DHCP\t\t=\tyes\t\t\n"));

  // The same object is used again without a new read: its cache holds the change made above, and a
  // non-zero address turns DHCP back to no.
  ASSERT_EQ(1, conf.SetIPAddress(addr("192.168.7.9")));
  file = readFile(root.path(kConf));
  EXPECT_NE(std::string::npos, file.find("IPADDR\t\t=\t192.168.7.9\t\t# fixed address\n"));
  EXPECT_NE(std::string::npos, file.find("DHCP\t\t=\tno\t\t\n"));
}

TEST_F(NetworkConf, FileWithoutDhcpLineGetsNone) {
  root.writeFile(kConf, "IPADDR=10.0.0.5\n");
  NetworkConfiguration conf = make();
  ASSERT_EQ(1, conf.SetIPAddress(0));
  EXPECT_EQ("IPADDR\t\t=\t0.0.0.0\t\t\n", readFile(root.path(kConf)));
}

TEST_F(NetworkConf, HostNameBlanksBecomeUnderscoresAndUnsafeNamesAreRefused) {
  root.writeFile(kConf, kSampleConf);
  NetworkConfiguration conf = make();
  ASSERT_EQ(1, conf.SetHostName("lab gc 2"));
  EXPECT_NE(std::string::npos, readFile(root.path(kConf)).find("HOSTNAME\t\t=\tlab_gc_2\t\t\n"));
  // An empty name is accepted here although isValidHostName refuses it: it asks for the default
  // name and is stored as FACTORY_DEFAULT.
  ASSERT_EQ(1, conf.SetHostName(""));
  EXPECT_NE(std::string::npos, readFile(root.path(kConf)).find("HOSTNAME\t\t=\tFACTORY_DEFAULT\t\t\n"));

  // A refused name must not cause a rewrite, so the file is compared as a whole before and after.
  const std::string before = readFile(root.path(kConf));
  EXPECT_EQ(0, conf.SetHostName("gc;/sbin/reboot"));
  EXPECT_EQ(0, conf.SetHostName("gc\nIPADDR=1.2.3.4"));
  EXPECT_EQ(0, conf.SetHostName(std::string(100, 'h').c_str()));
  EXPECT_EQ(before, readFile(root.path(kConf)));
  // The fake host has no live name, so the buffer gets the cached one. This also shows that none
  // of the refused names reached the cache.
  char buffer[100] = "untouched";
  conf.GetHostName(buffer);
  EXPECT_STREQ("FACTORY_DEFAULT", buffer);
}

TEST_F(NetworkConf, LiveAddressIsStoredAndWrittenWithTheNextChange) {
  root.writeFile(kConf, kSampleConf);
  NetworkConfiguration conf = make();
  live.ip = "172.16.1.20";
  live.mask = "255.255.240.0";
  live.gw = "172.16.0.1";
  // Each getter puts the live text into its cache entry. The host name change below then writes
  // these three values to the file in place of those read from it.
  EXPECT_EQ(addr("172.16.1.20"), conf.GetIPAddress());
  EXPECT_EQ(addr("255.255.240.0"), conf.GetNetMask());
  EXPECT_EQ(addr("172.16.0.1"), conf.GetGateway());
  ASSERT_EQ(1, conf.SetHostName("gc7"));
  const std::string file = readFile(root.path(kConf));
  EXPECT_NE(std::string::npos, file.find("IPADDR\t\t=\t172.16.1.20\t\t# fixed address\n"));
  EXPECT_NE(std::string::npos, file.find("NETMASK\t\t=\t255.255.240.0\t\t\n"));
  EXPECT_NE(std::string::npos, file.find("GATEWAYIP\t\t=\t172.16.0.1\t\t\n"));
  EXPECT_NE(std::string::npos, file.find("DHCP\t\t=\tyes\t\t\n"));  // the host name leaves DHCP alone
}

TEST_F(NetworkConf, NoLiveValueGivesAllOnesAndKeepsTheCache) {
  root.writeFile(kConf, kSampleConf);
  NetworkConfiguration conf = make();
  // All ones marks a missing value; 0 could not, because SetIPAddress takes it as the request for
  // DHCP.
  EXPECT_EQ(0xFFFFFFFFu, conf.GetIPAddress());
  EXPECT_EQ(0xFFFFFFFFu, conf.GetGateway());
  EXPECT_EQ("10.0.0.5", conf.entries()[2].Value);

  live.host = "live-host";
  char buffer[100] = {};
  conf.GetHostName(buffer);
  EXPECT_STREQ("live-host", buffer);
}

TEST_F(NetworkConf, HostNameWithoutEntryLeavesTheBufferAlone) {
  root.writeFile(kConf, "IPADDR=10.0.0.5\n");
  NetworkConfiguration conf = make();
  live.host = "live-host";
  char buffer[100] = "untouched";
  conf.GetHostName(buffer);
  EXPECT_STREQ("untouched", buffer);
}

TEST_F(NetworkConf, MissingFileGivesDefaultsAndIsNeverCreated) {
  NetworkConfiguration conf = make();
  const std::vector<KeyValueComment> e = conf.entries();
  ASSERT_EQ(4u, e.size());
  EXPECT_EQ("IPADDR", e[0].Key);
  EXPECT_EQ(NetworkConfiguration::kFactoryAddress, e[0].Value);
  EXPECT_EQ("# default IP address", e[0].Comment);
  EXPECT_EQ("255.255.255.0", e[1].Value);
  EXPECT_EQ(NetworkConfiguration::kFactoryGateway, e[2].Value);
  EXPECT_EQ("FACTORY_DEFAULT", e[3].Value);

  // There is no file to replace, so the write fails, but the change stays in the cache. A result
  // of 0 therefore does not mean that the cache is unchanged, unlike with a refused host name.
  EXPECT_EQ(0, conf.SetNetMask(addr("255.0.0.0")));
  EXPECT_EQ("255.0.0.0", conf.entries()[1].Value);
  EXPECT_FALSE(testsupport::fileExists(root.path(kConf)));
}

// An empty file can be read, so the default entries do not step in as they do for a missing file.
// The setter reports 0 and the file stays empty.
TEST_F(NetworkConf, EmptyFileIsNotWritten) {
  root.writeFile(kConf, "");
  NetworkConfiguration conf = make();
  EXPECT_EQ(0, conf.SetIPAddress(addr("10.1.1.1")));
  EXPECT_EQ("", readFile(root.path(kConf)));
}

TEST_F(NetworkConf, RestartRunsTheScriptAndRereadsOnce) {
  // Must exist before restartNetwork is called, so that the command is recorded here and the
  // script is not run.
  testsupport::RecordingSystemActions actions;
  root.writeFile(kConf, kSampleConf);
  NetworkConfiguration conf = make();
  // The constructor has read the sample already, so these lines can reach the cache only through
  // the restart.
  root.writeFile(kConf, "IPADDR=10.9.9.9\n# new\n");
  EXPECT_EQ(1, conf.restartNetwork());
  EXPECT_EQ(1, conf.restartNetwork());
  ASSERT_EQ(2u, actions.commands().size());
  EXPECT_EQ((std::vector<std::string>{root.path(kScript), "restart"}), actions.commands()[0]);
  const std::vector<KeyValueComment> e = conf.entries();
  // Two entries after two restarts: each read replaces the cache. Appending would leave the nine
  // sample entries in it and repeat the new ones.
  ASSERT_EQ(2u, e.size());
  EXPECT_EQ("10.9.9.9", e[0].Value);
}

TEST_F(NetworkConf, RestartThatCannotRunReportsZero) {
  testsupport::RecordingSystemActions actions;
  actions.commandResult = -1;
  root.writeFile(kConf, kSampleConf);
  NetworkConfiguration conf = make();
  EXPECT_EQ(0, conf.restartNetwork());
}

TEST_F(NetworkConf, RestartKeepsTheCacheWhenTheFileIsGone) {
  testsupport::RecordingSystemActions actions;
  root.writeFile(kConf, kSampleConf);
  NetworkConfiguration conf = make();
  ::unlink(root.path(kConf).c_str());
  // The script was started, so the result is 1 although the read after it fails. The nine old
  // entries stay and are not replaced by the four defaults.
  EXPECT_EQ(1, conf.restartNetwork());
  EXPECT_EQ(9u, conf.entries().size());
}

TEST(IpParamsNetwork, AccessorsReachTheProcessConfiguration) {
  TempRoot root;
  testsupport::RecordingSystemActions actions;
  // The setters below need this file in place, since a setter does not create a missing one.
  root.writeFile(kConf, kSampleConf);
  EXPECT_EQ(addr("192.168.0.2"), IpParamsIpGet(1));
  EXPECT_EQ(1, IpParamsMaskSet(addr("255.255.255.128")));
  EXPECT_EQ(1, IpParamsHnSet("unit 4"));
  const std::string file = readFile(root.path(kConf));
  EXPECT_NE(std::string::npos, file.find("NETMASK\t\t=\t255.255.255.128\t\t\n"));
  EXPECT_NE(std::string::npos, file.find("HOSTNAME\t\t=\tunit_4\t\t\n"));
}

// The kernel prints addresses as hexadecimal numbers in host order, so on a little-endian host
// 0100A8C0 is 192.168.0.1. Flags are 1 for up, 2 for gateway and 4 for host: the first row (1) has
// no gateway, the wlan1 row (7) is a host route and is passed over although it comes earlier, and
// the last row (3) fits. Its destination 00000000 also makes it the default route.
TEST(LiveNetworkHost, RouteTableGivesGatewayAndDefaultInterface) {
  const std::string table =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
      "enp3s0\t0000A8C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
      "wlan1\t0A0A0A0A\t0100000A\t0007\t0\t0\t0\tFFFFFFFF\t0\t0\t0\n"
      "enp3s0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
  std::string iface, gw;
  ASSERT_TRUE(gatewayFromRouteTable(table, iface, gw));
  EXPECT_EQ("enp3s0", iface);
  EXPECT_EQ("192.168.0.1", gw);
  ASSERT_TRUE(defaultRouteInterface(table, iface));
  EXPECT_EQ("enp3s0", iface);
  EXPECT_FALSE(gatewayFromRouteTable("Iface\tDestination\n", iface, gw));
}

TEST(LiveNetworkHost, LoopbackInterfaceHasItsAddress) {
  std::string address, mask;
  // Asks the real host, not the fake, so the test needs a loopback interface named lo with an IPv4
  // address.
  ASSERT_TRUE(interfaceIPv4("lo", address, mask));
  EXPECT_EQ("127.0.0.1", address);
  EXPECT_EQ("255.0.0.0", mask);
  EXPECT_FALSE(interfaceIPv4("no-such-if0", address, mask));
}

}  // namespace
