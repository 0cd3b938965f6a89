// The link's bytes on a bare pty, without the simulator: line settings, exact frames, and bytes
// that a terminal would otherwise interpret.
#include "IocApi.h"
#include "IocFrames.h"
#include "IocLinkFixture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <future>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>
#include <thread>
#include <vector>

// The tests here do not look at reported errors, so the call is accepted and dropped.
void SetIocError(int) {}

namespace {

using namespace std::chrono_literals;

// The link opens the slave end by name while the test plays the controller on the master end: take
// reads what the link sent and answer writes the reply. The test's own slave descriptor stays
// open, so the master does not see a hang-up when the link closes its end.
class IocWire : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[256] = {};
    ASSERT_EQ(0, ::openpty(&master_, &slave_, name, nullptr, nullptr));
    // countFrame adds to counters shared by the whole program, and nothing resets them here, so a
    // test has to compare with the count it found at its start.
    iocProtoInit(name, 115200, ioctest::countFrame);
  }
  void TearDown() override {
    // Shutdown runs on a second thread because the receive thread may be sitting in a read; a byte
    // every 5 ms ends that read. The descriptors are closed only once shutdown has returned.
    auto done = std::async(std::launch::async, iocProtoShutdown);
    const std::uint8_t wake = 140;
    while (done.wait_for(5ms) != std::future_status::ready) (void)!::write(master_, &wake, 1);
    ::close(master_);
    ::close(slave_);
  }

  // The next `n` bytes the link wrote.
  std::vector<std::uint8_t> take(std::size_t n) {
    // Comes back with fewer than n bytes when the line stays silent for a second or the read
    // fails, so callers check the size or compare the whole vector.
    std::vector<std::uint8_t> out;
    while (out.size() < n) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) break;
      std::uint8_t b[64];
      // The limit leaves bytes beyond n on the line for the next take.
      const ssize_t got = ::read(master_, b, std::min(sizeof b, n - out.size()));
      if (got <= 0) break;
      out.insert(out.end(), b, b + got);
    }
    return out;
  }
  // A failed assertion here leaves only this helper; the test that called it runs on.
  void answer(std::vector<std::uint8_t> bytes) { ASSERT_EQ(static_cast<ssize_t>(bytes.size()), ::write(master_, bytes.data(), bytes.size())); }

  int master_ = -1;
  int slave_ = -1;
};

TEST_F(IocWire, LineIsRaw115200EightNoneOne) {
  termios t{};
  // Both descriptors of the slave end share one set of terminal settings, so slave_ shows what the
  // link set through its own.
  ASSERT_EQ(0, ::tcgetattr(slave_, &t));
  EXPECT_EQ(B115200, cfgetospeed(&t));
  EXPECT_EQ(B115200, cfgetispeed(&t));
  EXPECT_EQ(static_cast<tcflag_t>(CS8), t.c_cflag & CSIZE);
  EXPECT_EQ(0u, t.c_cflag & (PARENB | CSTOPB | CRTSCTS));
  // With these on, ICRNL would turn 0x0D into 0x0A, IXON would swallow 0x11 and 0x13, and ISTRIP
  // would make 0x8C arrive as 0x0C.
  EXPECT_EQ(0u, t.c_iflag & (IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP));
  EXPECT_EQ(0u, t.c_lflag & (ICANON | ECHO | ISIG));
  EXPECT_EQ(0u, t.c_oflag & OPOST);
}

TEST_F(IocWire, FramesAreByteExact) {
  // A command returns only after its reply or a timeout, so it runs on another thread while this
  // one reads the frame and answers.
  auto restart = std::async(std::launch::async, iocPeriodicRestart);
  EXPECT_EQ((std::vector<std::uint8_t>{0x8C, 0x8C, 0x00}), take(3));
  answer({0x8C});
  EXPECT_EQ(0u, restart.get());

  auto pulse = std::async(std::launch::async, [] { return iocDiscretePulseWrite(0x24, 2, 0, 1000, 200); });
  // The two times take three bytes each, low byte first: 1000 is 0x0003E8 and goes out as E8 03
  // 00, 200 as C8 00 00.
  std::vector<std::uint8_t> expected = {0x90, 0x24, 0x02, 0x00, 0x00, 0xE8, 0x03, 0x00, 0xC8, 0x00, 0x00};
  // The checksum comes from the link's own function, so this pins its place and byte order, not
  // its arithmetic.
  const std::uint16_t sum = iocCRCCalc(expected.data(), expected.size());
  expected.push_back(static_cast<std::uint8_t>(sum));
  expected.push_back(static_cast<std::uint8_t>(sum >> 8));
  EXPECT_EQ(expected, take(13));
  answer({0x90});
  EXPECT_EQ(0u, pulse.get());

  // 500 of 1000 is half of 255, 127.5, which goes out rounded up as 128 or 0x80.
  for (const auto& [duty, byte] : std::vector<std::pair<int, int>>{{1000, 0xFF}, {500, 0x80}, {0, 0x00}}) {
    auto pwm = std::async(std::launch::async, [d = duty] { return iocPwmWrite(7, static_cast<std::uint16_t>(d)); });
    const std::vector<std::uint8_t> frame = take(5);
    ASSERT_EQ(5u, frame.size());
    EXPECT_EQ(byte, frame[2]) << duty;
    answer({0x85});
    EXPECT_EQ(0u, pwm.get());
  }
}

// CR, LF, XON, XOFF and 0xFF cross both ways unchanged.
TEST_F(IocWire, ControlCharactersCrossUnchanged) {
  // Sent low byte first, the address becomes 0D 0A and the value 11 13, which puts CR, LF, XON and
  // XOFF on the line in one frame.
  auto write = std::async(std::launch::async, [] { return iocMemWriteWord(0x0A0D, 0x1311); });
  const std::vector<std::uint8_t> frame = take(7);
  ASSERT_EQ(7u, frame.size());
  EXPECT_EQ((std::vector<std::uint8_t>{0x84, 0x0D, 0x0A, 0x11, 0x13}), std::vector<std::uint8_t>(frame.begin(), frame.begin() + 5));
  answer({0x84});
  EXPECT_EQ(0u, write.get());

  auto read = std::async(std::launch::async, [] {
    std::uint32_t v = 0;
    const unsigned long rc = iocAnalogRead(1, 0, 0, &v);
    return std::make_pair(rc, v);
  });
  // The request is taken before the reply is written, since bytes that arrive ahead of a command
  // can be dropped as stale.
  ASSERT_EQ(6u, take(6).size());
  // The value is read low byte first, so 0D 0A gives 0x0A0D; the 0xFF after it only has to pass
  // the line and the checksum. The two zeros are room for the checksum.
  std::vector<std::uint8_t> reply = {0x89, 0x0D, 0x0A, 0xFF, 0, 0};
  iocframe::seal(reply.data(), 4);
  answer(reply);
  const auto [rc, value] = read.get();
  EXPECT_EQ(0u, rc);
  EXPECT_EQ(0x0A0Du, value);

  auto word = std::async(std::launch::async, [] {
    std::uint16_t v = 0;
    const unsigned long rc = iocMemReadWord(0, &v);
    return std::make_pair(rc, v);
  });
  ASSERT_EQ(5u, take(5).size());
  reply = {0x83, 0x11, 0x13, 0, 0};
  iocframe::seal(reply.data(), 3);
  answer(reply);
  const auto [rc2, value2] = word.get();
  EXPECT_EQ(0u, rc2);
  EXPECT_EQ(0x1311, value2);
}

// A periodic frame of `entry`; its detector word holds a byte a terminal would interpret.
std::vector<std::uint8_t> periodicFrame(std::uint8_t entry) {
  // The last two bytes are left out of the sealed length because they hold the checksum.
  std::vector<std::uint8_t> f(IOC_PERIODIC_FRAME_SIZE, 0);
  f[0] = entry;
  f[3] = 0x0D;
  iocframe::seal(f.data(), IOC_PERIODIC_FRAME_SIZE - 2);
  return f;
}

// The receive thread reads what the line holds at once: frames that come several to a write, and
// one split across writes, each reach the model once and in order.
TEST_F(IocWire, FramesArriveWholeHoweverTheyAreWritten) {
  const int before = ioctest::gFrames;
  std::vector<std::uint8_t> three;
  for (std::uint8_t entry : {5, 6, 7}) {
    const std::vector<std::uint8_t> f = periodicFrame(entry);
    three.insert(three.end(), f.begin(), f.end());
  }
  answer(three);
  ASSERT_TRUE(ioctest::eventually([&] { return ioctest::gFrames == before + 3; }, 2000ms)) << ioctest::gFrames;
  // countFrame stores the entry before it raises the count, so once the third frame is counted the
  // entry is that frame's.
  EXPECT_EQ(7, ioctest::gLastEntry);

  const std::vector<std::uint8_t> split = periodicFrame(9);
  // The pause after the first four bytes gives the receive thread time to read them alone, so it
  // must keep them until the rest comes.
  answer({split.begin(), split.begin() + 4});
  std::this_thread::sleep_for(30ms);
  EXPECT_EQ(before + 3, ioctest::gFrames.load()) << "a part of a frame is no frame";
  answer({split.begin() + 4, split.end()});
  ASSERT_TRUE(ioctest::eventually([&] { return ioctest::gFrames == before + 4; }, 2000ms)) << ioctest::gFrames;
  EXPECT_EQ(9, ioctest::gLastEntry);
}

}  // namespace
