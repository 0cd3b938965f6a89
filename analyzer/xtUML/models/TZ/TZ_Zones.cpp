// Zones: creation, enabling, the path of a reading (set point from the program, control step,
// presented temperature, ready band), the integer PID loop, the analytical module's fan, the
// sample-line keep-alive and the invalid-reading counters.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "LogBridges.h"
#include "TZ_Bridge.h"
#include "TZ_Classes.h"

namespace {

// Both column types use the quadratic sensor curve; the other types never read the coefficients.
bool isColumnType(SYS_TZONE_t type) { return type == SYS_TZONE_COLUMN_e || type == SYS_TZONE_COLUMN_REFERENCE_e; }

// A 64-bit sum brought back into [lo, hi].
i_t clamp64(std::int64_t v, std::int64_t lo, std::int64_t hi) {
  if (v > hi) v = hi;
  if (v < lo) v = lo;
  return static_cast<i_t>(v);
}
// Values beyond the i_t range stick at its limit instead of wrapping in the cast.
i_t clampInt32(std::int64_t v) { return clamp64(v, INT32_MIN, INT32_MAX); }

// The column sensor curve solved for the temperature of reading m.
r_t columnPresented(const TZ_ZONE* zone, r_t m) {
  const r_t a = zone->Coefficient_A, b = zone->Coefficient_B, c = zone->Coefficient_C;
  // Solves a*T*T + b*T + c = m by the root with the plus sign. A negative discriminant gives NaN,
  // which TZ_XTERNAL_op_AcceptTemperatureStatus catches beforehand. With a = 0, b = 0.5, c = 100
  // and m = 110, the line below gives 20.
  if (a != 0.0) return (-b + std::sqrt(b * b - 4.0 * a * (c - m))) / (2.0 * a);
  return (m - c) / b;
}

// The mean the averager would give with v added, without storing v.
r_t peekAverage(const TZ_AVG* avg, r_t v) {
  // The reading under test counts too, so averaging starts with the eighth one. Until then the
  // value stands for itself, as in TZ_ZONE_op_GetAveragedMeasurement.
  if (avg->NumberOfReadings + 1 < 8) return v;
  r_t sum = v;
  for (int i = 0; i < 8; ++i) {
    // The slot at CurrentIndex is the one the real averager would overwrite next, so its old value
    // is left out.
    if (i != avg->CurrentIndex) sum += avg->Idx[i];
  }
  return sum / 8.0;
}

SYS_MSG_t sensorFaultMessage(i_t zone) {
  switch (zone) {
    case SYS_TZONE_INLET1_e:
    case SYS_TZONE_INLET2_e:
      return SYS_MSG_SAMPLE_LINE_SENSOR_FAULT_e;
    case SYS_TZONE_COLUMN_e:
    case SYS_TZONE_COLUMN_REFERENCE_e:
      return SYS_MSG_CHAN_COLUMN_SENSOR_FAULT_e;
    case SYS_TZONE_INJECTOR_e:
      return SYS_MSG_CHAN_INJECTOR_SENSOR_FAULT_e;
    case SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e:
      return SYS_MSG_CHAN_INJECTOR_COLUMN_SENSOR_FAULT_e;
    case SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e:
      return SYS_MSG_CHAN_COLUMN_DETECTOR_SENSOR_FAULT_e;
    default:
      // A zone type without a message of its own reports message 0.
      return static_cast<SYS_MSG_t>(0);
  }
}

}  // namespace

// TZ_BRIDGE_InitDomain has to run first: the setup and the keep-alive are looked up here once and
// kept as pointers, so records created later would not be picked up.
void TZ_BRIDGE_CreateZone(i_t p_Channel, i_t p_CleaningTemperature, i_t p_Coefficient_A, i_t p_Coefficient_B,
                          i_t p_Coefficient_C, bool p_ControlloopIsInAMI, bool p_IsProxy, r_t p_ReadyErrorAllowed,
                          SYS_TZONE_t p_Type) {
  // Zones of one channel share its record; only the first of them creates it.
  if (TZ_findChannel(p_Channel) == nullptr) TZ_create<TZ_Channel>(TZ_CHANNEL_CLASS_NUMBER)->Channel = p_Channel;
  auto* zone = TZ_create<TZ_ZONE>(TZ_ZONE_CLASS_NUMBER);
  zone->DebugState = 0;
  zone->Channel = p_Channel;
  // The setup copies the type; a type without a setup keeps its own and never runs its loop.
  zone->setup = TZ_findSpec(p_Type);
  zone->ZoneType = p_Type;
  auto* disabled = TZ_create<TZ_DisabledZone>(TZ_DISABLEDZONE_CLASS_NUMBER);
  disabled->Channel = p_Channel;
  disabled->ZoneType = p_Type;
  disabled->zone = zone;
  // A new zone starts in its disabled part, linked in both directions. The enabled part stays
  // unset until an event changes the state.
  zone->disabled = disabled;
  if (isColumnType(p_Type)) {
    // Coefficients arrive as integers in thousandths: 385 becomes 0.385.
    zone->Coefficient_A = p_Coefficient_A / 1000.0;
    zone->Coefficient_B = p_Coefficient_B / 1000.0;
    zone->Coefficient_C = p_Coefficient_C / 1000.0;
  }
  // Only the column itself is averaged; the reference column uses the curve without an averager.
  if (p_Type == SYS_TZONE_COLUMN_e) {
    zone->avg = TZ_create<TZ_AVG>(TZ_AVG_CLASS_NUMBER);
    zone->avg->Channel = p_Channel;
    zone->avg->ZoneType = p_Type;
  }
  zone->IsProxy = p_IsProxy;
  zone->AllowedReadyError = p_ReadyErrorAllowed;
  zone->Actual = 0;
  zone->UseRampProgram = true;
  zone->CleaningTemperature = p_CleaningTemperature;
  zone->ControlloopIsInAMI = p_ControlloopIsInAMI;
  // A zone gets either a module part or a PID part, never both. TZ_ZONE_op_TemperatureReading
  // chooses the control step by which pointer is set.
  if (p_ControlloopIsInAMI) {
    zone->ami = TZ_create<TZ_AmiControlZone>(TZ_AMICONTROLZONE_CLASS_NUMBER);
    zone->ami->zone = zone;
  } else {
    zone->pid = TZ_create<TZ_PIDZone>(TZ_PIDZONE_CLASS_NUMBER);
    zone->pid->zone = zone;
    // Only the sample line has its output repeated, so other PID zones keep this pointer null and
    // their checks skip the keep-alive.
    if (p_Type == SYS_TZONE_INLET1_e) zone->pid->keepAlive = TZ_keepAlive();
  }
  zone->program = TZ_create<TZ_RampProgram>(TZ_RAMPPROGRAM_CLASS_NUMBER);
  zone->program->zone = zone;
  // UseRampProgram is already on, so a reading may consult the program before one has been loaded;
  // its first element holds the minimal temperature.
  zone->program->RampProgram[0].Setpoint = static_cast<i_t>(TZ_MINIMAL_TEMPERATURE);
}

// One row of loop constants per zone type. Error and band are in hundredths of a degree on the
// sensor scale, so a band of 100 is 1 degree.
struct SpecRow {
  SYS_TZONE_t type;
  i_t kp, ki, kd, band, kpreset;
  bool pidMarker;
};
void TZ_BRIDGE_InitDomain() {
  static const SpecRow kSpecs[] = {
      {SYS_TZONE_INLET1_e, 64, 24, 0, 1000, 2, true},
      {SYS_TZONE_COLUMN_e, 222, 400, 4, 100, 2, true},
      {SYS_TZONE_INJECTOR_e, 200, 200, 6, 100, 2, false},
      {SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e, 200, 200, 6, 100, 2, false},
      {SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e, 200, 200, 6, 100, 2, false},
      {SYS_TZONE_COLUMN_REFERENCE_e, 0, 0, 0, 0, 0, true},
  };
  for (const SpecRow& row : kSpecs) {
    auto* setup = TZ_create<TZ_SPEC>(TZ_SPEC_CLASS_NUMBER);
    setup->ZoneType = row.type;
    setup->Kp = row.kp;
    setup->Ki = row.ki;
    setup->Kd = row.kd;
    setup->ControlBand = row.band;
    setup->Kpreset = row.kpreset;
    setup->MinIntegral = 0;
    setup->TemperUnits = 100;
    setup->MaxPower = 250;
    setup->IntegralScale = 100;
    setup->MinPower = 0;
    // 250 * 100 * 100 = 2500000, the integral that alone yields full power after the divisions by
    // IntegralScale and TemperUnits in the PID step.
    setup->MaxIntegral = setup->MaxPower * setup->IntegralScale * setup->TemperUnits;
    if (row.pidMarker) TZ_create<TZ_PIDControlSpec>(TZ_PIDCONTROLSPEC_CLASS_NUMBER)->setup = setup;
  }
  // A single record serves the whole domain, and the sample line's PID part points to it.
  auto* keepAlive = TZ_create<TZ_IOCKeepAlive>(TZ_IOCKEEPALIVE_CLASS_NUMBER);
  keepAlive->StatusCounter = 0;
  keepAlive->lastOutput = 0.0;
}

void TZ_BRIDGE_DestroyDomain() {
  // Live timers would later send events to freed records.
  TZ_forEach<TZ_EnabledZone>(TZ_ENABLEDZONE_CLASS_NUMBER, [](TZ_EnabledZone* part) {
    if (part->NotReadyTimer != nullptr) TIM_timer_cancel(part->NotReadyTimer);
    part->NotReadyTimer = nullptr;
  });
  for (Escher_ClassNumber_t cls = 0; cls < TZ_MAX_CLASS_NUMBERS; ++cls) {
    if (cls == TZ_XTERNAL_CLASS_NUMBER || cls == TZ_INTERN_CLASS_NUMBER || cls == TZ_FEEDFWCONTROLSPEC_CLASS_NUMBER) {
      continue;
    }
    Escher_Extent_t* extent = Escher_ClassExtent(TZ_DOMAIN_ID, cls);
    // The head is read afresh each time because deleting a record takes it off the active list; a
    // saved next pointer is not needed.
    while (extent != nullptr && extent->active.head != nullptr) {
      TZ_delete(extent->active.head->object, cls);
    }
  }
}

bool TZ_ZONE_isLocal(const TZ_ZONE* self) { return !self->ControlloopIsInAMI && !self->IsProxy; }

// The flag changes at once and the PID step tests it directly, while the change between enabled
// and disabled part is left to the event.
void TZ_ZONE_op_setEnabled(TZ_ZONE* self, bool p_Enabled) {
  self->Enabled = p_Enabled;
  Escher_SendEvent(Escher_NewxtUMLEvent(self, p_Enabled ? &TZ_ZONEevent1c : &TZ_ZONEevent2c));
  if (TZ_ZONE_isLocal(self)) {
    // The heater goes to 0 when enabling as well as when disabling; after enabling, the next
    // accepted reading computes the first real output.
    TZ_TEMP_HW_SetHeaterDutyCycle(self->Channel, 0.0, self->ZoneType);
    // The keep-alive repeats the last output while the zone is off: it must repeat this 0.
    if (self->pid != nullptr && self->pid->keepAlive != nullptr) {
      TZ_IOCKeepAlive_op_SampleLineOutputChanged(self->pid->keepAlive, 0.0);
    }
  }
}

bool TZ_ZONE_op_isReady(const TZ_ZONE* self) { return self->enabled != nullptr && self->enabled->ready; }

// An unknown zone gives false, so callers go on to their own lookup and return their result for a
// missing zone.
bool TZ_ZONE_op_ZoneIsProxy(i_t p_Channel, i_t p_Zone) {
  const TZ_ZONE* zone = TZ_findZone(p_Channel, p_Zone);
  return zone != nullptr && zone->IsProxy;
}

// Converts presented degrees to hundredths on the sensor scale, the unit of Setpoint and Actual.
// For the sample line, 40 degrees becomes 1.33 * 40 - 6.67 = 46.53, or about 4653.
i_t TZ_ZONE_sensorSetpoint(const TZ_ZONE* self, r_t t) {
  r_t sensor = t;
  if (self->ZoneType == SYS_TZONE_INLET1_e) {
    sensor = 1.33 * t - 6.67;
  } else if (isColumnType(self->ZoneType)) {
    sensor = self->Coefficient_A * t * t + self->Coefficient_B * t + self->Coefficient_C;
  }
  return TZ_clampToInt(sensor * 100.0);
}

// Previews the temperature TZ_ZONE_op_UpdatePresentedActual would store, but leaves the averager
// untouched, so a bad reading can be refused before it enters the mean. The two must use the same
// formulas.
r_t TZ_ZONE_presentedFor(const TZ_ZONE* self, r_t m) {
  if (self->ZoneType == SYS_TZONE_INLET1_e) return (m + 6.67) / 1.33;
  if (self->ZoneType == SYS_TZONE_COLUMN_e && self->avg != nullptr) return columnPresented(self, peekAverage(self->avg, m));
  if (isColumnType(self->ZoneType)) return columnPresented(self, m);
  return m;
}

r_t TZ_ZONE_op_GetAveragedMeasurement(TZ_ZONE* self, r_t p_rValue) {
  TZ_AVG* avg = self->avg;
  if (avg == nullptr) return p_rValue;
  // Idx is a ring of eight: after slot 7 the index returns to 0 and the oldest reading is
  // overwritten. Raw readings are returned until the ring is full, as a mean over unused slots
  // would be wrong.
  avg->Idx[avg->CurrentIndex] = p_rValue;
  avg->CurrentIndex = (avg->CurrentIndex + 1) % 8;
  if (avg->NumberOfReadings < 8) ++avg->NumberOfReadings;
  if (avg->NumberOfReadings < 8) return p_rValue;
  r_t sum = 0.0;
  for (r_t v : avg->Idx) sum += v;
  return sum / 8.0;
}

void TZ_ZONE_op_UpdatePresentedActual(TZ_ZONE* self, r_t p_ActualMeasurement) {
  r_t m = p_ActualMeasurement;
  // Averaging works on the raw sensor value, before the curve is solved.
  if (self->ZoneType == SYS_TZONE_COLUMN_e) m = TZ_ZONE_op_GetAveragedMeasurement(self, m);
  if (self->ZoneType == SYS_TZONE_INLET1_e) {
    self->PresentedActual = (m + 6.67) / 1.33;
  } else if (isColumnType(self->ZoneType)) {
    self->PresentedActual = columnPresented(self, m);
  } else {
    self->PresentedActual = m;
  }
}

void TZ_ZONE_op_setPresentedSetpoint(TZ_ZONE* self, r_t p_Setpoint) {
  const i_t sensor = TZ_ZONE_sensorSetpoint(self, p_Setpoint);
  // Compared before PresentedSetpoint is overwritten below, so the module hears only of changes.
  // The reference column's set point is never sent.
  if (self->ControlloopIsInAMI && p_Setpoint != self->PresentedSetpoint &&
      self->ZoneType != SYS_TZONE_COLUMN_REFERENCE_e) {
    TZ_TEMP_SETPOINT_SetTempSetpoint(self->Channel, sensor / 100.0, self->ZoneType);
  }
  self->Setpoint = sensor;
  self->PresentedSetpoint = p_Setpoint;
  // Has to come last, because the PID part derives its starting integral from the Setpoint just
  // stored.
  if (self->pid != nullptr) TZ_PIDZone_op_SetpointUpdated(self->pid);
}

void TZ_ZONE_op_TemperatureReading(TZ_ZONE* self, r_t p_ActualMeasurement) {
  // The program is consulted first so that the control step below already works towards the set
  // point of this moment.
  if (self->UseRampProgram && !self->ControlloopIsInAMI && self->program != nullptr) {
    const r_t sp = TZ_RampProgram_op_getSetpoint(self->program, TZ_RUN_RunTimeMsecStatus());
    if (sp != self->PresentedSetpoint) TZ_ZONE_op_setPresentedSetpoint(self, sp);
  }
  if (self->pid != nullptr) {
    // The loop gets the raw reading; the averaged and converted value serves only presentation and
    // readiness.
    TZ_PIDZone_op_setPowerOutput(self->pid, p_ActualMeasurement);
  } else if (self->ami != nullptr) {
    TZ_AmiControlZone_op_setPowerOutput(self->ami, p_ActualMeasurement, self->Setpoint / 100.0);
  }
  TZ_ZONE_op_UpdatePresentedActual(self, p_ActualMeasurement);
  // The comparison is strict: with an allowed error of 1.0, a difference of 0.9 is inside and
  // exactly 1.0 is not.
  const bool inside = self->AllowedReadyError > std::fabs(self->PresentedActual - self->PresentedSetpoint);
  if (self->enabled != nullptr) {
    Escher_SendEvent(Escher_NewxtUMLEvent(self->enabled, inside ? &TZ_EnabledZoneevent2c : &TZ_EnabledZoneevent3c));
  }
  LOG_LogTZ(self->Channel, 0.0, self->Enabled, inside, self->PresentedSetpoint, self->DebugState,
            self->PresentedActual, self->ZoneType);
}

void TZ_PIDZone_op_SetpointUpdated(TZ_PIDZone* self) {
  const TZ_ZONE* zone = self->zone;
  const TZ_SPEC* setup = zone->setup;
  if (setup == nullptr) return;
  // Estimates the integral needed to hold the new set point: a Setpoint of 5000 with Kpreset 2
  // gives (5000 - 3000) * 2 = 4000. Below 3000 it is negative, and the clamp in the PID step lifts
  // it to MinIntegral.
  self->ModeledIntegral = clampInt32((static_cast<std::int64_t>(zone->Setpoint) - 3000) * setup->Kpreset);
  // Dropping out of PID while close to the target makes the next reading enter it again and load
  // the new estimate in place of the old integral.
  if (std::llabs(static_cast<std::int64_t>(zone->Setpoint) - zone->Actual) <= setup->ControlBand) self->UsePID = false;
}

void TZ_PIDZone_op_setPowerOutput(TZ_PIDZone* self, r_t p_ActualMeasurement) {
  TZ_ZONE* zone = self->zone;
  // The previous value is saved before Actual is replaced, as the derivative needs both. Actual is
  // kept current even while the zone is off.
  const std::int64_t old = zone->Actual;
  zone->Actual = TZ_clampToInt(p_ActualMeasurement * 100.0);
  const TZ_SPEC* setup = zone->setup;
  if (!zone->Enabled || setup == nullptr) return;
  const std::int64_t e = static_cast<std::int64_t>(zone->Setpoint) - zone->Actual;
  const std::int64_t ep = static_cast<std::int64_t>(zone->Setpoint) - old;
  const std::int64_t band = setup->ControlBand;
  // PID starts within the band and ends only beyond three times the band. With a band of 100,
  // errors from 101 to 300 keep the current mode, so the loop does not flip at the edge.
  if (!self->UsePID && std::llabs(e) <= band) {
    self->UsePID = true;
    self->Integral = self->ModeledIntegral;
  } else if (self->UsePID && std::llabs(e) > 3 * band) {
    self->UsePID = false;
  }
  std::int64_t power;
  if (self->UsePID) {
    self->Integral = clamp64(self->Integral + e * setup->Ki, setup->MinIntegral, setup->MaxIntegral);
    // For the column, with Setpoint 5000, Actual going from 4940 to 4950 and an integral of 4000:
    // the integral becomes 4000 + 50 * 400 = 24000, and (240 + 50 * 222 - 10 * 4) / 100 = 113. The
    // duty is 113 * 100 / 250 = 45.2 percent. The 64-bit sums leave room for large constants.
    power = (self->Integral / setup->IntegralScale + e * setup->Kp + (e - ep) * setup->Kd) / setup->TemperUnits;
    power = clamp64(power, setup->MinPower, setup->MaxPower);
    if (self->Integral < 0) self->Integral = 0;
  } else {
    // Far from the target the heater is simply at full or minimum power, depending on the side.
    power = e > 0 ? setup->MaxPower : setup->MinPower;
  }
  const r_t duty = static_cast<r_t>(power) * 100.0 / setup->MaxPower;
  TZ_TEMP_HW_SetHeaterDutyCycle(zone->Channel, duty, zone->ZoneType);
  if (self->keepAlive != nullptr) TZ_IOCKeepAlive_op_SampleLineOutputChanged(self->keepAlive, duty);
}

void TZ_AmiControlZone_op_setPowerOutput(TZ_AmiControlZone* self, r_t p_ActualMeasurement, r_t p_ActualSetpoint) {
  if (self->zone->ZoneType != SYS_TZONE_COLUMN_e) return;
  // The fan runs at 100 only when more than 5 degrees above the set point: at a set point of 50, a
  // reading of 55.0 still gives 20. The hardware is called only when the value changes.
  const i_t fan = p_ActualMeasurement > p_ActualSetpoint + 5.0 ? 100 : 20;
  if (fan == self->LastFanOutput) return;
  TZ_TEMP_HW_SetFanPWM(0, fan);
  self->LastFanOutput = fan;
}

void TZ_IOCKeepAlive_op_SampleLineOutputChanged(TZ_IOCKeepAlive* self, r_t p_value) {
  self->lastOutput = p_value;
  self->StatusCounter = 0;
}
void TZ_IOCKeepAlive_op_SampleLineMeasurement(TZ_IOCKeepAlive* self) {
  // Channel 0 is fixed, matching the zone looked up by keepSampleLineAlive.
  TZ_TEMP_HW_SetHeaterDutyCycle(0, self->lastOutput, SYS_TZONE_INLET1_e);
}

namespace {
void keepSampleLineAlive(i_t p_Position) {
  if (p_Position != SYS_TZONE_INLET1_e) return;
  const TZ_ZONE* zone = TZ_findZone(0, SYS_TZONE_INLET1_e);
  TZ_IOCKeepAlive* keepAlive = TZ_keepAlive();
  // An enabled sample line drives its heater from its own readings, so the last output is repeated
  // only when the zone is off or absent.
  if (keepAlive != nullptr && (zone == nullptr || !zone->Enabled)) TZ_IOCKeepAlive_op_SampleLineMeasurement(keepAlive);
}
}  // namespace

void TZ_XTERNAL_op_AcceptTemperatureStatus(i_t p_Channel, r_t p_CurrentTemperature, i_t p_Position) {
  TZ_ZONE* zone = TZ_findZone(p_Channel, p_Position);
  if (zone != nullptr) {
    // A reading the sensor curve cannot turn into a temperature counts as an invalid one.
    if (!std::isfinite(p_CurrentTemperature) || !std::isfinite(TZ_ZONE_presentedFor(zone, p_CurrentTemperature))) {
      TZ_XTERNAL_op_RejectTemperature(p_Channel, p_Position);
      return;
    }
    TZ_ZONE_op_TemperatureReading(zone, p_CurrentTemperature);
    // An accepted reading clears the count, so only invalid readings in a row lead to a fault.
    TZ_INTERN_op_ResetSensorFault(p_Channel, p_Position);
    // Only channels 0 to 4 are reported upwards; a zone on another channel is still controlled.
    if (zone->Channel >= 0 && zone->Channel <= 4) {
      TZ_BRIDGE_TemperatureReading(zone->Channel, zone->PresentedActual, zone->ZoneType);
    }
  }
  // Where the keep-alive is in question the zone is the sample line, found again after the reading.
  if (p_Position == SYS_TZONE_INLET1_e) keepSampleLineAlive(p_Position);
}

void TZ_XTERNAL_op_RejectTemperature(i_t p_Channel, i_t p_Position) {
  TZ_ZONE* zone = TZ_findZone(p_Channel, p_Position);
  // Without a zone the test short-circuits, so no counter is created for unknown positions.
  if (zone != nullptr && TZ_INTERN_op_IsSensorFault(p_Channel, true, p_Position, TZ_SENSOR_FAULT_LIMIT)) {
    TZ_ZONE_op_setEnabled(zone, false);
  }
  // Runs after the possible switch-off, so for a local sample line the output repeated is the 0
  // just recorded.
  keepSampleLineAlive(p_Position);
}

// True exactly once per series, at the reading that reaches the limit: with a limit of 5, the
// fifth gives true and the sixth false. The fault is thus reported and the zone switched off only
// once.
bool TZ_INTERN_op_IsSensorFault(i_t p_Channel, bool p_ReportFault, i_t p_Zone, i_t p_limit) {
  TZ_VSENS* counter = TZ_findVSENS(p_Channel, p_Zone);
  if (counter == nullptr) {
    counter = TZ_create<TZ_VSENS>(TZ_VSENS_CLASS_NUMBER);
    counter->Channel = p_Channel;
    counter->Zone = static_cast<SYS_TZONE_t>(p_Zone);
    counter->NumberInvalidReadings = 0;
  }
  // Counting stops at the largest value, since an overflow could bring the count round to the
  // limit again.
  if (counter->NumberInvalidReadings < INT32_MAX) ++counter->NumberInvalidReadings;
  if (counter->NumberInvalidReadings != p_limit) return false;
  if (p_ReportFault) TZ_RUN_Error(p_Channel, sensorFaultMessage(p_Zone), SYS_TZONE_NONE_e);
  return true;
}

void TZ_INTERN_op_ResetSensorFault(i_t p_Channel, i_t p_Zone) {
  TZ_VSENS* counter = TZ_findVSENS(p_Channel, p_Zone);
  // No counter means no invalid reading since the last reset, so ordinary readings send no
  // message.
  if (counter == nullptr) return;
  // The next invalid reading creates a new counter that starts from 0.
  TZ_delete(counter, TZ_VSENS_CLASS_NUMBER);
  TZ_RUN_Message(p_Channel, SYS_MSG_CHAN_TEMP_SENSOR_RESTORED_e);
}
