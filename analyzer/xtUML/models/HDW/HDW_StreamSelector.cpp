// The stream selector: moves the sample-stream selector through relays on the first digital outputs
// or through the serial stream-selector device, and answers every accepted switch with exactly one
// positioned or positioning-error report to run control.
#include "ApplicationServices.h"
#include "HDW_Periphery.h"
#include "HDW_PeripheryMachines.h"
#include "PdbshBridge.h"
#include "RunControlServices.h"
#include "SerialDeviceBridge.h"

namespace {

using hdw::periphery;

// These numbers pick the row in kStreamMatrix and the entry in kStreamActs, so a new or renumbered
// state must be changed in all three places.
enum StreamState : Escher_StateNumber_t {
  WAITING_TO_SWITCH = 1,
  SWITCH_STREAM = 2,
  READ_CURRENT_POSITION = 3,
  WAITING_FOR_CURRENT_POSITION = 4
};

// Self events are taken before ordinary queued events, so the machine finishes its own step before
// it sees an answer or a request from outside.
void sendSelf(HDW_STREAM* self, const Escher_xtUMLEventConstant_t& constant) {
  Escher_SendSelfEvent(Escher_NewxtUMLEvent(self, &constant));
}

// Reports the failure and returns the machine to WAITING_TO_SWITCH, where the busy flag is
// cleared. Callers refuse before they write SelectedStreamNr, so a refused request leaves the
// previous selection and position readable.
void refuse(HDW_STREAM* self, i_t error) {
  self->ErrorStatus = error;
  RUNMODE_BRIDGE_PositioningError();
  sendSelf(self, HDW_STREAMevent4c);
}

// Must run after SelectedStreamNr is written and before CurrentStreamNr is updated, because the
// difference between the two is what counts as a change. With current 2, selecting 3 sends both
// notices, while selecting 2 again sends only the first.
void tellApplication(const HDW_STREAM* self) {
  ANYAPP_BRIDGE_AcceptStreamSelected();
  if (self->CurrentStreamNr != self->SelectedStreamNr) ANYAPP_BRIDGE_AcceptStreamChanged();
}

// Stream 0 is allowed here, unlike on the serial device: no signal number equals 0, so all the
// relays are requested off.
void switchRelays(HDW_STREAM* self, i_t n) {
  hdw::Periphery& p = periphery();
  const HDW_EXTBRD* e = p.extBrd;
  if (p.digOuts.empty() || n < 0 || n > self->MaxStreams || e == nullptr || n > e->TotalDetectedDigOutputs) {
    refuse(self, hdw::kStreamOutOfRange);
    return;
  }
  // Counts the outputs that belong to the selector before anything is queued, so the refusal below
  // leaves digitalRequests untouched.
  i_t needed = 0;
  for (const HDW_DIGOUT& d : p.digOuts) needed += d.DigOutSignalNr <= self->MaxStreams ? 1 : 0;
  // A switch whose requests do not all fit would leave the selector between streams while
  // reporting it positioned: refuse it whole.
  if (static_cast<i_t>(p.digitalRequests.size()) + needed > hdw::kMaxDigitalRequests) {
    refuse(self, hdw::kStreamOutputQueueFull);
    return;
  }
  self->SelectedStreamNr = n;
  // Requests a state for each selector relay, not just for the old and the new one, so the result
  // doesn't depend on the previous position. With MaxStreams 4 and n 3, signals 1, 2 and 4 are
  // requested off and 3 on. A signal without an output record is skipped.
  for (i_t signal = 1; signal <= self->MaxStreams; ++signal) {
    const HDW_DIGOUT* d = hdw::findDigOut(signal);
    if (d != nullptr) p.digitalRequests.push_back({signal, signal == n, d->address});
  }
  hdw::wakeDigitalHandler();
  sendSelf(self, HDW_STREAMevent2c);
  tellApplication(self);
}

void switchSerial(HDW_STREAM* self, i_t n) {
  if (n < 1 || n > self->MaxStreams) {
    refuse(self, hdw::kStreamOutOfRange);
    return;
  }
  SDCSH_BRIDGE_InitStreamer(self->MaxStreams);
  // The device may answer inside this call; that answer is queued behind the self events below.
  SDCSH_BRIDGE_SwitchStream(n);
  self->SelectedStreamNr = n;
  sendSelf(self, HDW_STREAMevent2c);
  tellApplication(self);
}

// Reached after a positioned, failed or refused switch alike. Clearing BusyStatus here is what
// lets HDW_EXT_BRG_op_SelectStream accept the next request.
void waitingToSwitch(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  hdw::storeExtBrdState(31601);
  static_cast<HDW_STREAM*>(self)->BusyStatus = false;
}

void switchStream(Escher_iHandle_t instance, const Escher_xtUMLEvent_t* event) {
  hdw::storeExtBrdState(31602);
  auto* self = static_cast<HDW_STREAM*>(instance);
  // The cast holds because the matrix enters this state through event 1 only, the one event that
  // carries the requested stream.
  const i_t n = reinterpret_cast<const HDW_STREAMevent1*>(event)->p_StreamNr;
  switch (self->StreamerType) {
    case SYS_STREAMER_TYPE_RELAYS_e: switchRelays(self, n); break;
    case SYS_STREAMER_TYPE_SERIAL_e: switchSerial(self, n); break;
    default: refuse(self, hdw::kStreamNoSelector); break;  // NONE, and any value that slipped in
  }
}

// Relays give no position feedback, so the selected stream is taken as the current one and
// reported at once. For the serial device the machine rests in this state, still busy, until event
// 5 brings the answer.
void readCurrentPosition(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  hdw::storeExtBrdState(31603);
  auto* self = static_cast<HDW_STREAM*>(instance);
  if (self->StreamerType != SYS_STREAMER_TYPE_RELAYS_e) return;  // the serial device answers later
  self->CurrentStreamNr = self->SelectedStreamNr;
  self->ErrorStatus = 0;
  RUNMODE_BRIDGE_StreamPositioned();
  sendSelf(self, HDW_STREAMevent3c);
}

void waitingForCurrentPosition(Escher_iHandle_t instance, const Escher_xtUMLEvent_t* event) {
  hdw::storeExtBrdState(31604);
  auto* self = static_cast<HDW_STREAM*>(instance);
  const auto* answer = reinterpret_cast<const HDW_STREAMevent5*>(event);
  // The position the device names is kept even when it reports an error, so ReadActualStreamNr
  // shows the device's own answer.
  self->CurrentStreamNr = answer->p_StreamNr;
  self->ErrorStatus = answer->p_Error;
  // Both conditions are needed: if 3 was selected and the device answers stream 2 with error 0,
  // run control gets a positioning error although ErrorStatus is 0.
  if (answer->p_Error == 0 && self->CurrentStreamNr == self->SelectedStreamNr) {
    RUNMODE_BRIDGE_StreamPositioned();
  } else {
    RUNMODE_BRIDGE_PositioningError();
  }
  sendSelf(self, HDW_STREAMevent6c);
}

constexpr std::uint16_t I = ESCHER_EVENT_IGNORED;
// Rows are states 0 to 4, with 0 unused, and columns are events 1 to 6; an entry is the next
// state. A relay switch runs 1, 2, 3, 1, a serial one 1, 2, 3, 4, 1 and a refused one 1, 2, 1. An
// answer counts only in READ_CURRENT_POSITION, so an unrequested one is ignored.
const std::uint16_t kStreamMatrix[] = {
    // select          under way              positioned          refused            answer                        handled
    ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,
    SWITCH_STREAM,     I,                     I,                  I,                 I,                            I,
    I,                 READ_CURRENT_POSITION, I,                  WAITING_TO_SWITCH, I,                            I,
    I,                 I,                     WAITING_TO_SWITCH,  I,                 WAITING_FOR_CURRENT_POSITION, I,
    I,                 I,                     I,                  I,                 I,                            WAITING_TO_SWITCH,
};
// Indexed by state number, hence the null entry for the unused state 0.
const Escher_StateAction_t kStreamActs[] = {nullptr, waitingToSwitch, switchStream, readCurrentPosition,
                                            waitingForCurrentPosition};
const Escher_StateMachine_t kStreamMachine = {4, 6, kStreamMatrix, kStreamActs, nullptr, 0};

// Null when the periphery holds no selector; each operation below checks for that before using it.
HDW_STREAM* selector() { return periphery().stream; }

}  // namespace

void HDW_STREAM_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kStreamMachine, event); }

void HDW_EXT_BRG_op_SelectStream(i_t p_StreamNr) {
  hdw::storeExtBrdState(212);
  HDW_STREAM* s = selector();
  if (s == nullptr || s->BusyStatus) return;
  // Set here and not in the state action, because the event is only queued: a second call before
  // its dispatch must already find the selector busy. A call that finds it busy is dropped without
  // a report.
  s->BusyStatus = true;
  auto* event = reinterpret_cast<HDW_STREAMevent1*>(Escher_NewxtUMLEvent(s, &HDW_STREAMevent1c));
  event->p_StreamNr = p_StreamNr;
  Escher_SendEvent(&event->base);
}

// Entry for the serial device's answer. It only queues the event, so it may be called from inside
// SDCSH_BRIDGE_SwitchStream while the switch action is still running.
void HDW_EXT_BRG_op_AcceptCurrentStream(i_t p_Error, i_t p_StreamNr) {
  HDW_STREAM* s = selector();
  if (s == nullptr) return;
  auto* event = reinterpret_cast<HDW_STREAMevent5*>(Escher_NewxtUMLEvent(s, &HDW_STREAMevent5c));
  event->p_Error = p_Error;
  event->p_StreamNr = p_StreamNr;
  Escher_SendEvent(&event->base);
}

// 0 means no selector, but after a relay switch to stream 0 it is also a real selection.
i_t HDW_EXT_BRG_op_ReadSelectedStreamNr() { return selector() != nullptr ? selector()->SelectedStreamNr : 0; }
i_t HDW_EXT_BRG_op_ReadActualStreamNr() { return selector() != nullptr ? selector()->CurrentStreamNr : 0; }
i_t HDW_EXT_BRG_op_ReadMaxStreams() { return selector() != nullptr ? selector()->MaxStreams : 0; }
SYS_STREAMER_TYPE_t HDW_EXT_BRG_op_ReadStreamerType() {
  return selector() != nullptr ? selector()->StreamerType : SYS_STREAMER_TYPE_NONE_e;
}

// The new limit is stored first and stays in force for later switches even if run control answers
// false. Run control is told only when streams are configured.
bool HDW_EXT_BRG_op_WriteMaxStreams(i_t p_StreamNr) {
  HDW_STREAM* s = selector();
  if (s == nullptr) return false;
  s->MaxStreams = p_StreamNr;
  return RUNMODE_BRIDGE_ReadStreamIsConfigured() ? RUNMODE_BRIDGE_WriteMaximumStream(p_StreamNr) : true;
}

namespace {
bool knownStreamerType(i_t type) {
  return type == SYS_STREAMER_TYPE_NONE_e || type == SYS_STREAMER_TYPE_RELAYS_e || type == SYS_STREAMER_TYPE_SERIAL_e;
}
}  // namespace

bool HDW_EXT_BRG_op_WriteStreamerType(SYS_STREAMER_TYPE_t p_StreamerType) {
  HDW_STREAM* s = selector();
  // Another type would leave every later switch unanswered.
  if (s == nullptr || !knownStreamerType(p_StreamerType)) return false;
  s->StreamerType = p_StreamerType;
  return true;
}

void HDW_EXT_BRG_op_ReadPersistentData() {
  HDW_STREAM* s = selector();
  if (s == nullptr) return;
  s->MaxStreams = PDBSH_ReadInteger(0, SYS_PDB_INDEX_MAXIMUM_STREAM_e);
  const SYS_STREAMER_TYPE_t type = PDBSH_ReadStreamerType(0, SYS_PDB_INDEX_STREAMER_TYPE_e);
  // An unknown stored type becomes NONE, so later switches are refused with a report rather than
  // left unanswered.
  s->StreamerType = knownStreamerType(type) ? type : SYS_STREAMER_TYPE_NONE_e;
}

// Uses the same indexes as HDW_EXT_BRG_op_ReadPersistentData; the two must stay in step.
void HDW_EXT_BRG_op_WritePersistentData() {
  const HDW_STREAM* s = selector();
  if (s == nullptr) return;
  PDBSH_WriteInteger(0, SYS_PDB_INDEX_MAXIMUM_STREAM_e, s->MaxStreams);
  PDBSH_WriteStreamerType(0, SYS_PDB_INDEX_STREAMER_TYPE_e, s->StreamerType);
}

void HDW_BRIDGE_SelectStream(i_t p_StreamNr) { HDW_EXT_BRG_op_SelectStream(p_StreamNr); }
void HDW_BRIDGE_AcceptCurrentStream(i_t p_Error, i_t p_StreamNr) {
  HDW_EXT_BRG_op_AcceptCurrentStream(p_Error, p_StreamNr);
}
i_t HDW_BRIDGE_ReadSelectedStreamNr() { return HDW_EXT_BRG_op_ReadSelectedStreamNr(); }
i_t HDW_BRIDGE_ReadActualStreamNr() { return HDW_EXT_BRG_op_ReadActualStreamNr(); }
i_t HDW_BRIDGE_ReadMaxStreams() { return HDW_EXT_BRG_op_ReadMaxStreams(); }
SYS_STREAMER_TYPE_t HDW_BRIDGE_ReadStreamerType() { return HDW_EXT_BRG_op_ReadStreamerType(); }
bool HDW_BRIDGE_WriteMaxStreams(i_t p_StreamNr) { return HDW_EXT_BRG_op_WriteMaxStreams(p_StreamNr); }
bool HDW_BRIDGE_WriteStreamerType(SYS_STREAMER_TYPE_t p_StreamerType) {
  return HDW_EXT_BRG_op_WriteStreamerType(p_StreamerType);
}
void HDW_BRIDGE_ReadPersistentData() { HDW_EXT_BRG_op_ReadPersistentData(); }
void HDW_BRIDGE_WritePersistentData() { HDW_EXT_BRG_op_WritePersistentData(); }
