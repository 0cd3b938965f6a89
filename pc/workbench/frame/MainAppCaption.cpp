/*
 * Builds the main window's title, its two status texts and its eight file panel texts from a
 * snapshot of one session. CaptionInputsOf copies the state out of the session's objects into a
 * CaptionInputs, and MainAppCaption works out the CaptionTexts from that struct alone, without
 * touching the session again. The caller puts the texts on the window and has to look at setPanels
 * first, because a minimised window gets a title and nothing else.
 */
#include "MainAppCaption.h"

#include "AutomationLink.h"
#include "Generic.h"
#include "GenericText.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "InstrumentTexts.h"

#include <cmath>

namespace workbench {

namespace {

// In the order of CaptionInputs::files: label i is put before file i, so a change of order here
// needs the same change in CaptionInputsOf.
const char* const kFileLabels[8] = {"Meth.: ", "Appl.: ", "Seq.: ",  "Modb.: ",
                                    "FTP: ",   "Data: ",  "USB: ",   "Reprocess: "};

bool connected(std::int32_t runMode) {
  return runMode == armControl || runMode == armService || runMode == armReadOnly || runMode == armResearch;
}

// Whole seconds of run data, rounded half away from zero.
std::string runSeconds(std::int32_t points) { return std::to_string(std::lround(points / 100.0)); }

}  // namespace

CaptionTexts MainAppCaption(const CaptionInputs& in) {
  CaptionTexts out;
  const bool online = connected(in.runMode);
  const std::string stateName = GC::GetInstStateName(in.instrumentState);
  // setPanels stays false on this path, so the panel texts left empty here must not be shown.
  // Serial number 512 off-line gives "512: Off-Line".
  if (in.minimised) {
    const std::string serial = std::to_string(in.serialNumber);
    if (online)
      out.title = serial + (in.emuMode ? " (Emulation mode) " : " ") + stateName;
    else
      out.title = serial + ": Off-Line";
    return out;
  }

  std::string number = std::to_string(in.inst);
  // For instance 2 the title starts with "2-", or with the application name and "  - #2-" when
  // branded.
  if (in.branded) number = in.applicationName + "  - #" + number;
  const std::string title = Generic::RemoveNullChars(in.title);
  out.setPanels = true;
  if (online) {
    out.title = number + "-" + title + (in.emuMode ? " (Emulation mode): " : ": ") + stateName;
    // While the connection is being made again, what the analyser last said of its processing,
    // errors and automation is stale: the panels show the state the title shows, and nothing else
    // of the analyser's.
    const bool connecting = in.instrumentState == isINST_STATE_CONNECTING;
    // Run is tested before the processing flag, so a run shows its time even while that flag is
    // set. 1250 points are 12.5 seconds and show as 13.
    if (in.instrumentState == isINST_STATE_RUN)
      out.instrumentStatus = stateName + " " + runSeconds(in.runDataCnt) + " sec";
    else if (in.inProcessingState && !connecting)
      out.instrumentStatus = "Processing ...";
    else
      out.instrumentStatus = stateName;
    // The order sets the priority: a requested stop shows even while connecting, and an error
    // hides the automation state.
    if (in.requestedStopAutomation) {
      out.instrumentError = "Stopping Automation ...";
    } else if (connecting) {
      out.instrumentError.clear();
    } else if (in.generalErrorState != 0) {
      std::int32_t severity = 0, location = 0;
      out.instrumentError = GC::GetGeneralErrorByName(in.generalErrorState, severity, location);
    } else {
      out.instrumentError = Automation::RunModeStateName(in.automationRunMode);
    }
  } else {
    out.title = number + "-" + title + ": Off-Line";
    out.instrumentStatus = "Off Line";
  }
  for (std::size_t i = 0; i < out.filePanels.size(); ++i)
    out.filePanels[i] = kFileLabels[i] + WorkbenchGeneric::GetFileName(in.files[i]);
  return out;
}

CaptionInputs CaptionInputsOf(IInstrument& root, bool minimised, bool branded, const std::string& applicationName) {
  CaptionInputs in;
  const auto app = root.DAppStatus();
  in.inst = app->Inst();
  in.runMode = app->RunMode();
  in.emuMode = app->EmuMode();
  in.minimised = minimised;
  in.runDataCnt = app->RunDataCnt();
  in.requestedStopAutomation = app->RequestedStopAutomation();
  const auto status = root.DStatus();
  in.instrumentState = status->InstrumentState();
  in.generalErrorState = status->GeneralErrorState();
  // Where one of the objects tested for null here and below is missing, its fields keep their
  // defaults: serial number 0, empty title, empty file names.
  if (const auto info = root.DConfig()->InstrInfo()) in.serialNumber = info->InstSerialNumber();
  const auto automation = root.DAutomStatus();
  in.inProcessingState = automation->InProcessingState();
  in.automationRunMode = automation->RunMode();
  if (const auto store = root.IKeldaData()->DKeldaDStoreConfig()) in.title = store->Title();
  if (const auto f = root.IKeldaData()->DKeldaDFiles()) {
    in.files = {f->Method(),     f->Application(), f->Sequence(),   f->ModbusTable(),
                f->FTPService(), f->Data(),        f->USBService(), f->ReprocessFile()};
  }
  in.branded = branded;
  in.applicationName = applicationName;
  return in;
}

}  // namespace workbench
