/*
 * Answers the frame's questions about the instrument by reading InstrumentLink's objects through
 * one root object. Each call fetches the object it needs again and keeps no copy here, so a change
 * in that object shows at the next call. Setters and AddEvent pass straight through;
 * ClearCalibChangeList runs a callback instead.
 */
#include "LinkInstrument.h"

#include "IEventControl.h"

namespace workbench {

std::int32_t LinkInstrument::Serial() const { return root_.DAppStatus()->Inst(); }

std::string LinkInstrument::Title() const {
  const auto store = root_.IKeldaData()->DKeldaDStoreConfig();
  return store ? store->Title() : std::string();
}

std::string LinkInstrument::AppPath() const { return root_.IKeldaData()->AppPath(); }

bool LinkInstrument::AppAborted() const { return root_.DAppStatus()->AppAborted(); }

ModeFacts LinkInstrument::Modes() const {
  ModeFacts f;
  f.runMode = root_.DAppStatus()->RunMode();
  const auto config = root_.DConfig();
  f.max420mASignals = config->Max420mASignals();
  f.maxTXEvents = config->MaxTXEvents();
  f.maxDigitalInputs = config->MaxDigitalInputs();
  f.maxAnalogInputs = config->MaxAnalogInputs();
  f.lcdComport = config->LCDComport();
  f.autoSamplerIndex = config->AutoSamplerIndex();
  f.externalStreamControl = config->ExternalStreamControl();
  // Asked of the compatibility object, while the other facts are read from the status and the
  // configuration.
  f.usbStorageSupported = root_.ICompatibility()->CheckVersionUSB_Storage_Support(etTrueIfValid);
  return f;
}

std::array<ChannelFacts, 4> LinkInstrument::Channels() const {
  std::array<ChannelFacts, 4> channels{};
  const auto config = root_.DConfig();
  for (std::int32_t n = 1; n <= 4; ++n) {
    // The configuration counts channels from 1 and the array from 0, so channel 4 lands in
    // channels[3]. A null channel keeps the default facts.
    if (const auto c = config->Channel(n)) channels[static_cast<std::size_t>(n - 1)] = {c->ChanInstalled(), c->ChannelName(), c->ChanDisabled()};
  }
  return channels;
}

std::int32_t LinkInstrument::AutomationRunMode() const { return root_.DAutomStatus()->RunMode(); }

std::int32_t LinkInstrument::FirstEMCompRevision() const {
  const auto record = root_.DAppl()->EMComp(1);
  // A missing record reads as 0, which the caller cannot tell from a real revision 0.
  return record ? record->revision() : 0;
}

void LinkInstrument::MethodDefaultSettings() { root_.IOsprey()->MethodDefaultSettings(); }

void LinkInstrument::ClearCalibChangeList() {
  // Without a callback nothing happens; calling an empty std::function would throw.
  if (clearCalibChangeList_) clearCalibChangeList_();
}

void LinkInstrument::SetInstrumentState(std::int32_t state) { root_.DStatus()->InstrumentState(state); }

std::int16_t LinkInstrument::SelChan() const { return root_.DAppStatus()->SelChan(); }

void LinkInstrument::SelChan(std::int16_t channel) { root_.DAppStatus()->SelChan(channel); }

std::int32_t LinkInstrument::AddEvent(std::int32_t eventId, std::int32_t priority, const EventData& data) {
  // Returns the engine's own result in place of the base class's fixed -10.
  return root_.IEventControl()->AddEvent(eventId, priority, data);
}

}  // namespace workbench
