// The column temperature ramp a client puts together element by element before it is handed to the
// temperature-zone domain: rates of later elements only once the element before exists, set points
// that never fall.
#include <ace/Log_Msg.h>

#include <algorithm>

#include "ChannelControlServices.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_RunPorts.h"

namespace {

// The program holds 42 elements: an id outside them would write past its end.
bool validId(const GC_TemperatureRampInterface* self, i_t id, const char* operation) {
  // With 42 elements the ids 0 to 41 pass. The operation name is only used in the log line.
  if (id >= 0 && id < GC_RAMP_PROGRAM_ELEMENTS) return true;
  ACE_ERROR((LM_ERROR, "%t %s of channel %d: ramp id %d outside 0-%d refused\n", operation, self->Channel, id,
             GC_RAMP_PROGRAM_ELEMENTS - 1));
  return false;
}
// The zone gets the whole array but not RampProgramCount, so elements that are not in use must be
// zero.
bool handToZone(GC_TemperatureRampInterface* self) {
  return TZ_BRIDGE_SetTemperatureProgram(self->Channel, self->RampProgram, SYS_TZONE_COLUMN_e);
}

}  // namespace

GC_TemperatureRampInterface* GC_TemperatureRampInterface_create(i_t p_Channel) {
  auto* ramp = GC_create<GC_TemperatureRampInterface>(GC_TemperatureRampInterface_CLASS_NUMBER);
  ramp->Channel = p_Channel;
  GC_TemperatureRampInterface_op_ClearRampProgram(ramp);
  return ramp;
}

// The first match wins; nullptr means that no interface was created for the channel.
GC_TemperatureRampInterface* GC_rampInterface(i_t p_Channel) {
  GC_TemperatureRampInterface* found = nullptr;
  GC_forEach<GC_TemperatureRampInterface>(GC_TemperatureRampInterface_CLASS_NUMBER,
                                          [&](GC_TemperatureRampInterface* r) {
                                            if (found == nullptr && r->Channel == p_Channel) found = r;
                                          });
  return found;
}

bool GC_TemperatureRampInterface_op_SetRampRate(GC_TemperatureRampInterface* self, i_t p_RampId, r_t p_Value) {
  if (self == nullptr) return false;
  // Element 0 is the starting temperature, so its rate must be exactly 0. A later id may change an
  // existing element or add the next one: with a count of 2, id 2 is accepted and id 3 refused.
  const bool accepted = validId(self, p_RampId, "Ramp rate") &&
                        (p_RampId == 0 ? p_Value == 0.0 : (p_RampId <= self->RampProgramCount && p_Value >= 0.0));
  if (!accepted) {
    GC_GC_ERR_op_HandleError(self->Channel, SYS_MSG_TEMPERATURE_RAMP_INVALID_e);
    return false;
  }
  self->RampProgram[p_RampId].RampRate = p_Value;
  // Only a rate adds an element. With a count of 1, a rate of 10 for id 1 makes it 2, while a rate
  // of 0 is accepted but leaves it at 1.
  if (p_RampId >= self->RampProgramCount && (p_RampId == 0 || p_Value > 0.0)) self->RampProgramCount = p_RampId + 1;
  return true;
}

// An id equal to the count is allowed, so a set point may arrive before its rate, but it does not
// raise the count.
bool GC_TemperatureRampInterface_op_SetRampSetpoint(GC_TemperatureRampInterface* self, i_t p_RampId, i_t p_Value) {
  if (self == nullptr || !validId(self, p_RampId, "Ramp set point") || p_RampId > self->RampProgramCount) return false;
  // Equal set points pass: after 80, another 80 is accepted and 79 refused.
  if (p_RampId > 0 && p_Value < self->RampProgram[p_RampId - 1].Setpoint) return false;
  self->RampProgram[p_RampId].Setpoint = p_Value;
  return true;
}

bool GC_TemperatureRampInterface_op_SetRampHoldtime(GC_TemperatureRampInterface* self, i_t p_RampId, r_t p_Value) {
  if (self == nullptr || !validId(self, p_RampId, "Ramp hold time") || p_RampId > self->RampProgramCount) return false;
  self->RampProgram[p_RampId].Holdtime = p_Value;
  return true;
}

bool GC_TemperatureRampInterface_op_UseRampProgram(GC_TemperatureRampInterface* self) {
  // The count stays 0 until element 0 has been given its rate of 0, even if its set point is
  // already there.
  if (self == nullptr || self->RampProgramCount <= 0) return false;
  const bool result = handToZone(self);
  // Cleared even when the zone refused the program, so after a failure the client has to build it
  // again from element 0.
  GC_TemperatureRampInterface_op_ClearRampProgram(self);
  return result;
}

bool GC_TemperatureRampInterface_op_SetConstantTemperature(GC_TemperatureRampInterface* self, i_t p_Value) {
  if (self == nullptr) return false;
  // Drops a ramp under construction. The count stays 0, so a following UseRampProgram returns
  // false.
  GC_TemperatureRampInterface_op_ClearRampProgram(self);
  self->RampProgram[0].Setpoint = p_Value;
  return handToZone(self);
}

void GC_TemperatureRampInterface_op_ClearRampProgram(GC_TemperatureRampInterface* self) {
  if (self == nullptr) return;
  std::fill(std::begin(self->RampProgram), std::end(self->RampProgram), SYS_sdt_RAMP_PROGRAM_ELEMENT{});
  self->RampProgramCount = 0;
}
