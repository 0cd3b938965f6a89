#pragma once
// KeldaInst's child windows: every subsystem's table of window kinds added to one registry, with the
// ports those windows share (the clipboard, the I/O point names, the GOST calibration signal). The
// program builds it once; its test builds it the same way and reads which maker makes each kind.
#include "CEvent.h"
#include "MessagePort.h"
#include "WindowRegistry.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

class IInstrument;

namespace workbench::results {
class ChromatogramFeed;
class ChromatogramLink;
class MdiChromatogramEditors;
}  // namespace workbench::results
namespace workbench::gasquality {
class CalorificWindows;
class NormWindows;
}  // namespace workbench::gasquality

namespace workbench::vocabulary {
class ComboBoxTypeLib;
}  // namespace workbench::vocabulary

namespace workbench {

class DateTimeClock;
class MainWindow;
class SettingsPort;

class ProgramWindowKinds {
 public:
  struct Ports {
    MainWindow& main;
    IInstrument& instrument;
    CAppStatusGUI& gui;
    const FrameInstrument& link;  // its application path gives the help folder
    MessagePort& messages;
    SettingsPort& settings;
    const DateTimeClock& clock;
    results::ChromatogramLink& chromatogramLink;
    std::weak_ptr<results::ChromatogramFeed> chromatogramFeed;
    std::function<std::string()> applicationName;
    std::function<std::string()> instrumentName;
    std::function<void(const std::string& text)> errorList;  // the export folder's error list
    // IEventControl.AddEvent, for the I/O test dialog.
    std::function<std::int32_t(std::int32_t eventId, std::int32_t priority, const EventData& data)> queueEvent;
    std::ostream* log = nullptr;
  };

  explicit ProgramWindowKinds(Ports ports);
  // The windows go first: a window may use what its maker holds.
  ~ProgramWindowKinds();
  ProgramWindowKinds(const ProgramWindowKinds&) = delete;
  ProgramWindowKinds& operator=(const ProgramWindowKinds&) = delete;

  WindowRegistry& Registry();
  ChildWindows& Windows() { return Registry().Windows(); }
  results::MdiChromatogramEditors& Chromatograms();
  gasquality::CalorificWindows& Calorific();
  gasquality::NormWindows& Norm();
  // The alarm items' parameter names the reports use; the printouts use them too.
  const vocabulary::ComboBoxTypeLib& ReportNames() const;

  // Known once the frame exists: the instrument setup window's download of the evaluation settings.
  void SetEvaluationDownload(std::function<void(std::int32_t value)> download);
  // Known once the File menu's commands exist: the reprocess list window's Save As (none: nothing).
  void SetReprocessSaveAs(std::function<void()> saveAs);

 private:
  struct Makers;
  std::unique_ptr<Makers> makers_;
};

}  // namespace workbench
