// The legacy command sets against the in-process parameter-server stand-in: gathering, encodings,
// queries, the service command and the method setters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LegacyCommands.h"
#include "NeighbourDoubles.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"
#include "CapturedLog.h"
#include "ChildProcess.h"
#include "TempRoot.h"

#include <sys/stat.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
// Written as characters here; y() sends each digit as its value, so '7' goes out as the byte 7.
const std::string kCheck = "0123456789";

// What start() reports as installed. The default is two channels and no options; tests fill it by
// position, so the order of the fields matters.
struct Installed {
  bool ch1 = true;
  bool ch2 = true;
  bool backflush1 = false;
  bool heatedInj1 = false;
  bool sampleLine = false;
  bool continuousFlow = false;
};

class Legacy : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConnectionPool();
    psstandin::reset();
    doubles::reset();
  }
  void TearDown() override {
    if (server) server->BreakPloverConnection();
    psstandin::reset();
  }

  void start(eSerialProtocol_t mode, Installed in = {}) {
    if (server) server->BreakPloverConnection();
    psstandin::setValue(0, 0, 0, 502, 0, in.ch1);
    psstandin::setValue(0, 0, 0, 503, 0, in.ch2);
    psstandin::setValue(0, 1, 0, 878, 0, in.backflush1);
    psstandin::setValue(0, 1, 0, 879, 0, in.heatedInj1);
    psstandin::setValue(0, 0, 0, 602, 0, in.sampleLine);
    psstandin::setValue(0, 0, 0, 9, 0, in.continuousFlow);
    legacy::LegacyOptions o;
    o.mode = mode;
    o.serviceCheck = [](const std::string& s) { return s == kCheck; };
    // Adds up the requested delays instead of waiting, so a test can check their length at no cost
    // in time.
    o.sleep = [this](std::chrono::milliseconds d) { slept += d.count(); };
    // Time stands still unless a test moves clock forward, which makes lock times exact.
    o.now = [this] { return clock; };
    legacy::DataStreamHooks h;
    // Summed rather than stored, so a second notification for the same command would show up in
    // the count.
    h.setMethodChanged = [this](int v) { methodChanged += v; };
    // Indexed by channel number, 1 or 2; element 0 is there to keep the index direct.
    h.setWrenRange = [this](int c, int r) { ranges[c] = r; };
    h.getWrenRange = [this](int c) { return ranges[c]; };
    h.setWrenDataProtocol = [this](int v) { synchronised = v; };
    h.setRunTime = [](int, int) {};
    server = std::make_unique<legacy::LegacyCommandServer>(o, h, [this](const Bytes& b) { answers.push_back(b); });
  }

  void feed(const Bytes& bytes) {
    // Bytes go in one at a time, as from a line, so a command may be left half sent and completed
    // by a later feed.
    for (std::uint8_t b : bytes) server->receive(b);
  }
  // Feeds and returns the wire bytes of the answers it caused.
  Bytes ask(const Bytes& bytes) {
    // Cleared first, so afterwards answers holds the messages of this call and its size tells how
    // many there were.
    answers.clear();
    feed(bytes);
    Bytes wire;
    for (const Bytes& a : answers) wire.insert(wire.end(), a.begin(), a.end());
    return wire;
  }
  double real(unsigned long channel, unsigned long parm) {
    double r = 0;
    long i = 0;
    psstandin::value(0, channel, 0, parm, r, i);
    return r;
  }
  long integer(unsigned long channel, unsigned long parm) {
    double r = 0;
    long i = 0;
    psstandin::value(0, channel, 0, parm, r, i);
    return i;
  }
  // Builds the 16 bytes of a service command: the letter, ten check bytes, the subcommand and four
  // arguments. Missing arguments become zero and surplus ones are cut. A check of another length
  // would shift all that follows it.
  Bytes y(std::uint8_t sub, Bytes args, const std::string& check = kCheck) {
    Bytes b{'Y'};
    // The subtraction wraps in a byte: a zero character would go out as 208.
    for (char c : check) b.push_back(static_cast<std::uint8_t>(c - '0'));
    b.push_back(sub);
    args.resize(4, 0);
    b.insert(b.end(), args.begin(), args.end());
    return b;
  }

  std::unique_ptr<legacy::LegacyCommandServer> server;
  std::vector<Bytes> answers;
  int methodChanged = 0;
  // -1 means the hook has not been called yet; after that it holds the last value passed.
  int synchronised = -1;
  int ranges[3] = {0, 0, 0};
  long slept = 0;
  std::chrono::steady_clock::time_point clock{};
};

TEST(LegacyEncoding, ThreeByteResponse) {
  struct Case {
    double d;
    std::array<std::uint8_t, 3> bytes;
  };
  // Values outside the range stop at its ends instead of wrapping: -1e12 gives the same zero bytes
  // as -620, and NaN goes to the bottom as well.
  const Case cases[] = {
      {0.0, {236, 10, 134}},  {1.0, {212, 14, 134}},     {-620.0, {0, 0, 0}},
      {std::nan(""), {0, 0, 0}}, {-1e12, {0, 0, 0}},      {1e12, {253, 17, 255}},
  };
  for (const Case& c : cases) EXPECT_EQ(legacy::DblTo3ByteResponse(c.d), c.bytes) << c.d;
}

TEST(LegacyEncoding, RoundingAndPressureByMode) {
  // Halves round away from zero on both sides, so 2.5 becomes 3 and -2.5 becomes -3; NaN becomes 0
  // instead of an undefined conversion.
  const std::pair<double, long> rounding[] = {{2.5, 3}, {-2.5, -3}, {2.49, 2}, {-2.49, -2}, {0.0, 0}, {std::nan(""), 0}};
  for (const auto& r : rounding) EXPECT_EQ(legacy::DBLToLNG(r.first), r.second) << r.first;
  const double p = 123456.0;
  // The scaled pressure is cut, not rounded: 123456 x 525 / 3448 is about 18797.68 and gives
  // 18797. The Heron value, about 57584.96, likewise gives 57584.
  EXPECT_EQ(legacy::PressureForMode(eWren, p), static_cast<long>(p * 525 / 3448));
  EXPECT_EQ(legacy::PressureForMode(eFinch, p), 123456);
  EXPECT_EQ(legacy::PressureForMode(eHeron, p), static_cast<long>(p * 525 / 3448 / 1000 * 3063.407987680914));
  EXPECT_EQ(legacy::PressureForMode(eFinch, std::nan("")), 0);
  // 16777215 is the most that three bytes hold, so a larger pressure stops there.
  EXPECT_EQ(legacy::PressureForMode(eFinch, 1e30), 0xFFFFFF);
  // Low byte first, negatives in two's complement: -30000 is 0xFF8AD0. Positive values are limited
  // at 0xFFFFFF but negative ones at 0x800000, so the bytes alone do not tell a large positive
  // value from a negative one.
  const std::pair<long, std::array<std::uint8_t, 3>> three[] = {
      {-30000, {0xD0, 0x8A, 0xFF}}, {0x123456, {0x56, 0x34, 0x12}}, {1L << 40, {0xFF, 0xFF, 0xFF}},
      {-(1L << 40), {0x00, 0x00, 0x80}}};
  for (const auto& [v, bytes] : three) EXPECT_EQ(legacy::To3Bytes(v), bytes) << v;
  // NaN survives the multiplication, so rounding has to turn it into 0 before the bytes are made.
  EXPECT_EQ(legacy::To3Bytes(legacy::DBLToLNG(std::nan("") * 3000)), (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(LegacyTable, BytesToFollowAndMethodLetters) {
  // 0 means the command is complete with its letter, while -1 marks a byte that starts no command.
  // The 15 for 'Y' are ten check bytes, the subcommand and four arguments.
  const std::pair<char, int> follow[] = {{'?', 0}, {'I', 16}, {'Y', 15}, {'a', 1}, {'z', 1}, {'[', 3},
                                         {')', 3}, {'=', 2},  {'+', 2},  {'E', -1}, {'X', -1}, {'\0', -1}};
  for (const auto& f : follow) EXPECT_EQ(legacy::GetBytesToFollow(f.first), f.second) << f.first;
  for (char c : std::string("abz()=+<>[]{}^_")) EXPECT_TRUE(legacy::isMethod(static_cast<unsigned char>(c))) << c;
  for (char c : std::string("?ACDYN")) EXPECT_FALSE(legacy::isMethod(static_cast<unsigned char>(c))) << c;
}

TEST_F(Legacy, GatheringAndTheMethodFlag) {
  start(eWren, {true, false});
  feed({'a', 0x50});
  EXPECT_EQ(real(1, 202), 80.0);
  EXPECT_EQ(methodChanged, 1);
  // The letter alone changes nothing; it waits for its value, which the next feed brings.
  feed({'a'});
  EXPECT_EQ(methodChanged, 1);
  feed({'d'});  // taken as the value 100, not as a command
  EXPECT_EQ(real(1, 202), 100.0);
  feed({'E', 'X'});
  // The second change comes from the value 100 above; neither 'E' nor 'X' adds one.
  EXPECT_EQ(methodChanged, 2);
  EXPECT_EQ(ask({'N'}).size(), 1u);  // "E" and "X" left nothing pending
  const double ch2 = real(2, 202);
  feed({'g', 0x50});  // channel 2 absent: no write, still counted as accepted
  EXPECT_EQ(real(2, 202), ch2);
  EXPECT_EQ(methodChanged, 3);
  start(eFinch, {true, true});
  // start() leaves the counter alone, so the Wren part's three changes are cleared here.
  methodChanged = 0;
  // Three-byte values arrive low byte first: 0x50, 0xC3, 0x00 is 0x00C350, or 50000.
  feed({')', 0x50, 0xC3, 0x00});  // the final pressure of channel 2 counts like its twin
  EXPECT_EQ(real(2, 212), 50000.0);
  EXPECT_EQ(methodChanged, 1);
}

TEST_F(Legacy, AControllerLoggedInHoldsTheCommandsOff) {
  unsigned long pc = 0;
  // The controller logs in before the server has a connection, so the server's first attempt to
  // connect is the one that meets it.
  ASSERT_EQ(EstablishConnection(PS_CLASS_CONTROLLER, nullptr, nullptr, &pc), 0u);
  start(eWren, {true, false});
  EXPECT_TRUE(ask({'a', 0x50, 'N'}).empty());
  EXPECT_EQ(server->connectionHandle(), 0u);
  EXPECT_EQ(methodChanged, 0);
  // Once the controller has gone, the next command connects by itself. That 'N' gets a normal
  // answer also shows that the refused bytes left nothing pending.
  ASSERT_EQ(BreakConnection(pc), 0u);
  psstandin::setValue(0, 0, 0, 102, 0, 4);
  EXPECT_EQ(ask({'N'}), Bytes{0});
  EXPECT_NE(server->connectionHandle(), 0u);
}

TEST_F(Legacy, FirstConnectionPresetsTheMethodAndReadsTheConfiguration) {
  start(eFinch, {true, false, true, true, true, true});
  // Both parameters start at values other than the preset, so finding 1 afterwards proves that
  // connecting wrote them.
  psstandin::setValue(0, 0, 0, 2, 0, 0);
  psstandin::setValue(0, 1, 0, 208, 0, 2);
  feed({'K'});
  EXPECT_EQ(integer(0, 2), 1);
  EXPECT_EQ(integer(0, 3), 1);
  EXPECT_EQ(integer(1, 208), 1);
  EXPECT_EQ(integer(1, 220), 1);
  EXPECT_EQ(ranges[1], 1);
  // Channel 2 is not installed, so its range is left as it was.
  EXPECT_EQ(ranges[2], 0);
  // heated injector 1, sample line (twice), backflush 1, continuous flow
  EXPECT_EQ(server->config().ucStatusByte, 0x01 | 0x02 | 0x04 | 0x20 | 0x80);
}

TEST_F(Legacy, Queries) {
  struct Case {
    const char* name;
    eSerialProtocol_t mode;
    Installed in;
    std::vector<std::tuple<unsigned long, unsigned long, double, long>> values;  // channel, parm, real, int
    Bytes command;
    Bytes answer;
  };
  // An absent channel is answered with a frame of the usual length filled with zeros, 14 bytes for
  // 'C' and 20 for 'M', not with silence.
  const Bytes zeros14(14, 0);
  // The two bytes of the Finch '?' answer come from parameters 102 and 132. In the second byte the
  // low bits carry the last digits of the error: 21005 gives 0xA5, which is 0x80 | 0x20 | 5, and
  // 12031 ends in 31.
  const Case cases[] = {
      {"C without channel 1", eWren, {false, true}, {}, {'C'}, zeros14},
      {"M without channel 2", eFinch, {true, false}, {}, {'M'}, Bytes(20, 0)},
      {"Finch ? running with an error", eFinch, {}, {{0, 102, 0, 2}, {0, 132, 0, 21005}}, {'?'}, {2, 0xA5}},
      {"Finch ? ready", eFinch, {}, {{0, 102, 0, 4}, {0, 132, 0, 0}}, {'?'}, {0, 0}},
      {"Finch ? column cleaning is not ready", eFinch, {}, {{0, 102, 0, 10}, {0, 132, 0, 0}}, {'?'}, {1, 0}},
      {"Finch ? waiting for ready", eFinch, {}, {{0, 102, 0, 9}, {0, 132, 0, 0}}, {'?'}, {1, 0}},
      {"Finch ? broken, channel 2", eFinch, {}, {{0, 102, 0, 7}, {0, 132, 0, 12031}}, {'?'}, {4, 0x80 | 0x40 | 31}},
      {"Wren ? answers nothing", eWren, {}, {{0, 102, 0, 4}}, {'?'}, {}},
      {"Heron ? answers nothing", eHeron, {}, {{0, 102, 0, 4}}, {'?'}, {}},
      {"N ready", eHeron, {}, {{0, 102, 0, 4}}, {'N'}, {0}},
      {"N running", eHeron, {}, {{0, 102, 0, 2}}, {'N'}, {1}},
      {"N initialising", eWren, {}, {{0, 102, 0, 0}}, {'N'}, {1}},
      {"J Wren", eWren, {}, {}, {'J'}, Bytes{'T', 'O', 'L', 'L', 'B', 'R', 'I', 'N', 'K', 'r', 'S', 'S', 'I', 'E', 'Z', 'C'}},
      {"J Finch", eFinch, {}, {}, {'J'}, Bytes{'T', 'O', 'L', 'L', 'B', 'R', 'I', 'N', 'K', 'z', 'S', 'S', 'I', 'E', 'Z', 'C'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    psstandin::reset();
    start(c.mode, c.in);
    // Set after start(), so a case could also override an installation parameter.
    for (const auto& [ch, parm, r, i] : c.values) psstandin::setValue(0, ch, 0, parm, r, i);
    EXPECT_EQ(ask(c.command), c.answer);
    server->BreakPloverConnection();
  }
}

TEST_F(Legacy, ChannelFramesCarryTheEncodedValues) {
  start(eWren, {true, false, false, false, true});
  psstandin::setValue(0, 1, 0, 300, 80.5, 0);
  psstandin::setValue(0, 1, 0, 304, 100000.0, 0);
  psstandin::setValue(0, 1, 0, 307, 1.0, 0);
  psstandin::setValue(0, 1, 0, 215, 0, 1);
  psstandin::setValue(0, 0, 0, 105, 0.0, 0);
  psstandin::setValue(0, 1, 0, 302, 90.0, 0);
  psstandin::setValue(0, 0, 0, 100, 60.0, 0);
  const long t = 241500;  // 80.5 x 3000
  // 100000 x 525 / 3448 is about 15226.2, cut to 15226, the Wren scaling of PressureForMode.
  const long p = static_cast<long>(100000.0 * 525 / 3448);
  const Bytes frame = ask({'C'});
  // The 14 bytes are temperature and pressure in three bytes each, 1.0 in the three-byte response
  // form, two single bytes, and 0.0 in the response form. The 0x22 has two bits set although the
  // sample line is the one option installed.
  const Bytes expected = {static_cast<std::uint8_t>(t & 0xFF), static_cast<std::uint8_t>(t >> 8), static_cast<std::uint8_t>(t >> 16),
                          static_cast<std::uint8_t>(p & 0xFF), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p >> 16),
                          212, 14, 134, 1, 0x22, 236, 10, 134};
  EXPECT_EQ(frame, expected);
  const Bytes l = ask({'L'});
  // 'L' is the 'C' frame with two more temperatures, 90.0 and 60.0 times 3000, put in after the
  // first: 14 + 6 bytes.
  ASSERT_EQ(l.size(), 20u);
  EXPECT_EQ(Bytes(l.begin(), l.begin() + 3), Bytes(expected.begin(), expected.begin() + 3));
  EXPECT_EQ(Bytes(l.begin() + 3, l.begin() + 6), (Bytes{0xB0, 0x1E, 0x04}));  // 270000
  EXPECT_EQ(Bytes(l.begin() + 6, l.begin() + 9), (Bytes{0x20, 0xBF, 0x02}));  // 180000
  EXPECT_EQ(Bytes(l.begin() + 9, l.end()), Bytes(expected.begin() + 3, expected.end()));
  EXPECT_EQ(answers.size(), 1u);  // one message per answer
}

TEST_F(Legacy, MethodDumpByMode) {
  start(eFinch, {true, false, true});
  psstandin::setValue(0, 1, 0, 202, 80.0, 0);
  psstandin::setValue(0, 1, 0, 204, 0, 300);
  psstandin::setValue(0, 1, 0, 205, 0, 25);
  psstandin::setValue(0, 1, 0, 209, 100000.0, 0);
  psstandin::setValue(0, 1, 0, 207, 12.5, 0);
  psstandin::setValue(0, 0, 0, 4, 0, 3);
  const Bytes d = ask({'D'});
  ASSERT_EQ(d.size(), 54u);
  EXPECT_EQ(d[0], 80);
  // 300 does not fit in a byte and is sent as 255, not wrapped to 44.
  EXPECT_EQ(d[1], 255);
  // 25 is sent in steps of 5, the reverse of the setter that turns 7 into 35.
  EXPECT_EQ(d[5], 5);
  EXPECT_EQ(d[12], 3);
  EXPECT_EQ(d[13], 1);  // only channel 1 active
  EXPECT_EQ(d[19], 150);
  // With channel 2 absent the dump still has its full length, and these positions have to be zero.
  for (int i : {6, 7, 8, 9, 10, 11, 22, 23, 24, 26, 28, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 51, 52})
    EXPECT_EQ(d[static_cast<std::size_t>(i)], 0) << i;
  EXPECT_EQ(Bytes(d.begin() + 30, d.begin() + 33), (Bytes{0xA0, 0x86, 0x01}));  // initial pressure
  EXPECT_EQ(Bytes(d.begin() + 36, d.begin() + 39), (Bytes{0xA0, 0x86, 0x01}));  // EGC mode 1: final = initial
  // 12.5 is sent in tenths, the unit in which the '=' setter takes it.
  EXPECT_EQ(d[49], 125);
  EXPECT_EQ(d[53], 0x04);
  // Heron sends 3 as 5, where the Finch dump above sends it unchanged; 300 again stops at 255.
  const std::pair<long, std::uint8_t> heron[] = {{3, 5}, {0, 0}, {300, 255}};
  for (const auto& [sample, sent] : heron) {
    psstandin::reset();
    start(eHeron);
    psstandin::setValue(0, 0, 0, 4, 0, sample);
    const Bytes h = ask({'D'});
    ASSERT_EQ(h.size(), 27u);
    EXPECT_EQ(h[12], sent) << sample;
    server->BreakPloverConnection();
  }
  psstandin::reset();
  start(eWren);
  EXPECT_EQ(ask({'D'}).size(), 29u);
  EXPECT_EQ(ask({'F'}).size(), 29u);
  // The sum over the whole test: one 'F' asks for the 500 ms, and the dumps by 'D' add nothing.
  EXPECT_EQ(slept, 500);
  // 'F' answers with a dump as long as that of 'D' and leaves these method values behind.
  EXPECT_EQ(real(1, 202), 30.0);
  EXPECT_EQ(integer(1, 215), 0);
}

TEST_F(Legacy, HeronMemorySurvivesARestart) {
  testsupport::TempRoot root;
  root.prepare("/var/AnalyzerCore.ini");
  ASSERT_EQ(0u, IpParamsInit());
  start(eHeron);
  psstandin::setValue(0, 0, 0, 601, 0, 0x01020304);
  psstandin::setValue(0, 1, 0, 878, 0, 1);
  Bytes i{'I'};
  for (std::uint8_t b = 1; b <= 16; ++b) i.push_back(b);
  EXPECT_TRUE(ask(i).empty());
  const std::uint8_t cleared[IPPARAMS_HERON_MEMORY_SIZE] = {};
  // The copy in memory is wiped, so the answer below can come from nowhere but the file that is
  // read again.
  IpParamsHeronMemorySet(cleared);
  ASSERT_EQ(0u, IpParamsInit());  // the restart reads the file back
  // The first nine of the sixteen bytes come back, followed by parameter 601 with its low byte
  // first.
  EXPECT_EQ(ask({'J'}), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 4, 3, 2, 1, 0x10, 0, 0}));
  EXPECT_EQ(synchronised, 0);
}

TEST(LegacyLine, DataStreamLettersOnlyAtACommandBoundary) {
  legacy::LineReader reader;
  // 'A' at the start belongs to the data stream, but after 'a' it is that command's value and goes
  // to the server. 'Y' takes 15 bytes, so the five after it are all the server's, whatever letters
  // they are.
  const std::pair<char, bool> bytes[] = {{'A', false}, {'a', true}, {'A', true}, {'B', false}, {'Y', true},
                                         {'B', true},  {'I', true}, {'x', true}, {'N', true},  {'A', true}};
  for (const auto& [b, server] : bytes) EXPECT_EQ(reader.forServer(static_cast<std::uint8_t>(b)), server) << b;
}

TEST_F(Legacy, CalibrationRunsPerInstalledChannel) {
  // Channel 1 is the absent one here, so a loop that started at the first channel without checking
  // would be noticed.
  start(eWren, {false, true});
  feed({'G'});
  const auto log = psstandin::commandLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "ExecuteCommand(2,6)"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "ExecuteCommand(1,6)"), 0);
}

TEST_F(Legacy, ServiceCommandSetsTheDivisors) {
  testsupport::TempRoot root;
  root.prepare("/var/AnalyzerCore.ini");
  ASSERT_EQ(0u, IpParamsInit());
  start(eFinch);
  // 1 is the answer to refused divisors and 0 to accepted ones; subcommand 6 reads the four back.
  // One bad value, here 63, refuses the set.
  EXPECT_EQ(ask(y(7, {63, 4, 64, 4})), Bytes{1});
  EXPECT_EQ(ask(y(6, {})).size(), 4u);
  const Bytes kept = ask(y(6, {}));
  // The first byte is left out of this comparison; the full set is checked after the accepted
  // write.
  EXPECT_EQ(Bytes(kept.begin() + 1, kept.end()), (Bytes{4, 64, 4}));
  EXPECT_EQ(ask(y(7, {64, 4, 128, 16})), Bytes{0});
  EXPECT_EQ(ask(y(6, {})), (Bytes{64, 4, 128, 16}));
}

TEST_F(Legacy, IdentificationAndSynchronisation) {
  start(eWren);
  ask({'J'});
  EXPECT_EQ(synchronised, 0);
  // The two identification commands set the protocol in opposite ways, so the order of 'J' and 'K'
  // decides the final value.
  ask({'K'});
  EXPECT_EQ(synchronised, 1);
}

TEST_F(Legacy, ServiceCommand) {
  start(eWren, {true, false});
  psstandin::setValue(0, 0, 0, 10, 0, 0x01020304);
  EXPECT_EQ(ask(y(2, {})), (Bytes{4, 3, 2, 1}));
  psstandin::setValue(0, 0, 0, 10, 0, 10);
  EXPECT_EQ(ask(y(3, {241})), Bytes{1});
  // A refused 241 leaves the old value 10 in place; 240 is the highest value accepted here.
  EXPECT_EQ(integer(0, 10), 10);
  EXPECT_EQ(ask(y(3, {240})), Bytes{0});
  EXPECT_EQ(integer(0, 10), 240);
  // The four bytes are read as a signed number, so all ones is below the range rather than far
  // above it.
  EXPECT_EQ(ask(y(3, {0xFF, 0xFF, 0xFF, 0xFF})), Bytes{1});  // -1
  EXPECT_EQ(ask(y(8, {2})), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(ask(y(5, {2, 1})), Bytes{1});
  ask(y(10, {}));
  EXPECT_EQ(psstandin::commandLog().back(), "ExecuteCommand(0,2)");
  // A wrong check, here in the last digit, gets no answer at all, which differs from the 1 for a
  // refused value.
  EXPECT_TRUE(ask(y(2, {}, "0123456788")).empty());
}

TEST_F(Legacy, ServiceCommandLocksAfterThreeWrongChecks) {
  start(eWren);
  psstandin::setValue(0, 0, 0, 10, 0, 7);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(ask(y(2, {}, "9999999999")).empty());
  // Even the right check stays unanswered during the lock, so this silence is the lock's and not
  // the comparison's.
  EXPECT_TRUE(ask(y(2, {})).empty());
  // Moves the injected clock past the lock without any waiting.
  clock += std::chrono::seconds(61);
  EXPECT_EQ(ask(y(2, {})), (Bytes{7, 0, 0, 0}));
}

// The check value as a setting: default until a site sets its own, kept only as a salted hash.
TEST_F(Legacy, ServiceCheckValueIsAStoredSetting) {
  testsupport::TempRoot root;
  HashedCredential& setting = legacy::serviceCheckCredential();
  // The credential is one object for the whole process. Unloading it here and at the end keeps a
  // value loaded under one root from being used under another.
  setting.unload();
  testsupport::ProcessLogCapture log;
  start(eWren);
  server = std::make_unique<legacy::LegacyCommandServer>(legacy::LegacyOptions{}, legacy::DataStreamHooks{},
                                                         [this](const Bytes& b) { answers.push_back(b); });
  psstandin::setValue(0, 0, 0, 10, 0, 7);
  setting.init();
  // The second call is there to show that the warning is not repeated.
  setting.init();
  EXPECT_EQ(log.count("default value is in use"), 1u) << "warned once";
  // The warning may name the setting but must not print its value.
  EXPECT_FALSE(log.contains(legacy::kDefaultServiceCheck));
  EXPECT_EQ(ask(y(2, {}, legacy::kDefaultServiceCheck)), (Bytes{7, 0, 0, 0}));
  const std::string file = testsupport::readFile(setting.filePath());
  // The file has to name the hash scheme and must not contain the value in plain text.
  EXPECT_NE(file.find("pbkdf2-sha256"), std::string::npos);
  EXPECT_EQ(file.find(legacy::kDefaultServiceCheck), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(setting.filePath().c_str(), &st), 0);
  // Readable and writable by the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ASSERT_TRUE(setting.set("5550001234"));
  EXPECT_FALSE(setting.defaultInUse());
  EXPECT_TRUE(ask(y(2, {}, legacy::kDefaultServiceCheck)).empty());
  EXPECT_EQ(ask(y(2, {}, "5550001234")), (Bytes{7, 0, 0, 0}));
  setting.unload();  // read back from the file, as after a restart
  EXPECT_EQ(ask(y(2, {}, "5550001234")), (Bytes{7, 0, 0, 0}));
  EXPECT_FALSE(setting.defaultInUse());
  // Check bytes that make a zero character do not cut the comparison short.
  ASSERT_TRUE(setting.set(std::string("12345") + '\0' + "6789"));
  // The sixth check byte, 208, wraps to the zero character when '0' is added: 208 + 48 is 256.
  Bytes cmd{'Y', 1, 2, 3, 4, 5, 208, 6, 7, 8, 9, 2, 0, 0, 0, 0};
  EXPECT_EQ(ask(cmd), (Bytes{7, 0, 0, 0}));
  // Changes the last check digit, which comes after the zero character. A comparison that stopped
  // at the zero would still accept it.
  cmd[10] = 8;
  EXPECT_TRUE(ask(cmd).empty());

  // The file as the one-liner of docs/layout.md writes it for a site's own digits.
  testsupport::ChildProcess py({"/usr/bin/python3", "-c",
                                "import hashlib,os,sys;s=os.urandom(16);print('pbkdf2-sha256 10000',s.hex(),"
                                "hashlib.pbkdf2_hmac('sha256',sys.argv[1].encode(),s,10000).hex())",
                                "2468013579"});
  ASSERT_TRUE(py.wait(std::chrono::seconds(10)));
  root.writeFile("/var/halvex/LegacyServiceCheck", py.out());
  // Drops the value held in memory, so the next command loads the file just written, including the
  // line end that print adds.
  setting.unload();
  EXPECT_EQ(ask(y(2, {}, "2468013579")), (Bytes{7, 0, 0, 0}));
  EXPECT_FALSE(setting.defaultInUse());
  setting.unload();
}

struct SetterCase {
  const char* name;
  eSerialProtocol_t mode;
  Installed in;
  Bytes command;
  unsigned long channel;
  unsigned long parm;
  double real;  // expected value; NaN: unchanged
  // Whether the method counts as changed, separate from whether a value was written: '=' without
  // backflush is accepted yet leaves its parameter alone.
  bool accepted;
};

TEST_F(Legacy, Setters) {
  const double same = std::nan("");
  // The cases sit on both sides of the limits, such as 29 and 30 or 180 and 181 for 'a'. Two-byte
  // values come low byte first: 0xF6, 0x09 is 2550, stored in tenths as 255.0.
  const SetterCase cases[] = {
      {"a 29", eWren, {}, {'a', 29}, 1, 202, same, false},
      {"a 181", eWren, {}, {'a', 181}, 1, 202, same, false},
      {"a 30", eWren, {}, {'a', 30}, 1, 202, 30.0, true},
      {"a 180", eWren, {}, {'a', 180}, 1, 202, 180.0, true},
      {"[ 50000", eFinch, {}, {'[', 0x50, 0xC3, 0x00}, 1, 209, 50000.0, true},
      {"[ 49999", eFinch, {}, {'[', 0x4F, 0xC3, 0x00}, 1, 209, same, false},
      {"= 2550 with backflush", eFinch, {true, true, true}, {'=', 0xF6, 0x09}, 1, 207, 255.0, true},
      {"= 2551", eFinch, {true, true, true}, {'=', 0xF7, 0x09}, 1, 207, same, false},
      {"= 2550 without backflush", eFinch, {}, {'=', 0xF6, 0x09}, 1, 207, same, true},
      {"m 10 Heron", eHeron, {}, {'m', 10}, 0, 4, 8.0, true},
      {"m 3 Heron", eHeron, {}, {'m', 3}, 0, 4, 3.0, true},
      {"m 10 Wren", eWren, {}, {'m', 10}, 0, 4, 10.0, true},
      {"< 2", eFinch, {}, {'<', 2}, 1, 210, same, false},
      {"c 1", eWren, {}, {'c', 1}, 1, 215, 1.0, true},
      {"c 2", eWren, {}, {'c', 2}, 1, 215, same, false},
      {"f 7", eWren, {}, {'f', 7}, 1, 205, 35.0, true},
      {"e 50", eWren, {}, {'e', 50}, 1, 202, same, false},
  };
  for (const SetterCase& c : cases) {
    SCOPED_TRACE(c.name);
    psstandin::reset();
    start(c.mode, c.in);
    feed({'K'});  // connect first: the preset writes are not the command's
    double before = 0;
    long beforeInt = 0;
    psstandin::value(0, c.channel, 0, c.parm, before, beforeInt);
    // Connecting may have counted as a change, so the counter starts again just before the
    // command.
    methodChanged = 0;
    EXPECT_TRUE(ask(c.command).empty());
    double after = 0;
    long afterInt = 0;
    psstandin::value(0, c.channel, 0, c.parm, after, afterInt);
    // NaN does not equal itself, so the marker has to be recognised with isnan.
    if (std::isnan(c.real)) {
      EXPECT_EQ(after, before);
      EXPECT_EQ(afterInt, beforeInt);
    } else {
      // Some of these parameters are stored as reals and some as integers, so a match in either
      // form counts.
      EXPECT_TRUE(after == c.real || afterInt == static_cast<long>(c.real)) << after << " " << afterInt;
    }
    EXPECT_EQ(methodChanged, c.accepted ? 1 : 0);
    server->BreakPloverConnection();
  }
}

TEST_F(Legacy, PressureModeFollowsTheProgramme) {
  start(eFinch);
  feed({'[', 0x50, 0xC3, 0x00});  // initial 50000
  feed({'(', 0x60, 0xEA, 0x00});  // final 60000
  // The mode follows the two pressures: 2 while the final one differs from the initial one, back
  // to 1 when they are equal.
  EXPECT_EQ(integer(1, 208), 2);
  feed({'(', 0x50, 0xC3, 0x00});  // final = initial
  EXPECT_EQ(integer(1, 208), 1);
}

TEST_F(Legacy, SensitivityAndActiveModules) {
  start(eWren, {true, false});
  feed({'e', 10});
  EXPECT_EQ(ranges[1], 10);
  // The length before the refused command, so that any command it sent would show as a longer log.
  const auto commands = psstandin::commandLog().size();
  methodChanged = 0;
  feed({'n', 0});
  EXPECT_EQ(methodChanged, 0);
  EXPECT_EQ(psstandin::commandLog().size(), commands);
  // The value 1 selects channel 1 alone. Parameter 200 then holds 0 for the selected channel and 1
  // for the other.
  feed({'n', 1});
  EXPECT_EQ(methodChanged, 1);
  EXPECT_EQ(integer(1, 200), 0);
  EXPECT_EQ(integer(2, 200), 1);
  EXPECT_EQ(psstandin::commandLog().back(), "ExecuteCommand(0,15)");
}

}  // namespace
