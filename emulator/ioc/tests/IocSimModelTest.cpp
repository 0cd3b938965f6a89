// The simulated IO controller's model: its answer to every command, the periodic frames, the
// digital-input words and the control commands. Frames are built here by hand, apart from the link.
#include "IocSimControl.h"
#include "IocSimModel.h"
#include "IocSimPty.h"

#include "ChildProcess.h"
#include "TempRoot.h"

#include <chrono>
#include <csignal>

#include <gtest/gtest.h>

#include <map>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using iocsim::Model;

Bytes sum(Bytes b) {
  unsigned s = 0;
  for (std::uint8_t x : b) s += x;
  b.push_back(static_cast<std::uint8_t>(s & 0xFF));
  b.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
  return b;
}

Bytes send(Model& model, const Bytes& body) {
  const Bytes frame = sum(body);
  Bytes out;
  for (const iocsim::Emission& e : model.receive(frame.data(), frame.size())) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  return out;
}

TEST(IocSimModel, AnswersEveryCommand) {
  Model model;
  model.setAdc(33, 0x1234);
  model.setBoard(1, 2);  // an analog board: its output 3 at bus address 81
  struct Case {
    Bytes body;
    Bytes reply;
  };
  const Case cases[] = {
      {{128, 0x00}, sum({128, 0x63, 0x02})},         // unit 0, high byte first
      {{128, 0x10}, sum({128, 0x01, 0x03})},         // the IO extension of channel 1
      {{128, 0x20}, {161}},                          // channel 2 not fitted
      {{132, 0x05, 0x10, 0xEF, 0xBE}, {132}},
      {{131, 0x05, 0x10}, sum({131, 0xEF, 0xBE})},
      {{130, 0xFF, 0xFF, 0x5A}, {130}},
      {{129, 0xFF, 0xFF}, sum({129, 0x5A})},
      {{133, 3, 128}, {133}},
      {{134, 3}, sum({134, 128})},
      {{136, 8, 0x41, 0x00, 0x40, 0x00}, {136}},
      {{135, 8, 0xFF, 0xFF}, sum({135, 0x40, 0x00})},
      {{135, 11, 0x0F, 0x00}, sum({135, 0x01, 0x00})},  // fitted channels in bits 0-3
      {{137, 33, 0, 0}, sum({137, 0x34, 0x12, 0x00})},
      {{137, 200, 0, 0}, {161}},
      {{138, 2, 0xEF, 0xCD, 0xAB}, {138}},
      {{139}, {139}},
      {{141}, {141}},
      {{144, 0x24, 2, 0, 0, 0xE8, 0x03, 0, 0xC8, 0, 0}, {144}},
      {{145, 9, 64, 0, 0xF4, 0x01, 0xF4, 0x01}, {145}},
      {{146}, {146}},
      {{150, 81, 0x02, 0x01}, {150}},
      {{149, 81}, sum({149, 0x02, 0x01})},
      {{149, 90}, {167}},
      {{150, 79, 0, 0}, {167}},
      {{151, 0x15, 0x70, 0x11, 0x01, 3}, {151}},
      {{140}, {140}},
      {{142}, {142}},
      {{143}, {143}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.reply, send(model, c.body)) << "command " << int(c.body[0]);
  EXPECT_EQ(0xABCDEFu, model.dac(2));
  EXPECT_EQ(0x011170u, model.setPoint(0x15));
  ASSERT_EQ(2u, model.pulseLog().size());
  EXPECT_EQ(1000u, model.pulseLog()[0].time1);
  EXPECT_EQ(200u, model.pulseLog()[0].time2);
  EXPECT_EQ(500u, model.pulseLog()[1].time2);
}

TEST(IocSimModel, RefusesBrokenFramesAndResynchronises) {
  Model model;
  Bytes bad = sum({131, 0, 0});
  bad.back() ^= 1;
  Bytes out;
  for (const auto& e : model.receive(bad.data(), bad.size())) out.insert(out.end(), e.bytes.begin(), e.bytes.end());
  EXPECT_EQ(Bytes{160}, out);
  EXPECT_EQ((Bytes{162, 162, 162}), send(model, {0x20}));  // three bytes that start no command
  // A frame split over two reads is answered once whole.
  const Bytes frame = sum({140});
  EXPECT_TRUE(model.receive(frame.data(), 1).empty());
  const auto rest = model.receive(frame.data() + 1, 2);
  ASSERT_EQ(1u, rest.size());
  EXPECT_EQ(Bytes{140}, rest[0].bytes);
}

TEST(IocSimModel, PeriodicFramesCycleThroughSlotsWithValues) {
  Model model;
  EXPECT_TRUE(model.periodicTick(0).empty());
  send(model, {140});
  model.setAdc(5, 777);
  std::vector<int> slots;
  for (int i = 0; i < 10; ++i) {
    const auto frames = model.periodicTick(i * 10);
    ASSERT_EQ(1u, frames.size());
    const Bytes& f = frames[0].bytes;
    ASSERT_EQ(16u, f.size());
    EXPECT_EQ(sum(Bytes(f.begin(), f.begin() + 14)), f);
    slots.push_back(f[0]);
    if (f[0] == 5) {
      EXPECT_EQ(777, f[11] | (f[12] << 8));
    }
  }
  EXPECT_EQ((std::vector<int>{0, 5, 12, 15, 31, 47, 56, 63, 79, 120}), slots);
  send(model, {142});
  EXPECT_TRUE(model.periodicTick(100).empty());
}

// The controller scans each zone once in 25 frames: a slot comes no more often, however few slots
// have values, and with more slots than a scan holds every frame carries one.
TEST(IocSimModel, EachSlotComesOnceAScanAtMost) {
  struct Case {
    const char* name;
    int extraSlots;       // set by hand beyond the slots that always have values
    int framesPerSlot;    // in 250 frames
    int framesWithout;    // frames that carry no slot
  };
  const Case cases[] = {
      {"the nine slots that always have values", 0, 10, 160},
      {"sixteen more: a scan of 25 frames, full", 16, 10, 0},
      {"twenty-one more: 30 slots, one after the other", 21, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model model;
    send(model, {140});
    for (int i = 0; i < c.extraSlots; ++i) model.setAdc(90 + i, 100 + i);
    std::map<int, int> seen;
    long long now = 0;
    for (int i = 0; i < 250; ++i) {
      const auto frames = model.periodicTick(now += 10);
      ASSERT_EQ(1u, frames.size());
      const Bytes& f = frames[0].bytes;
      ++seen[f[0]];
      if (f[0] == 125) {
        EXPECT_EQ(0, f[11] | (f[12] << 8));
      }
    }
    EXPECT_EQ(c.framesWithout, seen.count(125) != 0 ? seen[125] : 0);
    seen.erase(125);
    EXPECT_EQ(static_cast<std::size_t>(9 + c.extraSlots), seen.size());
    for (const auto& [slot, count] : seen) {
      if (c.framesPerSlot > 0) {
        EXPECT_EQ(c.framesPerSlot, count) << "slot " << slot;
      } else {
        EXPECT_GE(count, 250 / (9 + c.extraSlots)) << "slot " << slot;
      }
    }
  }
}

// The line sends the periodic frames a few at a time when asked to: every read carries whole groups
// of frames, each a valid frame of its own, at 100 frames a second as with one frame a wake.
TEST(IocSimPty, PeriodicFramesGoOutInGroupsOfWholeFrames) {
  struct Case {
    int framesPerWake;
    std::size_t groupBytes;  // every read is a multiple of it
  };
  for (const Case c : {Case{1, 16}, Case{4, 64}}) {
    SCOPED_TRACE(c.framesPerWake);
    Model model;
    iocsim::PtyFrontEnd line(model, c.framesPerWake);
    const int fd = ::open(line.devicePath().c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    send(model, {140});
    Bytes all;
    std::size_t reads = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < end) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      std::uint8_t buf[1024];
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      ++reads;
      all.insert(all.end(), buf, buf + n);
      // A group may reach the reader in more than one read only if it was cut, which a small write is not.
      EXPECT_EQ(0u, all.size() % c.groupBytes) << "read " << reads << " of " << n << " bytes";
    }
    ::close(fd);
    line.stop();
    ASSERT_EQ(0u, all.size() % 16);
    const std::size_t frames = all.size() / 16;
    EXPECT_GE(frames, 20u) << "60 frames are due in 600 ms";
    EXPECT_LE(frames, 64u);
    EXPECT_LE(reads, frames / static_cast<std::size_t>(c.framesPerWake) + 1);
    for (std::size_t at = 0; at + 16 <= all.size(); at += 16) {
      const Bytes f(all.begin() + static_cast<long>(at), all.begin() + static_cast<long>(at) + 16);
      ASSERT_EQ(sum(Bytes(f.begin(), f.begin() + 14)), f) << "frame at " << at;
    }
  }
}

// The code of the first periodic frame of `slot` within the next 200 frames (-1 when none came).
long nextCodeOf(Model& model, int slot, long long& nowMs) {
  for (int i = 0; i < 200; ++i) {
    nowMs += 10;
    for (const iocsim::Emission& e : model.periodicTick(nowMs)) {
      if (e.bytes.size() == 16 && e.bytes[0] == slot) return e.bytes[11] | (e.bytes[12] << 8);
    }
  }
  return -1;
}

// A heater's pulse-toggle duty warms its zone (about 60 s of frames here) and the zone's PT100 slot
// joins the periodic frames (two time constants: 86 % of the way to 25 C + 200 C x duty); other blocks and bits heat nothing, and a slot set by hand stays put.
TEST(IocSimModel, HeatersWarmTheirZonesThroughThePeriodicFrames) {
  struct Case {
    const char* name;
    std::uint8_t block;
    std::uint16_t mask;
    std::uint16_t offTime, onTime;
    int slot;             // the zone's slot, -1 for none
    double lowC, highC;   // the zone after 6000 frames
  };
  const Case cases[] = {
      {"sample line at full duty", 9, 64, 0, 100, 7, 190.0, 200.0},
      {"column of channel 1 at 30 %", 22, 1, 70, 30, 16, 76.5, 78.5},
      {"injector of channel 2 at 50 %", 38, 2, 50, 50, 33, 111.0, 113.0},
      {"heater off cools to the room", 22, 2, 100, 0, 17, 25.0, 26.0},
      {"a valve bit is no heater", 22, 4, 0, 100, -1, 0.0, 0.0},
      {"a block outside the channels", 86, 1, 0, 100, -1, 0.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model model;
    model.setFittedChannels(3);
    send(model, {140});
    send(model, {145, c.block, static_cast<std::uint8_t>(c.mask), static_cast<std::uint8_t>(c.mask >> 8),
                 static_cast<std::uint8_t>(c.offTime), static_cast<std::uint8_t>(c.offTime >> 8),
                 static_cast<std::uint8_t>(c.onTime), static_cast<std::uint8_t>(c.onTime >> 8)});
    long long now = 0;
    for (int i = 0; i < 6000; ++i) model.periodicTick(now += 10);
    if (c.slot < 0) {
      for (int slot : {7, 16, 17, 32, 33}) EXPECT_EQ(-1, nextCodeOf(model, slot, now)) << slot;
      continue;
    }
    const double celsius = model.zoneTemperature(c.slot);
    EXPECT_GE(celsius, c.lowC);
    EXPECT_LE(celsius, c.highC);
    EXPECT_EQ(static_cast<long>(iocsim::pt100Code(model.zoneTemperature(c.slot))), nextCodeOf(model, c.slot, now));
  }
}

TEST(IocSimModel, ASlotSetByHandLeavesTheZonePlant) {
  Model model;
  send(model, {140});
  model.setAdc(16, 4321);
  send(model, {145, 22, 1, 0, 0, 0, 100, 0});
  long long now = 0;
  for (int i = 0; i < 500; ++i) model.periodicTick(now += 10);
  EXPECT_EQ(4321, nextCodeOf(model, 16, now));
}

TEST(IocSimModel, DigitalInputsAlternateStatusAndExtendedWords) {
  Model model;
  send(model, {140});
  const auto dIn = [&model](long long t) { return model.periodicTick(t)[0].bytes[13]; };
  std::uint8_t status = dIn(0);
  EXPECT_EQ(0x20, status);  // power OK, supply OK (bit 2 clear), contactor off
  EXPECT_EQ(0x8F, dIn(10));
  send(model, {136, 8, 64, 0, 64, 0});
  send(model, {146});
  EXPECT_EQ(0x70, dIn(20));  // contactor on, run start once
  dIn(30);
  EXPECT_EQ(0x30, dIn(40));
}

TEST(IocSimModel, FaultsApplyToTheirCommandAndRunOut) {
  Model model;
  model.inject(131, {iocsim::Fault::BadChecksum, 1, 0});
  Bytes r = send(model, {131, 0xFE, 0xFF});  // erased memory past the data sheets
  ASSERT_EQ(5u, r.size());
  EXPECT_NE(sum(Bytes(r.begin(), r.begin() + 3)), r);
  EXPECT_EQ(sum({131, 0xFF, 0xFF}), send(model, {131, 0xFE, 0xFF}));
  model.inject(140, {iocsim::Fault::Late, 1, 0});
  const Bytes frame = sum({140});
  const auto late = model.receive(frame.data(), frame.size());
  ASSERT_EQ(1u, late.size());
  EXPECT_GT(late[0].delayMs, 500);
  model.inject(iocsim::kPeriodicKey, {iocsim::Fault::Silence, 1, 2000});
  EXPECT_TRUE(model.periodicTick(1000).empty());
  EXPECT_TRUE(model.periodicTick(2999).empty());
  EXPECT_EQ(1u, model.periodicTick(3000).size());
}

TEST(IocSimControl, LinesChangeTheModelOrAreRefused) {
  Model model;
  struct Case {
    const char* line;
    const char* answer;
  };
  const Case cases[] = {
      {"fault 131 error 1 161", "ok"}, {"fault periodic silence 1 2500", "ok"}, {"fault 127 noanswer", "error: bad command code"},
      {"fault 131 explode", "error: unknown fault"}, {"fault 131 late -1", "error: bad count"},
      {"adc 5 100", "ok"}, {"adc 128 1", "error: bad slot or code"}, {"fit 3", "ok"}, {"fit 16", "error: bad mask"},
      {"discrete 11", "0"}, {"raw 8c", "error: unknown command"}, {"reboot", "error: unknown command"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.answer, iocsim::handleControlLine(model, nullptr, c.line)) << c.line;
  EXPECT_EQ(Bytes{161}, send(model, {131, 0, 0}));
  EXPECT_EQ(sum({128, 0x01, 0x03}), send(model, {128, 0x20}));  // channel 2 now fitted
  EXPECT_EQ("131 128", iocsim::handleControlLine(model, nullptr, "log"));
}

TEST(IocSimControl, SocketIsOwnerOnlyAndAnswersLines) {
  testsupport::TempRoot root;
  Model model;
  const std::string path = root.path("/ctl.sock");
  iocsim::ControlSocket control(path, model, nullptr);
  struct stat st {};
  ASSERT_EQ(0, ::stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  ASSERT_EQ(0, ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr));
  const std::string line = "adc 7 4660\nfit 9\n";
  ASSERT_EQ(static_cast<ssize_t>(line.size()), ::write(fd, line.data(), line.size()));
  std::string answer;
  char buf[64];
  while (answer.size() < 6) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) break;
    answer.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  EXPECT_EQ("ok\nok\n", answer);
  EXPECT_EQ(sum({137, 0x34, 0x12, 0}), send(model, {137, 7, 0, 0}));
}

}  // namespace

namespace {

TEST(IocSimulatorProgram, RefusesBadOptionsWithOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* line;
  };
  const Case cases[] = {{{"--fitted", "16"}, "IocSimulator: --fitted takes a mask 0-15\n"},
                        {{"--link"}, "IocSimulator: option --link needs a value\n"},
                        {{"--link", "dev/ioc"}, "IocSimulator: paths must be absolute (they are placed under ANALYZER_ROOT)\n"},
                        {{"--board", "8:3"}, "IocSimulator: --board takes SLOT:TYPE, slot 0-7 and type 0-15\n"},
                        {{"--board", "1"}, "IocSimulator: --board takes SLOT:TYPE, slot 0-7 and type 0-15\n"},
                        {{"--board", "1:16"}, "IocSimulator: --board takes SLOT:TYPE, slot 0-7 and type 0-15\n"},
                        {{"--speed", "9600"}, "IocSimulator: unknown option --speed\n"}};
  for (const Case& c : cases) {
    std::vector<std::string> argv = c.args;
    argv.insert(argv.begin(), testsupport::builtProgram("IocSimulator"));
    testsupport::ChildProcess child(argv);
    ASSERT_TRUE(child.wait(std::chrono::seconds(5)));
    EXPECT_EQ(2, child.exitCode());
    EXPECT_EQ(c.line, child.err());
  }
}

TEST(IocSimulatorProgram, LinksThePtyUnderTheRootUntilSigterm) {
  testsupport::TempRoot root;
  testsupport::ChildProcess child({testsupport::builtProgram("IocSimulator")});
  ASSERT_TRUE(child.waitForOutput("linked as", std::chrono::seconds(5))) << child.err();
  char target[256] = {};
  ASSERT_GT(::readlink(root.path("/dev/ioc").c_str(), target, sizeof target - 1), 0);
  EXPECT_EQ(0, std::string(target).rfind("/dev/pts/", 0));
  struct stat st {};
  ASSERT_EQ(0, ::stat(root.path("/var/halvex/iocsim.sock").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  child.signal(SIGTERM);
  ASSERT_TRUE(child.wait(std::chrono::seconds(5)));
  EXPECT_EQ(0, child.exitCode());
  EXPECT_FALSE(testsupport::fileExists(root.path("/var/halvex/iocsim.sock")));
  struct stat lst {};
  EXPECT_NE(0, ::lstat(root.path("/dev/ioc").c_str(), &lst)) << "the link goes with the simulator";
}

}  // namespace
