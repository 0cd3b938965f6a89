/*
 * Forwards a front's properties and calls to the engine in EventControl and describes its members
 * in a table. The front keeps no engine state of its own: a status setting changed through one
 * front is changed for the others on the thread, and Shutdown stops the engine they share. Only
 * AddEvent passes the front itself along, so that progress comes back to its own sinks.
 */
#include "IEventControl.h"

#include "EventControl.h"
#include "RuntimeError.h"

// Built on the first call and then shared by all fronts, so the returned reference stays valid
// after this front is gone.
const MemberTable& IEventControl::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IEventControl");
    t.property("Running", "Boolean", MemberTable::Access::GetOnly);
    t.property("EnableInstumentStatusEvents", "Boolean");
    t.property("UpdateIntervalInstrStat", "Long");
    t.method("Startup", "", {{"Instrument", "IInstrument"}});
    t.method("Shutdown");
    t.method("AddEvent", "EReturnCode",
             {{"lEventID", "EEventControlEventID"}, {"lEventPriority", "EEventControlPriority"}, {"vData", "Variant"}});
    t.event("EventStarting", {{"lEventID", "EEventControlEventID"}, {"strEventName", "String"}});
    t.event("EventCompleted",
            {{"lEventID", "EEventControlEventID"}, {"lEventPriority", "EEventControlPriority"}, {"vData", "Variant"}});
    // lErrorResult is listed as a plain Long, though the C++ sink takes it by reference and may
    // change it.
    t.event("InteractionRequestExecEvent", {{"lEventID", "EEventControlEventID"},
                                            {"lInteractionRequest", "EEventControlInteractionRequest"},
                                            {"lErrorResult", "Long"}});
    t.event("UpdateInstrumentStatus");
    t.event("AddChromDataPoint", {{"lChannel", "EChannel"}, {"lNrOfPoints", "Long"}, {"lDataPoints", "Variant"}});
    return t;
  }();
  return table;
}

bool IEventControl::Running() const { return EventControl::IsRunning(); }
bool IEventControl::EnableInstumentStatusEvents() const { return EventControl::GetStatusEventsEnabled(); }
void IEventControl::EnableInstumentStatusEvents(bool value) { EventControl::SetStatusEventsEnabled(value); }
std::int32_t IEventControl::UpdateIntervalInstrStat() const { return EventControl::GetStatusInterval(); }
void IEventControl::UpdateIntervalInstrStat(std::int32_t value) { EventControl::SetStatusInterval(value); }
void IEventControl::Startup(const ComRef<IInstrument>& Instrument) { EventControl::Startup(Instrument); }
void IEventControl::Shutdown() { EventControl::Shutdown(); }

std::int32_t IEventControl::AddEvent(std::int32_t lEventID, std::int32_t lEventPriority, const EventData& vData) {
  // The engine gets an owning reference to this front as the caller, so the front must already be
  // held by a shared pointer; otherwise shared_from_this throws.
  const auto self = std::static_pointer_cast<IEventControl>(shared_from_this());
  return EventControl::AddEvent(lEventID, self, lEventPriority, vData, false);
}
