// Digital and analog outputs by signal number: requests are queued and written by two paced
// handlers, the digital one a board per pass 20 ms apart, the analog one a value per pass 40 ms
// apart. Requests are taken oldest first, so the last request for an output is the one that stays.
#include <cmath>

#include "HDW_Bridge.h"
#include "HDW_Periphery.h"
#include "HDW_PeripheryMachines.h"
#include "IocShell.h"

namespace {

using hdw::periphery;

// The numbers select the row in kHandlerMatrix and the entry in the action tables, so all three
// must keep the same order. Index 0 stands for no state.
enum HandlerState : Escher_StateNumber_t { WAITING = 1, CHECK = 2, PROCESS = 3 };

constexpr std::uint16_t I = ESCHER_EVENT_IGNORED;
constexpr std::uint16_t X = ESCHER_CANT_HAPPEN;
// Both handlers share this table. A busy handler goes from CHECK over PROCESS back to CHECK until
// the queue is empty, then to WAITING. A request event in CHECK or PROCESS can be ignored because
// the queue is looked at again before the handler comes to rest.
const std::uint16_t kHandlerMatrix[] = {
    // requests  empty    delay over  pass done
    X,           X,       X,          X,      // no state
    CHECK,       X,       X,          X,      // WAITING
    I,           WAITING, PROCESS,    X,      // Check
    I,           X,       X,          CHECK,  // Process
};

bool eightOutputBoard(SYS_BOARD_TYPE_t type) {
  return type == SYS_BOARD_TYPE_BASIC_e || type == SYS_BOARD_TYPE_DIGITAL_e || type == SYS_BOARD_TYPE_EXTBOX_e;
}

// The board's output word with output `channel` switched; other outputs keep their state.
i_t switchedWord(SYS_BOARD_TYPE_t type, i_t word, i_t channel, bool on) {
  // Outputs 1 to 7 are bits 0 to 6 of the low byte, and outputs from 8 on start at bit 0 of the
  // high byte. Switching output 9 on in the word 0x0003 sets bit 1 of the high byte and gives 2 *
  // 256 + 3 = 0x0203.
  if (type == SYS_BOARD_TYPE_FERRIMONT_e) {
    i_t low = word & 0xFF;
    i_t high = (word >> 8) & 0xFF;
    i_t& byte = channel <= 7 ? low : high;
    const i_t mask = 1 << (channel <= 7 ? channel - 1 : channel - 8);
    byte = on ? (byte | mask) : (byte & ~mask);
    return high * 256 + low;
  }
  i_t byte = word & 0xFF;
  const i_t mask = 1 << (channel - 1);
  byte = on ? (byte | mask) : (byte & ~mask);
  // The factor 257 puts the same pattern into both bytes. With output 1 on, switching output 3 on
  // gives the byte 5 and the word 5 * 257 = 0x0505.
  return byte * 257;
}

// Must follow the bit layout of switchedWord. Output 8 is bit 0 of the high byte on a Ferrimont
// board, but bit 7 of the low byte on the others.
bool outputBit(SYS_BOARD_TYPE_t type, i_t word, i_t channel) {
  if (type == SYS_BOARD_TYPE_FERRIMONT_e && channel >= 8) return ((word >> 8) & (1 << (channel - 8))) != 0;
  return (word & 0xFF & (1 << (channel - 1))) != 0;
}

void switchRelay(i_t channel, bool on) {
  if (channel == 1) HDW_HDW_BRG_op_SetExtRelay1(on);
  if (channel == 2) HDW_HDW_BRG_op_SetExtRelay2(on);
}

template <typename Handler>
void sendSelf(Handler* self, const Escher_xtUMLEventConstant_t& constant) {
  Escher_SendSelfEvent(Escher_NewxtUMLEvent(self, &constant));
}

// --- digital-output handler
void digWaiting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  hdw::storeExtBrdState(32801);
  // A request that came in after CHECK had found the queue empty had its event ignored there.
  // Looking again on entry to WAITING keeps it from being left behind.
  if (!periphery().digitalRequests.empty()) sendSelf(static_cast<HDW_DIGHND*>(self), HDW_DIGHNDevent1c);
}
void digCheck(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  hdw::storeExtBrdState(32802);
  auto* self = static_cast<HDW_DIGHND*>(instance);
  if (periphery().digitalRequests.empty()) {
    sendSelf(self, HDW_DIGHNDevent2c);
    return;
  }
  // The delay comes before the write, so requests that arrive during it join the same pass, and
  // two passes are at least this far apart.
  self->delay_timer = TIM_timer_start(Escher_NewxtUMLEvent(self, &HDW_DIGHNDevent3c), hdw::kDigitalPassUs);
}
void digProcess(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  hdw::storeExtBrdState(32803);
  auto* self = static_cast<HDW_DIGHND*>(instance);
  // The timer has run out, so its handle is dropped and cancelTimer cannot use it later.
  self->delay_timer = nullptr;
  auto& queue = periphery().digitalRequests;
  if (!queue.empty()) {
    // This is a copy because the loop below erases the front element while its address is still
    // being compared.
    const HDW_DIGTOIOC first = queue.front();
    // A negative address marks a mainboard relay, which is switched directly, one request per
    // pass.
    if (first.BoardAddress < 0) {
      queue.pop_front();
      if (const HDW_DIGOUT* d = hdw::findDigOut(first.Channel)) switchRelay(d->channel, first.DigitalState);
    } else {
      HDW_EXTCFG* board = hdw::findBoard(first.BoardAddress);
      // The pass starts from the last word kept for the board, so outputs without a request hold
      // their state. All requests for this board are then applied in queue order: output 3 on and
      // then off leaves its bit cleared, with a single bus write.
      i_t word = board != nullptr ? board->statusRead : 0;
      for (auto it = queue.begin(); it != queue.end();) {
        if (it->BoardAddress != first.BoardAddress) {
          ++it;
          continue;
        }
        const HDW_DIGOUT* d = hdw::findDigOut(it->Channel);
        if (board != nullptr && d != nullptr) word = switchedWord(board->boardtype, word, d->channel, it->DigitalState);
        // Requests for a board or output that is not found are erased too, so they cannot block
        // the queue. The iterator returned by erase is the next element.
        it = queue.erase(it);
      }
      if (board != nullptr) {
        IOCSH_BRIDGE_WriteExtensionBus(board->address, word);
        board->statusRead = word;
      }
    }
  }
  // Sent on every path, even for an empty queue: no other event leads out of PROCESS.
  sendSelf(self, HDW_DIGHNDevent4c);
}
const Escher_StateAction_t kDigActs[] = {nullptr, digWaiting, digCheck, digProcess};
const Escher_StateMachine_t kDigMachine = {3, 4, kHandlerMatrix, kDigActs, nullptr, 0};

// --- analog-output handler
void anWaiting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  hdw::storeExtBrdState(32701);
  // Looks at the queue again for the same reason as digWaiting.
  if (!periphery().analogRequests.empty()) sendSelf(static_cast<HDW_ANHND*>(self), HDW_ANHNDevent1c);
}
void anCheck(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  hdw::storeExtBrdState(32702);
  auto* self = static_cast<HDW_ANHND*>(instance);
  if (periphery().analogRequests.empty()) {
    sendSelf(self, HDW_ANHNDevent2c);
    return;
  }
  self->delay_timer = TIM_timer_start(Escher_NewxtUMLEvent(self, &HDW_ANHNDevent3c), hdw::kAnalogPassUs);
}
void anProcess(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  hdw::storeExtBrdState(32703);
  auto* self = static_cast<HDW_ANHND*>(instance);
  self->delay_timer = nullptr;
  auto& queue = periphery().analogRequests;
  if (!queue.empty()) {
    // Requests for one output are not merged as the digital ones are. Each value is written in its
    // own pass, so three queued values take three passes.
    const HDW_TOEXTBUS request = queue.front();
    queue.pop_front();
    IOCSH_BRIDGE_WriteExtensionBus(request.BoardAddress, request.BusData);
  }
  sendSelf(self, HDW_ANHNDevent4c);
}
const Escher_StateAction_t kAnActs[] = {nullptr, anWaiting, anCheck, anProcess};
const Escher_StateMachine_t kAnMachine = {3, 4, kHandlerMatrix, kAnActs, nullptr, 0};

template <typename Handler>
void cancelTimer(Handler* handler) {
  if (handler == nullptr) return;
  // A delay is pending only in CHECK, since the process actions clear the handle. A handler that
  // does not exist is accepted.
  if (handler->current_state == CHECK && handler->delay_timer != nullptr) TIM_timer_cancel(handler->delay_timer);
  handler->delay_timer = nullptr;
}

// Signals up to MaxStreams belong to the streamer while it works with relays, and
// SetDigitalChannel refuses them.
bool streamOutput(i_t signal) {
  const HDW_STREAM* s = periphery().stream;
  return s != nullptr && s->StreamerType == SYS_STREAMER_TYPE_RELAYS_e && signal <= s->MaxStreams;
}

}  // namespace

void HDW_DIGHND_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kDigMachine, event); }
void HDW_ANHND_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kAnMachine, event); }

namespace hdw {
// Without a handler no event is sent, and the requests stay in the queue.
void wakeDigitalHandler() {
  if (HDW_DIGHND* h = periphery().digHnd) Escher_SendEvent(Escher_NewxtUMLEvent(h, &HDW_DIGHNDevent1c));
}
void wakeAnalogHandler() {
  if (HDW_ANHND* h = periphery().anHnd) Escher_SendEvent(Escher_NewxtUMLEvent(h, &HDW_ANHNDevent1c));
}
void cancelOutputTimers() {
  cancelTimer(periphery().digHnd);
  cancelTimer(periphery().anHnd);
}
}  // namespace hdw

bool HDW_EXT_BRG_op_SetDigitalChannel(i_t p_NrRelay, bool p_RelayClosed) {
  hdw::storeExtBrdState(201);
  const HDW_DIGOUT* d = hdw::findDigOut(p_NrRelay);
  if (d == nullptr || streamOutput(p_NrRelay)) return false;
  auto& queue = periphery().digitalRequests;
  // A full queue refuses the new request; those already waiting are kept.
  if (static_cast<i_t>(queue.size()) >= hdw::kMaxDigitalRequests) return false;
  // Only the request that makes the queue non-empty has to wake the handler. Later ones are found
  // when it checks the queue again.
  const bool wasEmpty = queue.empty();
  queue.push_back({p_NrRelay, p_RelayClosed, d->address});
  if (wasEmpty) hdw::wakeDigitalHandler();
  return true;
}

// Acts at once, without the queue and its delay.
void HDW_EXT_BRG_op_OutDigitalIO(i_t p_DigitalChanNr, bool p_DigitalState) {
  hdw::storeExtBrdState(240);
  const HDW_DIGOUT* d = hdw::findDigOut(p_DigitalChanNr);
  if (d == nullptr) return;
  if (d->address < 0) {
    switchRelay(d->channel, p_DigitalState);
    return;
  }
  if (d->boardtype == SYS_BOARD_TYPE_FERRIMONT_e && p_DigitalState) {
    // Switching one output on switches the board's others off.
    IOCSH_BRIDGE_WriteExtensionBus(d->address, switchedWord(d->boardtype, 0, d->channel, true));
    return;
  }
  const i_t word = IOCSH_BRIDGE_ReadExtensionBus(d->address, 0) & 0xFFFF;
  IOCSH_BRIDGE_WriteExtensionBus(d->address, switchedWord(d->boardtype, word, d->channel, p_DigitalState));
}

i_t HDW_EXT_BRG_op_ReadDigitalChannel(i_t p_Channel) {
  hdw::storeExtBrdState(208);
  const HDW_DIGOUT* d = hdw::findDigOut(p_Channel);
  if (d == nullptr) return -1;
  // Relays are read back as discrete inputs, and any non-zero reading counts as 1.
  if (d->address < 0) return IOCSH_BRIDGE_DiscreteRead(9, d->channel == 1 ? 1 : 2) != 0 ? 1 : 0;
  const i_t word = IOCSH_BRIDGE_ReadExtensionBus(d->address, 0) & 0xFFFF;
  if (!eightOutputBoard(d->boardtype) && d->boardtype != SYS_BOARD_TYPE_FERRIMONT_e) return 0;
  return outputBit(d->boardtype, word, d->channel) ? 1 : 0;
}

bool HDW_EXT_BRG_op_SetAnalogChannel(i_t p_AnalogChanNr, r_t p_Signal) {
  hdw::storeExtBrdState(204);
  const HDW_ANALOG* a = hdw::findAnalog(p_AnalogChanNr);
  // NaN passes both limits and infinity overflows the conversion.
  if (a == nullptr || !std::isfinite(p_Signal)) return false;
  const r_t percent = p_Signal > 100.0 ? 100.0 : (p_Signal < 0.0 ? 0.0 : p_Signal);
  // The fraction is cut off: 50 percent is 32767.5 and becomes 32767, while 100 percent gives the
  // full 65535.
  const i_t value = static_cast<i_t>(percent * 65535.0 / 100.0);
  auto& queue = periphery().analogRequests;
  if (static_cast<i_t>(queue.size()) >= hdw::kMaxAnalogRequests) return false;
  queue.push_back({a->address, value});
  // Sent for every request, unlike the digital side. Surplus events do no harm because the matrix
  // ignores them in CHECK and PROCESS.
  hdw::wakeAnalogHandler();
  return true;
}

r_t HDW_EXT_BRG_op_ReadAnalogChannel(i_t p_AnalogChanNr) {
  hdw::storeExtBrdState(230);
  const HDW_ANALOG* a = hdw::findAnalog(p_AnalogChanNr);
  if (a == nullptr) return -1.0;
  const i_t word = IOCSH_BRIDGE_ReadExtensionBus(a->address, 0) & 0xFFFF;
  // Reverses the scaling of SetAnalogChannel up to its truncation, so 50 percent written as 32767
  // reads back as about 49.999.
  return word / 65535.0 * 100.0;
}

bool HDW_BRIDGE_SetDigitalChannel(i_t p_NrRelay, bool p_RelayClosed) {
  return HDW_EXT_BRG_op_SetDigitalChannel(p_NrRelay, p_RelayClosed);
}
void HDW_BRIDGE_OutDigitalIO(i_t p_DigitalChanNr, bool p_DigitalState) {
  HDW_EXT_BRG_op_OutDigitalIO(p_DigitalChanNr, p_DigitalState);
}
i_t HDW_BRIDGE_ReadDigitalChannel(i_t p_Channel) { return HDW_EXT_BRG_op_ReadDigitalChannel(p_Channel); }
bool HDW_BRIDGE_SetAnalogChannel(i_t p_AnalogChanNr, r_t p_Signal) {
  return HDW_EXT_BRG_op_SetAnalogChannel(p_AnalogChanNr, p_Signal);
}
r_t HDW_BRIDGE_ReadAnalogChannel(i_t p_AnalogChanNr) { return HDW_EXT_BRG_op_ReadAnalogChannel(p_AnalogChanNr); }
