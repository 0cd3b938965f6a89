// The export settings' records and service files: fields at the offsets of the record tables (read
// by pcfile.py), the fixed-text rule, the 16-bit file-name format, the password that no file holds,
// the .kftp and .kusb files with their refusals and failed saves, and the one object per module.
#include "ExportClients.h"
#include "FileHeader.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using ExportBytes = std::vector<std::uint8_t>;
using ExportMessages = std::vector<std::pair<std::string, std::int32_t>>;
using recordtest::bytesOf;
using recordtest::runtimeErrorOf;

// Stores each message with its style number in the order raised, so a test can compare both.
struct ExportMessageLog : IInstrumentEvents {
  ExportMessages messages;
  void Message(const std::string& text, std::int32_t buttons) override { messages.emplace_back(text, buttons); }
};

// A file that can't be opened reads as an empty vector, so a missing file shows up as a size or
// content mismatch.
ExportBytes exportReadBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return ExportBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Turns expected bytes into the hex form in which the decoder reports text and reserved fields.
std::string hexText(const std::string& bytes) { return pcfile::hex(bytes); }
// The field of an empty text: NUL, then blanks.
std::string emptyField() { return std::string(1, '\0') + std::string(255, ' '); }

// Meant for ASCII needles: the file's bytes are unsigned while char may be signed, so a character
// above 127 might not compare equal.
bool contains(const ExportBytes& haystack, const std::string& needle) {
  return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

// The FTPClient and USBClient functions take no object; they work on the same settings objects
// that ftp_ and usb_ refer to. A test can therefore set properties here, call a save or open, and
// look at the outcome through these references.
class ExportClientsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is attached before any test body runs, so messages raised by a save or open are
    // caught. A failed assertion in SetUp keeps the body from running with null references.
    root_->Events().advise(log_);
    ftp_ = root_->DFTPClient();
    usb_ = root_->DUSBClient();
    ASSERT_TRUE(ftp_);
    ASSERT_TRUE(usb_);
  }
  std::string path(const std::string& name) const { return tmp_.dir() + "/" + name; }
  // Gives the record as DataPut writes it, with the password field already replaced by the empty
  // text. Two records that differ only in the password therefore compare equal, and tests must
  // check Password() separately.
  ExportBytes ftpRecord() const {
    return bytesOf([&](std::int16_t n) { ftp_->DataPut(n); });
  }
  ExportBytes usbRecord() const {
    return bytesOf([&](std::int16_t n) { usb_->DataPut(n); });
  }
  // Mixes true and false flags so that swapped fields show, and gives ServerDir a leading and an
  // inner blank to prove that blanks are kept.
  void fillFtp() {
    ftp_->FTPServer("ftp.example.test");
    ftp_->LoginName("operator");
    ftp_->Password("s3cret-pw");
    ftp_->ServerDir(" results/ gc 1");
    ftp_->FTPEnabled(true);
    ftp_->SendChromFile(false);
    ftp_->SendResultsFile(true);
    ftp_->SendLogFile(true);
    ftp_->FileNameFormat(1);
    ftp_->MaxFiles(250);
    ftp_->TCPPort(2121);
  }
  // The false flag sits in a different place than in fillFtp: here it is SendResultsFile, there
  // SendChromFile.
  void fillUsb() {
    usb_->Password("usb-secret");
    usb_->ServerDir("/export/gc");
    usb_->USBEnabled(true);
    usb_->SendChromFile(true);
    usb_->SendResultsFile(false);
    usb_->SendLogFile(true);
    usb_->FileNameFormat(1);
    usb_->MaxFiles(99);
  }
  // A file of the header and a record that pcfile.py fills with a distinct value in every field.
  ExportBytes pythonFile(const std::string& name, const char* layout, std::int32_t type, std::int32_t version) {
    // The script writes only the bare record to a .rec file; the header is put in front of it
    // below.
    pcfile::run(std::string("fillblocks ") + layout + " '" + path(name + ".rec") + "'");
    CKeldaDFileHeader h;
    h.Initialize(type, version, 45000.5, "python");
    ExportBytes file;
    h.GetDataAsBytes(file);
    const ExportBytes rec = exportReadBack(path(name + ".rec"));
    // The header comes first and the record follows directly, the same order as in a saved file.
    // The full bytes are returned for comparison with a later save.
    file.insert(file.end(), rec.begin(), rec.end());
    recordtest::writeFile(path(name), file);
    return file;
  }

  testsupport::TempRoot tmp_;
  // Members are destroyed in reverse order, so usb_, ftp_ and the log reference go before the root
  // they were used with.
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  std::shared_ptr<ExportMessageLog> log_ = std::make_shared<ExportMessageLog>();
  ComRef<CFTPClient> ftp_;
  ComRef<CUSBClient> usb_;
};

// Every field where the record tables put it, read by pcfile.py from saved files; the password
// fields hold the empty text.
TEST_F(ExportClientsFileTest, SavedFieldsAtTheirOffsets) {
  fillFtp();
  fillUsb();
  FTPClient::SaveFTPService(path("a.kftp"));
  USBClient::SaveUSBService(path("a.kusb"));
  // The saves' outcome is not returned to the test; a failed one raises a message, so an empty log
  // shows that both files were written.
  ASSERT_TRUE(log_->messages.empty());
  // The header takes 272 bytes. The FTP record adds 1070: four texts of 256, five 16-bit fields,
  // two 32-bit fields and 28 reserved bytes. The USB record adds 1550: two texts, five 16-bit
  // fields, one 32-bit field and 1024 reserved bytes.
  ASSERT_EQ(1342u, exportReadBack(path("a.kftp")).size());
  ASSERT_EQ(1822u, exportReadBack(path("a.kusb")).size());
  EXPECT_EQ("OK\t0x7FFF0009\n", pcfile::run("check '" + path("a.kftp") + "' 0x7FFF0009 1"));
  EXPECT_EQ("OK\t0x7FFF0012\n", pcfile::run("check '" + path("a.kusb") + "' 0x7FFF0012 1"));
  const auto f = pcfile::decode("FTPServiceFile", path("a.kftp"));
  const auto u = pcfile::decode("USBServiceFile", path("a.kusb"));
  // Builds the 256-byte field: "operator" gives 8 characters, a NUL and 247 blanks. The text may
  // have at most 255 characters, since the unsigned subtraction would wrap beyond that.
  const auto text = [](const std::string& t) { return hexText(t + std::string(1, '\0') + std::string(255 - t.size(), ' ')); };
  struct Case {
    const std::map<std::string, pcfile::Field>* file;
    const char* name;
    // Counted from the start of the file, so the first field of either record is at 272.
    long offset;
    // The value in the decoder's own notation: numbers in decimal, with a set flag as -1 and a
    // cleared one as 0, and texts and reserved bytes in hex.
    std::string value;
  } const cases[] = {
      {&f, "FTP.FTPServer", 272, text("ftp.example.test")},
      {&f, "FTP.LoginName", 528, text("operator")},
      {&f, "FTP.Password", 784, hexText(emptyField())},
      {&f, "FTP.ServerDir", 1040, text(" results/ gc 1")},
      {&f, "FTP.FTPEnabled", 1296, "-1"},
      {&f, "FTP.SendChromFile", 1298, "0"},
      {&f, "FTP.SendResultsFile", 1300, "-1"},
      {&f, "FTP.SendLogFile", 1302, "-1"},
      {&f, "FTP.FileNameFormat", 1304, "1"},
      {&f, "FTP.MaxFiles", 1306, "250"},
      {&f, "FTP.TCPPort", 1310, "2121"},
      {&f, "FTP.Reserved", 1314, hexText(std::string(28, '\0'))},
      {&u, "USB.Password", 272, hexText(emptyField())},
      {&u, "USB.ServerDir", 528, text("/export/gc")},
      {&u, "USB.USBEnabled", 784, "-1"},
      {&u, "USB.SendChromFile", 786, "-1"},
      {&u, "USB.SendResultsFile", 788, "0"},
      {&u, "USB.SendLogFile", 790, "-1"},
      {&u, "USB.FileNameFormat", 792, "1"},
      {&u, "USB.MaxFiles", 794, "99"},
      {&u, "USB.Reserved", 798, hexText(std::string(1024, '\0'))},
  };
  for (const Case& c : cases) {
    // Checked first because at() throws on a name the decoder didn't report, which would hide
    // which field was missing.
    ASSERT_EQ(1u, c.file->count(c.name)) << c.name;
    EXPECT_EQ(c.offset, c.file->at(c.name).offset) << c.name;
    EXPECT_EQ(c.value, c.file->at(c.name).value) << c.name;
  }
  EXPECT_EQ(std::to_string(ftFTPService), f.at("Header.FileType").value);
  EXPECT_EQ(std::to_string(ftUSBService), u.at("Header.FileType").value);
}

// A record pcfile.py fills opens whole through the properties; saved again, every byte but the
// password's comes back, reserved bytes included.
TEST_F(ExportClientsFileTest, FilledFilesOpenAndSaveAgain) {
  struct Case {
    const char* layout;
    std::int32_t type;
    // Counted from the start of the record, not the file: 784 - 272 = 512 for FTP and 272 - 272 =
    // 0 for USB.
    std::size_t passwordAt;
    std::function<std::int32_t(const std::string&, std::string&)> open;
    std::function<void(const std::string&)> save;
    std::function<ExportBytes()> record;
  } const cases[] = {
      {"CFTPClient", ftFTPService, 512, FTPClient::OpenFTPService, FTPClient::SaveFTPService, [&] { return ftpRecord(); }},
      {"CUSBClient", ftUSBService, 0, USBClient::OpenUSBService, USBClient::SaveUSBService, [&] { return usbRecord(); }},
  };
  for (const Case& c : cases) {
    const ExportBytes file = pythonFile(std::string(c.layout) + ".in", c.layout, c.type, 1);
    std::string message;
    ASSERT_EQ(0, c.open(path(std::string(c.layout) + ".in"), message)) << c.layout << ": " << message;
    c.save(path(std::string(c.layout) + ".out"));
    ASSERT_TRUE(log_->messages.empty()) << c.layout;
    const ExportBytes saved = exportReadBack(path(std::string(c.layout) + ".out"));
    ASSERT_EQ(file.size(), saved.size()) << c.layout;
    // Only the part after the 272-byte header is compared; the expected record is the input with
    // its 256 password bytes overwritten by the empty text.
    ExportBytes want(file.begin() + 272, file.end());
    const std::string blank = emptyField();
    std::copy(blank.begin(), blank.end(), want.begin() + static_cast<long>(c.passwordAt));
    EXPECT_EQ(want, ExportBytes(saved.begin() + 272, saved.end())) << c.layout;
  }
  // The properties read what the reader wrote.
  const auto f = pcfile::decode("CFTPClient", path("CFTPClient.in"), 272);
  EXPECT_EQ(f.at("MaxFiles").value, std::to_string(ftp_->MaxFiles()));
  EXPECT_EQ(f.at("TCPPort").value, std::to_string(ftp_->TCPPort()));
  EXPECT_EQ(f.at("FileNameFormat").value, std::to_string(ftp_->FileNameFormat()));
  // The layout named here describes the bare record, so decoding has to start behind the header at
  // 272.
  const auto u = pcfile::decode("CUSBClient", path("CUSBClient.in"), 272);
  EXPECT_EQ(u.at("MaxFiles").value, std::to_string(usb_->MaxFiles()));
  EXPECT_EQ(u.at("FileNameFormat").value, std::to_string(usb_->FileNameFormat()));
}

// The password: kept in memory, never in a file (mode 0600 all the same); one found in an older file
// stays in memory and is gone from the file at the next save.
TEST_F(ExportClientsFileTest, NoFileHoldsThePassword) {
  fillFtp();
  fillUsb();
  FTPClient::SaveFTPService(path("p.kftp"));
  USBClient::SaveUSBService(path("p.kusb"));
  ASSERT_TRUE(log_->messages.empty());
  for (const char* name : {"p.kftp", "p.kusb"}) {
    const ExportBytes saved = exportReadBack(path(name));
    EXPECT_FALSE(contains(saved, "s3cret")) << name;
    EXPECT_FALSE(contains(saved, "usb-secret")) << name;
    struct stat st {};
    ASSERT_EQ(0, ::stat(path(name).c_str(), &st));
    // The mask removes the file-type bits from st_mode and leaves the permissions.
    EXPECT_EQ(0600u, st.st_mode & 0777u) << name;
  }
  // Blanking happens in the bytes written out, so a save must not cost the user the password
  // entered.
  EXPECT_EQ("s3cret-pw", ftp_->Password());
  EXPECT_EQ("usb-secret", usb_->Password());
  // Everything else survives a save and an open.
  const ExportBytes ftpBefore = ftpRecord(), usbBefore = usbRecord();
  // Fields of both objects are changed after the save, so the opens have to bring the old values
  // back for the records to match.
  ftp_->FTPServer("other");
  ftp_->MaxFiles(1);
  usb_->ServerDir("elsewhere");
  usb_->SendLogFile(false);
  std::string message;
  ASSERT_EQ(0, FTPClient::OpenFTPService(path("p.kftp"), message)) << message;
  ASSERT_EQ(0, USBClient::OpenUSBService(path("p.kusb"), message)) << message;
  // Equal although the password was set before and is empty now, because the written form never
  // shows it.
  EXPECT_EQ(ftpBefore, ftpRecord());
  EXPECT_EQ(usbBefore, usbRecord());
  // An open takes the password field from the file like any other field, so the empty text there
  // replaces the one in memory.
  EXPECT_EQ("", ftp_->Password());
  EXPECT_EQ("", usb_->Password());

  // An older file with the password in the clear.
  ExportBytes older = exportReadBack(path("p.kftp"));
  // The NUL ends the text; the blanks already in the field stay behind it. The copy goes to 784,
  // which is the header's 272 plus the password's 512 within the record.
  const std::string old = std::string("legacy-pw") + '\0';
  std::copy(old.begin(), old.end(), older.begin() + 784);
  recordtest::writeFile(path("old.kftp"), older);
  ASSERT_EQ(0, FTPClient::OpenFTPService(path("old.kftp"), message)) << message;
  EXPECT_EQ("legacy-pw", ftp_->Password());
  // Saves over the very file that was opened, which is how the clear text leaves the disk while
  // the object keeps it.
  FTPClient::SaveFTPService(path("old.kftp"));
  EXPECT_FALSE(contains(exportReadBack(path("old.kftp")), "legacy-pw"));
  EXPECT_EQ("legacy-pw", ftp_->Password());
}

TEST_F(ExportClientsFileTest, FixedTextRuleAndFileNameFormat) {
  const std::string long300(300, 'x');
  // What is set, what the getter returns, and the 256 bytes stored. A text of 300 is cut to 256
  // and fills the field with no NUL; 255 leaves room for the NUL but no blanks; "abc" takes 3 + 1
  // + 252 bytes.
  struct Case {
    std::string set;
    std::string read;
    std::string field;
  } const cases[] = {
      {long300, std::string(256, 'x'), std::string(256, 'x')},
      {"abc", "abc", "abc" + std::string(1, '\0') + std::string(252, ' ')},
      {"", "", emptyField()},
      {std::string(255, 'y'), std::string(255, 'y'), std::string(255, 'y') + std::string(1, '\0')},
  };
  struct Prop {
    const char* name;
    // Setter and getter share one name, so a lambda is used to pick each of them.
    std::function<void(const std::string&)> let;
    std::function<std::string()> get;
    std::function<ExportBytes()> record;
    // Counted within the record: LoginName is at 528 in the file and at 528 - 272 = 256 here.
    std::size_t offset;
  } const props[] = {
      {"FTPServer", [&](const std::string& v) { ftp_->FTPServer(v); }, [&] { return ftp_->FTPServer(); }, [&] { return ftpRecord(); }, 0},
      {"LoginName", [&](const std::string& v) { ftp_->LoginName(v); }, [&] { return ftp_->LoginName(); }, [&] { return ftpRecord(); }, 256},
      {"ServerDir", [&](const std::string& v) { ftp_->ServerDir(v); }, [&] { return ftp_->ServerDir(); }, [&] { return ftpRecord(); }, 768},
      {"USB ServerDir", [&](const std::string& v) { usb_->ServerDir(v); }, [&] { return usb_->ServerDir(); }, [&] { return usbRecord(); }, 256},
  };
  for (const Prop& p : props) {
    for (const Case& c : cases) {
      // Fills the whole field first, so that any remains of a longer text behind a shorter one
      // would show up as z.
      p.let(std::string(256, 'z'));
      p.let(c.set);
      const ExportBytes r = p.record();
      EXPECT_EQ(c.field, std::string(r.begin() + static_cast<long>(p.offset), r.begin() + static_cast<long>(p.offset) + 256))
          << p.name << " " << c.set.size();
      EXPECT_EQ(c.read, p.get()) << p.name << " " << c.set.size();
    }
  }
  // The password property follows the same rule in memory.
  ftp_->Password(long300);
  // Checked through the getter alone, as the written record would show the empty text instead.
  EXPECT_EQ(std::string(256, 'x'), ftp_->Password());

  // The file-name format is 16 bits: outside them error 6, the field unchanged.
  ftp_->FileNameFormat(1);
  usb_->FileNameFormat(1);
  // The first two lie one step outside the range -32768 to 32767. Cut to 16 bits without a check,
  // 32768 would turn into -32768 and 2147483647 into -1.
  for (const std::int32_t v : {32768, -32769, 2147483647}) {
    EXPECT_EQ(6, runtimeErrorOf([&] { ftp_->FileNameFormat(v); })) << v;
    EXPECT_EQ(6, runtimeErrorOf([&] { usb_->FileNameFormat(v); })) << v;
  }
  EXPECT_EQ(1, ftp_->FileNameFormat());
  EXPECT_EQ(1, usb_->FileNameFormat());
  // The limits themselves are valid, one tried on each object.
  ftp_->FileNameFormat(-32768);
  EXPECT_EQ(-32768, ftp_->FileNameFormat());
  usb_->FileNameFormat(32767);
  EXPECT_EQ(32767, usb_->FileNameFormat());
}

TEST_F(ExportClientsFileTest, NewObjectsAndChangeTracking) {
  // Reads the record's memory directly. DataPut can't be used for this, as it puts the empty text
  // into the password field and so hides what a new object holds.
  const auto inMemory = [](const PersistentDataObject& o) {
    return ExportBytes(o.record().data(), o.record().data() + o.record().size());
  };
  // A new record is all zero bytes, so its unset texts have no blanks after the NUL, unlike a text
  // set to "".
  EXPECT_EQ(ExportBytes(1070, 0), inMemory(*ftp_));
  EXPECT_EQ(ExportBytes(1550, 0), inMemory(*usb_));
  // Written out, even a new record's password field holds the empty text.
  ExportBytes want(1070, 0);
  const std::string blank = emptyField();
  std::copy(blank.begin(), blank.end(), want.begin() + 512);
  EXPECT_EQ(want, ftpRecord());
  // Writing the record out just above has not marked the object as changed.
  EXPECT_FALSE(ftp_->IsDataChanged());
  ftp_->TCPPort(21);
  EXPECT_TRUE(ftp_->IsDataChanged());
  ftp_->RaiseDataChanged();
  // After RaiseDataChanged the object counts as unchanged until the next property is set.
  EXPECT_FALSE(ftp_->IsDataChanged());
  usb_->Password("x");
  EXPECT_TRUE(usb_->IsDataChanged()) << "the password is part of the record in memory";
  // A record cut short: error 62, nothing taken.
  const ExportBytes before = usbRecord();
  // One byte less than the 1550 of the record. The filler is non-zero, so a partly taken record
  // would differ from the one kept before.
  EXPECT_EQ(62, runtimeErrorOf([&] {
              recordtest::readFrom(ExportBytes(1549, 0x41), [&](std::int16_t n) { usb_->DataGet(n); });
            }));
  EXPECT_EQ(before, usbRecord());
}

// Refused opens: the message, the result, and the object as it was.
TEST_F(ExportClientsFileTest, OpenRefusals) {
  fillFtp();
  fillUsb();
  FTPClient::SaveFTPService(path("good.kftp"));
  USBClient::SaveUSBService(path("good.kusb"));
  ExportBytes cut = exportReadBack(path("good.kftp"));
  // One byte short of 1342: the header is whole and only the record's last byte is missing.
  cut.resize(1341);
  recordtest::writeFile(path("cut.kftp"), cut);
  cut = exportReadBack(path("good.kusb"));
  // Leaves the 272-byte header and 728 of the record's 1550 bytes, so the open gets past the type
  // and version and fails while reading the record.
  cut.resize(1000);
  recordtest::writeFile(path("cut.kusb"), cut);
  pythonFile("v2.kusb", "CUSBClient", ftUSBService, 2);
  // Set after the good files were saved, so an open that took over any of their data before
  // refusing would change the record.
  ftp_->FTPServer("kept");
  usb_->ServerDir("kept");
  const ExportBytes ftpBefore = ftpRecord(), usbBefore = usbRecord();
  const std::string missing = path("missing.kftp");
  struct Case {
    const char* name;
    bool usb;
    std::string file;
    // 1 is a refusal for a wrong type, a wrong version or a file that can't be opened; -1 is a
    // runtime error while reading.
    std::int32_t result;
    std::string message;  // its start
  } const cases[] = {
      {".kftp to the USB open", true, path("good.kftp"), 1, "Error: file incompatible\nThis is not a USB Storage file."},
      {".kusb to the FTP open", false, path("good.kusb"), 1, "Error: file incompatible\nThis is not a FTP Service file."},
      {"USB version 2", true, path("v2.kusb"), 1, "Error: file incompatible (file version #2)"},
      {"FTP missing", false, missing, 1, "Can't open FTP Service file " + missing},
      {"USB missing", true, path("missing.kusb"), 1, "Can't open USB Service file " + path("missing.kusb")},
      {"FTP cut short", false, path("cut.kftp"), -1, "OpenFTPService: Runtime error nr 62\r\nInput past end of file"},
      {"USB cut short", true, path("cut.kusb"), -1, "OpenUSBService: Runtime error nr 62\r\nInput past end of file"},
  };
  for (const Case& c : cases) {
    std::string message;
    const std::int32_t got = c.usb ? USBClient::OpenUSBService(c.file, message) : FTPClient::OpenFTPService(c.file, message);
    EXPECT_EQ(c.result, got) << c.name;
    // rfind with position 0 tests whether the message starts with the expected text; otherwise it
    // returns npos.
    EXPECT_EQ(0u, message.rfind(c.message, 0)) << c.name << ": " << message;
    EXPECT_EQ(ftpBefore, ftpRecord()) << c.name;
    EXPECT_EQ(usbBefore, usbRecord()) << c.name;
  }
  // Refused opens report through the message argument and raise no event, unlike failed saves.
  EXPECT_TRUE(log_->messages.empty());
}

// A failed save raises its message with style 16 and keeps the old file whole.
TEST_F(ExportClientsFileTest, FailedSavesKeepTheOldFile) {
  // Saved before the objects are filled, so the old files differ from what the failing saves below
  // try to write.
  FTPClient::SaveFTPService(path("old.kftp"));
  USBClient::SaveUSBService(path("old.kusb"));
  const ExportBytes oldFtp = exportReadBack(path("old.kftp")), oldUsb = exportReadBack(path("old.kusb"));
  fillFtp();
  fillUsb();
  // By default this signal ends the process when a write passes the size limit. Ignored, it lets
  // the write fail with an error the save can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &limit));
  rlimit low = limit;
  // 1000 bytes is less than either file's 1342 or 1822, so both saves fail partway. Only the soft
  // limit is lowered, which lets the process raise it again afterwards.
  low.rlim_cur = 1000;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &low));
  FTPClient::SaveFTPService(path("old.kftp"));
  USBClient::SaveUSBService(path("old.kusb"));
  // Put back before the remaining saves, so that those fail for the missing folder and not for the
  // size limit.
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
  std::signal(SIGXFSZ, oldHandler);
  FTPClient::SaveFTPService(path("nofolder/a.kftp"));
  USBClient::SaveUSBService(path("nofolder/a.kusb"));
  const ExportMessages want = {
      {"SaveFTPService: Runtime error nr 61", 16},
      {"SaveUSBService: Runtime error nr 61", 16},
      {"SaveFTPService: Runtime error nr 76", 16},
      {"SaveUSBService: Runtime error nr 76", 16},
  };
  // Must hold before the loop, which uses the same index in both lists.
  ASSERT_EQ(want.size(), log_->messages.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // Only the start up to the line break is fixed here; the text after it is left open.
    EXPECT_EQ(0u, log_->messages[i].first.rfind(want[i].first + "\r\n", 0)) << log_->messages[i].first;
    EXPECT_EQ(want[i].second, log_->messages[i].second);
  }
  EXPECT_EQ(oldFtp, exportReadBack(path("old.kftp")));
  EXPECT_EQ(oldUsb, exportReadBack(path("old.kusb")));
  std::set<std::string> names;
  // Lists everything in the folder, so a temporary file left by a failed save would appear as an
  // extra name.
  for (const auto& e : fs::directory_iterator(tmp_.dir())) names.insert(e.path().filename().string());
  EXPECT_EQ((std::set<std::string>{"old.kftp", "old.kusb"}), names) << "no temporary file left";
}

// One object per module for every root; the fronts act on it.
TEST(ExportClientsModule, OneObjectForEveryRootAndFront) {
  testsupport::TempRoot tmp;
  auto first = createObject<IInstrument>();
  auto second = createObject<IInstrument>();
  EXPECT_EQ(first->DFTPClient().get(), second->DFTPClient().get());
  EXPECT_EQ(first->DUSBClient().get(), second->DUSBClient().get());
  // Each root hands out its own front, yet both fronts work on the one shared settings object.
  EXPECT_NE(first->IFTPClient().get(), second->IFTPClient().get());
  first->DFTPClient()->MaxFiles(7);
  std::string file = tmp.dir() + "/m.kftp";
  // The 7 set through the first root is saved through the second's front. After the change to 8,
  // the first's front opens the file, and the second root reads 7 again.
  second->IFTPClient()->SaveFTPService(file);
  first->DFTPClient()->MaxFiles(8);
  std::string message;
  EXPECT_EQ(0, first->IFTPClient()->OpenFTPService(file, message)) << message;
  EXPECT_EQ(7, second->DFTPClient()->MaxFiles());
}

}  // namespace
