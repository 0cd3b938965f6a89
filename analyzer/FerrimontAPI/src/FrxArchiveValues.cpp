// Parameters 12001-12012 and 12015: single values of the running average records and of the
// analysis history; commands 12001 and 12002: the log resets; 12003: the archive reset.
#include "FrxArchiveValues.h"

#include <ace/Log_Msg.h>

#include <cstdio>

#include "FerrimontAPI.h"
#include "FrxAnalysisData.h"
#include "FrxAverages.h"
#include "FrxParameterChanges.h"
#include "FrxReturnCodes.h"
#include "ParameterServerServices.h"

namespace {

// An item number less 1001 is the zero-based component index that the offset arithmetic below
// relies on.
constexpr long kFirstConcentration = 1001;
constexpr long kLastConcentration = 1000 + kFrxComponents;
// Items 51 to 54 select one of the four 16-bit alarm registers of an analysis record.
constexpr long kFirstAlarmRegister = 51;
constexpr long kLastAlarmRegister = 54;

// Real items 101..156 by the analysis record offset of their value.
constexpr std::uint32_t kRealItems[] = {
    12,  16,  108, 156, 168, 176, 212, 216,          // 101..108
    20,  24,  28,  32,  36,  40,                     // 109..114
    44,  48,  52,  56,  60,  64,  68,  72,           // 115..122
    76,  80,  84,  88,  92,  96,  100, 104,          // 123..130
    112, 116, 120, 124, 128, 132, 136,               // 131..137
    140, 144, 148, 152, 160, 164, 172, 180, 184,     // 138..146
    188, 192, 196, 200, 204, 208,                    // 147..152
    460, 464, 468, 472,                              // 153..156
};
// The last item follows from the table's length: 56 entries give 101 + 56 - 1 = 156. An entry
// added or dropped stops the build at the assertion instead of shifting items unnoticed.
constexpr long kFirstRealItem = 101;
constexpr long kLastRealItem = kFirstRealItem + static_cast<long>(sizeof kRealItems / sizeof kRealItems[0]) - 1;
static_assert(kLastRealItem == 156, "items 101..156");

// Tells which of the two outputs carries an item: true means the float value, false means the
// integer one. The readers below use it to fill both outputs from the one that was set.
bool realItem(long item) {
  return (item >= kFirstRealItem && item <= kLastRealItem) || (item >= kFirstConcentration && item <= kLastConcentration);
}

// Items 1..6 of a record that starts with its date-time.
long dateItem(const std::uint8_t* r, long item) {
  // The default branch takes item 6, and would take any other number too, so callers admit only
  // 1..6.
  const xDateTime dt = frx::decodeDateTime(r);
  switch (item) {
    case 1: return dt._Date.usYear;
    case 2: return dt._Date.ucMonth;
    case 3: return dt._Date.ucDay;
    case 4: return dt._Time.ucHour;
    case 5: return dt._Time.ucMinute;
    default: return dt._Time.ucSecond;
  }
}

// Offset of a real item within an xAMMData block (and within the ISO 2016 block for 153..156).
float ammReal(const std::uint8_t* r, std::uint32_t block, std::uint32_t block2016, long item) {
  // Concentrations are packed floats behind the 52 floats (208 bytes) at the head of the block;
  // item 1003 is read at block + 208 + 8.
  if (item >= kFirstConcentration) return frx::getFloat(r, block + 208 + 4 * static_cast<std::uint32_t>(item - kFirstConcentration));
  // The table is indexed unchecked: the item must have passed realItem, as GetLastAMMData makes
  // sure.
  const std::uint32_t at = kRealItems[item - kFirstRealItem];
  // The ISO 2016 values lie outside the main block, so what counts is their distance from
  // kIso2016; item 154 is the second float of block2016.
  if (at >= frx::analysis::kIso2016) return frx::getFloat(r, block2016 + (at - frx::analysis::kIso2016));
  // The total area and the unnormalised sum follow the 50 property floats, which fill bytes 0 to
  // 199 of the block.
  if (at == frx::analysis::kTotalArea) return frx::getFloat(r, block + 200);
  if (at == frx::analysis::kUnnormalisedSum) return frx::getFloat(r, block + 204);
  // Properties begin at byte 12 of an analysis record but at byte 0 of a block, so item 109
  // (offset 20) is read at block + 8.
  return frx::getFloat(r, block + at - 12);
}

// Derives period and value type from the parameter number, reads the item through GetLastAMMData
// and hands the result out both as a real and as an integer. The real-to-integer conversion drops
// the fraction.
unsigned long readRunning(unsigned long parameter, unsigned long channel, unsigned long step, double* real,
                          long* integer) {
  // 12001..12003 and 12004..12006 averages, 12007..12009 minima, 12010..12012 maxima.
  const long index = static_cast<long>(parameter) - 12001;
  // Parameter 12011 has index 10: period 10 % 3 = 1 (day), group 10 / 3 = 3, type 2 (maximum).
  // Groups 0 and 1 both give type 0, so 12004..12006 read the same averages as 12001..12003.
  const long period = index % 3;
  const long group = index / 3;
  const long type = group <= 1 ? 0 : group - 1;
  long i = 0;
  double d = 0.0;
  // Just one of i and d is set by this call; realItem decides which one is valid.
  const std::uint32_t status = GetLastAMMData(static_cast<long>(channel), period, type, static_cast<long>(step), &i, &d);
  if (status == 0) {
    *integer = realItem(static_cast<long>(step)) ? static_cast<long>(d) : i;
    *real = realItem(static_cast<long>(step)) ? d : static_cast<double>(i);
  }
  // On an error the caller's outputs stay untouched.
  return status;
}

// Fixes the parameter number at compile time, which gives each route its own plain function; the
// number passed at run time is ignored.
template <unsigned long Parameter>
unsigned long readRunningOf(unsigned long, unsigned long channel, unsigned long step, double* real, long* integer) {
  return readRunning(Parameter, channel, step, real, integer);
}

// Here the channel is the history number, not a stream. The outputs are filled as in readRunning:
// both on success, neither on an error.
unsigned long readHistory(unsigned long, unsigned long channel, unsigned long step, double* real, long* integer) {
  // Tested before the cast to int, because a large channel could narrow to a number that looks
  // valid.
  if (channel > 3) return FRX_ERR_NO_DESCRIPTOR;
  long i = 0;
  double d = 0.0;
  const std::uint32_t status = GetAnalysisHistoryDataItem(static_cast<int>(channel), static_cast<long>(step), &i, &d);
  if (status == 0) {
    *integer = realItem(static_cast<long>(step)) ? static_cast<long>(d) : i;
    *real = realItem(static_cast<long>(step)) ? d : static_cast<double>(i);
  }
  return status;
}

// Command numbers for PsRunCommandLocked, both run on channel 0 by the archive reset.
constexpr unsigned long kStopRun = 1;
constexpr unsigned long kResetInstrument = 2;

// These commands destroy records: the log names who ran them, by the name the client gave at login
// (printable characters only) and its address.
void logCaller(const char* what, unsigned long handle, unsigned long channel) {
  // Both start empty, so a lookup that fills in nothing is logged with an empty name and "no
  // network address".
  char name[81] = {};
  unsigned long address = 0;
  PsConnectionClient(handle, name, sizeof name, &address);
  // Bytes above 0x7e are replaced whether char is signed or not: as negative values they fall
  // under the first test. A line feed in the name would otherwise split the log entry.
  for (char* c = name; *c != '\0'; ++c)
    if (*c < 0x20 || *c > 0x7e) *c = '?';
  char from[32] = "no network address";
  // The address is taken as a host-order number, printed from its highest byte down; 15 characters
  // and the NUL fit in the 32 bytes.
  if (address != 0)
    std::snprintf(from, sizeof from, "%lu.%lu.%lu.%lu", address >> 24 & 0xff, address >> 16 & 0xff, address >> 8 & 0xff,
                  address & 0xff);
  // snprintf cuts an overlong text at 255 characters.
  char line[256];
  std::snprintf(line, sizeof line, "FRX: %s (channel %lu) by client \"%s\", %s, connection %lu", what, channel, name, from,
                handle);
  // The text goes in as an argument, not as the format, so a percent sign in a client name is
  // printed as it is.
  ACE_DEBUG((LM_NOTICE, "%t %s\n", line));
}

// The caller is logged before the reset, so the entry exists even when the reset answers an error.
unsigned long resetPowerOn(unsigned long handle, unsigned long channel) {
  logCaller("power-on log reset", handle, channel);
  return ResetPowerOnOffEvents();
}
unsigned long resetParameterChanges(unsigned long handle, unsigned long channel) {
  logCaller("parameter-change log reset", handle, channel);
  return ResetParameterChanges();
}

// Called under the data lock: stops the run, empties both logs, deletes every archive file; channel 0
// also restarts the processor the way the instrument's reset does (its command: valves closed and the
// database's pending commits written first, all after the reply).
unsigned long resetArchive(unsigned long handle, unsigned long channel) {
  // The channel selects the mode, 0 with restart and 1 without. It is checked before anything is
  // logged, stopped or deleted.
  if (channel > 1) return PS_INVALID_CHANNEL;
  logCaller(channel == 0 ? "archive reset with restart" : "archive reset", handle, channel);
  // The run is stopped before its files go. A refused stop is logged as a warning and the reset
  // carries on.
  if (const unsigned long stopped = PsRunCommandLocked(handle, 0, kStopRun); stopped != 0) {
    ACE_ERROR((LM_WARNING, "%t FRX: archive reset: stopping the run answered %d\n", static_cast<int>(stopped)));
  }
  ResetPowerOnOffEvents();
  ResetParameterChanges();
  ApiDeleteAllFiles();
  if (channel == 0) {
    ACE_DEBUG((LM_NOTICE, "%t FRX: archive reset: restarting the processor\n"));
    // The restart comes last, so when it is refused the logs and files have already been dealt
    // with; the caller gets the refusal code.
    if (const unsigned long restart = PsRunCommandLocked(handle, 0, kResetInstrument); restart != 0) {
      ACE_ERROR((LM_ERROR, "%t FRX: archive reset: the restart was refused (%d)\n", static_cast<int>(restart)));
      return restart;
    }
  }
  return 0;
}

// Registers the first number and recurses over the rest. The if constexpr ends the recursion: a
// call with an empty list would have no First and would not compile.
template <unsigned long First, unsigned long... Rest>
void registerRunning() {
  PsRegisterParameterRoute(First, PsParameterRoute{readRunningOf<First>, nullptr});
  if constexpr (sizeof...(Rest) > 0) registerRunning<Rest...>();
}

}  // namespace

// Writes only the output that fits the item: *real for real items, *integer for date parts and
// counts. The other one is left as it was. Streams count from 1, periods and types from 0.
std::uint32_t GetLastAMMData(long stream, long period, long type, long item, long* integer, double* real) {
  if (stream < 1 || stream > kAverageStreams) return FRX_ERR_STREAM;
  if (period < 0 || period > 2) return FRX_ERR_PERIOD;
  if (type < 0 || type > 2) return FRX_ERR_VALUE_TYPE;
  if (integer == nullptr || real == nullptr) return FRX_ERR_ARGUMENT;
  const bool dated = item >= 1 && item <= 6;
  const bool counted = item == 7 || item == 8;
  // This check must precede ammReal, which indexes its table with the item.
  if (!dated && !counted && !realItem(item)) return FRX_ERR_ITEM;
  // One copy of the whole record under the averages' section: the value never mixes two passes.
  xAverageMinMax record{};
  const std::uint32_t status = GetCurrentAMMRec(static_cast<int>(period), static_cast<int>(stream), &record);
  if (status != 0) return status;
  const std::uint8_t* r = record.raw;
  if (dated) {
    *integer = dateItem(r, item);
  } else if (counted) {
    *integer = static_cast<long>(frx::getU32(r, item == 7 ? frx::amm::kNrOfAnalysis : frx::amm::kNrWithAlarms));
  } else {
    // Indexed by type: 0 average, 1 minimum, 2 maximum.
    static const std::uint32_t blocks[3] = {frx::amm::kAverage, frx::amm::kMin, frx::amm::kMax};
    static const std::uint32_t blocks2016[3] = {frx::amm::kAverage2016, frx::amm::kMin2016, frx::amm::kMax2016};
    *real = static_cast<double>(ammReal(r, blocks[type], blocks2016[type], item));
  }
  return 0;
}

// Like GetLastAMMData, sets one output per item: *real for the values at 101..156 and the
// concentrations, *integer for date, analysis number, stream and alarm registers. A failed fetch
// is answered before the pointers are looked at.
std::uint32_t GetAnalysisHistoryDataItem(int historyNr, long item, long* integer, double* real) {
  xAnalysisData record{};
  if (GetAnalysisHistoryData(historyNr, &record) != 0) {
    ACE_ERROR((LM_ERROR, "GetAnalysisHistoryDataItem: GetAnalysisHistoryData failed\n"));
    return FRX_ERR_NO_DESCRIPTOR;
  }
  if (integer == nullptr || real == nullptr) return FRX_ERR_ARGUMENT;
  const std::uint8_t* r = record.raw;
  if (item >= 1 && item <= 6) {
    *integer = dateItem(r, item);
  } else if (item == 9) {
    *integer = static_cast<long>(frx::getU32(r, frx::analysis::kAnalysisNr));
  } else if (item == 10) {
    *integer = r[frx::analysis::kStream];
  } else if (item >= kFirstAlarmRegister && item <= kLastAlarmRegister) {
    // Registers are two bytes each, low byte first; item 53 starts at kAlarmStatus + 4.
    const std::uint32_t at = frx::analysis::kAlarmStatus + 2 * static_cast<std::uint32_t>(item - kFirstAlarmRegister);
    *integer = static_cast<long>(r[at] | r[at + 1] << 8);
  } else if (item >= kFirstConcentration && item <= kLastConcentration) {
    *real = frx::getFloat(r, frx::analysis::kComponents +
                                 frx::analysis::kComponentSize * static_cast<std::uint32_t>(item - kFirstConcentration) + 8);
  } else if (item >= kFirstRealItem && item <= kLastRealItem) {
    *real = frx::getFloat(r, kRealItems[item - kFirstRealItem]);
  } else {
    // Items 7 and 8 end up here: the analysis counts exist only in the running records.
    return FRX_ERR_ITEM;
  }
  return 0;
}

namespace frx {

void registerArchiveValueRoutes() {
  // readRunning computes period and type from the distance to 12001, so these numbers must stay in
  // consecutive groups of three.
  registerRunning<12001, 12002, 12003, 12004, 12005, 12006, 12007, 12008, 12009, 12010, 12011, 12012>();
  PsRegisterParameterRoute(12015, PsParameterRoute{readHistory, nullptr});
  PsRegisterCommandRoute(12001, resetPowerOn);
  PsRegisterCommandRoute(12002, resetParameterChanges);
  PsRegisterCommandRoute(12003, resetArchive);
}

}  // namespace frx
