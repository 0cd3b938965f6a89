// The automation tables, the automation status record and the module that shares them: lines
// and indexes, file images (checked by pcfile.py from the record tables), change tracking, Copy,
// Booleans, fixed texts, digital inputs and the one-time change event.
#include "Automation.h"
#include "AutomationStatus.h"
#include "AutomationTables.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using recordtest::bytesOf;
using recordtest::readFrom;
using recordtest::runtimeErrorOf;

// Builds test bytes that step by 13 and wrap at 256, for example 7, 20, 33 for seed 7. As 13 is
// odd, a value comes back only after 256 bytes, so bytes stored at a wrong nearby offset show up.
Bytes pattern(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13);
  return b;
}

// The process id in the name keeps test processes that run at the same time from using each
// other's files.
std::string tempFile(const std::string& name) {
  return (fs::temp_directory_path() / ("pc104-" + std::to_string(::getpid()) + "-" + name)).string();
}

// A number as pcfile.py prints it equals the property's value (NaN and infinities included).
void expectNumber(const std::map<std::string, pcfile::Field>& fields, const std::string& name, double value) {
  const auto it = fields.find(name);
  // Fatal, because the iterator is dereferenced next; it returns from this helper only, and the
  // calling test goes on.
  ASSERT_NE(fields.end(), it) << name;
  const double read = std::stod(it->second.value);
  // NaN is not equal even to itself, so it needs a check of its own.
  if (std::isnan(value)) {
    EXPECT_TRUE(std::isnan(read)) << name;
  } else {
    EXPECT_EQ(value, read) << name;
  }
}

// Counts DataChanged calls for whichever event interface it is built on, so one class serves both
// the tables and the status record. The counter belongs to the test and must outlive the sink.
template <class Sink>
struct CountingSink : Sink {
  int* count;
  explicit CountingSink(int* c) : count(c) {}
  void DataChanged() override { ++*count; }
};

TEST(AutomationTables, TableIndexes) {
  CAutomationMain main;
  CAutomationVC block;
  struct Case {
    std::int32_t index;
    bool inMain;
    bool inBlock;
  } const cases[] = {{0, true, true}, {19, true, true}, {20, true, false}, {99, true, false},
                     {-1, false, false}, {100, false, false}, {INT32_MIN, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.inMain, main.Table(c.index) != nullptr) << c.index;
    EXPECT_EQ(c.inBlock, block.Table(c.index) != nullptr) << c.index;
  }
  // One object per index: a value set through one reference is read through the other.
  const auto first = main.Table(5);
  main.Table(5)->Stream(7);
  EXPECT_EQ(first, main.Table(5));
  EXPECT_EQ(7, first->Stream());
  EXPECT_NE(main.Table(5), main.Table(6));
  EXPECT_EQ(main.Prop(), main.Prop());
  EXPECT_EQ(block.Table(19), block.Table(19));
}

// The whole sizes are sums of their parts. A sequence table is 56 + 91 + 100 * 22 = 2347 bytes:
// its own record, the settings and the lines. A block table is 60 + 86 + 20 * 20 = 546. Without
// the second argument only the table's own record is written.
TEST(AutomationTables, NewObjectsWriteZeroImagesOfTheirSize) {
  CAutomationMain main;
  CAutomationVC block;
  CAutomationStatus status;
  struct Case {
    const char* what;
    std::function<void(std::int16_t)> put;
    std::size_t size;
  } const cases[] = {
      {"sequence table whole", [&](std::int16_t n) { main.DataPut(n, true); }, 2347},
      {"sequence table alone", [&](std::int16_t n) { main.DataPut(n, false); }, 56},
      {"sequence table default", [&](std::int16_t n) { main.DataPut(n); }, 56},
      {"block table whole", [&](std::int16_t n) { block.DataPut(n, true); }, 546},
      {"block table alone", [&](std::int16_t n) { block.DataPut(n, false); }, 60},
      {"block table default", [&](std::int16_t n) { block.DataPut(n); }, 60},
      {"sequence line", [&](std::int16_t n) { main.Table(0)->DataPut(n); }, 22},
      {"sequence settings", [&](std::int16_t n) { main.Prop()->DataPut(n); }, 91},
      {"block line", [&](std::int16_t n) { block.Table(0)->DataPut(n); }, 20},
      {"block settings", [&](std::int16_t n) { block.Prop()->DataPut(n); }, 86},
      {"automation status", [&](std::int16_t n) { status.DataPut(n); }, 133},
  };
  for (const Case& c : cases) {
    // A new object must be zero throughout, reserved bytes included, because the whole image is
    // compared.
    EXPECT_EQ(Bytes(c.size, 0), bytesOf(c.put)) << c.what;
    // A handle of 0 or less writes nothing.
    EXPECT_NO_THROW(c.put(0)) << c.what;
    EXPECT_NO_THROW(c.put(-1)) << c.what;
  }
}

TEST(AutomationTables, SequenceLineImage) {
  CAutomMainRecord line;
  line.RunType(2);
  line.Replicates(3);
  line.CalLevel(1);
  line.Stream(4);
  line.FlushTime(60.0);
  line.Slot(0);
  // Little-endian, field by field: run type 2 in two bytes, replicates 3 in four, level 1 and
  // stream 4 in two each, 60.0 as an eight-byte double ending in 4E 40, slot 0 in two, then two
  // reserved bytes. That makes 22.
  const Bytes expected{0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00,
                       0x00, 0x00, 0x00, 0x00, 0x00, 0x4E, 0x40, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(expected, bytesOf([&](std::int16_t n) { line.DataPut(n); }));
}

// Every field of the sequence table set to a distinct value through its property, written whole
// and read back by the independent reader (the block tables' fields are read back from a generated
// sequence file in SequenceFileTest).
TEST(AutomationTables, PropertiesLandWhereTheRecordTablesSay) {
  CAutomationMain main;
  auto seq = main.Prop();
  seq->AutoStart(true);
  seq->EndLessSeq(false);
  // Too large for 16 bits, so a field stored too narrow would not read back; the replicates of
  // 100000 and up below do the same for the lines.
  seq->Repeats(70001);
  seq->TimeRunCycle(90.5);
  seq->IgnoreCycleTimeCalVerf(true);
  seq->StreamHomePos(11);
  seq->RunTypeNonAddressable(3);
  // Negative, to show that the field is signed.
  seq->CalLevelNonAddressable(-2);
  seq->StreamAhead(true);
  seq->RFCalcTypeNonAddr(2);
  seq->ReplicatesNonAddr(12);
  seq->CurrentReplicateNonAddr(13);
  for (int k = 1; k < 100; ++k) {
    auto line = main.Table(k);
    line->RunType(static_cast<std::int16_t>(k % 5));
    line->Replicates(100000 + k);
    line->CalLevel(static_cast<std::int16_t>(-k));
    line->Stream(static_cast<std::int16_t>(k + 1));
    // A quarter has an exact binary form, so the value can be compared without a tolerance.
    line->FlushTime(k + 0.25);
    line->Slot(static_cast<std::int16_t>(200 + k));
  }
  // Line 0 as the file table's example: its 60.0 as Python packs it.
  auto line0 = main.Table(0);
  line0->RunType(2);
  line0->Replicates(3);
  line0->CalLevel(1);
  line0->Stream(4);
  line0->FlushTime(60.0);
  line0->Slot(0);
  const std::string mainPath = tempFile("main.bin");
  // The reader decodes from a path, so the image has to go through a file, which is removed before
  // the checks so that a failed one leaves nothing behind.
  recordtest::writeFile(mainPath, bytesOf([&](std::int16_t n) { main.DataPut(n, true); }));
  const auto m = pcfile::decode("AutomationMainSequence", mainPath);
  fs::remove(mainPath);

  // True is stored with all 16 bits set, which the reader prints as the signed number -1.
  EXPECT_EQ("-1", m.at("SeqProp.AutoStart").value);
  EXPECT_EQ("0", m.at("SeqProp.EndLessSeq").value);
  expectNumber(m, "SeqProp.Repeats", 70001);
  expectNumber(m, "SeqProp.TimeRunCycle", 90.5);
  EXPECT_EQ("-1", m.at("SeqProp.IgnoreCycleTimeCalVerf").value);
  expectNumber(m, "SeqProp.StreamHomePos", 11);
  expectNumber(m, "SeqProp.RunTypeNonAddressable", 3);
  expectNumber(m, "SeqProp.CalLevelNonAddressable", -2);
  EXPECT_EQ("-1", m.at("SeqProp.StreamAhead").value);
  expectNumber(m, "SeqProp.RFCalcTypeNonAddr", 2);
  expectNumber(m, "SeqProp.ReplicatesNonAddr", 12);
  expectNumber(m, "SeqProp.CurrentReplicateNonAddr", 13);
  // The reserved fields were never set and must stay zero, which shows that no neighbouring
  // property wrote into them.
  for (const char* unnamed : {"SeqProp.Reserved1", "SeqProp.Reserved2"}) EXPECT_EQ("0", m.at(unnamed).value);
  // Uses the same formulas as the loop that filled the lines; for k = 7 that is run type 2,
  // replicates 100007, level -7, stream 8, flush time 7.25 and slot 207.
  for (int k = 1; k < 100; ++k) {
    const std::string p = "SeqLine" + std::to_string(k) + ".";
    expectNumber(m, p + "RunType", k % 5);
    expectNumber(m, p + "Replicates", 100000 + k);
    expectNumber(m, p + "CalLevel", -k);
    expectNumber(m, p + "Stream", k + 1);
    expectNumber(m, p + "FlushTime", k + 0.25);
    expectNumber(m, p + "Slot", 200 + k);
  }
  // Compared as text, exactly as the reader prints it.
  EXPECT_EQ("60.0", m.at("SeqLine0.FlushTime").value);
  EXPECT_EQ("2", m.at("SeqLine0.RunType").value);
  EXPECT_EQ("3", m.at("SeqLine0.Replicates").value);
}

// Being changed means differing from the saved copy; it is not a flag set by writing. Level -1 and
// then 0 again therefore ends as unchanged.
TEST(AutomationTables, ChangeTracking) {
  CAutomMainRecord line;
  EXPECT_FALSE(line.IsDataChanged());
  line.CalLevel(-1);
  EXPECT_TRUE(line.IsDataChanged());
  line.CalLevel(0);
  EXPECT_FALSE(line.IsDataChanged());

  CAutomationMain main;
  CAutomationVC block;
  EXPECT_FALSE(main.IsDataChanged(true));
  main.Table(7)->Replicates(1);
  // Without the argument, or with false, only the table's own record is compared. True takes in
  // the lines and the settings as well.
  EXPECT_FALSE(main.IsDataChanged());
  EXPECT_FALSE(main.IsDataChanged(false));
  EXPECT_TRUE(main.IsDataChanged(true));
  block.Prop()->OnFailure(true);
  EXPECT_FALSE(block.IsDataChanged());
  EXPECT_TRUE(block.IsDataChanged(true));
  block.Prop()->OnFailure(false);
  block.Table(19)->Slot(1);
  EXPECT_TRUE(block.IsDataChanged(true));
  // The table's own reserved record, filled from a file, counts alone.
  CAutomationVC other;
  // Reading from a file does not renew the saved copy, so the new bytes count as a change even
  // without asking for the lines.
  readFrom(pattern(60, 1), [&](std::int16_t n) { other.DataGet(n); });
  EXPECT_TRUE(other.IsDataChanged());
}

// The event is raised when the table or something in it differs, but only the table's own record
// is then saved. A changed line therefore makes each further call raise the event again, unlike
// the status record, which raises once per change.
TEST(AutomationTables, RaiseDataChangedOfATableSavesItsOwnRecordOnly) {
  CAutomationMain main;
  int raised = 0;
  main.Events().advise(std::make_shared<CountingSink<CAutomationTableEvents>>(&raised));
  main.RaiseDataChanged();
  EXPECT_EQ(0, raised);
  main.Table(3)->Stream(2);
  main.RaiseDataChanged();
  main.RaiseDataChanged();
  // The line keeps its saved copy, so the table still differs from it.
  EXPECT_EQ(2, raised);
  // The line stays marked as changed until its own saved copy is renewed.
  EXPECT_TRUE(main.Table(3)->IsDataChanged());
}

TEST(AutomationTables, CopyOfLines) {
  CAutomationMain main;
  auto source = main.Table(1), target = main.Table(2);
  readFrom(pattern(22, 7), [&](std::int16_t n) { source->DataGet(n); });
  // The seeds make the reserved bytes differ: byte 20 is 99 + 260 = 359, wrapped to 103, in the
  // target and 7 + 260 = 267, wrapped to 11, in the source. A copy that took them along would be
  // seen.
  const Bytes targetImage = pattern(22, 99);
  readFrom(targetImage, [&](std::int16_t n) { target->DataGet(n); });
  const Bytes sourceBefore = bytesOf([&](std::int16_t n) { source->DataPut(n); });
  target->Copy(source);
  const Bytes after = bytesOf([&](std::int16_t n) { target->DataPut(n); });
  // The six numbers (bytes 0-19) from the source, the reserved text (20-21) kept.
  EXPECT_TRUE(std::equal(sourceBefore.begin(), sourceBefore.begin() + 20, after.begin()));
  EXPECT_EQ(targetImage[20], after[20]);
  EXPECT_EQ(targetImage[21], after[21]);
  EXPECT_EQ(sourceBefore, bytesOf([&](std::int16_t n) { source->DataPut(n); }));
  // Copy writes the current record only. The saved copy is still all zero, so the target counts as
  // changed.
  EXPECT_EQ(Bytes(22, 0), Bytes(target->savedCopy().data(), target->savedCopy().data() + 22));
  EXPECT_TRUE(target->IsDataChanged());

  // A block line is 20 bytes with no reserved text at the end, so after a copy the whole images
  // must match.
  CAutomationVC block;
  auto vcSource = block.Table(0), vcTarget = block.Table(19);
  readFrom(pattern(20, 3), [&](std::int16_t n) { vcSource->DataGet(n); });
  readFrom(pattern(20, 77), [&](std::int16_t n) { vcTarget->DataGet(n); });
  vcTarget->Copy(vcSource);
  EXPECT_EQ(bytesOf([&](std::int16_t n) { vcSource->DataPut(n); }),
            bytesOf([&](std::int16_t n) { vcTarget->DataPut(n); }));
  EXPECT_EQ(Bytes(20, 0), Bytes(vcTarget->savedCopy().data(), vcTarget->savedCopy().data() + 20));

  // No source: run-time error 91, the target unchanged.
  EXPECT_EQ(91, runtimeErrorOf([&] { target->Copy(nullptr); }));
  // Compared with the image taken after the successful copy, so a failed copy must not have
  // cleared or partly written the line.
  EXPECT_EQ(after, bytesOf([&](std::int16_t n) { target->DataPut(n); }));
  const Bytes vcBefore = bytesOf([&](std::int16_t n) { vcTarget->DataPut(n); });
  EXPECT_EQ(91, runtimeErrorOf([&] { vcTarget->Copy(nullptr); }));
  EXPECT_EQ(vcBefore, bytesOf([&](std::int16_t n) { vcTarget->DataPut(n); }));
}

// Any nonzero 16-bit value reads as True, but the setter stores only -1 or 0. Reading and writing
// back must not turn a stored value into the setter's form.
TEST(AutomationTables, BooleansAreSixteenBitsAndKeepWhatTheFileHeld) {
  CAutomationMainProp prop;
  prop.AutoStart(true);
  Bytes image = bytesOf([&](std::int16_t n) { prop.DataPut(n); });
  EXPECT_EQ(0xFF, image[0]);
  EXPECT_EQ(0xFF, image[1]);
  EXPECT_TRUE(prop.AutoStart());
  EXPECT_EQ(-1, prop.record().getInt16(0));
  // A Boolean of 1 and one of 0x1234 read from a file are True and are written back as read.
  image[0] = 0x01, image[1] = 0x00;
  // StreamAhead sits at bytes 26 and 27, low byte first, so these two make 0x1234.
  image[26] = 0x34, image[27] = 0x12;
  readFrom(image, [&](std::int16_t n) { prop.DataGet(n); });
  EXPECT_TRUE(prop.AutoStart());
  EXPECT_TRUE(prop.StreamAhead());
  // The getters have been called by now, so this also shows that reading a Boolean leaves its
  // stored bits alone.
  EXPECT_EQ(image, bytesOf([&](std::int16_t n) { prop.DataPut(n); }));
  prop.StreamAhead(false);
  EXPECT_FALSE(prop.StreamAhead());
}

// Every class read from generated bytes (reserved texts and unnamed fields included) and written
// back unchanged; a short read of a whole table is refused with the table unchanged.
TEST(AutomationTables, GeneratedImagesRoundTrip) {
  CAutomationMain main;
  CAutomationVC block;
  CAutomationStatus status;
  struct Case {
    const char* what;
    std::size_t size;
    std::function<void(std::int16_t)> get, put;
  } const cases[] = {
      {"sequence table", 2347, [&](std::int16_t n) { main.DataGet(n, true); },
       [&](std::int16_t n) { main.DataPut(n, true); }},
      {"block table", 546, [&](std::int16_t n) { block.DataGet(n, true); },
       [&](std::int16_t n) { block.DataPut(n, true); }},
      {"automation status", 133, [&](std::int16_t n) { status.DataGet(n); }, [&](std::int16_t n) { status.DataPut(n); }},
  };
  std::uint8_t seed = 5;
  for (const Case& c : cases) {
    // The seed grows by 17 before each use, giving 22, 39 and 56, so the three images differ.
    const Bytes image = pattern(c.size, seed += 17);
    EXPECT_EQ(static_cast<std::int64_t>(c.size), readFrom(image, c.get)) << c.what;
    EXPECT_EQ(image, bytesOf(c.put)) << c.what;
    // One byte short, and reversed so that its bytes differ from those already held. Without the
    // reversal, a partly stored read would leave the same values and go unnoticed.
    Bytes shorter(image.begin(), image.end() - 1);
    std::reverse(shorter.begin(), shorter.end());
    EXPECT_EQ(62, runtimeErrorOf([&] { readFrom(shorter, c.get); })) << c.what;
    // The refused read must have stored nothing, not even the parts that were complete when the
    // data ran out.
    EXPECT_EQ(image, bytesOf(c.put)) << c.what;
  }
}

// ---- automation status

TEST(AutomationStatus, FieldsLandWhereTheRecordTableSays) {
  CAutomationStatus s;
  s.ValvePos(3);
  s.EquilibrationTimeStatus(12.5);
  s.ExecutionNumber(4);
  // Needs more than 16 bits, so it shows that the line number is stored in a wider field.
  s.LineNumber(70000);
  s.ReplicateStatus(5);
  s.RunMode(2);
  s.SeqLevel(6);
  s.SeqValvePos(7);
  s.RunType(3);
  s.VerificationOK(true);
  s.SeqSteps(8);
  s.CALSteps(9);
  s.VFYSteps(10);
  s.NewDataAvailable(true);
  s.PEKROff(false);
  s.ClientNewData(true);
  s.RTCYear(2024);
  s.RTCMonth(2);
  s.RTCDay(29);
  s.RTCHour(23);
  s.RTCMinute(58);
  s.RTCSecond(57);
  s.InProcessingState(true);
  // There are 17 inputs, 0 to 16 inclusive, and the values 200 to 216 still fit in one byte.
  for (std::int16_t c = 0; c <= 16; ++c) s.DigitalInput(c, static_cast<std::uint8_t>(200 + c));
  s.ServiceModeLock(11);
  s.AutoSamplerIndex(12);
  s.TimeBetweenRunsStatus(33.25);
  s.SolutionName("N2-CAL");
  const Bytes image = bytesOf([&](std::int16_t n) { s.DataPut(n); });
  ASSERT_EQ(133u, image.size());
  // 2024 is 0x07E8, stored low byte first at offsets 56 and 57. This pins the byte order without
  // relying on the reader.
  EXPECT_EQ(0xE8, image[56]);
  EXPECT_EQ(0x07, image[57]);
  const std::string path = tempFile("status.bin");
  recordtest::writeFile(path, image);
  const auto f = pcfile::decode("CAutomationStatus", path);
  fs::remove(path);
  const std::map<std::string, double> numbers = {
      {"ValvePos", 3}, {"EquilibrationTimeStatus", 12.5}, {"ExecutionNumber", 4}, {"LineNumber", 70000},
      {"ReplicateStatus", 5}, {"RunMode", 2}, {"SeqLevel", 6}, {"SeqValvePos", 7}, {"RunType", 3},
      {"VerificationOK", -1}, {"SeqSteps", 8}, {"CALSteps", 9}, {"VFYSteps", 10}, {"NewDataAvailable", -1},
      {"PEKROff", 0}, {"ClientNewData", -1}, {"RTCYear", 2024}, {"RTCMonth", 2}, {"RTCDay", 29},
      {"RTCHour", 23}, {"RTCMinute", 58}, {"RTCSecond", 57}, {"InProcessingState", -1}, {"ServiceModeLock", 11},
      {"AutoSamplerIndex", 12}, {"TimeBetweenRunsStatus", 33.25}};
  for (const auto& [name, value] : numbers) expectNumber(f, name, value);
  for (int c = 0; c <= 16; ++c) expectNumber(f, "DigitalInput[" + std::to_string(c) + "]", 200 + c);
  EXPECT_EQ(56, f.at("RTCYear").offset);
  // Compared in hex, because the field also holds the null and the padding behind the name.
  EXPECT_EQ(pcfile::hex(pcfile::fixedField("N2-CAL", 20)), f.at("SolutionName").value);
  EXPECT_EQ(pcfile::hex(std::string(14, '\0')), f.at("Reserved").value);
}

// A name shorter than 20 is followed by one null and then spaces: "N2-CAL" takes 6 + 1 + 13 bytes.
// Nineteen characters leave room for the null alone, twenty fill the field with no null, and
// longer names are cut at twenty. Reading stops at the null, so the padding never shows.
TEST(AutomationStatus, SolutionNameIsAFixedFieldOfTwenty) {
  struct Case {
    std::string set, read, stored;
  } const cases[] = {
      {"N2-CAL", "N2-CAL", std::string("N2-CAL") + '\0' + std::string(13, ' ')},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {"ABCDEFGHIJKLMNOPQRS", "ABCDEFGHIJKLMNOPQRS", std::string("ABCDEFGHIJKLMNOPQRS") + '\0'},
      {"", "", std::string(1, '\0') + std::string(19, ' ')},
  };
  for (const Case& c : cases) {
    CAutomationStatus s;
    s.SolutionName(c.set);
    EXPECT_EQ(c.read, s.SolutionName()) << c.set;
    const Bytes image = bytesOf([&](std::int16_t n) { s.DataPut(n); });
    // The name takes bytes 99 to 118, and the 14 reserved bytes after it run to the end of the
    // 133-byte image.
    EXPECT_EQ(c.stored, std::string(image.begin() + 99, image.begin() + 119)) << c.set;
    EXPECT_EQ(Bytes(14, 0), Bytes(image.begin() + 119, image.end())) << c.set;
  }
  // A name never set is 20 zero bytes, while setting an empty one stores a null and 19 spaces.
  // Both read as empty.
  CAutomationStatus never;
  EXPECT_EQ("", never.SolutionName());
}

// Channels 0 to 16 are valid. Anything else raises run-time error 9 on writing and on reading
// alike, and the record is left as it was.
TEST(AutomationStatus, DigitalInputIndexIsCheckedFirst) {
  struct Case {
    std::int16_t channel;
    int error;
  } const cases[] = {{0, 0}, {1, 0}, {16, 0}, {17, 9}, {-1, 9}, {INT16_MAX, 9}, {INT16_MIN, 9}};
  for (const Case& c : cases) {
    // A new record for each case, so the unchanged check below can only concern this one attempt.
    CAutomationStatus s;
    EXPECT_EQ(c.error, runtimeErrorOf([&] { s.DigitalInput(c.channel, 0xA5); })) << c.channel;
    if (c.error == 0) {
      EXPECT_EQ(0xA5, s.DigitalInput(c.channel));
      const Bytes image = bytesOf([&](std::int16_t n) { s.DataPut(n); });
      // The inputs are single bytes starting at offset 70, so channel 16 is at 86.
      EXPECT_EQ(0xA5, image[70 + static_cast<std::size_t>(c.channel)]) << c.channel;
    } else {
      EXPECT_EQ(c.error, runtimeErrorOf([&] { s.DigitalInput(c.channel); })) << c.channel;
      EXPECT_FALSE(s.IsDataChanged()) << c.channel;  // nothing stored
    }
  }
}

// Raising the event also saves the record, so a second call with nothing new stays silent.
TEST(AutomationStatus, RaiseDataChangedOncePerChange) {
  CAutomationStatus s;
  int raised = 0;
  s.Events().advise(std::make_shared<CountingSink<DataChangedSink>>(&raised));
  s.RaiseDataChanged();
  EXPECT_EQ(0, raised);
  s.RunMode(2);
  s.RaiseDataChanged();
  EXPECT_EQ(1, raised);
  s.RaiseDataChanged();
  EXPECT_EQ(1, raised);
  s.SolutionName("ABCDEFGHIJKLMNOPQRST");
  s.RaiseDataChanged();
  EXPECT_EQ(2, raised);
  // The name fills the field, so the change from T to U is in its last byte; a comparison one byte
  // short would miss it.
  s.SolutionName("ABCDEFGHIJKLMNOPQRSU");  // the 20th character alone
  s.RaiseDataChanged();
  EXPECT_EQ(3, raised);
  s.RunMode(2);  // the same value again is no change
  s.RaiseDataChanged();
  EXPECT_EQ(3, raised);
}

// ---- the module

TEST(AutomationModule, ObjectsLiveFromTheFirstUserToTheLast) {
  // The count is shared by the whole process, so this holds only if earlier tests paired their
  // InitModule and TerminateModule calls.
  ASSERT_EQ(0, Automation::UserCount());
  EXPECT_EQ(nullptr, Automation::GetAutomationMain());
  Automation::InitModule();
  const auto main = Automation::GetAutomationMain();
  const auto cal = Automation::GetCalibrationTable();
  const auto verf = Automation::GetVerificationTable();
  const auto status = Automation::GetAutomationStatus();
  ASSERT_TRUE(main && cal && verf && status);
  EXPECT_NE(cal, verf);
  // Parts of the first set are kept to show later that the objects inside it are not replaced
  // either while a user remains.
  const auto line = main->Table(3);
  const auto prop = cal->Prop();
  // With a user already there, this only raises the count; the four objects stay the same ones.
  Automation::InitModule();
  EXPECT_EQ(2, Automation::UserCount());
  EXPECT_EQ(main, Automation::GetAutomationMain());
  EXPECT_EQ(cal, Automation::GetCalibrationTable());
  EXPECT_EQ(verf, Automation::GetVerificationTable());
  EXPECT_EQ(status, Automation::GetAutomationStatus());
  // The first of two users leaves, so nothing may be released yet.
  Automation::TerminateModule();
  EXPECT_EQ(main, Automation::GetAutomationMain());
  EXPECT_EQ(line, Automation::GetAutomationMain()->Table(3));
  EXPECT_EQ(prop, Automation::GetCalibrationTable()->Prop());
  // The last user leaves: the module drops its references, and the getters return null from here
  // on.
  Automation::TerminateModule();
  EXPECT_EQ(0, Automation::UserCount());
  EXPECT_EQ(nullptr, Automation::GetAutomationMain());
  EXPECT_EQ(nullptr, Automation::GetCalibrationTable());
  EXPECT_EQ(nullptr, Automation::GetVerificationTable());
  EXPECT_EQ(nullptr, Automation::GetAutomationStatus());
  // The count stops at 0. If it went to -1, the InitModule that follows would bring it only to 0.
  Automation::TerminateModule();  // one too many changes nothing
  EXPECT_EQ(0, Automation::UserCount());
  Automation::InitModule();
  EXPECT_NE(nullptr, Automation::GetAutomationMain());
  EXPECT_NE(main, Automation::GetAutomationMain());  // a new set
  // Balances the last InitModule, so the count is 0 again for whatever runs next in this process.
  Automation::TerminateModule();
}

}  // namespace
