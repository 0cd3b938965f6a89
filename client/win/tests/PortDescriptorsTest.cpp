// Descriptor table and the console, socket, file and queue devices of the client port layer.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ClientPort.h"
#include "TempRoot.h"

namespace cp = clientport;

namespace {

// Exercises the descriptor table of the port layer and the queue, file, socket and console devices
// behind it. Small builders zero a parameter block and fill the union member that belongs to the
// device type. commIfOpen takes the block, stores a descriptor or -1 and returns 0 or an error
// code, and the descriptor then goes to read, write, ioctl and close. The table is shared by the
// whole process and some tests expect exact numbers, so each test has to close what it opened.
commIfDevParams_t queueParams(unsigned long size = 1000, unsigned long maxMsgs = 10, unsigned long timeOut = 50) {
  commIfDevParams_t p{};
  p.devType = eMSG;
  p.u.msgParams.size = size;
  p.u.msgParams.maxMsgs = maxMsgs;
  p.u.msgParams.timeOut = timeOut;
  return p;
}

// The name is copied with one byte less than the field holds; as the block was zeroed, it stays
// terminated even when a long name is cut.
commIfDevParams_t fileParams(const std::string& name, unsigned int openFlags, unsigned int createFlags = 0x180) {
  commIfDevParams_t p{};
  p.devType = eFILE;
  std::strncpy(p.u.fileParams.fname, name.c_str(), sizeof p.u.fileParams.fname - 1);
  p.u.fileParams.openFlags = openFlags;
  p.u.fileParams.createFlags = createFlags;
  return p;
}

// The descriptor travels in a handle field, so it is widened through intptr_t before the cast to a
// pointer type. The defaults describe a socket that is already connected, with no options and no
// translation.
commIfDevParams_t socketParams(int fd, commIfConnType_t type = eEXISTING, unsigned long options = 0,
                               asciiTanslate_t translate = eNoTranslate) {
  commIfDevParams_t p{};
  p.devType = eNET;
  p.u.netParams.connType = type;
  p.u.netParams.hSocket = reinterpret_cast<osxHANDLE>(static_cast<std::intptr_t>(fd));
  p.u.netParams.ulOptionEnable = options;
  p.u.netParams.TxTranslateMode = translate;
  return p;
}

// Takes what has already arrived and stops when nothing is left, since MSG_DONTWAIT makes recv
// fail instead of block.
std::string readAll(int fd) {
  std::string out;
  char buf[256];
  ssize_t n;
  while ((n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT)) > 0) out.append(buf, static_cast<std::size_t>(n));
  return out;
}

TEST(ClientPortDescriptors, HandedOutLowestFirstUntilFull) {
  std::vector<int> got;
  for (int i = 0; i < 20; ++i) {
    commIfDevParams_t p = queueParams();
    // Preset to a value no open hands out, so the check on the number shows that commIfOpen stored
    // it.
    int d = -7;
    ASSERT_EQ(cp::commIfOpen(&d, &p, "q"), 0);
    got.push_back(d);
  }
  // Numbering starts at 3, so twenty opens give 3 to 22 and fill the table.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], i + 3);
  commIfDevParams_t p = queueParams();
  int d = 99;
  // The full table answers 10001 and replaces the 99 with -1.
  EXPECT_EQ(cp::commIfOpen(&d, &p, "q"), 10001);
  EXPECT_EQ(d, -1);
  // A freed descriptor in the middle is the next one handed out.
  EXPECT_EQ(cp::commIfClose(7), 0);
  EXPECT_EQ(cp::commIfOpen(&d, &p, "q"), 0);
  EXPECT_EQ(d, 7);
  // got already contains 7, so this also closes the descriptor that was just opened again.
  for (int x : got) EXPECT_EQ(cp::commIfClose(x), 0);
}

TEST(ClientPortDescriptors, RefusedDescriptorsAndTypes) {
  // 23 is the first number past the last descriptor, 22. Numbers outside the table give 10006;
  // those inside it that are not open, here 5 and 0, give 10005.
  struct Case {
    const char* what;
    int desc;
    int expected;
  } cases[] = {{"past the table", 23, 10006}, {"negative", -1, 10006}, {"free", 5, 10005}, {"never handed out", 0, 10005}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(cp::commIfClose(c.desc), c.expected);
    unsigned char b[4];
    // Preset to 9 to show that a refused read resets the count.
    unsigned long n = 9;
    EXPECT_EQ(cp::commIfRead(c.desc, b, 4, &n), static_cast<unsigned long>(c.expected));
    EXPECT_EQ(n, 0UL);
    EXPECT_EQ(cp::commIfWrite(c.desc, b, 4, &n), static_cast<unsigned long>(c.expected));
    EXPECT_EQ(cp::commIfIoctl(c.desc, 5, nullptr), static_cast<unsigned long>(c.expected));
  }
  // None of these is a known device type; the open answers 10003 and overwrites the preset 3 with
  // -1.
  for (int type : {0, 6, 42}) {
    commIfDevParams_t p{};
    p.devType = static_cast<devTypes_t>(type);
    int d = 3;
    EXPECT_EQ(cp::commIfOpen(&d, &p, "x"), 10003) << type;
    EXPECT_EQ(d, -1);
  }
}

TEST(ClientPortDescriptors, FailedOpenFreesTheDescriptor) {
  testsupport::TempRoot root;
  // The directory does not exist and the flags ask for no creation, so the open fails inside the
  // file device.
  commIfDevParams_t p = fileParams(root.dir() + "/missing/file", 0);
  int d = 0;
  EXPECT_EQ(cp::commIfOpen(&d, &p, "f"), 10101);
  EXPECT_EQ(d, -1);
  commIfDevParams_t q = queueParams();
  ASSERT_EQ(cp::commIfOpen(&d, &q, "q"), 0);
  // Getting 3, the lowest number, proves that the failed open gave its descriptor back.
  EXPECT_EQ(d, 3);
  cp::commIfClose(d);
}

TEST(ClientPortDescriptors, ManyThreadsNeverShareADescriptor) {
  // More threads than the twenty descriptors, so that the table runs full and freed numbers are
  // soon reused.
  constexpr int kThreads = 64;
  // One slot for each descriptor: the number of the thread holding it, or -1 while it is free.
  std::atomic<int> owner[cp::kDescriptors];
  for (auto& o : owner) o = -1;
  std::atomic<int> clashes{0};
  std::atomic<int> opened{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        commIfDevParams_t p = queueParams(64, 2);
        int d = -1;
        // A full table is expected here and not counted as an error.
        if (cp::commIfOpen(&d, &p, "race") != 0) continue;
        ++opened;
        int expected = -1;
        // The exchange succeeds only if the slot still says -1; otherwise another thread holds the
        // same descriptor and a clash is counted.
        if (!owner[d].compare_exchange_strong(expected, t)) ++clashes;
        std::this_thread::yield();
        // Must come before the close: once the descriptor is free another thread may receive it,
        // and would count a clash against a stale owner.
        owner[d] = -1;
        cp::commIfClose(d);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(clashes.load(), 0);
  // Guards against a pass in which no open ever succeeded.
  EXPECT_GT(opened.load(), 0);
}

TEST(ClientPortDevices, Console) {
  commIfDevParams_t p{};
  p.devType = eVGA;
  int d = -1;
  ASSERT_EQ(cp::commIfOpen(&d, &p, "con"), 0);
  unsigned char b[4];
  unsigned long n = 0;
  // The console is for output alone; read and ioctl both answer 10002.
  EXPECT_EQ(cp::commIfRead(d, b, 4, &n), 10002UL);
  EXPECT_EQ(cp::commIfIoctl(d, 1, nullptr), 10002UL);
  testing::internal::CaptureStdout();
  EXPECT_EQ(cp::commIfWrite(d, reinterpret_cast<const unsigned char*>("hello"), 5, &n), 0UL);
  // The result is 1 for success, not a length: "<42>" has four characters, and the empty string
  // below also gives 1.
  EXPECT_EQ(cp::commIffprintf(d, "<%d>", 42), 1);
  EXPECT_EQ(cp::commIffputc('!', d), 1);
  EXPECT_EQ(cp::commIffputs("", d), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello<42>!");
  // Still the count from commIfWrite, as the calls after it take no count.
  EXPECT_EQ(n, 5UL);
  EXPECT_EQ(cp::commIfClose(d), 0);
  EXPECT_EQ(cp::commIffputs("x", d), -1);  // closed
}

TEST(ClientPortDevices, FormattedOutputIsCutAt299) {
  commIfDevParams_t p{};
  p.devType = eVGA;
  int d = -1;
  ASSERT_EQ(cp::commIfOpen(&d, &p, "con"), 0);
  const std::string big(1000, 'x');
  testing::internal::CaptureStdout();
  // The call reports success although 299 of the 1000 characters are written.
  EXPECT_EQ(cp::commIffprintf(d, "%s", big.c_str()), 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout().size(), 299u);
  cp::commIfClose(d);
}

// A connected pair of local sockets: the tests open fds_[0] through the port layer and use fds_[1]
// as the far end.
class ClientPortSocketPair : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  // Starts at -1 so that, if socketpair fails, the closes in TearDown do not hit a descriptor
  // belonging to someone else.
  int fds_[2]{-1, -1};
};

TEST_F(ClientPortSocketPair, OnlyExistingConnectionsOpen) {
  // The layer does not make connections itself: both of these types are refused with 10002, even
  // with a valid socket.
  for (commIfConnType_t type : {eSERVER, eCLIENT}) {
    commIfDevParams_t p = socketParams(fds_[0], type);
    int d = 0;
    EXPECT_EQ(cp::commIfOpen(&d, &p, "s"), 10002);
    EXPECT_EQ(d, -1);
  }
}

TEST_F(ClientPortSocketPair, TranslatesLineFeedsAndLeavesTheSocketOpen) {
  commIfDevParams_t p = socketParams(fds_[0], eEXISTING, 0, eNLtoCRLF);
  int d = -1;
  ASSERT_EQ(cp::commIfOpen(&d, &p, "s"), 0);
  unsigned long n = 0;
  EXPECT_EQ(cp::commIfWrite(d, reinterpret_cast<const unsigned char*>("a\nb"), 3, &n), 0UL);
  // The count is in the caller's bytes: three were given, while four went out because the line
  // feed became two.
  EXPECT_EQ(n, 3UL);
  EXPECT_EQ(readAll(fds_[1]), "a\r\nb");
  ASSERT_EQ(::send(fds_[1], "xyz", 3, 0), 3);
  unsigned char b[8];
  // A read returns with what has arrived, here 3 of the 8 bytes asked for.
  EXPECT_EQ(cp::commIfRead(d, b, sizeof b, &n), 0UL);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b), n), "xyz");
  EXPECT_EQ(cp::commIfIoctl(d, 5, nullptr), 10002UL);
  // The same request gets 10012 from the network call and 10002 from the general one above.
  EXPECT_EQ(cp::commIfNetIoctl(d, 5, nullptr), 10012UL);
  EXPECT_EQ(cp::commIfClose(d), 0);
  // Still open: the owner can use it.
  EXPECT_EQ(::send(fds_[0], "ok", 2, 0), 2);
  EXPECT_EQ(readAll(fds_[1]), "ok");
}

TEST_F(ClientPortSocketPair, PlainWriteAndKeepAliveBit) {
  // Keep-alive is checked on a TCP socket of its own. It is not connected, and the open accepts it
  // all the same.
  int tcp = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(tcp, 0);
  // Option bit 1 asks for SO_KEEPALIVE, which getsockopt then confirms on the caller's own
  // descriptor.
  commIfDevParams_t p = socketParams(tcp, eEXISTING, 1);
  int d = -1;
  ASSERT_EQ(cp::commIfOpen(&d, &p, "s"), 0);
  int on = 0;
  socklen_t len = sizeof on;
  ASSERT_EQ(::getsockopt(tcp, SOL_SOCKET, SO_KEEPALIVE, &on, &len), 0);
  EXPECT_EQ(on, 1);
  cp::commIfClose(d);
  ::close(tcp);

  commIfDevParams_t plain = socketParams(fds_[0]);
  ASSERT_EQ(cp::commIfOpen(&d, &plain, "s"), 0);
  unsigned long n = 0;
  EXPECT_EQ(cp::commIfWrite(d, reinterpret_cast<const unsigned char*>("a\nb"), 3, &n), 0UL);
  // Without a translation mode the line feed goes out unchanged.
  EXPECT_EQ(readAll(fds_[1]), "a\nb");
  ::shutdown(fds_[1], SHUT_RDWR);
  ::close(fds_[1]);
  // Puts a live descriptor back in the slot, so that TearDown does not close a number twice.
  fds_[1] = ::open("/dev/null", O_RDONLY);
  // A failed send reports the system error and no bytes.
  EXPECT_EQ(cp::commIfWrite(d, reinterpret_cast<const unsigned char*>("zz"), 2, &n), static_cast<unsigned long>(EPIPE));
  EXPECT_EQ(n, 0UL);
  cp::commIfClose(d);
}

TEST(ClientPortDevices, FileOpenFlagsAndErrors) {
  testsupport::TempRoot root;
  const std::string existing = root.dir() + "/existing.txt";
  {
    FILE* f = std::fopen(existing.c_str(), "w");
    std::fputs("0123456789", f);
    std::fclose(f);
  }
  // In these flags 0x1 is write only, 0x2 read and write, 0x100 create and 0x400 exclusive; 0
  // opens for reading. The directory case fails with EISDIR, which comes out as 10108, the code
  // EIO also gets.
  struct Case {
    const char* what;
    std::string name;
    unsigned int flags;
    int expected;
  } cases[] = {
      {"read only existing", existing, 0x0, 0},
      {"missing without create", root.dir() + "/nope", 0x2, 10101},
      {"exclusive on existing", existing, 0x100 | 0x400 | 0x1, 10103},
      {"create new", root.dir() + "/new.txt", 0x100 | 0x1 | 0x8000, 0},
      {"directory for writing", root.dir(), 0x1, 10108},
      {"text and unknown bits ignored", existing, 0x4000 | 0x10000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    commIfDevParams_t p = fileParams(c.name, c.flags);
    // Reset for each case, so that the close below runs just for an open that succeeded.
    int d = -1;
    EXPECT_EQ(cp::commIfOpen(&d, &p, "f"), c.expected);
    if (d >= 0) {
      EXPECT_EQ(cp::commIfClose(d), 0);
    }
  }
  // Error map of the system's numbers.
  struct Map {
    int err;
    unsigned long code;
  } map[] = {{0, 0},          {ENOENT, 10101}, {EACCES, 10102}, {EEXIST, 10103}, {EMFILE, 10104},
             {EBADF, 10109},  {EINVAL, 10110}, {ENOSPC, 10111}, {EIO, 10108}};
  for (const Map& m : map) EXPECT_EQ(cp::fileErrorCode(m.err), m.code) << m.err;
  // The mask limits the comparison to the bits under test, so other flags the function may add do
  // not matter.
  EXPECT_EQ(cp::fileOpenFlags(0x2 | 0x8 | 0x200) & (O_ACCMODE | O_APPEND | O_TRUNC), O_RDWR | O_APPEND | O_TRUNC);
  EXPECT_EQ(cp::fileOpenFlags(0x1) & O_ACCMODE, O_WRONLY);
}

TEST(ClientPortDevices, FileSeekCommitAndLength) {
  testsupport::TempRoot root;
  // Read and write, create, and truncate, so the file starts empty.
  commIfDevParams_t p = fileParams(root.dir() + "/data.bin", 0x2 | 0x100 | 0x200);
  int d = -1;
  ASSERT_EQ(cp::commIfOpen(&d, &p, "f"), 0);
  unsigned long n = 0;
  ASSERT_EQ(cp::commIfWrite(d, reinterpret_cast<const unsigned char*>("abcdefghij"), 10, &n), 0UL);
  EXPECT_EQ(n, 10UL);
  // The rows depend on their order, since each read moves the position on by one. Offset 2 from
  // the start reads c and leaves 3; 3 further on is 6, which is g; one before the end is 9, which
  // is j. Origins 3 and -1 are refused with 10014.
  struct Seek {
    std::int32_t origin;
    std::int64_t offset;
    unsigned long status;
    char next;
  } seeks[] = {{0, 2, 0, 'c'}, {1, 3, 0, 'g'}, {2, -1, 0, 'j'}, {3, 0, 10014, 0}, {-1, 0, 10014, 0}};
  for (const Seek& s : seeks) {
    SCOPED_TRACE(s.origin);
    commIfFileIoctlSeek_t arg{s.origin, s.offset};
    EXPECT_EQ(cp::commIfIoctl(d, 50, &arg), s.status);
    if (s.status != 0) continue;
    unsigned char c = 0;
    EXPECT_EQ(cp::commIfRead(d, &c, 1, &n), 0UL);
    EXPECT_EQ(static_cast<char>(c), s.next);
  }
  EXPECT_EQ(cp::commIfIoctl(d, 51, nullptr), 0UL);
  unsigned long length = 0;
  EXPECT_EQ(cp::commIfIoctl(d, 52, &length), 0UL);
  // The length is that of the whole file, wherever the last seek left the position.
  EXPECT_EQ(length, 10UL);
  EXPECT_EQ(cp::commIfIoctl(d, 53, nullptr), 10012UL);
  EXPECT_EQ(cp::commIfClose(d), 0);
}

TEST(ClientPortDevices, FullDeviceReportsNoSpace) {
  // Linux's /dev/full can be opened, but each write to it fails with ENOSPC, which maps to 10111.
  commIfDevParams_t p = fileParams("/dev/full", 0x1);
  int d = -1;
  ASSERT_EQ(cp::commIfOpen(&d, &p, "full"), 0);
  // Preset to 7 to show that the failed write clears the count.
  unsigned long n = 7;
  EXPECT_EQ(cp::commIfWrite(d, reinterpret_cast<const unsigned char*>("x"), 1, &n), 10111UL);
  EXPECT_EQ(n, 0UL);
  cp::commIfClose(d);
}

TEST(ClientPortDevices, QueueDeviceCodes) {
  // Room for 20 bytes and 4 messages, with a time-out of 30 for a read that finds nothing.
  commIfDevParams_t p = queueParams(20, 4, 30);
  int d = -1;
  ASSERT_EQ(cp::commIfOpen(&d, &p, "qdev"), 0);
  unsigned long n = 0;
  unsigned char buf[16];
  // Empty: the time-out becomes 10011.
  EXPECT_EQ(cp::commIfRead(d, buf, sizeof buf, &n), 10011UL);
  // Ten of the 20 bytes are now taken; the eleven that follow would make 21 and are refused.
  ASSERT_EQ(cp::commIfWrite(d, reinterpret_cast<const unsigned char*>("0123456789"), 10, &n), 0UL);
  EXPECT_EQ(n, 10UL);
  // Over the byte limit: the queue's own 13 and no count.
  EXPECT_EQ(cp::commIfWrite(d, reinterpret_cast<const unsigned char*>("0123456789A"), 11, &n), 13UL);
  EXPECT_EQ(n, 0UL);
  // Cut to the buffer: 10152.
  EXPECT_EQ(cp::commIfRead(d, buf, 4, &n), 10152UL);
  // n is the number of bytes delivered, 4, not the length of the message.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "0123");
  ASSERT_EQ(cp::commIfWrite(d, reinterpret_cast<const unsigned char*>("ab"), 2, &n), 0UL);
  EXPECT_EQ(cp::commIfIoctl(d, 5, nullptr), 0UL);  // flush
  // Here the pointer argument carries the number 1 itself, not an address.
  EXPECT_EQ(cp::commIfIoctl(d, 6, reinterpret_cast<void*>(std::uintptr_t{1})), 0UL);
  // Times out again, which shows that the flush removed the "ab" written before it.
  EXPECT_EQ(cp::commIfRead(d, buf, sizeof buf, &n), 10011UL);
  EXPECT_EQ(cp::commIfIoctl(d, 7, nullptr), 10012UL);
  EXPECT_EQ(cp::commIfClose(d), 0);
  // A queue that cannot get its buffer: 10151.
  commIfDevParams_t huge = queueParams(~0UL - 16, 4);
  // The size is close to the largest unsigned long, so no allocation can satisfy it, and the
  // failed open stores -1.
  EXPECT_EQ(cp::commIfOpen(&d, &huge, "huge"), 10151);
  EXPECT_EQ(d, -1);
}

}  // namespace
