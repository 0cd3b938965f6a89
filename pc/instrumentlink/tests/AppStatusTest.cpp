// The session status record.
#include "CAppStatus.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

namespace {

using recordtest::bytesOf;
using recordtest::readFrom;

class AppStatusTest : public ::testing::Test {
 protected:
  // Closes the file numbers a test may have left open, also when an assertion ended it early. It
  // runs before root is destroyed, since members outlive TearDown.
  void TearDown() override { FileNumbers::CloseAll(); }
  testsupport::TempRoot root;
};

TEST_F(AppStatusTest, ANewRecordHasSelChanOneAndItsSavedCopy) {
  auto a = createObject<CAppStatus>();
  EXPECT_EQ(1, a->SelChan());
  EXPECT_FALSE(a->IsDataChanged());
  EXPECT_EQ(armOffLine, a->RunMode());
  EXPECT_EQ("", a->DataFile());
  a->DataFile("");
  EXPECT_EQ("", a->DataFile());
  EXPECT_TRUE(a->IsDataChanged());  // "" stores a NUL and blanks
}

TEST_F(AppStatusTest, FieldsAtTheirOffsetsEmuModeOutsideTheFile) {
  auto a = createObject<CAppStatus>();
  a->RunMode(armResearch);
  a->Inst(1001);
  // 300 characters go into a field of 256: the record keeps the first 256, so Command spans
  // offsets 16 to 271 and GCConnected at 272 is untouched.
  a->Command(std::string(300, 'c'));
  a->GCConnected(true);
  a->LongestChanRunTime(-5);
  a->DataFile("run.kdat");
  a->EventState("Upload method");
  a->SelChan(3);
  a->RequestToClearTeeChart(255);
  a->RequestedStopAutomation(true);
  a->RunDataCnt(123456);
  a->PreviousDataNotHandeled(2);
  a->EmuMode(true);
  const auto bytes = bytesOf([&](std::int16_t n) { a->DataPut(n); });
  ASSERT_EQ(907u, bytes.size());
  const std::string path = root.dir() + "/app.bin";
  recordtest::writeFile(path, bytes);
  const auto f = pcfile::decode("CAppStatus", path);
  // Each entry gives a field's byte offset and its decoded text. The offsets show the packing
  // without gaps: SelChan takes 842-843, the one-byte RequestToClearTeeChart 844, the flag
  // 845-846, and Reserve 847 plus 60 bytes ends at 907, the file size. True decodes as -1, so a
  // flag is two bytes.
  const std::map<std::string, std::pair<long, std::string>> expected = {
      {"RunMode", {8, "4"}},
      {"Inst", {12, "1001"}},
      {"Command", {16, pcfile::hex(std::string(256, 'c'))}},
      {"GCConnected", {272, "-1"}},
      {"LongestChanRunTime", {274, "-5"}},
      {"DataFile", {298, pcfile::hex(pcfile::fixedField("run.kdat", 256))}},
      {"PreviousDataNotHandeled", {572, "2"}},
      {"RunDataCnt", {582, "123456"}},
      {"EventState", {586, pcfile::hex(pcfile::fixedField("Upload method", 256))}},
      {"SelChan", {842, "3"}},
      {"RequestToClearTeeChart", {844, "255"}},
      {"RequestedStopAutomation", {845, "-1"}},
      {"Reserve", {847, pcfile::hex(std::string(60, '\0'))}},
  };
  for (const auto& [name, want] : expected) {
    SCOPED_TRACE(name);
    ASSERT_EQ(1u, f.count(name));
    EXPECT_EQ(want.first, f.at(name).offset);
    EXPECT_EQ(want.second, f.at(name).value);
  }
  EXPECT_EQ(std::string(256, 'c'), a->Command());

  // The read must consume all 907 bytes. EmuMode was set in a but is not in the file, so b keeps
  // its own False while the records still compare equal.
  auto b = createObject<CAppStatus>();
  EXPECT_EQ(907, readFrom(bytes, [&](std::int16_t n) { b->DataGet(n); }));
  EXPECT_TRUE(b->record().sameAs(a->record()));
  EXPECT_FALSE(b->EmuMode());
  EXPECT_EQ("run.kdat", b->DataFile());
  // EmuMode is not compared.
  auto c = createObject<CAppStatus>();
  c->EmuMode(true);
  EXPECT_FALSE(c->IsDataChanged());
}

TEST_F(AppStatusTest, NeighbouringFlagsAreIndependent) {
  auto a = createObject<CAppStatus>();
  a->RunAborted(true);
  EXPECT_FALSE(a->AppAborted());
  a->AppAborted(true);
  a->RunAborted(false);
  EXPECT_TRUE(a->AppAborted());
  EXPECT_FALSE(a->RunAborted());
  // 255 fills the single byte at 844. A wider write would spill into RequestedStopAutomation at
  // 845, and a misplaced one into SelChan at 842.
  a->RequestToClearTeeChart(255);
  EXPECT_FALSE(a->RequestedStopAutomation());
  EXPECT_EQ(1, a->SelChan());
  a->DataPut(0);
  a->DataGet(0);
  EXPECT_TRUE(a->AppAborted());
}

}  // namespace
