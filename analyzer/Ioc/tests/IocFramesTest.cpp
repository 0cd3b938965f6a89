// The link's framing core: checksums, what a first byte announces, reading one frame off a byte
// stream, and the fault window of the receive thread.
#include "IocApi.h"
#include "IocFrames.h"
#include "IocLink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

// Feeds hand-made byte strings to receiveOne in place of a serial line and checks what comes out;
// the fault window and the reply mailbox are then driven directly, with no device or receive
// thread. Bodies get their checksum from sealed, over serves the bytes through a cursor the test
// owns, and Recorded keeps whatever the sink is handed. The cursor moves on with every read, so
// one string can hold several frames, and it must be set back to 0 before another string is read.
void SetIocError(int) {}

namespace {

// Arrival order is kept within each list but not between lists, so a test can't tell whether a
// fault came before a reply.
struct Recorded : iocframe::ReceiveSink {
  void periodic(const iocPeriodicFields& f) override { frames.push_back(f); }
  // Copies the bytes; a size of 0 still adds an entry, an empty vector, so a release without data
  // can be counted.
  void reply(const std::uint8_t* bytes, std::size_t size) override { replies.emplace_back(bytes, bytes + size); }
  void fault(unsigned long status) override { faults.push_back(status); }
  std::vector<iocPeriodicFields> frames;
  std::vector<std::vector<std::uint8_t>> replies;
  std::vector<unsigned long> faults;
};

// Reads from a byte string; a read past its end returns what was there and a non-zero status.
iocframe::ByteReader over(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
  // Both captures are references: the byte string and the cursor must outlive the reader, so don't
  // pass a temporary vector.
  return [&bytes, &at](std::uint8_t* out, unsigned long count, unsigned long* got) -> unsigned long {
    const std::size_t n = std::min<std::size_t>(count, bytes.size() - at);
    // An empty vector's data() may be null, which memcpy must not be given even for zero bytes.
    if (n > 0) std::memcpy(out, bytes.data() + at, n);
    at += n;
    *got = n;
    return n == count ? 0 : 10011;
  };
}

// seal writes the sum behind the body without growing the buffer, so the two bytes are added
// first. {131, 0x0D, 0x0A} sums to 154 and gains 0x9A, 0x00, low byte first.
std::vector<std::uint8_t> sealed(std::vector<std::uint8_t> body) {
  body.resize(body.size() + 2);
  iocframe::seal(body.data(), body.size() - 2);
  return body;
}

TEST(IocFrames, RestartFrameCarriesItsSum) {
  std::uint8_t frame[3] = {RESTART_CMD};
  ASSERT_EQ(3u, iocframe::seal(frame, 1));
  EXPECT_EQ((std::vector<std::uint8_t>{0x8C, 0x8C, 0x00}), std::vector<std::uint8_t>(frame, frame + 3));
  EXPECT_EQ(0u, iocCRCCalc(frame, 0));
  const std::vector<std::uint8_t> big(300, 0xFF);
  // 300 * 255 is 76500, which leaves 10964 after the wrap.
  EXPECT_EQ(static_cast<std::uint16_t>(300 * 255), iocCRCCalc(big.data(), big.size()));  // wraps at 16 bits
}

TEST(IocFrames, FirstByteAnnouncesTheFrame) {
  struct Case {
    std::uint8_t first;
    iocframe::Kind kind;
    std::size_t length;
  };
  using K = iocframe::Kind;
  // Values sit on both sides of the range edges, such as 127/128, 159/160 and 167/168, where an
  // off-by-one would show.
  const Case cases[] = {{0, K::Periodic, 16},     {127, K::Periodic, 16},   {128, K::DataReply, 5},
                        {129, K::DataReply, 4},   {130, K::Echo, 1},        {131, K::DataReply, 5},
                        {134, K::DataReply, 4},   {135, K::DataReply, 5},   {137, K::DataReply, 6},
                        {138, K::Echo, 1},        {146, K::Echo, 1},        {147, K::Undefined, 0},
                        {148, K::Undefined, 0},   {149, K::DataReply, 5},   {150, K::Echo, 1},
                        {151, K::Echo, 1},        {152, K::Unknown, 0},     {159, K::Unknown, 0},
                        {160, K::ErrorReply, 1},  {167, K::ErrorReply, 1},  {168, K::Unknown, 0},
                        {255, K::Unknown, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.kind, iocframe::kindOf(c.first)) << int(c.first);
    EXPECT_EQ(c.length, iocframe::lengthOf(c.first)) << int(c.first);
  }
}

TEST(IocFrames, ReadsOneFrameOfEachKind) {
  const std::vector<std::uint8_t> periodic =
      sealed({5, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x21, 0x43, 0x34, 0x12, 0xA5});
  std::vector<std::uint8_t> line = periodic;
  const std::vector<std::uint8_t> word = sealed({131, 0x0D, 0x0A});
  line.insert(line.end(), word.begin(), word.end());
  line.insert(line.end(), {130, 147, 161, 155});
  std::size_t at = 0;
  const auto read = over(line, at);
  Recorded sink;
  // Six calls for six frames; a seventh would meet the end of the string and add a fault.
  for (int i = 0; i < 6; ++i) iocframe::receiveOne(read, sink);

  ASSERT_EQ(1u, sink.frames.size());
  const iocPeriodicFields& f = sink.frames[0];
  EXPECT_EQ(5, f.entry);
  EXPECT_EQ(0x0201u, f.det[0]);
  EXPECT_EQ(0x0807u, f.det[3]);
  EXPECT_EQ(0x4321u, f.detRange);
  EXPECT_EQ(0x1234u, f.adc);
  EXPECT_EQ(0xA5u, f.dIn);
  ASSERT_EQ(4u, sink.replies.size());
  EXPECT_EQ(word, sink.replies[0]);
  EXPECT_EQ((std::vector<std::uint8_t>{130}), sink.replies[1]);
  EXPECT_TRUE(sink.replies[2].empty());  // 147 releases the waiting command with nothing
  EXPECT_EQ((std::vector<std::uint8_t>{161}), sink.replies[3]);
  EXPECT_EQ((std::vector<unsigned long>{155}), sink.faults);
}

TEST(IocFrames, PeriodicFaults) {
  std::vector<std::uint8_t> bad = sealed({5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
  // Flips a bit in the sum's high byte: the body adds up to 0x0060, the frame now says 0x0160.
  bad.back() ^= 1;
  std::size_t at = 0;
  Recorded sink;
  iocframe::receiveOne(over(bad, at), sink);
  EXPECT_TRUE(sink.frames.empty());
  EXPECT_EQ((std::vector<unsigned long>{IOC_PERIODIC_CRC_ERROR}), sink.faults);

  const std::vector<std::uint8_t> cut = {5, 1, 2, 3};
  at = 0;
  iocframe::receiveOne(over(cut, at), sink);
  // The sink is shared by all three parts, so the counts add up: bad sum, cut frame, empty line.
  EXPECT_EQ(2u, sink.faults.size());
  const std::vector<std::uint8_t> none;
  at = 0;
  iocframe::receiveOne(over(none, at), sink);
  EXPECT_EQ(3u, sink.faults.size());
  EXPECT_TRUE(sink.replies.empty());
}

TEST(IocFrames, ShortReplyHandsOnOnlyWhatCame) {
  // 137 announces six bytes and three come. Unlike a cut periodic frame this is no fault; the
  // receiver of the reply has to check the length.
  const std::vector<std::uint8_t> cut = {137, 0x11, 0x13};
  std::size_t at = 0;
  Recorded sink;
  iocframe::receiveOne(over(cut, at), sink);
  ASSERT_EQ(1u, sink.replies.size());
  EXPECT_EQ(cut, sink.replies[0]);
  EXPECT_TRUE(sink.faults.empty());
}

TEST(IocFaultHistory, FiveFaultsWithin120SecondsEndTheLink) {
  struct Case {
    std::vector<long long> times;
    bool ends;
  };
  // The newest five faults count: a span of 119 ends the link, 120 does not. In the last case 50
  // to 203 is too wide, then 204 makes it 200 to 204.
  const Case cases[] = {{{0, 1, 2, 3}, false},
                        {{0, 1, 2, 3, 4}, true},
                        {{0, 30, 60, 90, 119}, true},
                        {{0, 30, 60, 90, 120}, false},
                        {{0, 50, 200, 201, 202, 203}, false},
                        {{0, 50, 200, 201, 202, 203, 204}, true}};
  for (const Case& c : cases) {
    ioclink::FaultHistory history;
    bool ended = false;
    long long span = 0;
    // Only the answer to the last fault is kept.
    for (long long t : c.times) ended = history.add(t, &span);
    EXPECT_EQ(c.ends, ended) << c.times.size() << " faults, last " << c.times.back();
  }
}

TEST(IocReplyMailbox, KeepsTheNewestTenAndDrains) {
  ioclink::ReplyMailbox box;
  // Posts 0 to 11; 0 and 1 are pushed out, so the wait takes 2 and nine remain to drain.
  for (std::uint8_t i = 0; i < 12; ++i) box.post(&i, 1);
  std::uint8_t out[6] = {};
  std::size_t got = 0;
  ASSERT_EQ(0u, box.wait(out, sizeof out, &got, std::chrono::milliseconds(10)));
  EXPECT_EQ(2, out[0]);
  EXPECT_EQ(9u, box.drain());
  EXPECT_NE(0u, box.wait(out, sizeof out, &got, std::chrono::milliseconds(10)));
}

}  // namespace
