// Channel operations for both kinds of channel (a CAN channel answers from its board records, a
// directly driven one from its channel record and the IO controller), and the run hand-shakes sent
// to the boards as status requests.
#include <ace/Log_Msg.h>

#include "HDW_BoardClasses.h"
#include "HDW_Bridge.h"
#include "HDW_CanClasses.h"
#include "HDW_Classes.h"
#include "HDW_ProxyOperations.h"

namespace {

// Doubles as the test for the kind of channel: a null result sends the getters below to their
// fallback value or to the directly driven branch, so the board records are never looked up for a
// channel that is not a CAN channel.
const HDW_CanMessages* board(i_t channel) { return hdw::isProxyChannel(channel) ? hdw::canMessages(channel) : nullptr; }

// Common exit of the run hand-shakes. A number that findChannel does not know is dropped without a
// log line; kHdwAllBoards is let past that check because it addresses the boards together and has
// no channel record to find.
void statusRequest(i_t channel, i_t cleaningTime, SYS_CHANNEL_STATUS_REQUEST_t request) {
  if (channel != kHdwAllBoards && hdw::findChannel(channel) == nullptr) return;
  HDW_CAN_StatusRequest(channel, cleaningTime, request);
}

// The message carries all eight outputs at once, so a caller changes one field of the stored
// record and passes the whole record. The other outputs then go out again with their stored values
// instead of being reset.
void sendOpenLoop(i_t channel, const HDW_OpenLoopControl& o) {
  HDW_CAN_OpenLoopControl(channel, o.ColumnDetectorTLHeaterPWM, o.ColumnHeaterPWM, o.FanPWM, o.FlushValveOpen,
                          o.InValvePWM, o.InjectorColumnTLHeaterPWM, o.InjectorHeaterPWM, o.OutValvePWM);
}

// One method field of a CAN channel's prepared method; refused when the field cannot carry it.
template <typename F>
void methodField(i_t channel, const char* message, const char* field, i_t value, F set) {
  // Leaves before the range check, so a directly driven channel is ignored without a log line.
  if (!hdw::isProxyChannel(channel)) return;
  // The check comes before the prepared method is touched: a refused value changes no field and
  // causes no download. The message and field names select the limits, so they must match the
  // field that the setter writes.
  if (!hdw::fitsMethodField(message, field, value)) {
    ACE_ERROR((LM_ERROR, "%t Channel board %d: %s %d does not fit the method, kept the old value\n", channel, field,
               value));
    return;
  }
  // The prepared method is fetched, changed in place and then sent as a whole parameter set, so
  // fields set by earlier calls stay as they were.
  HDW_SendMethod* m = HDW_SendMethod_op_AssureR14ObjectAvailable(channel);
  set(*m);
  HDW_SendMethod_op_SendParameter(m);
}

// The same field on every CAN channel, each with its own download.
template <typename F>
void everyBoard(const char* message, const char* field, i_t value, F set) {
  // The range is checked again for each CAN channel, so with three of them a value that does not
  // fit is logged three times and no board gets it. Directly driven channels are skipped.
  for (const HDW_CHAN& chan : hdw::records().channels) {
    if (chan.UsedAsProxy) methodField(chan.ChannelID, message, field, value, set);
  }
}

// Turns the board's setting code into the gas type. Code 2 gives nitrogen, for example; codes
// outside 1 to 3 fall back to helium, so the caller gets a valid gas for an unexpected code too.
SYS_CARRIER_GAS_TYPE_t gasOf(i_t code) {
  switch (code) {
    case 1: return SYS_CARRIER_GAS_TYPE_H2_e;
    case 2: return SYS_CARRIER_GAS_TYPE_N2_e;
    case 3: return SYS_CARRIER_GAS_TYPE_AR_e;
    default: return SYS_CARRIER_GAS_TYPE_HE_e;
  }
}

}  // namespace

// ---- run hand-shakes ----

void HDW_PROXY_RUN_PrepareForRun(i_t p_Channel) {
  statusRequest(p_Channel, 0, SYS_CHANNEL_STATUS_REQUEST_PREPARE_RUN_e);
}
void HDW_PROXY_RUN_StartInjection() { statusRequest(kHdwAllBoards, 0, SYS_CHANNEL_STATUS_REQUEST_START_INJECTION_e); }
void HDW_PROXY_RUN_StartMonitor(i_t p_Channel) {
  statusRequest(p_Channel, 0, SYS_CHANNEL_STATUS_REQUEST_START_MONITOR_e);
}
void HDW_PROXY_RUN_StartFlush(i_t p_Channel) { statusRequest(p_Channel, 0, SYS_CHANNEL_STATUS_REQUEST_START_FLUSH_e); }
void HDW_PROXY_RUN_StartClean(i_t p_Channel, i_t p_Minutes) {
  // Both limits are accepted: 0 and 255 pass, while 256 would need a ninth bit. The refusal comes
  // before the channel lookup, so it is logged even when the channel does not exist.
  if (p_Minutes < 0 || p_Minutes > 255) {  // the request's cleaning time has eight bits
    ACE_ERROR((LM_ERROR, "%t Channel board %d: cleaning time %d min refused\n", p_Channel, p_Minutes));
    return;
  }
  statusRequest(p_Channel, p_Minutes, SYS_CHANNEL_STATUS_REQUEST_START_CLEAN_e);
}
void HDW_PROXY_RUN_Abort(i_t p_Channel) { statusRequest(p_Channel, 0, SYS_CHANNEL_STATUS_REQUEST_ABORT_e); }
void HDW_PROXY_RUN_EnableControl(i_t p_Channel, bool p_Enable) {
  // One flag selects between two separate requests; both go through the same channel check as the
  // other hand-shakes.
  statusRequest(p_Channel, 0, p_Enable ? SYS_CHANNEL_STATUS_REQUEST_ENABLE_e : SYS_CHANNEL_STATUS_REQUEST_DISABLE_e);
}
void HDW_PROXY_RUN_EndRun(i_t) {}

// ---- channel operations ----

bool HDW_CHANNEL_GetChannelIsProxy(i_t p_Channel) { return hdw::isProxyChannel(p_Channel); }
bool HDW_CHANNEL_GetChannelControllerLTMCompatible(i_t p_Channel) { return hdw::isProxyChannel(p_Channel); }
bool HDW_CHANNEL_GetColumnLTMCompatible(i_t p_Channel) {
  // The proxy test comes first, so the setting cache is not asked about a directly driven channel.
  // Only a cached value of exactly 1 counts as compatible; any other value reads as false.
  return hdw::isProxyChannel(p_Channel) &&
         HDW_GetSetting_op_GetCachedSetting(p_Channel, SYS_CHANNEL_SETTING_ColumnLTMCompatible_e, SYS_TZONE_NONE_e) == 1;
}
bool HDW_CHANNEL_GetAnalyticalModuleLTMCompatible(i_t p_Channel) {
  return hdw::isProxyChannel(p_Channel) &&
         HDW_GetSetting_op_GetCachedSetting(p_Channel, SYS_CHANNEL_SETTING_AmiLTMCompatible_e, SYS_TZONE_NONE_e) == 1;
}
SYS_CARRIER_GAS_TYPE_t HDW_CHANNEL_GetCarrierGas(i_t p_Channel) {
  // A directly driven channel has no gas setting to read here and reports helium, the same answer
  // as an unexpected code gets in gasOf.
  if (!hdw::isProxyChannel(p_Channel)) return SYS_CARRIER_GAS_TYPE_HE_e;
  return gasOf(HDW_GetSetting_op_GetCachedSetting(p_Channel, SYS_CHANNEL_SETTING_CarrierGas_e, SYS_TZONE_NONE_e));
}
bool HDW_CHANNEL_SetCarrierGas(i_t p_Channel, SYS_CARRIER_GAS_TYPE_t p_Gas) {
  if (!hdw::isProxyChannel(p_Channel)) return false;
  // The gas type is translated to the board's own code before the update is handed on. The true
  // returned afterwards means that the channel is a CAN channel, not that the board has taken the
  // setting over.
  HDW_UpdateSetting_op_UpdateSetting(p_Channel, SYS_CHANNEL_SETTING_CarrierGas_e, hdw::carrierGasSettingCode(p_Gas),
                                     SYS_TZONE_NONE_e);
  return true;
}
r_t HDW_CHANNEL_GetAmbientTemperature(i_t p_Channel) {
  const HDW_CanMessages* m = board(p_Channel);
  // The record holds hundredths of a degree: 2534 becomes 25.34. Without board records the answer
  // is -1.0.
  return m != nullptr ? m->injectorHeater.AmbientTemp / 100.0 : -1.0;
}
i_t HDW_CHANNEL_GetFanPWMSetting(i_t p_Channel) {
  const HDW_CanMessages* m = board(p_Channel);
  // Without board records the fan reads 0, unlike the heater and valve getters, which answer -1.
  return m != nullptr ? m->columnHeater.FanPWM : 0;
}
bool HDW_CHANNEL_GetLTMPowerDetected(i_t p_Channel) {
  const HDW_CanMessages* m = board(p_Channel);
  return m != nullptr && m->channelState.Supply48Vready;
}
bool HDW_CHANNEL_GetOpenLoopControl(i_t p_Channel) {
  const HDW_CanMessages* m = board(p_Channel);
  // Judged by the channel state in the board records, not by the last request made through
  // HDW_CHANNEL_SetOpenLoopControl.
  return m != nullptr && m->channelState.ChannelState.ReadyState == SYS_CHANNEL_STATUS_OPENLOOP_CONTROL_e;
}
i_t HDW_CHANNEL_GetTime(i_t p_Channel) {
  const HDW_CanMessages* m = board(p_Channel);
  return m != nullptr ? m->detectorReading.Timestamp : 0;
}
SYS_sdt_CHANNEL_STATE HDW_CHANNEL_GetReadyState(i_t p_Channel) {
  const HDW_CanMessages* m = board(p_Channel);
  // A channel without board records reports the error state with -1 as its second value, so it
  // cannot be mistaken for a ready one.
  return m != nullptr ? m->channelState.ChannelState : SYS_sdt_CHANNEL_STATE{SYS_CHANNEL_STATUS_ERROR_e, -1};
}
SYS_sdt_READY_STATE_COMPONENTS HDW_CHANNEL_GetState(i_t p_Channel) {
  // Every component starts as not ready, and that is also the full answer for a channel without
  // board records.
  SYS_sdt_READY_STATE_COMPONENTS out{false, false, false, false, false, false, false};
  if (const HDW_CanMessages* m = board(p_Channel)) {
    const HDW_CANChannelState& s = m->channelState;
    out.Pressure = s.PressureReady;
    out.InjectorTemperature = s.InjectorTempReady;
    out.ColumnTemperature = s.ColumnTempReady;
    out.Detector = s.DetectorReady;
    out.PowerSupplies = s.PowerReady;
    out.InjColTransferLineTemperature = s.InjectorColumnTLReady;
    out.ColDetTransferLineTemperature = s.ColumnDetectorTLReady;
  }
  return out;
}

// For a CAN channel the switch always returns, so a zone outside its four heaters gives -1 and
// never reaches the zone records of the directly driven channels.
i_t HDW_CHANNEL_GetHeaterPWMSetting(i_t p_Channel, SYS_TZONE_t p_Zone) {
  if (const HDW_CanMessages* m = board(p_Channel)) {
    switch (p_Zone) {
      case SYS_TZONE_COLUMN_e: return m->columnHeater.HeaterPWM;
      case SYS_TZONE_INJECTOR_e: return m->injectorHeater.HeaterPWM;
      case SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e: return m->injColHeater.HeaterPWM;
      case SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e: return m->colDetHeater.HeaterPWM;
      default: return -1;
    }
  }
  const HDW_TemperatureZone* z = hdw::findZone(p_Channel, p_Zone);
  // Both the zone record and a directly driven channel must exist; if either is missing the answer
  // is -1.
  return z != nullptr && hdw::findDirectChannel(p_Channel) != nullptr ? z->DutyCycle : -1;
}

i_t HDW_CHANNEL_GetValvePWMSetting(i_t p_Channel, bool p_InValve) {
  if (const HDW_CanMessages* m = board(p_Channel)) {
    return p_InValve ? m->pressureControl.InValvePWM : m->pressureControl.OutValvePWM;
  }
  const HDW_CHAN* chan = hdw::findDirectChannel(p_Channel);
  if (chan == nullptr) return -1;
  return p_InValve ? chan->InValvePWMValue : chan->OutValvePWMValue;
}

bool HDW_CHANNEL_GetValveFlushOpen(i_t p_Channel) {
  if (const HDW_CanMessages* m = board(p_Channel)) return m->pressureControl.FlushValveActive;
  const HDW_CHAN* chan = hdw::findDirectChannel(p_Channel);
  // The vent valve of a directly driven channel takes the part of the flush valve on a board. An
  // unknown channel reads as closed.
  return chan != nullptr && chan->VentValveOpen;
}

r_t HDW_CHANNEL_GetVoltage(i_t p_Channel, SYS_VOLTAGE_LINE_t p_Line) {
  if (const HDW_CanMessages* m = board(p_Channel)) {
    const HDW_CANSupplies1& s1 = m->supplies1;
    const HDW_CANSupplies2& s2 = m->supplies2;
    switch (p_Line) {
      // Board supplies are recorded in thousandths of a volt: 5012 becomes 5.012. The directly
      // driven branch further down returns its channel record values without scaling.
      case SYS_VOLTAGE_LINE_SUPPLY5V_e: return s1.Supply5V / 1000.0;
      case SYS_VOLTAGE_LINE_SUPPLY5V25_e: return s2.Supply5V25 / 1000.0;
      case SYS_VOLTAGE_LINE_REFERENCE5V_e: return s1.Reference5V / 1000.0;
      case SYS_VOLTAGE_LINE_REFERENCE10V_e: return s1.Reference10V / 1000.0;
      case SYS_VOLTAGE_LINE_HEATER_e: return s2.SupplyHeater / 1000.0;
      case SYS_VOLTAGE_LINE_VALVE_e: return s2.SupplyValve / 1000.0;
      case SYS_VOLTAGE_LINE_SUPPLY48V_e: return s2.Supply48V / 1000.0;
      case SYS_VOLTAGE_LINE_REFERENCE0V_e: return s1.Reference0V / 1000.0;
      default: return -1.0;
    }
  }
  const HDW_CHAN* chan = hdw::findDirectChannel(p_Channel);
  if (chan == nullptr) return -1.0;
  switch (p_Line) {
    case SYS_VOLTAGE_LINE_SUPPLY5V_e: return chan->Channel5VoltSupply;
    case SYS_VOLTAGE_LINE_SUPPLY5V25_e: return chan->Channel5_25VoltSupply;
    case SYS_VOLTAGE_LINE_REFERENCE5V_e: return chan->Channel5VoltReference;
    case SYS_VOLTAGE_LINE_REFERENCE10V_e: return chan->Channel10VoltReference;
    case SYS_VOLTAGE_LINE_HEATER_e: return chan->ChannelHeaterSupply;
    case SYS_VOLTAGE_LINE_VALVE_e: return chan->ChannelValveSupply;
    // A directly driven channel answers 0.0 for the 48 V line, which differs from the -1.0 given
    // for an unknown line or channel.
    case SYS_VOLTAGE_LINE_SUPPLY48V_e: return 0.0;
    case SYS_VOLTAGE_LINE_REFERENCE0V_e: {
      const auto& amux = hdw::records().amux;
      // The zero reference comes from the shared amux record, not the channel record. It has one
      // value for each of channels 1 to 4; without the record, or for another channel number, the
      // answer is -1.0.
      if (!amux) return -1.0;
      switch (p_Channel) {
        case 1: return amux->Offset_S1;
        case 2: return amux->Offset_S2;
        case 3: return amux->Offset_S3;
        case 4: return amux->Offset_S4;
        default: return -1.0;
      }
    }
    default: return -1.0;
  }
}

void HDW_CHANNEL_GetMessageList(i_t p_Channel, SYS_MSG_t* p_List) { HDW_CAN_GetMessageList(p_Channel, p_List); }

bool HDW_CHANNEL_SetHeaterPWMSetting(i_t p_Channel, i_t p_Value, SYS_TZONE_t p_Zone) {
  if (hdw::isProxyChannel(p_Channel)) {
    // The pointer is used without a null test, so this branch relies on every CAN channel having
    // an open loop record.
    HDW_OpenLoopControl* o = hdw::openLoopControl(p_Channel);
    switch (p_Zone) {
      case SYS_TZONE_COLUMN_e: o->ColumnHeaterPWM = p_Value; return true;
      case SYS_TZONE_INJECTOR_e: o->InjectorHeaterPWM = p_Value; return true;
      case SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e: o->InjectorColumnTLHeaterPWM = p_Value; return true;
      case SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e: o->ColumnDetectorTLHeaterPWM = p_Value; return true;
      default: return false;
    }
  }
  // Needed for the inlet zones as well: their calls take no channel number, so the inlet heaters
  // are common to the channels, yet the caller must still name a directly driven one.
  if (hdw::findDirectChannel(p_Channel) == nullptr) return false;
  const r_t duty = static_cast<r_t>(p_Value);
  switch (p_Zone) {
    case SYS_TZONE_INLET1_e: HDW_TemperatureBridge_op_SetInletHeater1DutyCycle(duty); return true;
    case SYS_TZONE_INLET2_e: HDW_TemperatureBridge_op_SetInletHeater2DutyCycle(duty); return true;
    case SYS_TZONE_COLUMN_e: HDW_TemperatureBridge_op_SetColumnHeaterDutyCycle(p_Channel, duty); return true;
    case SYS_TZONE_INJECTOR_e: HDW_TemperatureBridge_op_SetInjectorHeaterDutyCycle(p_Channel, duty); return true;
    case SYS_TZONE_HEATER1_e: HDW_TemperatureBridge_op_SetSpareHeater1DutyCycle(p_Channel, duty); return true;
    case SYS_TZONE_HEATER2_e: HDW_TemperatureBridge_op_SetSpareHeater2DutyCycle(p_Channel, duty); return true;
    default: return false;
  }
}

bool HDW_CHANNEL_SetValvePWMSetting(i_t p_Channel, bool p_InValve, i_t p_Value) {
  if (hdw::isProxyChannel(p_Channel)) {
    // The conditional expression selects the field itself, so the assignment changes one valve in
    // the stored record and leaves the other as it was.
    HDW_OpenLoopControl* o = hdw::openLoopControl(p_Channel);
    (p_InValve ? o->InValvePWM : o->OutValvePWM) = p_Value;
    sendOpenLoop(p_Channel, *o);
    return true;
  }
  if (hdw::findDirectChannel(p_Channel) == nullptr) return false;
  if (p_InValve) {
    HDW_PressureBridge_op_ModulateEGCInValve(p_Channel, p_Value);
  } else {
    HDW_PressureBridge_op_ModulateEGCOutValve(p_Channel, p_Value);
  }
  return true;
}

bool HDW_CHANNEL_SetValveFlushOpen(i_t p_Channel, bool p_Open) {
  if (hdw::isProxyChannel(p_Channel)) {
    HDW_OpenLoopControl* o = hdw::openLoopControl(p_Channel);
    // Stored before sending, so later valve or fan changes repeat this flush position instead of
    // undoing it.
    o->FlushValveOpen = p_Open;
    sendOpenLoop(p_Channel, *o);
    return true;
  }
  if (hdw::findDirectChannel(p_Channel) == nullptr) return false;
  if (p_Open) {
    HDW_PressureBridge_op_OpenEGCVentValve(p_Channel);
  } else {
    HDW_PressureBridge_op_CloseEGCVentValve(p_Channel);
  }
  return true;
}

bool HDW_CHANNEL_SetFanPWMSetting(i_t p_Channel, i_t p_Value) {
  // Fan control exists here for CAN channels only; for others the call reports false and changes
  // nothing.
  if (!hdw::isProxyChannel(p_Channel)) return false;
  HDW_OpenLoopControl* o = hdw::openLoopControl(p_Channel);
  o->FanPWM = p_Value;
  sendOpenLoop(p_Channel, *o);
  return true;
}

bool HDW_CHANNEL_SetOpenLoopControl(i_t p_Channel, bool p_Enable) {
  if (!hdw::isProxyChannel(p_Channel)) return false;
  if (p_Enable) {
    HDW_CAN_StatusRequest(p_Channel, 0, SYS_CHANNEL_STATUS_REQUEST_OPENLOOP_CONTROL_e);
  } else if (HDW_CHANNEL_GetOpenLoopControl(p_Channel)) {
    HDW_CAN_StatusRequest(p_Channel, 0, SYS_CHANNEL_STATUS_REQUEST_ENABLE_e);
  }
  return true;
}

void HDW_CHANNEL_SetChannelDetectorEnabled(i_t p_Channel, bool p_Value) {
  // The flag is passed as 1 or 0 for the range check, while the setter stores the bool itself.
  methodField(p_Channel, "SetMethodSetpoints", "DetectorEnabled", p_Value ? 1 : 0,
              [&](HDW_SendMethod& m) { m.DetectorEnabled = p_Value; });
}
void HDW_CHANNEL_SetChannelInjectionTime(i_t p_Channel, i_t p_Value) {
  // The setter captures by reference, which holds because methodField runs it before returning and
  // does not keep it.
  methodField(p_Channel, "SetMethodTimes", "InjectionTime", p_Value, [&](HDW_SendMethod& m) { m.InjectionTime = p_Value; });
}
void HDW_CHANNEL_SetChannelBackflushTime(i_t p_Channel, i_t p_Ms) {
  methodField(p_Channel, "SetMethodTimes", "BackflushTime", p_Ms, [&](HDW_SendMethod& m) { m.BackflushTime = p_Ms; });
}
void HDW_CHANNEL_SetChannelPostSwitchValveDelayTime(i_t p_Channel, i_t p_Ms) {
  methodField(p_Channel, "SetMethodTimes", "PostSwitchValveTime", p_Ms,
              [&](HDW_SendMethod& m) { m.PostSwitchValveTime = p_Ms; });
}
void HDW_CHANNEL_SetSystemSamplingTime(i_t p_Seconds) {
  // System times have no channel argument: the value is written into the prepared method of each
  // CAN channel, with one download per board.
  everyBoard("SetMethodSystemTimes", "SamplingTime", p_Seconds, [&](HDW_SendMethod& m) { m.SamplingTime = p_Seconds; });
}
void HDW_CHANNEL_SetSystemEquilibrationTime(i_t p_Time) {
  everyBoard("SetMethodSystemTimes", "EquilibrationTime", p_Time,
             [&](HDW_SendMethod& m) { m.EquilibrationTime = p_Time; });
}
void HDW_CHANNEL_SetSystemPressurizingTime(i_t p_Time) {
  everyBoard("SetMethodSystemTimes", "PressurizingTime", p_Time,
             [&](HDW_SendMethod& m) { m.PressurizingTime = p_Time; });
}
void HDW_CHANNEL_SetSystemContinuousFlowEnabled(bool p_Value) {
  everyBoard("SetMethodSetpoints", "ContinuousFlowEnabled", p_Value ? 1 : 0,
             [&](HDW_SendMethod& m) { m.ContinuousFlowEnabled = p_Value; });
}
