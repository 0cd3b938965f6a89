#pragma once
// PARAMCHN.DAT and POWERON.DAT: the archive's audit logs of parameter changes (as readable text) and
// of its starts, with their 35-day buffer alarms.
#include <cstddef>
#include <cstdint>

#include "FrxDateTime.h"
#include "FrxFile.h"
#include "ResultsArchiveServices.h"

constexpr std::uint32_t kParameterChangeSize = 78;
constexpr std::uint32_t kParameterChangeRing = 400;
constexpr std::uint32_t kPowerOnSize = 9;
constexpr std::uint32_t kPowerOnRing = 10;
constexpr int kParameterChangeQueue = 50;  // slots; at most 49 wait while no task takes them
// Changes that may wait while the parameter-change task runs (about 56 bytes each).
constexpr std::size_t kParameterChangeQueueBound = 4096;
// An overwritten entry younger than this (35 days) raises the log's buffer alarm.
constexpr std::int32_t kBufferAlarmAge = 3024001;

// One change as the parameter server reported it, stamped when it was queued.
struct xGeneralParamChange {
  xDateTime _DateTime;
  std::uint32_t ulParamID;
  std::uint32_t ulMethodID;
  std::uint32_t ulChannel;
  std::uint32_t ulStepID;
  double dOldRealValue;
  std::int32_t lOldIntValue;
  double dNewRealValue;
  std::int32_t lNewIntValue;
};

// One PARAMCHN.DAT record as it lies in the file.
struct xParameterChange {
  std::uint8_t raw[kParameterChangeSize];
};

namespace frx {
namespace paramchange {
constexpr std::uint32_t kDateTime = 0;
constexpr std::uint32_t kStreamName = 7, kStreamNameSize = 4;
constexpr std::uint32_t kName = 11, kNameSize = 25;
constexpr std::uint32_t kOldValue = 36, kNewValue = 56, kValueSize = 20;
}  // namespace paramchange

// The queued entry that stands for changes lost to a full queue: its record has the stream "????",
// the label kNotLoggedLabel, an empty old value and the count as the new value, and is dated when
// the first of them was lost.
constexpr std::uint32_t kNotLoggedMarker = 0xFFFFFFFFu;
constexpr const char* kNotLoggedLabel = "Changes not logged";

// Whether changes of the parameter are logged.
bool loggedParameter(std::uint32_t parameter);
// The changes waiting in the queue (a pending "not logged" record counts as one).
int queuedParameterChanges();
// How many changes may wait: kParameterChangeQueueBound while a waker is set, else 49.
std::size_t parameterChangeQueueCapacity();
// Set by the parameter-change task while it runs (nullptr when it ends): called after each change
// offered to the queue, outside the queue's lock, so that the task drains at once.
void setParameterChangeWaker(void (*wake)());
// Whether this program keeps the log at all (true unless said otherwise). A program that runs no
// archive (the emulator) says false: its changes have no log to reach, so none is queued, where the
// queue would fill with 49 that nothing takes and report every later change as lost. False also
// empties the queue.
void setParameterChangeLogRuns(bool runs);
// Last written slots (0 when none is known), for tests.
std::uint32_t lastParameterChangeSlot();
std::uint32_t lastPowerOnSlot();
// One pass of the parameter-change task: drains the queue.
void parameterChangesPass();
// The set-up at the start of the parameter-change task: the file's last written slot. Changes
// already waiting are kept: the 6120 server takes clients before the task starts, and a change it
// reported as queued must still reach the log.
std::uint32_t setUpParameterChangeLog();

}  // namespace frx

// Empties the queue and sets the log up again (frx::setUpParameterChangeLog).
std::uint32_t InitializeParameterChanges();
// AddNewGenParamChangeRecToBuffer (ResultsArchiveServices.h) queues a change: 0 for a parameter that
// is not logged or a program without the log, 614415 when the queue is full (the change is lost and counted for the "not logged"
// record), else the clock's status.
// Takes one queued change, writes it and refreshes the static data; *remaining gets the number still
// queued (0 when the queue was empty). The write's code.
std::uint32_t HandleNewParameterChangeRecord(long* remaining);
std::uint32_t TranslateGPC2PC(const xGeneralParamChange* change, xParameterChange* record);
// Appends to PARAMCHN.DAT; the first failing code.
std::uint32_t WriteParameterChangeToFlash(xParameterChange* record);
// Clear the log's buffer alarm and delete its file; the deletion's code.
std::uint32_t ResetParameterChanges();
std::uint32_t ResetPowerOnOffEvents();
