/*
 * Builds the makers of the program's child windows and joins their tables of window kinds in one
 * registry. Makers owns the ports, the registry, the shared helpers and the makers, which refer to
 * each other, so the order of its members matters. Its constructor only connects them; AddKinds
 * then fills the registry once they all exist. Two callbacks arrive later through setters and are
 * looked up at the moment of use. On destruction the windows are released before any maker goes.
 */
#include "ProgramWindowKinds.h"

#include "AppReportLater.h"
#include "AutomationWindows.h"
#include "CalibrationWindows.h"
#include "CalorificEditor.h"
#include "ComboBoxTypeLib.h"
#include "ControlDialogs.h"
#include "ControlWindows.h"
#include "GridView.h"
#include "HelpPages.h"
#include "IInstrument.h"
#include "IoWindows.h"
#include "MainWindow.h"
#include "MdiChromatogramEditors.h"
#include "MethodTableWindows.h"
#include "MethodWindows.h"
#include "ModbusWindows.h"
#include "NormEditor.h"
#include "PeakCalibrationEditor.h"
#include "QtInputBoxPort.h"
#include "ReportWindowFactory.h"
#include "ReprocessEditor.h"

namespace workbench {

// The makers in the order their tables go into the registry; the registry first, so that it outlives
// them all.
struct ProgramWindowKinds::Makers {
  // Members are built in the order they are declared below, whatever the order of this list. The
  // argument is moved into ports first, so everything after it must read ports and not p.
  explicit Makers(Ports p)
      : ports(std::move(p)),
        registry(ports.gui, ports.main, ports.link),
        chromatograms({ports.main, ports.gui, ports.chromatogramLink, ports.chromatogramFeed}, registry),
        ioPoints(ports.instrument),
        reportNames(ports.instrument, ioPoints),
        applicationReportFill(reportNames, &applicationReportLater),
        modbus({ports.main, ports.instrument, ports.gui, ports.messages}, registry),
        method({ports.main, ports.instrument, ports.messages, ports.applicationName, ports.instrumentName,
                [this](std::int32_t value) {
                  // Tested at each call, because calling an empty std::function throws; until
                  // SetEvaluationDownload has run, a download request does nothing.
                  if (evaluationDownload) evaluationDownload(value);
                },
                &ports.gui},
               registry),
        methodTables({ports.main, ports.instrument, ports.gui}, registry),
        control({ports.main, ports.instrument, ports.messages, ports.clock, ports.instrumentName, ports.log}, registry),
        io({ports.main, ports.instrument, ports.gui, ioPoints, clipboard, registry.MenuPopup()}, registry),
        automation({ports.main, ports.instrument, ports.gui, ports.messages, gostCalibration,
                    [this](std::int32_t topic) { ports.main.SetHelp(HelpFolder(ports.link.AppPath()), topic); }},
                   registry),
        calibrationInput(&ports.main),
        calibration(
            {ports.main, ports.instrument, ports.gui, ports.messages, calibrationInput,
             [this] { return HelpFolder(ports.link.AppPath()); }, [this](bool on) { gostCalibration.Raise(on); }},
            registry),
        calorific({ports.main, ports.instrument, ports.gui, ports.messages}, registry),
        norm({ports.main, ports.instrument, ports.gui, ports.messages}, registry) {}

  // Called once, after construction. Tables and callbacks take the addresses of members, so this
  // object must stay where it is; the unique_ptr that owns it sees to that.
  void AddKinds() {
    registry.SetChannelWindows(chromatograms.factory());
    registry.Add(results::ReportWindowKinds(
        {ports.main, ports.instrument, ports.settings, &applicationReportFill, ports.errorList, &reportNames},
        registry));
    registry.Add(modbus.Kinds());
    registry.Add(method.Kinds());
    // The integration events, peak table and calibration amounts windows.
    calibration::AddCalibrationWindows(methodTables);
    registry.Add(methodTables.Kinds());
    registry.Add(control.Kinds());
    registry.Add(io.Kinds());
    registry.Add(automation.Kinds());
    // The I/O test dialog, a window of the registry while it is shown.
    registry.Add(
        control::IoTestDialogKinds(&ports.main, {ports.instrument, ioPoints, ports.queueEvent, ports.messages}));
    registry.Add(calibration.Kinds());
    // The clipboard and popup menu reach the calorific and normalisation makers here, before their
    // tables are added, whereas the I/O maker gets the same two in its constructor.
    calorific.setGridPorts(clipboard, registry.MenuPopup());
    registry.Add(calorific.Kinds());
    norm.setGridPorts(clipboard, registry.MenuPopup());
    registry.Add(norm.Kinds());
    // The lambdas below capture this local by reference, which binds them to the instrument itself
    // and not to the local, so they remain valid after AddKinds returns. They ask for the file and
    // the data path at each call, so a later change is seen.
    IInstrument& instrument = ports.instrument;
    registry.Add(dataio::ReprocessWindowKinds(
        {ports.gui, ports.messages, [&instrument] { return instrument.IKeldaData()->DKeldaDFiles()->ReprocessFile(); },
         [&instrument] { return instrument.IKeldaData()->DKeldaDFilePaths()->DataPath(); },
         [this] {
           if (reprocessSaveAs) reprocessSaveAs();
         }},
        ports.main, registry));
  }

  // Declared first, so built before and destroyed after everything below, which is constructed
  // from its references.
  Ports ports;
  WindowRegistry registry;
  // This and the next callback start empty. The lambdas that use them capture the Makers object,
  // not a copy of the function, so setting one later also reaches tables already added.
  std::function<void(std::int32_t)> evaluationDownload;
  std::function<void()> reprocessSaveAs;
  // The chromatogram windows, one per channel.
  results::MdiChromatogramEditors chromatograms;
  // The report windows, the application report with all its sections.
  vocabulary::InstrumentIOPoints ioPoints;
  // Built from ioPoints, so it has to stay below it. The report windows and callers of ReportNames
  // share this one object.
  const vocabulary::ComboBoxTypeLib reportNames;
  // The fill below takes its address, so it must be declared before the fill.
  results::AppReportLater applicationReportLater;
  results::ApplicationReportFill applicationReportFill;
  modbus::ModbusWindows modbus;
  // The instrument setup, method properties and advanced settings windows.
  method::MethodWindows method;
  method::MethodTableWindows methodTables;
  // The status and clock windows.
  control::ControlWindows control;
  // The analog and digital I/O windows, the alarms, verification, timed relays and LCD.
  grid::QtClipboardPort clipboard;
  // Takes the clipboard in its constructor, so the clipboard must be declared above it.
  appsettings::IoWindows io;
  // The automation windows; the calibration curve window raises the sequence's GOST signal.
  automation::GostCalibrationSignal gostCalibration;
  automation::AutomationWindows automation;
  // Handed to the calibration maker below, so it must come first.
  QtInputBoxPort calibrationInput;
  calibration::PeakCalibrationWindows calibration;
  // The calorific power and normalisation windows.
  gasquality::CalorificWindows calorific;
  gasquality::NormWindows norm;
};

// AddKinds runs only after makers_ is set and every maker is complete.
ProgramWindowKinds::ProgramWindowKinds(Ports ports) : makers_(std::make_unique<Makers>(std::move(ports))) {
  makers_->AddKinds();
}

// This body runs before makers_ is destroyed, so all makers still exist while the windows go.
// Without the call, the registry, declared ahead of the makers, would be destroyed after them.
ProgramWindowKinds::~ProgramWindowKinds() { makers_->registry.ReleaseWindows(); }

// The references given out here and below last as long as this object.
WindowRegistry& ProgramWindowKinds::Registry() { return makers_->registry; }
results::MdiChromatogramEditors& ProgramWindowKinds::Chromatograms() { return makers_->chromatograms; }
gasquality::CalorificWindows& ProgramWindowKinds::Calorific() { return makers_->calorific; }
gasquality::NormWindows& ProgramWindowKinds::Norm() { return makers_->norm; }
const vocabulary::ComboBoxTypeLib& ProgramWindowKinds::ReportNames() const { return makers_->reportNames; }

// Replaces any earlier target; an empty function turns the download off again.
void ProgramWindowKinds::SetEvaluationDownload(std::function<void(std::int32_t)> download) {
  makers_->evaluationDownload = std::move(download);
}

void ProgramWindowKinds::SetReprocessSaveAs(std::function<void()> saveAs) {
  makers_->reprocessSaveAs = std::move(saveAs);
}

}  // namespace workbench
