#pragma once
// The customer archive: its data folder, the archive file table, chromatogram copies, start-up and
// the archive's tasks.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FrxFile.h"

// The copy switch: whether chromatogram copies are made (on at start). Set by the parameter server
// together with the integrator's store-on-flash mode.
void SetEnabledWritingFilesToFlash(bool enabled);
bool GetEnabledWritingFilesToFlash();

// Deletes every archive file (missing ones included); always 0.
std::uint32_t ApiDeleteAllFiles();

// Kinds of CopyCurrentChromatogram.
enum FrxChromatogramKind : int { FRX_COPY_ANALYSIS = 1, FRX_COPY_CALIBRATION = 2 };
// Copies CHROM.DAT to CHROMST<number>.DAT (kind 1, number 1..4) or CHROMCL<number>.DAT (kind 2,
// number 1..2). With the copy switch off the old copy is deleted and nothing copied.
std::uint32_t CopyCurrentChromatogram(int kind, int number);

// Starts the archive: returns at once, the file work runs in the archive's tasks. Refused (archive
// off, one log line) when the data folder makes an archive path too long for a descriptor.
void FerrimontAPIInit();

// Module set-ups, run in this order by the archive's main task.
void StaticDataInit();
void AlarmDataInit();
void AverageMinMaxInit();
void ParameterChangesInit();
void AnalysisDataInit();
void CalibrationDataInit();
// Records one start in POWERON.DAT (0 when the log is disabled); the first failing code.
std::uint32_t HandlePowerOnOffEvent();

// Disable flags of the power-on and parameter-change logs (false: the log is kept).
bool GetDisableTaskPowerOnOffEvents();
bool GetDisableTaskParameterChanges();

namespace frx {

// The archive's data folder ("/var/halvex/" under the sandbox root) and its fixed file names.
std::string dataFolder();
std::string dataPath(const char* name);
// Base and number as "<folder><base><number>.DAT"; the number is always one of the base's range.
std::string numberedPath(const char* base, long number);
std::string chromatogramPath();  // CHROM.DAT
// Deletes what an interrupted chromatogram copy left beside its target; the number deleted.
int removeUnfinishedCopies();
// True when every archive path fits a descriptor's name field under the current root.
bool archivePathsFit();

// Ends the archive's tasks at their next sleep and waits for them; afterwards FerrimontAPIInit starts
// everything afresh. For a clean program end and for tests.
void FerrimontAPIStop();

// Cycle of a periodic task in ms (the archive's fixed cycles by default); tests shorten them.
struct TaskCycles {
  unsigned long analysisMs = 1000;
  unsigned long calibrationMs = 1000;
  unsigned long averageMs = 5000;
  unsigned long parameterChangesMs = 5000;
};
void setTaskCycles(const TaskCycles& cycles);

// What the tasks do when triggered. Each is a logged no-op until its module is built; tests put
// recorders here. Set before FerrimontAPIInit (or after FerrimontAPIStop).
struct TaskWork {
  std::function<void()> analysisSetUp;   // set-up at the start of the analysis task
  std::function<void()> calibrationSetUp;       // set-up at the start of the calibration task
  std::function<void()> parameterChangesSetUp;  // set-up at the start of the parameter-change task
  std::function<void()> averageSetUp;    // set-up at the start of the average task
  std::function<void()> newAnalysis;     // a new analysis run (analysis task)
  std::function<void()> newCalibration;  // a calibration run not to be ignored (calibration task)
  std::function<void()> alarmCheck;      // after a calibration or verification run (calibration task)
  std::function<void()> averagePass;     // one pass of the average task
  std::function<void()> parameterChangesPass;  // one pass of the parameter-change task
};
TaskWork defaultTaskWork();
void setTaskWork(const TaskWork& work);

// Serves parameters 12013 and 12014 (the disable flags) through the parameter server's routes.
void registerParameterRoutes();

// Names of the archive's tasks started since the last stop, in start order.
std::vector<std::string> startedTaskNames();

}  // namespace frx
