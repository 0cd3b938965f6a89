#pragma once
// PARAMCHN.DAT and POWERON.DAT: the archive's audit logs of parameter changes (as readable text) and
// of its starts, with their 35-day buffer alarms.
#include <cstdint>

#include "FrxDateTime.h"
#include "FrxFile.h"
#include "ResultsArchiveServices.h"

constexpr std::uint32_t kParameterChangeSize = 78;
constexpr std::uint32_t kParameterChangeRing = 400;
constexpr std::uint32_t kPowerOnSize = 9;
constexpr std::uint32_t kPowerOnRing = 10;
constexpr int kParameterChangeQueue = 50;  // slots; at most 49 wait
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

// Whether changes of the parameter are logged.
bool loggedParameter(std::uint32_t parameter);
// The changes waiting in the queue.
int queuedParameterChanges();
// Last written slots (0 when none is known), for tests.
std::uint32_t lastParameterChangeSlot();
std::uint32_t lastPowerOnSlot();
// One pass of the parameter-change task: drains the queue.
void parameterChangesPass();

}  // namespace frx

// Set-up at the start of the parameter-change task: empty queue, the file's last written slot.
std::uint32_t InitializeParameterChanges();
// AddNewGenParamChangeRecToBuffer (ResultsArchiveServices.h) queues a change: 0 for a parameter that
// is not logged, 614415 when the queue is full (the change is lost), else the clock's status.
// Takes one queued change, writes it and refreshes the static data; *remaining gets the number still
// queued (0 when the queue was empty). The write's code.
std::uint32_t HandleNewParameterChangeRecord(long* remaining);
std::uint32_t TranslateGPC2PC(const xGeneralParamChange* change, xParameterChange* record);
// Appends to PARAMCHN.DAT; the first failing code.
std::uint32_t WriteParameterChangeToFlash(xParameterChange* record);
// Clear the log's buffer alarm and delete its file; the deletion's code.
std::uint32_t ResetParameterChanges();
std::uint32_t ResetPowerOnOffEvents();
