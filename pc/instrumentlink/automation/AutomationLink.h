#pragma once
// The automation module's exchanges with the analyser over the control connection: the sequence
// transfer, the status, digital-input and clock reads, the clock write, the automation commands and
// the naming of run-mode states, run types and response-factor calculation types. Every operation
// runs in the caller's thread on the shared objects of the automation and Osprey modules and
// returns the transport's status.
#include <cstdint>
#include <string>

namespace Automation {

// How the analyser's automation is addressed, from the configuration at the time of asking.
enum class Mode { StreamSelector, ExternalStreamControl, NonAddressable };
Mode CurrentMode();

// ---- sequence transfer
// Every level -1 (the lines' other fields kept) and the settings at their empty values.
void EmptySequence();
// The PC tables to the analyser: the first non-zero status of its transfers (clear commands
// included), or 0. After a failure no further clear or append command goes out; every later
// line list and the closing list still do.
std::int32_t DownloadSequence();
// The analyser's tables into the PC objects: 0, 28 or the first other non-zero status.
std::int32_t UploadSequence();

// Lines the PC tables hold; counts the analyser reports are taken up to these.
constexpr std::int32_t kMaxSequenceLines = 100;
constexpr std::int32_t kMaxBlockLines = 20;

// ---- status, inputs and clock
// A failed processing-state read raises this text, then its status, " on paramID=" and the parameter.
constexpr const char* kProcessingStateFailure = "Upload Processing State; Error=";
std::int32_t UploadProcessingState();
std::int32_t UploadAutomationStatus();
std::int32_t UploadDigitalInputStatus(std::int32_t FirstInput, bool Negated);
std::int32_t UploadRealTimeClock();
// Writes the six clock values, then command 13 whatever the write gave: the write's failure when
// it failed, else the command's status.
std::int32_t DownloadRealTimeClock();

// ---- commands and single writes
std::int32_t CommandStartAutomation();
std::int32_t CommandStopAutomation();
std::int32_t CommandStartCalBlock();
std::int32_t CommandStartVFYBlock();
std::int32_t CommandRecalcCalibrationCurve();
std::int32_t CommandResetRwAllPeaks();
std::int32_t CommandClearAllCalibLevels();
std::int32_t ExecuteSingleSeqLine(std::int32_t Line);
std::int32_t SelectStreamManually(std::int32_t Stream);
std::int32_t ClearOneCalibLevel(std::int32_t Level);
std::int32_t RemoveSingleCalibrationPoint(std::int32_t Channel, std::int32_t Peak, std::int32_t SampleID);
std::int32_t RecalcSingleRun(std::int32_t RunType, std::int32_t CalLevel, std::int32_t StreamNumber,
                             std::int32_t RFCalcType, std::int32_t Replicates, std::int32_t CurrentReplicate);
std::int32_t StartSingleRunPEKR(std::int32_t RunType, std::int32_t CalLevel, std::int32_t StreamNumber,
                                std::int32_t RFCalcType, std::int32_t Replicates, std::int32_t CurrentReplicate);

// ---- names; "" for a value without one
std::string RunModeStateName(std::int32_t Value);
std::string RunTypeName(std::int32_t Value);
std::string RFCalcTypeName(std::int32_t Value);

}  // namespace Automation
