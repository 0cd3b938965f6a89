// The USB export into a folder standing for the stick's mount point.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "ExportFixture.h"
#include "FTPClient.h"
#include "IpParams.h"
#include "RecordingSystemActions.h"
#include "USBDisk.h"

namespace {

constexpr long kPlain = 99;  // a plain trigger in the tables

// The permission bits without the file type, 0 if nothing is there. lstat gives a link's own mode,
// not its target's.
mode_t modeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Runs the export on the test's own thread: USBDiskInit is not called here, so results can be read
// as soon as a transfer returns.
class UsbExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The module's task is a static that outlives each test, so its sequence and result must be
    // cleared first.
    USBDiskReset();
    mount_ = files_.root.path(kUsbMountPoint);
    testsupport::makeDirs(mount_);
    IpParamsUSBCServerDirSet("gc/results");
    // Bit 0 is the switch, bits 1 to 3 are the file types 1 to 3.
    IpParamsUSBCClientOnSet(0xF);
    IpParamsUSBCMaxSeqNrSet(100);
  }
  void TearDown() override {
    USBDiskReset();
    FTPClientReset();
  }
  std::string folder() const { return mount_ + "/gc/results"; }
  void transfer(long forced) {
    ActivateUSBDiskTriggerForced(forced);
    USBHandleTriggerAction();
  }

  exportfixture::RunFiles files_;
  std::string mount_;
};

struct UsbCase {
  const char* name;
  std::uint32_t mask;
  std::uint32_t maxSeq;
  std::vector<long> triggers;
  // The file type marked as not written by the run, 0 for none.
  int unwritten;
  std::vector<std::string> present;  // names in the folder after the last transfer
  unsigned long result;
};

TEST_F(UsbExportTest, TriggersSelectionAndNames) {
  // With a highest number of 3, five triggers leave only 0001 to 0003. A highest number of 0 gives
  // time-stamped names. The error log carries neither.
  const UsbCase cases[] = {
      {"MaskOnWithoutFilesCopiesNothing", 0x1, 100, {kPlain}, 0, {}, 0},
      {"MaskOffForcedZeroMakesTheFolderOnly", 0x0, 100, {0}, 0, {}, 0},
      {"SequenceWrapsAtTheHighest", 0x5, 3, {kPlain, kPlain, kPlain, kPlain, kPlain}, 0,
       {"SampRslt_0001.txt", "SampRslt_0002.txt", "SampRslt_0003.txt"}, 0},
      {"TimeStampedNamesErrorLogPlain", 0xF, 0, {kPlain}, 0,
       {"Chrom_20270305_070409.dat", "ErrorLog.txt", "SampRslt_20270305_070409.txt"}, 0},
      {"ForcedReportOnly", 0x0, 100, {2}, 0, {"SampRslt_0001.txt"}, 0},
      {"UnwrittenReportLeftOut", 0xF, 100, {kPlain}, 2, {"Chrom_0001.dat", "ErrorLog.txt"}, kUsbCopyFailed},
  };
  for (const UsbCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the sequence again, so that each case's numbers begin at 0001 whatever ran before it.
    USBDiskReset();
    std::filesystem::remove_all(mount_ + "/gc");
    IpParamsUSBCClientOnSet(c.mask);
    IpParamsUSBCMaxSeqNrSet(c.maxSeq);
    // Set in each case, since the previous case's value would otherwise last.
    exportfixture::written(2) = c.unwritten != 2;
    bool ran = false;
    for (long t : c.triggers) {
      if (t == kPlain) {
        ActivateUSBDiskTrigger();
      } else {
        ActivateUSBDiskTriggerForced(t);
      }
      // USBHandleTriggerAction copies whether or not a trigger is pending, so the test must ask
      // first. With mask 0x1 the plain trigger raises nothing and no transfer runs.
      if (USBDiskTriggerSet()) {
        USBHandleTriggerAction();
        ran = true;
      }
    }
    // The folder is made before the file loop, so a transfer with no files still leaves it behind.
    EXPECT_EQ(testsupport::fileExists(folder()), ran);
    std::vector<std::string> present;
    // The names stand in the order the cases list them, as the vectors are compared in order.
    // SampRslt_0004.txt is in no case's list and would show a sequence running past its highest
    // number.
    for (const char* n : {"Chrom_0001.dat", "Chrom_20270305_070409.dat", "ErrorLog.txt", "SampRslt_0001.txt",
                          "SampRslt_0002.txt", "SampRslt_0003.txt", "SampRslt_0004.txt", "SampRslt_20270305_070409.txt"}) {
      if (testsupport::fileExists(folder() + "/" + n)) present.push_back(n);
    }
    EXPECT_EQ(present, c.present);
    EXPECT_EQ(GetUSBDiskResult(), c.result);
  }
}

TEST_F(UsbExportTest, CopiesAreIdenticalWithTheirModesAndOverwritten) {
  // A highest number of 1 gives both transfers the name 0001, so the second one must overwrite the
  // first one's report.
  IpParamsUSBCMaxSeqNrSet(1);
  testsupport::RecordingSystemActions actions;
  // Under a usual mask of 022, a file created with 0666 would end as 0644 and hide the difference.
  const mode_t previousMask = ::umask(0);  // the modes are the export's own, not the mask's
  // With all bits set, -1 selects all three types, which the loop below checks.
  transfer(-1);
  ::umask(previousMask);
  ASSERT_EQ(GetUSBDiskResult(), 0u);
  EXPECT_TRUE(actions.actions().empty());
  EXPECT_EQ(modeOf(mount_ + "/gc"), 0755u);
  EXPECT_EQ(modeOf(folder()), 0755u);
  for (int type = 1; type <= 3; ++type) {
    // The table counts from 0, the types from 1. Type 3 has no number in its name.
    const std::string name = std::string(fileexport::xSTFiles[type - 1].pcTargetFileName) +
                             (type == 3 ? ".txt" : type == 1 ? "_0001.dat" : "_0001.txt");
    EXPECT_EQ(testsupport::readFile(folder() + "/" + name), testsupport::readFile(files_.source(type))) << name;
    EXPECT_EQ(modeOf(folder() + "/" + name), 0644u) << name;
  }
  files_.root.writeFile("/var/halvex/SAMPRSLT.TXT", "short");
  // Were the target not cut to the new length, the end of a longer earlier copy would remain after
  // the new text.
  transfer(2);
  EXPECT_EQ(GetUSBDiskResult(), 0u);
  EXPECT_EQ(testsupport::readFile(folder() + "/SampRslt_0001.txt"), "short");
}

TEST_F(UsbExportTest, FailuresOfTheStickStopTheCopy) {
  struct Failure {
    const char* name;
    // Runs on an empty, freshly made mount folder, just before the transfer.
    void (*prepare)(const std::string& mount);
    const char* folderSetting;
    unsigned long result;
    std::vector<std::string> present;
  } cases[] = {
      {"NoStick", [](const std::string& m) { ::rmdir(m.c_str()); }, "gc/results", kUsbNoStick, {}},
      {"AFileInTheFolderPlace",
       [](const std::string& m) { std::ofstream(m + "/gc") << "x"; }, "gc/results", kUsbFolderFailed, {}},
      {"ALinkOutOfTheStick",
       [](const std::string& m) {
         // "outside" lies beside the mount point, inside the test's root.
         testsupport::makeDirs(m + "/../outside/results");
         ::symlink((m + "/../outside").c_str(), (m + "/gc").c_str());
       },
       "gc/results", kUsbFolderFailed, {}},
      {"AParentSegment", [](const std::string&) {}, "gc/../../../etc", kUsbFolderFailed, {}},
      {"ADirectoryInAFilePlace",
       [](const std::string& m) { testsupport::makeDirs(m + "/gc/results/SampRslt_0001.txt"); }, "gc/results",
       kUsbCopyFailed, {"Chrom_0001.dat"}},
  };
  for (const Failure& c : cases) {
    SCOPED_TRACE(c.name);
    USBDiskReset();
    // NoStick removes the mount folder itself, so it is made anew for each case. remove_all
    // deletes a link without following it, so the folder outside stays.
    std::filesystem::remove_all(mount_);
    testsupport::makeDirs(mount_);
    c.prepare(mount_);
    IpParamsUSBCServerDirSet(c.folderSetting);
    transfer(-1);
    EXPECT_EQ(GetUSBDiskResult(), c.result);
    // Shows where the copy stopped: with a directory in the report's place, the chromatogram is
    // already there and the error log is never reached.
    std::vector<std::string> present;
    for (const char* n : {"Chrom_0001.dat", "ErrorLog.txt"}) {
      if (testsupport::fileExists(folder() + "/" + n)) present.push_back(n);
    }
    EXPECT_EQ(present, c.present);
    // In the link case, a folder walk that followed gc would have put the file here.
    EXPECT_FALSE(testsupport::fileExists(mount_ + "/../outside/results/Chrom_0001.dat"));
    EXPECT_FALSE(testsupport::readFile(files_.root.dir() + "/usb.error").empty());
  }
  EXPECT_FALSE(testsupport::fileExists(files_.root.dir() + "/etc/Chrom_0001.dat"));
}

TEST_F(UsbExportTest, AFolderSettingWithLeadingSlashStaysBeneathTheMountPoint) {
  IpParamsUSBCServerDirSet("/usb");
  // Type 3 is the error log, whose name has no number to reckon with.
  transfer(3);
  EXPECT_EQ(GetUSBDiskResult(), 0u);
  EXPECT_TRUE(testsupport::fileExists(mount_ + "/usb/ErrorLog.txt"));
}

TEST_F(UsbExportTest, FtpAndUsbCountTheirNumbersApart) {
  // The FTP switch is off, but a forced trigger with selection 0 still lets the FTP export run
  // without choosing a file.
  IpParamsFTPCClientOnSet(0);
  IpParamsFTPCMaxSeqNrSet(100);
  for (int i = 0; i < 2; ++i) {
    ActivateFTPClientTriggerForced(0);
    FTPHandleTriggerAction();
  }
  // A count shared with the two FTP runs would give this report a later number than 0001.
  transfer(2);
  EXPECT_TRUE(testsupport::fileExists(folder() + "/SampRslt_0001.txt"));
}

}  // namespace
