// The running periodic record, its queue and the hand-over to the hardware domain.
#include "IocShell.h"
#include "NeighbourDoubles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
    drain();
    doubles::reset();
  }
};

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
