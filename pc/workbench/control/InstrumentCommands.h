#pragma once
// The Control, Report and Service menus' direct commands: the confirmations in front of anything
// that acts on the plant, the stream selector test, Reset I/O, the report openers, printouts and
// automatic-print switches, and the Service entries. Each instrument command only queues its
// operations at InstrumentLink's event queue; the reactions when they end live in EventReactions.
#include "CEvent.h"
#include "ChildWindows.h"
#include "FramePorts.h"
#include "InputBoxPort.h"
#include "InstSettings.h"
#include "MessagePort.h"
#include "RunCycle.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::control {

// IEventControl.AddEvent: 0 queued, 1 refused (the same request still waits), -10 not running.
using QueueEvent = std::function<std::int32_t(std::int32_t eventId, std::int32_t priority, const EventData& data)>;

// The operations Reset I/O queues for the ticked boxes (timed relays, alarm relays, analog
// outputs, latched digital inputs), in that order.
std::vector<std::int32_t> ResetIoEvents(const std::array<bool, 4>& ticked);

// The column reconditioning request of dlgBakeOut's start button: channel mask + 256 x hours, or
// the message that keeps the dialog open (no channel, or a duration outside 1 to 255 hours).
struct ReconditionRequest {
  std::optional<std::int32_t> setting;
  std::string refusal;
};
ReconditionRequest ReconditionSetting(const std::array<bool, 4>& channels, const std::string& hours);

class InstrumentCommands {
 public:
  struct Parts {
    const IInstrument& root;  // the configuration's stream selector
    QueueEvent queue;
    MessagePort& messages;
    InputBoxPort& input;
    CInstSettings& settings;   // the stream remembered by the stream selector test
    ChildWindows& windows;
    const CAppStatusGUI& gui;
    FrameCommands& frame;      // the printer dialog and the Automation menu's entries
    // PrintReports.PrintIntegrationReport and PrintApplicationReport, on the printer chosen last.
    std::function<bool()> printIntegrationReport, printApplicationReport;
    AutoPrints& prints;
    // The check mark of a menu entry.
    std::function<void(const std::string& control, bool checked)> check;
    // dlgIOService with the caption given: the ticked boxes, or nothing when cancelled.
    std::function<std::optional<std::array<bool, 4>>(const std::string& caption)> ioService;
    // dlgIOTest, loaded, shown modally with the caption given and unloaded.
    std::function<void(const std::string& caption)> ioTest;
  };
  explicit InstrumentCommands(Parts parts) : p_(std::move(parts)) {}

  // Runs the entry; false for any entry that is not one of these.
  bool Run(const std::string& control);

  // The stream selector test's prompt, "Select stream number (1..8)".
  std::string StreamPrompt() const;

 private:
  bool confirmed(const std::string& title, const std::vector<std::string>& questions);
  void setStream();
  void resetIo();
  void printReport(const std::string& title, bool integration);
  void toggle(const std::string& control, bool& value);
  // Shown, focused and restored.
  EditorWindow& bringUp(FormKind kind);

  Parts p_;
};

}  // namespace workbench::control
