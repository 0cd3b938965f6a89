// The emulated IO controller's functions on domain 8, with the model clock moved by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <thread>

#include "CapturedLog.h"
#include "EmulatorRuntime.h"
#include "TempRoot.h"

// The records are only queued here; nothing turns them into hardware-domain events.
void HDW_BRIDGE_ReceivePeriodicData(int, int, bool, bool, bool, bool, bool, bool, bool, bool, int, int, int, int, int,
                                    int, int, int) {}

namespace {

using emutest::EmulatorRuntime;

std::uint16_t discreteRead(int block, int mask) {
  // The preset 0xFFFF makes a call that leaves its output untouched differ from the expected 0 or
  // 1.
  std::uint16_t v = 0xFFFF;
  EXPECT_EQ(0u, iocDiscreteRead(static_cast<std::uint8_t>(block), static_cast<std::uint16_t>(mask), &v));
  return v;
}

TEST_F(EmulatorRuntime, IdentificationWords) {
  std::uint16_t id = 0;
  EXPECT_EQ(0u, iocIDRead(0, &id));
  EXPECT_EQ(0x6302, id);
  EXPECT_EQ(0u, iocIDRead(1, &id));
  EXPECT_EQ(1, id);
}

TEST_F(EmulatorRuntime, PresenceBeforeAndAfterPopulation) {
  // Before population only channel 1 answers. With mask 5 fitted, channels 1 and 3 answer, which
  // are the single bits 1 and 4. Mask 3 names two channels at once and reads 0 both times.
  struct Case { int mask; std::uint16_t before; std::uint16_t fitted; } cases[] = {
      {1, 1, 1}, {2, 0, 0}, {4, 0, 1}, {8, 0, 0}, {3, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(c.before, discreteRead(11, c.mask)) << "mask " << c.mask;
  SimChannelMask = 5;
  iocProtoInit(nullptr, 0, nullptr);
  for (const Case& c : cases) EXPECT_EQ(c.fitted, discreteRead(11, c.mask)) << "mask " << c.mask;
  // Presence belongs to block 11 alone; the same bit on another block reads 0.
  EXPECT_EQ(0, discreteRead(12, 1));
}

TEST_F(EmulatorRuntime, ValveWritesAndTogglesSetThePressureRate) {
  iocProtoInit(nullptr, 0, nullptr);
  const IOCSH_emulator_PressureSim* two = IOCSH_emulator_channel(2)->PressureSim_R1;
  // Block 35 is 16 * 2 + 3, the valves of channel 2. The rate is twice the written data or the
  // toggle's second time, negative for the out-valve. The cases run in order on one object: the
  // last two expect -80 because that is the rate the toggle before them left behind.
  struct Case { bool toggle; int block; int mask; int value; int rate; } cases[] = {
      {false, 35, 32, 32, 64}, {false, 35, 32, 0, 0},  {false, 35, 16, 16, -32},
      {true, 35, 32, 40, 80},  {true, 35, 16, 40, -80}, {false, 35, 8, 8, -80},  // other masks: no effect
      {false, 99, 32, 32, -80},                                                  // channel 6: ignored
  };
  for (const Case& c : cases) {
    if (c.toggle)
      iocDiscretePulseToggle(static_cast<std::uint8_t>(c.block), static_cast<std::uint16_t>(c.mask), 7,
                             static_cast<std::uint16_t>(c.value));
    else
      iocDiscreteWrite(static_cast<std::uint8_t>(c.block), static_cast<std::uint16_t>(c.mask),
                       static_cast<std::uint16_t>(c.value));
    EXPECT_EQ(c.rate, two->Rate) << "block " << c.block << " mask " << c.mask << " value " << c.value;
  }
  // Channel 1 must keep its initial rate, so the block number really selects the channel.
  EXPECT_EQ(0, IOCSH_emulator_channel(1)->PressureSim_R1->Rate);
}

TEST_F(EmulatorRuntime, HeaterTogglesSetDutyCycles) {
  iocProtoInit(nullptr, 0, nullptr);
  // Block 54 belongs to channel 3, with mask 1 for the column and 2 for the injector. Block 9 with
  // mask 64 is the inlet, which belongs to no channel. The first time, 99, must not show up as a
  // duty.
  iocDiscretePulseToggle(16 * 3 + 6, 1, 99, 40);
  iocDiscretePulseToggle(16 * 3 + 6, 2, 99, 30);
  iocDiscretePulseToggle(9, 64, 99, 20);
  iocDiscretePulseToggle(16 * 5 + 6, 1, 99, 70);  // no channel 5
  iocDiscretePulseToggle(16 * 2 + 6, 4, 99, 70);  // no such heater
  EXPECT_EQ(40, IOCSH_emulator_channel(3)->ColumnSim_R2->DutyCycle);
  EXPECT_EQ(30, IOCSH_emulator_channel(3)->InjectorSim_R2->DutyCycle);
  EXPECT_EQ(20, IOCSH_emulator_mainboard()->TemperatureSim_R3->DutyCycle);
  // The two refused toggles carry 70, so a wrongly chosen channel or heater would show here as a
  // duty other than 0.
  for (int n : {1, 2, 4}) {
    EXPECT_EQ(0, IOCSH_emulator_channel(n)->ColumnSim_R2->DutyCycle) << n;
    EXPECT_EQ(0, IOCSH_emulator_channel(n)->InjectorSim_R2->DutyCycle) << n;
  }
}

TEST_F(EmulatorRuntime, ContactorAndExtendedDataFlags) {
  iocProtoInit(nullptr, 0, nullptr);
  iocDiscreteWrite(8, 64, 64);
  EXPECT_TRUE(IOCSH_emulator_mainboard()->ContactorOn);
  iocDiscreteWrite(8, 64, 0);
  EXPECT_FALSE(IOCSH_emulator_mainboard()->ContactorOn);
  // Unlike the contactor, which follows each write, the extended data flag is only ever switched
  // on through this call. Data 0 is tried while the flag is still off, so this shows that it does
  // not switch it on.
  iocDiscreteWrite(11, 64, 0);
  EXPECT_FALSE(IOCSH_emulator_periodic()->ExtendedDigital);
  iocDiscreteWrite(11, 64, 64);
  EXPECT_TRUE(IOCSH_emulator_periodic()->ExtendedDigital);
}

TEST_F(EmulatorRuntime, OtherCallsChangeNothingAndReadZero) {
  iocProtoInit(nullptr, 0, nullptr);
  iocDiscreteWrite(3, 64, 64);   // buzzer
  iocDiscreteWrite(10, 15, 5);   // LEDs
  // Block 3 would be channel 0 of the valve blocks, and channelOf accepts 1 to 4 only.
  iocDiscretePulseToggle(3, 64, 1, 1);
  iocPwmWrite(3, 500);
  iocAnalogWrite(3, 1000);
  iocSetPoint(3, 10, 1);
  // Block 19 with mask 32 is channel 1's in-valve for writes and toggles, but the pulse write
  // looks only at blocks 16n + 4. The rate check below would show it if the valve moved.
  iocDiscretePulseWrite(19, 32, 1, 10, 10);
  iocWriteExtensionBus(3, 7);
  iocMemWriteByte(10, 1);
  iocMemWriteWord(10, 1);
  EXPECT_EQ(0u, iocReset());
  EXPECT_EQ(0u, iocStopIOC());
  EXPECT_EQ(0u, iocHoldReset());
  EXPECT_FALSE(IOCSH_emulator_mainboard()->ContactorOn);
  EXPECT_FALSE(IOCSH_emulator_periodic()->ExtendedDigital);
  for (int n = 1; n <= 4; ++n) EXPECT_EQ(0, IOCSH_emulator_channel(n)->PressureSim_R1->Rate);
  // The outputs are set to 9 before the reads, so the zeros below must come from the calls
  // themselves.
  std::uint8_t b = 9;
  std::uint16_t w = 9;
  EXPECT_EQ(0u, iocMemReadByte(0x1234, &b));
  EXPECT_EQ(0, b);
  w = 9;
  EXPECT_EQ(0u, iocMemReadWord(0x1234, &w));
  EXPECT_EQ(0, w);
  w = 9;
  EXPECT_EQ(0u, iocPwmRead(3, &w));
  EXPECT_EQ(0, w);
  w = 9;
  EXPECT_EQ(0u, iocReadExtensionBus(3, &w));
  EXPECT_EQ(0, w);
}

TEST_F(EmulatorRuntime, WritesBeforePopulationAreIgnored) {
  iocDiscreteWrite(8, 64, 64);
  // Valve, heater and start run all address channel 1 or the run while no simulated object exists.
  // They must neither fail nor be kept for later.
  iocDiscreteWrite(19, 32, 32);
  iocDiscretePulseToggle(22, 1, 0, 50);
  iocStartRun();
  std::uint32_t v = 7;
  iocAnalogRead(12, 0, 0, &v);
  EXPECT_EQ(0u, v);
  iocPeriodicRestart();
  // A restart without a population must not leave a timer running, since there is no instance to
  // take its ticks.
  EXPECT_EQ(0u, TIM_active_count());
  iocProtoInit(nullptr, 0, nullptr);
  // The population starts from its own initial values; the contactor and valve writes made earlier
  // are not caught up on.
  EXPECT_FALSE(IOCSH_emulator_mainboard()->ContactorOn);
  EXPECT_EQ(0, IOCSH_emulator_channel(1)->PressureSim_R1->Rate);
}

TEST_F(EmulatorRuntime, AnalogReadsGiveTheSimulationsValues) {
  iocProtoInit(nullptr, 0, nullptr);
  std::uint32_t v = 0;
  iocAnalogRead(12, 0, 0, &v);
  EXPECT_EQ(48000u, v);
  // Inputs 7, 16 and 21 read 0 here although the periodic records carry 12228, 12228 and 6000
  // under the same numbers. The two ways of reading a value are separate. The preset 7 catches a
  // read that writes nothing.
  for (int id : {120, 15, 31, 47, 63, 79, 16, 21, 7, 8, 127}) {
    v = 7;
    iocAnalogRead(static_cast<std::uint8_t>(id), 0, 0, &v);
    EXPECT_EQ(0u, v) << "input " << id;
  }
  // These inputs need a plausible reading, not an exact one: above 1000 and below the full scale
  // of 65535. The preset is 0 here so that an untouched output fails the lower bound.
  for (int id : {0, 116, 9, 10, 11, 13, 114, 115, 19, 30, 25, 29, 27, 28, 16 * 4 + 3}) {
    v = 0;
    iocAnalogRead(static_cast<std::uint8_t>(id), 0, 0, &v);
    EXPECT_GT(v, 1000u) << "input " << id;
    EXPECT_LT(v, 65535u) << "input " << id;
  }
}

TEST_F(EmulatorRuntime, PopulationLinksEveryInstanceBothWays) {
  iocProtoInit(nullptr, 0, nullptr);
  IOCSH_emulator_MainboardSim* mainboard = IOCSH_emulator_mainboard();
  ASSERT_NE(nullptr, mainboard);
  EXPECT_EQ(48000, mainboard->Adc[12]);
  ASSERT_NE(nullptr, mainboard->TemperatureSim_R3);
  // Links are stored as pointers at both ends, so each relation is checked from both sides; code
  // that walks one way relies on the other end agreeing.
  EXPECT_EQ(mainboard, mainboard->TemperatureSim_R3->MainboardSim_R3);
  EXPECT_EQ(3000, mainboard->TemperatureSim_R3->Value);
  EXPECT_EQ(IOCSH_emulator_ZONE_INLET, mainboard->TemperatureSim_R3->Zone);
  // Channel numbers start at 1, as the Channel fields of the linked objects do.
  for (int n = 1; n <= 4; ++n) {
    IOCSH_emulator_ChannelSignalSim* c = IOCSH_emulator_channel(n);
    ASSERT_NE(nullptr, c);
    ASSERT_NE(nullptr, c->PressureSim_R1);
    EXPECT_EQ(c, c->PressureSim_R1->ChannelSignalSim_R1);
    EXPECT_EQ(6000, c->PressureSim_R1->Value);
    EXPECT_EQ(n, c->PressureSim_R1->Channel);
    ASSERT_NE(nullptr, c->TCDSim_R4);
    EXPECT_EQ(c, c->TCDSim_R4->ChannelSignalSim_R4);
    for (IOCSH_emulator_TemperatureSim* z : {c->ColumnSim_R2, c->InjectorSim_R2}) {
      ASSERT_NE(nullptr, z);
      EXPECT_EQ(c, z->ChannelSignalSim_R2);
      EXPECT_EQ(3000, z->Value);
      EXPECT_EQ(n, z->Channel);
    }
    EXPECT_EQ(IOCSH_emulator_ZONE_COLUMN, c->ColumnSim_R2->Zone);
    EXPECT_EQ(IOCSH_emulator_ZONE_INJECTOR, c->InjectorSim_R2->Zone);
  }
  IOCSH_emulator_PeriodicSim* periodic = IOCSH_emulator_periodic();
  ASSERT_NE(nullptr, periodic);
  EXPECT_EQ(IOCSH_emulator_PeriodicSim_Initializing, periodic->current_state);
  // Population alone starts no timer. It exists only after a periodic restart, and a stop sets it
  // back to null.
  EXPECT_EQ(nullptr, periodic->Timer);
  // A second start keeps the one population and only takes the installed channels again.
  SimChannelMask = 2;
  iocProtoInit(nullptr, 0, nullptr);
  // The class extents count the living instances, so a second population would show as doubled
  // numbers. Nine temperature zones are one inlet plus a column and an injector for each of the
  // four channels.
  EXPECT_EQ(1u, Escher_SetCardinality(&Escher_ClassExtent(IOCSH_emulator_DOMAIN_ID,
                                                          IOCSH_emulator_PeriodicSim_CLASS)->active));
  EXPECT_EQ(4u, Escher_SetCardinality(&Escher_ClassExtent(IOCSH_emulator_DOMAIN_ID,
                                                          IOCSH_emulator_ChannelSignalSim_CLASS)->active));
  EXPECT_EQ(9u, Escher_SetCardinality(&Escher_ClassExtent(IOCSH_emulator_DOMAIN_ID,
                                                          IOCSH_emulator_TemperatureSim_CLASS)->active));
  // The new mask 2 replaces the old one instead of adding to it: channel 2 now reads as fitted and
  // channel 1 no longer does.
  EXPECT_EQ(1, discreteRead(11, 2));
  EXPECT_EQ(0, discreteRead(11, 1));
}

TEST_F(EmulatorRuntime, EmptyLinkHandleIsReported) {
  iocProtoInit(nullptr, 0, nullptr);
  testing::internal::CaptureStdout();
  // A link call with a null handle at either end prints the callout's name and leaves both objects
  // as they were. One case has the missing handle second, the other first.
  IOCSH_emulator_PressureSim_R1_Link_simulation_for(IOCSH_emulator_channel(1), nullptr);
  IOCSH_emulator_TCDSim_R4_Link_simulation_for(nullptr, IOCSH_emulator_channel(2)->TCDSim_R4);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ("UserEmptyHandleDetectedCallout\nUserEmptyHandleDetectedCallout\n", out);
  EXPECT_NE(nullptr, IOCSH_emulator_channel(1)->PressureSim_R1);  // the old link stays
  EXPECT_EQ(IOCSH_emulator_channel(2), IOCSH_emulator_channel(2)->TCDSim_R4->ChannelSignalSim_R4);
}

TEST_F(EmulatorRuntime, TickForAnInstanceInNoStateIsReported) {
  iocProtoInit(nullptr, 0, nullptr);
  // 9 stands for a state the machine does not have, so the tick finds no matching entry.
  IOCSH_emulator_periodic()->current_state = 9;
  testing::internal::CaptureStdout();
  Escher_SendEvent(Escher_NewxtUMLEvent(IOCSH_emulator_periodic(), &IOCSH_emulator_PeriodicSimevent0c));
  // Sending only queues the event; the callout is printed while the queues are drained, so that
  // has to happen before the captured output is read.
  testsupport::drainModelQueues();
  EXPECT_EQ("UserEventNoInstanceCallout\n", testing::internal::GetCapturedStdout());
  // A tick in an unknown state must not produce a record either.
  EXPECT_TRUE(emutest::takeQueuedRecords().empty());
}

TEST_F(EmulatorRuntime, TimerRestartedTwiceRunsOnceEveryTenMilliseconds) {
  iocProtoInit(nullptr, 0, nullptr);
  const auto before = std::chrono::steady_clock::now();
  iocPeriodicRestart();
  iocPeriodicRestart();
  // This is real time, not the model clock: each restart blocks the caller for at least 100 ms, so
  // two take 200 ms or more.
  EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(200));  // 100 ms each
  // The second restart replaces the running timer. Two timers would give two records for each 10
  // ms.
  EXPECT_EQ(1u, TIM_active_count());
  // The first tick already yields a record and takes the state machine to Running; none is lost on
  // the way from Initializing.
  EXPECT_EQ(1u, ticks(1).size());
  EXPECT_EQ(IOCSH_emulator_PeriodicSim_Running, IOCSH_emulator_periodic()->current_state);
  EXPECT_EQ(5u, ticks(5).size());
  // After five full periods, 9 ms more is one short of the next tick, so nothing may be queued
  // yet.
  testsupport::advanceModelClock(9, 1);
  EXPECT_TRUE(emutest::takeQueuedRecords().empty());
  iocPeriodicStop();
  EXPECT_EQ(0u, TIM_active_count());
  EXPECT_EQ(nullptr, IOCSH_emulator_periodic()->Timer);
  testsupport::advanceModelClock(100, 10);
  EXPECT_TRUE(emutest::takeQueuedRecords().empty());
  iocPeriodicStop();  // a second stop is harmless
}

TEST_F(EmulatorRuntime, NoRecordWhileAChannelIsMissing) {
  start();
  // Deleting the instance directly leaves the timer running. Ticks still arrive, but a record
  // needs all four channels, so none is queued and the schedule does not move on.
  Escher_DeleteInstance(reinterpret_cast<Escher_iHandle_t>(IOCSH_emulator_channel(3)), IOCSH_emulator_DOMAIN_ID,
                        IOCSH_emulator_ChannelSignalSim_CLASS);
  EXPECT_TRUE(ticks(3).empty());
  EXPECT_EQ(0, IOCSH_emulator_periodic()->RecordCount);
}

// Records of the first schedule: identifier and value.
TEST_F(EmulatorRuntime, ScheduledIdentifiersAndValues) {
  start();
  // The record number is the index into r, and each record carries one scheduled identifier with
  // its value in the slot of that number. Zones start at 3000, yet record 0 already shows 12228,
  // because the zone is stepped before its value is written.
  const std::vector<sPeriodicData> r = ticks(1000);
  ASSERT_EQ(1000u, r.size());
  struct Case { int record; std::uint32_t id; std::uint32_t value; } cases[] = {
      {0, 16, 12228}, {1, 17, 12228}, {2, 21, 6000}, {11, 69, 6000}, {12, 7, 12228}, {13, 8, 0},  {16, 20, 0},
      {17, 125, 0},   {37, 125, 0},   {47, 80, 0},   {72, 24, 0},    {97, 125, 0},   {23, 0, 0},  {48, 12, 48000},
      {73, 116, 0},   {273, 71, 0},   {298, 125, 0},  {523, 0, 0},   {548, 12, 48000},  {24, 9, 0},    {824, 79, 0},   {849, 125, 0},  {62, 7, 12228}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.id, r[static_cast<std::size_t>(c.record)].dId) << "record " << c.record;
    EXPECT_EQ(c.value, r[static_cast<std::size_t>(c.record)].slotData[c.id]) << "record " << c.record;
  }
  // After 1000 records the counter is back at 0, so record 1000 would carry the same identifier as
  // record 0.
  EXPECT_EQ(0, IOCSH_emulator_periodic()->RecordCount);  // the schedule starts over
  for (int c = 0; c < 1000; ++c) EXPECT_EQ(r[static_cast<std::size_t>(c)].dId, IOCSH_emulator_ScheduledIdentifier(c));
  // Every channel's zones and pressure come every 25 records, the inlet every 50.
  int column1 = 0, inlet = 0, pressure4 = 0;
  for (const auto& rec : r) {
    column1 += rec.dId == 16;
    inlet += rec.dId == 7;
    pressure4 += rec.dId == 69;
  }
  // 1000 / 25 gives 40 column and pressure records, 1000 / 50 gives 20 inlet records.
  EXPECT_EQ(40, column1);
  EXPECT_EQ(20, inlet);
  EXPECT_EQ(40, pressure4);
}

TEST_F(EmulatorRuntime, OpenInValveRaisesThePressureEveryTwentyFiveRecords) {
  start();
  iocDiscreteWrite(19, 32, 32);  // channel 1 in-valve: rate 64
  // 77 ticks give records 0 to 76. Channel 1's pressure sits in records 2, 27 and 52, so the next
  // call starts exactly with its following turn, record 77.
  const std::vector<sPeriodicData> r = ticks(77);
  // The rate is added once per turn, before the value is sent: 6000 + 64 in record 2, then 6128 in
  // record 27.
  EXPECT_EQ(6064u, r[2].slotData[21]);
  EXPECT_EQ(21u, r[27].dId);
  EXPECT_EQ(6128u, r[27].slotData[21]);
  iocDiscreteWrite(19, 32, 0);
  // Record 52 was made while the valve was still open, so it has the third step although the valve
  // has been closed by now.
  EXPECT_EQ(6128u + 64, r[52].slotData[21]);
  const std::vector<sPeriodicData> later = ticks(50);
  EXPECT_EQ(21u, later[0].dId);
  EXPECT_EQ(6192u, later[0].slotData[21]);  // held once closed
}

TEST_F(EmulatorRuntime, PressureSaturatesAtTheAdcRange) {
  iocProtoInit(nullptr, 0, nullptr);
  // Values stay within 0 to 65535. The large cases matter for the arithmetic: 2147483600 + 100 is
  // beyond a 32-bit int, so the sum must be limited without wrapping round to a negative number.
  struct Case { int start; int rate; int after; } cases[] = {
      {65500, 64, 65535}, {65535, 1000000, 65535}, {2147483600, 100, 65535}, {10, -32, 0}, {0, -2000000000, 0},
      {6000, 64, 6064}};
  IOCSH_emulator_PressureSim* p = IOCSH_emulator_channel(1)->PressureSim_R1;
  for (const Case& c : cases) {
    // Value and rate are set directly on the object, so a case does not depend on the one before
    // it.
    p->Value = c.start;
    p->Rate = c.rate;
    IOCSH_emulator_PressureRefresh(p);
    EXPECT_EQ(c.after, p->Value) << c.start << " + " << c.rate;
  }
}

TEST_F(EmulatorRuntime, ZoneStepRisesAndFallsWithoutCrossingItsBounds) {
  iocProtoInit(nullptr, 0, nullptr);
  IOCSH_emulator_TemperatureSim* z = IOCSH_emulator_channel(1)->ColumnSim_R2;
  // A new zone holds 3000, which is below the floor of 12228. The first step lifts it straight to
  // the floor instead of creeping up.
  IOCSH_emulator_ZoneStep(z);
  EXPECT_EQ(12228, z->Value);
  // The expected values fit a limit of 12228 + 100 * duty and a step of 1/200 of the remaining
  // gap, cut to whole numbers. At duty 50 the limit is 17228: 5000 / 200 = 25 gives 12253, then
  // 4975 / 200 = 24 gives 12277. A gap too small for a whole step still closes by 1, as 12229 to
  // 12228 shows, and a zone at its limit stays there.
  struct Case { int value; int duty; int after; } cases[] = {
      {12228, 50, 12253}, {12253, 50, 12277}, {12229, 0, 12228}, {13228, 0, 13223},
      {12028, 0, 12228},  {12227, 1, 12228},  {17228, 50, 17228}, {12228, 99, 12277}};
  for (const Case& c : cases) {
    z->Value = c.value;
    z->DutyCycle = c.duty;
    IOCSH_emulator_ZoneStep(z);
    EXPECT_EQ(c.after, z->Value) << c.value << " at " << c.duty;
  }
  z->Value = 3000;
  z->DutyCycle = 50;
  int previous = 0;
  // Many small steps check what single cases cannot: the value never falls while heating and never
  // passes the limit for duty 50. It has to get close as well, hence the bound of 17000 after the
  // loop.
  for (int i = 0; i < 3000; ++i) {
    IOCSH_emulator_ZoneStep(z);
    ASSERT_GE(z->Value, previous);
    ASSERT_LE(z->Value, 17228);
    previous = z->Value;
  }
  EXPECT_GT(z->Value, 17000);
  // Switching the duty off reverses the direction from wherever heating ended; previous still
  // holds that value, so the first falling step is checked too.
  z->DutyCycle = 0;
  for (int i = 0; i < 3000; ++i) {
    IOCSH_emulator_ZoneStep(z);
    ASSERT_LE(z->Value, previous);
    ASSERT_GE(z->Value, 12228);
    previous = z->Value;
  }
  EXPECT_LT(z->Value, 12400);
}

TEST_F(EmulatorRuntime, HeatedColumnReadsRiseThroughTheRecords) {
  start();
  // Block 22 is 16 * 1 + 6, channel 1's heaters, and mask 1 picks the column.
  iocDiscretePulseToggle(22, 1, 0, 50);
  const std::vector<sPeriodicData> r = ticks(251);
  // The duty is set before the first tick, but record 0 still shows the floor, because the first
  // step only lifts the zone from 3000. Heating shows from record 25 on, the column's next turn.
  EXPECT_EQ(12228u, r[0].slotData[16]);
  EXPECT_EQ(12253u, r[25].slotData[16]);
  EXPECT_EQ(12277u, r[50].slotData[16]);
  EXPECT_GT(r[250].slotData[16], r[225].slotData[16]);
}

TEST_F(EmulatorRuntime, DigitalDataOfEvenAndOddRecords) {
  start();
  std::vector<sPeriodicData> r = ticks(8);
  // Even and odd records carry different digital data. Without extended data, every odd record of
  // this batch repeats 0x8F.
  for (std::size_t i = 0; i < r.size(); i += 2) EXPECT_EQ(0x20, r[i].dDigData) << i;
  for (std::size_t i = 1; i < r.size(); i += 2) EXPECT_EQ(0x8F, r[i].dDigData) << i;
  iocDiscreteWrite(8, 64, 64);
  iocDiscreteWrite(11, 64, 64);
  r = ticks(8);
  // The contactor adds 0x10 to the even records, 0x20 to 0x30. With extended data on, the odd
  // records step through four different words. The first batch was 8 records long, so this one
  // begins on an even record with the first of the four.
  const std::uint16_t expected[] = {0x30, 0x8F, 0x30, 0x90, 0x30, 0xA4, 0x30, 0xB0};
  for (std::size_t i = 0; i < r.size(); ++i) EXPECT_EQ(expected[i], r[i].dDigData) << i;
  for (const auto& rec : r) EXPECT_EQ(0, rec.wDetRanges);
}

TEST_F(EmulatorRuntime, StartRunShowsInExactlyOneRecordAndRestartsTheDetectors) {
  start();
  // 170 samples bring the detectors past their first top at 163 and onto its falling side. A first
  // sample of 32768 after the start run therefore shows that the cycle really began again.
  ticks(170);
  iocStartRun();
  const std::vector<sPeriodicData> r = ticks(200);
  int flagged = 0;
  for (const auto& rec : r) flagged += (rec.dDigData & 0x40) != 0;
  EXPECT_EQ(1, flagged);
  // The flag 0x40 belongs to the very next record, and together with the count of 1 this means it
  // is cleared once sent.
  EXPECT_NE(0, r[0].dDigData & 0x40);
  for (int s : {0, 101, 163, 164}) {
    const auto& rec = r[static_cast<std::size_t>(s)];
    for (std::uint32_t d : {rec.dDetectorA, rec.dDetectorB, rec.dDetectorC, rec.dDetectorD})
      EXPECT_EQ(s < 163 ? 32768u : 64768u, d) << "sample " << s;
  }
}

// The run cycle programs each channel's inject valve (block 16n + 4, bit 2) before the start run: a
// channel's cycle begins at its injection, where the run's data stream begins; other pulses leave it.
TEST_F(EmulatorRuntime, EachDetectorBeginsItsCycleAtItsChannelsInjection) {
  start();
  // The top comes 163 records after the cycle begins, and a delay of startMs moves that by startMs
  // / 10 records, cut to whole ones: 15160 ms gives 1516, 160 ms gives 16, and 1005 ms gives 100.
  // Blocks 20, 36 and 68 are 16n + 4 for channels 1, 2 and 4.
  struct Case {
    std::uint8_t block;
    std::uint16_t mask;
    std::uint32_t startMs;
    std::array<int, 4> firstTop;  // record of channels 1-4's first top after the start run
  } cases[] = {
      {20, 2, 15160, {1516 + 163, 163, 163, 163}},  // channel 1's injection after a 15 s sampling window
      {36, 2, 160, {163, 16 + 163, 163, 163}},
      {68, 2, 1005, {163, 163, 163, 100 + 163}},  // whole records: 10 ms each
      {20, 1, 15160, {163, 163, 163, 163}},       // the sample valve, not the injection
      {19, 2, 15160, {163, 163, 163, 163}},       // another block
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("block " + std::to_string(c.block) + " mask " + std::to_string(c.mask));
    // A delay stays set until it is replaced, so without this reset a case would inherit the
    // injection of the one before.
    for (i_t n = 1; n <= 4; ++n) IOCSH_emulator_SetInjectionDelay(n, 0);
    EXPECT_EQ(0u, iocDiscretePulseWrite(c.block, c.mask, 0, c.startMs, 500));
    iocStartRun();
    // The latest top is at 1516 + 163 = 1679, so 1686 records are enough to find it.
    const std::vector<sPeriodicData> r = ticks(1516 + 170);
    for (int n = 0; n < 4; ++n) {
      std::vector<std::uint32_t> d;
      for (const auto& rec : r)
        d.push_back(n == 0 ? rec.dDetectorA : n == 1 ? rec.dDetectorB : n == 2 ? rec.dDetectorC : rec.dDetectorD);
      // The search is for the exact top value, so the distance from the start is the record
      // number. A detector that never reached the top would give the full length instead.
      const auto first = std::find(d.begin(), d.end(), 64768u);
      EXPECT_EQ(c.firstTop[static_cast<std::size_t>(n)], first - d.begin()) << "channel " << n + 1;
    }
  }
}

TEST_F(EmulatorRuntime, DetectorPatternOfChannelA) {
  start();
  const std::vector<sPeriodicData> r = ticks(2600);
  // The peaks shrink along the cycle, each given by its height over the 32768 baseline: 32000 at
  // samples 163 and 164, 16000 at 327 and 328, 8000 at 563 and 1000 at 2063. The values at 102 and
  // 225 mark the feet of the first peak, one step inside the baseline.
  struct Case { int sample; std::uint32_t value; } cases[] = {
      {0, 32768},    {101, 32768},  {102, 32800},  {163, 64768}, {164, 64768}, {165, 64704}, {225, 32800},
      {226, 32768},  {327, 48768},  {328, 48768},  {563, 40768}, {2063, 33768}, {2499, 32768}, {2500, 32768},
      {2500 + 163, 64768}};
  for (const Case& c : cases) {
    if (c.sample >= static_cast<int>(r.size())) continue;
    EXPECT_EQ(c.value, r[static_cast<std::size_t>(c.sample)].dDetectorA) << "sample " << c.sample;
  }
  std::uint32_t highest = 0;
  // Samples 0 to 101 must be flat, so that nothing rises before the first peak begins at 102.
  for (int s = 0; s <= 101; ++s) highest = std::max(highest, r[static_cast<std::size_t>(s)].dDetectorA);
  EXPECT_EQ(32768u, highest);
  for (int s = 0; s < 2500; ++s)
    EXPECT_EQ(r[static_cast<std::size_t>(s)].dDetectorA, r[static_cast<std::size_t>(s) + 0].dDetectorD);
  // The channel object keeps the sample it last sent.
  EXPECT_EQ(static_cast<i_t>(r.back().dDetectorA), IOCSH_emulator_channel(1)->DetectorSample);
}

TEST_F(EmulatorRuntime, EmulationStartsNoThread) {
  auto threads = [] {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
      if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
    return -1;
  };
  const int before = threads();
  start();
  ticks(10);
  EXPECT_EQ(before, threads());
}

// ---- The simulated gas ----------------------------------------------------------------------------------

class EmulatedGas : public EmulatorRuntime {
 protected:
  // Has to be called before start(), because the profile is read when the population is made. The
  // temporary stream closes at the end of its statement, so the file is complete before its path
  // is handed over.
  std::string write(const std::string& text) {
    const std::string path = root_.dir() + "/SimGas.txt";
    std::ofstream(path) << text;
    IOCSH_emulator_SetGasProfilePath(path);
    return path;
  }
  testsupport::TempRoot root_;
};

// A component line begins with the channel and the code. The third field is the time of the top in
// seconds, so 5.0 lies at record 500 with 10 ms per record, and the last is the height above the
// baseline. The later peak is listed first, so the profile need not be in order of time.
constexpr const char* kTwoPeaks =
    "# two peaks on channel 2\n"
    "seed 7\n"
    "drift 0\n"
    "2 C1 5.0 90 30000\n"
    "2 N2 3.0 10 4000\n";

TEST_F(EmulatedGas, ProfilePeaksAtTheirTopsAndHeights) {
  testsupport::ProcessLogCapture log;
  const std::string path = write(kTwoPeaks);
  start();
  // The comment line is not counted among the components.
  EXPECT_EQ(1u, log.count("Simulated gas from " + path + ": 2 components, seed 7, drift 0 %"));
  const std::vector<sPeriodicData> r = ticks(2500);
  // Returns the first record with the highest value from `from` up to but not including `to`; the
  // strict comparison keeps the earlier one of equal values.
  auto top = [&](int from, int to) {
    int at = from;
    for (int s = from; s < to; ++s)
      if (r[static_cast<std::size_t>(s)].dDetectorB > r[static_cast<std::size_t>(at)].dDetectorB) at = s;
    return at;
  };
  // The ranges 0-400 and 400-700 separate the two peaks. The position may be one record off, while
  // the height must be exact.
  EXPECT_NEAR(300, top(0, 400), 1);
  EXPECT_EQ(32768u + 4000u, r[static_cast<std::size_t>(top(0, 400))].dDetectorB);
  EXPECT_NEAR(500, top(400, 700), 1);
  EXPECT_EQ(32768u + 30000u, r[static_cast<std::size_t>(top(400, 700))].dDetectorB);
  // A profile replaces the fixed pattern on all detectors: channels without a component stay on
  // the baseline throughout.
  for (const auto& rec : r) {
    EXPECT_EQ(32768u, rec.dDetectorA);
    EXPECT_EQ(32768u, rec.dDetectorC);
  }
}

TEST_F(EmulatedGas, ZeroDriftGivesIdenticalRuns) {
  write(kTwoPeaks);
  start();
  // Both runs begin with a start run, so equal indexes mean equal times in the cycle.
  iocStartRun();
  const std::vector<sPeriodicData> first = ticks(700);
  iocStartRun();
  const std::vector<sPeriodicData> second = ticks(700);
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i].dDetectorB, second[i].dDetectorB) << i;
}

TEST_F(EmulatedGas, DriftedRunsStayWithinTheDriftAndRepeatWithTheSeed) {
  // C1 on channel 1 has its nominal top at 5.0 s, which is record 500. The last two of the 500
  // records taken per run are therefore close to it and react to drift.
  write("seed 3\ndrift 2\n1 N2 3.0 1.0 350\n1 C1 5.0 91 30000\n2 C3 4.0 1.5 30000\n");
  testsupport::ProcessLogCapture log;
  start();
  std::vector<std::string> runs;
  std::vector<std::uint32_t> methaneTops;
  for (int run = 0; run < 20; ++run) {
    iocStartRun();
    // Drift 2 means 2 % either way, so every factor lies between 0.98 and 1.02. They are read
    // right after the start run, which draws them anew.
    for (double f : IOCSH_emulator_gas()->factors()) {
      EXPECT_GE(f, 0.98);
      EXPECT_LE(f, 1.02);
    }
    const std::vector<sPeriodicData> r = ticks(500);
    methaneTops.push_back(std::max(r[499].dDetectorA, r[498].dDetectorA));
  }
  for (const std::string& line : log.lines())
    if (line.find("Simulated gas run") != std::string::npos) runs.push_back(line);
  ASSERT_EQ(20u, runs.size());
  // Position 0 means the line begins this way: runs are counted from 1, and N2 is named first, as
  // in the profile.
  EXPECT_EQ(0u, runs[0].find("Simulated gas run 1: N2 "));
  EXPECT_NE(runs[0], runs[1]);
  EXPECT_NE(methaneTops[0], methaneTops[1]);
  // The same seed again gives the same runs.
  IOCSH_emulator_Depopulate();
  // A fresh capture keeps the second series apart from the first. The lines include the run
  // number, so they can only be equal if a new population restarts both the count and the random
  // sequence.
  testsupport::ProcessLogCapture again;
  iocProtoInit(nullptr, 0, nullptr);
  // No ticks are taken here, yet the lines must match: the factors depend on the number of start
  // runs, not on the records between them.
  for (int run = 0; run < 20; ++run) iocStartRun();
  std::vector<std::string> repeated;
  for (const std::string& line : again.lines())
    if (line.find("Simulated gas run") != std::string::npos) repeated.push_back(line);
  EXPECT_EQ(runs, repeated);
}

TEST_F(EmulatedGas, BadProfileIsLoggedAndThePatternRuns) {
  testsupport::ProcessLogCapture log;
  const std::string path = write("seed 1\n2 C1 5.0 90 30000\n2 XX 9.0 10 400\n");
  start();
  // The message names the file and the line, counted from 1; the unknown code XX is in the third.
  EXPECT_EQ(1u, log.count(path + ":3: unknown component code: XX"));
  EXPECT_EQ(1u, log.count("Simulated detector: fixed pattern"));
  // One bad line rejects the whole profile. The valid C1 line before it is not used either, and
  // the detector shows the pattern's top at 163.
  EXPECT_EQ(nullptr, IOCSH_emulator_gas());
  const std::vector<sPeriodicData> r = ticks(200);
  EXPECT_EQ(64768u, r[163].dDetectorB);
}

TEST_F(EmulatedGas, MissingProfileRunsThePatternQuietly) {
  testsupport::ProcessLogCapture log;
  // The folder "none" is never created, so the file cannot be opened.
  IOCSH_emulator_SetGasProfilePath(root_.dir() + "/none/SimGas.txt");
  start();
  EXPECT_EQ(1u, log.count("Simulated detector: fixed pattern"));
  // The pattern message must be the only line logged: a missing profile is a normal case, unlike
  // one that cannot be understood.
  EXPECT_EQ(1u, log.lines().size());
  EXPECT_EQ(64768u, ticks(200)[163].dDetectorC);
}

}  // namespace
