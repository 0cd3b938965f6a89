// The running periodic record, its queue and the hand-over to the hardware domain.
#include "EscherThreads.h"
#include "IocShell.h"
#include "NeighbourDoubles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

void SetIocError(int) {}

namespace {

using namespace std::chrono_literals;

void drain() {
  sPeriodicData r{};
  while (GetLastPeriodicData(0, &r)) {
  }
  ResetMaxExternalEvents();
}

class PeriodicData : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPeriodicRecordHold(0);
    drain();
    doubles::reset();
  }
  void TearDown() override { SetPeriodicRecordHold(0); }
};

// A status word and an extended word (bit 7) as the IO controller alternates them between runs.
constexpr std::uint16_t kStatus = 0x20;
constexpr std::uint16_t kExtended = 0x8F;
constexpr unsigned kHold = 100;

// Both words seen once, so that only a change of either counts as one; then the model thread's
// state before it sleeps: due back within the hold (records flowing) or not.
void primeTaker(unsigned hold, bool dueBack) {
  SetPeriodicRecordHold(hold);
  IocPeriodicDataReport(1, 0, 0, 0, 0, 0, 0, kStatus);
  IocPeriodicDataReport(2, 0, 0, 0, 0, 0, 0, kExtended);
  drain();
  if (!dueBack) std::this_thread::sleep_for(std::chrono::milliseconds(hold + 20));  // the controller fell silent
  PeriodicRecordSleepBound(1000);
}

// Which records wake the model thread: all of them during a run or while it sleeps long; between
// runs only a change of the digital inputs (a run start, a contactor, a power failure).
TEST_F(PeriodicData, BetweenRunsOnlyAChangedInputWakesTheModelThread) {
  struct Case {
    const char* what;
    unsigned hold;
    bool dueBack;
    std::vector<std::uint16_t> digital;
    unsigned long wakes;
  };
  const std::vector<std::uint16_t> steady = {kStatus, kExtended, kStatus, kExtended, kStatus, kExtended,
                                             kStatus, kExtended, kStatus, kExtended};
  const Case cases[] = {
      {"during a run", 0, true, steady, 10},
      {"between runs, records flowing", kHold, true, steady, 0},
      {"between runs, after a silence", kHold, false, steady, 10},
      {"run-start bit once and gone again", kHold, true, {kStatus, kExtended, kStatus | 0x40, kExtended, kStatus}, 2},
      {"a detector's limit bit in the extended word", kHold, true, {kStatus, kExtended, kStatus, 0x8E, kStatus}, 1},
      {"the contactor closes and stays closed", kHold, true, {kStatus | 0x10, kExtended, kStatus | 0x10, kExtended}, 1},
  };
  for (const Case& c : cases) {
    primeTaker(c.hold, c.dueBack);
    const unsigned long before = Escher_WakeCount();
    for (std::uint16_t d : c.digital) IocPeriodicDataReport(3, 0, 0, 0, 0, 0, 0, d);
    EXPECT_EQ(c.wakes, Escher_WakeCount() - before) << c.what;
    sPeriodicData r{};
    std::size_t taken = 0;
    while (GetLastPeriodicData(0, &r)) ++taken;
    EXPECT_EQ(c.digital.size(), taken) << c.what << ": every record is still queued";
    // Back to the steady words for the next case.
    IocPeriodicDataReport(1, 0, 0, 0, 0, 0, 0, kStatus);
    IocPeriodicDataReport(2, 0, 0, 0, 0, 0, 0, kExtended);
    drain();
  }
}

TEST_F(PeriodicData, TheModelThreadSleepsAtMostTheHoldWhileRecordsFlow) {
  struct Case {
    const char* what;
    unsigned hold;
    bool flowing;
    unsigned wanted;
    unsigned bound;
  };
  const Case cases[] = {
      {"during a run", 0, true, 1000, 1000},
      {"between runs, records flowing", kHold, true, 1000, kHold},
      {"between runs, a timer due sooner", kHold, true, 40, 40},
      {"between runs, the controller silent", kHold, false, 1000, 1000},
  };
  for (const Case& c : cases) {
    SetPeriodicRecordHold(c.hold);
    IocPeriodicDataReport(4, 0, 0, 0, 0, 0, 0, kStatus);
    drain();
    if (!c.flowing) std::this_thread::sleep_for(std::chrono::milliseconds(c.hold + 20));
    EXPECT_EQ(c.bound, PeriodicRecordSleepBound(c.wanted)) << c.what;
  }
}

TEST(PeriodicRecordHold, OnlyBetweenRuns) {
  const SYS_RUNMODE_STATE_t running[] = {SYS_RUNMODE_STATE_RUNNING_MANUAL_e,
                                         SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e,
                                         SYS_RUNMODE_STATE_RUNNING_CALIBRATION_BLOCK_e,
                                         SYS_RUNMODE_STATE_RUNNING_VERIFICATION_BLOCK_e,
                                         SYS_RUNMODE_STATE_RECALCULATING_e,
                                         SYS_RUNMODE_STATE_EQUILIBRATING_STREAM_e};
  for (SYS_RUNMODE_STATE_t mode : running) EXPECT_EQ(0u, PeriodicRecordHoldFor(mode)) << mode;
  // Not longer than the loop's own longest wait for a record.
  EXPECT_GT(PeriodicRecordHoldFor(SYS_RUNMODE_STATE_IDLE_e), 0u);
  EXPECT_LE(PeriodicRecordHoldFor(SYS_RUNMODE_STATE_IDLE_e), 100u);
}

// A taker that sleeps as the model thread does, fed at the IO controller's pace (a frame every
// 10 ms) for 0.4 s: between runs it wakes about once per hold, during a run once per record;
// either way it takes every record in order.
TEST_F(PeriodicData, BetweenRunsTheTakerCollectsPacedRecordsOncePerHold) {
  constexpr int kFrames = 40;
  struct Case {
    const char* what;
    unsigned hold;
    unsigned long minWakes, maxWakes;
  };
  const Case cases[] = {{"between runs", kHold, 1, kFrames / 4}, {"during a run", 0, kFrames * 3 / 4, kFrames}};
  for (const Case& c : cases) {
    SetPeriodicRecordHold(c.hold);
    Escher_InitializeThreading();
    std::atomic<bool> stop{false};
    unsigned long sleeps = 0;
    std::vector<std::uint32_t> ids;
    std::thread taker([&] {
      sPeriodicData r{};
      while (!stop.load()) {
        const unsigned bound = PeriodicRecordSleepBound(1000);
        while (GetLastPeriodicData(0, &r)) ids.push_back(r.dId);
        if (ids.size() == kFrames) break;
        Escher_nonbusy_wait(0, bound);
        ++sleeps;
      }
    });
    auto due = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) {
      due += 10ms;
      std::this_thread::sleep_until(due);
      IocPeriodicDataReport(i, 0, 0, 0, 0, 0, 0, i % 2 == 0 ? kStatus : kExtended);
    }
    // The last records are collected by the taker's own bounded sleep, without a wake.
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (ids.size() < kFrames && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    stop = true;
    Escher_nonbusy_wake(0);
    taker.join();
    ASSERT_EQ(static_cast<std::size_t>(kFrames), ids.size()) << c.what;
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(static_cast<std::uint32_t>(i), ids[i]) << c.what;
    EXPECT_GE(sleeps, c.minWakes) << c.what;
    EXPECT_LE(sleeps, c.maxWakes) << c.what;
  }
}

TEST_F(PeriodicData, EveryRecordCarriesTheNewestValueOfEverySlot) {
  sPeriodicData before{};
  IocPeriodicDataReport(1, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_TRUE(GetLastPeriodicData(0, &before));
  IocPeriodicDataReport(5, 500, 1, 2, 3, 4, 0x4321, 0x81);
  IocPeriodicDataReport(5, 501, 1, 2, 3, 4, 0x4321, 0x81);
  IocPeriodicDataReport(7, 700, 11, 12, 13, 14, 0x1234, 0x02);
  sPeriodicData r[3];
  for (sPeriodicData& one : r) ASSERT_TRUE(GetLastPeriodicData(0, &one));
  EXPECT_EQ(500u, r[0].slotData[5]);
  EXPECT_EQ(501u, r[1].slotData[5]);
  const sPeriodicData& third = r[2];
  EXPECT_EQ(before.slotHits[5] + 2, third.slotHits[5]);
  EXPECT_EQ(before.slotHits[7] + 1, third.slotHits[7]);
  EXPECT_EQ(before.dTotalHits + 3, third.dTotalHits);
  EXPECT_EQ(7u, third.dId);
  EXPECT_EQ(501u, third.slotData[5]);
  EXPECT_EQ(700u, third.slotData[7]);
  EXPECT_EQ(11u, third.dDetectorA);
  EXPECT_EQ(14u, third.dDetectorD);
  EXPECT_EQ(0x02, third.dDigData);
  EXPECT_EQ(0u, third.dStatus);
}

// The idle wait hands records on in arrival order with the domain's arguments.
TEST_F(PeriodicData, RecordsReachTheHardwareDomainInOrder) {
  IocPeriodicDataReport(56, 1000, 100, 200, 300, 400, 0x4321, 0x7F);
  IocPeriodicDataReport(0, 2000, 101, 201, 301, 401, 0x0000, 0x80);
  sPeriodicData r{};
  while (GetLastPeriodicData(0, &r)) ProcessPeriodicData(&r);
  const auto calls = doubles::callsTo("HDW_BRIDGE_ReceivePeriodicData");
  ASSERT_EQ(2u, calls.size());
  // ADC code, slot, bits 0-6, word select, then detectors A-D each with its range:
  // 0x4321 gives A 2, B 1, C 4, D 3.
  EXPECT_EQ("HDW_BRIDGE_ReceivePeriodicData(1000,56,1,1,1,1,1,1,1,0,100,2,200,1,300,4,400,3)", calls[0]);
  EXPECT_EQ("HDW_BRIDGE_ReceivePeriodicData(2000,0,0,0,0,0,0,0,0,1,101,0,201,0,301,0,401,0)", calls[1]);
}

TEST_F(PeriodicData, HighWaterMarkCountsWaitingRecords) {
  for (int i = 0; i < 30; ++i) IocPeriodicDataReport(i, 0, 0, 0, 0, 0, 0, 0);
  sPeriodicData r{};
  ASSERT_TRUE(GetLastPeriodicData(100, &r));
  EXPECT_EQ(0u, r.dId);
  EXPECT_EQ(30u, GetMaxExternalEvents());
  EXPECT_EQ(29u, GetExternalEventCount());
  ResetMaxExternalEvents();
  EXPECT_EQ(0u, GetMaxExternalEvents());
}

TEST_F(PeriodicData, TimedWaitEndsEmptyOrWithTheRecordThatCame) {
  sPeriodicData r{};
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(GetLastPeriodicData(100, &r));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
  std::thread late([] {
    std::this_thread::sleep_for(30ms);
    IocPeriodicDataReport(9, 0, 0, 0, 0, 0, 0, 0);
  });
  start = std::chrono::steady_clock::now();
  EXPECT_TRUE(GetLastPeriodicData(1000, &r));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);
  EXPECT_EQ(9u, r.dId);
  late.join();
}

TEST(IocShellAddress, BankAndOffsetMakeTheMemoryAddress) {
  struct Case {
    int bank, offset;
    std::uint16_t address;
  };
  const Case cases[] = {{0, 0, 0}, {1, 5, 4101}, {17, 5, 4101}, {15, 4095, 65535}, {15, 4096, 0}, {9, 4, 0x9004}};
  for (const Case& c : cases) EXPECT_EQ(c.address, generateAddressFromBankOffset(c.bank, c.offset)) << c.bank << "/" << c.offset;
}

}  // namespace
