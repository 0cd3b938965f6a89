#pragma once
// Run control on a fresh runtime, with a parameter database started in a temporary root, the model
// trace in that root and the neighbours' recording doubles. The test thread is the model thread and
// holds the data lock.
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "DataLock.h"
#include "LocalClock.h"
#include "ModelClock.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "PMechFixture.h"
#include "PdbshBridge.h"
#include "RunModeBridge.h"
#include "RunModeClasses.h"
#include "RunModeOperations.h"
#include "TempRoot.h"
#include "xtUMLMain.h"

namespace runmodetest {

// An event taken off the queue: its class, number, target and first parameter read as each kind.
struct Queued {
  Escher_ClassNumber_t classNumber;
  Escher_EventNumber_t number;
  void* target;
  i_t intParam;
};

class RunModeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root.prepare("/var/halvex/trace.txt");
    doubles::reset();
    doubles::setResult("GetSoftwareVersion", 4.03);  // start-up stamps nothing of its own
    XtUmlTraceReset();
    XtUmlTraceInit();
    // Model clock, calendar and the local clock the phase timing reads: all move only with the test.
    testsupport::fakeClockMs() = 7000;
    testsupport::fakeDateMs() = kStartDateMs;
    TIM_SetMonotonicClock(testsupport::fakeClock);
    TIM_SetDateSource(testsupport::fakeDate);
    setLocalClockReader(fakeLocalClock);
    UserInitializationCalloutf();
    RUNMODE_RegisterDomain();
    Escher_RuntimeInit();
    // A database whose both files are valid and empty: its start writes nothing.
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, pmechtest::startQuietDatabase(root));
  }
  void TearDown() override {
    pmech::shutdown();
    GiveDataLock();
    Escher_RegisterDomain(RUNMODE_DOMAIN_ID, nullptr);
    XtUmlTraceReset();
    setLocalClockReader(nullptr);
    TIM_SetDateSource(nullptr);
    TIM_SetMonotonicClock(nullptr);
  }

  // 2026-03-02 06:00:00 UTC.
  static constexpr std::int64_t kStartDateMs = 1772431200000;

  static bool fakeLocalClock(LocalTimeFields& out) {
    const std::time_t now = static_cast<std::time_t>(testsupport::fakeDateMs() / 1000);
    std::tm tm{};
    if (localtime_r(&now, &tm) == nullptr) return false;
    out.hrs = tm.tm_hour;
    out.min = tm.tm_min;
    out.sec = tm.tm_sec;
    out.day = tm.tm_mday;
    out.mon = tm.tm_mon + 1;
    out.yr = tm.tm_year + 1900;
    return true;
  }

  // Dispatches everything queued and every timer due now.
  void dispatchAll() { testsupport::fireDueTimers(); }
  // Moves the model clock and the calendar, firing the timers on the way.
  void advanceSeconds(double seconds, std::uint64_t stepMs = 1000) {
    testsupport::advanceModelClock(static_cast<std::uint64_t>(seconds * 1000.0), stepMs);
  }

  // Initialises and populates the domain as the instrument domain does.
  void startDomain(bool databaseValid) {
    doubles::setResult("GC_BRIDGE_ReadPDBOkay", databaseValid ? 1 : 0);
    RUNMODE_BRIDGE_InitDomain();
    RUNMODE_BRIDGE_PopulateDomain();
  }

  // A configuration with a stream selector and the given table lengths, rows filled with values
  // that differ by line so that a swap shows.
  void storeAddressableMethod(int sequenceLines, int calibrationLines, int verificationLines) {
    PDBSH_WriteBoolean(true, 0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
    PDBSH_WriteInteger(0, SYS_PDB_INDEX_NUMBER_OF_SEQ_TBL_STEPS_e, sequenceLines);
    PDBSH_WriteInteger(0, SYS_PDB_INDEX_NUMBER_OF_CAL_BLK_STEPS_e, calibrationLines);
    PDBSH_WriteInteger(0, SYS_PDB_INDEX_NUMBER_OF_VFY_BLK_STEPS_e, verificationLines);
    for (int row = 0; row < sequenceLines && row < RUNMODE_PDB_SEQUENCE_ROWS; ++row) {
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_VALVE_POSITION_e, 10 + row, row);
      PDBSH_WriteTableRunType(0, SYS_PDB_INDEX_SEQ_TBL_RUN_TYPE_e, static_cast<SYS_RUN_TYPE_t>(row % 4), row);
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_NUMBER_OF_RUNS_e, 20 + row, row);
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_LEVEL_e, 30 + row, row);
      PDBSH_WriteTableReal(0, SYS_PDB_INDEX_SEQ_TBL_STREAM_EQUIL_TIME_e, 40.5 + row, row);
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_TBL_SOLUTION_SLOT_e, row % 10, row);
    }
    for (int row = 0; row < calibrationLines && row < RUNMODE_PDB_BLOCK_ROWS; ++row) {
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_CALIB_VALVE_POSITION_e, 50 + row, row);
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_CALIB_NUMBER_OF_CALIBS_e, 60 + row, row);
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_CALIB_LEVEL_e, 70 + row, row);
      PDBSH_WriteTableReal(0, SYS_PDB_INDEX_SEQ_CALIB_STREAM_EQUIL_TIME_e, 80.25 + row, row);
      PDBSH_WriteTableRFCalcMode(0, SYS_PDB_INDEX_SEQ_CALIB_RF_CALC_MODE_e, static_cast<SYS_RFCALCTYPE_t>(row % 3), row);
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_CALIB_TBL_SOLUTION_SLOT_e, (row + 1) % 10, row);
    }
    for (int row = 0; row < verificationLines && row < RUNMODE_PDB_BLOCK_ROWS; ++row) {
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_VFY_VALVE_POSITION_e, 90 + row, row);
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_VFY_NUMBER_OF_CALIBS_e, 100 + row, row);
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_VFY_LEVEL_e, 110 + row, row);
      PDBSH_WriteTableReal(0, SYS_PDB_INDEX_SEQ_VFY_STREAM_EQUIL_TIME_e, 120.75 + row, row);
      PDBSH_WriteTableInteger(0, SYS_PDB_INDEX_SEQ_VERF_TBL_SOLUTION_SLOT_e, (row + 2) % 10, row);
    }
  }

  // Everything queued so far, in order, freed after reading.
  std::vector<Queued> takeQueued() {
    std::vector<Queued> out;
    for (;;) {
      Escher_xtUMLEvent_t* event = DequeueOoaSelfEvent(0);
      if (event == nullptr) event = DequeueOoaNonSelfEvent(0);
      if (event == nullptr) return out;
      out.push_back({event->destination_object_number, event->event_number, event->object_instance,
                     reinterpret_cast<RUNMODE_LineNumberEvent_t*>(event)->p_LineNumber});
      Escher_DeletextUMLEvent(event);
    }
  }

  std::vector<std::string> traceLines() {
    XtUmlTraceCloseFile();
    std::vector<std::string> lines;
    std::istringstream in(testsupport::readFile(root.path("/var/halvex/trace.txt")));
    for (std::string line; std::getline(in, line);) {
      if (line.rfind("B,", 0) == 0) lines.push_back(line);
    }
    return lines;
  }

  void setStatus(SYS_RUNMODE_STATE_t status) { runmode::any<RUNMODE_MODEMON>()->Status = status; }

  testsupport::TempRoot root;
  testsupport::ProcessLogCapture log;
};

}  // namespace runmodetest
