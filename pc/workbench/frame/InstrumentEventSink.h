#pragma once
// The events of InstrumentLink's root object and event engine as the main window handles them: the
// frame is a sink of both source interfaces, so it subscribes to the real objects as it is.
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"

#include <cstdint>
#include <string>

namespace workbench {

// Event numbers of the engine's queue that the frame reacts to.
constexpr std::int32_t kEvtEstablishConnection = evtEstablishConnection;
constexpr std::int32_t kEvtBreakConnection = evtBreakConnection;
// lErrorResult of evtEstablishConnection: another client holds the instrument.
constexpr std::int32_t kAnotherClientConnected = 5;

// lErrorResult of evtEstablishConnection at irAfter: the instrument's stream selector is not the
// configured one.
constexpr std::int32_t kStreamSelectorDiffers = 525;

class InstrumentEventSink : public IInstrumentEvents, public IEventControlEvents {};

// The reactions beyond the frame's own, given to the frame by the instrument control (its table of
// reactions by event id and stage). Each runs after the frame's part of the same event.
class InstrumentReactions {
 public:
  virtual ~InstrumentReactions() = default;
  // `result` in/out, as InstrumentLink passes it.
  virtual void InteractionRequest(std::int32_t eventId, std::int32_t stage, std::int32_t& result) = 0;
  // After the information window has shown the text (or left it to the log).
  virtual void Message(const std::string& text) = 0;
  // After the caption and the command menus.
  virtual void StatusEvent() = 0;
};

}  // namespace workbench
