// The sequence file (.kseq): saves of exactly 3711 bytes at the absolute offsets of the file
// table, opens that take the whole file or change nothing, refusals with their messages, and
// failed saves that keep the old file. Layouts and header verdicts come from pcfile.py.
#include "Automation.h"
#include "FaultInjection.h"
#include "FileHeader.h"
#include "OleDate.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using recordtest::bytesOf;

// Reads the whole file in binary mode so that no byte is translated. A file that can't be opened
// gives an empty vector instead of an error, so callers check the size or compare against known
// contents.
Bytes readBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds the header through the same class the program uses. The date and text are fixed, so two
// calls with equal arguments are meant to give files that differ only where the caller's type or
// version differs.
Bytes header(std::int32_t type, std::int32_t version) {
  CKeldaDFileHeader h;
  h.Initialize(type, version, OleDate::FromLocal(2024, 5, 6, 7, 8, 9), "generated");
  Bytes bytes;
  h.GetDataAsBytes(bytes);
  return bytes;
}

// A sequence file whose 3439 table bytes are all distinct in their neighbourhood.
Bytes generated(std::int32_t type = ftSequence, std::int32_t version = fvSequence, std::uint8_t seed = 1) {
  Bytes file = header(type, version);
  // The factor 11 is odd, so i * 11 runs through all 256 byte values before it repeats, and i >> 8
  // shifts each following block of 256 by one. With seed 1, bytes 0, 1 and 256 are 1, 12 and 2, so
  // a field read from a neighbouring offset, or exactly 256 bytes off, shows up as a different
  // value.
  for (std::size_t i = 0; i < 3439; ++i) file.push_back(static_cast<std::uint8_t>(seed + i * 11 + (i >> 8)));
  return file;
}

// The copy avoids an unaligned read: offsets such as 2765 are not multiples of four. There is no
// bounds check, so the file size must be asserted first. The wider return type lets results be
// compared with 64-bit expectations.
std::int64_t int32At(const Bytes& b, std::size_t at) {
  std::int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Gives each test an empty folder, freshly initialised module tables and a sink that records
// messages instead of showing them. messages_ and styles_ grow in step, so the same index in both
// belongs to one message.
class SequenceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // reuse the same folder name, which works because TearDown removes the folder.
    dir_ = fs::temp_directory_path() / ("pc104-kseq-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    Automation::InitModule();
    Automation::SetMessageSink([this](const std::string& text, std::int32_t style) {
      messages_.push_back(text);
      styles_.push_back(style);
    });
  }
  void TearDown() override {
    // Disarmed first, so that a test that ends early with a fault still armed can't disturb the
    // cleanup or the next test. The sink goes next because its lambda holds this fixture's pointer
    // and must not outlive it.
    faults::disarm();
    Automation::SetMessageSink(nullptr);
    Automation::TerminateModule();
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The three tables as DataPut writes them whole.
  static Bytes tables() {
    // The order main, calibration, verification is the file's order, so the result can be compared
    // directly with a file's bytes from 272 on. The sizes are 2347 + 546 + 546 = 3439 bytes.
    return bytesOf([](std::int16_t n) {
      Automation::GetAutomationMain()->DataPut(n, true);
      Automation::GetCalibrationTable()->DataPut(n, true);
      Automation::GetVerificationTable()->DataPut(n, true);
    });
  }
  // Fills the tables from a generated file of another seed, so a refusal has something to keep.
  void fillTables() {
    // Seed 77 differs from the seeds of the files opened later, so tables that were wrongly
    // overwritten can't look unchanged. A failing ASSERT here only leaves this helper; the calling
    // test records the failure but carries on.
    recordtest::writeFile(path("fill.kseq"), generated(ftSequence, fvSequence, 77));
    std::string message;
    ASSERT_EQ(0, Automation::OpenSequence(path("fill.kseq"), message)) << message;
  }
  fs::path dir_;
  std::vector<std::string> messages_;
  std::vector<std::int32_t> styles_;
};

TEST_F(SequenceFileTest, NewTablesSaveAsTheHeaderAndZeros) {
  Automation::SaveSequence(path("new.kseq"));
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  const Bytes file = readBack(path("new.kseq"));
  ASSERT_EQ(3711u, file.size());
  // 272 bytes of header plus 3439 of tables make the 3711. Untouched tables must be zero
  // throughout, including the reserved areas that no property reaches.
  EXPECT_EQ(Bytes(3439, 0), Bytes(file.begin() + 272, file.end()));
  CKeldaDFileHeader h;
  Bytes head(file.begin(), file.begin() + 272);
  // The header is parsed back from the saved bytes, so type and version are checked as a reader
  // would see them rather than as the save intended them.
  h.PutTypeDataAsBytes(head);
  EXPECT_EQ(ftSequence, h.FileType());
  EXPECT_EQ(1, h.FileVersion());
}

TEST_F(SequenceFileTest, FieldsAtTheirAbsoluteOffsets) {
  auto main = Automation::GetAutomationMain();
  auto cal = Automation::GetCalibrationTable();
  auto verf = Automation::GetVerificationTable();
  auto line0 = main->Table(0);
  line0->RunType(2);
  line0->Replicates(3);
  line0->CalLevel(1);
  line0->Stream(4);
  line0->FlushTime(60.0);
  line0->Slot(0);
  main->Prop()->AutoStart(true);
  main->Prop()->TimeRunCycle(90.0);
  main->Table(99)->Slot(0x0102);
  cal->Prop()->StartOnSeqStart(true);
  verf->Prop()->OnRunsPerformed(0x0A0B0C0D);
  for (int k = 0; k < 20; ++k) {
    // Every line gets its own number, and the two tables use different thousands, so a wrong
    // stride or swapped calibration and verification blocks can't pass.
    cal->Table(k)->Replicates(1000 + k);
    verf->Table(k)->Replicates(2000 + k);
  }
  verf->Table(19)->Slot(0x0E0F);
  // An older, longer file is replaced, not overwritten in place.
  recordtest::writeFile(path("a.kseq"), Bytes(5000, 0xAA));
  // The old file has 5000 bytes, so writing over it without truncation would leave 1289 stale
  // bytes at the end and fail the size check below.
  Automation::SaveSequence(path("a.kseq"));
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  const Bytes file = readBack(path("a.kseq"));
  ASSERT_EQ(3711u, file.size());
  // One 22-byte line, low byte first: run type 2 in two bytes, replicates 3 in four, calibration
  // level 1 and stream 4 in two each, then 60.0 as an eight-byte double ending in 4E 40. Slot
  // starts at byte 18 of the line.
  const Bytes line{0x02, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x04, 0x00, 0x00,
                   0x00, 0x00, 0x00, 0x00, 0x00, 0x4E, 0x40, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(line, Bytes(file.begin() + 419, file.begin() + 441));
  // A true boolean is stored as two bytes with all bits set, not as 1. The same holds for the
  // calibration flag at 2679.
  EXPECT_EQ(0xFF, file[328]);
  EXPECT_EQ(0xFF, file[329]);
  const double ninety = 90.0;
  EXPECT_EQ(0, std::memcmp(&ninety, file.data() + 336, 8));
  EXPECT_EQ(0x02, file[419 + 99 * 22 + 18]);
  EXPECT_EQ(0x01, file[419 + 99 * 22 + 19]);
  EXPECT_EQ(0xFF, file[2679]);
  EXPECT_EQ(0xFF, file[2680]);
  EXPECT_EQ(0x0A0B0C0D, int32At(file, 3225 + 4));
  for (std::size_t k = 0; k < 20; ++k) {
    EXPECT_EQ(1000 + static_cast<std::int64_t>(k), int32At(file, 2765 + 20 * k)) << k;
    EXPECT_EQ(2000 + static_cast<std::int64_t>(k), int32At(file, 3311 + 20 * k)) << k;
  }
  // The last calibration-style line starts at 3311 + 19 * 20 = 3691 and its slot at 18 bytes
  // further, so these two bytes are the very end of the file.
  EXPECT_EQ(0x0F, file[3709]);
  EXPECT_EQ(0x0E, file[3710]);
}

// A generated file is opened whole: the independent reader's fields equal the properties, every
// absolute offset is the file table's, and a save writes the same table bytes back.
TEST_F(SequenceFileTest, GeneratedFileOpensWholeAndSavesBackIdentically) {
  const Bytes source = generated();
  recordtest::writeFile(path("gen.kseq"), source);
  std::string message = "untouched";
  ASSERT_EQ(0, Automation::OpenSequence(path("gen.kseq"), message)) << message;
  // Decoded by the separate reader, so an offset or type mistake shared by the program's own load
  // and save would still be found here. Fields are looked up by name with at(), which throws if
  // the reader doesn't know the name.
  const auto f = pcfile::decode("SequenceFile", path("gen.kseq"));
  auto number = [&](const std::string& name, double value) {
    const double read = std::stod(f.at(name).value);
    // The generated bytes can form any bit pattern in a double, including NaN. NaN never equals
    // itself, so that case has to be tested separately; all other values must match exactly.
    if (std::isnan(read))
      EXPECT_TRUE(std::isnan(value)) << name;
    else
      EXPECT_EQ(read, value) << name;
  };
  // Any stored value other than zero counts as true, since the generated bytes are rarely the
  // regular pattern for a boolean.
  auto boolean = [&](const std::string& name, bool value) { EXPECT_EQ(f.at(name).value != "0", value) << name; };
  auto main = Automation::GetAutomationMain();
  const auto sp = main->Prop();
  boolean("SeqProp.AutoStart", sp->AutoStart());
  boolean("SeqProp.EndLessSeq", sp->EndLessSeq());
  number("SeqProp.Repeats", sp->Repeats());
  number("SeqProp.TimeRunCycle", sp->TimeRunCycle());
  number("SeqProp.StreamHomePos", sp->StreamHomePos());
  number("SeqProp.RunTypeNonAddressable", sp->RunTypeNonAddressable());
  number("SeqProp.CalLevelNonAddressable", sp->CalLevelNonAddressable());
  boolean("SeqProp.StreamAhead", sp->StreamAhead());
  number("SeqProp.RFCalcTypeNonAddr", sp->RFCalcTypeNonAddr());
  number("SeqProp.ReplicatesNonAddr", sp->ReplicatesNonAddr());
  number("SeqProp.CurrentReplicateNonAddr", sp->CurrentReplicateNonAddr());
  boolean("SeqProp.IgnoreCycleTimeCalVerf", sp->IgnoreCycleTimeCalVerf());
  EXPECT_EQ(272, f.at("Seq.Reserved").offset);
  EXPECT_EQ(328, f.at("SeqProp.AutoStart").offset);
  EXPECT_EQ(336, f.at("SeqProp.TimeRunCycle").offset);
  EXPECT_EQ(344, f.at("SeqProp.Reserved1").offset);
  EXPECT_EQ(348, f.at("SeqProp.Reserved2").offset);
  EXPECT_EQ(362, f.at("SeqProp.IgnoreCycleTimeCalVerf").offset);
  EXPECT_EQ(364, f.at("SeqProp.Reserved").offset);
  for (int k = 0; k < 100; ++k) {
    const std::string p = "SeqLine" + std::to_string(k) + ".";
    const auto line = main->Table(k);
    EXPECT_EQ(419 + 22 * k, f.at(p + "RunType").offset);
    number(p + "RunType", line->RunType());
    number(p + "Replicates", line->Replicates());
    number(p + "CalLevel", line->CalLevel());
    number(p + "Stream", line->Stream());
    number(p + "FlushTime", line->FlushTime());
    number(p + "Slot", line->Slot());
  }
  // The two blocks share one layout and differ only in where they start. own, settings and lines
  // are the absolute offsets of a block's reserved start, its settings and its first line; for
  // calibration 2619, 2679 and 2765, and 546 more for verification.
  struct Block {
    const char* prefix;
    ComRef<CAutomationVC> table;
    long own, settings, lines;
  } const blocks[] = {{"Cal", Automation::GetCalibrationTable(), 2619, 2679, 2765},
                      {"Verf", Automation::GetVerificationTable(), 3165, 3225, 3311}};
  for (const Block& b : blocks) {
    const std::string p = std::string(b.prefix) + "Prop.";
    const auto bp = b.table->Prop();
    EXPECT_EQ(b.own, f.at(std::string(b.prefix) + ".Reserved").offset);
    EXPECT_EQ(b.settings, f.at(p + "StartOnSeqStart").offset);
    EXPECT_EQ(b.settings + 24, f.at(p + "Reserved").offset);
    boolean(p + "StartOnSeqStart", bp->StartOnSeqStart());
    number(p + "BlockCriteria", bp->BlockCriteria());
    number(p + "OnRunsPerformed", bp->OnRunsPerformed());
    number(p + "OnTimeElapsed", bp->OnTimeElapsed());
    boolean(p + "OnFailure", bp->OnFailure());
    number(p + "CalFixedHour", bp->CalFixedHour());
    number(p + "CalFixedMinute", bp->CalFixedMinute());
    number(p + "CalOnceEveryDays", bp->CalOnceEveryDays());
    for (int k = 0; k < 20; ++k) {
      const std::string l = std::string(b.prefix) + "Line" + std::to_string(k) + ".";
      const auto line = b.table->Table(k);
      EXPECT_EQ(b.lines + 20 * k, f.at(l + "Replicates").offset);
      number(l + "Replicates", line->Replicates());
      number(l + "CalLevel", line->CalLevel());
      number(l + "Stream", line->Stream());
      number(l + "FlushTime", line->FlushTime());
      number(l + "RFCalcType", line->RFCalcType());
      number(l + "Slot", line->Slot());
    }
  }
  // Reserved texts and unnamed fields came in too: the tables write the file's bytes back.
  EXPECT_EQ(Bytes(source.begin() + 272, source.end()), tables());
  Automation::SaveSequence(path("again.kseq"));
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  const Bytes saved = readBack(path("again.kseq"));
  ASSERT_EQ(3711u, saved.size());
  // Only the bytes from 272 on are compared, so this says nothing about the header of the saved
  // file.
  EXPECT_EQ(Bytes(source.begin() + 272, source.end()), Bytes(saved.begin() + 272, saved.end()));
  // A fresh set of tables opened from the saved file holds the same.
  Automation::TerminateModule();
  // The zero check that follows proves that nothing survived the restart, so the final comparison
  // can only succeed through the file. TearDown's single TerminateModule then pairs with this
  // InitModule.
  Automation::InitModule();
  ASSERT_EQ(Bytes(3439, 0), tables());
  ASSERT_EQ(0, Automation::OpenSequence(path("again.kseq"), message)) << message;
  EXPECT_EQ(Bytes(source.begin() + 272, source.end()), tables());
}

// Files refused by their header, and versions that are read; the verdicts are the independent
// reader's.
TEST_F(SequenceFileTest, HeaderVerdicts) {
  fillTables();
  const Bytes before = tables();
  struct Case {
    const char* name;
    std::int32_t type, version;
    std::int32_t result;
  } const cases[] = {
      {"method.kseq", ftMethod, fvMethod, 1},
      {"v2.kseq", ftSequence, 2, 1},
      {"v0.kseq", ftSequence, 0, 0},
      {"v1.kseq", ftSequence, 1, 0},
  };
  // A saved file passes the reader's check too (same interpreter).
  Automation::SaveSequence(path("saved.kseq"));
  ASSERT_TRUE(messages_.empty());
  std::string args = "check " + path("saved.kseq") + " 0x7FFF0005 1";
  for (const Case& c : cases) {
    recordtest::writeFile(path(c.name), generated(c.type, c.version, 9));
    args += " " + path(c.name) + " 0x7FFF0005 1";
  }
  // One run of the reader checks all five files and prints a line for each in argument order, so
  // the saved file's line has to be read before the loop over the cases.
  std::istringstream verdicts(pcfile::run(args));
  std::string savedVerdict;
  std::getline(verdicts, savedVerdict);
  EXPECT_EQ("OK\t0x7FFF0005", savedVerdict);
  for (const Case& c : cases) {
    std::string verdict;
    std::getline(verdicts, verdict);
    // Keeps the text before the tab; a line without a tab stays whole, because substr then gets
    // npos as its length.
    verdict = verdict.substr(0, verdict.find('\t'));
    std::string expected;
    for (std::size_t i = 0; i < verdict.size(); ++i) {
      // The reader prints a line break inside a message as a backslash and an n, so that each
      // verdict stays on one line. Both characters become one real line break here, and the extra
      // ++i skips the n.
      if (verdict.compare(i, 2, "\\n") == 0) {
        expected += '\n';
        ++i;
      } else {
        expected += verdict[i];
      }
    }
    std::string message;
    EXPECT_EQ(c.result, Automation::OpenSequence(path(c.name), message)) << c.name;
    if (c.result == 1) {
      EXPECT_NE("OK", verdict) << c.name;
      // The header check's line break is CR LF; the reader writes it as one break.
      std::string got = message;
      for (std::size_t at; (at = got.find("\r\n")) != std::string::npos;) got.replace(at, 2, "\n");
      EXPECT_EQ(expected, got) << c.name;
      EXPECT_EQ(before, tables()) << c.name;
    } else {
      EXPECT_EQ("OK", verdict) << c.name;
      const Bytes file = generated(c.type, c.version, 9);
      EXPECT_EQ(Bytes(file.begin() + 272, file.end()), tables()) << c.name;
    }
  }
}

TEST_F(SequenceFileTest, MissingFileIsNotReadAndNotCreated) {
  fillTables();
  const Bytes before = tables();
  // The folder "none" does not exist, so the path can't be resolved. The message must repeat the
  // path exactly as it was passed in, not a shortened form.
  const std::string missing = path("none/../missing.kseq");
  std::string message;
  EXPECT_EQ(1, Automation::OpenSequence(missing, message));
  EXPECT_EQ("Can't open sequence file " + missing, message);
  EXPECT_FALSE(fs::exists(path("missing.kseq")));
  EXPECT_EQ(before, tables());
  EXPECT_EQ(1, Automation::OpenSequence(path("folder.kseq/"), message));
  EXPECT_EQ(1, Automation::OpenSequence("", message));
  EXPECT_EQ("Can't open sequence file ", message);
}

// A file cut anywhere: inside the type block it is no sequence file; after it, a run-time error
// and the tables keep every byte.
TEST_F(SequenceFileTest, CutFilesChangeNothing) {
  fillTables();
  const Bytes before = tables();
  const Bytes whole = generated(ftSequence, fvSequence, 3);
  // The lengths sit on both sides of the boundaries. 8 and 9 separate a refusal from a run-time
  // error; 272 has a full header but no table; at 2619 the main table is complete and still must
  // not be taken over; 3710 is one byte short.
  struct Case {
    std::size_t length;
    std::int32_t result;
  } const cases[] = {{0, 1},    {8, 1},    {9, -1},    {271, -1},  {272, -1},  {273, -1},
                     {328, -1}, {2618, -1}, {2619, -1}, {3225, -1}, {3710, -1}};
  for (const Case& c : cases) {
    recordtest::writeFile(path("cut.kseq"), Bytes(whole.begin(), whole.begin() + static_cast<long>(c.length)));
    std::string message;
    EXPECT_EQ(c.result, Automation::OpenSequence(path("cut.kseq"), message)) << c.length;
    // Searching backwards from position 0 can only match at the start, so a result of 0 means that
    // the message begins with this text.
    if (c.result == -1)
      EXPECT_EQ(0u, message.rfind("OpenSequence: Runtime error nr 62\r\nInput past end of file", 0))
          << c.length << ": " << message;
    else
      EXPECT_NE(std::string::npos, message.find("This is not a Sequence file.")) << c.length << ": " << message;
    EXPECT_EQ(before, tables()) << c.length;
  }
  // A longer file is read as far as the three tables go.
  Bytes longer = whole;
  // Adds 289 surplus bytes after the 3711, which must neither cause a refusal nor reach the
  // tables.
  longer.resize(4000, 0x5A);
  recordtest::writeFile(path("long.kseq"), longer);
  std::string message;
  EXPECT_EQ(0, Automation::OpenSequence(path("long.kseq"), message)) << message;
  EXPECT_EQ(Bytes(whole.begin() + 272, whole.end()), tables());
}

TEST_F(SequenceFileTest, FailedSavesReportAndKeepTheOldFile) {
  fillTables();
  const Bytes old = generated(ftSequence, fvSequence, 40);
  recordtest::writeFile(path("old.kseq"), old);
  // Each case makes a different step of the save fail and names the run-time error number that its
  // errno must turn into, for example ENOSPC while writing into 61.
  struct Case {
    faults::Call call;
    int err;
    int number;
  } const cases[] = {
      {faults::Call::Write, ENOSPC, 61},
      {faults::Call::Fsync, EIO, 75},
      {faults::Call::Rename, EACCES, 70},
  };
  for (const Case& c : cases) {
    messages_.clear();
    styles_.clear();
    faults::arm(c.call, c.err, 1000);
    Automation::SaveSequence(path("old.kseq"));
    // Disarmed before the checks, so that reading the old file back and listing the folder use
    // undisturbed calls.
    faults::disarm();
    ASSERT_EQ(1u, messages_.size()) << c.number;
    EXPECT_EQ(16, styles_[0]);
    const std::string head = "SaveSequence: Runtime error nr " + std::to_string(c.number) + "\r\n";
    EXPECT_EQ(0u, messages_[0].rfind(head, 0)) << messages_[0];
    EXPECT_EQ(RuntimeError::describe(c.number), messages_[0].substr(head.size(), RuntimeError::describe(c.number).size()));
    EXPECT_EQ(old, readBack(path("old.kseq"))) << c.number;
    // Only fill.kseq and old.kseq may be there. A third entry would be a temporary file that the
    // failed save did not remove.
    EXPECT_EQ(2, std::distance(fs::directory_iterator(dir_), fs::directory_iterator())) << "temporary left";
  }
  messages_.clear();
  Automation::SaveSequence(path("nofolder/a.kseq"));
  ASSERT_EQ(1u, messages_.size());
  EXPECT_EQ(0u, messages_[0].rfind("SaveSequence: Runtime error nr 76\r\nPath not found", 0)) << messages_[0];
  EXPECT_FALSE(fs::exists(dir_ / "nofolder"));
}

}  // namespace
