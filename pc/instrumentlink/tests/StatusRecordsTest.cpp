// The status records and the detector buffers.
#include "DetectorData.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"
#include "StatusRecords.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

namespace {

using recordtest::bytesOf;
using recordtest::readFrom;
using recordtest::runtimeErrorOf;

// Checks the status record of the instrument with its four channels, and the detector buffers:
// change notification, byte layout, index limits and the first-failure rule. Each test builds new
// objects with createObject, sets members and then compares events, bytes or values read back. The
// two sinks here append to one shared vector, so a comparison with the expected list covers the
// order of events across the status and its channels as well as their number.
struct StatusLog : CStatusEvents {
  StatusLog(std::vector<std::string>& log) : log(log) {}
  void DataChanged() override { log.push_back("Status.DataChanged"); }
  void DataChangedChannel(EChannel n) override { log.push_back("Status.DataChangedChannel(" + std::to_string(n) + ")"); }
  std::vector<std::string>& log;
};
// The event carries no channel number, so each sink is given its own n and puts it into the logged
// text.
struct ChannelLog : DataChangedSink {
  ChannelLog(std::vector<std::string>& log, int n) : log(log), n(n) {}
  void DataChanged() override { log.push_back("Channel" + std::to_string(n) + ".DataChanged"); }
  std::vector<std::string>& log;
  int n;
};

class StatusRecordsTest : public ::testing::Test {
 protected:
  // Runs before root is destroyed, so file numbers a test left open, for instance after a failed
  // assertion, are closed while the folder still exists.
  void TearDown() override { FileNumbers::CloseAll(); }
  testsupport::TempRoot root;
};

TEST_F(StatusRecordsTest, ChangeNotificationAfterAPoll) {
  struct Case {
    const char* what;
    std::function<void(CStatus&)> poll;
    std::vector<std::string> events;
  };
  // The expected order is the instrument's own event first, then the channels ascending, each
  // reported twice: by the status with its number, then by the channel itself. Setting 0.0 on a
  // new channel gives no event, because changes are found by comparing values, not by noting that
  // a setter ran.
  const Case cases[] = {
      {"nothing changed", [](CStatus&) {}, {}},
      {"CabinetTemp", [](CStatus& s) { s.CabinetTemp(31); }, {"Status.DataChanged"}},
      {"ColumnTemp of channel 3", [](CStatus& s) { s.Channel(3)->ColumnTemp(80.5); },
       {"Status.DataChangedChannel(3)", "Channel3.DataChanged"}},
      {"a value set to what it was", [](CStatus& s) { s.Channel(1)->ColumnTemp(0.0); }, {}},
      {"every channel and the instrument",
       [](CStatus& s) {
         s.InstrumentState(isINST_STATE_READY);
         for (int n = 1; n <= 4; ++n) s.Channel(n)->DetectorOn(true);
       },
       {"Status.DataChanged", "Status.DataChangedChannel(1)", "Channel1.DataChanged", "Status.DataChangedChannel(2)",
        "Channel2.DataChanged", "Status.DataChangedChannel(3)", "Channel3.DataChanged",
        "Status.DataChangedChannel(4)", "Channel4.DataChanged"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    auto s = createObject<CStatus>();
    std::vector<std::string> log;
    s->Events().advise(std::make_shared<StatusLog>(log));
    for (int n = 1; n <= 4; ++n) s->Channel(n)->Events().advise(std::make_shared<ChannelLog>(log, n));
    k.poll(*s);
    s->RaiseDataChanged();
    EXPECT_EQ(k.events, log);
    // Raising the events also brings the saved copies up to date, for the channels too. That is
    // why the second call below logs nothing.
    EXPECT_FALSE(s->IsDataChanged(true));
    log.clear();
    s->RaiseDataChanged();
    EXPECT_TRUE(log.empty());
  }
}

TEST_F(StatusRecordsTest, IsDataChangedWithAndWithoutSubParts) {
  auto s = createObject<CStatus>();
  s->Channel(4)->TCDSensitivity(3);
  EXPECT_TRUE(s->IsDataChanged(true));
  // With false only the status's own fields count, so the change in channel 4 is not seen.
  EXPECT_FALSE(s->IsDataChanged(false));
  s->Channel(4)->SaveCopy();
  s->StoreErrorNr(1);
  EXPECT_TRUE(s->IsDataChanged(false));
}

TEST_F(StatusRecordsTest, RecordsAtTheirOffsetsAndBack) {
  auto s = createObject<CStatus>();
  s->SampleLineTemp(1.5);
  s->InstrumentState(isINST_STATE_CLEANING);
  s->VICIstream("pos 3");
  s->CabinetPress(101.25);
  s->AnalogInput(1, 0.5);
  s->AnalogInput(6, 6.5);
  s->ExternalRelay(2, true);
  s->StoreParmID(202);
  s->CleaningTimeLeft(-7);
  s->Channel(1)->ColumnTemp(60.0);
  s->Channel(4)->DetectorOn(true);
  s->Channel(4)->ColumnSetPressure(150.75);
  s->Channel(2)->TCDSensitivity(4);
  const auto bytes = bytesOf([&](std::int16_t n) { s->DataPut(n, true); });
  // 456 bytes of the status itself and four channels of 168: 456 + 4 * 168 = 1128.
  ASSERT_EQ(1128u, bytes.size());
  const std::string path = root.dir() + "/status.bin";
  recordtest::writeFile(path, bytes);
  const auto f = pcfile::decode("StatusSequence", path);
  // The setters count from 1 but the decoded names from 0: AnalogInput(6) is AnalogInput[5] at 314
  // + 5 * 8 = 354. A true is stored as -1 in two bytes. Channel n starts at 456 + (n - 1) * 168,
  // so DetectorOn of channel 4 is at 456 + 504 + 102 = 1062.
  const std::map<std::string, std::pair<long, std::string>> expected = {
      {"Status.SampleLineTemp", {0, "1.5"}},
      {"Status.InstrumentState", {20, "10"}},
      {"Status.VICIstream", {30, pcfile::hex(pcfile::fixedField("pos 3", 256))}},
      {"Status.CabinetPress", {294, "101.25"}},
      {"Status.AnalogInput[0]", {314, "0.5"}},
      {"Status.AnalogInput[5]", {354, "6.5"}},
      {"Status.ExternalRelay[0]", {380, "0"}},
      {"Status.ExternalRelay[1]", {382, "-1"}},
      {"Status.StoreParmID", {384, "202"}},
      {"Status.CleaningTimeLeft", {400, "-7"}},
      {"Channel1.ColumnTemp", {456, "60.0"}},
      {"Channel2.TCDSensitivity", {456 + 168 + 76, "4"}},
      {"Channel4.DetectorOn", {456 + 3 * 168 + 102, "-1"}},
      {"Channel4.ColumnSetPressure", {456 + 3 * 168 + 94, "150.75"}},
  };
  for (const auto& [name, want] : expected) {
    SCOPED_TRACE(name);
    // Asserted first because at() throws on a missing name.
    ASSERT_EQ(1u, f.count(name));
    EXPECT_EQ(want.first, f.at(name).offset);
    EXPECT_EQ(want.second, f.at(name).value);
  }
  auto back = createObject<CStatus>();
  readFrom(bytes, [&](std::int16_t n) { back->DataGet(n, true); });
  EXPECT_TRUE(back->record().sameAs(s->record()));
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(back->Channel(n)->record().sameAs(s->Channel(n)->record()));
  EXPECT_TRUE(back->IsDataChanged(false));  // a read touches no saved copy

  auto cut = createObject<CStatus>();
  // One byte short, so the read runs out only in the last channel. It raises error 62, and even
  // the parts read before that leave the object unchanged.
  const std::vector<std::uint8_t> shortImage(bytes.begin(), bytes.end() - 1);
  EXPECT_EQ(62, runtimeErrorOf([&] { readFrom(shortImage, [&](std::int16_t n) { cut->DataGet(n, true); }); }));
  EXPECT_FALSE(cut->IsDataChanged(true));
  EXPECT_EQ(456u, bytesOf([&](std::int16_t n) { s->DataPut(n, false); }).size());
}

TEST_F(StatusRecordsTest, IndexedMembersOutOfRange) {
  auto s = createObject<CStatus>();
  // Valid inputs are 1 to 6. Outside them a write is dropped and a read gives 0.0.
  for (std::int32_t i : {0, 7, -1}) {
    s->AnalogInput(i, 9.0);
    EXPECT_EQ(0.0, s->AnalogInput(i)) << i;
  }
  for (std::int32_t i : {0, 3}) {
    s->ExternalRelay(i, true);
    EXPECT_FALSE(s->ExternalRelay(i)) << i;
  }
  // Shows that no dropped write landed in another field either.
  EXPECT_FALSE(s->IsDataChanged(true));
  EXPECT_EQ(nullptr, s->Channel(0));
  EXPECT_EQ(nullptr, s->Channel(5));
  // Repeated calls must give the same object, or values set through one would be lost to the next.
  EXPECT_EQ(s->Channel(2).get(), s->Channel(2).get());
  EXPECT_EQ(cChannel2, s->Channel(2)->ChannelNumber());

  auto buffers = createObject<CInstrDetectorData>();
  EXPECT_EQ(nullptr, buffers->Channel(0));
  EXPECT_EQ(nullptr, buffers->Channel(5));
  auto d = buffers->Channel(4);
  EXPECT_EQ(d.get(), buffers->Channel(4).get());
  EXPECT_EQ(cChannel4, d->ChannelNumber());
  // Unlike the analog inputs, the points count from 0, so 0 and 999 are the ends of the range.
  d->Data(999, 42);
  d->Data(0, -1);
  EXPECT_EQ(42, d->Data(999));
  EXPECT_EQ(-1, d->Data(0));
  d->Data(1000, 5);
  d->Data(-1, 5);
  EXPECT_EQ(0, d->Data(1000));
  EXPECT_EQ(0, d->Data(-1));
  // The writes to 1000 and -1 must not have spilled into any point between the ends.
  for (std::int32_t i = 1; i < 999; ++i) ASSERT_EQ(0, d->Data(i)) << i;
  EXPECT_EQ(0, buffers->Channel(3)->Data(999));
}

TEST_F(StatusRecordsTest, FirstFailureRecordKeepsTheFirst) {
  auto s = createObject<CStatus>();
  s->StoreErrorNr(0);
  // 201 is passed over because error 0 is no failure, 202 is kept, and 203 comes too late because
  // an error is already stored.
  const std::pair<std::int32_t, std::int32_t> failures[] = {{201, 0}, {202, 19}, {203, 17}, {204, 0}};
  for (const auto& [parm, error] : failures) s->StoreFirstFailure(parm, error);
  EXPECT_EQ(202, s->StoreParmID());
  EXPECT_EQ(19, s->StoreErrorNr());
  // Clearing the error number alone is enough to let the next failure in; the old parameter 202 is
  // then overwritten by 300.
  s->StoreErrorNr(0);  // the next operation
  s->StoreFirstFailure(300, 28);
  EXPECT_EQ(300, s->StoreParmID());
}

}  // namespace
