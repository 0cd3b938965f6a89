// Time, clock setting through the host-actions seam, host identity and double byte order.
#include "osxTime.h"

#include "../HostIdentityChoice.h"
#include "CommTestSupport.h"
#include "RecordingSystemActions.h"
#include "ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <string>
#include <sys/utsname.h>
#include <vector>

namespace {

using TimeZone = testsupport::ScopedTimeZone;

// Month counts from 1 and the year is in full, so that values from osxGetTime and from expectedAt
// compare directly.
struct Fields {
  unsigned h, mi, s, d, mo, y;
};

// Converts in the zone in force at the call. tm counts months from 0 and years from 1900, so July
// 2024 arrives as 6 and 124 and leaves as 7 and 2024.
Fields expectedAt(time_t t) {
  tm local{};
  ::localtime_r(&t, &local);
  return {static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
          static_cast<unsigned>(local.tm_sec),  static_cast<unsigned>(local.tm_mday),
          static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_year + 1900)};
}

// Reads osxGetTime and the expected fields for the same second (retrying over a second change).
void readBoth(time_t* delta, Fields& got, Fields& want) {
  // If all three attempts straddle a second change, want keeps the caller's zeros and the
  // comparisons in the test fail.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const time_t before = std::time(nullptr);
    // A failed ASSERT leaves only this helper; the calling test goes on to its own comparisons.
    ASSERT_EQ(osxGetTime(&got.h, &got.mi, &got.s, &got.d, &got.mo, &got.y, delta), 0);
    if (std::time(nullptr) != before) continue;
    // The delta is taken off the current time: 3600 asks for the fields of one hour ago, and a
    // null pointer counts as 0.
    want = expectedAt(before - (delta ? *delta : 0));
    return;
  }
}

TEST(OsxTime, GetTimeGivesLocalFieldsWithMonthFromOneAndFourDigitYear) {
  TimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
  // 400 days is longer than a leap year, so the last delta lands in an earlier calendar year
  // whatever the day of the run.
  for (time_t delta : {time_t{0}, time_t{3600}, time_t{86400 * 400}}) {
    Fields got{}, want{};
    readBoth(&delta, got, want);
    EXPECT_EQ(got.h, want.h) << delta;
    EXPECT_EQ(got.mi, want.mi);
    EXPECT_EQ(got.s, want.s);
    EXPECT_EQ(got.d, want.d);
    EXPECT_EQ(got.mo, want.mo);
    EXPECT_EQ(got.y, want.y);
    EXPECT_GE(got.mo, 1u);
    EXPECT_LE(got.mo, 12u);
    EXPECT_GE(got.y, 2024u);
  }
  Fields got{}, want{};
  readBoth(nullptr, got, want);
  EXPECT_EQ(got.h, want.h);
}

TEST(OsxTime, SetSystemTimeGoesThroughTheSeamAsLocalTime) {
  struct Case {
    const char* tz;
    unsigned h, mi, s, d, mo, y;
    long long epoch;
  };
  // Noon on 1 July is 10:00 UTC (two hours ahead), noon on 15 January is 11:00 UTC (one hour
  // ahead). A fixed offset would put one of the two rows out by 3600 seconds.
  const Case cases[] = {
      {"UTC0", 13, 5, 0, 29, 2, 2024, 1709211900},
      // Summer and winter in a zone with daylight saving: the system decides which applies.
      {"CET-1CEST,M3.5.0,M10.5.0/3", 12, 0, 0, 1, 7, 2024, 1719828000},
      {"CET-1CEST,M3.5.0,M10.5.0/3", 12, 0, 0, 15, 1, 2024, 1705316400},
  };
  for (const Case& c : cases) {
    TimeZone tz(c.tz);
    // Made anew for each row, because the check below expects exactly one recorded entry.
    testsupport::RecordingSystemActions actions;
    EXPECT_EQ(osxSetSystemTime(c.h, c.mi, c.s, c.d, c.mo, c.y), 0);
    EXPECT_EQ(actions.actions(), std::vector<std::string>{"clock " + std::to_string(c.epoch)}) << c.tz;
  }
}

TEST(OsxTime, HardwareClockCommandsRunAsArgv) {
  testsupport::RecordingSystemActions actions;
  testsupport::ProcessLogCapture log;
  EXPECT_EQ(osxSetHardwareTime(8, 30, 0, 1, 12, 2023), 0);
  EXPECT_EQ(osxSyncSystemTimeToHardwareClock(), 0);
  // Comparing whole vectors also fixes the order of the two commands. The date numbers are not
  // zero-padded: 8:30:0.
  const std::vector<std::vector<std::string>> want = {
      {"/sbin/hwclock", "--set", "--date=12/1/2023 8:30:0", "--noadjfile", "--localtime"},
      {"/sbin/hwclock", "-w"},
  };
  EXPECT_EQ(actions.commands(), want);
  EXPECT_EQ(log.count("osxSetDateTimeToHardwareClock: [/sbin/hwclock --set --date=12/1/2023 8:30:0"), 1u);
  EXPECT_EQ(log.count("osxSyncSystemTimeToHardwareClock: [/sbin/hwclock -w]"), 1u);
}

TEST(OsxTime, HardwareClockDateTextCannotAddArguments) {
  testsupport::RecordingSystemActions actions;
  tm record{};
  // This record departs from the usual tm convention: 12 stands for December and the year is in
  // full, and both appear unchanged in the date text.
  record.tm_mon = 12;
  record.tm_mday = 31;
  record.tm_year = 2023;
  record.tm_hour = 23;
  record.tm_min = 59;
  record.tm_sec = 59;
  osxSetDateTimeToHardwareClock(&record);
  ASSERT_EQ(actions.commands().size(), 1u);
  // The date text holds a space, yet it stays one argument: the program, --set, the date and two
  // options make five.
  EXPECT_EQ(actions.commands()[0].size(), 5u);
  EXPECT_EQ(actions.commands()[0][2], "--date=12/31/2023 23:59:59");
}

TEST(HostIdentity, HostnameIsTheNodeNameCutToTheBuffer) {
  utsname u{};
  ASSERT_EQ(::uname(&u), 0);
  char buf[256];
  EXPECT_EQ(osxGetHostname(buf, sizeof buf), 0);
  EXPECT_STREQ(buf, u.nodename);
  // Three bytes leave room for two characters and the terminator. The x fill means the terminator
  // has to come from the call, which still returns 0 for a cut name.
  char small[3] = {'x', 'x', 'x'};
  EXPECT_EQ(osxGetHostname(small, sizeof small), 0);
  EXPECT_EQ(std::string(small), std::string(u.nodename).substr(0, 2));
  EXPECT_EQ(osxGetHostname(nullptr, 10), -1);
  ACE_CString s;
  EXPECT_EQ(osxGetHostname(s), 0);
  EXPECT_STREQ(s.c_str(), u.nodename);
}

TEST(HostIdentity, IpAddressChoiceTakesIpv4AndAvoidsLoopback) {
  struct Case {
    std::vector<const char*> addrs;
    bool found;
    const char* want;
  };
  const Case cases[] = {
      {{"127.0.0.1"}, true, "127.0.0.1"},
      {{"127.0.0.1", "::1", "192.0.2.2"}, true, "192.0.2.2"},
      {{"::1", "fd00::2", "10.1.2.3"}, true, "10.1.2.3"},
      {{"10.1.2.3", "192.0.2.2"}, true, "10.1.2.3"},
      {{"::1", "fe80::1"}, false, nullptr},
      {{}, false, nullptr},
  };
  for (const Case& c : cases) {
    std::vector<ACE_INET_Addr> list;
    for (const char* a : c.addrs) list.emplace_back(static_cast<u_short>(0), a, std::strchr(a, ':') ? AF_INET6 : AF_INET);
    // A start value that no row expects, so a write on a failed choice would show.
    unsigned long ip = 0xDEADBEEF;
    EXPECT_EQ(chooseIpv4Address(list.data(), list.size(), ip), c.found);
    if (c.found) {
      in_addr want{};
      ::inet_pton(AF_INET, c.want, &want);
      EXPECT_EQ(ip, ntohl(want.s_addr)) << c.want;
    } else {
      EXPECT_EQ(ip, 0xDEADBEEFul) << "left unchanged";
    }
  }
}

TEST(HostIdentity, IpAddressOfThisMachineIsDottedIpv4) {
  char text[32];
  std::memset(text, 'x', sizeof text);
  ASSERT_EQ(osxGetIpAddr(text), 0);
  in_addr a{};
  EXPECT_EQ(::inet_pton(AF_INET, text, &a), 1) << text;
  unsigned long ip = 0;
  ASSERT_EQ(osxGetIpAddr(ip), 0);
  // The text and numeric overloads must agree on one address, so the parsed text is turned to host
  // order first.
  EXPECT_EQ(ip, ntohl(a.s_addr));
  ACE_CString s;
  EXPECT_EQ(osxGetIpAddr(s), 0);
  EXPECT_STREQ(s.c_str(), text);
}

TEST(HostIdentity, HardwareAddressChoice) {
  using Mac = std::array<unsigned char, 6>;
  const Mac zero{};
  const Mac a{0x02, 0xfc, 0, 0, 0, 1};
  const Mac b{0xfa, 0x1b, 0x18, 0xd8, 0x8f, 0x24};
  struct Case {
    std::vector<InterfaceHwAddr> list;
    bool found;
    Mac want;
  };
  // In the first row ifb0 stands earlier in the list, but enp1s0 wins because it is up. An
  // all-zero address counts as no address, so dummy is passed over even though it is up.
  const Case cases[] = {
      {{{"lo", true, true, zero}, {"ifb0", false, false, b}, {"enp1s0", false, true, a}}, true, a},  // up first
      {{{"lo", true, true, zero}, {"ifb0", false, false, b}}, true, b},  // any real one
      {{{"lo", true, true, zero}, {"dummy", false, true, zero}}, false, zero},
      {{}, false, zero},
  };
  for (const Case& c : cases) {
    Mac got{};
    EXPECT_EQ(chooseHardwareAddress(c.list, got), c.found);
    if (c.found) {
      EXPECT_EQ(got, c.want);
    }
  }
}

TEST(HostIdentity, HardwareAddressOfThisMachineIsOneOfItsInterfacesOrZero) {
  unsigned char mac[6];
  std::memset(mac, 0xAB, sizeof mac);  // never left uninitialised
  osxGetEthernetAddr(mac);
  char text[18];
  std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  // The zero address is accepted from the start, which covers a machine with no usable interface.
  std::vector<std::string> known{"00:00:00:00:00:00"};
  if (DIR* d = ::opendir("/sys/class/net")) {
    while (dirent* e = ::readdir(d)) {
      std::ifstream f(std::string("/sys/class/net/") + e->d_name + "/address");
      std::string addr;
      // Entries such as . and .. have no address file; the read then fails and adds nothing.
      if (f >> addr) known.push_back(addr);
    }
    ::closedir(d);
  }
  EXPECT_NE(std::find(known.begin(), known.end(), text), known.end()) << text;
}

TEST(NetUtils, DoublesTravelBigEndian) {
  // For -2.5 the sign bit and exponent 0x400 give C0 0, and the fraction .25 gives the 4. The last
  // row has no zero byte, so a misplaced byte at the low end shows too.
  const struct {
    double value;
    unsigned char bytes[8];
  } cases[] = {
      {1.0, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {2.0, {0x40, 0, 0, 0, 0, 0, 0, 0}},
      {-2.5, {0xC0, 0x04, 0, 0, 0, 0, 0, 0}},
      {0.1, {0x3F, 0xB9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9A}},
  };
  for (const auto& c : cases) {
    // The swapped value is only a carrier for eight bytes, not a number to calculate with, so it
    // is inspected through memcpy.
    const double wire = htond(c.value);
    unsigned char b[8];
    std::memcpy(b, &wire, 8);
    EXPECT_EQ(std::memcmp(b, c.bytes, 8), 0) << c.value;
    EXPECT_EQ(ntohd(wire), c.value);
  }
}

}  // namespace
