/*
 * Serves the upload and download presenter with facts about the instrument and the open documents,
 * and writes back the slot and data file it settles on. Most methods forward one call from the
 * root reference. Contents and ApplicationC6Split instead gather several values into one record,
 * so the presenter can decide without touching the session's objects.
 */
#include "LinkTransfer.h"

#include "AnyApp.h"
#include "AnyAppStatus.h"
#include "AppSettingsTransfer.h"
#include "AutomationStatus.h"
#include "CAppStatus.h"
#include "Compatibility.h"
#include "ConfigRecords.h"
#include "DocumentPaths.h"
#include "IEventControl.h"
#include "IGC.h"
#include "KeldaData.h"
#include "MethodRecords.h"

namespace workbench::control {

std::int32_t LinkTransferInstrument::AppRunMode() const { return root_.DAppStatus()->RunMode(); }
bool LinkTransferInstrument::EmuMode() const { return root_.DAppStatus()->EmuMode(); }
// Asks with etFalseIfValid, the reverse of the two checks below, because the method's answer is
// negative: true means that USB storage is not supported.
bool LinkTransferInstrument::NoUsbStorage() const {
  return root_.ICompatibility()->CheckVersionUSB_Storage_Support(etFalseIfValid);
}
bool LinkTransferInstrument::MultiSolutions() const {
  return root_.ICompatibility()->CheckVersionMulti_Solutions_Support(etTrueIfValid);
}
bool LinkTransferInstrument::C6PlusSupported() const {
  return root_.ICompatibility()->CheckVersionC6PLUS_Support(etTrueIfValid);
}
std::int16_t LinkTransferInstrument::AutoSamplerIndex() const { return root_.DConfig()->AutoSamplerIndex(); }
std::int16_t LinkTransferInstrument::SamplerMaxStreams() const { return root_.DConfig()->SamplerMaxStreams(); }
std::int32_t LinkTransferInstrument::AutomationRunMode() const { return root_.DAutomStatus()->RunMode(); }
std::int16_t LinkTransferInstrument::ServiceModeLock() const { return root_.DAutomStatus()->ServiceModeLock(); }
void LinkTransferInstrument::UploadSlotNameList() { root_.IGC()->UploadSlotNameList(); }
std::string LinkTransferInstrument::SlotName(std::int16_t slot) const { return root_.IGC()->ReadSlotMethodName(slot); }
void LinkTransferInstrument::SetSlot(std::uint8_t number) { root_.DAnyAppStatus()->SlotNum(number); }
void LinkTransferInstrument::SetSlotName(const std::string& name) { root_.DAnyAppStatus()->SlotName(name); }
// The path is returned as stored, with no slash added, unlike LinkRunSession::DataPath; a caller
// that appends a name must see to the separator.
std::string LinkTransferInstrument::DataPath() const {
  return root_.IKeldaData()->DKeldaDFilePaths()->DataPath();
}
void LinkTransferInstrument::SetDataFile(const std::string& file) { root_.IKeldaData()->DKeldaDFiles()->Data(file); }

C6Split LinkTransferInstrument::ApplicationC6Split() const {
  const auto app = root_.DAppl();
  C6Split c6;
  // The four values are copied whether or not the split is set, in the order C6, C7, C8, C9 at
  // indexes 0 to 3.
  c6.split = static_cast<bool>(app->C6PlusSplit());
  c6.values[0] = app->C6Value();
  c6.values[1] = app->C7Value();
  c6.values[2] = app->C8Value();
  c6.values[3] = app->C9Value();
  return c6;
}

DownloadContents LinkTransferInstrument::Contents() const {
  DownloadContents contents;
  const auto files = root_.IKeldaData()->DKeldaDFiles();
  const auto app = root_.DAppl();
  // The two counts come first because the test for an open application below relies on them: with
  // no file name, one used component is enough.
  contents.normComponents = AnyApp::UsedNormComponents(*app);
  contents.energyComponents = AnyApp::EnabledEMComponents(*app);
  // Open from a file, or uploaded: a method that runs no channel was never either.
  bool runs = false;
  const auto method = root_.DMethod();
  // Channels count from 1 up to and including kChannels. Runtimes of 0, 0, 120 and 0 make runs
  // true, and the method counts as open even without a file name.
  for (std::int32_t channel = 1; channel <= CMethod::kChannels; ++channel) runs = runs || method->Channel(channel)->Runtime() > 0;
  contents.methodOpen = !files->Method().empty() || runs;
  contents.applicationOpen =
      !files->Application().empty() || contents.normComponents > 0 || contents.energyComponents > 0;
  return contents;
}

std::int32_t LinkTransferInstrument::AddEvent(std::int32_t id, std::int32_t priority, const EventData& data) {
  return root_.IEventControl()->AddEvent(id, priority, data);
}

}  // namespace workbench::control
