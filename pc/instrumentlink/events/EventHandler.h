#pragma once
// Module EventHandler, the link operations the event actions call: connect and disconnect, the
// status upload of the periodic poll, the data stream with run detection, and the chromatogram file
// names; and the helpers that raise an event's progress on the front that queued it. State lives
// once per thread.
#include "CEvent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

class ParamStoreLibrary;

namespace EventHandler {

constexpr const char* kSerialMismatch = "This instrument is not configured while serial number aren't identical";
constexpr std::int32_t kPointsPerCall = 1000;

// ---- progress, raised on the event's caller; nothing when it has none
void RaiseEventStarting(const CEvent& event, const std::string& text);
void RaiseEventCompleted(const CEvent& event, std::int32_t priority, std::int32_t result);
// `result` goes to each sink in turn and comes back as the last one left it.
void RaiseInteractionRequest(const CEvent& event, std::int32_t marker, std::int32_t& result);
void RaiseUpdateInstrumentStatus(const CEvent& event);
void RaiseAddChromDataPoint(const CEvent& event, std::int32_t channel, std::int32_t count,
                            const std::array<std::int32_t, kPointsPerCall>& points);

// ---- connection
// Starts the library, logs in with `connectionClass`, uploads the configuration and the serial
// number; the controller (class 0) then opens the data stream and starts collection. A step that
// fails after the login breaks the connection and gives 4. A serial number other than the one of
// the configuration loaded at start-up is refused with a critical message and keepRunning False.
// A controlling class (0, 2, 3) first takes this PC's lock for the analyser's place, held until the
// disconnect; while another program holds it the connect gives 5 without logging in.
std::int32_t Connect(std::int32_t connectionClass, bool& keepRunning);
// Closes the data stream and the control connection; the library is shut down unless offline.
// The status of the last call made (0 when none).
std::int32_t Disconnect();

// ---- status poll
// The processing state, and unless the instrument is processing the status lists, the automation
// and application status and the new-results check, each only while the ones before succeeded.
std::int32_t UploadStatus();
// Whether a status read failed because the connection is gone: the analyser closed it, or it is no
// longer open. The poll then names the loss at once; a time-out is not yet a loss.
bool ConnectionGone(std::int32_t status);
// Whether `message` is the poll's report of a status read that failed for a gone connection
// ("Upload Processing State; Error=N on paramID=M"): the log keeps it, the user is told of the loss.
bool ReportsAGoneConnection(const std::string& message);

// The application side's status reads: by default module AnyApp's; a test may give its own. This
// thread's.
struct ApplicationStatusLink {
  std::function<std::int32_t()> UploadApplicationStatus;
  std::function<std::int32_t(bool& newResults)> CheckNewResultsAvailable;
};
void SetApplicationStatusLink(ApplicationStatusLink link);
// The parameter store that the connect's serial numbers go to (default: the shared library).
void SetParamStoreLibrary(ParamStoreLibrary* library);
// The parameter store the event operations store into: the one given above, else the shared library.
ParamStoreLibrary& ParamStoreInUse();

// ---- data stream
// Reads and discards every waiting sample.
void DrainDataStream();
// Takes at most 1000 samples of the current run, finds the run's start and end and hands each
// used channel's points to the event's caller (AddChromDataPoint). The samples of the run taken.
std::int16_t ReadDataStream(const CEvent& event);
// Forgets the data-stream state (buffers, counts, joined-run flag), as at the first read.
void ResetDataStreamState();

// ---- chromatogram files
// The full path of the next chromatogram file; moves CAppStatus.CountSeqRun on.
std::string NextChromFileName();
// A text that may name a file, or a part of one: letters, digits, "_", "-", ".", blanks; not "."
// or "..".
bool IsPlainFileName(const std::string& text);

}  // namespace EventHandler
