// The commit after a calibration run is in both database files when run control goes on, even when
// the medium is slow; a medium that stalls holds the model loop only for the bounded wait.
#include <atomic>
#include <chrono>
#include <thread>

#include "RunModeFixture.h"
#include "RunModeRules.h"

using namespace runmodetest;

namespace {

class CommitAfterRun : public RunModeTest {
 protected:
  void SetUp() override {
    RunModeTest::SetUp();
    // The database again on the same files, opened through the slow layer.
    pmech::shutdown();
    pmech::pmechSetFileIo(&slow);
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PMechStartup());
  }
  void TearDown() override {
    release.store(true);
    RunModeTest::TearDown();  // ends the write task before its file layer goes
    pmech::pmechSetFileIo(nullptr);
  }

  // Every write to the secondary file takes `writeMs`, or waits for `release` when it is negative.
  void slowSecondary(int writeMs) {
    slow.setFault([this, writeMs](const std::string& path, const std::string& op, std::int64_t) -> unsigned long {
      if (op != "write" || !pmechtest::endsWith(path, "SDBASE.DAT")) return 0;
      if (writeMs >= 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(writeMs));
      } else {
        while (!release.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return 0;
    });
  }

  static std::string imageBytes() {
    std::string bytes(PMECH_IMAGE_SIZE, '\0');
    for (int b = 0; b < PMECH_BLOCK_COUNT; ++b) {
      pmech::copyBlock(0, b, reinterpret_cast<std::uint8_t*>(&bytes[static_cast<std::size_t>(b) * PMECH_BLOCK_SIZE]));
    }
    return bytes;
  }

  pmechtest::FaultyFileIo slow;
  std::atomic<bool> release{false};
};

TEST_F(CommitAfterRun, CalibrationCommitIsInBothFilesWhenRunControlGoesOn) {
  slowSecondary(150);
  doubles::setResult("PEKRSH_BRIDGE_GetRFCalcType", 1);  // the run updated response factors
  PDBSH_WriteReal(1, SYS_PDB_INDEX_COL_TEMP_e, 81.25);

  ASSERT_TRUE(runmode::commitAfterRun(SYS_RUN_TYPE_CALIBRATION_e, false));
  const std::string image = imageBytes();
  EXPECT_TRUE(image == testsupport::readFile(root.path("/var/halvex/PDBASE.DAT"))) << "primary file";
  EXPECT_TRUE(image == testsupport::readFile(root.path("/var/halvex/SDBASE.DAT"))) << "secondary file";
}

TEST_F(CommitAfterRun, StalledMediumHoldsTheModelLoopOnlyForTheBoundedWait) {
  slowSecondary(-1);
  doubles::setResult("PEKRSH_BRIDGE_GetRFCalcType", 1);
  PDBSH_WriteReal(1, SYS_PDB_INDEX_COL_TEMP_e, 82.5);

  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(runmode::commitAfterRun(SYS_RUN_TYPE_CALIBRATION_e, false));
  const auto heldMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GE(heldMs, static_cast<long long>(runmode::kCommitWrittenWaitMs) - 50);
  EXPECT_LT(heldMs, static_cast<long long>(runmode::kCommitWrittenWaitMs) + 1500);

  // Released, the commit still reaches the secondary file.
  release.store(true);
  ASSERT_TRUE(pmech::waitWriterIdle(10000));
  EXPECT_TRUE(imageBytes() == testsupport::readFile(root.path("/var/halvex/SDBASE.DAT")));
}

TEST_F(CommitAfterRun, NoCommitNoWait) {
  slowSecondary(-1);
  doubles::setResult("PEKRSH_BRIDGE_GetRFCalcType", 0);  // nothing to keep
  PDBSH_WriteReal(1, SYS_PDB_INDEX_COL_TEMP_e, 83.75);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(runmode::commitAfterRun(SYS_RUN_TYPE_CALIBRATION_e, false));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}

}  // namespace
