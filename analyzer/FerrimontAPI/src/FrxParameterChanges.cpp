// PARAMCHN.DAT and POWERON.DAT: the change queue the parameter server fills, the text records the
// parameter-change task makes of it, the start log and the two logs' buffer alarms.
#include "FrxParameterChanges.h"

#include <ace/Log_Msg.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <deque>
#include <cstring>
#include <mutex>
#include <string>

#include "ApplicationServices.h"
#include "FerrimontAPI.h"
#include "FrxAlarm.h"
#include "FrxConfigData.h"
#include "FrxDataLock.h"
#include "FrxStaticData.h"
#include "IpParams.h"

namespace {

// ---- the queue ----------------------------------------------------------------------------------

// While the parameter-change task runs, the queue grows to kParameterChangeQueueBound changes and
// every change wakes the task, so a burst (a method applied, a client writing a table) loses no
// record. Without the task nothing would ever take more than the first 49.
std::mutex queueMutex;
// Oldest change in front. The queue, waker, lost, firstLost and logRuns are all guarded by
// queueMutex.
std::deque<xGeneralParamChange> queue;
void (*waker)() = nullptr;
// Changes that found the queue full since the last "not logged" record was queued, and when the
// first of them came.
std::uint64_t lost = 0;
// Has a meaning only while lost is above 0.
xDateTime firstLost{};
// False in a program that runs no archive: no task will ever take a change.
bool logRuns = true;

// The caller holds queueMutex, as for the other functions here whose names end in Held and that
// look at the queue.
std::size_t capacityHeld() {
  return waker != nullptr ? kParameterChangeQueueBound : static_cast<std::size_t>(kParameterChangeQueue - 1);
}

// The count is kept twice. The integer stops at 2147483647 and serves the error line; the real
// number goes on beyond that and gives the text in the stored record.
xGeneralParamChange notLoggedRecord(std::uint64_t count, const xDateTime& when) {
  xGeneralParamChange c{};
  c._DateTime = when;
  c.ulParamID = frx::kNotLoggedMarker;
  c.lNewIntValue = static_cast<std::int32_t>(std::min<std::uint64_t>(count, INT32_MAX));
  c.dNewRealValue = static_cast<double>(count);
  return c;
}

// The changes waiting, a pending "not logged" record included.
int waitingHeld() { return static_cast<int>(queue.size()) + (lost > 0 ? 1 : 0); }

// ---- the files ----------------------------------------------------------------------------------

// Each log's descriptor with the lock that serialises its writer against the reset command.
struct Log {
  const char* name;
  std::uint32_t recordLength;
  std::uint32_t ring;
  std::mutex mutex{};
  // An empty szFileName marks a descriptor not set up yet; appendDated and resetLog then set it up
  // themselves.
  xBufferFile bf{};
};
Log changeLog{"PARAMCHN.DAT", kParameterChangeSize, kParameterChangeRing, {}, {}};
Log powerOnLog{"POWERON.DAT", kPowerOnSize, kPowerOnRing, {}, {}};

// The caller holds log.mutex, since this rewrites the descriptor that appends and resets work on.
void setUpDescriptorHeld(Log& log) {
  frx::initDescriptor(log.bf, frx::dataPath(log.name).c_str(), 0, log.recordLength, log.ring);
}

// Writes a dated record into the slot after the last written one. When the slot already holds an
// entry (the ring is full), the log's buffer alarm tells whether that entry is younger than 35 days.
// rescan: find the last written record from the file even when the ring is full (a fresh descriptor).
std::uint32_t appendDated(Log& log, const std::uint8_t* record, bool rescan, void (*setAlarm)(bool)) {
  // Held from the open to the close, so a reset cannot delete the file or move the last written
  // slot between finding the slot and writing it.
  std::lock_guard<std::mutex> lock(log.mutex);
  xBufferFile& bf = log.bf;
  if (bf.szFileName[0] == '\0') setUpDescriptorHeld(log);
  std::uint32_t status = ApiOpenFile(&bf);
  if (status != 0) return status;
  std::uint32_t size = 0;
  // A size that cannot be read counts as full. The slot about to be written is then checked for an
  // entry that would be lost.
  const bool full = ApiFileGetSize(&bf, &size) != 0 || size >= log.recordLength * log.ring;
  // A partly filled file is searched on each append. A full one relies on the slot number kept in
  // the descriptor, unless the caller has just set the descriptor up and asks for the search.
  if (rescan || !full) status = ApiFileGetLastWrittenRec(&bf, 0);
  // After a failed search n has no meaning; both uses below test status first.
  const std::uint32_t n = ApiGetNextRecNr(&bf, bf.ulLastWrittenRec);
  if (status == 0 && full) {
    // One buffer serves both logs, so it must be at least as long as the longer of their records.
    std::uint8_t old[kParameterChangeSize] = {};
    // The old entry has to be read before the write replaces it. If it cannot be read, the alarm
    // stays as it was and the new record is still written.
    if (ApiReadFileRecord(&bf, n, old) == 0) {
      const xDateTime then = frx::decodeDateTime(old);
      const xDateTime now = frx::decodeDateTime(record);
      // This clears the alarm as well as setting it: once the entry being replaced is old enough,
      // the alarm goes off again.
      setAlarm(DiffDateTime(&then, &now) < kBufferAlarmAge);
    }
  }
  if (status == 0) {
    status = ApiWriteFileRecord(&bf, n, record);
    // The slot number moves on only after a successful write, so after a failure the next record
    // tries the same slot.
    if (status == 0) bf.ulLastWrittenRec = n;
  }
  // The file is closed whatever happened above, and an earlier error takes precedence over one
  // from the close.
  const std::uint32_t closed = ApiCloseFile(&bf);
  return status != 0 ? status : closed;
}

std::uint32_t resetLog(Log& log, void (*setAlarm)(bool)) {
  std::lock_guard<std::mutex> lock(log.mutex);
  // The alarm is cleared first and stays cleared even if the file cannot be deleted.
  setAlarm(false);
  if (log.bf.szFileName[0] == '\0') setUpDescriptorHeld(log);
  log.bf.ulLastWrittenRec = 0;  // the next record starts again at slot 1
  return ApiDeleteFile(log.bf.szFileName);
}

// ---- the label table ----------------------------------------------------------------------------

// What fills a label's conversions.
enum class Arg {
  None,
  Channel,        // "%ld": the channel
  Step,           // "%ld": the step number
  Gas1,           // "%ld": 1
  Gas2,           // "%ld": 2
  Component,      // "%s": the step's component name
  CalComponent,   // "%d", "%s": calibration stream 1, the step's component name
  AlarmLabel,     // "%s": the alarm label of entry "step"
};

// Selects how valueText makes the text. The three Real kinds use the change's real number, Int to
// YesNo its integer, and Density, Method and Units use the integer as an index into a list of
// names. Text is made from the setting itself in TranslateGPC2PC.
enum class Value { Real, Real5, Real60, Int, OnOff, YesNo, Text, Density, Method, Units };

// The conversions in format must agree in number, order and type with what label() passes for arg.
// The format reaches snprintf as a variable, so a wrong pair may well compile without a warning.
struct Label {
  std::uint32_t parameter;
  const char* format;
  Arg arg;
  Value value;
};

// A row here also makes its parameter logged, because loggedParameter looks it up in this table.
// Labels longer than the record's name field are cut when they are stored.
const Label kLabels[] = {
    {1, "Sample line temp.", Arg::None, Value::Real},
    {10, "Stabilizing Time", Arg::None, Value::Int},
    {16, "CalOnPowerUp", Arg::None, Value::OnOff},
    {64, "Cal.Time [Hour]", Arg::None, Value::Int},
    {65, "Cal.Time [Min]", Arg::None, Value::Int},
    {66, "Days between calib", Arg::None, Value::Int},
    {70, "ServiceButton", Arg::None, Value::OnOff},
    {202, "Ch#%ld Col. temp", Arg::Channel, Value::Real},
    {204, "Ch#%ld Run time", Arg::Channel, Value::Int},
    {209, "Ch#%ld Col.head press", Arg::Channel, Value::Real},
    {215, "Ch#%ld Detector stat", Arg::Channel, Value::OnOff},
    {315, "Ch#%ld Det Temp Limit", Arg::Channel, Value::OnOff},
    {500, "SoftwareVersion MPU", Arg::None, Value::Real5},
    {515, "System Date [Day]", Arg::None, Value::Int},
    {516, "System Date [Month]", Arg::None, Value::Int},
    {517, "System Date [Year]", Arg::None, Value::Int},
    {518, "System Time [Second]", Arg::None, Value::Int},
    {519, "System Time [Minute]", Arg::None, Value::Int},
    {520, "System Time [Hour]", Arg::None, Value::Int},
    {524, "Nr of sample streams", Arg::None, Value::Int},
    {601, "Serialnumber GC", Arg::None, Value::Int},
    {952, "CustomerID", Arg::None, Value::Text},
    {953, "TagNumber", Arg::None, Value::Text},
    {954, "GasCilinderID #%ld", Arg::Gas1, Value::Text},
    {955, "GasCilinderID #%ld", Arg::Gas2, Value::Text},
    {956, "HourContract [Hour]", Arg::None, Value::Int},
    {957, "HourContract [Min]", Arg::None, Value::Int},
    {958, "Density", Arg::None, Value::Density},
    {1197, "MetAbsRetWin pk%ld", Arg::Step, Value::Real60},
    {1198, "MetRelRetWin pk%ld", Arg::Step, Value::Int},
    {1230, "MetLev 1 Pk %ld", Arg::Step, Value::Real},
    {1325, "Initial RFs Writting", Arg::None, Value::OnOff},
    {2019, "Nr Of Components", Arg::None, Value::Int},
    {2024, "CS#%d %s Ignore", Arg::CalComponent, Value::YesNo},
    {2025, "CS#%d CMP#%s EstConc", Arg::CalComponent, Value::YesNo},
    {2026, "App.EstConc Cmp#%s", Arg::Component, Value::Real},
    {2028, "Alarms Activated", Arg::None, Value::OnOff},
    {2030, "Alm SamTyp Line %ld", Arg::Step, Value::Int},
    {2031, "Alm ParTyp Line %ld", Arg::Step, Value::Int},
    {2032, "Alm Par Line %ld", Arg::Step, Value::Int},
    {2033, "Alm %s MinVal", Arg::AlarmLabel, Value::Real},
    {2034, "Alm %s MaxVal", Arg::AlarmLabel, Value::Real},
    {2100, "CalculationMethod", Arg::None, Value::Method},
    {2103, "BC ISO RefPress", Arg::None, Value::Real},
    {2104, "BC ISO RefTemp", Arg::None, Value::Real},
    {2106, "BC ISO BaseTemp", Arg::None, Value::Real},
    {2108, "BC GPA RefPress", Arg::None, Value::Real},
    {2110, "BC GPA BaseTemp", Arg::None, Value::Real},
    {2113, "BC ASTM RefPress", Arg::None, Value::Real},
    {2115, "BC ASTM BaseTemp", Arg::None, Value::Real},
    {2120, "CS#%d CMP#%s ISO HVS", Arg::CalComponent, Value::Real},
    {2121, "CS#%d CMP#%s ISO HVI", Arg::CalComponent, Value::Real},
    {2122, "CS#%d CMP#%s ISO SF", Arg::CalComponent, Value::Real},
    {2123, "CS#%d CMP#%s ISO Dens", Arg::CalComponent, Value::Real},
    {2124, "CS#%d CMP#%s GPA HV", Arg::CalComponent, Value::Real},
    {2125, "CS#%d CMP#%s GPA SF", Arg::CalComponent, Value::Real},
    {2126, "CS#%d CMP#%s ASTM HV", Arg::CalComponent, Value::Real},
    {2127, "CS#%d CMP#%s ASTM SF", Arg::CalComponent, Value::Real},
    {2130, "Units", Arg::None, Value::Units},
    {2131, "CS#%d CMP#%s GPA hv", Arg::CalComponent, Value::Real},
    {2132, "CS#%d CMP#%s ASTM hv", Arg::CalComponent, Value::Real},
    {2135, "CS#%d CMP#%s ISO Hs mass", Arg::CalComponent, Value::Real},
    {2136, "CS#%d CMP#%s ISO Hi mass", Arg::CalComponent, Value::Real},
    {2137, "CS#%d CMP#%s ISO Hs mol", Arg::CalComponent, Value::Real},
    {2138, "CS#%d CMP#%s ISO Hi mol", Arg::CalComponent, Value::Real},
    {2139, "CS#%d CMP#%s GPA Hv gross mass", Arg::CalComponent, Value::Real},
    {2140, "CS#%d CMP#%s GPA Hv net mass", Arg::CalComponent, Value::Real},
    {2141, "CS#%d CMP#%s ASTM Hv gross mass", Arg::CalComponent, Value::Real},
    {2142, "CS#%d CMP#%s ASTM Hv net mass", Arg::CalComponent, Value::Real},
    {2143, "CS#%d CMP#%s ASTM Hv gross mol", Arg::CalComponent, Value::Real},
    {2144, "CS#%d CMP#%s ASTM Hv net mol", Arg::CalComponent, Value::Real},
    {2146, "Units", Arg::None, Value::Units},
    {2149, "BC ISO2016 CombTemp", Arg::None, Value::Real},
    {12013, "Disable PowerOnEvt", Arg::None, Value::YesNo},
    {12014, "Disable ParamChanges", Arg::None, Value::YesNo},
};

// Logged parameters outside the label table get the "????" record.
const std::uint32_t kUnlabelled[] = {2147};

// Null does not mean that a parameter goes unlogged: 2147 has no label but is in kUnlabelled. The
// pointer refers to the static table.
const Label* labelOf(std::uint32_t parameter) {
  for (const Label& l : kLabels)
    if (l.parameter == parameter) return &l;
  return nullptr;
}

constexpr int kCalibrationStream = 1;  // every calibration record carries stream 1
constexpr int kComponentNameSize = 10;

// Up to 10 characters of the method component's name; "Unknown" outside the method's components.
std::string componentName(long step) {
  std::string name = "Unknown";
  // The component count and the name's characters are read under one data lock, so they belong to
  // the same state of the method.
  frx::withDataLock([&] {
    if (step < 0 || step > ANYAPP_BRIDGE_ReadNormTotalComponents()) return;
    // From here on the step is accepted: a component whose first character is 0 gives an empty
    // name, not "Unknown".
    name.clear();
    for (int i = 1; i <= kComponentNameSize; ++i) {
      const int ch = ANYAPP_BRIDGE_ReadNormPeakName(i, static_cast<int>(step));
      // Ends the name at the first code outside 1 to 255, which also keeps zero bytes out of the
      // string.
      if (ch <= 0 || ch > 0xff) break;
      name.push_back(static_cast<char>(ch));
    }
  });
  return name;
}

std::string alarmLabel(long entry) {
  // One zeroed byte more than the label size, so a label that fills all its characters is still
  // terminated.
  char label[kAlarmLabelSize + 1] = {};
  getAlarmLabel(static_cast<int>(entry), label);  // may fill all 20 characters
  return label;
}

// Copies text into a field cut to its width: zero bytes after a shorter text, none after a full one.
void putField(std::uint8_t* field, std::uint32_t width, const char* text) {
  // Only the text's own bytes are written. The zeros after a shorter text are there because
  // TranslateGPC2PC clears the whole record first.
  std::memcpy(field, text, std::min<std::size_t>(std::strlen(text), width));
}

// Value texts are made in a buffer that holds "%f" of the largest double before they are cut.
using ValueText = char[400];

// The longest "%f" text is a sign, 309 digits, the point and 6 decimals, 317 characters in all, so
// it fits the 400 of ValueText.
void valueText(const Label& l, double real, long integer, ValueText& out) {
  static const char* const kDensity[] = {"Rel.Density", "S.G.V.", "Abs.Density"};
  // Method 0 has no name and comes out as "Unknown", as does any index outside the list; 2 gives
  // "GPA".
  static const char* const kMethods[] = {nullptr, "ISO", "GPA", "ASTM"};
  static const char* const kUnits[] = {"MJ/m3", "kJ/m3", "kWh/m3", "kCal/m3", "BTU/SCF"};
  // The count is passed by hand and must equal the length of the list, or a name is missed or the
  // read runs past the end.
  auto listed = [&](const char* const* texts, long count) {
    const char* t = integer >= 0 && integer < count ? texts[integer] : nullptr;
    std::snprintf(out, sizeof out, "%s", t != nullptr ? t : "Unknown");
  };
  switch (l.value) {
    case Value::Real: std::snprintf(out, sizeof out, "%f", real); break;
    case Value::Real5: std::snprintf(out, sizeof out, "%2.5f", real); break;
    // The stored value is multiplied by 60 for the log: 0.5 is shown as "30.000000".
    case Value::Real60: std::snprintf(out, sizeof out, "%f", real * 60.0); break;
    case Value::Int: std::snprintf(out, sizeof out, "%ld", integer); break;
    case Value::OnOff: std::snprintf(out, sizeof out, "%s", integer != 0 ? "On" : "Off"); break;
    case Value::YesNo: std::snprintf(out, sizeof out, "%s", integer != 0 ? "Yes" : "No"); break;
    case Value::Density: listed(kDensity, 3); break;
    case Value::Method: listed(kMethods, 4); break;
    case Value::Units: listed(kUnits, 5); break;
    // Only keeps the buffer defined; TranslateGPC2PC handles Text labels before it would call
    // this.
    case Value::Text: out[0] = '\0'; break;
  }
}

// The setting behind a text parameter, cut to the value field.
std::string settingText(std::uint32_t parameter) {
  const char* text = nullptr;
  switch (parameter) {
    case 952: text = IpParamsCustomerIDGet(); break;
    case 953: text = IpParamsTagNumberGet(); break;
    case 954: text = IpParamsCalGasIDGet(1); break;
    case 955: text = IpParamsCalGasIDGet(2); break;
    default: break;
  }
  // strnlen stops at the field width, so a setting that fills the field needs no zero byte within
  // it. A null setting gives an empty string.
  return text != nullptr ? std::string(text, strnlen(text, frx::paramchange::kValueSize)) : std::string();
}

void label(const Label& l, const xGeneralParamChange& c, char (&out)[128]) {
  switch (l.arg) {
    case Arg::None: std::snprintf(out, sizeof out, "%s", l.format); break;
    case Arg::Channel: std::snprintf(out, sizeof out, l.format, static_cast<long>(c.ulChannel)); break;
    case Arg::Step: std::snprintf(out, sizeof out, l.format, static_cast<long>(c.ulStepID)); break;
    case Arg::Gas1: std::snprintf(out, sizeof out, l.format, 1L); break;
    case Arg::Gas2: std::snprintf(out, sizeof out, l.format, 2L); break;
    case Arg::Component:
      // Back to signed: a step of -1, queued as 4294967295, is -1 again here, and componentName
      // answers "Unknown".
      std::snprintf(out, sizeof out, l.format, componentName(static_cast<std::int32_t>(c.ulStepID)).c_str());
      break;
    case Arg::CalComponent:
      // The stream number fills "%d" and the name "%s", in that order: parameter 2124 with a
      // component named Methane gives "CS#1 CMP#Methane GPA HV".
      std::snprintf(out, sizeof out, l.format, kCalibrationStream,
                    componentName(static_cast<std::int32_t>(c.ulStepID)).c_str());
      break;
    case Arg::AlarmLabel:
      std::snprintf(out, sizeof out, l.format, alarmLabel(static_cast<std::int32_t>(c.ulStepID)).c_str());
      break;
  }
}

void setPowerOnAlarm(bool on) { frx::setPowerOnBufferAlarm(on); }
void setParameterChangeAlarm(bool on) { frx::setParameterChangeBufferAlarm(on); }

}  // namespace

namespace frx {

// The filter for the queue: AddNewGenParamChangeRecToBuffer drops a parameter that fails this test
// and reports success.
bool loggedParameter(std::uint32_t parameter) {
  if (labelOf(parameter) != nullptr) return true;
  return std::find(std::begin(kUnlabelled), std::end(kUnlabelled), parameter) != std::end(kUnlabelled);
}

int queuedParameterChanges() {
  std::lock_guard<std::mutex> lock(queueMutex);
  return waitingHeld();
}

std::size_t parameterChangeQueueCapacity() {
  std::lock_guard<std::mutex> lock(queueMutex);
  return capacityHeld();
}

void setParameterChangeWaker(void (*wake)()) {
  std::lock_guard<std::mutex> lock(queueMutex);
  // Setting null lowers the capacity, but changes already queued beyond it stay and are still
  // handed out. The old function may be called once more after this returns, because callers copy
  // the pointer under the lock and use it after releasing it.
  waker = wake;
}

void setParameterChangeLogRuns(bool runs) {
  std::lock_guard<std::mutex> lock(queueMutex);
  logRuns = runs;
  // Waiting changes and the count of lost ones are dropped, so a later switch back on starts with
  // an empty queue.
  if (!runs) {
    queue.clear();
    lost = 0;
  }
}

std::uint32_t lastParameterChangeSlot() {
  std::lock_guard<std::mutex> lock(changeLog.mutex);
  // Waits for an append or reset in progress. After a reset the answer is 0 until the next record
  // is written.
  return changeLog.bf.ulLastWrittenRec;
}

std::uint32_t lastPowerOnSlot() {
  std::lock_guard<std::mutex> lock(powerOnLog.mutex);
  return powerOnLog.bf.ulLastWrittenRec;
}

void parameterChangesPass() {
  long remaining = 0;
  // Runs until nothing waits, so changes that arrive during the pass are handled in it too. A
  // store that fails does not end the loop, as that change has already left the queue.
  do {
    if (queuedParameterChanges() == 0) return;
    HandleNewParameterChangeRecord(&remaining);
  } while (remaining > 0);
}

}  // namespace frx

std::uint32_t InitializeParameterChanges() {
  {
    // The queue's lock is released before the log's is taken; the code here never holds both, so
    // their order cannot cause a deadlock. The waker and logRuns are left as they are.
    std::lock_guard<std::mutex> lock(queueMutex);
    queue.clear();
    lost = 0;
  }
  return frx::setUpParameterChangeLog();
}

std::uint32_t frx::setUpParameterChangeLog() {
  std::lock_guard<std::mutex> lock(changeLog.mutex);
  setUpDescriptorHeld(changeLog);
  std::uint32_t status = ApiOpenFile(&changeLog.bf);
  if (status != 0) return status;
  // Finds the last written slot now, because appends to a full change log do not search for it
  // again but rely on the descriptor.
  status = ApiFileGetLastWrittenRec(&changeLog.bf, 0);
  const std::uint32_t closed = ApiCloseFile(&changeLog.bf);
  return status != 0 ? status : closed;
}

std::uint32_t AddNewGenParamChangeRecToBuffer(unsigned long method, unsigned long channel, unsigned long step,
                                              unsigned long parameter, double oldReal, long oldInteger,
                                              double newReal, long newInteger) {
  // A parameter that is not logged is no error for the caller.
  if (!frx::loggedParameter(static_cast<std::uint32_t>(parameter))) return 0;
  xGeneralParamChange c{};
  // A clock error does not keep the change out of the queue; it is returned at the end if the
  // change was queued.
  const std::uint32_t clock = GetDateTime(&c._DateTime);
  c.ulParamID = static_cast<std::uint32_t>(parameter);
  c.ulMethodID = static_cast<std::uint32_t>(method);
  c.ulChannel = static_cast<std::uint32_t>(channel);
  c.ulStepID = static_cast<std::uint32_t>(step);
  c.dOldRealValue = oldReal;
  c.lOldIntValue = static_cast<std::int32_t>(oldInteger);
  c.dNewRealValue = newReal;
  c.lNewIntValue = static_cast<std::int32_t>(newInteger);
  void (*wake)() = nullptr;
  bool queued = false, firstOfBurst = false;
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    // No archive: nothing would ever write the change, so nothing is queued (or reported lost).
    if (!logRuns) return 0;
    wake = waker;
    const std::size_t capacity = capacityHeld();
    // Changes lost before this one are reported in their place, ahead of it.
    if (lost > 0 && queue.size() + 2 <= capacity) {
      // Two free places are needed, one for this record and one for the new change. With a
      // capacity of 49 and 47 waiting both fit; with 48 waiting the new change is counted as lost
      // too.
      queue.push_back(notLoggedRecord(lost, firstLost));
      lost = 0;
    }
    // While losses are still unreported nothing is queued, even if one place is free, so no later
    // change gets ahead of the "not logged" record.
    if (lost == 0 && queue.size() < capacity) {
      queue.push_back(c);
      queued = true;
    } else {
      // Only the first loss sets the time; the record made later carries that time and the full
      // count.
      if (lost++ == 0) firstLost = c._DateTime;
      // With the task running, one line per burst: the record of the lost changes counts them.
      firstOfBurst = wake == nullptr || lost == 1;
    }
  }
  // Called after queueMutex is released, so the waker may itself use functions that take it. The
  // task is woken for a lost change as well, since that also leaves something to record.
  if (wake != nullptr) wake();
  if (queued) return clock;
  if (firstOfBurst) ACE_ERROR((LM_ERROR, "Error PARAM_CHANGE_BUFFER_OVERFLOW\n"));
  return FRX_ERR_PARAMETER_BUFFER_FULL;
}

std::uint32_t HandleNewParameterChangeRecord(long* remaining) {
  xGeneralParamChange c{};
  long left = 0;
  bool taken = false;
  {
    // The lock covers only taking the change. Translating and writing happen outside it, so
    // callers adding changes do not wait for the file.
    std::lock_guard<std::mutex> lock(queueMutex);
    if (!queue.empty()) {
      c = queue.front();
      queue.pop_front();
      taken = true;
    } else if (lost > 0) {
      // With the queue empty the losses are reported at once, without waiting for another change
      // to push the record in.
      c = notLoggedRecord(lost, firstLost);
      lost = 0;
      taken = true;
    }
    // Counted after the removal, so the change being handled is not included and 0 ends the
    // caller's loop.
    left = waitingHeld();
  }
  if (remaining != nullptr) *remaining = left;
  if (!taken) return 0;
  xParameterChange record{};
  TranslateGPC2PC(&c, &record);
  const std::uint32_t status = WriteParameterChangeToFlash(&record);
  // The change is not put back, so this line is the trace left of one that could not be stored.
  if (status != 0) ACE_ERROR((LM_ERROR, "%t FRX PARAMCHN.DAT: change of %u not stored, error=%u\n", c.ulParamID, status));
  if (status == 0 && c.ulParamID == frx::kNotLoggedMarker)
    ACE_ERROR((LM_ERROR, "%t FRX PARAMCHN.DAT: %d changes were not logged (queue full)\n", c.lNewIntValue));
  // The static data follows every change, stored or not.
  UpdateConfigurationData();
  return status;
}

std::uint32_t TranslateGPC2PC(const xGeneralParamChange* c, xParameterChange* record) {
  if (c == nullptr || record == nullptr) return FRX_ERR_ARGUMENT;
  using namespace frx::paramchange;
  std::uint8_t* r = record->raw;
  // Must come before the fields are filled: putField and the copies below leave the rest of a
  // field untouched.
  std::memset(r, 0, kParameterChangeSize);
  frx::encodeDateTime(c->_DateTime, r + kDateTime);
  const Label* l = labelOf(c->ulParamID);
  char name[128];
  ValueText oldText, newText;
  // The marker is tested before the missing label, so it gets its own text and not the "? ParamID"
  // form.
  if (c->ulParamID == frx::kNotLoggedMarker) {
    putField(r + kStreamName, kStreamNameSize, "????");
    std::snprintf(name, sizeof name, "%s", frx::kNotLoggedLabel);
    oldText[0] = '\0';
    // Uses the real number, as the integer copy of the count stops at 2147483647.
    std::snprintf(newText, sizeof newText, "%.0f", c->dNewRealValue);
  } else if (l == nullptr) {
    putField(r + kStreamName, kStreamNameSize, "????");
    // Parameter 2147 is named "? ParamID: [2147]". Its type is not known here, so both the integer
    // and the real value are written out.
    std::snprintf(name, sizeof name, "? ParamID: [%ld]", static_cast<long>(c->ulParamID));
    std::snprintf(oldText, sizeof oldText, "Int[%ld] Real[%f]", static_cast<long>(c->lOldIntValue), c->dOldRealValue);
    std::snprintf(newText, sizeof newText, "Int[%ld] Real[%f]", static_cast<long>(c->lNewIntValue), c->dNewRealValue);
  } else {
    putField(r + kStreamName, kStreamNameSize, "ALL");
    label(*l, *c, name);
    if (l->value == Value::Text) {
      // Written one character per write, the step number being the character's position.
      std::string before = settingText(c->ulParamID);
      // Both texts start from the present setting and differ only in the changed character. With
      // "GC1", step 2, old '1' and new '2', they become "GC1" and "GC2", whichever of the two the
      // setting holds by now.
      std::string after = before;
      // A position outside the value field cannot be shown; both texts then stay equal to the
      // setting.
      if (c->ulStepID < kValueSize) {
        // A position beyond the end fills the gap with zero bytes: "AB" with step 3 grows to 4
        // bytes, of which byte 2 stays zero.
        if (before.size() <= c->ulStepID) before.resize(c->ulStepID + 1, '\0');
        if (after.size() <= c->ulStepID) after.resize(c->ulStepID + 1, '\0');
        before[c->ulStepID] = static_cast<char>(c->lOldIntValue & 0xff);
        after[c->ulStepID] = static_cast<char>(c->lNewIntValue & 0xff);
      }
      // Copied by length, as putField would stop at a zero byte inside the text.
      std::memcpy(r + kOldValue, before.data(), std::min<std::size_t>(before.size(), kValueSize));
      std::memcpy(r + kNewValue, after.data(), std::min<std::size_t>(after.size(), kValueSize));
    } else {
      valueText(*l, c->dOldRealValue, c->lOldIntValue, oldText);
      valueText(*l, c->dNewRealValue, c->lNewIntValue, newText);
    }
  }
  putField(r + kName, kNameSize, name);
  // For Text labels the values are already in the record, and oldText and newText were never
  // filled.
  if (l == nullptr || l->value != Value::Text) {
    putField(r + kOldValue, kValueSize, oldText);
    putField(r + kNewValue, kValueSize, newText);
  }
  // Sealed last, once the date, name and values have their final bytes.
  frx::sealRecord(r, kParameterChangeSize);
  return 0;
}

std::uint32_t WriteParameterChangeToFlash(xParameterChange* record) {
  if (record == nullptr) return FRX_ERR_ARGUMENT;
  // No search in a full ring: changeLog's descriptor keeps its slot number from set-up and from
  // one append to the next.
  return appendDated(changeLog, record->raw, false, setParameterChangeAlarm);
}

std::uint32_t ResetParameterChanges() { return resetLog(changeLog, setParameterChangeAlarm); }
std::uint32_t ResetPowerOnOffEvents() { return resetLog(powerOnLog, setPowerOnAlarm); }

std::uint32_t HandlePowerOnOffEvent() {
  // With the task disabled, no record is written and the result is success.
  if (GetDisableTaskPowerOnOffEvents()) return 0;
  std::uint8_t record[kPowerOnSize] = {};
  xDateTime now{};
  GetDateTime(&now);
  frx::encodeDateTime(now, record);
  frx::sealRecord(record, kPowerOnSize);
  std::uint32_t status = 0;
  {
    // The block ends before appendDated, which takes the same mutex; std::mutex is not recursive,
    // so holding it across the call would deadlock.
    std::lock_guard<std::mutex> lock(powerOnLog.mutex);
    setUpDescriptorHeld(powerOnLog);
  }
  // The descriptor has just been set up afresh, so the last written slot must be searched for even
  // when the ring is full.
  status = appendDated(powerOnLog, record, true, setPowerOnAlarm);
  ACE_DEBUG((LM_INFO, "%t FRX HandlePowerOnOffEvent End Ret[%u], LastWrittenRec[%u]\n", status,
             frx::lastPowerOnSlot()));
  return status;
}
