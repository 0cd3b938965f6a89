#pragma once
// The events of InstrumentLink's root object and event engine as the main window handles them: the
// frame is a sink of both source interfaces, so it subscribes to the real objects as it is.
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"

#include <cstdint>

namespace workbench {

// Event numbers of the engine's queue that the frame reacts to.
constexpr std::int32_t kEvtEstablishConnection = evtEstablishConnection;
constexpr std::int32_t kEvtBreakConnection = evtBreakConnection;
// lErrorResult of evtEstablishConnection: another client holds the instrument.
constexpr std::int32_t kAnotherClientConnected = 5;

class InstrumentEventSink : public IInstrumentEvents, public IEventControlEvents {};

}  // namespace workbench
