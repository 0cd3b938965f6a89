// Commands and configuration: each command queues an event for the state machines and answers
// whether it was accepted; the configuration reads and writes the stream selector's settings.
#include "Machines.h"
#include "PdbshBridge.h"
#include "RunModeOperations.h"
#include "RunModeOutgoing.h"
#include "Tables.h"

using namespace runmode;

namespace {

// The monitor must not be null; executeBlock and Recalculate test it first.
SYS_RUNMODE_STATE_t status(const RUNMODE_MODEMON* monitor) { return monitor->Status; }

// Idle: an automation that runs only the block. Automation running: one queued request.
template <typename Request>
bool executeBlock(bool RUNMODE_ADR::*onlyFlag, void (*link)(RUNMODE_ADR*, Request*)) {
  RUNMODE_ADR* controller = any<RUNMODE_ADR>();
  RUNMODE_MODEMON* monitor = any<RUNMODE_MODEMON>();
  // Both instances are needed: the monitor decides which way the command goes, and the controller
  // holds the flag or the request.
  if (controller == nullptr || monitor == nullptr) return false;
  if (status(monitor) == SYS_RUNMODE_STATE_IDLE_e) {
    // Set before the event is sent, so that the automation it starts already finds the flag.
    controller->*onlyFlag = true;
    send(monitor, RUNMODE_MODEMONevent1c);
    return true;
  }
  if (status(monitor) == SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e) {
    // At most one request of each kind waits at a time; a second command is refused until the
    // first request is gone.
    if (any<Request>() != nullptr) return false;
    makeRequest(controller, link);
    return true;
  }
  return false;
}

}  // namespace

bool RUNMODE_COMMAND_RUNMODE_op_StartAutomation() {
  // While a RUNMODE_POWERUP instance exists, the command is only noted there: no event is sent and
  // AnyApp is not told. A later StopAutomation overwrites the note, so the last command counts.
  if (RUNMODE_POWERUP* holder = any<RUNMODE_POWERUP>()) {
    holder->StartAutomation = true;
    return true;
  }
  send(any<RUNMODE_MODEMON>(), RUNMODE_MODEMONevent1c);
  RUNMODE_ANYAPP_AcceptAutomationStarted();
  return true;
}

bool RUNMODE_COMMAND_RUNMODE_op_StopAutomation() {
  if (RUNMODE_POWERUP* holder = any<RUNMODE_POWERUP>()) {
    // Withdraws a start noted earlier; the command still counts as accepted.
    holder->StartAutomation = false;
    return true;
  }
  send(any<RUNMODE_MODEMON>(), RUNMODE_MODEMONevent2c);
  RUNMODE_ANYAPP_AcceptAutomationStopped();
  return true;
}

bool RUNMODE_COMMAND_RUNMODE_op_StartRun() {
  // The answer says only that the command was passed on. Whether a run can start is decided by the
  // monitor when it handles the event.
  send(any<RUNMODE_MODEMON>(), RUNMODE_MODEMONevent3c);
  return true;
}

bool RUNMODE_COMMAND_RUNMODE_op_StopRun() {
  send(any<RUNMODE_MODEMON>(), RUNMODE_MODEMONevent4c);
  return true;
}

bool RUNMODE_COMMAND_RUNMODE_op_ExecuteCalibrationBlock() {
  // The flag serves the idle case and the link operation the running case; executeBlock uses one
  // or the other, never both.
  return executeBlock<RUNMODE_CALIBRQ>(&RUNMODE_ADR::OnlyCalibrate, RUNMODE_CALIBRQ_R4_Link);
}

bool RUNMODE_COMMAND_RUNMODE_op_ExecuteVerificationBlock() {
  return executeBlock<RUNMODE_VFYRQ>(&RUNMODE_ADR::OnlyVerify, RUNMODE_VFYRQ_R20_Link);
}

bool RUNMODE_COMMAND_RUNMODE_op_ExecuteSingleLine(i_t p_LineNumber) {
  if (RUNMODE_MODEMON* monitor = any<RUNMODE_MODEMON>()) {
    // The event is created first and sent by hand, because send() has no place for the line
    // number. The payload has to be filled in before Escher_SendEvent.
    auto* event = reinterpret_cast<RUNMODE_LineNumberEvent_t*>(newEvent(monitor, RUNMODE_MODEMONevent12c));
    event->p_LineNumber = p_LineNumber;
    Escher_SendEvent(&event->header);
  }
  return true;
}

bool RUNMODE_COMMAND_RUNMODE_op_Recalculate(i_t p_Stream) {
  RUNMODE_MODEMON* monitor = any<RUNMODE_MODEMON>();
  // Refused unless the monitor is idle and start-up is over, because no request is kept for later.
  if (any<RUNMODE_POWERUP>() != nullptr || monitor == nullptr || status(monitor) != SYS_RUNMODE_STATE_IDLE_e) {
    return false;
  }
  auto* event = reinterpret_cast<RUNMODE_StreamEvent_t*>(newEvent(monitor, RUNMODE_MODEMONevent13c));
  event->p_Stream = p_Stream;
  Escher_SendEvent(&event->header);
  return true;
}

void RUNMODE_COMMAND_RUNMODE_op_SetStreamHomePosition() { send(any<RUNMODE_STREAM>(), RUNMODE_STREAMevent7c); }

void RUNMODE_COMMAND_RUNMODE_op_ProcessingStarted() {
  // The block executions clear this flag again when they look for their next run.
  if (RUNMODE_MODEMON* monitor = any<RUNMODE_MODEMON>()) monitor->Processing = true;
}

// ---- Configuration ----------------------------------------------------------------------------------
i_t RUNMODE_CONFIG_RUNMODE_op_ReadMaximumStream() {
  const RUNMODE_STREAM* stream = any<RUNMODE_STREAM>();
  // Zero stands for a missing stream selector, so a caller can't tell it from a stored 0.
  return stream == nullptr ? 0 : stream->MaxPosition;
}

bool RUNMODE_CONFIG_RUNMODE_op_WriteMaximumStream(i_t p_MaximumStream) {
  RUNMODE_STREAM* stream = any<RUNMODE_STREAM>();
  if (stream == nullptr) return false;
  // Changes the selector instance itself and takes the value as given, with no range check.
  stream->MaxPosition = p_MaximumStream;
  return true;
}

i_t RUNMODE_CONFIG_RUNMODE_op_ReadStreamHomePosition() {
  const RUNMODE_STREAM* stream = any<RUNMODE_STREAM>();
  return stream == nullptr ? 0 : stream->HomePosition;
}

bool RUNMODE_CONFIG_RUNMODE_op_WriteStreamHomePosition(i_t p_HomePosition) {
  RUNMODE_STREAM* stream = any<RUNMODE_STREAM>();
  if (stream == nullptr) return false;
  stream->HomePosition = p_HomePosition;
  return true;
}

bool RUNMODE_CONFIG_RUNMODE_op_ReadStartAutomation() {
  // Reads the same stored entry that WriteStartAutomation writes, not the note that
  // StartAutomation leaves during start-up.
  return PDBSH_ReadBoolean(0, SYS_PDB_INDEX_START_AUTOMATION_ON_STARTUP_e);
}

bool RUNMODE_CONFIG_RUNMODE_op_WriteStartAutomation(bool p_StartAutomationOnStartup) {
  PDBSH_WriteBoolean(p_StartAutomationOnStartup, 0, SYS_PDB_INDEX_START_AUTOMATION_ON_STARTUP_e);
  return true;
}

// The configuration in force since start-up; a written one takes effect at the next start.
bool RUNMODE_CONFIG_RUNMODE_op_ReadStreamIsConfigured() { return any<RUNMODE_STREAM>() != nullptr; }

bool RUNMODE_CONFIG_RUNMODE_op_WriteStreamIsConfigured(bool p_StreamIsConfigured) {
  // No selector is created or deleted here, so ReadStreamIsConfigured goes on answering from the
  // existing instance.
  RUNMODE_COMMAND_RUNMODE_op_WritePersistentData();
  PDBSH_WriteBoolean(p_StreamIsConfigured, 0, SYS_PDB_INDEX_STREAM_IS_CONFIGURED_e);
  return true;
}
