/*
 * Defines the event layouts that carry decoded board messages from the CAN receive task to the
 * model thread, and declares the constants that name the receiving class and event number. A
 * sender takes an event from the Escher runtime, views it as one of these structs, fills the
 * payload and sends it; the receiver casts the header pointer back to the same struct. Sender and
 * receiver must therefore agree on one struct for each constant.
 */
#pragma once
// The events that the CAN operations post to the class-based receivers and the watchdog.
#include "Escher.h"
#include "HDW_Classes.h"

// The header must stay the first member, here and in the structs below, because both sides cast
// between a pointer to the header and a pointer to the whole struct.
struct HDW_CanColumnHeaterEvent {
  Escher_xtUMLEvent_t header;
  i_t ChannelId, Temp, Setpoint, HeaterPWM, FanPWM;
};
struct HDW_CanInjectorHeaterEvent {
  Escher_xtUMLEvent_t header;
  i_t ChannelId, Temp, Setpoint, HeaterPWM, AmbientTemp;
};
// Shared by both transfer lines; the event constant decides which receiver gets it.
struct HDW_CanTransferHeaterEvent {
  Escher_xtUMLEvent_t header;
  i_t ChannelId, Temp, Setpoint, HeaterPWM;
};
struct HDW_CanPressureControlEvent {
  Escher_xtUMLEvent_t header;
  i_t ChannelId, HeadPressure, PressureSetpoint, InValvePWM, OutValvePWM;
  bool FlushValveActive;
};
struct HDW_CanDetectorReadingEvent {
  Escher_xtUMLEvent_t header;
  r_t ProcessedSignal;
  i_t ChannelId, RawSignal, Sensitivity, Timestamp;
  bool TempLimitActive;
};
// Four values in the order of the message class's attributes (supplies, detector diagnostics).
struct HDW_CanWordsEvent {
  // One layout serves five message kinds, so the meaning of v[0] to v[3] depends on the event
  // constant alone.
  Escher_xtUMLEvent_t header;
  i_t ChannelId;
  i_t v[4];
};
struct HDW_CanChannelStateEvent {
  Escher_xtUMLEvent_t header;
  i_t ChannelId, RampNumber, ReadyState, TimeSinceInjection;
  bool ColumnDetectorTLReady, ColumnTempReady, DetectorReady, InjectorColumnTLReady, InjectorTempReady,
      PressureReady, Supply10Vready, Supply48Vready, Supply5Vready, Supply5VrefReady, SupplyHeaterReady,
      SupplyValveReady;
};
struct HDW_CanMessageEvent {
  Escher_xtUMLEvent_t header;
  i_t ChannelId, Domain, Message, Value, Zone;
};
// The payload is written into storage obtained as a plain Escher event, so a struct that grows
// must still fit into that storage.
ESCHER_EVENT_FITS(HDW_CanColumnHeaterEvent);
ESCHER_EVENT_FITS(HDW_CanInjectorHeaterEvent);
ESCHER_EVENT_FITS(HDW_CanPressureControlEvent);
ESCHER_EVENT_FITS(HDW_CanDetectorReadingEvent);
ESCHER_EVENT_FITS(HDW_CanWordsEvent);
ESCHER_EVENT_FITS(HDW_CanChannelStateEvent);
ESCHER_EVENT_FITS(HDW_CanMessageEvent);

extern const Escher_xtUMLEventConstant_t HDW_CANWatchdogevent0c;  // received
extern const Escher_xtUMLEventConstant_t HDW_CANWatchdogevent1c;  // time-out
extern const Escher_xtUMLEventConstant_t HDW_CANChannelState_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CANColDetHeater_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CANColumnHeater_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CANDetectorDiagnostics_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CANDetectorDiagnostics2_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CANDetectorDiagnostics3_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CANDetectorReading_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CANInjColHeater_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CANInjectorHeater_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CanMessage_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CANPressureControl_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CANSupplies1_CBevent0c;
extern const Escher_xtUMLEventConstant_t HDW_CANSupplies2_CBevent0c;

namespace hdw {
// Sets the channel's flag of the hand-shake (receive task, no data lock).
void setChannelDetected(i_t channel);
}  // namespace hdw
