// The recording stand-in itself: its program tables and its data-stream schedule on the test clock,
// which the transfer tests of the method tables and of the data-stream loop rely on. Called straight
// through the library's own names, as the binding calls them.
#include "FakeClientTestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using UL = unsigned long;

// The fake's functions under test, looked up on the copy the control API uses.
struct FakeCalls {
  UL (*establish)(UL, char*, char*, UL*) = nullptr;
  UL (*preset)(UL, UL, UL, UL) = nullptr;
  UL (*insert)(UL, UL, UL, UL, UL) = nullptr;
  UL (*info)(UL, UL, UL, UL, UL*, UL*) = nullptr;
  UL (*streamConnect)(char*, char*, UL*) = nullptr;
  // Each of the four channels has a value pointer followed by a flag pointer, and the sequence
  // number comes last. Returns 0 for a sample and -1 when none is due.
  int (*read)(UL, UL*, int*, UL*, int*, UL*, int*, UL*, int*, UL*) = nullptr;
  // Returns how many entries the table holds, not how many were copied.
  int (*entries)(UL, UL, UL*, int) = nullptr;
  void (*queue)(UL, const UL*, const int*, UL) = nullptr;
  void (*clock)(UL) = nullptr;

  // Does not report a name that is missing; its pointer stays null and complete() finds it.
  explicit FakeCalls(void* lib) {
    find(lib, establish, "EstablishConnection");
    find(lib, preset, "PresetProgram");
    find(lib, insert, "InsertProgramStep");
    find(lib, info, "ReadProgramInfo");
    find(lib, streamConnect, "DataStreamConnect");
    find(lib, read, "DataStreamRead");
    find(lib, entries, "FakeClient_ProgramEntries");
    find(lib, queue, "FakeClient_QueueSample");
    find(lib, clock, "FakeClient_SetClock");
  }
  bool complete() const {
    return establish && preset && insert && info && streamConnect && read && entries && queue && clock;
  }
  template <class F>
  static void find(void* lib, F& f, const char* name) {
    // dlsym knows only the name, so nothing checks the signature: the member's declared type must
    // match the library's function exactly.
    f = reinterpret_cast<F>(::dlsym(lib, name));
  }
};

class FakeItself : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(fake_.lib, nullptr) << ::dlerror();
    ASSERT_TRUE(calls_.complete());
  }
  UL connect() {
    // Writable arrays, because the function takes char* and a string literal cannot be passed
    // there.
    char name[] = "Lumbrel", password[] = "";
    UL h = 0;
    // EXPECT and not ASSERT, which can only be used in functions that return void.
    EXPECT_EQ(calls_.establish(0, name, password, &h), 0u);
    return h;
  }
  std::vector<UL> table(UL channel, UL program) const {
    // Asks first with no buffer to learn the count, then calls again with a buffer of just that
    // size.
    std::vector<UL> out(static_cast<std::size_t>(calls_.entries(channel, program, nullptr, 0)));
    calls_.entries(channel, program, out.data(), static_cast<int>(out.size()));
    return out;
  }

  fakeclient::Control fake_{FAKE_CLIENT};
  // Must stay below fake_, since it is initialised from the library handle that fake_ opens.
  FakeCalls calls_{fake_.lib};
};

// ---- program tables

// One call on the tables. Fill inserts the entries 1 to `entry` in turn, each expected to return
// `status` until the table is full, then 16 for the rest.
struct TableOp {
  enum Kind { Preset, Insert, Fill, InsertClosed, PresetClosed, Override, Clear } kind;
  // The meaning of entry depends on the kind: the entry number for an insert, the number of
  // inserts for Fill, and the status to script for Override. Override and Clear do not look at
  // status.
  UL channel, program, entry, status;
};
using Tables = std::map<std::pair<UL, UL>, std::vector<UL>>;

struct TableCase {
  const char* name;
  std::vector<TableOp> ops;
  Tables expected;  // (channel, program) -> entries; every other table of channels 1-4, programs 0-2 empty
};

TEST_F(FakeItself, ProgramTablesFollowPresetAndInsertPerChannelAndProgram) {
  using K = TableOp::Kind;
  const std::vector<TableCase> cases = {
      {"entries kept in the order inserted",
       {{K::Preset, 1, 0, 0, 0}, {K::Insert, 1, 0, 1, 0}, {K::Insert, 1, 0, 2, 0}, {K::Insert, 1, 0, 3, 0}},
       {{{1, 0}, {1, 2, 3}}}},
      {"a preset empties its own table only",
       {{K::Insert, 1, 0, 7, 0}, {K::Insert, 1, 1, 8, 0}, {K::Insert, 2, 1, 9, 0}, {K::Insert, 1, 1, 10, 0},
        {K::Preset, 1, 1, 0, 0}, {K::Insert, 1, 1, 1, 0}},
       {{{1, 0}, {7}}, {{1, 1}, {1}}, {{2, 1}, {9}}}},
      {"an insert without a preset appends",
       {{K::Insert, 3, 2, 5, 0}, {K::Insert, 3, 2, 6, 0}},
       {{{3, 2}, {5, 6}}}},
      {"the hundredth entry fits, the next is refused with 16",
       {{K::Preset, 4, 2, 0, 0}, {K::Fill, 4, 2, 101, 0}},
       {{{4, 2}, [] {
          std::vector<UL> v;
          for (UL k = 1; k <= 100; ++k) v.push_back(k);
          return v;
        }()}}},
      {"program 3 is refused with 20 and changes nothing",
       {{K::Insert, 1, 2, 4, 0}, {K::Preset, 1, 3, 0, 20}, {K::Insert, 1, 3, 1, 20}},
       {{{1, 2}, {4}}}},
      {"a closed handle gets 6 and changes nothing",
       {{K::Insert, 2, 0, 4, 0}, {K::PresetClosed, 2, 0, 0, 6}, {K::InsertClosed, 2, 0, 5, 6}},
       {{{2, 0}, {4}}}},
      {"a scripted status is returned and the table left alone",
       {{K::Insert, 2, 2, 1, 0}, {K::Override, 0, 0, 22, 0}, {K::Insert, 2, 2, 2, 22}, {K::Clear, 0, 0, 0, 0},
        {K::Insert, 2, 2, 3, 0}},
       {{{2, 2}, {1, 3}}}},
  };
  for (const TableCase& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    const UL h = connect();
    // A number connect() did not return in this case, standing for a handle that is not open.
    const UL closed = h + 100;
    for (const TableOp& op : c.ops) {
      switch (op.kind) {
        case K::Preset:
          EXPECT_EQ(calls_.preset(h, 0, op.channel, op.program), op.status);
          break;
        case K::PresetClosed:
          EXPECT_EQ(calls_.preset(closed, 0, op.channel, op.program), op.status);
          break;
        case K::Insert:
          EXPECT_EQ(calls_.insert(h, 0, op.channel, op.program, op.entry), op.status) << op.entry;
          break;
        case K::InsertClosed:
          EXPECT_EQ(calls_.insert(closed, 0, op.channel, op.program, op.entry), op.status);
          break;
        case K::Fill:
          // With 101 inserts, 1 to 100 return the expected status and the last returns 16, leaving
          // 100 entries in the table.
          for (UL k = 1; k <= op.entry; ++k)
            EXPECT_EQ(calls_.insert(h, 0, op.channel, op.program, k), k <= 100 ? op.status : 16u) << k;
          break;
        case K::Override:
          // Scripts the result for the function as a whole, so inserts into any table get it until
          // Clear.
          fake_.SetResult("InsertProgramStep", static_cast<long>(op.entry));
          break;
        case K::Clear:
          fake_.ClearResult("InsertProgramStep");
          break;
      }
    }
    // Looks at all twelve tables, not just those the case names, so an entry that landed under
    // another channel or program is found.
    for (UL channel = 1; channel <= 4; ++channel) {
      for (UL program = 0; program <= 2; ++program) {
        SCOPED_TRACE("channel " + std::to_string(channel) + " program " + std::to_string(program));
        const auto e = c.expected.find({channel, program});
        const std::vector<UL> want = e == c.expected.end() ? std::vector<UL>{} : e->second;
        EXPECT_EQ(table(channel, program), want);
        // 999 matches neither a possible total nor the maximum of 100, so an output that was not
        // written is noticed.
        UL total = 999, maximum = 999;
        EXPECT_EQ(calls_.info(h, 0, channel, program, &total, &maximum), 0u);
        EXPECT_EQ(total, want.size());
        EXPECT_EQ(maximum, 100u);
      }
    }
    // Program 3 and the closed handle are both refused, and one pair of variables serves both
    // calls: it must still hold 999 after the second.
    UL total = 999, maximum = 999;
    EXPECT_EQ(calls_.info(h, 0, 1, 3, &total, &maximum), 20u);
    EXPECT_EQ(calls_.info(closed, 0, 1, 0, &total, &maximum), 6u);
    EXPECT_EQ(total, 999u);
    EXPECT_EQ(maximum, 999u);
  }
}

TEST_F(FakeItself, ProgramEntriesCopyWhatFitsAndCountAll) {
  const UL h = connect();
  for (UL k = 1; k <= 5; ++k) ASSERT_EQ(calls_.insert(h, 0, 2, 1, 10 * k), 0u);
  UL out[3] = {0, 0, 0};
  UL guard = 77;  // right behind the buffer: nothing is written past its size
  // Both members have the same type, so after lies directly behind the buffer, and a third entry,
  // 30, written there would replace the 77.
  struct {
    UL buffer[2];
    UL after;
  } two{{0, 0}, guard};
  // The answer is 5 although only two entries fit, which is how a caller learns the size it needs.
  EXPECT_EQ(calls_.entries(2, 1, two.buffer, 2), 5);
  EXPECT_EQ(two.buffer[0], 10u);
  EXPECT_EQ(two.buffer[1], 20u);
  EXPECT_EQ(two.after, guard);
  EXPECT_EQ(calls_.entries(2, 1, out, 3), 5);
  EXPECT_EQ(out[2], 30u);
  fake_.Reset();
  // The query takes no handle, so it can be made after the reset without connecting again.
  EXPECT_EQ(calls_.entries(2, 1, out, 3), 0);
}

// ---- the data-stream schedule

// A read at a clock time: the sequence numbers expected in turn (then -1), or none when nothing is due.
struct ReadAt {
  UL clock;
  // An empty list means that the first read at this time must already return -1.
  std::vector<UL> sequences;
  UL handle = 1;  // 1 reads on the stream's handle, 0 on none
};
struct Scheduled {
  UL at, sequence;
};
// The reads of a case run in order on one queue, so a sample taken by one is gone for the next.
// Their clock times never go backwards.
struct ScheduleCase {
  const char* name;
  std::vector<Scheduled> samples;
  std::vector<ReadAt> reads;
};

TEST_F(FakeItself, DataStreamReadGivesEachSampleOnceItsTimeHasCome) {
  const std::vector<ScheduleCase> cases = {
      {"nothing queued", {}, {{0, {}}, {1000000, {}}}},
      {"not before its time, then once",
       {{250, 0}},
       {{0, {}}, {249, {}}, {250, {0}}, {10000, {}}}},
      {"those due come oldest first, one a call; the later one waits",
       {{0, 0}, {10, 1}, {10, 2}, {30, 3}},
       {{10, {0, 1, 2}}, {29, {}}, {30, {3}}}},
      {"a late clock delivers all that are due",
       {{10, 7}, {20, 8}, {30, 9}},
       {{100, {7, 8, 9}}}},
      {"the queue's order holds: an earlier time queued behind a later one waits for it",
       {{40, 5}, {20, 6}},
       {{30, {}}, {40, {5, 6}}}},
      {"handle 0 gets nothing and leaves the sample for the stream",
       {{0, 3}},
       {{5, {}, 0}, {5, {3}}}},
  };
  for (const ScheduleCase& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    char name[] = "LKDLL", password[] = "";
    UL stream = 0;
    ASSERT_EQ(calls_.streamConnect(name, password, &stream), 0u);
    for (const Scheduled& s : c.samples) {
      // Each channel's value and flag differ, so one landing in another's place shows.
      const UL data[4] = {s.sequence * 10 + 1, s.sequence * 10 + 2, s.sequence * 10 + 3, s.sequence * 10 + 4};
      // The last flag follows the sequence number, odd for valid, so a flag kept from the previous
      // sample is noticed too.
      const int valid[4] = {1, 0, 1, static_cast<int>(s.sequence % 2)};
      calls_.queue(s.at, data, valid, s.sequence);
    }
    for (const ReadAt& r : c.reads) {
      SCOPED_TRACE("clock " + std::to_string(r.clock));
      calls_.clock(r.clock);
      // Handle 0 reads while a sample is already due, so its -1 comes from the handle and not from
      // the clock.
      const UL h = r.handle == 0 ? 0 : stream;
      for (const UL want : r.sequences) {
        UL d[4] = {99, 99, 99, 99}, seq = 99;
        int v[4] = {9, 9, 9, 9};
        ASSERT_EQ(calls_.read(h, &d[0], &v[0], &d[1], &v[1], &d[2], &v[2], &d[3], &v[3], &seq), 0);
        EXPECT_EQ(seq, want);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(d[k], want * 10 + static_cast<UL>(k) + 1) << k;
        EXPECT_EQ(v[0], 1);
        EXPECT_EQ(v[1], 0);
        EXPECT_EQ(v[2], 1);
        EXPECT_EQ(v[3], static_cast<int>(want % 2));
      }
      // One read more than there are samples due: it must return -1 and leave the outputs as they
      // were.
      UL d[4] = {99, 99, 99, 99}, seq = 99;
      int v[4] = {9, 9, 9, 9};
      EXPECT_EQ(calls_.read(h, &d[0], &v[0], &d[1], &v[1], &d[2], &v[2], &d[3], &v[3], &seq), -1);
      EXPECT_EQ(seq, 99u);
      EXPECT_EQ(d[0], 99u);
      EXPECT_EQ(v[3], 9);
    }
  }
}

// The library writes only the outputs it is given; so does its stand-in.
TEST_F(FakeItself, DataStreamReadSkipsTheOutputsNotGiven) {
  char name[] = "LKDLL", password[] = "";
  UL stream = 0;
  ASSERT_EQ(calls_.streamConnect(name, password, &stream), 0u);
  const UL data[4] = {11, 12, 13, 14};
  const int valid[4] = {1, 1, 0, 1};
  calls_.queue(0, data, valid, 40);
  // Two samples, since each successful read uses one up. Both are queued for time 0 and are due
  // without setting the clock.
  calls_.queue(0, data, valid, 41);
  UL seq = 0, third = 0;
  // Asks for the sequence number alone; the sample still counts as delivered, and the next read
  // gets the second one.
  EXPECT_EQ(calls_.read(stream, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &seq), 0);
  EXPECT_EQ(seq, 40u);
  // Starts at 9 because the expected flag is 0, which would otherwise look the same as an output
  // that was not written.
  int thirdValid = 9;
  EXPECT_EQ(calls_.read(stream, nullptr, nullptr, nullptr, nullptr, &third, &thirdValid, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(third, 13u);
  EXPECT_EQ(thirdValid, 0);
}

}  // namespace
