// The alarm, verification and window settings stored in the parameter database and loaded again
// after a restart.
#include "AnyAppFixture.h"
#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "ApplicationServices.h"
#include "PMechFixture.h"
#include "PdbshBridge.h"

namespace anyapptest {
namespace {

// Writes alarm, verification, window and I/O settings through the domain's writers, stores them,
// restarts the database on the same files and checks that the readers give the same values. Each
// test calls ANYAPP_BRIDGE_WritePersistentData before restart(), because restart() throws the
// current domain away and loads a new one. The larger tests compare text built by snapshot() or
// ioSnapshot(), taken once before the write-back and once after the load. Database and domain are
// process-wide state, so SetUp starts the database for each test and TearDown ends it.
class InterfacePersistenceTest : public AnyAppTest {
 protected:
  // The base fixture is set up first because the database is started on its root_.
  void SetUp() override {
    AnyAppTest::SetUp();
    doubles::setResult("GetSoftwareVersion", 4.03);
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root_));
  }
  // Runs in the reverse order of SetUp: the database ends while the base fixture it was started on
  // still exists.
  void TearDown() override {
    pmech::shutdown();
    AnyAppTest::TearDown();
  }

  // Ends the database after the write-back's commit, starts it on the same files and loads a fresh
  // domain from it.
  void restart() {
    // The writer must have finished before the shutdown, or the files could miss part of the
    // write-back. A failed ASSERT here leaves only restart(); the calling test carries on to its
    // own comparison but is still reported as failed.
    ASSERT_TRUE(pmech::waitWriterIdle(10000));
    pmech::shutdown();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, PMechStartup());
    // The runtime and the domain are built anew, so a value that lived only in memory cannot make
    // the later comparison pass.
    Escher_RuntimeInit();
    Escher_InitializeDomains();
    // Zero rows before the load prove that the domain is fresh. Without this check a domain that
    // had survived the restart would compare equal even if nothing had been stored.
    ASSERT_EQ(ANYAPP_ALARM_op_ReadAlarmTotalParams(), 0);
    ANYAPP_BRIDGE_PopulateDomain();
  }

  // Turns the settings into one text, so a single EXPECT_EQ compares them all and prints both
  // sides on a mismatch. A comma ends each value, "|" starts a row and "#" starts the verification
  // part. std::to_string keeps six decimals, so test values must differ by more than that to be
  // told apart; 0.125 * n needs only three.
  static std::string snapshot() {
    std::string s;
    auto add = [&](double v) { s += std::to_string(v) + ","; };
    add(ANYAPP_ALARM_op_ReadAlarmActivated());
    add(ANYAPP_ALARM_op_ReadAlarmTotalParams());
    // The count is already in the text, so a lost row changes both the count and the number of row
    // parts.
    for (i_t n = 1; n <= ANYAPP_ALARM_op_ReadAlarmTotalParams(); ++n) {
      s += "|";
      add(ANYAPP_ALARM_op_ReadAlarmParamType(n));
      add(ANYAPP_ALARM_op_ReadAlarmCompID(n));
      add(ANYAPP_ALARM_op_ReadAlarmMinValue(n));
      add(ANYAPP_ALARM_op_ReadAlarmMaxValue(n));
      add(ANYAPP_ALARM_op_ReadAlarmSampleType(n));
      add(ANYAPP_ALARM_op_ReadAlarmOnAllSampleTypes(n));
      add(ANYAPP_ALARM_op_ReadAlarmInvert(n));
      add(ANYAPP_ALARM_op_ReadAlarmToRelay(n));
      add(ANYAPP_ALARM_op_ReadAlarmRelayNr(n));
      add(ANYAPP_ALARM_op_ReadAlarmInvertRelay(n));
    }
    s += "#";
    add(ANYAPP_VERF_op_ReadVerfActivated());
    add(ANYAPP_VERF_op_ReadVerfTotalParams());
    for (i_t n = 1; n <= ANYAPP_VERF_op_ReadVerfTotalParams(); ++n) {
      s += "|";
      add(ANYAPP_VERF_op_ReadVerfParamType(n));
      add(ANYAPP_VERF_op_ReadVerfCompID(n));
      add(ANYAPP_VERF_op_ReadVerfMinValue(n));
      add(ANYAPP_VERF_op_ReadVerfMaxValue(n));
    }
    add(ANYAPP_NRM_MET_op_ReadDCSSyncTime());
    return s;
  }
};

// Fills each column with its own pattern, so a swapped column or a shifted row changes the text.
// Row 7, for example, gets type 7, component 107, limits -10.5 and 15.75, sample type 3, relay 7,
// and the four flags 1, 1, 0 and 1 in the order they are written.
TEST_F(InterfacePersistenceTest, StoredSettingsLoadEqualAfterARestart) {
  ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmActivated(1));
  ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmTotalParams(38));
  for (i_t n = 1; n <= 38; ++n) {
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmParamType(n, n % 13));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmCompID(n, 100 + n));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmMinValue(n, -1.5 * n));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmMaxValue(n, 2.25 * n));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmSampleType(n, n % 4));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmOnAllSampleTypes(n, n % 2));
    // Integer division gives each flag its own rhythm. Over rows 1 to 5 this one runs 0, 1, 1, 0,
    // 0, while the relay flag below runs 0, 0, 1, 1, 1.
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmInvert(n, (n / 2) % 2));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmToRelay(n, (n / 3) % 2));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmRelayNr(n, n % 9));
    ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmInvertRelay(n, (n / 5) % 2));
  }
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfActivated(1));
  ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfTotalParams(44));
  for (i_t n = 1; n <= 44; ++n) {
    ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfParamType(n, n % 8));
    // Identifiers from 1001 up stay clear of the alarm rows' 101 to 138, so rows mixed up between
    // the two tables would show.
    ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfCompID(n, 1000 + n));
    ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfMinValue(n, 0.125 * n));
    ASSERT_TRUE(ANYAPP_VERF_op_WriteVerfMaxValue(n, 10.0 + n));
  }
  ANYAPP_NRM_MET_op_WriteDCSSyncTime(45);
  // Has to be taken before restart(), which replaces the domain the readers look at.
  const std::string before = snapshot();
  ANYAPP_BRIDGE_WritePersistentData();
  restart();
  EXPECT_EQ(snapshot(), before);
}

// Stores three rows, then one, and expects rows 2 and 3 not to come back after the restart. The
// component numbers equal the row numbers, so the surviving row can be recognised as the first.
TEST_F(InterfacePersistenceTest, FewerRowsAfterALoadDropTheRest) {
  ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmTotalParams(3));
  for (i_t n = 1; n <= 3; ++n) ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmCompID(n, n));
  // This first write-back puts rows 2 and 3 into the database; without it the second one would
  // have nothing to drop.
  ANYAPP_BRIDGE_WritePersistentData();
  ASSERT_TRUE(ANYAPP_ALARM_op_WriteAlarmTotalParams(1));
  ANYAPP_BRIDGE_WritePersistentData();
  restart();
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmTotalParams(), 1);
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmCompID(1), 1);
  // -1 is the reader's answer for a row that does not exist.
  EXPECT_EQ(ANYAPP_ALARM_op_ReadAlarmCompID(2), -1);
}

// Every I/O setting, rows beyond the counts included.
std::string ioSnapshot() {
  std::string s;
  auto add = [&](double v) { s += std::to_string(v) + ","; };
  add(ANYAPP_IO_op_ReadDITotalChannels());
  // Runs to the table size and not to the stored channel count, so a load that stopped at the
  // count would be noticed.
  for (i_t n = 1; n <= ANYAPP_MAX_DIGITAL_INPUTS; ++n) {
    add(ANYAPP_IO_op_ReadDIAssignedFunction(n));
    add(ANYAPP_IO_op_ReadDISignalNr(n));
    add(ANYAPP_IO_op_ReadDISequenceLine(n));
  }
  add(ANYAPP_IO_op_ReadAnalogInputTotalChannels());
  for (i_t n = 1; n <= ANYAPP_MAX_ANALOG_INPUTS; ++n) {
    add(ANYAPP_IO_op_ReadAnalogInputOffset(n));
    add(ANYAPP_IO_op_ReadAnalogInputScale(n));
  }
  for (i_t n = 1; n <= ANYAPP_MAX_TX_EVENTS; ++n) {
    add(ANYAPP_IO_op_ReadTxEventID(n));
    add(ANYAPP_IO_op_ReadTxActionTime(n));
    add(ANYAPP_IO_op_ReadTxRelayNr(n));
    add(ANYAPP_IO_op_ReadTxRelayActivate(n));
  }
  add(ANYAPP_IO_op_ReadAnalogOutActivated());
  add(ANYAPP_IO_op_ReadAnalogOutTotalParams());
  add(ANYAPP_IO_op_ReadAnalogOutIgnoreZeroConc());
  add(ANYAPP_IO_op_ReadAnalogOutIgnoreOutOfRangeConc());
  for (i_t n = 1; n <= ANYAPP_MAX_ANALOG_OUTPUTS; ++n) {
    add(ANYAPP_IO_op_ReadAnalogOutParamType(n));
    add(ANYAPP_IO_op_ReadAnalogOutCompID(n));
    add(ANYAPP_IO_op_ReadAnalogOutLowSignal(n));
    add(ANYAPP_IO_op_ReadAnalogOutHighSignal(n));
    add(ANYAPP_IO_op_ReadAnalogOutConcLowSignal(n));
    add(ANYAPP_IO_op_ReadAnalogOutConcHighSignal(n));
    add(ANYAPP_IO_op_ReadAnalogOutChannel(n));
    add(ANYAPP_IO_op_ReadAnalogOutOnSampleType(n));
    add(ANYAPP_IO_op_ReadAnalogOutStartupSignal(n));
  }
  add(ANYAPP_IO_op_ReadUsedAlarmRelays());
  add(ANYAPP_IO_op_ReadUsedTimedRelays());
  add(ANYAPP_IO_op_ReadUsedDigitalInputs());
  add(ANYAPP_IO_op_ReadUsedAnalogOutputs());
  add(ANYAPP_IO_op_ReadUsedAnalogInputs());
  return s;
}

// Gives the rows of each table values that depend on the row number, then checks two things after
// the restart: the settings are equal, and only the outputs in use were driven to their start-up
// signals.
TEST_F(InterfacePersistenceTest, IoSettingsLoadEqualAfterARestartAndOutputsStartAtTheirStartupSignal) {
  ASSERT_TRUE(ANYAPP_IO_op_WriteDITotalChannels(5));
  for (i_t n = 1; n <= ANYAPP_MAX_DIGITAL_INPUTS; ++n) {
    // 7 and 39 have no common factor, so the values do not repeat within 39 rows: 7, 14, 21, 28,
    // 35, 3 and so on.
    ASSERT_TRUE(ANYAPP_IO_op_WriteDIAssignedFunction(n, (n * 7) % 39));
    // This column and the next fall while the row number rises, and they start from different
    // values, so neither can pass for the other or for the row number.
    ASSERT_TRUE(ANYAPP_IO_op_WriteDISignalNr(n, 64 - n));
    ASSERT_TRUE(ANYAPP_IO_op_WriteDISequenceLine(n, 100 - n));
  }
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogInputTotalChannels(4));
  for (i_t n = 1; n <= ANYAPP_MAX_ANALOG_INPUTS; ++n) {
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogInputOffset(n, -0.125 * n));
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogInputScale(n, 1.5 + n));
  }
  for (i_t n = 1; n <= ANYAPP_MAX_TX_EVENTS; ++n) {
    ASSERT_TRUE(ANYAPP_IO_op_WriteTxEventID(n, n + 1));
    ASSERT_TRUE(ANYAPP_IO_op_WriteTxActionTime(n, 29990 + n));
    ASSERT_TRUE(ANYAPP_IO_op_WriteTxRelayNr(n, 10 + n));
    ASSERT_TRUE(ANYAPP_IO_op_WriteTxRelayActivate(n, n % 2));
  }
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutActivated(1));
  // Only two outputs are in use although all rows are filled below. This count decides how many
  // start-up signals are expected after the restart.
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutTotalParams(2));
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutIgnoreZeroConc(1));
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutIgnoreOutOfRangeConc(1));
  for (i_t n = 1; n <= ANYAPP_MAX_ANALOG_OUTPUTS; ++n) {
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutParamType(n, n % 13));
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutCompID(n, 200 + n));
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutLowSignal(n, 0.5 * n));
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutHighSignal(n, 99.0 - n));
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutConcLowSignal(n, -1.25 * n));
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutConcHighSignal(n, 3.75 * n));
    // The channel differs from the output number on purpose: outputs 1 and 2 sit on channels 3 and
    // 4, so the expected calls prove that the channel setting is used.
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutChannel(n, n + 2));
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutOnSampleType(n, n % 4));
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutStartupSignal(n, 4.5 * n));
  }
  ASSERT_TRUE(ANYAPP_IO_op_WriteUsedAlarmRelays(38));
  ASSERT_TRUE(ANYAPP_IO_op_WriteUsedTimedRelays(6));
  ASSERT_TRUE(ANYAPP_IO_op_WriteUsedDigitalInputs(16));
  ASSERT_TRUE(ANYAPP_IO_op_WriteUsedAnalogOutputs(20));
  const std::string before = ioSnapshot();
  ANYAPP_BRIDGE_WritePersistentData();
  // Forgets the calls recorded so far, so that the check below sees only those made by the
  // restart. The software version is then set again, because the database start that follows needs
  // the same answer as the first one.
  doubles::reset();
  doubles::setResult("GetSoftwareVersion", 4.03);
  restart();
  EXPECT_EQ(ioSnapshot(), before);
  // The start-up: the two outputs in use take their start-up signals, once.
  EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_SetAnalogChannel"),
            (std::vector<std::string>{"HDW_BRIDGE_SetAnalogChannel(3,4.5)", "HDW_BRIDGE_SetAnalogChannel(4,9)"}));
  // Populating a second time must not send the signals again, so the count stays at the two calls
  // from the restart.
  ANYAPP_BRIDGE_PopulateDomain();
  EXPECT_EQ(doubles::count("HDW_BRIDGE_SetAnalogChannel"), 2u);
}

}  // namespace
}  // namespace anyapptest
