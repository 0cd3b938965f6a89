// Descriptor table, dispatch, message-queue device and text output on descriptors.
#include "commIf.h"

#include "CommTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Value-initialising zeroes the whole struct, so the device type is the single field a console
// open gets to see as set.
commIfDevParams_t consoleParams() {
  commIfDevParams_t p{};
  p.devType = eVGA;
  return p;
}

// timeOutMs is how long a read waits on an empty queue before it gives COMMIF_ERR_TIMEOUT; a test
// that drains the queue pays this wait once per empty read.
commIfDevParams_t queueParams(unsigned long timeOutMs) {
  commIfDevParams_t p{};
  p.devType = eMSG;
  p.u.msgParams.size = 4096;
  p.u.msgParams.maxMsgs = 10;
  p.u.msgParams.timeOut = timeOutMs;
  return p;
}

// Opens a message-queue descriptor and closes it at the end.
struct QueueDescriptor {
  // The open's result is kept in status because a gtest ASSERT cannot be used in a constructor;
  // each test checks q.status before it goes on. The default of 100 ms keeps reads of an empty
  // queue short.
  explicit QueueDescriptor(unsigned long timeOutMs = 100) {
    commIfDevParams_t p = queueParams(timeOutMs);
    status = commIfOpen(&desc, &p, "test_queue");
  }
  // desc is -1 when the open failed, so the guard keeps a failed open from turning into a close of
  // a number that was never handed out.
  ~QueueDescriptor() {
    if (desc >= 0) commIfClose(desc);
  }
  // The next message as text ("" with the read's status when none came).
  std::string next(unsigned long* status = nullptr, unsigned long size = 1024) {
    // size is also the cut: a 13-byte message read with size 5 comes back as its first 5 bytes.
    std::vector<unsigned char> buf(size);
    unsigned long got = 0;
    unsigned long rc = commIfRead(desc, buf.data(), size, &got);
    if (status) *status = rc;
    // An empty result can mean a failed read or a message without bytes, so a test that must tell
    // them apart passes status.
    return rc == 0 ? std::string(buf.begin(), buf.begin() + static_cast<long>(got)) : std::string();
  }
  int desc = -1;
  int status = -1;
};

// The table must be empty on entry: it holds 200 descriptors, 3 to 202, and one left open by
// another test would make the last open of the loop fail.
TEST(CommIfDispatch, FirstOpenGivesThreeAndTheTableHoldsTwoHundred) {
  std::vector<int> opened;
  commIfDevParams_t p = consoleParams();
  for (int i = 0; i < 200; ++i) {
    int d = -1;
    ASSERT_EQ(commIfOpen(&d, &p, "console"), 0) << "open " << i;
    opened.push_back(d);
  }
  EXPECT_EQ(opened.front(), 3);
  EXPECT_EQ(opened.back(), 202);
  EXPECT_EQ(getNrOfActiveDescriptors(), 200);

  // 77 is a marker: the refused open has to overwrite it with -1, or a caller could go on to use a
  // number it does not own.
  int d = 77;
  EXPECT_EQ(commIfOpen(&d, &p, "console"), static_cast<int>(COMMIF_ERR_NO_FREE_DESCRIPTOR));
  EXPECT_EQ(d, -1);

  // A freed number is the first candidate of the next open.
  ASSERT_EQ(commIfClose(57), 0);
  EXPECT_EQ(commIfOpen(&d, &p, "console"), 0);
  EXPECT_EQ(d, 57);

  // 57 was closed and then handed out again, so the list once more matches the open descriptors
  // exactly and each close succeeds once.
  for (int o : opened) EXPECT_EQ(commIfClose(o), 0);
  EXPECT_EQ(getNrOfActiveDescriptors(), 0);
}

// The cases sit on both sides of the borders: 202 is a valid number that is merely not open, 203
// is past the table, and -1 is below it. The two errors stay distinct in all four calls.
TEST(CommIfDispatch, BadDescriptorsAreRefusedByEveryCall) {
  struct Case {
    int desc;
    unsigned long status;
  };
  const Case cases[] = {
      {1, COMMIF_ERR_NOT_OPEN},   // below the first handed out: never active
      {3, COMMIF_ERR_NOT_OPEN},   // in range, not open
      {202, COMMIF_ERR_NOT_OPEN},
      {203, COMMIF_ERR_DESCRIPTOR_RANGE},
      {-1, COMMIF_ERR_DESCRIPTOR_RANGE},
      {-100000, COMMIF_ERR_DESCRIPTOR_RANGE},
  };
  unsigned char buf[10];
  for (const Case& c : cases) {
    unsigned long n = 99;
    EXPECT_EQ(commIfRead(c.desc, buf, sizeof buf, &n), c.status) << c.desc;
    EXPECT_EQ(commIfWrite(c.desc, buf, sizeof buf, &n), c.status) << c.desc;
    EXPECT_EQ(commIfIoctl(c.desc, 5, nullptr), c.status) << c.desc;
    // commIfClose returns int while read, write and control return unsigned long, hence the cast
    // of the expected status.
    EXPECT_EQ(commIfClose(c.desc), static_cast<int>(c.status)) << c.desc;
  }
}

TEST(CommIfDispatch, UnknownDeviceTypeLeavesTheTableAsItWas) {
  // The count is compared with its value on entry, so an entry claimed for a refused type and not
  // given back would show at once.
  const int before = getNrOfActiveDescriptors();
  for (devTypes_t type : {eSERIAL2002, eNONE, static_cast<devTypes_t>(42)}) {
    commIfDevParams_t p{};
    p.devType = type;
    // Starts at 5 so that the -1 checked below must have been written by the failed open.
    int d = 5;
    EXPECT_EQ(commIfOpen(&d, &p, "x"), static_cast<int>(COMMIF_ERR_DEVICE_TYPE)) << type;
    EXPECT_EQ(d, -1);
    EXPECT_EQ(getNrOfActiveDescriptors(), before);
  }
}

// The count is taken after both failures. Were the number not given back, each failed open would
// use up one of the 200 entries for good.
TEST(CommIfDispatch, FailedBackEndOpenReleasesTheDescriptor) {
  commIfDevParams_t p{};
  p.devType = eNET;
  for (commIfConnType_t type : {eSERVER, eCLIENT}) {
    p.u.netParams.connType = type;
    int d = 5;
    EXPECT_EQ(commIfOpen(&d, &p, "net"), static_cast<int>(COMMIF_ERR_NOT_IMPLEMENTED));
    EXPECT_EQ(d, -1);
  }
  EXPECT_EQ(getNrOfActiveDescriptors(), 0);
}

TEST(CommIfDispatch, SocketDescriptorHasNoControl) {
  commIfDevParams_t p{};
  p.devType = eNET;
  p.u.netParams.connType = eEXISTING;
  // A null socket is enough here, as the test opens, tries controls and closes but moves no data.
  p.u.netParams.hSocket = nullptr;
  int d = -1;
  ASSERT_EQ(commIfOpen(&d, &p, "net"), 0);
  for (unsigned long cmd : {0UL, 5UL, 6UL, 50UL}) EXPECT_EQ(commIfIoctl(d, cmd, nullptr), COMMIF_ERR_NOT_IMPLEMENTED);
  EXPECT_EQ(commIfClose(d), 0);
}

TEST(CommIfDispatch, ConsoleHasNoReadAndNoControl) {
  commIfDevParams_t p = consoleParams();
  int d = -1;
  ASSERT_EQ(commIfOpen(&d, &p, "console"), 0);
  unsigned char buf[4];
  unsigned long n = 0;
  EXPECT_EQ(commIfRead(d, buf, sizeof buf, &n), COMMIF_ERR_NOT_IMPLEMENTED);
  EXPECT_EQ(commIfIoctl(d, 1, nullptr), COMMIF_ERR_NOT_IMPLEMENTED);
  unsigned char text[] = "console line\n";
  // sizeof counts the terminating NUL, so one is taken off: 13 characters go out and n must come
  // back as 13.
  EXPECT_EQ(commIfWrite(d, text, sizeof text - 1, &n), 0UL);
  EXPECT_EQ(n, sizeof text - 1);
  EXPECT_EQ(commIfClose(d), 0);
}

// A read takes one whole message off the queue even when its buffer is smaller. After "first" the
// next read gives "2nd", not " message", and a third finds the queue empty and times out.
TEST(CommIfMessageDevice, WholeMessagesInOrderAndCutToTheReadSize) {
  QueueDescriptor q;
  ASSERT_EQ(q.status, 0);
  unsigned char first[] = "first message";
  unsigned char second[] = "2nd";
  unsigned long n = 0;
  EXPECT_EQ(commIfWrite(q.desc, first, 13, &n), 0UL);
  EXPECT_EQ(n, 13UL);
  EXPECT_EQ(commIfWrite(q.desc, second, 3, &n), 0UL);

  EXPECT_EQ(q.next(nullptr, 5), "first");  // the rest of the message is gone
  EXPECT_EQ(q.next(), "2nd");
  unsigned long status = 0;
  EXPECT_EQ(q.next(&status), "");
  EXPECT_EQ(status, COMMIF_ERR_TIMEOUT);
}

TEST(CommIfMessageDevice, ReadTimeoutControlShortensLaterReads) {
  QueueDescriptor q(5000);
  ASSERT_EQ(q.status, 0);
  // The new time-out travels in the pointer argument itself, not in memory it points to; 500 is
  // milliseconds.
  ASSERT_EQ(commIfIoctl(q.desc, COMMIF_MSG_SET_TIMEOUT, reinterpret_cast<void*>(std::uintptr_t{500})), 0UL);
  Elapsed t;
  unsigned long status = 0;
  q.next(&status);
  EXPECT_EQ(status, COMMIF_ERR_TIMEOUT);
  // The lower bound leaves 50 ms for timer slack. The upper one lies well below the 5000 ms given
  // at open, so passing it proves that the new value was used.
  EXPECT_GE(t.ms(), 450);
  EXPECT_LT(t.ms(), 2500);
}

TEST(CommIfMessageDevice, FlushDiscardsAndUnknownControlIsRefused) {
  QueueDescriptor q;
  ASSERT_EQ(q.status, 0);
  unsigned char m[] = "x";
  unsigned long n = 0;
  commIfWrite(q.desc, m, 1, &n);
  // Two messages are queued so that a flush dropping just the first one would be caught by the
  // read that follows.
  commIfWrite(q.desc, m, 1, &n);
  EXPECT_EQ(commIfIoctl(q.desc, COMMIF_MSG_FLUSH, nullptr), 0UL);
  unsigned long status = 0;
  q.next(&status);
  EXPECT_EQ(status, COMMIF_ERR_TIMEOUT);
  EXPECT_EQ(commIfIoctl(q.desc, 7, nullptr), COMMIF_ERR_UNKNOWN_CONTROL);
}

TEST(CommIfText, PutsPutcAndPrintfWriteThroughTheDescriptor) {
  QueueDescriptor q;
  ASSERT_EQ(q.status, 0);
  // Success is 1 even though no message is queued, which is why the next read has to time out.
  EXPECT_EQ(commIffputs("", q.desc), 1);
  unsigned long status = 0;
  q.next(&status);
  EXPECT_EQ(status, COMMIF_ERR_TIMEOUT) << "an empty string writes nothing";

  EXPECT_EQ(commIffputs("hello", q.desc), 1);
  EXPECT_EQ(q.next(), "hello");
  // 0x141 & 0xFF is 0x41, the letter A; the upper bits are dropped without an error.
  EXPECT_EQ(commIffputc(0x141, q.desc), 1);  // low 8 bits
  EXPECT_EQ(q.next(), "A");
  EXPECT_EQ(commIffprintf(q.desc, "%s=%d", "n", 42), 1);
  EXPECT_EQ(q.next(), "n=42");
}

TEST(CommIfText, PrintfCutsLongTextToItsBuffer) {
  QueueDescriptor q;
  ASSERT_EQ(q.status, 0);
  const std::string longText(1000, 'x');
  EXPECT_EQ(commIffprintf(q.desc, "%s", longText.c_str()), 1);
  // 299 characters and the terminating NUL fill 300 bytes. The read size of 2000 makes sure that
  // the cut comes from the print and not from the read, and the print still returned 1 for the
  // shortened text.
  EXPECT_EQ(q.next(nullptr, 2000), std::string(299, 'x'));
}

// 150 lies within the table but is not open. A caller of commIffprintf gets 1 all the same and
// cannot learn from it that the text was lost.
TEST(CommIfText, WritesToAClosedDescriptorReportFailure) {
  EXPECT_EQ(commIffputs("text", 150), -1);
  EXPECT_EQ(commIffputc('x', 150), -1);
  EXPECT_EQ(commIffprintf(150, "%d", 1), 1);  // printf hides the status
}

}  // namespace
