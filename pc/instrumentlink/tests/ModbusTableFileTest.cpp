// The Modbus table file (.kmbs) through the front IModbusTable: saves of exactly 47418 bytes at the
// file table's offsets, opens that take the whole file or change nothing, refusals with their
// messages, and a failed save that keeps the old file. Layouts and header verdicts from pcfile.py.
#include "FaultInjection.h"
#include "FileHeader.h"
#include "IInstrument.h"
#include "ModbusTableModule.h"
#include "OleDate.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using Messages = std::vector<std::pair<std::string, std::int32_t>>;

constexpr std::size_t kBody = 47418 - 272;

struct FileRecorder : IInstrumentEvents {
  Messages messages;
  void Message(const std::string& text, std::int32_t buttons) override { messages.emplace_back(text, buttons); }
};

Bytes readBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file with the given header and a body of bytes that differ from their neighbours.
Bytes generated(std::int32_t type = ftMODBUSTable, std::int32_t version = fvMODBUSTable, std::uint8_t seed = 1) {
  CKeldaDFileHeader h;
  h.Initialize(type, version, OleDate::FromLocal(2025, 3, 4, 5, 6, 7), "");
  Bytes file;
  h.GetDataAsBytes(file);
  for (std::size_t i = 0; i < kBody; ++i) file.push_back(static_cast<std::uint8_t>(seed + i * 7 + (i >> 8)));
  return file;
}

class ModbusTableFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pc-kmbs-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    root_->Events().advise(recorder_);
    front_ = root_->IModbusTable();
  }
  void TearDown() override {
    faults::disarm();
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The settings and the table as the file holds them after the header.
  Bytes objects() const {
    return recordtest::bytesOf([&](std::int16_t n) {
      root_->DMBSettings()->DataPut(n);
      root_->DMBTable()->DataPut(n, true);
    });
  }
  // Objects filled from a generated file of another seed, so a refusal has something to keep.
  void fill() {
    recordtest::writeFile(path("fill.kmbs"), generated(ftMODBUSTable, fvMODBUSTable, 77));
    std::string message;
    ASSERT_EQ(0, front_->OpenModbusTable(path("fill.kmbs"), message)) << message;
  }

  fs::path dir_;
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  std::shared_ptr<FileRecorder> recorder_ = std::make_shared<FileRecorder>();
  ComRef<IModbusTable> front_;
};

TEST_F(ModbusTableFile, ANewTableSavesAtTheFileTablesOffsets) {
  root_->DMBSettings()->SlaveAddress(0x0102);
  root_->DMBSettings()->ShiftRegisters(-1);
  const auto last = root_->DMBTable()->Reg(1000);
  last->Enabled(true);
  last->ParamID(0x0A0B0C0D);
  // A longer file is replaced, not written over in place.
  recordtest::writeFile(path("a.kmbs"), Bytes(60000, 0xAA));
  front_->SaveModbusTable(path("a.kmbs"));
  ASSERT_TRUE(recorder_->messages.empty()) << recorder_->messages.front().first;
  const Bytes file = readBack(path("a.kmbs"));
  ASSERT_EQ(47418u, file.size());
  const auto f = pcfile::decode("ModbusFile", path("a.kmbs"));
  EXPECT_EQ(std::to_string(0x7FFF0007), f.at("Header.FileType").value);
  EXPECT_EQ("1", f.at("Header.FileVersion").value);
  EXPECT_EQ(272, f.at("Settings.SlaveAddress").offset);
  EXPECT_EQ("258", f.at("Settings.SlaveAddress").value);
  EXPECT_EQ("-1", f.at("Settings.ShiftRegisters").value);
  EXPECT_EQ(354, f.at("Table.Reserved").offset);
  for (int n : {1, 2, 500, 1000}) {
    const std::string p = "Line" + std::to_string(n) + ".";
    EXPECT_EQ(418 + 47 * (n - 1), f.at(p + "Enabled").offset) << n;
    EXPECT_EQ("-1", f.at(p + "ModbusReg").value) << n;
    EXPECT_EQ(n == 1000 ? "-1" : "0", f.at(p + "Enabled").value) << n;
  }
  EXPECT_EQ(std::to_string(0x0A0B0C0D), f.at("Line1000.ParamID").value);
  // Every line not in use: FF FF FF FF at its offset 2, every other byte 0.
  for (std::size_t n = 1; n < 1000; ++n) {
    Bytes line(file.begin() + 418 + 47 * static_cast<long>(n - 1), file.begin() + 418 + 47 * static_cast<long>(n));
    Bytes want(47, 0);
    want[2] = want[3] = want[4] = want[5] = 0xFF;
    ASSERT_EQ(want, line) << n;
  }
  // The date is the present one.
  const double now = OleDate::Now();
  EXPECT_NEAR(now, std::stod(f.at("Header.FileDate").value), 1.0 / 24 / 60);
}

// A generated file is opened whole: every byte after the header reaches the objects (reserved ones
// too), the independent reader's fields equal the properties, and a save writes the body back.
TEST_F(ModbusTableFile, AGeneratedFileOpensWholeAndSavesBackIdentically) {
  const Bytes source = generated();
  recordtest::writeFile(path("gen.kmbs"), source);
  std::string message = "untouched";
  ASSERT_EQ(0, front_->OpenModbusTable(path("gen.kmbs"), message));
  EXPECT_EQ("untouched", message);
  EXPECT_EQ(Bytes(source.begin() + 272, source.end()), objects());
  const auto f = pcfile::decode("ModbusFile", path("gen.kmbs"));
  const auto s = root_->DMBSettings();
  EXPECT_EQ(f.at("Settings.SlaveAddress").value, std::to_string(s->SlaveAddress()));
  EXPECT_EQ(f.at("Settings.DCSTimeOut").value, std::to_string(s->DCSTimeOut()));
  EXPECT_EQ(f.at("Settings.ShiftRegisters").value, std::to_string(s->ShiftRegisters()));
  for (int n : {1, 2, 999, 1000}) {
    const std::string p = "Line" + std::to_string(n) + ".";
    const auto r = root_->DMBTable()->Reg(n);
    EXPECT_EQ(f.at(p + "Enabled").value, std::to_string(VariantBool(r->Enabled()).raw())) << n;
    EXPECT_EQ(f.at(p + "ModbusReg").value, std::to_string(r->ModbusReg())) << n;
    EXPECT_EQ(f.at(p + "RegType").value, std::to_string(r->RegType())) << n;
    EXPECT_EQ(f.at(p + "ParamID").value, std::to_string(r->ParamID())) << n;
    EXPECT_EQ(f.at(p + "PeakNr").value, std::to_string(r->PeakNr())) << n;
    EXPECT_EQ(f.at(p + "ParamChan").value, std::to_string(r->ParamChan())) << n;
  }
  front_->SaveModbusTable(path("again.kmbs"));
  ASSERT_TRUE(recorder_->messages.empty());
  const Bytes saved = readBack(path("again.kmbs"));
  ASSERT_EQ(47418u, saved.size());
  EXPECT_EQ(Bytes(source.begin() + 272, source.end()), Bytes(saved.begin() + 272, saved.end()));
}

// Files refused by their header leave the objects as they were; older and equal versions are read.
TEST_F(ModbusTableFile, HeaderVerdicts) {
  fill();
  const Bytes before = objects();
  struct Case {
    const char* name;
    std::int32_t type, version, result;
  } const cases[] = {{"seq.kmbs", ftSequence, fvSequence, 1}, {"v2.kmbs", ftMODBUSTable, 2, 1},
                     {"v0.kmbs", ftMODBUSTable, 0, 0}};
  std::string args = "check";
  for (const Case& c : cases) {
    recordtest::writeFile(path(c.name), generated(c.type, c.version, 9));
    args += " " + path(c.name) + " 0x7FFF0007 1";
  }
  std::istringstream verdicts(pcfile::run(args));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string verdict;
    std::getline(verdicts, verdict);
    verdict = verdict.substr(0, verdict.find('\t'));
    std::string message;
    EXPECT_EQ(c.result, front_->OpenModbusTable(path(c.name), message));
    if (c.result == 1) {
      std::string got = message;
      for (std::size_t at; (at = got.find('\n')) != std::string::npos;) got.replace(at, 1, "\\n");
      for (std::size_t at; (at = got.find('\r')) != std::string::npos;) got.erase(at, 1);
      EXPECT_EQ(verdict, got);
      EXPECT_EQ(before, objects());
    } else {
      EXPECT_EQ("OK", verdict);
      const Bytes file = generated(c.type, c.version, 9);
      EXPECT_EQ(Bytes(file.begin() + 272, file.end()), objects());
    }
  }
}

TEST_F(ModbusTableFile, MissingAndCutFilesChangeNothing) {
  fill();
  const Bytes before = objects();
  const std::string missing = path("missing.kmbs");
  std::string message;
  EXPECT_EQ(1, front_->OpenModbusTable(missing, message));
  EXPECT_EQ("Can't open modbus conversion table file " + missing, message);
  EXPECT_FALSE(fs::exists(missing));
  const Bytes whole = generated(ftMODBUSTable, fvMODBUSTable, 3);
  struct Case {
    std::size_t length;
    std::int32_t result;
  } const cases[] = {{0, 1},    {8, 1},    {9, -1},   {271, -1},  {272, -1},
                     {353, -1}, {354, -1}, {418, -1}, {47417, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    recordtest::writeFile(path("cut.kmbs"), Bytes(whole.begin(), whole.begin() + static_cast<long>(c.length)));
    message.clear();
    EXPECT_EQ(c.result, front_->OpenModbusTable(path("cut.kmbs"), message));
    if (c.result == -1) {
      EXPECT_EQ(0u, message.rfind("OpenModbusTable: Runtime error nr 62\r\n", 0)) << message;
    }
    EXPECT_EQ(before, objects());
  }
}

TEST_F(ModbusTableFile, AFailedSaveIsReportedAndKeepsTheOldFile) {
  fill();
  const Bytes old = generated(ftMODBUSTable, fvMODBUSTable, 5);
  recordtest::writeFile(path("old.kmbs"), old);
  faults::arm(faults::Call::Write, ENOSPC, 20000);
  front_->SaveModbusTable(path("old.kmbs"));
  faults::disarm();
  EXPECT_EQ(old, readBack(path("old.kmbs")));
  ASSERT_EQ(1u, recorder_->messages.size());
  EXPECT_EQ(0u, recorder_->messages[0].first.rfind("SaveModbusTable: Runtime error nr 61\r\n", 0))
      << recorder_->messages[0].first;
  EXPECT_EQ(16, recorder_->messages[0].second);
  // A folder that does not exist: reported, nothing created.
  front_->SaveModbusTable(path("none/x.kmbs"));
  ASSERT_EQ(2u, recorder_->messages.size());
  EXPECT_EQ(0u, recorder_->messages[1].first.rfind("SaveModbusTable: Runtime error nr 76\r\n", 0));
  EXPECT_FALSE(fs::exists(path("none")));
  // Only the temporary beside the file could have been left; none is.
  std::size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(2u, files) << "fill.kmbs and old.kmbs";
}

}  // namespace
