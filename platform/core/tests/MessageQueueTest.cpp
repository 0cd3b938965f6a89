/*
 * Tests the osxMsg queue calls: capacity, blocking, timeouts, order, flushing, deletion and null
 * handles. The fixture holds a single handle that make() fills and TearDown deletes, so a test
 * that deletes the queue itself has to set the handle back to null. Where one side must block, a
 * second thread takes that side, and a short sleep gives it time to get there before the test goes
 * on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "Elapsed.h"
#include "CapturedLog.h"
#include "NameTable.h"
#include "osxMessage.h"

using testsupport::Elapsed;

namespace {

class MessageQueueTest : public ::testing::Test {
 protected:
  // Overwrites queue_, so an earlier queue must be deleted first. It returns void because
  // ASSERT_EQ leaves the function with a plain return.
  void make(unsigned long size) { ASSERT_EQ(osxMsgQueueInit(size, 0, &queue_, "q_test"), 0u); }
  void TearDown() override {
    if (queue_ != nullptr) osxMsgQueueDelete(queue_);
  }
  osxHANDLE queue_ = nullptr;
};

TEST_F(MessageQueueTest, CapacityCountsBytesAndTheSenderBlocksAtTheMark) {
  // Four messages of 112 bytes fill the 448 bytes exactly, so the fifth has no room.
  make(448);
  std::vector<unsigned char> msg(112, 0xAB);
  long inQueue = -1;
  for (int i = 1; i <= 4; ++i) {
    Elapsed t;
    ASSERT_EQ(osxMsgSend(queue_, msg.data(), msg.size(), &inQueue), 0u);
    // The reported fill is in messages, 1 to 4, although the capacity is in bytes.
    EXPECT_EQ(inQueue, i);
    EXPECT_LT(t.ms(), 1000);  // a send that blocked here would wait for good
  }
  std::atomic<bool> fifthSent{false};
  std::thread sender([&] {
    long n = 0;
    osxMsgSend(queue_, msg.data(), msg.size(), &n);
    fifthSent = true;
  });
  osxSleep(150);
  EXPECT_FALSE(fifthSent) << "the fifth message passed a full queue";

  unsigned char buf[112];
  unsigned long got = 0;
  // Taking one message frees 112 bytes and lets the fifth send finish; without that the join below
  // would hang.
  ASSERT_EQ(osxMsgRecv(queue_, buf, sizeof(buf), &got, 1000), 0u);
  sender.join();
  EXPECT_TRUE(fifthSent);
}

TEST_F(MessageQueueTest, ShortBufferGetsTheHeadOfTheMessageAndTheRestIsLost) {
  make(1024);
  const char first[] = "0123456789ABCDEFGHIJ";  // 20 bytes
  const char second[] = "next";
  osxMsgSend(queue_, const_cast<char*>(first), 20, nullptr);
  osxMsgSend(queue_, const_cast<char*>(second), 4, nullptr);

  char buf[32] = {};
  unsigned long n = 0;
  ASSERT_EQ(osxMsgRecv(queue_, buf, 10, &n, 100), 0u);
  EXPECT_EQ(n, 10u);
  EXPECT_EQ(std::string(buf, n), "0123456789");
  // The buffer began as zeros, so a zero here shows that nothing was written past the 10 bytes
  // asked for.
  EXPECT_EQ(buf[10], '\0');
  // This returns the second message, not the remaining "ABCDEFGHIJ" of the first.
  ASSERT_EQ(osxMsgRecv(queue_, buf, sizeof(buf), &n, 100), 0u);
  EXPECT_EQ(std::string(buf, n), "next");
}

TEST_F(MessageQueueTest, EmptyQueueTimesOutAndLeavesBufferAndCountAlone) {
  make(64);
  char buf[4] = {'a', 'b', 'c', 'd'};
  // 77 and "abcd" are markers: if they survive, the failed receive wrote to neither output.
  unsigned long n = 77;
  Elapsed t;
  EXPECT_EQ(osxMsgRecv(queue_, buf, sizeof(buf), &n, 50), static_cast<unsigned long>(OSX_ERR_QUEUE_RECEIVE));
  EXPECT_GE(t.ms(), 45);
  EXPECT_LT(t.ms(), 500);
  EXPECT_EQ(n, 77u);
  EXPECT_EQ(std::string(buf, 4), "abcd");
}

TEST_F(MessageQueueTest, UnlimitedTimeoutsWaitForTheMessage) {
  // A timeout of 0 means waiting without limit, not polling once.
  for (unsigned long timeOut : {0UL, OSX_INFINITE_TIMEOUT}) {
    make(64);
    std::thread sender([&] {
      osxSleep(150);
      char m[3] = {'x', 'y', 'z'};
      osxMsgSend(queue_, m, 3, nullptr);
    });
    char buf[8];
    unsigned long n = 0;
    Elapsed t;
    EXPECT_EQ(osxMsgRecv(queue_, buf, sizeof(buf), &n, timeOut), 0u) << timeOut;
    // The message is sent after about 150 ms, so a receive that returned at once would fail here.
    EXPECT_GE(t.ms(), 100) << timeOut;
    EXPECT_EQ(n, 3u);
    sender.join();
    // Each pass makes its own queue, and the sender must be joined before its queue goes away.
    osxMsgQueueDelete(queue_);
    queue_ = nullptr;
  }
}

TEST_F(MessageQueueTest, MessagesArriveInTheOrderSent) {
  make(256);
  constexpr int kCount = 2000;
  std::thread sender([&] {
    // With 4-byte ints the queue holds 64 messages, so the sender has to wait whenever it gets
    // that far ahead. The same variable is sent each time, so the values arrive intact only if the
    // queue copies the bytes.
    for (int i = 0; i < kCount; ++i) osxMsgSend(queue_, &i, sizeof(i), nullptr);
  });
  for (int i = 0; i < kCount; ++i) {
    int value = -1;
    unsigned long n = 0;
    ASSERT_EQ(osxMsgRecv(queue_, &value, sizeof(value), &n, 2000), 0u);
    ASSERT_EQ(value, i);
  }
  sender.join();
}

TEST_F(MessageQueueTest, FlushDiscardsQueuedMessages) {
  make(256);
  char m[8] = {};
  osxMsgSend(queue_, m, sizeof(m), nullptr);
  osxMsgSend(queue_, m, sizeof(m), nullptr);
  EXPECT_EQ(osxMsgQueueFlush(queue_), 0u);
  unsigned long n = 0;
  EXPECT_EQ(osxMsgRecv(queue_, m, sizeof(m), &n, 20), static_cast<unsigned long>(OSX_ERR_QUEUE_RECEIVE));
}

TEST_F(MessageQueueTest, DeleteReleasesAWaitingReceiver) {
  make(64);
  // Starts at 0, the success value, so the error expected below can only come from the receive.
  std::atomic<unsigned long> result{0};
  std::thread receiver([&] {
    char buf[8];
    unsigned long n = 0;
    result = osxMsgRecv(queue_, buf, sizeof(buf), &n, 0);
  });
  osxSleep(100);
  EXPECT_EQ(osxMsgQueueDelete(queue_), 0u);
  // Keeps TearDown from deleting the queue a second time.
  queue_ = nullptr;
  receiver.join();
  EXPECT_EQ(result.load(), static_cast<unsigned long>(OSX_ERR_QUEUE_RECEIVE));
}

TEST_F(MessageQueueTest, NullHandles) {
  testsupport::ProcessLogCapture log;
  char buf[4] = {'k', 'e', 'e', 'p'};
  unsigned long n = 5;
  // Sending to a null handle reports success and leaves a log line as the only sign.
  EXPECT_EQ(osxMsgSend(nullptr, buf, 4, nullptr), 0u);
  EXPECT_EQ(log.lines().size(), 1u);
  // A receive from nothing is an error, not a success without data.
  EXPECT_EQ(osxMsgRecv(nullptr, buf, 4, &n, 10), static_cast<unsigned long>(OSX_ERR_QUEUE_RECEIVE));
  EXPECT_EQ(n, 5u);
  EXPECT_EQ(std::string(buf, 4), "keep");
  EXPECT_EQ(osxMsgQueueFlush(nullptr), 0u);
  EXPECT_EQ(osxMsgQueueDelete(nullptr), 0u);
  // The three calls after the send added three more lines.
  EXPECT_EQ(log.lines().size(), 4u);
}

TEST_F(MessageQueueTest, NameGoesToTheNameTable) {
  // The table is emptied first, so the name found can only come from the queue made next.
  osxNameTableInit();
  make(64);
  EXPECT_STREQ(osxNameTableGetName(queue_), "q_test");
}

}  // namespace
