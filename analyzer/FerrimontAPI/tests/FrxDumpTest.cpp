// frxdump and the independent Python reader decode the same files field for field, and refuse the
// same bad files with one line each.
#include <gtest/gtest.h>

#include <unistd.h>

#include <random>
#include <sstream>

#include "ChildProcess.h"
#include "FrxAlarm.h"
#include "DataLock.h"
#include "FrxAnalysisData.h"
#include "FrxAverages.h"
#include "FrxCalibrationData.h"
#include "FrxParameterChanges.h"
#include "FrxTestFiles.h"
#include "TempRoot.h"

using namespace frxtest;
using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

// Builds archive files in a temporary root, runs frxdump and a Python reader on them as child
// processes, and checks exit status, stdout and stderr. The inputs are random records, records
// made with the library's own encoders, and files damaged on purpose. The field tests look for
// expected lines in frxdump's text, then compare that whole text with the Python reader's. Another
// test lets the library convert older files and has the Python reader compare source with result.
// Status 0 goes with decoded files, even with a bad record CRC, 1 with a refused file or a
// differing conversion, and 2 with a call without files.
struct ToolRun {
  int status;
  std::string out, err;
};

// The wait comes before the exit code and output are read. Its check is not fatal, so a timeout
// fails the test but the caller still gets a result to print.
ToolRun runTool(std::vector<std::string> argv) {
  ChildProcess p(std::move(argv));
  // Generous: the Python reader starts slowly on a loaded machine.
  EXPECT_TRUE(p.wait(60s));
  return {p.exitCode(), p.out(), p.err()};
}

ToolRun frxdump(const std::vector<std::string>& files) {
  std::vector<std::string> argv = {testsupport::builtProgram("frxdump")};
  argv.insert(argv.end(), files.begin(), files.end());
  return runTool(argv);
}

ToolRun pythonReader(const std::vector<std::string>& files) {
  std::vector<std::string> argv = {FRX_PYTHON, testsupport::sourcePath("analyzer/FerrimontAPI/tests/frx_reader.py")};
  argv.insert(argv.end(), files.begin(), files.end());
  return runTool(argv);
}

// Counts newline characters, so a last line without one is not counted.
std::size_t lineCount(const std::string& s) { return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n')); }

class FrxDump : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so this runs before each one and no test relies
  // on files left by another.
  void SetUp() override { root.prepare("/var/halvex/x"); }

  // One file of every kind, records of random content sealed by the ring layer's CRC.
  std::vector<std::string> writeEveryKind(std::uint32_t seed, const std::string& sub = "") {
    // The sequence of std::mt19937 is fixed by the C++ standard, so a seed gives the same random
    // numbers on each run and a failure can be repeated.
    std::mt19937 rng(seed);
    std::vector<std::string> paths;
    for (const auto& kind : frx::archiveFiles()) {
      // A numbered kind is represented by its highest number alone; a kind whose firstNumber is 0
      // has no number in its name.
      const std::string name = std::string(kind.base) + (kind.firstNumber ? std::to_string(kind.lastNumber) : "") + ".DAT";
      const std::string path = frx::dataPath((sub + name).c_str());
      std::vector<std::uint8_t> bytes;
      // Record length 0 marks the kinds that hold one chromatogram instead of a row of records.
      // The second count is fixed at 3, which lets a test look for "chrom.points2 3".
      if (kind.recordLength == 0) {
        bytes = chromatogram({static_cast<std::int32_t>(rng() % 50), 3, 0, static_cast<std::int32_t>(rng() % 9)}, rng());
      } else {
        if (kind.header == frx::HeaderKind::Checked) bytes = header(4003, static_cast<std::uint16_t>(kind.recordLength));
        if (kind.header == frx::HeaderKind::Blank) bytes.assign(kFrxHeaderLength, 0);
        // Gives 1 to 7 records, but no more than the ring holds, because the readers refuse a file
        // with more records than that.
        const std::uint32_t n = std::min<std::uint32_t>(kind.nrOfRecords, 1 + rng() % 7);
        for (std::uint32_t i = 0; i < n; ++i) {
          std::vector<std::uint8_t> r(kind.recordLength);
          for (auto& b : r) b = static_cast<std::uint8_t>(rng());
          // The order matters from here on: random fill, then a valid date over it, then the CRC.
          // A date written after sealing would leave the record marked bad.
          if (kind.dated) frx::encodeDateTime(dateAt(rng() % 100000000), r.data());
          if (kind.crc) frx::sealRecord(r.data(), kind.recordLength);
          if (std::string(kind.base) == "CONFDATA") sealConfiguration(r.data());
          // Three inner blocks of 917 bytes carry a CRC each. They follow the first 8 bytes of the
          // record, so they start at 8, 925 and 1842.
          if (std::string(kind.base) == "LASTHDM")
            for (std::uint32_t p = 0; p < 3; ++p) frx::sealRecord(r.data() + 8 + 917 * p, 917);
          bytes.insert(bytes.end(), r.begin(), r.end());
        }
      }
      writeBytes(path, bytes);
      paths.push_back(path);
    }
    return paths;
  }

  testsupport::TempRoot root;
};

TEST_F(FrxDump, BothReadersAgreeOnEveryKindOfFile) {
  std::vector<std::string> files;
  // Three seeds vary the record counts and contents. The names are the same for each seed, so each
  // set needs a folder of its own.
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    const std::string sub = "seed" + std::to_string(seed) + "/";
    testsupport::makeDirs(frx::dataPath(sub.c_str()));
    const auto some = writeEveryKind(seed, sub);
    files.insert(files.end(), some.begin(), some.end());
  }
  const ToolRun c = frxdump(files), py = pythonReader(files);
  EXPECT_EQ(0, c.status) << c.err;
  EXPECT_EQ(0, py.status) << py.err;
  EXPECT_EQ(c.out, py.out);
  EXPECT_EQ(std::string::npos, c.out.find(" bad\n"));
  // Counts "file " only at the start of the text or after a newline, so the same letters inside a
  // field's value do not add to the number of files.
  EXPECT_EQ(files.size(), [&] {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = c.out.find("file ", at)) != std::string::npos; ++at) n += at == 0 || c.out[at - 1] == '\n';
    return n;
  }());
  EXPECT_NE(std::string::npos, c.out.find("chrom.points2 3\n"));
  EXPECT_NE(std::string::npos, c.out.find("file LASTHDM.DAT\n"));
}

TEST_F(FrxDump, RecordsWrittenByTheRingLayerDecode) {
  xBufferFile bf = descriptor("DAYST", 3);
  const auto h = header(4003, 917);
  writeBytes(bf.szFileName, h);
  for (std::uint32_t i = 0; i < 3; ++i) {
    // dateAt counts seconds from 2026-01-01 00:00:00. For i = 2 this is two days and 3661 seconds,
    // hence the 2026-01-03 01:01:01 expected for record 3.
    auto r = record(917, dateAt(86400 * i + 3661), static_cast<std::uint8_t>(i));
    ASSERT_EQ(0u, frx::appendRecord(bf, r.data()));
  }
  const ToolRun c = frxdump({bf.szFileName});
  ASSERT_EQ(0, c.status) << c.err;
  EXPECT_NE(std::string::npos, c.out.find("header.version 4003\nheader.record_length 917\n"));
  EXPECT_NE(std::string::npos, c.out.find("records 3\n"));
  EXPECT_NE(std::string::npos, c.out.find("record.3.date 2026-01-03 01:01:01\n"));
  // One " ok" line per record: this shows that the CRC written by appendRecord is the one frxdump
  // calculates.
  EXPECT_EQ(3, [&] {
    int n = 0;
    for (std::size_t at = 0; (at = c.out.find(" ok\n", at)) != std::string::npos; ++at) ++n;
    return n;
  }());
  EXPECT_EQ(c.out, pythonReader({bf.szFileName}).out);
}

TEST_F(FrxDump, AlarmAndFlagFieldsDecode) {
  xAlarmData d{};
  d._DateTime = dateAt(3600);
  std::memcpy(d.szStream, "STR3", 4);
  // Registers 0 and 3 are set and the two between stay 0, so a swapped register order or swapped
  // bytes would change the expected alarms line.
  d._AlarmStatus.usRegister[0] = 0x8001;
  d._AlarmStatus.usRegister[3] = 0x4000;
  d._AlarmStatus._AlrmStatInstr = {1, 0, 203};
  std::uint8_t list[kAlarmDataSize];
  frx::encodeAlarmData(d, list);
  writeBytes(frx::dataPath("ALARMLST.DAT"), std::vector<std::uint8_t>(list, list + kAlarmDataSize));
  auto chr = record(kAlarmChromDataSize, dateAt(3600), 0);
  // Copies the 12 characters of the name without a terminator. The record has changed after
  // record() built it, so it is sealed again below.
  std::memcpy(&chr[7], "CHROMAL2.DAT", 12);
  frx::sealRecord(chr.data(), kAlarmChromDataSize);
  writeBytes(frx::dataPath("ALARMCHR.DAT"), chr);
  // The two bytes differ so that the two flags cannot be exchanged unnoticed: the first is printed
  // as disable_power_on 1, the second as disable_parameter_changes 0.
  writeBytes(frx::dataPath("DISTASKS.DAT"), {1, 0});
  const std::vector<std::string> files = {frx::dataPath("ALARMLST.DAT"), frx::dataPath("ALARMCHR.DAT"),
                                          frx::dataPath("DISTASKS.DAT")};
  const ToolRun c = frxdump(files);
  ASSERT_EQ(0, c.status) << c.err;
  for (const char* line : {"record.1.stream STR3\n", "record.1.alarms 0x8001 0x0000 0x0000 0x4000\n",
                           "record.1.instrument 1 0 203\n", "record.1.copy CHROMAL2.DAT\n",
                           "record.1.disable_power_on 1\n", "record.1.disable_parameter_changes 0\n"})
    EXPECT_NE(std::string::npos, c.out.find(line)) << line;
  EXPECT_EQ(std::string::npos, c.out.find(" bad\n"));
  EXPECT_EQ(c.out, pythonReader(files).out);
}

TEST_F(FrxDump, CalibrationAndParameterChangeFieldsDecode) {
  // A calibration record: counter, stream, alarm bits and two component entries of seven floats.
  std::vector<std::uint8_t> cal(kCalibrationDataSize, 0);
  frx::encodeDateTime(dateAt(7200), cal.data());
  frx::putU32(cal.data(), frx::calibration::kAnalysisNr, 4321);
  cal[frx::calibration::kCalStream] = 1;
  // Bits 0, 3 and 21 add up to 0x1 + 0x8 + 0x200000, printed as 0x00200009.
  frx::putU32(cal.data(), frx::calibration::kAlarm, (1u << 0) | (1u << 3) | (1u << 21));
  for (std::uint32_t k = 0; k < 7; ++k) {
    frx::putFloat(cal.data(), frx::calibration::kComponents + 4 * k, 1.5f + static_cast<float>(k));
    // An entry is 7 floats of 4 bytes, 28 in all, so 18 * 28 is the start of component 19. For k =
    // 0 the product is negative zero, and both readers have to print it as "-0".
    frx::putFloat(cal.data(), frx::calibration::kComponents + 18 * 28 + 4 * k, -0.25f * static_cast<float>(k));
  }
  frx::sealRecord(cal.data(), kCalibrationDataSize);
  writeBytes(frx::numberedPath("CALIBR", 1), cal);
  // A parameter-change record as the log writes it, and one whose label fills its field.
  xParameterChange changes[2];
  // With channel 2, parameter 202 gives the short label "Ch#2 Col. temp", while 2141 gives the one
  // that fills the field. Only the beginning of the second is checked against a fixed text; the
  // comparison of both readers covers the rest.
  const std::uint32_t parameters[2] = {202, 2141};
  for (int i = 0; i < 2; ++i) {
    xGeneralParamChange c{};
    c._DateTime = dateAt(60);
    c.ulParamID = parameters[i];
    c.ulChannel = 2;
    c.ulStepID = 0;
    c.dOldRealValue = 80.0;
    c.dNewRealValue = 85.5;
    ASSERT_EQ(TranslateGPC2PC(&c, &changes[i]), 0u);
  }
  std::vector<std::uint8_t> log(changes[0].raw, changes[0].raw + kParameterChangeSize);
  log.insert(log.end(), changes[1].raw, changes[1].raw + kParameterChangeSize);
  writeBytes(frx::dataPath("PARAMCHN.DAT"), log);
  const std::vector<std::string> files = {frx::numberedPath("CALIBR", 1), frx::dataPath("PARAMCHN.DAT")};
  const ToolRun c = frxdump(files);
  ASSERT_EQ(0, c.status) << c.err;
  for (const char* line : {"record.1.analysis_nr 4321\n", "record.1.cal_stream 1\n", "record.1.cal_alarms 0x00200009\n",
                           "record.1.component1 1.5 2.5 3.5 4.5 5.5 6.5 7.5\n",
                           "record.1.component19 -0 -0.25 -0.5 -0.75 -1 -1.25 -1.5\n", "record.1.component2 0 0 0 0 0 0 0\n",
                           "record.1.stream ALL\n", "record.1.label Ch#2 Col. temp\n", "record.1.old 80.000000\n",
                           "record.1.new 85.500000\n"})
    EXPECT_NE(std::string::npos, c.out.find(line)) << line;
  // The full label field runs into nothing: the decoders stop at its width.
  EXPECT_NE(std::string::npos, c.out.find("record.2.label CS#1 CMP#"));
  EXPECT_EQ(std::string::npos, c.out.find(" bad\n"));
  EXPECT_EQ(c.out, pythonReader(files).out);
}

TEST_F(FrxDump, ThePythonReaderChecksEveryConvertedFileAgainstItsSource) {
  InitDataLock();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> old;
  };
  // Takes the file by value, so a case passes either nothing or a header to append to. Dates are
  // an hour apart and the fill value grows by 13 per record, which makes lost or exchanged records
  // visible.
  auto records = [](std::vector<std::uint8_t> file, std::uint32_t length, int n, std::uint8_t fill) {
    for (int i = 0; i < n; ++i) {
      const auto r = record(length, dateAt(3600u * static_cast<std::uint32_t>(i) + 60u), static_cast<std::uint8_t>(fill + 13 * i));
      file.insert(file.end(), r.begin(), r.end());
    }
    return file;
  };
  const std::vector<Case> cases = {
      {"ANALYSIS.DAT", records({}, 286, 3, 3)},                   // headerless
      {"ANALYSIS.DAT", records(header(4002, 462), 462, 4, 7)},    // the version before
      {"ANALYSIS.DAT", records(header(4005, 500), 500, 2, 9)},    // a later version, cut down
      {"HOURST1.DAT", records({}, 341, 3, 11)},                   // headerless averages
      {"DAYST2.DAT", records(header(4002, 869), 869, 2, 17)},     // the version before
  };
  // Each case converted in the data folder, then source and result kept in a folder of their own.
  std::vector<std::string> pairs = {FRX_PYTHON, testsupport::sourcePath("analyzer/FerrimontAPI/tests/frx_reader.py"),
                                    "--conversion"};
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(std::string(c.name) + " of " + std::to_string(c.old.size()) + " bytes");
    const std::string path = frx::dataPath(c.name), sub = "case" + std::to_string(k) + "/";
    testsupport::makeDirs(frx::dataPath((sub + "old/").c_str()));
    const std::string source = frx::dataPath((sub + "old/" + c.name).c_str()), kept = frx::dataPath((sub + c.name).c_str());
    writeBytes(path, c.old);
    // The conversion replaces the file at path, so the old bytes are also kept under old/ for the
    // comparison.
    writeBytes(source, c.old);
    ASSERT_EQ(std::string(c.name) == "ANALYSIS.DAT" ? InitializeAnalysisData() : InitializeAverageMinMax(), 0u);
    // An Initialize call that returned 0 but left the file alone would fail here.
    ASSERT_NE(readBytes(path), c.old);
    // Moving the result away keeps it from the next case, which may use the same name or the same
    // Initialize function.
    ASSERT_EQ(::rename(path.c_str(), kept.c_str()), 0);
    // The reader takes its arguments in pairs, the source first and the converted file second.
    pairs.push_back(source);
    pairs.push_back(kept);
  }
  const ToolRun check = runTool(pairs);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  std::string matches;
  for (std::size_t k = 0; k < cases.size(); ++k) matches += "conversion matches\n";
  EXPECT_EQ(check.out, matches);
  // One byte moved to the wrong place, the CRC made good again: the reader sees it.
  const std::string converted = pairs.back();
  auto bad = readBytes(converted);
  // The last pair is DAYST2.DAT, whose converted records are 917 bytes long. Header length plus
  // 917 is therefore the start of record 2.
  std::uint8_t* second = bad.data() + kFrxHeaderLength + 917;
  second[20] ^= 0x40;
  // With the CRC valid again, only a comparison with the source can find the changed byte.
  frx::sealRecord(second, 917);
  writeBytes(converted, bad);
  const ToolRun wrong = runTool({pairs[0], pairs[1], "--conversion", pairs[pairs.size() - 2], converted});
  EXPECT_EQ(wrong.status, 1);
  EXPECT_EQ(wrong.out, "record 2 differs from byte 20\nconversion differs\n");
}

TEST_F(FrxDump, BadCrcAndCutLastRecordAreMarkedOnTheirOwnLines) {
  const std::string path = frx::dataPath("POWERON.DAT");
  std::vector<std::uint8_t> bytes;
  for (std::uint32_t i = 0; i < 3; ++i) {
    auto r = record(9, dateAt(i), 0);
    bytes.insert(bytes.end(), r.begin(), r.end());
  }
  // Records are 9 bytes long, so index 12 is byte 3 of record 2. Its CRC is left as it was.
  bytes[9 + 3] ^= 0x01;                 // record 2 damaged
  bytes.insert(bytes.end(), {1, 2, 3});  // record 4 cut after 3 bytes
  writeBytes(path, bytes);
  // Both flaws are only marked in the output, so the status stays 0 and record 3 after the damaged
  // one is still decoded.
  for (const ToolRun& r : {frxdump({path}), pythonReader({path})}) {
    EXPECT_EQ(0, r.status);
    EXPECT_NE(std::string::npos, r.out.find("record.1.crc 0x")) << r.out;
    // The patterns span a line end: the CRC line closes a record and the next record's date
    // follows directly. This ties "ok" to record 1 and, below, "bad" to record 2.
    EXPECT_NE(std::string::npos, r.out.find(" ok\nrecord.2.date")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find(" bad\nrecord.3.date")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("\nrecord.4.cut 3\n")) << r.out;
  }
}

TEST_F(FrxDump, BadFilesGetOneLineNamingFileAndReason) {
  auto good = header(4003, 478);
  auto badSum = good;
  // Changes a header byte without renewing the checksum.
  badSum[100] = 1;
  // The reason is only the beginning of the expected text, so a case can leave out a calculated
  // value, as "header checksum 0x" does.
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  } cases[] = {
      {"ANALYSIS.DAT", std::vector<std::uint8_t>(good.begin(), good.begin() + 1000), "shorter than its header (1000 bytes)"},
      {"ANALYSIS.DAT", badSum, "header checksum 0x"},
      {"ANALYSIS.DAT", header(9999, 478), "header version 9999, expected 4003"},
      {"ANALYSIS.DAT", header(4003, 0), "header names record length 0"},
      {"ANALYSIS.DAT", {}, "empty file, header missing"},
      {"HOURST1.DAT", header(4003, 478), "header record length 478, expected 917"},
      {"LASTHDM.DAT", std::vector<std::uint8_t>(10, 0), "shorter than its header (10 bytes)"},
      {"CHROMST1.DAT", [] { auto b = chromatogram({4, 4, 4, 4}, 1); b.pop_back(); return b; }(),
       "size 495 bytes, the header asks for 496"},
      {"CHROMAL2.DAT", std::vector<std::uint8_t>(100, 0), "shorter than a chromatogram header"},
      {"POWERON.DAT", std::vector<std::uint8_t>(9 * 11, 0), "11 records, more than the ring's 10"},
      {"NOTOURS.DAT", {1}, "not an archive file name"},
      {"CHROMST5.DAT", {1}, "not an archive file name"},
  };
  // One run of each reader over every case, each file in a folder of its own.
  std::vector<std::string> paths;
  // Several cases share the name ANALYSIS.DAT, and the readers tell the kind of file by its name,
  // so the folders differ instead of the names.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string dir = frx::dataPath(("case" + std::to_string(i)).c_str());
    testsupport::makeDirs(dir);
    paths.push_back(dir + "/" + cases[i].name);
    writeBytes(paths.back(), cases[i].bytes);
  }
  const ToolRun cpp = frxdump(paths), py = pythonReader(paths);
  EXPECT_EQ(1, cpp.status);
  EXPECT_EQ(1, py.status);
  // A refused file leaves nothing on stdout, not even its "file" line.
  EXPECT_EQ("", cpp.out);
  EXPECT_EQ("", py.out);
  std::istringstream cppLines(cpp.err), pyLines(py.err);
  // Error lines have to come in the order of the arguments, since line i is matched with case i.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    std::string cppLine, pyLine;
    ASSERT_TRUE(std::getline(cppLines, cppLine)) << cases[i].name;
    ASSERT_TRUE(std::getline(pyLines, pyLine)) << cases[i].name;
    // rfind with position 0 tests whether the line starts with the text.
    EXPECT_EQ(0u, cppLine.rfind("frxdump: " + paths[i] + ": " + cases[i].reason, 0)) << cppLine;
    // Each line begins with the name of its own program, so the comparison starts at the first ":
    // " and covers path and full reason.
    EXPECT_EQ(cppLine.substr(cppLine.find(": ")), pyLine.substr(pyLine.find(": "))) << cases[i].name;
  }
  EXPECT_EQ(std::size(cases), lineCount(cpp.err));
  // A bad file among good ones: the others are still printed.
  const auto files = writeEveryKind(9);
  // Emptied after the whole set was written, so exactly one of the files is refused.
  writeBytes(frx::dataPath("ANALYSIS.DAT"), {});
  const ToolRun mixed = frxdump(files);
  EXPECT_EQ(1, mixed.status);
  EXPECT_EQ(1u, lineCount(mixed.err));
  EXPECT_NE(std::string::npos, mixed.out.find("file POWERON.DAT"));
  const ToolRun missing = frxdump({frx::dataPath("ALARMLST.DAT") + ".gone"});
  EXPECT_EQ(1, missing.status);
  EXPECT_NE(std::string::npos, missing.err.find("cannot be opened"));
}

TEST_F(FrxDump, UsageWithoutFiles) {
  const ToolRun r = frxdump({});
  // Status 2 keeps a wrong call apart from the 1 of a refused file.
  EXPECT_EQ(2, r.status);
  EXPECT_NE(std::string::npos, r.err.find("usage: frxdump FILE..."));
}

}  // namespace
