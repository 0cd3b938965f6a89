#pragma once
// Module MainServer: the session status (CAppStatus), the current root object, the session's
// start from the workbench's command line, and the one way messages reach the user (the current
// root's Message event), including the wording of failed parameter-list transfers.
#include "AnalyzerClient.h"
#include "CAppStatus.h"
#include "ComObject.h"
#include "RootObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace MainServer {

// Message-box styles.
constexpr std::int32_t kPlain = 0;
constexpr std::int32_t kError = 16;
constexpr std::int32_t kWarning = 48;

constexpr const char* kNotConfigured = "This instrument is not configured.";
constexpr const char* kNotRightConfigured = "This instrument is not right configured.";

// The per-item failure of a list call: each failing item is reported on its own.
constexpr std::int32_t kListItemFailure = 28;

// User-counted creation and release of the shared CAppStatus (per thread).
void InitModule();
void TerminateModule();
int UserCount();
ComRef<CAppStatus> GetAppStatus();

// The current root: the one created last on this thread, not owned; none after any root ends.
void SetRootObject(RootObject* root);
void ClearRootObject();
RootObject* CurrentRoot();

// Starts the session from the workbench's command line ("/M<mode>", "/I<serial>", "/Emu") and its
// application folder: sets CAppStatus (Command, RunMode, Inst, EmuMode), the per-instrument
// folders, and loads "<serial>.cfg" from the configuration folder into the shared configuration.
// False, with its messages raised, when the session cannot run. Only a serial text of 1 to 10
// decimal digits (at most 2147483647) names a file; any other fails as a missing file does.
// Run-time error 91 when the MainServer, Osprey or KeldaData module holds no objects.
bool Startup(const std::string& Command, const std::string& ApplicationPath);
// The instrument serial number of the configuration the last successful Startup loaded (before any
// upload replaced it); 0 before one.
std::int32_t ConfiguredSerialNumber();
// True; nothing else.
bool Shutdown(RootObject* root);

// Raises Message on the current root with both arguments unchanged; nothing when there is none.
void RaiseMessage(const std::string& Message, std::int32_t Buttons);

// After a list write: when `result` is not 0, the first item among the first `count` (at most
// `listLength`) with a status is kept as the first failure in CStatus (only while none is kept)
// and raised as "<operation>; Error=<status> on paramID=<id> (<name>)" with style 0.
void ReportWriteParamListError(std::int32_t result, std::int32_t count, const ParamList* list,
                               std::size_t listLength, const std::string& operation);
// After a list read or single reads: count above 0 as the write report; count -1 raises
// "<operation>; ReadParamList error=<result>" unless result is 28; count 0 raises the first
// failure that CStatus holds.
void ReportReadParamListError(std::int32_t result, std::int32_t count, const ParamList* list,
                              std::size_t listLength, const std::string& operation);

template <class List>
void ReportWriteParamListError(std::int32_t result, std::int32_t count, const List& list,
                               const std::string& operation) {
  ReportWriteParamListError(result, count, list.data(), list.size(), operation);
}
template <class List>
void ReportReadParamListError(std::int32_t result, std::int32_t count, const List& list,
                              const std::string& operation) {
  ReportReadParamListError(result, count, list.data(), list.size(), operation);
}

}  // namespace MainServer
