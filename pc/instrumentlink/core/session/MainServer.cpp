/*
 * Starts a session from its command line and routes messages and parameter errors to the current
 * root. Startup stores the command, reads run mode and serial from it, loads the matching
 * configuration and applies the emulation switch. The modules Osprey and KeldaData must be
 * initialised before it, or it throws. A missing command, run mode or /I switch returns false
 * silently, while configuration failures also raise a message. State is kept per thread: the
 * shared status object, the root and the last configured serial.
 */
#include "MainServer.h"

#include "CreationLog.h"
#include "KeldaData.h"
#include "OspreyModule.h"
#include "ParamidDesc.h"
#include "RuntimeError.h"
#include "SharedModule.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace MainServer {

namespace {

// The root pointer does not own its object and is null while no root is set. configuredSerial
// stays 0 until a Startup finds a non-zero serial, and a later failed Startup leaves the earlier
// value in place.
struct ModuleState {
  SharedModule<CAppStatus> objects{"MainServer"};
  RootObject* root = nullptr;
  std::int32_t configuredSerial = 0;
};

// Each program uses InstrumentLink from one thread; the module state is that thread's.
ModuleState& state() {
  thread_local ModuleState s;
  return s;
}

// Turns a null shared object into a RuntimeError that names the module, so Startup can use its
// three objects without further tests.
template <class T>
ComRef<T> require(ComRef<T> object, const char* module) {
  if (!object) throw RuntimeError(RuntimeError::ObjectVariableNotSet, std::string(module) + " is not initialised");
  return object;
}

// The run-mode switches in the order they are tried; the first one found anywhere wins.
struct RunModeSwitch {
  const char* text;
  EAppRunMode mode;
};
// Table order decides, not position in the command: "/Moffline /Mcontrol" gives armControl. The
// search is case-sensitive.
constexpr RunModeSwitch kRunModes[] = {
    {"/Mcontrol", armControl}, {"/Mreadonly", armReadOnly}, {"/Moffline", armOffLine},
    {"/Mservice", armService}, {"/Mresearch", armResearch},
};

std::string trimBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Text that is empty or all blanks has no first character to cut from, so it gives an empty
  // string.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The number a text starts with (sign, digits, fraction, exponent), 0 when it starts with none;
// rounded half to even as a whole number, 0 when that does not fit 32 bits.
std::int32_t leadingNumber(const std::string& text) {
  std::size_t i = 0;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  const auto digits = [&] {
    std::size_t n = 0;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      number += text[i++];
      ++n;
    }
    return n;
  };
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    mantissa += digits();
  }
  // A sign or a point without digits is not a number, so "-" and "." give 0.
  if (mantissa == 0) return 0;
  // D is accepted as an exponent letter too, but copied as e because strtod does not know D. The
  // exponent counts only when digits follow: "12e" gives 12 and "1d2" gives 100.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
    std::size_t n = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      exponent += text[j++];
      ++n;
    }
    if (n > 0) number += exponent;
  }
  // Under the default rounding mode a tie goes to the even number: "2.5" gives 2 and "3.5" gives
  // 4.
  const double value = std::nearbyint(std::strtod(number.c_str(), nullptr));
  // Tested before the cast, because converting a double outside the 32-bit range is undefined. An
  // overflow to infinity fails here too.
  if (!(value >= INT32_MIN && value <= INT32_MAX)) return 0;
  return static_cast<std::int32_t>(value);
}

// A serial text that may name a configuration file: 1 to 10 decimal digits of a 32-bit number,
// so the name never leaves the configuration folder.
bool namesConfigFile(const std::string& serial) {
  // The length limit also keeps strtoll below within its range. Ten digits can still be too large:
  // "2147483647" passes, "2147483648" does not.
  if (serial.empty() || serial.size() > 10) return false;
  if (!std::all_of(serial.begin(), serial.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  return std::strtoll(serial.c_str(), nullptr, 10) <= INT32_MAX;
}

// Builds one line from operation, status, parameter number and parameter name, and raises it to
// the current root.
void raiseFailure(std::int32_t status, std::int32_t parmId, const std::string& operation) {
  RaiseMessage(operation + "; Error=" + std::to_string(status) + " on paramID=" + std::to_string(parmId) + " (" +
                   ParamidDesc::GetIdName(parmId, 0) + ")",
               kPlain);
}

// Steps shared by both reports: the first failing item of the list is kept and raised.
void reportFirstFailingItem(std::int32_t count, const ParamList* list, std::size_t listLength,
                            const std::string& operation) {
  if (list == nullptr || count <= 0) return;
  // Reads no further than the shorter of the stated count and the real list length.
  const std::size_t n = std::min(static_cast<std::size_t>(count), listLength);
  for (std::size_t k = 0; k < n; ++k) {
    const auto status = static_cast<std::int32_t>(list[k].ServiceStatus);
    if (status == 0) continue;
    const auto parmId = static_cast<std::int32_t>(list[k].ParmID);
    // Stored before the message is raised, so a handler that looks at the status already finds
    // this failure. Without a status object the message still goes out.
    if (const auto firstFailure = Osprey::GetStatus()) firstFailure->StoreFirstFailure(parmId, status);
    raiseFailure(status, parmId, operation);
    return;
  }
}

}  // namespace

void InitModule() { state().objects.Init(); }
void TerminateModule() { state().objects.Terminate(); }
int UserCount() { return state().objects.Users(); }
ComRef<CAppStatus> GetAppStatus() { return state().objects.Get<0>(); }

void SetRootObject(RootObject* root) {
  CreationLog::Note("SetRootObject");
  state().root = root;
}

void ClearRootObject() {
  CreationLog::Note("ClearRootObject");
  state().root = nullptr;
}
RootObject* CurrentRoot() { return state().root; }
std::int32_t ConfiguredSerialNumber() { return state().configuredSerial; }

bool Startup(const std::string& Command, const std::string& ApplicationPath) {
  const auto status = require(GetAppStatus(), "MainServer");
  const auto config = require(Osprey::GetConfig(), "Osprey");
  const auto paths = require(KeldaData::FilePaths(), "KeldaData");

  status->Command(Command);
  // Reads the command back from its field, so parsing works on the text as stored: at most 256
  // characters, with those outside Windows-1252 replaced by "?".
  const std::string command = status->Command();
  if (command.empty()) return false;

  KeldaData::SetAppPath(ApplicationPath);

  // Clears the mode of an earlier start, so the test after the loop tells whether a switch was
  // found.
  status->RunMode(armUnknown);
  for (const RunModeSwitch& s : kRunModes) {
    if (command.find(s.text) != std::string::npos) {
      status->RunMode(s.mode);
      break;
    }
  }
  if (status->RunMode() == armUnknown) return false;

  const std::size_t p = command.find("/I");
  if (p == std::string::npos) return false;
  // The added blank gives the search an end even when the serial is last. For "/Mcontrol /I12", p
  // is 10 and q is 14, so the serial is the 2 characters from 12, "12". With "/I 12" the serial is
  // empty.
  const std::string padded = command + " ";
  const std::size_t q = padded.find(' ', p + 1);
  const std::string serial = trimBlanks(padded.substr(p + 2, q - (p + 2)));

  // Inst must be set before the next line, which reads it back for the directory names. It takes
  // the leading number, so "12x" gives 12 here but fails the stricter file name test below.
  status->Inst(leadingNumber(serial));
  paths->SetAppDirNames(ApplicationPath, status->Inst());

  std::string error;
  bool loaded = false;
  if (namesConfigFile(serial)) {
    // A temporary store that fills the shared configuration object, so what it loads remains after
    // the store is gone.
    IKeldaData store(config, &RaiseMessage);
    std::string file = serial + ".cfg";
    loaded = store.LoadSingleConfiguredInstrument(file, error);
  }
  // Reached with an empty error text when the serial was rejected; then just the not-configured
  // message is raised.
  if (!loaded) {
    if (!error.empty()) RaiseMessage(error, kWarning);
    RaiseMessage(kNotConfigured, kError);
    return false;
  }
  if (config->InstrInfo()->InstSerialNumber() == 0) {
    RaiseMessage(kNotRightConfigured, kError);
    return false;
  }
  state().configuredSerial = config->InstrInfo()->InstSerialNumber();

  if (command.find("/Emu") != std::string::npos) {
    status->EmuMode(true);
    config->IPAddress(0, "127");
    config->IPAddress(1, "0");
    config->IPAddress(2, "0");
    config->IPAddress(3, "1");
  } else {
    status->EmuMode(false);
  }
  return true;
}

bool Shutdown(RootObject*) { return true; }

void RaiseMessage(const std::string& Message, std::int32_t Buttons) {
  // Without a current root the message is dropped.
  if (RootObject* root = state().root) root->FireMessage(Message, Buttons);
}

void ReportWriteParamListError(std::int32_t result, std::int32_t count, const ParamList* list,
                               std::size_t listLength, const std::string& operation) {
  if (result == 0) return;
  reportFirstFailingItem(count, list, listLength, operation);
}

void ReportReadParamListError(std::int32_t result, std::int32_t count, const ParamList* list,
                              std::size_t listLength, const std::string& operation) {
  if (result == 0) return;
  if (count > 0) {
    // A positive count means there is a list to search; if no item in it has a non-zero status,
    // nothing is raised.
    reportFirstFailingItem(count, list, listLength, operation);
  } else if (count == -1) {
    // For a count of -1 the result code itself is reported, except kListItemFailure, which is
    // passed over silently.
    if (result != kListItemFailure) RaiseMessage(operation + "; ReadParamList error=" + std::to_string(result), kPlain);
  } else if (count == 0) {
    // With no items to search, the message is built from the failure already stored in the status
    // object.
    if (const auto status = Osprey::GetStatus()) raiseFailure(status->StoreErrorNr(), status->StoreParmID(), operation);
  }
}

}  // namespace MainServer
