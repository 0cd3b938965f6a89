// Population of the domain from the parameter database at start-up, and the write-back of the method
// and the automation settings into the database image (the caller commits).
#include <ace/Log_Msg.h>

#include "PdbshBridge.h"
#include "RunModeOperations.h"
#include "RunModeOutgoing.h"
#include "Tables.h"

using namespace runmode;

namespace {

// Moves run-mode settings between domain objects and the parameter database, with start-up and
// write-back sharing the descriptor tables below, so a setting is read from and written to the
// same item. Populating creates a sequencer, then either the addressable set (stream, controller,
// run lists, blocks, schedulers) or one non-addressable controller. Write-back looks for a stream
// object to decide which set is live, stores that one and puts defaults in the items of the other.
// Line tables go through templates that pick the readRow or writeRow overload from the line type.
// Every database access here uses channel 0.
constexpr i_t kChannel = 0;

// ---- Settings of the addressable controller and the schedulers, one table for both directions -------
struct YesNoItem {
  // A pointer to member lets one loop serve all the flags: controller->*s.member reaches the field
  // that belongs to s.item, whether reading or writing.
  SYS_YES_NO_t RUNMODE_ADR::*member;
  SYS_PDB_INDEX_t item;
  // Written to the database when no stream object exists; the read at start-up does not use it.
  SYS_YES_NO_t unusedDefault;
};
// An entry added here is picked up by three loops: the read in buildAddressable, the write of live
// values, and the write of defaults for an unused configuration.
const YesNoItem kControllerYesNo[] = {
    {&RUNMODE_ADR::RunCalibBeforeRunningTableYN, SYS_PDB_INDEX_SEQ_RUN_CALIB_BEFORE_RUNNING_TABLE_YN_e, SYS_YES_NO_NO_e},
    {&RUNMODE_ADR::RunVfyBeforeRunningTableYN, SYS_PDB_INDEX_SEQ_RUN_VFY_BEFORE_RUNNING_TABLE_YN_e, SYS_YES_NO_NO_e},
    {&RUNMODE_ADR::CalibAfterVfyYN, SYS_PDB_INDEX_SEQ_CALIB_AFTER_VFY_YN_e, SYS_YES_NO_NO_e},
    {&RUNMODE_ADR::StreamAheadYN, SYS_PDB_INDEX_SEQ_STREAM_AHEAD_YN_e, SYS_YES_NO_NO_e},
};
// Has no default field because both criteria fall back to the same constant,
// SYS_CALIBRATION_CRITERIA_DO_NOT_USE_e, in the write-back.
struct CriteriaItem {
  SYS_CALIBRATION_CRITERIA_t RUNMODE_ADR::*member;
  SYS_PDB_INDEX_t item;
};
const CriteriaItem kControllerCriteria[] = {
    {&RUNMODE_ADR::CalibBlockUseCriteria, SYS_PDB_INDEX_SEQ_CALIB_BLOCK_USE_CRITERIA_e},
    {&RUNMODE_ADR::VfyBlockUseCriteria, SYS_PDB_INDEX_SEQ_VFY_BLOCK_USE_CRITERIA_e},
};
struct IntegerItem {
  i_t RUNMODE_ADR::*member;
  SYS_PDB_INDEX_t item;
  i_t unusedDefault;
};
// With no addressable configuration, both intervals are stored as 10 runs.
const IntegerItem kControllerIntegers[] = {
    {&RUNMODE_ADR::NumberOfRunsBetweenCalibBlocks, SYS_PDB_INDEX_SEQ_NUMBER_OF_RUNS_BETWEEN_CALIB_BLOCKS_e, 10},
    {&RUNMODE_ADR::NumberOfRunsBetweenVfyBlocks, SYS_PDB_INDEX_SEQ_NUMBER_OF_RUNS_BETWEEN_VFY_BLOCKS_e, 10},
};

// The two schedulers are separate types whose hour, minute and day members have different names.
// The template maps them to common roles, so one read and one write function serve both.
template <typename Scheduler>
struct SchedulerItems {
  r_t Scheduler::*minutes;
  i_t Scheduler::*hour;
  i_t Scheduler::*minute;
  i_t Scheduler::*days;
  SYS_PDB_INDEX_t minutesItem, hourItem, minuteItem, daysItem;
};
// Initialisation is by position: four members, then their four items in the same order. Hour,
// minute and days share the type i_t, as the items share theirs, so swapping two entries would
// still compile but would store values under the wrong item.
const SchedulerItems<RUNMODE_CALSCHED> kCalibrationSchedule = {
    &RUNMODE_CALSCHED::MinutesBetweenBlocks,       &RUNMODE_CALSCHED::CalibrationHour,
    &RUNMODE_CALSCHED::CalibrationMinute,          &RUNMODE_CALSCHED::DaysBetweenCalibrations,
    SYS_PDB_INDEX_SEQ_MINUTES_BETWEEN_CAL_BLOCKS_e, SYS_PDB_INDEX_SEQ_CALIBRATION_HOUR_e,
    SYS_PDB_INDEX_SEQ_CALIBRATION_MINUTE_e,         SYS_PDB_INDEX_SEQ_DAYS_BETWEEN_CALIBRATIONS_e};
const SchedulerItems<RUNMODE_VFYSCHED> kVerificationSchedule = {
    &RUNMODE_VFYSCHED::MinutesBetweenBlocks,       &RUNMODE_VFYSCHED::VerificationHour,
    &RUNMODE_VFYSCHED::VerificationMinute,         &RUNMODE_VFYSCHED::DaysBetweenVerifications,
    SYS_PDB_INDEX_SEQ_MINUTES_BETWEEN_VFY_BLOCKS_e, SYS_PDB_INDEX_SEQ_VERIFICATION_HOUR_e,
    SYS_PDB_INDEX_SEQ_VERIFICATION_MINUTE_e,        SYS_PDB_INDEX_SEQ_DAYS_BETWEEN_VERIFICATIONS_e};

// Defaults of an unused schedule: 60 minutes, daily at 00:00 every day.
template <typename Scheduler>
void writeScheduleDefaults(const SchedulerItems<Scheduler>& items) {
  // Takes only the item numbers from the descriptor; no scheduler object is needed, which suits
  // the case where none was built.
  PDBSH_WriteReal(kChannel, items.minutesItem, 60.0);
  PDBSH_WriteInteger(kChannel, items.hourItem, 0);
  PDBSH_WriteInteger(kChannel, items.minuteItem, 0);
  PDBSH_WriteInteger(kChannel, items.daysItem, 1);
}

// Needs an existing scheduler, since it assigns through the pointer at once. Values are taken as
// stored, with no range check on hour, minute or days.
template <typename Scheduler>
void readSchedule(Scheduler* scheduler, const SchedulerItems<Scheduler>& items) {
  scheduler->*items.minutes = PDBSH_ReadReal(kChannel, items.minutesItem);
  scheduler->*items.hour = PDBSH_ReadInteger(kChannel, items.hourItem);
  scheduler->*items.minute = PDBSH_ReadInteger(kChannel, items.minuteItem);
  scheduler->*items.days = PDBSH_ReadInteger(kChannel, items.daysItem);
}

template <typename Scheduler>
void writeSchedule(const Scheduler* scheduler, const SchedulerItems<Scheduler>& items) {
  // Without a scheduler object the stored schedule stays as it is; no defaults are written in its
  // place.
  if (scheduler == nullptr) return;
  PDBSH_WriteReal(kChannel, items.minutesItem, scheduler->*items.minutes);
  PDBSH_WriteInteger(kChannel, items.hourItem, scheduler->*items.hour);
  PDBSH_WriteInteger(kChannel, items.minuteItem, scheduler->*items.minute);
  PDBSH_WriteInteger(kChannel, items.daysItem, scheduler->*items.days);
}

// ---- Table rows ---------------------------------------------------------------------------------------
// A stored slot outside 0..9 names no slot.
i_t storedSlot(i_t slot) { return slot < 0 || slot > 9 ? 0 : slot; }

// The three readRow overloads differ in the line type, which is how buildTable selects the right
// set of items at compile time. The row is the zero-based index in the database table. Fields and
// items must stay paired as in the matching writeRow, or a store and reload would change the line.
void readRow(RUNMODE_RUN_PARM* line, i_t row) {
  line->ValvePosition = PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_TBL_VALVE_POSITION_e, row);
  line->RunType = PDBSH_ReadTableRunType(kChannel, SYS_PDB_INDEX_SEQ_TBL_RUN_TYPE_e, row);
  line->NumberOfRuns = PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_TBL_NUMBER_OF_RUNS_e, row);
  line->Level = PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_TBL_LEVEL_e, row);
  line->StreamEquilTime = PDBSH_ReadTableReal(kChannel, SYS_PDB_INDEX_SEQ_TBL_STREAM_EQUIL_TIME_e, row);
  // For example, a stored 9 stays 9, while 10 or -1 becomes 0. The corrected value is what a later
  // write-back puts into the database.
  line->SolutionSlot = storedSlot(PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_TBL_SOLUTION_SLOT_e, row));
}
void readRow(RUNMODE_CAL_PARM* line, i_t row) {
  line->ValvePosition = PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_CALIB_VALVE_POSITION_e, row);
  line->NumberOfCalibrations = PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_CALIB_NUMBER_OF_CALIBS_e, row);
  line->Level = PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_CALIB_LEVEL_e, row);
  line->StreamEquilTime = PDBSH_ReadTableReal(kChannel, SYS_PDB_INDEX_SEQ_CALIB_STREAM_EQUIL_TIME_e, row);
  // Calibration lines alone carry this mode, so it is the one field the RfMode argument of
  // writeRow affects.
  line->RFCalcMode = PDBSH_ReadTableRFCalcMode(kChannel, SYS_PDB_INDEX_SEQ_CALIB_RF_CALC_MODE_e, row);
  line->SolutionSlot =
      storedSlot(PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_CALIB_TBL_SOLUTION_SLOT_e, row));
}
void readRow(RUNMODE_VFY_PARM* line, i_t row) {
  line->ValvePosition = PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_VFY_VALVE_POSITION_e, row);
  // The run count of a verification line is kept under an item named for calibrations; writeRow
  // uses the same item, so the two must be changed together.
  line->NumberOfRuns = PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_VFY_NUMBER_OF_CALIBS_e, row);
  line->Level = PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_VFY_LEVEL_e, row);
  line->StreamEquilTime = PDBSH_ReadTableReal(kChannel, SYS_PDB_INDEX_SEQ_VFY_STREAM_EQUIL_TIME_e, row);
  line->SolutionSlot = storedSlot(PDBSH_ReadTableInteger(kChannel, SYS_PDB_INDEX_SEQ_VERF_TBL_SOLUTION_SLOT_e, row));
}

// The response-factor mode is left out of the defaults written for an unused configuration.
enum class RfMode { kWrite, kLeave };

// The RfMode parameter is unnamed because run lines have no such field. It is accepted so that the
// table templates can call writeRow in the same way for each line type.
void writeRow(const RUNMODE_RUN_PARM& line, i_t row, RfMode) {
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_TBL_VALVE_POSITION_e, line.ValvePosition, row);
  PDBSH_WriteTableRunType(kChannel, SYS_PDB_INDEX_SEQ_TBL_RUN_TYPE_e, line.RunType, row);
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_TBL_NUMBER_OF_RUNS_e, line.NumberOfRuns, row);
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_TBL_LEVEL_e, line.Level, row);
  PDBSH_WriteTableReal(kChannel, SYS_PDB_INDEX_SEQ_TBL_STREAM_EQUIL_TIME_e, line.StreamEquilTime, row);
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_TBL_SOLUTION_SLOT_e, line.SolutionSlot, row);
}
// Table writes take the value before the row. For integer fields both are integers, so exchanging
// them would compile and put the row number into another row.
void writeRow(const RUNMODE_CAL_PARM& line, i_t row, RfMode rfMode) {
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_CALIB_VALVE_POSITION_e, line.ValvePosition, row);
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_CALIB_NUMBER_OF_CALIBS_e, line.NumberOfCalibrations, row);
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_CALIB_LEVEL_e, line.Level, row);
  PDBSH_WriteTableReal(kChannel, SYS_PDB_INDEX_SEQ_CALIB_STREAM_EQUIL_TIME_e, line.StreamEquilTime, row);
  // With kLeave the mode already stored in this row survives, while the other columns are
  // overwritten.
  if (rfMode == RfMode::kWrite) {
    PDBSH_WriteTableRFCalcMode(kChannel, SYS_PDB_INDEX_SEQ_CALIB_RF_CALC_MODE_e, line.RFCalcMode, row);
  }
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_CALIB_TBL_SOLUTION_SLOT_e, line.SolutionSlot, row);
}
void writeRow(const RUNMODE_VFY_PARM& line, i_t row, RfMode) {
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_VFY_VALVE_POSITION_e, line.ValvePosition, row);
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_VFY_NUMBER_OF_CALIBS_e, line.NumberOfRuns, row);
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_VFY_LEVEL_e, line.Level, row);
  PDBSH_WriteTableReal(kChannel, SYS_PDB_INDEX_SEQ_VFY_STREAM_EQUIL_TIME_e, line.StreamEquilTime, row);
  PDBSH_WriteTableInteger(kChannel, SYS_PDB_INDEX_SEQ_VERF_TBL_SOLUTION_SLOT_e, line.SolutionSlot, row);
}

// A damaged stored count would create that many lines and exhaust the pools at every start: it is
// held to the rows the database keeps (rows beyond them cannot be read anyway).
i_t storedLineCount(SYS_PDB_INDEX_t countItem, i_t rows) {
  // With 50 rows, for instance, a stored -3 gives 0 lines, 50 gives 50 and 70 gives 50; the first
  // and last cases are also logged. The database value itself is not corrected here.
  const i_t stored = PDBSH_ReadInteger(kChannel, countItem);
  const i_t count = stored < 0 ? 0 : (stored > rows ? rows : stored);
  if (count != stored) {
    ACE_ERROR((LM_ERROR, "RUNMODE PopulateDomain: stored line count %d (item %d) outside 0..%d, %d lines built\n",
               stored, static_cast<int>(countItem), rows, count));
  }
  return count;
}

// Creates the owner's lines in ascending row order. The row limit comes from the table type T, so
// each table is held to its own size. A count of 0 leaves the owner without lines.
template <typename T>
void buildTable(typename T::Owner* owner, SYS_PDB_INDEX_t countItem) {
  const i_t lines = storedLineCount(countItem, T::kStoredRows);
  for (i_t row = 0; row < lines; ++row) readRow(appendLine<T>(owner), row);
}

// Stores the count, then the chain from its first line into rows 0, 1, 2 and so on. Rows past the
// new count are not cleared; they are ignored on the next start because buildTable reads only as
// many rows as the count says. A null owner writes no rows.
template <typename T>
void writeTable(const typename T::Owner* owner, SYS_PDB_INDEX_t countItem) {
  PDBSH_WriteInteger(kChannel, countItem, chainLength<T>(owner));
  i_t row = 0;
  for (auto* line = owner == nullptr ? nullptr : T::first(owner); line != nullptr; line = T::next(line)) {
    writeRow(*line, row++, RfMode::kWrite);
  }
}

// One default line, as a change to addressable automation starts with.
template <typename T>
void writeDefaultTable(SYS_PDB_INDEX_t countItem) {
  // The line is a local value, zero-initialised and then given its defaults, so no domain object
  // is created just to write it.
  typename T::Line line{};
  T::setDefaults(&line);
  PDBSH_WriteInteger(kChannel, countItem, 1);
  // Must match the count of 1 written above: row 0 is the single row a later start would read.
  writeRow(line, 0, RfMode::kLeave);
}

// Gives each caller its own timer, identified by its own address. The addressable setup ends with
// four of them (stream, two schedulers, sequencer), the non-addressable one with just the
// sequencer's.
RUNMODE_MINTIMER* createMinuteTimer() {
  RUNMODE_MINTIMER* timer = create<RUNMODE_MINTIMER>();
  timer->TimerID = timer;
  return timer;
}

// Builds the objects of the addressable configuration and links the controller to the given
// sequencer. It reads the database without checking it, so it may run only after the database was
// found valid; the caller ensures this by leaving its selector false otherwise.
void buildAddressable(RUNMODE_SEQ* sequencer) {
  RUNMODE_STREAM* stream = create<RUNMODE_STREAM>();
  stream->ID = stream;
  // The upper limit comes from the hardware interface, not from the database, whereas the home
  // position is a stored setting.
  stream->MaxPosition = RUNMODE_HDW_ReadMaxStreams();
  stream->HomePosition = PDBSH_ReadInteger(kChannel, SYS_PDB_INDEX_STREAM_HOME_POSITION_e);

  RUNMODE_ADR* controller = create<RUNMODE_ADR>();
  for (const YesNoItem& s : kControllerYesNo) controller->*s.member = PDBSH_ReadYesNo(kChannel, s.item);
  for (const CriteriaItem& s : kControllerCriteria) controller->*s.member = PDBSH_ReadBlockUseCriteria(kChannel, s.item);
  for (const IntegerItem& s : kControllerIntegers) controller->*s.member = PDBSH_ReadInteger(kChannel, s.item);
  // Anything other than an explicit yes becomes no, so the controller holds one of these two
  // values whatever was stored.
  controller->ScheduleCalibVerfRunsYN =
      PDBSH_ReadYesNo(kChannel, SYS_PDB_INDEX_SEQ_SCHEDULE_CALIB_VERF_e) == SYS_YES_NO_YES_e ? SYS_YES_NO_YES_e
                                                                                            : SYS_YES_NO_NO_e;
  RUNMODE_SEQ_R1_Link_ADR(sequencer, controller);
  RUNMODE_STREAM_R14_Link(createMinuteTimer(), stream);
  RUNMODE_ADR_R11_Link(stream, controller);

  // Both run lists always exist in this configuration and are told apart by RunListType. Only the
  // multi-line one is filled from the database.
  RUNMODE_RUNLIST* sequence = create<RUNMODE_RUNLIST>();
  sequence->RunListType = RUNMODE_SEQUENCE_TYPE_MULTI_LINE_e;
  buildTable<SequenceTable>(sequence, SYS_PDB_INDEX_NUMBER_OF_SEQ_TBL_STEPS_e);
  RUNMODE_RUNLIST* single = create<RUNMODE_RUNLIST>();  // for a single-line run; holds no lines
  single->RunListType = RUNMODE_SEQUENCE_TYPE_SINGLE_LINE_e;

  // The block is created in the call and no pointer is kept; the write-back finds it again through
  // CalibrationBlock::owner().
  buildTable<CalibrationBlock>(create<RUNMODE_CALBLOCK>(), SYS_PDB_INDEX_NUMBER_OF_CAL_BLK_STEPS_e);
  RUNMODE_CALSCHED* calibration = create<RUNMODE_CALSCHED>();
  calibration->ID = calibration;
  readSchedule(calibration, kCalibrationSchedule);
  RUNMODE_CALSCHED_R15_Link(createMinuteTimer(), calibration);

  buildTable<VerificationBlock>(create<RUNMODE_VFYBLOCK>(), SYS_PDB_INDEX_NUMBER_OF_VFY_BLK_STEPS_e);
  RUNMODE_VFYSCHED* verification = create<RUNMODE_VFYSCHED>();
  verification->ID = verification;
  readSchedule(verification, kVerificationSchedule);
  RUNMODE_VFYSCHED_R21_Link(createMinuteTimer(), verification);
}

}  // namespace

// Creates the objects from the stored settings, or from fixed defaults if the database is not
// valid. It creates without looking for existing objects, so calling it again would add a second
// set.
void RUNMODE_COMMAND_RUNMODE_op_PopulateDomain() {
  const bool valid = RUNMODE_GC_ReadPDBOkay();

  RUNMODE_SEQ* sequencer = create<RUNMODE_SEQ>();
  sequencer->SequencerID = sequencer;
  sequencer->CountAnalysisRuns = 0;
  // This object is looked up, not created here, so it may be absent; the automation flag is then
  // not read or set.
  RUNMODE_POWERUP* holder = any<RUNMODE_POWERUP>();

  // Stays false for an invalid database, which leads to the non-addressable controller whatever
  // the stored stream flag says.
  bool selector = false;
  if (valid) {
    selector = PDBSH_ReadBoolean(kChannel, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
    if (holder != nullptr) holder->StartAutomation = PDBSH_ReadBoolean(kChannel, SYS_PDB_INDEX_START_AUTOMATION_ON_STARTUP_e);
    sequencer->CycleTime = PDBSH_ReadReal(kChannel, SYS_PDB_INDEX_SEQ_TIME_BETWEEN_RUNS_e);
    sequencer->RunContinuouslyYN = PDBSH_ReadYesNo(kChannel, SYS_PDB_INDEX_SEQ_RUN_CONTINUOUSLY_YN_e);
    sequencer->NumberOfTimesThrough = PDBSH_ReadInteger(kChannel, SYS_PDB_INDEX_SEQ_NUMBER_OF_TIMES_THROUGH_e);
    RUNMODE_HDW_ReadPersistentData();
  } else {
    if (holder != nullptr) holder->StartAutomation = false;
    sequencer->CycleTime = 0.0;
    sequencer->RunContinuouslyYN = SYS_YES_NO_NO_e;
    sequencer->NumberOfTimesThrough = 1;
    // These three defaults are also put into the database, so that it agrees with the sequencer
    // just built. The run type and level chosen further down are not written at this point.
    PDBSH_WriteReal(kChannel, SYS_PDB_INDEX_SEQ_TIME_BETWEEN_RUNS_e, sequencer->CycleTime);
    PDBSH_WriteYesNo(kChannel, SYS_PDB_INDEX_SEQ_RUN_CONTINUOUSLY_YN_e, sequencer->RunContinuouslyYN);
    PDBSH_WriteInteger(kChannel, SYS_PDB_INDEX_SEQ_NUMBER_OF_TIMES_THROUGH_e, sequencer->NumberOfTimesThrough);
  }

  if (selector) {
    buildAddressable(sequencer);
  } else {
    RUNMODE_NONADR* controller = create<RUNMODE_NONADR>();
    // Checks validity again because this branch is reached in two ways: a valid database with no
    // stream configured, or an invalid one. The second gives an analysis run at level 1, the same
    // defaults the write-back uses.
    controller->RunType = valid ? PDBSH_ReadRunType(kChannel, SYS_PDB_INDEX_SEQ_RUN_TYPE_e) : SYS_RUN_TYPE_ANALYSIS_e;
    controller->Level = valid ? PDBSH_ReadInteger(kChannel, SYS_PDB_INDEX_SEQ_LEVEL_e) : 1;
    RUNMODE_SEQ_R1_Link_NONADR(sequencer, controller);
  }
  // Done after either branch, since the sequencer needs its timer with both kinds of controller.
  RUNMODE_SEQ_R12_Link(createMinuteTimer(), sequencer);
}

// Changes the settings of both configurations: live values for the one in use, defaults for the
// other. The stream-configured flag and the start-automation flag, which are read at start-up, are
// not written here.
void RUNMODE_COMMAND_RUNMODE_op_WritePersistentData() {
  if (const RUNMODE_SEQ* sequencer = any<RUNMODE_SEQ>()) {
    PDBSH_WriteReal(kChannel, SYS_PDB_INDEX_SEQ_TIME_BETWEEN_RUNS_e, sequencer->CycleTime);
    PDBSH_WriteYesNo(kChannel, SYS_PDB_INDEX_SEQ_RUN_CONTINUOUSLY_YN_e, sequencer->RunContinuouslyYN);
    PDBSH_WriteInteger(kChannel, SYS_PDB_INDEX_SEQ_NUMBER_OF_TIMES_THROUGH_e, sequencer->NumberOfTimesThrough);
  }

  // The presence of a stream object decides which configuration is live; in this code only
  // buildAddressable creates one.
  const RUNMODE_STREAM* stream = any<RUNMODE_STREAM>();
  if (stream != nullptr) {
    PDBSH_WriteInteger(kChannel, SYS_PDB_INDEX_STREAM_HOME_POSITION_e, stream->HomePosition);
    if (const RUNMODE_ADR* controller = any<RUNMODE_ADR>()) {
      for (const YesNoItem& s : kControllerYesNo) PDBSH_WriteYesNo(kChannel, s.item, controller->*s.member);
      for (const CriteriaItem& s : kControllerCriteria) {
        // This call takes the value before the item, the reverse of the yes/no and integer writes
        // around it.
        PDBSH_WriteBlockUseCriteria(kChannel, controller->*s.member, s.item);
      }
      for (const IntegerItem& s : kControllerIntegers) PDBSH_WriteInteger(kChannel, s.item, controller->*s.member);
      PDBSH_WriteYesNo(kChannel, SYS_PDB_INDEX_SEQ_SCHEDULE_CALIB_VERF_e, controller->ScheduleCalibVerfRunsYN);
    }
    writeSchedule(any<RUNMODE_CALSCHED>(), kCalibrationSchedule);
    writeSchedule(any<RUNMODE_VFYSCHED>(), kVerificationSchedule);
    // The tables are stored even if no controller was found, because they hang on their own
    // owners.
    writeTable<SequenceTable>(SequenceTable::owner(), SYS_PDB_INDEX_NUMBER_OF_SEQ_TBL_STEPS_e);
    writeTable<CalibrationBlock>(CalibrationBlock::owner(), SYS_PDB_INDEX_NUMBER_OF_CAL_BLK_STEPS_e);
    writeTable<VerificationBlock>(VerificationBlock::owner(), SYS_PDB_INDEX_NUMBER_OF_VFY_BLK_STEPS_e);
    // The non-addressable controller is not in use: its defaults.
    PDBSH_WriteRunType(kChannel, SYS_PDB_INDEX_SEQ_RUN_TYPE_e, SYS_RUN_TYPE_ANALYSIS_e);
    PDBSH_WriteInteger(kChannel, SYS_PDB_INDEX_SEQ_LEVEL_e, 1);
    // Ends here so that the defaults below do not overwrite the addressable settings just stored.
    return;
  }

  // If this controller is missing too, run type and level stay as stored, but the addressable
  // defaults below are still written.
  if (const RUNMODE_NONADR* controller = any<RUNMODE_NONADR>()) {
    PDBSH_WriteRunType(kChannel, SYS_PDB_INDEX_SEQ_RUN_TYPE_e, controller->RunType);
    PDBSH_WriteInteger(kChannel, SYS_PDB_INDEX_SEQ_LEVEL_e, controller->Level);
  }
  // The addressable configuration is not in use: its defaults (the schedule switch and the
  // calibration lines' response-factor mode are left as they are).
  PDBSH_WriteInteger(kChannel, SYS_PDB_INDEX_STREAM_HOME_POSITION_e, 1);
  // Written only in this branch. With a stream present the item is left alone, and start-up takes
  // the limit from the hardware instead.
  PDBSH_WriteInteger(kChannel, SYS_PDB_INDEX_MAXIMUM_STREAM_e, 64);
  for (const YesNoItem& s : kControllerYesNo) PDBSH_WriteYesNo(kChannel, s.item, s.unusedDefault);
  for (const CriteriaItem& s : kControllerCriteria) {
    PDBSH_WriteBlockUseCriteria(kChannel, SYS_CALIBRATION_CRITERIA_DO_NOT_USE_e, s.item);
  }
  for (const IntegerItem& s : kControllerIntegers) PDBSH_WriteInteger(kChannel, s.item, s.unusedDefault);
  writeScheduleDefaults(kCalibrationSchedule);
  writeScheduleDefaults(kVerificationSchedule);
  // Each table is reduced to a count of 1 with defaults in row 0, replacing any longer table
  // stored before; the old contents of higher rows remain but are no longer counted.
  writeDefaultTable<SequenceTable>(SYS_PDB_INDEX_NUMBER_OF_SEQ_TBL_STEPS_e);
  writeDefaultTable<CalibrationBlock>(SYS_PDB_INDEX_NUMBER_OF_CAL_BLK_STEPS_e);
  writeDefaultTable<VerificationBlock>(SYS_PDB_INDEX_NUMBER_OF_VFY_BLK_STEPS_e);
}
