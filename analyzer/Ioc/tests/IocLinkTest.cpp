// The link against the simulated IO controller over a real pty: commands and their replies,
// faults, the receive thread's recovery, and several commanding threads.
#include "IocLinkFixture.h"

#include "CapturedLog.h"
#include "PlatformStatus.h"
#include "WakeUps.h"

#include <algorithm>
#include <string>
#include <unistd.h>
#include <vector>

void SetIocError(int iocErrorNr) {
  ioctest::gLastIocError = iocErrorNr;
  ++ioctest::gIocErrors;
}

namespace {

using namespace std::chrono_literals;
using ioctest::eventually;
using ioctest::IocLinkTest;
using iocsim::Fault;
using iocsim::FaultOrder;

TEST_F(IocLinkTest, CommandsReachTheControllerAndReadBack) {
  for (const auto& [duty, byte, readBack] : std::vector<std::tuple<int, int, int>>{{1000, 255, 1000}, {500, 128, 502}, {0, 0, 0}}) {
    ASSERT_EQ(0u, iocPwmWrite(3, static_cast<std::uint16_t>(duty)));
    EXPECT_EQ(byte, model.pwm(3)) << duty;
    std::uint16_t read = 0xFFFF;
    ASSERT_EQ(0u, iocPwmRead(3, &read));
    EXPECT_EQ(readBack, read) << duty;
  }
  ASSERT_EQ(0u, iocPwmWrite(4, 5000));  // above 100 % is full on, not a wrapped byte
  EXPECT_EQ(255, model.pwm(4));

  std::uint16_t id = 0;
  ASSERT_EQ(0u, iocIDRead(0, &id));
  EXPECT_EQ(0x6302, id);
  ASSERT_EQ(0u, iocMemWriteWord(0x1005, 0xBEEF));
  std::uint16_t word = 0;
  ASSERT_EQ(0u, iocMemReadWord(0x1005, &word));
  EXPECT_EQ(0xBEEF, word);
  ASSERT_EQ(0u, iocMemWriteByte(0xFFFF, 0x5A));
  std::uint8_t byte = 0;
  ASSERT_EQ(0u, iocMemReadByte(0xFFFF, &byte));
  EXPECT_EQ(0x5A, byte);
  ASSERT_EQ(0u, iocDiscreteWrite(8, 0x0041, 0x0040));
  EXPECT_EQ(0x0040, model.discrete(8));
  std::uint16_t fitted = 0;
  ASSERT_EQ(0u, iocDiscreteRead(11, 0x000F, &fitted));
  EXPECT_EQ(1, fitted);
  model.setAdc(33, 0x1234);
  std::uint32_t code = 0;
  ASSERT_EQ(0u, iocAnalogRead(33, 0, 0, &code));
  EXPECT_EQ(0x1234u, code);
  ASSERT_EQ(0u, iocAnalogWrite(2, 0x01ABCDEF));
  EXPECT_EQ(0xABCDEFu, model.dac(2));  // 24 bits sent
  ASSERT_EQ(0u, iocSetPoint(0x15, 70000, 3));
  EXPECT_EQ(70000u, model.setPoint(0x15));
  model.setBoard(1, 2);  // an analog board: its output 3 at bus address 81
  ASSERT_EQ(0u, iocWriteExtensionBus(81, 0x0102));
  std::uint16_t bus = 0;
  ASSERT_EQ(0u, iocReadExtensionBus(81, &bus));
  EXPECT_EQ(0x0102, bus);
  ASSERT_EQ(0u, iocDiscretePulseWrite(0x24, 2, 0, 1000, 200));
  ASSERT_EQ(0u, iocDiscretePulseToggle(9, 64, 500, 500));
  ASSERT_EQ(2u, model.pulseLog().size());
  const iocsim::PulseRecord pulse = model.pulseLog()[0];
  EXPECT_EQ(0x24, pulse.block);
  EXPECT_EQ(2, pulse.mask);
  EXPECT_EQ(1000u, pulse.time1);
  EXPECT_EQ(200u, pulse.time2);
  EXPECT_EQ(0u, iocStartRun());
  EXPECT_EQ(0u, iocReset());
  EXPECT_EQ(0, seen(0));  // iocReset sends nothing
}

// A reply fault: the command it is injected for, and the status the command then returns.
struct ReplyFault {
  const char* what;
  int command;
  FaultOrder order;
  unsigned long (*run)();
  unsigned long status;
};
unsigned long readWord() {
  std::uint16_t v;
  return iocMemReadWord(0x10, &v);
}
unsigned long readId() {
  std::uint16_t v;
  return iocIDRead(0, &v);
}
unsigned long readByte() {
  std::uint8_t v;
  return iocMemReadByte(0x10, &v);
}
unsigned long writeWord() { return iocMemWriteWord(0x10, 7); }
unsigned long writeDiscrete() { return iocDiscreteWrite(8, 1, 1); }

// A reply fault per row: the status the command returns.
TEST_F(IocLinkTest, ReplyFaultsGiveTheirStatus) {
  const ReplyFault cases[] = {
      {"error reply to a word read", 131, {Fault::ErrorReply, 1, 161}, &readWord, 1},
      {"another read's 4-byte reply", 131, {Fault::OtherEcho, 1, 0}, &readWord, 2},
      {"another read's 5-byte reply", 129, {Fault::OtherEcho, 1, 0}, &readByte, 1},
      {"bad word checksum", 131, {Fault::BadChecksum, 1, 0}, &readWord, 3},
      {"bad id checksum", 128, {Fault::BadChecksum, 1, 0}, &readId, 3},
      {"bad byte checksum", 129, {Fault::BadChecksum, 1, 0}, &readByte, 1},
      {"error reply to a write", 132, {Fault::ErrorReply, 1, 165}, &writeWord, 165},
      {"another command's echo", 136, {Fault::OtherEcho, 1, 0}, &writeDiscrete, 2},
      {"stray 147 before a write", 132, {Fault::Stray, 1, 147}, &writeWord, 2},
      {"stray 147 before a word read", 131, {Fault::Stray, 1, 147}, &readWord, 2},
      {"duplicate echo", 136, {Fault::Duplicate, 1, 0}, &writeDiscrete, 0},
  };
  for (const ReplyFault& c : cases) {
    model.inject(c.command, c.order);
    EXPECT_EQ(c.status, c.run()) << c.what;
    std::this_thread::sleep_for(50ms);  // the fault's surplus bytes arrive and are dropped as stale
    EXPECT_EQ(0u, c.run()) << "the next command after: " << c.what;
    std::this_thread::sleep_for(50ms);
  }
}

TEST_F(IocLinkTest, BusErrorIsTriedFiveTimes) {
  model.setBoard(2, 2);  // an analog board: its output 3 at bus address 82
  model.inject(150, {Fault::ErrorReply, 5, 167});
  EXPECT_EQ(167u, iocWriteExtensionBus(82, 1));
  EXPECT_EQ(5, seen(150));
  model.inject(150, {Fault::ErrorReply, 4, 167});
  EXPECT_EQ(0u, iocWriteExtensionBus(82, 1));
  EXPECT_EQ(10, seen(150));
  std::uint16_t v = 0;
  EXPECT_EQ(1u, iocReadExtensionBus(200, &v));  // no unit there: the bus error every time
  EXPECT_EQ(5, seen(149));
}

TEST_F(IocLinkTest, MissingReplyTimesOutAndTheNextCommandSucceeds) {
  model.inject(131, {Fault::NoAnswer, 1, 0});
  std::uint16_t v = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(static_cast<unsigned long>(OSX_ERR_QUEUE_RECEIVE), iocMemReadWord(0x20, &v));
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 490ms);
  EXPECT_LT(waited, 900ms);
  EXPECT_EQ(0u, iocMemReadWord(0x20, &v));
}

// A reply that comes after its command gave up is never taken for the next command's.
TEST_F(IocLinkTest, LateReplyIsNotTakenByTheNextCommand) {
  ASSERT_EQ(0u, iocMemWriteWord(0x30, 0x1111));
  ASSERT_EQ(0u, iocMemWriteWord(0x40, 0x2222));
  model.inject(131, {Fault::Late, 1, 0});
  std::uint16_t v = 0;
  EXPECT_NE(0u, iocMemReadWord(0x30, &v));
  std::this_thread::sleep_for(300ms);  // the late reply is on the line now
  ASSERT_EQ(0u, iocMemReadWord(0x40, &v));
  EXPECT_EQ(0x2222, v);
  model.inject(132, {Fault::Late, 1, 0});
  EXPECT_NE(0u, iocMemWriteWord(0x30, 1));
  std::this_thread::sleep_for(300ms);
  model.inject(132, {Fault::NoAnswer, 1, 0});
  EXPECT_NE(0u, iocMemWriteWord(0x30, 2));  // the stale echo does not count as this one's
}

TEST_F(IocLinkTest, CommandsFromSeveralThreadsNeverInterleave) {
  constexpr int kThreads = 4;
  constexpr int kEach = 40;
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < kEach; ++i) {
        const std::uint16_t address = static_cast<std::uint16_t>(0x2000 + t * 0x100 + i * 2);
        const std::uint16_t value = static_cast<std::uint16_t>(t * 1000 + i);
        std::uint16_t back = 0;
        if (iocMemWriteWord(address, value) != 0 || iocMemReadWord(address, &back) != 0 || back != value) ++failures;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(0, failures.load());
  EXPECT_EQ(0, seen(160)) << "the controller saw a broken frame";
}

TEST_F(IocLinkTest, PeriodicFramesFlowAfterRestartAndStopAfterStop) {
  ASSERT_EQ(0u, iocPeriodicRestart());
  ASSERT_TRUE(eventually([] { return ioctest::gFrames >= 20; }, 2s));
  ASSERT_EQ(0u, iocPeriodicStop());
  std::this_thread::sleep_for(50ms);
  const int after = ioctest::gFrames;
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(after, ioctest::gFrames.load());
}

// Two seconds without a byte: the receive thread stops and restarts the periodic data.
TEST_F(IocLinkTest, SilenceIsRecoveredByRestartingPeriodicData) {
  ASSERT_EQ(0u, iocPeriodicRestart());
  ASSERT_TRUE(eventually([] { return ioctest::gFrames >= 5; }, 2s));
  ASSERT_EQ(0u, iocPeriodicStop());  // the controller falls silent
  const int stops = seen(142);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(eventually([&] { return seen(140) >= 2; }, 4s));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 1900ms);
  EXPECT_EQ(stops + 1, seen(142));
  const int frames = ioctest::gFrames;
  EXPECT_TRUE(eventually([&] { return ioctest::gFrames >= frames + 10; }, 2s)) << "data resumes";
  EXPECT_EQ(0, ioctest::gIocErrors.load());
}

// The arrivals kept so far (the receive thread may still be adding one).
std::vector<std::chrono::steady_clock::time_point> arrivals() {
  std::lock_guard<std::mutex> lock(ioctest::gArrivalsLock);
  return ioctest::gArrivals;
}

// Frames that reached the callback within `gap` of the one before count as one read of the line.
int readsOfFrames(const std::vector<std::chrono::steady_clock::time_point>& times, std::chrono::milliseconds gap) {
  int reads = 0;
  for (std::size_t i = 0; i < times.size(); ++i) reads += i == 0 || times[i] - times[i - 1] > gap;
  return reads;
}

// Periodic frames flowing, then gathered for `ms`, with a pause under way (it begins after a frame).
void gatherFrames(unsigned ms) {
  ASSERT_EQ(0u, iocPeriodicRestart());
  ASSERT_TRUE(eventually([] { return ioctest::gFrames >= 3; }, 2s));
  iocPaceReceive(ms);
  std::this_thread::sleep_for(100ms);
}

// `count` word writes, each read back, with `between` after each (a pause under way again).
void writeAndReadBack(std::uint16_t count, std::chrono::milliseconds between) {
  for (std::uint16_t i = 0; i < count; ++i) {
    ASSERT_EQ(0u, iocMemWriteWord(0x50, i)) << i;
    std::uint16_t back = 0xFFFF;
    ASSERT_EQ(0u, iocMemReadWord(0x50, &back)) << i;
    EXPECT_EQ(i, back);
    std::this_thread::sleep_for(between);
  }
}

// Between runs the frames (one every 10 ms) are taken from the line in batches; while frames gather,
// a command still gets its reply at once, and ending the gathering reads the line again at once.
TEST_F(IocLinkTest, GatheredFramesComeInBatchesAndRepliesStillAtOnce) {
  ASSERT_NO_FATAL_FAILURE(gatherFrames(50));
  ioctest::gKeepArrivals = true;
  std::this_thread::sleep_for(1s);
  ioctest::gKeepArrivals = false;
  const std::vector<std::chrono::steady_clock::time_point> times = arrivals();
  const int frames = static_cast<int>(times.size());
  ASSERT_GE(frames, 40);
  EXPECT_LE(readsOfFrames(times, 3ms) * 3, frames) << "frames " << frames;

  // Gathering for longer than a command waits for its reply (500 ms): each reply is read as it comes.
  iocPaceReceive(1500);
  std::this_thread::sleep_for(100ms);
  ASSERT_NO_FATAL_FAILURE(writeAndReadBack(5, 100ms));

  // A pause under way ends with the gathering: the frames waiting are read long before its 1.5 s.
  std::this_thread::sleep_for(100ms);
  const int before = ioctest::gFrames;
  const auto end = std::chrono::steady_clock::now();
  iocPaceReceive(0);
  ASSERT_TRUE(eventually([&] { return ioctest::gFrames > before; }, 2s));
  EXPECT_LT(std::chrono::steady_clock::now() - end, 700ms);
}

// Sleeps of this process's receive thread so far, or -1.
long receiveThreadWakeUps() { return testsupport::wakeUps(::getpid(), "IocReceive"); }

// While frames gather, a command reads its own reply off the line: the receive thread sleeps on
// through it (it would wake for each reply), the frames that came meanwhile still reach the program,
// and the reply faults give the same statuses as with the receive thread reading.
TEST_F(IocLinkTest, WhileFramesGatherACommandReadsItsOwnReplyAndTheReceiveThreadSleeps) {
  ASSERT_NO_FATAL_FAILURE(gatherFrames(5000));
  const long before = receiveThreadWakeUps();
  ASSERT_GE(before, 0);
  const int framesBefore = ioctest::gFrames;
  constexpr int kCommands = 20;
  ASSERT_NO_FATAL_FAILURE(writeAndReadBack(kCommands, 20ms));
  EXPECT_LE(receiveThreadWakeUps() - before, 3) << "of " << 2 * kCommands << " replies";
  EXPECT_GE(ioctest::gFrames - framesBefore, 20);

  const ReplyFault cases[] = {
      {"error reply to a word read", 131, {Fault::ErrorReply, 1, 161}, &readWord, 1},
      {"bad word checksum", 131, {Fault::BadChecksum, 1, 0}, &readWord, 3},
      {"error reply to a write", 132, {Fault::ErrorReply, 1, 165}, &writeWord, 165},
      {"stray 147 before a write", 132, {Fault::Stray, 1, 147}, &writeWord, 2},
      {"duplicate echo", 136, {Fault::Duplicate, 1, 0}, &writeDiscrete, 0},
      {"no answer", 131, {Fault::NoAnswer, 1, 0}, &readWord, static_cast<unsigned long>(OSX_ERR_QUEUE_RECEIVE)},
      {"a late reply", 132, {Fault::Late, 1, 0}, &writeWord, static_cast<unsigned long>(OSX_ERR_QUEUE_RECEIVE)},
  };
  for (const ReplyFault& c : cases) {
    std::this_thread::sleep_for(100ms);  // a pause under way
    model.inject(c.command, c.order);
    EXPECT_EQ(c.status, c.run()) << c.what;
    std::this_thread::sleep_for(300ms);  // the fault's surplus bytes arrive and are dropped as stale
    EXPECT_EQ(0u, c.run()) << "the next command after: " << c.what;
  }
  ASSERT_EQ(0u, iocMemWriteWord(0x40, 0x2222));
  std::uint16_t v = 0;
  ASSERT_EQ(0u, iocMemReadWord(0x40, &v));
  EXPECT_EQ(0x2222, v);
  EXPECT_EQ(0, ioctest::gIocErrors.load());
}

// A pause under way never holds up the link's closing.
TEST_F(IocLinkTest, ClosingEndsAPause) {
  ASSERT_NO_FATAL_FAILURE(gatherFrames(10000));
  const auto start = std::chrono::steady_clock::now();
  ioctest::closeLink(line);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

TEST_F(IocLinkTest, UnknownFirstByteIsAFault) {
  const std::uint8_t stray = 155;
  line.sendRaw(&stray, 1);
  ASSERT_TRUE(eventually([&] { return seen(142) == 1 && seen(140) == 1; }, 2s));
  // Stop, 50 ms, flush, 50 ms, restart.
  const std::vector<std::uint8_t> log = model.commandLog();
  const std::vector<long long> times = model.commandTimesMs();
  const auto stop = std::find(log.begin(), log.end(), 142) - log.begin();
  const auto restart = std::find(log.begin(), log.end(), 140) - log.begin();
  ASSERT_LT(stop, restart);
  EXPECT_GE(times[restart] - times[stop], 100);
  EXPECT_EQ(0, ioctest::gIocErrors.load());
}

TEST_F(IocLinkTest, FourChecksumFaultsAreRecovered) {
  // A bad frame sent while the recovery flushes the line is lost unread, so up to four faults.
  model.inject(iocsim::kPeriodicKey, {Fault::BadChecksum, 4, 0});
  ASSERT_EQ(0u, iocPeriodicRestart());
  ASSERT_TRUE(eventually([&] { return ioctest::gFrames >= 10; }, 10s));
  EXPECT_GE(seen(140), 2) << "at least one recovery";
  EXPECT_EQ(0, ioctest::gIocErrors.load());
  EXPECT_EQ(0, seen(143));
}

TEST_F(IocLinkTest, FiveChecksumFaultsWithin120SecondsRaiseIocError2) {
  model.inject(iocsim::kPeriodicKey, {Fault::BadChecksum, 1000, 0});  // every frame bad
  ASSERT_EQ(0u, iocPeriodicRestart());
  ASSERT_TRUE(eventually([] { return ioctest::gIocErrors > 0; }, 10s));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(1, ioctest::gIocErrors.load());
  EXPECT_EQ(2, ioctest::gLastIocError.load());
  EXPECT_EQ(1, seen(143));
  EXPECT_FALSE(model.periodicRunning());
  EXPECT_EQ(0, ioctest::gFrames.load());
}

TEST_F(IocLinkTest, GarbageNeverStopsTheReceiveThread) {
  ASSERT_EQ(0u, iocPeriodicRestart());
  std::uint32_t seed = 12345;
  std::vector<std::uint8_t> noise(600);
  for (std::uint8_t& b : noise) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<std::uint8_t>(seed >> 16);
  }
  line.sendRaw(noise.data(), noise.size());
  std::this_thread::sleep_for(1500ms);
  ASSERT_EQ(0u, iocPeriodicRestart());
  const int frames = ioctest::gFrames;
  EXPECT_TRUE(eventually([&] { return ioctest::gFrames >= frames + 10; }, 3s));
  std::uint16_t id = 0;
  EXPECT_EQ(0u, iocIDRead(0, &id));
}

// The program restarted while the controller still streams its periodic data: opening the link
// must not wait for a quiet line.
TEST_F(IocLinkTest, ReopensWhileTheControllerStreams) {
  ASSERT_EQ(0u, iocPeriodicRestart());
  ASSERT_TRUE(eventually([] { return ioctest::gFrames >= 5; }, 2s));
  ioctest::closeLink(line);
  std::this_thread::sleep_for(100ms);
  const auto start = std::chrono::steady_clock::now();
  iocProtoInit(line.devicePath().c_str(), 115200, ioctest::countFrame);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  std::uint16_t id = 0;
  EXPECT_TRUE(eventually([&] { return iocIDRead(0, &id) == 0; }, 3s));
  EXPECT_EQ(0x6302, id);
}

TEST(IocLinkOpen, NoDeviceEndsTheProgram) {
  EXPECT_EXIT(iocProtoInit("/nonexistent/ioc", 115200, ioctest::countFrame), ::testing::ExitedWithCode(1),
              "IOCapi iocProtoInit: iocCommOpen failed ");
}

}  // namespace
