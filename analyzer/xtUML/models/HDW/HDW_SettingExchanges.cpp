// The setting fetch (HDW_GetSetting) and update (HDW_UpdateSetting) exchanges with the channel
// boards. The receive task only posts a board's answer as a class event; the answer is matched
// against the exchanges in flight on the model thread. One recurring sweep, started while any
// exchange is in flight, sends an unanswered request once more and then releases it, so a silent
// board cannot block a setting for ever; a single timer serves every exchange, so a burst of
// writes cannot run the model out of timers.
#include <ace/Log_Msg.h>

#include <vector>

#include "HDW_BoardClasses.h"
#include "HDW_CanClasses.h"
#include "HDW_Classes.h"

void HDW_CAN_SettingValue(i_t p_ChannelId, i_t p_Setting, i_t p_Value, i_t p_Zone);
void HDW_CAN_SettingReceived(i_t p_ChannelId, bool p_ReceivedOk, i_t p_Setting, i_t p_Zone);

namespace {

enum ExchangeState : Escher_StateNumber_t { kRequestSent = 1, kProcessResponse = 2, kReleased = 3 };
// Instance events (0, the creation event, is not used: the operations create the instance at once,
// so a second call in the same step already finds it in flight).
enum ExchangeEvent : Escher_EventNumber_t { kCreate = 0, kAnswer = 1, kRetry = 2, kGiveUp = 3 };
// Class events, taken by the dispatcher before the instance machine.
enum ExchangeClassEvent : Escher_EventNumber_t { kAnswerArrived = 4, kSweep = 5 };

constexpr i_t kMaxTries = 2;

struct AnswerEvent {
  Escher_xtUMLEvent_t header;
  i_t Value;
  bool ReceivedOk;
};
struct ArrivedEvent {
  Escher_xtUMLEvent_t header;
  i_t Channel, Setting, Value, Zone;
  bool ReceivedOk;
};
ESCHER_EVENT_FITS(AnswerEvent);
ESCHER_EVENT_FITS(ArrivedEvent);

const Escher_xtUMLEventConstant_t kGetAnswer = {HDW_DOMAIN_ID, HDW_GetSetting_CLASS_NUMBER, kAnswer, 0};
const Escher_xtUMLEventConstant_t kGetRetry = {HDW_DOMAIN_ID, HDW_GetSetting_CLASS_NUMBER, kRetry, 0};
const Escher_xtUMLEventConstant_t kGetGiveUp = {HDW_DOMAIN_ID, HDW_GetSetting_CLASS_NUMBER, kGiveUp, 0};
const Escher_xtUMLEventConstant_t kGetArrived = {HDW_DOMAIN_ID, HDW_GetSetting_CLASS_NUMBER, kAnswerArrived, 0};
const Escher_xtUMLEventConstant_t kSweepEvent = {HDW_DOMAIN_ID, HDW_GetSetting_CLASS_NUMBER, kSweep, 0};
const Escher_xtUMLEventConstant_t kUpdAnswer = {HDW_DOMAIN_ID, HDW_UpdateSetting_CLASS_NUMBER, kAnswer, 0};
const Escher_xtUMLEventConstant_t kUpdRetry = {HDW_DOMAIN_ID, HDW_UpdateSetting_CLASS_NUMBER, kRetry, 0};
const Escher_xtUMLEventConstant_t kUpdGiveUp = {HDW_DOMAIN_ID, HDW_UpdateSetting_CLASS_NUMBER, kGiveUp, 0};
const Escher_xtUMLEventConstant_t kUpdArrived = {HDW_DOMAIN_ID, HDW_UpdateSetting_CLASS_NUMBER, kAnswerArrived, 0};

Escher_Timer_t* gSweepTimer = nullptr;

template <typename T>
T* as(Escher_iHandle_t self) {
  return static_cast<T*>(self);
}

// Every instance of a class in state RequestSent, oldest first.
template <typename T, typename F>
void forEachInFlight(Escher_ClassNumber_t cls, F f) {
  Escher_Extent_t* extent = Escher_ClassExtent(HDW_DOMAIN_ID, cls);
  if (extent == nullptr) return;
  std::vector<T*> list;  // the runtime keeps them newest first
  for (Escher_SetElement_s* node = extent->active.head; node != nullptr; node = node->next) {
    auto* x = static_cast<T*>(node->object);
    if (x->current_state == kRequestSent) list.push_back(x);
  }
  for (auto it = list.rbegin(); it != list.rend(); ++it) f(*it);
}

// A request of the same channel and setting in flight: the same zone, or any zone for NONE.
template <typename T>
T* inFlight(Escher_ClassNumber_t cls, i_t channel, i_t setting, SYS_TZONE_t zone) {
  T* found = nullptr;
  forEachInFlight<T>(cls, [&](T* x) {
    if (found == nullptr && x->Channel == channel && x->Setting == setting &&
        (zone == SYS_TZONE_NONE_e || x->Zone == zone)) {
      found = x;
    }
  });
  return found;
}

void startSweep() {
  if (gSweepTimer != nullptr) return;
  gSweepTimer = TIM_timer_start_recurring(Escher_NewxtUMLEvent(nullptr, &kSweepEvent), hdw::kExchangeSweepUs);
}

void stopSweep() {
  if (gSweepTimer == nullptr) return;
  TIM_timer_cancel(gSweepTimer);  // a recurring timer stays active until cancelled
  gSweepTimer = nullptr;
}

void sendAnswer(void* target, const Escher_xtUMLEventConstant_t& c, i_t value, bool ok) {
  auto* e = reinterpret_cast<AnswerEvent*>(Escher_NewxtUMLEvent(target, &c));
  e->Value = value;
  e->ReceivedOk = ok;
  Escher_SendEvent(&e->header);
}

template <typename T>
bool overdue(const T* x, Escher_TimeStamp_t now) {
  return now - x->SentAtMs >= hdw::kSettingAnswerTimeoutUs / 1000;
}

void sweep() {
  const Escher_TimeStamp_t now = TIM_current_clock();
  int left = 0;
  forEachInFlight<HDW_GetSetting>(HDW_GetSetting_CLASS_NUMBER, [&](HDW_GetSetting* x) {
    ++left;
    if (overdue(x, now)) sendAnswer(x, x->Tries < kMaxTries ? kGetRetry : kGetGiveUp, 0, false);
  });
  forEachInFlight<HDW_UpdateSetting>(HDW_UpdateSetting_CLASS_NUMBER, [&](HDW_UpdateSetting* x) {
    ++left;
    if (overdue(x, now)) sendAnswer(x, x->Tries < kMaxTries ? kUpdRetry : kUpdGiveUp, 0, false);
  });
  if (left == 0) stopSweep();
}

// ---- fetch ----

HDW_GetSetting* newFetch(i_t channel, i_t setting, SYS_TZONE_t zone) {
  auto* x = static_cast<HDW_GetSetting*>(Escher_CreateInstance(HDW_DOMAIN_ID, HDW_GetSetting_CLASS_NUMBER));
  x->Channel = channel;
  x->Setting = setting;
  x->Zone = zone;
  x->Tries = 0;
  x->SentAtMs = 0;
  return x;
}

void fetchRequestSent(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* x = as<HDW_GetSetting>(self);
  x->SentAtMs = TIM_current_clock();
  ++x->Tries;
  HDW_CAN_GetSetting(x->Channel, x->Setting, x->Zone);
  startSweep();
}

void fetchProcessResponse(Escher_iHandle_t self, const Escher_xtUMLEvent_t* e) {
  auto* x = as<HDW_GetSetting>(self);
  HDW_SettingsStore_op_StoreSetting(hdw::settingsStore(x->Channel), x->Setting,
                                    reinterpret_cast<const AnswerEvent*>(e)->Value, x->Zone);
}

void fetchReleased(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* x = as<HDW_GetSetting>(self);
  ACE_ERROR((LM_ERROR, "%t Channel board %d did not answer the fetch of setting %d (zone %d): cached value kept\n",
             x->Channel, x->Setting, static_cast<int>(x->Zone)));
}

void fetchArrived(const ArrivedEvent& a) {
  HDW_GetSetting* x =
      inFlight<HDW_GetSetting>(HDW_GetSetting_CLASS_NUMBER, a.Channel, a.Setting, static_cast<SYS_TZONE_t>(a.Zone));
  if (x != nullptr) sendAnswer(x, kGetAnswer, a.Value, true);
}

const std::uint16_t kExchangeMatrix[] = {
    // create            answer              retry               give up
    ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,  // no state
    ESCHER_CANT_HAPPEN, kProcessResponse,   kRequestSent,       kReleased,           // RequestSent
    ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,  // ProcessResponse
    ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,  // Released
};
const std::uint64_t kFinal = EscherFinalState(kProcessResponse) | EscherFinalState(kReleased);

const Escher_StateAction_t kFetchActs[] = {nullptr, fetchRequestSent, fetchProcessResponse, fetchReleased};
const Escher_StateMachine_t HDW_GetSetting_StateMachine = {3, 4, kExchangeMatrix, kFetchActs, nullptr, 0};
const Escher_Lifecycle_t HDW_GetSetting_Lifecycle = {HDW_DOMAIN_ID, HDW_GetSetting_CLASS_NUMBER, kFinal};

void HDW_GetSetting_Dispatch(Escher_xtUMLEvent_t* event) {
  if (event->object_instance == nullptr && event->event_number == kSweep) return sweep();
  if (event->object_instance == nullptr && event->event_number == kAnswerArrived) {
    return fetchArrived(*reinterpret_cast<const ArrivedEvent*>(event));
  }
  Escher_DispatchLifecycleEvent(HDW_GetSetting_StateMachine, HDW_GetSetting_Lifecycle, event);
}

// ---- update ----

HDW_UpdateSetting* newUpdate(i_t channel, i_t setting, i_t value, SYS_TZONE_t zone) {
  auto* x = static_cast<HDW_UpdateSetting*>(Escher_CreateInstance(HDW_DOMAIN_ID, HDW_UpdateSetting_CLASS_NUMBER));
  x->Channel = channel;
  x->Setting = setting;
  x->Value = value;
  x->Zone = zone;
  x->HasPending = false;
  x->PendingValue = 0;
  x->Tries = 0;
  x->SentAtMs = 0;
  return x;
}

void updateRequestSent(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* x = as<HDW_UpdateSetting>(self);
  x->SentAtMs = TIM_current_clock();
  ++x->Tries;
  HDW_CAN_UpdateSetting(x->Channel, x->Setting, x->Value, x->Zone);
  startSweep();
}

// The newest value written while this one waited goes out now.
void sendPending(const HDW_UpdateSetting& x) {
  if (!x.HasPending) return;
  HDW_UpdateSetting* next = newUpdate(x.Channel, x.Setting, x.PendingValue, x.Zone);
  updateRequestSent(next, nullptr);
}

void updateProcessResponse(Escher_iHandle_t self, const Escher_xtUMLEvent_t* e) {
  auto* x = as<HDW_UpdateSetting>(self);
  x->current_state = kProcessResponse;  // out of the in-flight search before the pending value goes out
  if (reinterpret_cast<const AnswerEvent*>(e)->ReceivedOk) {
    if (x->Channel == kHdwAllBoards) {
      for (i_t ch = 1; ch <= 4; ++ch) HDW_GetSetting_op_UpdateSettingCache(ch, x->Setting, x->Zone);
    } else {
      HDW_GetSetting_op_UpdateSettingCache(x->Channel, x->Setting, x->Zone);
    }
  } else {
    ACE_ERROR((LM_ERROR, "%t Channel board %d refused setting %d (zone %d)\n", x->Channel, x->Setting,
               static_cast<int>(x->Zone)));
  }
  sendPending(*x);
}

void updateReleased(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* x = as<HDW_UpdateSetting>(self);
  x->current_state = kReleased;
  ACE_ERROR((LM_ERROR, "%t Channel board %d did not confirm setting %d (zone %d) = %d: released\n", x->Channel,
             x->Setting, static_cast<int>(x->Zone), x->Value));
  sendPending(*x);
}

// A board confirms with its own channel; an update addressed to all boards completes on the first.
void updateArrived(const ArrivedEvent& a) {
  const auto zone = static_cast<SYS_TZONE_t>(a.Zone);
  HDW_UpdateSetting* x = inFlight<HDW_UpdateSetting>(HDW_UpdateSetting_CLASS_NUMBER, a.Channel, a.Setting, zone);
  if (x == nullptr) x = inFlight<HDW_UpdateSetting>(HDW_UpdateSetting_CLASS_NUMBER, kHdwAllBoards, a.Setting, zone);
  if (x != nullptr) sendAnswer(x, kUpdAnswer, 0, a.ReceivedOk);
}

const Escher_StateAction_t kUpdateActs[] = {nullptr, updateRequestSent, updateProcessResponse, updateReleased};
const Escher_StateMachine_t HDW_UpdateSetting_StateMachine = {3, 4, kExchangeMatrix, kUpdateActs, nullptr, 0};
const Escher_Lifecycle_t HDW_UpdateSetting_Lifecycle = {HDW_DOMAIN_ID, HDW_UpdateSetting_CLASS_NUMBER, kFinal};

void HDW_UpdateSetting_Dispatch(Escher_xtUMLEvent_t* event) {
  if (event->object_instance == nullptr && event->event_number == kAnswerArrived) {
    return updateArrived(*reinterpret_cast<const ArrivedEvent*>(event));
  }
  Escher_DispatchLifecycleEvent(HDW_UpdateSetting_StateMachine, HDW_UpdateSetting_Lifecycle, event);
}

Escher_SetElement_s gFetchNodes[16];
HDW_GetSetting gFetchRecords[16];
Escher_Extent_t gFetchExtent = ESCHER_EXTENT(gFetchNodes, gFetchRecords, kRequestSent);
Escher_SetElement_s gUpdateNodes[16];
HDW_UpdateSetting gUpdateRecords[16];
Escher_Extent_t gUpdateExtent = ESCHER_EXTENT(gUpdateNodes, gUpdateRecords, kRequestSent);

void postArrived(const Escher_xtUMLEventConstant_t& c, i_t channel, i_t setting, i_t value, i_t zone, bool ok) {
  auto* e = reinterpret_cast<ArrivedEvent*>(Escher_NewxtUMLEvent(nullptr, &c));
  e->Channel = channel;
  e->Setting = setting;
  e->Value = value;
  e->Zone = zone;
  e->ReceivedOk = ok;
  Escher_SendEvent(&e->header);
}

template <typename T>
int countInFlight(Escher_ClassNumber_t cls) {
  int n = 0;
  forEachInFlight<T>(cls, [&](T*) { ++n; });
  return n;
}

template <typename T>
void deleteAll(Escher_ClassNumber_t cls) {
  Escher_Extent_t* extent = Escher_ClassExtent(HDW_DOMAIN_ID, cls);
  while (extent != nullptr && extent->active.head != nullptr) {
    Escher_DeleteInstance(static_cast<Escher_iHandle_t>(extent->active.head->object), HDW_DOMAIN_ID, cls);
  }
}

}  // namespace

namespace hdw {

void registerSettingExchanges(Escher_Extent_t** classInfo, Escher_Dispatcher_t* dispatchers) {
  classInfo[HDW_GetSetting_CLASS_NUMBER] = &gFetchExtent;
  classInfo[HDW_UpdateSetting_CLASS_NUMBER] = &gUpdateExtent;
  dispatchers[HDW_GetSetting_CLASS_NUMBER] = HDW_GetSetting_Dispatch;
  dispatchers[HDW_UpdateSetting_CLASS_NUMBER] = HDW_UpdateSetting_Dispatch;
}

void clearSettingExchanges() {
  stopSweep();
  deleteAll<HDW_GetSetting>(HDW_GetSetting_CLASS_NUMBER);
  deleteAll<HDW_UpdateSetting>(HDW_UpdateSetting_CLASS_NUMBER);
}

int settingFetchesInFlight() { return countInFlight<HDW_GetSetting>(HDW_GetSetting_CLASS_NUMBER); }
int settingUpdatesInFlight() { return countInFlight<HDW_UpdateSetting>(HDW_UpdateSetting_CLASS_NUMBER); }

}  // namespace hdw

void HDW_GetSetting_op_UpdateSettingCache(i_t p_Channel, i_t p_Setting, SYS_TZONE_t p_Zone) {
  if (hdw::findChannel(p_Channel) == nullptr) return;
  if (inFlight<HDW_GetSetting>(HDW_GetSetting_CLASS_NUMBER, p_Channel, p_Setting, p_Zone) != nullptr) return;
  fetchRequestSent(newFetch(p_Channel, p_Setting, p_Zone), nullptr);
}

void HDW_UpdateSetting_op_UpdateSetting(i_t p_Channel, i_t p_Setting, i_t p_Value, SYS_TZONE_t p_Zone) {
  if (p_Channel != kHdwAllBoards && hdw::findChannel(p_Channel) == nullptr) return;
  if (HDW_UpdateSetting* x = inFlight<HDW_UpdateSetting>(HDW_UpdateSetting_CLASS_NUMBER, p_Channel, p_Setting, p_Zone)) {
    // The board gets the newest value once it has confirmed the one in flight.
    x->HasPending = true;
    x->PendingValue = p_Value;
    return;
  }
  updateRequestSent(newUpdate(p_Channel, p_Setting, p_Value, p_Zone), nullptr);
}

// Receive task, no data lock: the answer is matched on the model thread.
void HDW_CAN_SettingValue(i_t p_ChannelId, i_t p_Setting, i_t p_Value, i_t p_Zone) {
  postArrived(kGetArrived, p_ChannelId, p_Setting, p_Value, p_Zone, true);
}

void HDW_CAN_SettingReceived(i_t p_ChannelId, bool p_ReceivedOk, i_t p_Setting, i_t p_Zone) {
  postArrived(kUpdArrived, p_ChannelId, p_Setting, 0, p_Zone, p_ReceivedOk);
}
