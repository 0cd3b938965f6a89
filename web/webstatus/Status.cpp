// The status block: 67 entries of the page's one list read, object 6, and the two tables.
#include "Status.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "CloneFactory.h"
#include "ErrorCatalog.h"

namespace {

// One row of the binding tables. For per-channel tables the name is a base that gets the channel
// number appended, so "mPress" becomes "mPress1" to "mPress4"; instrument names are used as they
// stand.
struct Entry {
  const char* name;
  unsigned long id;
};

// Per channel, bound for channels 1 to 4 in the order of this table.
const Entry kChannelEntries[] = {
    {"mColumnHeader", 200}, {"mColumnTemp", 300}, {"mInjTemp", 302}, {"mPress", 304},
};
// These names are repeated as string literals in buildChannel, so a renamed entry must be changed
// in both places; otherwise the lookup misses and the text stays empty.
const Entry kChannelSetpoints[] = {
    {"mColumnTempSP", 202}, {"mInjTempSP", 203}, {"mPressSP", 342}, {"mAutoZero", 307},
    {"mDetState", 215},     {"mDetCalibrated", 323},
};
// Bound once each with 0 as the first Parameter argument, where the per-channel tables pass the
// channel number. The total for the block is 16 + 4 + 24 + 15 + 8 = 67, which must stay equal to
// STATUS_PAGE_ENTRIES.
const Entry kInstrument[] = {
    {"mHeatedSampleLineInstalled", 602}, {"mSampleLineTemp", 100},  {"mSampleLineTempSP", 1},
    {"mAmbientTemp", 103},               {"mAmbientPressure", 104}, {"mServiceSwitch", 70},
    {"mAutoState", 138},                 {"mExtReady", 131},        {"mGC_State", 102},
    {"mCurrentStream", 58},              {"mGC_Error_Status", 132}, {"mGC_CurRunTime", 161},
    {"mGC_FlushingStream", 134},         {"mGC_WaitingBetweenRuns", 162},
    {"mGC_CleaningTimeLeft", 96},
};
const Entry kChannelIdentity[] = {{"mCarrierGas", 201}, {"mAM_SerialNumber", 826}};

// Builds the map name for channel n, for example key("mPress", 3) gives "mPress3". init and
// buildChannel both go through it, so the two sides agree.
std::string key(const char* base, int n) { return std::string(base) + std::to_string(n); }

// Gives null for a name that is not in the map, which lets the formatters below skip it. The cast
// only allows the map's find to be called; nothing is changed through it here.
const Parameter* find(const ParameterMap& aMap, const std::string& name) {
  Parameter* p = nullptr;
  return const_cast<ParameterMap&>(aMap).find(ACE_CString(name.c_str()), p) == 0 ? p : nullptr;
}

// The formats of the value table; an entry not bound leaves the text as it was.
template <std::size_t N>
void real(const ParameterMap& m, const std::string& name, char (&text)[N], double divisor = 1.0) {
  // The divisor rescales before formatting: 250000 with divisor 1000 prints as "250.0". The width
  // of five pads short values with blanks, so 85 becomes " 85.0".
  if (const Parameter* p = find(m, name)) std::snprintf(text, N, "%5.1f", p->getRealValue() / divisor);
}
template <std::size_t N>
void integer(const ParameterMap& m, const std::string& name, char (&text)[N]) {
  if (const Parameter* p = find(m, name)) std::snprintf(text, N, "%ld", p->getIntValue());
}
// Any non-zero value, negative ones included, selects onText.
template <std::size_t N>
void choice(const ParameterMap& m, const std::string& name, char (&text)[N], const char* onText, const char* offText) {
  if (const Parameter* p = find(m, name)) std::snprintf(text, N, "%s", p->getIntValue() != 0 ? onText : offText);
}
// Taking the array by reference lets N come from the type, so the bound cannot drift from the
// field's size. It does not accept a plain char pointer.
template <std::size_t N>
void set(char (&text)[N], const char* value) {
  std::snprintf(text, N, "%s", value);
}

}  // namespace

// Every text starts empty because the formatters leave a text untouched when its entry is not
// bound, and printSection prints them all regardless.
Status::Status(unsigned long handle) : mHandle(handle) {
  std::memset(mChannel, 0, sizeof mChannel);
  char* texts[] = {mSampleLineTemp, mSampleLineTempSP, mAmbientTemp, mAmbientPressure, mServiceSwitch,
                   mAutoState, mExtReady, mGC_State, mCurrentStream, mGC_Status, mGC_CurRunTime,
                   mGC_FlushingStream, mGC_WaitingBetweenRuns};
  for (char* t : texts) t[0] = '\0';
}

Status::~Status() { delete mColumnDescriptions; }

// Only binds names to ids; the values are there after the caller has read the map. Channel entries
// are bound name by name, with channels 1 to 4 inside each name.
void Status::init(ParameterMap& aMap) {
  for (const Entry& e : kChannelEntries)
    for (int n = 1; n <= 4; ++n) bindParameter(aMap, key(e.name, n).c_str(), new Parameter(n, e.id));
  // The installed flags have no channel argument: each channel has its own id instead, 502 for
  // channel 1 up to 505 for channel 4.
  for (int n = 1; n <= 4; ++n) bindParameter(aMap, key("mInstalled", n).c_str(), new Parameter(0, 501 + n));
  for (const Entry& e : kChannelSetpoints)
    for (int n = 1; n <= 4; ++n) bindParameter(aMap, key(e.name, n).c_str(), new Parameter(n, e.id));
  for (const Entry& e : kInstrument) bindParameter(aMap, e.name, new Parameter(0, e.id));
  for (const Entry& e : kChannelIdentity)
    for (int n = 1; n <= 4; ++n) bindParameter(aMap, key(e.name, n).c_str(), new Parameter(n, e.id));
}

// Codes 0 to 3 index the table, so 1 gives "Hydrogen"; a negative code or one above 3 gives
// "Unknown" instead of reading outside it.
void Status::convertGasType(int gas, char* text, std::size_t size) {
  static const char* const kGases[] = {"Helium", "Hydrogen", "Nitrogen", "Argon"};
  std::snprintf(text, size, "%s", gas >= 0 && gas <= 3 ? kGases[gas] : "Unknown");
}

// Fills all texts and CSS classes of one channel. n runs from 1 to 4, as in the map names, while
// the array starts at 0. "Not installed" is tested first and so wins over "disabled".
void Status::buildChannel(const ParameterMap& m, int n) {
  Channel& c = mChannel[n - 1];
  const bool installed = getIntValue(m, key("mInstalled", n).c_str(), 0) != 0;
  // The entry called mColumnHeader holds a flag, non-zero for a disabled channel; the Channel
  // field of the same name holds the heading text derived from it.
  const bool disabled = getIntValue(m, key("mColumnHeader", n).c_str(), 0) != 0;
  if (!installed) {
    // Channel 1 carries its own markup, which works because printSection writes headings out
    // unchanged. The string is 58 characters long and the field holds 64, so there is little room
    // to extend it.
    if (n == 1) {
      set(c.mColumnHeader, "<font color='silver'><i>Channel 1 not installed</i></font>");
    } else {
      std::snprintf(c.mColumnHeader, sizeof c.mColumnHeader, "Channel %d not installed", n);
    }
    // The loop variable is a pointer, so sizeof would give the pointer's size; the 64 here and the
    // 128 in the loops below must match the declared sizes of the listed fields.
    for (char* t : {c.mCSSColumnHeader, c.mCSSClassSetpoint, c.mCSSClassActual, c.mCSSCarrierGas})
      std::snprintf(t, 64, "notDetectedChannel");
    for (char* t : {c.mColumnTemp, c.mInjTemp, c.mPress, c.mAutoZero}) std::snprintf(t, 128, "n/a");
    set(c.mDetState, "n/a");
    set(c.mDetCalibrated, "n/a");
    // Not set for such a channel by the rules of the page: shown as not available.
    set(c.mCarrierGas, "n/a");
    set(c.mAM_SerialNumber, "n/a");
    for (char* t : {c.mColumnTempSP, c.mInjTempSP, c.mPressSP}) std::snprintf(t, 128, "&nbsp;");
    // Leaving here keeps the readings below from overwriting the placeholders with whatever the
    // map holds for this channel.
    return;
  }
  // A disabled channel still gets its readings formatted below; only the classes differ. The
  // page's style draws hiddenData in white and disabledData in grey.
  if (disabled) {
    std::snprintf(c.mColumnHeader, sizeof c.mColumnHeader, "Channel %d disabled", n);
    set(c.mCSSColumnHeader, "disabledChannel");
    set(c.mCSSClassSetpoint, "hiddenData");
    set(c.mCSSClassActual, "disabledData");
    set(c.mCSSCarrierGas, "columnDescriptionDisabled");
  } else {
    std::snprintf(c.mColumnHeader, sizeof c.mColumnHeader, "Channel %d", n);
    set(c.mCSSColumnHeader, "");
    set(c.mCSSClassSetpoint, "setpointData");
    set(c.mCSSClassActual, "normalData");
    set(c.mCSSCarrierGas, "columnDescription");
  }
  real(m, key("mColumnTemp", n), c.mColumnTemp);
  real(m, key("mInjTemp", n), c.mInjTemp);
  // The raw column pressure is divided by 1000 for the row labelled kPa, and the setpoint must use
  // the same divisor to stay comparable.
  real(m, key("mPress", n), c.mPress, 1000.0);
  real(m, key("mColumnTempSP", n), c.mColumnTempSP);
  real(m, key("mInjTempSP", n), c.mInjTempSP);
  real(m, key("mPressSP", n), c.mPressSP, 1000.0);
  real(m, key("mAutoZero", n), c.mAutoZero);
  choice(m, key("mDetState", n), c.mDetState, "On", "Off");
  choice(m, key("mDetCalibrated", n), c.mDetCalibrated, "Ok", "X");
  if (const Parameter* p = find(m, key("mCarrierGas", n)))
    convertGasType(static_cast<int>(p->getIntValue()), c.mCarrierGas, sizeof c.mCarrierGas);
  integer(m, key("mAM_SerialNumber", n), c.mAM_SerialNumber);
}

// Order matters here: the run time, waiting and flushing texts are built first, because
// printAutoState and printGC_State copy them into the state texts.
void Status::buildStrings(const ParameterMap& m) {
  for (int n = 1; n <= 4; ++n) buildChannel(m, n);
  // Without a heated sample line both cells show a dash, whatever the two temperature entries
  // contain.
  if (getIntValue(m, "mHeatedSampleLineInstalled", 0) != 0) {
    real(m, "mSampleLineTemp", mSampleLineTemp);
    real(m, "mSampleLineTempSP", mSampleLineTempSP);
  } else {
    set(mSampleLineTemp, "-");
    set(mSampleLineTempSP, "-");
  }
  integer(m, "mAmbientTemp", mAmbientTemp);
  real(m, "mAmbientPressure", mAmbientPressure);
  choice(m, "mServiceSwitch", mServiceSwitch, "On", "Off");
  if (const Parameter* p = find(m, "mGC_CurRunTime")) {
    // A run time of 42 gives "Running 42s"; zero leaves the number out.
    if (p->getIntValue() != 0) {
      std::snprintf(mGC_CurRunTime, sizeof mGC_CurRunTime, "Running %lds", p->getIntValue());
    } else {
      set(mGC_CurRunTime, "Running");
    }
  }
  if (const Parameter* p = find(m, "mGC_WaitingBetweenRuns")) {
    // The value is multiplied by 60 and cut to whole seconds, so 1.5 gives "Run Cycle Delay 90s".
    // Zero or less means no delay is pending, and the text says the sequence is running.
    if (p->getRealValue() > 0) {
      std::snprintf(mGC_WaitingBetweenRuns, sizeof mGC_WaitingBetweenRuns, "Run Cycle Delay %ds",
                    static_cast<int>(p->getRealValue() * 60));
    } else {
      set(mGC_WaitingBetweenRuns, "Running Sequence");
    }
  }
  if (const Parameter* p = find(m, "mGC_FlushingStream")) {
    // Scaled like the delay above: 0.5 gives "Flushing Stream 30s", and zero or less drops the
    // count.
    if (p->getRealValue() > 0) {
      std::snprintf(mGC_FlushingStream, sizeof mGC_FlushingStream, "Flushing Stream %ds",
                    static_cast<int>(p->getRealValue() * 60));
    } else {
      set(mGC_FlushingStream, "Flushing Stream");
    }
  }
  // Must follow the two blocks above, since states 2 and 6 take their texts; called earlier, it
  // would copy empty strings.
  if (const Parameter* p = find(m, "mAutoState")) printAutoState(static_cast<int>(p->getIntValue()));
  choice(m, "mExtReady", mExtReady, "Ready", "Not Ready");
  // Needs mGC_CurRunTime already built for state 2, and the map itself for the cleaning time of
  // state 10.
  if (const Parameter* p = find(m, "mGC_State")) printGC_State(static_cast<int>(p->getIntValue()), m);
  integer(m, "mCurrentStream", mCurrentStream);
  if (const Parameter* p = find(m, "mGC_Error_Status")) {
    mGC_Error_Status = p->getIntValue();
    // Cleared first so that a negative status, which skips the catalogue lookup, leaves the text
    // empty.
    mGC_Status[0] = '\0';
    if (mGC_Error_Status >= 0) getErrorCatalog(static_cast<int>(mGC_Error_Status), mGC_Status, sizeof mGC_Status);
  }
}

// Most states come straight from the table, so 4 gives "Ready". States 2 and 10 carry a number and
// are handled before the lookup; anything outside 0 to 10 gives "Unknown".
void Status::printGC_State(int value, const ParameterMap& m) {
  static const char* const kStates[] = {"Initializing", "Flushing", nullptr, "Stabilizing", "Ready", "Error",
                                        "Recoverable Error", "Unrecoverable Error", "Not Ready", "Wait Ext Rdy"};
  // This test has to come before the table lookup: slot 2 is null and must not reach set.
  if (value == 2) {
    set(mGC_State, mGC_CurRunTime);
  } else if (value == 10) {
    std::snprintf(mGC_State, sizeof mGC_State, "Cleaning %d min.", getIntValue(m, "mGC_CleaningTimeLeft", 0));
  } else if (value >= 0 && value <= 9) {
    set(mGC_State, kStates[value]);
  } else {
    set(mGC_State, "Unknown");
  }
}

// Works like printGC_State: 3 gives "Running Calibration" from the table, 2 and 6 copy texts
// prepared by buildStrings, and other values give "Unknown". Slot 2 is null, so its branch must
// stay ahead of the lookup.
void Status::printAutoState(int value) {
  static const char* const kStates[] = {"Idle", "Running Manual", nullptr, "Running Calibration",
                                        "Running Verification", "Recalculating"};
  if (value == 2) {
    set(mAutoState, mGC_WaitingBetweenRuns);
  } else if (value == 6) {
    set(mAutoState, mGC_FlushingStream);
  } else if (value >= 0 && value <= 5) {
    set(mAutoState, kStates[value]);
  } else {
    set(mAutoState, "Unknown");
  }
}

// Reads object 6 over the connection and keeps it only if it is a ColumnDescriptions. The class is
// registered with the factory before the read.
void Status::getColumnDescriptions() {
  CLONEFACTORY::instance()->registerObject(ColumnDescriptions());
  // The old object is freed and the pointer reset before the read, so a failed read leaves null
  // and not a dangling pointer.
  delete mColumnDescriptions;
  mColumnDescriptions = nullptr;
  std::unique_ptr<RemoteObject> object = readRemoteObject(mHandle, 6);
  // The cast yields null for a missing object as well as for another type. On a match, release
  // hands ownership to the member; otherwise the unique_ptr destroys the object at return.
  if (dynamic_cast<ColumnDescriptions*>(object.get()) != nullptr)
    mColumnDescriptions = static_cast<ColumnDescriptions*>(object.release());
}

// Expects a map that init has bound and the caller has read. Every text is ready before the first
// tag is printed.
void Status::printHtml(const ParameterMap& aMap, int) {
  buildStrings(aMap);
  getColumnDescriptions();
  printSection();
}

// Only writes out what the other methods prepared. The column descriptions and the catalogue text
// go through pageText; the remaining texts are written as they are, so their markup, such as
// &nbsp;, takes effect.
void Status::printSection() const {
  std::printf("<table width='100%%' border='0' cellpadding='1' cellspacing='1' class='underlinedblock'>\n");
  std::printf("<tr>\n<td>&nbsp;</td>\n</tr>\n<tr>\n<td ><b>GC Status</b>\n");
  std::printf("<table width='1100' border='0'>\n");
  std::printf("<tr>\n<td width='298'>&nbsp;</td>\n");
  // Each heading spans two cells because every channel owns a Setpoint and an Actual column
  // further down.
  for (const Channel& c : mChannel)
    std::printf("<td colspan='2' width='196' class='%s'>%s</td>\n", c.mCSSColumnHeader, c.mColumnHeader);
  std::printf("</tr>\n");
  // Without the object the whole row is left out, so the table stays well formed.
  if (mColumnDescriptions != nullptr) {
    const ACE_CString* texts[] = {&mColumnDescriptions->getDescriptionColumn1(),
                                  &mColumnDescriptions->getDescriptionColumn2(),
                                  &mColumnDescriptions->getDescriptionColumn3(),
                                  &mColumnDescriptions->getDescriptionColumn4()};
    std::printf("<tr>\n<td width='298'>Column description</td>\n");
    for (int n = 0; n < 4; ++n)
      std::printf("<td colspan='2' width='196' class='%s'>%s</td>\n", mChannel[n].mCSSCarrierGas,
                  pageText(texts[n]->c_str()).c_str());
    std::printf("</tr>\n");
  }
  std::printf("<tr>\n<td width='298'>Carrier gas</td>\n");
  for (const Channel& c : mChannel)
    std::printf("<td colspan='2' width='196' class='%s'>%s</td>\n", c.mCSSClassActual, c.mCarrierGas);
  std::printf("</tr>\n<tr>\n<td width='298'>Channel serial number</td>\n");
  for (const Channel& c : mChannel)
    std::printf("<td colspan='2' width='196' class='%s'>%s</td>\n", c.mCSSClassActual, c.mAM_SerialNumber);
  std::printf("</tr>\n<tr>\n<td>&nbsp;</td>\n</tr>\n<tr>\n<td>&nbsp;</td>\n");
  for (const Channel& c : mChannel)
    std::printf("<td width='98' class='%s'>Setpoint</td>\n<td width='98' class='%s'>Actual</td>\n",
                c.mCSSColumnHeader, c.mCSSColumnHeader);
  std::printf("</tr>\n");
  // Prints one row with a setpoint and an actual cell per channel. The two functions pick the
  // fields, and they capture nothing, so they convert to plain function pointers.
  const auto pairRow = [this](const char* label, const char* attributes, const char* (*sp)(const Channel&),
                              const char* (*actual)(const Channel&)) {
    std::printf("<tr>\n<td%s>%s</td>\n", attributes, label);
    for (const Channel& c : mChannel)
      std::printf("<td class='%s'>%s</td>\n<td class='%s'>%s</td>\n", c.mCSSClassSetpoint, sp(c), c.mCSSClassActual,
                  actual(c));
    std::printf("</tr>\n");
  };
  // The attributes follow "<td" directly, so this string needs its leading blank.
  pairRow("Column temperature [&deg;C]", " height='16'", [](const Channel& c) -> const char* { return c.mColumnTempSP; },
          [](const Channel& c) -> const char* { return c.mColumnTemp; });
  pairRow("Injector temperature [&deg;C]", "", [](const Channel& c) -> const char* { return c.mInjTempSP; },
          [](const Channel& c) -> const char* { return c.mInjTemp; });
  pairRow("Column pressure [kPa]", "", [](const Channel& c) -> const char* { return c.mPressSP; },
          [](const Channel& c) -> const char* { return c.mPress; });
  // Auto zero and the detector row have no setpoint; the blank cell keeps their values under
  // Actual.
  std::printf("<tr>\n<td>Auto zero [mV]</td>\n");
  for (const Channel& c : mChannel)
    std::printf("<td>&nbsp;</td>\n<td class='%s'>%s</td>\n", c.mCSSClassActual, c.mAutoZero);
  std::printf("</tr>\n<tr>\n<td>Detector state / Calibrated</td>\n");
  for (const Channel& c : mChannel)
    std::printf("<td>&nbsp;</td>\n<td class='%s'>%s / %s</td>\n", c.mCSSClassActual, c.mDetState, c.mDetCalibrated);
  std::printf("</tr>\n</table>\n<br>\n");

  std::printf("<table width='900' border='0'>\n");
  std::printf("<tr>\n<td width='298'>Sample line temperature [&deg;C] </td>\n"
              "<td width='98' class='setpointData'>%s</td>\n<td width='98' class='normalData'>%s</td>\n"
              "<td width='196'>&nbsp;</td>\n<td width='196'>&nbsp;</td>\n</tr>\n",
              mSampleLineTempSP, mSampleLineTemp);
  std::printf("<tr>\n<td>Cabinet temperature [&deg;C] </td>\n<td>&nbsp;</td>\n<td class='normalData'>%s</td>\n</tr>\n",
              mAmbientTemp);
  std::printf("<tr>\n<td>Cabinet pressure [kPa] </td>\n<td>&nbsp;</td>\n<td class='normalData'>%s</td>\n"
              "<td>Service switch</td>\n<td class='normalData'>%s</td>\n</tr>\n",
              mAmbientPressure, mServiceSwitch);
  std::printf("<tr>\n<td>Automation state</td>\n<td colspan='2' class='normalData'>%s</td>\n"
              "<td>Current stream</td>\n<td class='normalData'>%s</td>\n</tr>\n",
              mAutoState, mCurrentStream);
  std::printf("<tr>\n<td>GC State</td>\n<td colspan='2' class='normalData'>%s</td>\n"
              "<td>External Ready In</td>\n<td class='normalData'>%s</td>\n</tr>\n",
              mGC_State, mExtReady);
  // A status of 9999 is still drawn as normal data, 10000 and above as an error.
  std::printf("<tr>\n<td>GC Status:</td>\n<td colspan='4' class='%s'>%s</td>\n</tr>\n",
              mGC_Error_Status < 10000 ? "normalData" : "errorData", pageText(mGC_Status).c_str());
  // Closes the instrument table, then the cell, row and outer table opened at the top.
  std::printf("</table></td>\n</tr>\n</table>\n");
}
