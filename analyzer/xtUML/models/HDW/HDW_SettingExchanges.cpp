// The fetch and update exchanges with the channel boards, of their settings (HDW_GetSetting,
// HDW_UpdateSetting) and of their data sheets (HDW_GetEDScontent, HDW_UpdateEDScontent). The receive task
// only posts a board's answer as a class event; the answer is matched against the exchanges in
// flight on the model thread. One recurring sweep, started while any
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
void HDW_CAN_EDSContentValue(i_t p_ChannelId, i_t p_EDS, i_t p_Setting, i_t p_Value);
void HDW_CAN_EDSSettingReceived(i_t p_ChannelId, i_t p_EDS, bool p_ReceivedOk, i_t p_Setting);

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
  i_t Channel, Setting, Value, Key;
  bool ReceivedOk;
};
ESCHER_EVENT_FITS(AnswerEvent);
ESCHER_EVENT_FITS(ArrivedEvent);

// The two exchange families differ only in what tells two entries of one board apart (a zone, or a
// data sheet), the messages they send and the store they fill.
struct SettingFamily {
  using Fetch = HDW_GetSetting;
  using Update = HDW_UpdateSetting;
  static constexpr Escher_ClassNumber_t kFetchClass = HDW_GetSetting_CLASS_NUMBER;
  static constexpr Escher_ClassNumber_t kUpdateClass = HDW_UpdateSetting_CLASS_NUMBER;
  static constexpr const char* kKeyName = "zone";
  template <typename X> static i_t key(const X& x) { return x.Zone; }
  template <typename X> static void setKey(X& x, i_t key) { x.Zone = static_cast<SYS_TZONE_t>(key); }
  // SYS_TZONE_NONE_e asks for any zone.
  static bool matches(i_t wanted, i_t have) { return wanted == SYS_TZONE_NONE_e || wanted == have; }
  static void sendGet(i_t ch, i_t setting, i_t key) { HDW_CAN_GetSetting(ch, setting, key); }
  static void sendUpdate(i_t ch, i_t setting, i_t value, i_t key) { HDW_CAN_UpdateSetting(ch, setting, value, key); }
  static void store(i_t ch, i_t setting, i_t key, i_t value) {
    HDW_SettingsStore_op_StoreSetting(hdw::settingsStore(ch), setting, value, static_cast<SYS_TZONE_t>(key));
  }
  static void refresh(i_t ch, i_t setting, i_t key) {
    HDW_GetSetting_op_UpdateSettingCache(ch, setting, static_cast<SYS_TZONE_t>(key));
  }
};

struct DataSheetFamily {
  using Fetch = HDW_GetEDScontent;
  using Update = HDW_UpdateEDScontent;
  static constexpr Escher_ClassNumber_t kFetchClass = HDW_GetEDScontent_CLASS_NUMBER;
  static constexpr Escher_ClassNumber_t kUpdateClass = HDW_UpdateEDScontent_CLASS_NUMBER;
  static constexpr const char* kKeyName = "data sheet";
  template <typename X> static i_t key(const X& x) { return x.EDS; }
  template <typename X> static void setKey(X& x, i_t key) { x.EDS = static_cast<SYS_EDS_TYPE_t>(key); }
  static bool matches(i_t wanted, i_t have) { return wanted == have; }
  static void sendGet(i_t ch, i_t setting, i_t key) { HDW_CAN_GetEDSContent(ch, key, setting); }
  static void sendUpdate(i_t ch, i_t setting, i_t value, i_t key) { HDW_CAN_UpdateEDSContent(ch, key, setting, value); }
  static void store(i_t ch, i_t setting, i_t key, i_t value) {
    HDW_SettingsStore_op_StoreEDScontent(hdw::settingsStore(ch), static_cast<SYS_EDS_TYPE_t>(key), setting, value);
  }
  static void refresh(i_t ch, i_t setting, i_t key) {
    HDW_GetEDScontent_op_UpdateSettingCache(ch, static_cast<SYS_EDS_TYPE_t>(key), setting);
  }
};

// The events of one family's two classes.
template <typename F>
struct Events {
  static constexpr Escher_xtUMLEventConstant_t getAnswer{HDW_DOMAIN_ID, F::kFetchClass, kAnswer, 0};
  static constexpr Escher_xtUMLEventConstant_t getRetry{HDW_DOMAIN_ID, F::kFetchClass, kRetry, 0};
  static constexpr Escher_xtUMLEventConstant_t getGiveUp{HDW_DOMAIN_ID, F::kFetchClass, kGiveUp, 0};
  static constexpr Escher_xtUMLEventConstant_t getArrived{HDW_DOMAIN_ID, F::kFetchClass, kAnswerArrived, 0};
  static constexpr Escher_xtUMLEventConstant_t updAnswer{HDW_DOMAIN_ID, F::kUpdateClass, kAnswer, 0};
  static constexpr Escher_xtUMLEventConstant_t updRetry{HDW_DOMAIN_ID, F::kUpdateClass, kRetry, 0};
  static constexpr Escher_xtUMLEventConstant_t updGiveUp{HDW_DOMAIN_ID, F::kUpdateClass, kGiveUp, 0};
  static constexpr Escher_xtUMLEventConstant_t updArrived{HDW_DOMAIN_ID, F::kUpdateClass, kAnswerArrived, 0};
};

const Escher_xtUMLEventConstant_t kSweepEvent = {HDW_DOMAIN_ID, HDW_GetSetting_CLASS_NUMBER, kSweep, 0};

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

// A request of the same channel, setting and key in flight.
template <typename F, typename T>
T* inFlight(Escher_ClassNumber_t cls, i_t channel, i_t setting, i_t key) {
  T* found = nullptr;
  forEachInFlight<T>(cls, [&](T* x) {
    if (found == nullptr && x->Channel == channel && x->Setting == setting && F::matches(key, F::key(*x))) found = x;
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

// Times out the family's overdue exchanges; returns how many are still in flight.
template <typename F>
int sweepFamily(Escher_TimeStamp_t now) {
  using E = Events<F>;
  int left = 0;
  forEachInFlight<typename F::Fetch>(F::kFetchClass, [&](typename F::Fetch* x) {
    ++left;
    if (overdue(x, now)) sendAnswer(x, x->Tries < kMaxTries ? E::getRetry : E::getGiveUp, 0, false);
  });
  forEachInFlight<typename F::Update>(F::kUpdateClass, [&](typename F::Update* x) {
    ++left;
    if (overdue(x, now)) sendAnswer(x, x->Tries < kMaxTries ? E::updRetry : E::updGiveUp, 0, false);
  });
  return left;
}

void sweep() {
  const Escher_TimeStamp_t now = TIM_current_clock();
  const int left = sweepFamily<SettingFamily>(now) + sweepFamily<DataSheetFamily>(now);
  if (left == 0) stopSweep();
}

// ---- fetch ----

template <typename F>
typename F::Fetch* newFetch(i_t channel, i_t setting, i_t key) {
  auto* x = static_cast<typename F::Fetch*>(Escher_CreateInstance(HDW_DOMAIN_ID, F::kFetchClass));
  x->Channel = channel;
  x->Setting = setting;
  F::setKey(*x, key);
  x->Tries = 0;
  x->SentAtMs = 0;
  return x;
}

template <typename F>
void fetchRequestSent(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* x = as<typename F::Fetch>(self);
  x->SentAtMs = TIM_current_clock();
  ++x->Tries;
  F::sendGet(x->Channel, x->Setting, F::key(*x));
  startSweep();
}

template <typename F>
void fetchProcessResponse(Escher_iHandle_t self, const Escher_xtUMLEvent_t* e) {
  auto* x = as<typename F::Fetch>(self);
  F::store(x->Channel, x->Setting, F::key(*x), reinterpret_cast<const AnswerEvent*>(e)->Value);
}

template <typename F>
void fetchReleased(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* x = as<typename F::Fetch>(self);
  ACE_ERROR((LM_ERROR, "%t Channel board %d did not answer the fetch of setting %d (%s %d): cached value kept\n",
             x->Channel, x->Setting, F::kKeyName, static_cast<int>(F::key(*x))));
}

template <typename F>
void fetchArrived(const ArrivedEvent& a) {
  auto* x = inFlight<F, typename F::Fetch>(F::kFetchClass, a.Channel, a.Setting, a.Key);
  if (x != nullptr) sendAnswer(x, Events<F>::getAnswer, a.Value, true);
}

const std::uint16_t kExchangeMatrix[] = {
    // create            answer              retry               give up
    ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,  // no state
    ESCHER_CANT_HAPPEN, kProcessResponse,   kRequestSent,       kReleased,           // RequestSent
    ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,  // ProcessResponse
    ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,  // Released
};
const std::uint64_t kFinal = EscherFinalState(kProcessResponse) | EscherFinalState(kReleased);

template <typename F>
struct FetchMachine {
  static constexpr Escher_StateAction_t acts[] = {nullptr, fetchRequestSent<F>, fetchProcessResponse<F>,
                                                  fetchReleased<F>};
  static constexpr Escher_StateMachine_t machine = {3, 4, kExchangeMatrix, acts, nullptr, 0};
  static constexpr Escher_Lifecycle_t lifecycle = {HDW_DOMAIN_ID, F::kFetchClass, kFinal};
};

template <typename F>
void fetchDispatch(Escher_xtUMLEvent_t* event) {
  if (event->object_instance == nullptr && event->event_number == kSweep) return sweep();
  if (event->object_instance == nullptr && event->event_number == kAnswerArrived) {
    return fetchArrived<F>(*reinterpret_cast<const ArrivedEvent*>(event));
  }
  Escher_DispatchLifecycleEvent(FetchMachine<F>::machine, FetchMachine<F>::lifecycle, event);
}

// ---- update ----

template <typename F>
typename F::Update* newUpdate(i_t channel, i_t setting, i_t value, i_t key) {
  auto* x = static_cast<typename F::Update*>(Escher_CreateInstance(HDW_DOMAIN_ID, F::kUpdateClass));
  x->Channel = channel;
  x->Setting = setting;
  x->Value = value;
  F::setKey(*x, key);
  x->HasPending = false;
  x->PendingValue = 0;
  x->Tries = 0;
  x->SentAtMs = 0;
  return x;
}

template <typename F>
void updateRequestSent(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* x = as<typename F::Update>(self);
  x->SentAtMs = TIM_current_clock();
  ++x->Tries;
  F::sendUpdate(x->Channel, x->Setting, x->Value, F::key(*x));
  startSweep();
}

// The newest value written while this one waited goes out now.
template <typename F>
void sendPending(const typename F::Update& x) {
  if (!x.HasPending) return;
  updateRequestSent<F>(newUpdate<F>(x.Channel, x.Setting, x.PendingValue, F::key(x)), nullptr);
}

template <typename F>
void updateProcessResponse(Escher_iHandle_t self, const Escher_xtUMLEvent_t* e) {
  auto* x = as<typename F::Update>(self);
  x->current_state = kProcessResponse;  // out of the in-flight search before the pending value goes out
  if (reinterpret_cast<const AnswerEvent*>(e)->ReceivedOk) {
    if (x->Channel == kHdwAllBoards) {
      for (i_t ch = 1; ch <= 4; ++ch) F::refresh(ch, x->Setting, F::key(*x));
    } else {
      F::refresh(x->Channel, x->Setting, F::key(*x));
    }
  } else {
    ACE_ERROR((LM_ERROR, "%t Channel board %d refused setting %d (%s %d)\n", x->Channel, x->Setting, F::kKeyName,
               static_cast<int>(F::key(*x))));
  }
  sendPending<F>(*x);
}

template <typename F>
void updateReleased(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* x = as<typename F::Update>(self);
  x->current_state = kReleased;
  ACE_ERROR((LM_ERROR, "%t Channel board %d did not confirm setting %d (%s %d) = %d: released\n", x->Channel,
             x->Setting, F::kKeyName, static_cast<int>(F::key(*x)), x->Value));
  sendPending<F>(*x);
}

// A board confirms with its own channel; an update addressed to all boards completes on the first.
template <typename F>
void updateArrived(const ArrivedEvent& a) {
  using U = typename F::Update;
  U* x = inFlight<F, U>(F::kUpdateClass, a.Channel, a.Setting, a.Key);
  if (x == nullptr) x = inFlight<F, U>(F::kUpdateClass, kHdwAllBoards, a.Setting, a.Key);
  if (x != nullptr) sendAnswer(x, Events<F>::updAnswer, 0, a.ReceivedOk);
}

template <typename F>
struct UpdateMachine {
  static constexpr Escher_StateAction_t acts[] = {nullptr, updateRequestSent<F>, updateProcessResponse<F>,
                                                  updateReleased<F>};
  static constexpr Escher_StateMachine_t machine = {3, 4, kExchangeMatrix, acts, nullptr, 0};
  static constexpr Escher_Lifecycle_t lifecycle = {HDW_DOMAIN_ID, F::kUpdateClass, kFinal};
};

template <typename F>
void updateDispatch(Escher_xtUMLEvent_t* event) {
  if (event->object_instance == nullptr && event->event_number == kAnswerArrived) {
    return updateArrived<F>(*reinterpret_cast<const ArrivedEvent*>(event));
  }
  Escher_DispatchLifecycleEvent(UpdateMachine<F>::machine, UpdateMachine<F>::lifecycle, event);
}

// A family's instance pools.
template <typename F>
struct Pools {
  static inline Escher_SetElement_s fetchNodes[16];
  static inline typename F::Fetch fetchRecords[16];
  static inline Escher_Extent_t fetchExtent = ESCHER_EXTENT(fetchNodes, fetchRecords, kRequestSent);
  static inline Escher_SetElement_s updateNodes[16];
  static inline typename F::Update updateRecords[16];
  static inline Escher_Extent_t updateExtent = ESCHER_EXTENT(updateNodes, updateRecords, kRequestSent);
};

void postArrived(const Escher_xtUMLEventConstant_t& c, i_t channel, i_t setting, i_t value, i_t key, bool ok) {
  auto* e = reinterpret_cast<ArrivedEvent*>(Escher_NewxtUMLEvent(nullptr, &c));
  e->Channel = channel;
  e->Setting = setting;
  e->Value = value;
  e->Key = key;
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

template <typename F>
void registerFamily(Escher_Extent_t** classInfo, Escher_Dispatcher_t* dispatchers) {
  classInfo[F::kFetchClass] = &Pools<F>::fetchExtent;
  classInfo[F::kUpdateClass] = &Pools<F>::updateExtent;
  dispatchers[F::kFetchClass] = fetchDispatch<F>;
  dispatchers[F::kUpdateClass] = updateDispatch<F>;
}

template <typename F>
void clearFamily() {
  deleteAll<typename F::Fetch>(F::kFetchClass);
  deleteAll<typename F::Update>(F::kUpdateClass);
}

// The operations of both families: start a fetch unless one is in flight; start an update, or keep
// the value for after the one in flight.
template <typename F>
void startFetch(i_t channel, i_t setting, i_t key) {
  if (hdw::findChannel(channel) == nullptr) return;
  if (inFlight<F, typename F::Fetch>(F::kFetchClass, channel, setting, key) != nullptr) return;
  fetchRequestSent<F>(newFetch<F>(channel, setting, key), nullptr);
}

// A setting for all boards needs at least one board on CAN; directly driven channels take none.
bool anyBoard() {
  for (i_t ch = 1; ch <= 4; ++ch) {
    const HDW_CHAN* chan = hdw::findChannel(ch);
    if (chan != nullptr && chan->UsedAsProxy) return true;
  }
  return false;
}

template <typename F>
void startUpdate(i_t channel, i_t setting, i_t value, i_t key) {
  if (channel == kHdwAllBoards ? !anyBoard() : hdw::findChannel(channel) == nullptr) return;
  if (auto* x = inFlight<F, typename F::Update>(F::kUpdateClass, channel, setting, key)) {
    // The board gets the newest value once it has confirmed the one in flight.
    x->HasPending = true;
    x->PendingValue = value;
    return;
  }
  updateRequestSent<F>(newUpdate<F>(channel, setting, value, key), nullptr);
}

bool validSheet(i_t type) { return type >= SYS_EDS_TYPE_EDS_CCB_e && type <= SYS_EDS_TYPE_EDS_REF_e; }

}  // namespace

namespace hdw {

void registerSettingExchanges(Escher_Extent_t** classInfo, Escher_Dispatcher_t* dispatchers) {
  registerFamily<SettingFamily>(classInfo, dispatchers);
  registerFamily<DataSheetFamily>(classInfo, dispatchers);
}

void clearSettingExchanges() {
  stopSweep();
  clearFamily<SettingFamily>();
  clearFamily<DataSheetFamily>();
}

int settingFetchesInFlight() { return countInFlight<HDW_GetSetting>(HDW_GetSetting_CLASS_NUMBER); }
int settingUpdatesInFlight() { return countInFlight<HDW_UpdateSetting>(HDW_UpdateSetting_CLASS_NUMBER); }
int dataSheetFetchesInFlight() { return countInFlight<HDW_GetEDScontent>(HDW_GetEDScontent_CLASS_NUMBER); }
int dataSheetUpdatesInFlight() { return countInFlight<HDW_UpdateEDScontent>(HDW_UpdateEDScontent_CLASS_NUMBER); }

bool dataSheetWriteWaiting(i_t channel, SYS_EDS_TYPE_t sheet, i_t setting, i_t* value) {
  const auto* x = inFlight<DataSheetFamily, HDW_UpdateEDScontent>(HDW_UpdateEDScontent_CLASS_NUMBER, channel,
                                                                   setting, sheet);
  if (x == nullptr) return false;
  *value = x->HasPending ? x->PendingValue : x->Value;
  return true;
}

}  // namespace hdw

void HDW_GetSetting_op_UpdateSettingCache(i_t p_Channel, i_t p_Setting, SYS_TZONE_t p_Zone) {
  startFetch<SettingFamily>(p_Channel, p_Setting, p_Zone);
}

void HDW_UpdateSetting_op_UpdateSetting(i_t p_Channel, i_t p_Setting, i_t p_Value, SYS_TZONE_t p_Zone) {
  startUpdate<SettingFamily>(p_Channel, p_Setting, p_Value, p_Zone);
}

void HDW_GetEDScontent_op_UpdateSettingCache(i_t p_Channel, SYS_EDS_TYPE_t p_EDS, i_t p_Setting) {
  if (validSheet(p_EDS)) startFetch<DataSheetFamily>(p_Channel, p_Setting, p_EDS);
}

void HDW_UpdateEDScontent_op_UpdateSetting(i_t p_Channel, SYS_EDS_TYPE_t p_EDS, i_t p_Setting, i_t p_Value) {
  if (validSheet(p_EDS)) startUpdate<DataSheetFamily>(p_Channel, p_Setting, p_Value, p_EDS);
}

// Receive task, no data lock: the answer is matched on the model thread.
void HDW_CAN_SettingValue(i_t p_ChannelId, i_t p_Setting, i_t p_Value, i_t p_Zone) {
  postArrived(Events<SettingFamily>::getArrived, p_ChannelId, p_Setting, p_Value, p_Zone, true);
}

void HDW_CAN_SettingReceived(i_t p_ChannelId, bool p_ReceivedOk, i_t p_Setting, i_t p_Zone) {
  postArrived(Events<SettingFamily>::updArrived, p_ChannelId, p_Setting, 0, p_Zone, p_ReceivedOk);
}

void HDW_CAN_EDSContentValue(i_t p_ChannelId, i_t p_EDS, i_t p_Setting, i_t p_Value) {
  postArrived(Events<DataSheetFamily>::getArrived, p_ChannelId, p_Setting, p_Value, p_EDS, true);
}

void HDW_CAN_EDSSettingReceived(i_t p_ChannelId, i_t p_EDS, bool p_ReceivedOk, i_t p_Setting) {
  postArrived(Events<DataSheetFamily>::updArrived, p_ChannelId, p_Setting, 0, p_EDS, p_ReceivedOk);
}
