// Socket descriptors against a real netcat peer on loopback.
#include "commIf.h"

#include "ChildProcess.h"
#include "CommTestSupport.h"
#include "PortRange.h"
#include "osxNet.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

namespace {

// A netcat listening on loopback, and a socket descriptor connected to it.
class NetPeer : public ::testing::Test {
 protected:
  // Netcat needs a moment before it listens, so the connect is retried. If it never succeeds,
  // gtest skips the test body but still runs TearDown, which therefore checks what exists.
  void SetUp() override {
    port_ = testsupport::freeTcpPort();
    nc_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/usr/bin/nc", "-l", "127.0.0.1", std::to_string(port_)});
    const std::string addr = "127.0.0.1:" + std::to_string(port_);
    ASSERT_TRUE(eventually([&] { return osxOpenSocket(socket_, addr.c_str()) == 0; })) << nc_->err();
  }
  // The descriptor goes first, then the socket it uses. An existing socket handed to commIfOpen
  // stays with the fixture, which has to release it.
  void TearDown() override {
    if (desc_ >= 0) commIfClose(desc_);
    if (socket_) osxCloseSocketAndRelease(socket_);
  }
  // Overwrites desc_, so a test that opens twice must close the first descriptor itself.
  void open(asciiTanslate_t mode) {
    commIfDevParams_t p{};
    p.devType = eNET;
    p.u.netParams.connType = eEXISTING;
    p.u.netParams.hSocket = socket_;
    p.u.netParams.ulOptionEnable = 1;
    p.u.netParams.TxTranslateMode = mode;
    ASSERT_EQ(commIfOpen(&desc_, &p, "test_net"), 0);
  }
  unsigned long write(const std::string& bytes, unsigned long* count, std::size_t* transferred = nullptr) {
    // commIfWrite takes a non-const pointer, hence the cast. Data and length are passed apart, so
    // NUL bytes go through.
    return commIfWrite(desc_, reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.data())), bytes.size(), count,
                       nullptr, transferred);
  }
  // Waits until netcat has printed exactly `want` (and nothing else).
  bool peerPrinted(const std::string& want) {
    // The wait ends as soon as enough bytes have come; the whole output is then compared, so
    // surplus bytes fail the check as well.
    return eventually([&] { return nc_->out().size() >= want.size(); }, 3000) && nc_->out() == want;
  }

  int port_ = 0;
  std::unique_ptr<testsupport::ChildProcess> nc_;
  osxHANDLE socket_ = nullptr;
  int desc_ = -1;
};

TEST_F(NetPeer, NewlinesBecomeCrLfOnTheWire) {
  open(eNLtoCRLF);
  struct Case {
    std::string in;
    std::string wire;
  };
  const Case cases[] = {
      {"A\nB", "A\r\nB"},
      {"\n", "\r\n"},
      {"\n\nx\n", "\r\n\r\nx\r\n"},
      {"no newline", "no newline"},
      {"", ""},
  };
  // Netcat's output is one stream over all cases, so the expected text grows with each and is
  // compared once at the end.
  std::string expected;
  for (const Case& c : cases) {
    // Starts at 99 so that the empty case must set it to 0. For "A\nB" it must be 3, although 4
    // bytes go over the wire.
    unsigned long n = 99;
    std::size_t transferred = 0;
    EXPECT_EQ(write(c.in, &n, &transferred), 0UL) << c.in;
    EXPECT_EQ(n, c.in.size()) << "the caller's bytes, not the wire bytes";
    expected += c.wire;
  }
  EXPECT_TRUE(peerPrinted(expected)) << nc_->out();
}

TEST_F(NetPeer, UntranslatedBytesPassAsTheyAre) {
  open(eNoTranslate);
  // The explicit length of 7 keeps the NUL and the byte after it; without it the string would end
  // at the NUL.
  const std::string bytes("a\nb\r\n\0\xff", 7);
  unsigned long n = 0;
  EXPECT_EQ(write(bytes, &n), 0UL);
  EXPECT_EQ(n, 7UL);
  EXPECT_TRUE(peerPrinted(bytes));
}

TEST_F(NetPeer, ReadTakesExactlyTheCountOrFailsAfterThreeSeconds) {
  open(eNoTranslate);
  nc_->writeStdin("abcdefgh");
  unsigned char buf[10] = {};
  unsigned long n = 0;
  EXPECT_EQ(commIfRead(desc_, buf, 4, &n), 0UL);
  EXPECT_EQ(n, 4UL);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 4), "abcd");

  Elapsed t;
  n = 99;
  // Four bytes do arrive, but the count is reported as 0: a read that cannot be filled gives the
  // caller no partial result.
  EXPECT_EQ(commIfRead(desc_, buf, 10, &n), COMMIF_ERR_DEVICE_FAILURE);  // only "efgh" comes
  EXPECT_EQ(n, 0UL);
  EXPECT_GE(t.ms(), 2900);
  EXPECT_LT(t.ms(), 5000);
}

TEST_F(NetPeer, LineReadEchoesAndStopsAtTheBufferSize) {
  open(eNoTranslate);
  // The literal is cut at 20 bytes, the NUL is added on its own, and "after" follows. A literal
  // without a length would stop at the NUL.
  nc_->writeStdin(std::string("hello\nabcdefghij\nnul", 20) + std::string(1, '\0') + "after\n");
  char line[64];
  EXPECT_EQ(commifNetfgets(line, sizeof line, desc_), 1);
  EXPECT_STREQ(line, "hello");
  // Five bytes hold four characters and the terminating NUL, so the line is cut after "abcd".
  char small[5];
  EXPECT_EQ(commifNetfgets(small, sizeof small, desc_), 1);
  EXPECT_STREQ(small, "abcd");
  EXPECT_EQ(commifNetfgets(line, sizeof line, desc_), 1);
  EXPECT_STREQ(line, "efghij") << "the rest of the line is the next read";
  EXPECT_EQ(commifNetfgets(line, sizeof line, desc_), 1);
  EXPECT_STREQ(line, "nul") << "a NUL byte ends the line";
  EXPECT_EQ(commifNetfgets(line, sizeof line, desc_), 1);
  EXPECT_STREQ(line, "after");
  // Every byte is echoed; a newline is answered with a carriage return as well.
  const std::string echo = std::string("hello\n\rabcdefghij\n\rnul", 22) + std::string(1, '\0') + "after\n\r";
  EXPECT_TRUE(peerPrinted(echo)) << nc_->out();
}

TEST_F(NetPeer, LineReadEndsWhenThePeerGoes) {
  open(eNoTranslate);
  nc_->writeStdin("partial");
  nc_->closeStdin();
  nc_->signal(SIGTERM);
  char line[64] = "x";
  EXPECT_EQ(commifNetfgets(line, sizeof line, desc_), -1);
  // How much of the text arrived before the end is open, so any beginning of "partial" passes,
  // even an empty one. The "x" put in beforehand does not.
  EXPECT_EQ(std::string(line), std::string("partial").substr(0, std::strlen(line)));
  EXPECT_EQ(commifNetfgets(line, sizeof line, 150), -1) << "not a socket descriptor";
}

TEST_F(NetPeer, WritesToAVanishedPeerReportFailure) {
  for (asciiTanslate_t mode : {eNoTranslate, eNLtoCRLF}) {
    // The same socket serves both modes: closing the descriptor leaves it open, and the second
    // pass starts with the peer already dead.
    if (desc_ >= 0) commIfClose(desc_);
    open(mode);
    nc_->signal(SIGKILL);
    nc_->wait(std::chrono::milliseconds(2000));
    unsigned long rc = 0;
    unsigned long n = 0;
    const std::string block(4096, 'x');
    // The first writes to a dead peer can still succeed, because the kernel takes the bytes before
    // it learns of the loss. Hence up to 200 tries, 5 ms apart, about a second in all.
    for (int i = 0; i < 200 && rc == 0; ++i) {
      rc = write(block + "\n", &n);
      if (rc == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(rc, COMMIF_ERR_NOT_OPEN) << mode;
    EXPECT_EQ(n, 0UL) << mode;
  }
}

}  // namespace
