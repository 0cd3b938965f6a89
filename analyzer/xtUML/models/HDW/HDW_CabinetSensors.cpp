// The cabinet: every 10 s the sensor handler takes the means of the mainboard's temperature and
// pressure sensor, compares them with the safety control's alarm limits and hands them to the
// instrument domain; the domain's safety control holds the contactor off while an alarm is active.
#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "HDW_Periphery.h"
#include "HDW_PeripheryMachines.h"
#include "InstrumentServices.h"
#include "MainboardSensors.h"
#include "OsifBridge.h"

namespace {

using hdw::periphery;

constexpr i_t kPressureSlot = 14;      // pseudo-slots of the cabinet values' fault counters
constexpr i_t kTemperatureSlot = 113;
constexpr i_t kAlarmPasses = 10;
constexpr i_t kRestartErrorCode = 20000;  // critical and fatal codes

void sendSafety(const Escher_xtUMLEventConstant_t& constant) {
  if (HDW_SAFECTRL* s = hdw::records().safeCtrl) Escher_SendEvent(Escher_NewxtUMLEvent(s, &constant));
}

void checkPressure(HDW_SAFECTRL& s, r_t p) {
  if (p > s.UpperPressureAlarm) {
    if (HDW_INTERNAL_HDW_op_IsADCfault(kPressureSlot, 0, kAlarmPasses, SYS_MSG_NO_MESSAGE_e, false)) {
      s.PressureAlarmStatus = true;
      if (!s.AlarmStatus) sendSafety(HDW_SAFECTRLevent1c);
    }
  } else if (p < s.LowerPressureAlarm) {
    s.PressureAlarmStatus = false;
    if (s.AlarmStatus && !s.TempAlarmStatus) sendSafety(HDW_SAFECTRLevent2c);
  } else {
    HDW_INTERNAL_HDW_op_ResetADCfault(kPressureSlot, 0);
  }
}

void checkTemperature(HDW_SAFECTRL& s, i_t t) {
  if (t > s.UpperTempAlarm) {
    if (HDW_INTERNAL_HDW_op_IsADCfault(kTemperatureSlot, 0, kAlarmPasses, SYS_MSG_NO_MESSAGE_e, false)) {
      s.TempAlarmStatus = true;
      if (!s.AlarmStatus) sendSafety(HDW_SAFECTRLevent1c);
    }
  } else if (t < s.LowerTempAlarm) {
    s.TempAlarmStatus = false;
    if (s.AlarmStatus && !s.PressureAlarmStatus) {
      sendSafety(HDW_SAFECTRLevent2c);
      // An instrument that failed in the heat starts afresh once the cabinet has cooled down.
      if (GC_BRIDGE_ReadErrorCodeStatus() >= kRestartErrorCode) OSIF_RestartMPU();
    }
  } else {
    HDW_INTERNAL_HDW_op_ResetADCfault(kTemperatureSlot, 0);
  }
}

// --- sensor handler: 1 created, 2 reading (its action runs on every entry)
void sensCreated(Escher_iHandle_t, const Escher_xtUMLEvent_t*) {}
void sensReading(Escher_iHandle_t instance, const Escher_xtUMLEvent_t*) {
  auto* self = static_cast<HDW_MBSENSHND*>(instance);
  const r_t p = HDW_Realized_AmbientPressure();
  const i_t t = HDW_Realized_AmbientTemperature();
  HDW_SAFECTRL* safety = hdw::records().safeCtrl;
  if (safety != nullptr) checkPressure(*safety, p);
  GC_BRIDGE_AcceptCabinetPressure(p);
  if (safety != nullptr) checkTemperature(*safety, t);
  GC_BRIDGE_AcceptCabinetTemp(t);
  self->delay_timer = TIM_timer_start(Escher_NewxtUMLEvent(self, &HDW_MBSENSHNDevent1c), hdw::kSensorHandlerPassUs);
}
enum { SENS_CREATED = 1, SENS_READING = 2 };
const std::uint16_t kSensMatrix[] = {
    // timer            start
    ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,  // no state
    ESCHER_CANT_HAPPEN, SENS_READING,        // created
    SENS_READING,       ESCHER_CANT_HAPPEN,  // reading
};
const Escher_StateAction_t kSensActs[] = {nullptr, sensCreated, sensReading};
const Escher_StateMachine_t kSensMachine = {2, 2, kSensMatrix, kSensActs, nullptr, 0};

}  // namespace

void HDW_MBSENSHND_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kSensMachine, event); }

void HDW_MBSENSHND_Start() {
  if (HDW_MBSENSHND* h = periphery().sensHnd) Escher_SendEvent(Escher_NewxtUMLEvent(h, &HDW_MBSENSHNDevent2c));
}

bool HDW_SAFECTRL_ReadAlarmStatus() { return HDW_HDW_BRG_op_ReadPressureTempAlarmStatus(); }

namespace hdw {
void cancelPeripheryTimers() {
  cancelOutputTimers();
  HDW_MBSENSHND* h = periphery().sensHnd;
  if (h != nullptr && h->current_state == SENS_READING && h->delay_timer != nullptr) TIM_timer_cancel(h->delay_timer);
  if (h != nullptr) h->delay_timer = nullptr;
}
}  // namespace hdw
