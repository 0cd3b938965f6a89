// The periphery's single instances: the runtime pools of its state machines, their event constants,
// creation and deletion, and their entries in the domain's tables.
#include <ace/Log_Msg.h>

#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "HDW_Periphery.h"
#include "HDW_PeripheryMachines.h"

// The numbers count from 0 while the constant names count from 1, so HDW_STREAMevent1c is event
// number 0 of class 12.
#define HDW_EVENT(cls, number) {HDW_DOMAIN_ID, cls, number, 0}
const Escher_xtUMLEventConstant_t HDW_STREAMevent1c = HDW_EVENT(12, 0);
const Escher_xtUMLEventConstant_t HDW_STREAMevent2c = HDW_EVENT(12, 1);
const Escher_xtUMLEventConstant_t HDW_STREAMevent3c = HDW_EVENT(12, 2);
const Escher_xtUMLEventConstant_t HDW_STREAMevent4c = HDW_EVENT(12, 3);
const Escher_xtUMLEventConstant_t HDW_STREAMevent5c = HDW_EVENT(12, 4);
const Escher_xtUMLEventConstant_t HDW_STREAMevent6c = HDW_EVENT(12, 5);
const Escher_xtUMLEventConstant_t HDW_ANHNDevent1c = HDW_EVENT(14, 0);
const Escher_xtUMLEventConstant_t HDW_ANHNDevent2c = HDW_EVENT(14, 1);
const Escher_xtUMLEventConstant_t HDW_ANHNDevent3c = HDW_EVENT(14, 2);
const Escher_xtUMLEventConstant_t HDW_ANHNDevent4c = HDW_EVENT(14, 3);
const Escher_xtUMLEventConstant_t HDW_DIGHNDevent1c = HDW_EVENT(15, 0);
const Escher_xtUMLEventConstant_t HDW_DIGHNDevent2c = HDW_EVENT(15, 1);
const Escher_xtUMLEventConstant_t HDW_DIGHNDevent3c = HDW_EVENT(15, 2);
const Escher_xtUMLEventConstant_t HDW_DIGHNDevent4c = HDW_EVENT(15, 3);
const Escher_xtUMLEventConstant_t HDW_MBSENSHNDevent1c = HDW_EVENT(HDW_MBSENSHND_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_MBSENSHNDevent2c = HDW_EVENT(HDW_MBSENSHND_CLASS_NUMBER, 1);
#undef HDW_EVENT

namespace {

// These numbers index the class and dispatcher tables and must equal the class numbers in the
// event constants above; otherwise events would reach the wrong machine.
constexpr Escher_ClassNumber_t kStream = 12;
constexpr Escher_ClassNumber_t kAnHnd = 14;
constexpr Escher_ClassNumber_t kDigHnd = 15;
constexpr Escher_ClassNumber_t kSensHnd = HDW_MBSENSHND_CLASS_NUMBER;

// Two records each: a second start-up may create before the first set is gone.
Escher_SetElement_s gStreamNodes[2];
HDW_STREAM gStreamRecords[2];
Escher_Extent_t gStreamExtent = ESCHER_EXTENT(gStreamNodes, gStreamRecords, 1);
Escher_SetElement_s gAnNodes[2];
HDW_ANHND gAnRecords[2];
Escher_Extent_t gAnExtent = ESCHER_EXTENT(gAnNodes, gAnRecords, 1);
Escher_SetElement_s gDigNodes[2];
HDW_DIGHND gDigRecords[2];
Escher_Extent_t gDigExtent = ESCHER_EXTENT(gDigNodes, gDigRecords, 1);
Escher_SetElement_s gSensNodes[2];
HDW_MBSENSHND gSensRecords[2];
Escher_Extent_t gSensExtent = ESCHER_EXTENT(gSensNodes, gSensRecords, 1);

// The cast is unchecked, so cls must be the number under which the extent of T is registered.
template <typename T>
T* create(Escher_ClassNumber_t cls) {
  return static_cast<T*>(Escher_CreateInstance(HDW_DOMAIN_ID, cls));
}
// Takes the pointer by reference to clear it after deletion, so a second call, or one before
// creation, does nothing.
template <typename T>
void destroy(T*& instance, Escher_ClassNumber_t cls) {
  if (instance != nullptr) Escher_DeleteInstance(instance, HDW_DOMAIN_ID, cls);
  instance = nullptr;
}

}  // namespace

namespace hdw {

// Overwrites the pointers held in the periphery without deleting what they point to, so
// clearPeriphery has to run first, as startExtensionBus does. The extents must be registered by
// then, because the instances are created by class number.
void createPeriphery() {
  Periphery& p = periphery();
  p.extBrdRecord = HDW_EXTBRD{};
  // Points into the periphery object itself, unlike the pointers below, which refer to pool
  // instances. It therefore needs no deletion.
  p.extBrd = &p.extBrdRecord;
  p.stream = create<HDW_STREAM>(kStream);
  p.stream->StreamerType = SYS_STREAMER_TYPE_NONE_e;
  p.stream->MaxStreams = p.stream->SelectedStreamNr = p.stream->CurrentStreamNr = p.stream->ErrorStatus = 0;
  p.stream->BusyStatus = false;
  p.digHnd = create<HDW_DIGHND>(kDigHnd);
  p.digHnd->delay_timer = nullptr;
  p.anHnd = create<HDW_ANHND>(kAnHnd);
  p.anHnd->delay_timer = nullptr;
  p.sensHnd = create<HDW_MBSENSHND>(kSensHnd);
  p.sensHnd->delay_timer = nullptr;
}

void clearPeriphery() {
  // The timers go first, while the handlers they belong to still exist; a later expiry would be
  // aimed at a deleted instance.
  cancelPeripheryTimers();
  Periphery& p = periphery();
  destroy(p.stream, kStream);
  destroy(p.digHnd, kDigHnd);
  destroy(p.anHnd, kAnHnd);
  destroy(p.sensHnd, kSensHnd);
  // Also resets the embedded extension-board record and the pointer to it.
  p = Periphery{};
}

void registerPeripheryMachines() {
  // The tables and the descriptor are static because the registration keeps using them after this
  // function returns.
  static Escher_Extent_t* classInfo[HDW_MAX_CLASS_NUMBERS] = {};
  // The table is indexed by class number, so it needs one place more than the highest number; the
  // copy loop below therefore runs up to and including it.
  static Escher_Dispatcher_t dispatchers[HDW_CANSupplies1_CB_CLASS_NUMBER + 1] = {};
  static Escher_DomainDescriptor_t domain = {"HDW", HDW_MAX_CLASS_NUMBERS, classInfo,
                                             HDW_CANSupplies1_CB_CLASS_NUMBER + 1, dispatchers, nullptr};
  // Keep what the domain registered so far (the CAN classes and the safety control) and add the periphery's machines.
  if (const Escher_DomainDescriptor_t* current = Escher_Domain(HDW_DOMAIN_ID)) {
    // On a repeated call the registered descriptor is already this one and there is nothing to
    // copy.
    if (current != &domain) {
      // Bounded by both sizes, since the earlier descriptor may have fewer or more classes than
      // this table.
      for (Escher_ClassNumber_t c = 0; c < current->classCount && c < HDW_MAX_CLASS_NUMBERS; ++c) {
        classInfo[c] = current->classInfo[c];
      }
      for (Escher_ClassNumber_t c = 0; c < current->dispatcherCount && c <= HDW_CANSupplies1_CB_CLASS_NUMBER; ++c) {
        dispatchers[c] = current->dispatchers[c];
      }
      // Carries over the earlier start-up function, which the new descriptor would otherwise
      // replace with null.
      domain.initialize = current->initialize;
    }
  }
  // Set after the copy, so that the periphery's entries win over whatever the earlier tables held
  // in these places.
  classInfo[kStream] = &gStreamExtent;
  classInfo[kAnHnd] = &gAnExtent;
  classInfo[kDigHnd] = &gDigExtent;
  classInfo[kSensHnd] = &gSensExtent;
  dispatchers[kStream] = HDW_STREAM_Dispatch;
  dispatchers[kAnHnd] = HDW_ANHND_Dispatch;
  dispatchers[kDigHnd] = HDW_DIGHND_Dispatch;
  dispatchers[kSensHnd] = HDW_MBSENSHND_Dispatch;
  Escher_RegisterDomain(HDW_DOMAIN_ID, &domain);
}

// The start-up's hooks: the periphery is created and the bus scanned after the channels are set up,
// and the cabinet-sensor handler starts once the safety control exists.
void startExtensionBus() {
  // Removes the instances and timers of an earlier start-up, so that this can run more than once.
  // The board scan comes after the creation, and the totals are logged last because they depend on
  // it.
  clearPeriphery();
  createPeriphery();
  HDW_BRIDGE_GetExtBoardConfig();
  ACE_DEBUG((LM_INFO, "%t Extension bus: %d boards, %d digital outputs, %d digital inputs, %d analog outputs\n",
             HDW_BRIDGE_GetTotalBoards(), HDW_BRIDGE_GetTotalDigOutChan(), HDW_BRIDGE_GetTotalDigInChan(),
             HDW_BRIDGE_GetTotalAnalogChan()));
}
void startSensorHandler() { HDW_MBSENSHND_Start(); }

}  // namespace hdw

void HDW_INTERNAL_HDW_op_DebugStoreExtBrdState(i_t p_Index) { hdw::storeExtBrdState(p_Index); }
