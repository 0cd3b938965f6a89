#pragma once
// The FTP and USB export windows' logic, without a display: the controls as values, the fill from
// and the store into the shared CFTPClient / CUSBClient with their refusals, and the "Test ... Service"
// button that makes the analyser export at once and polls its state and result every 50 ms until the
// transfer has read Idle 40 times. The passwords never reach a message or a trace.
#include "FrameTimer.h"
#include "MessagePort.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IInstrument;

namespace workbench::automation {

enum class ExportKind { FTP, USB };

// What the window shows. An option group holds its selected index, -1 for none.
struct ExportControls {
  bool controlEnabled = false;  // fraControl: follows GCConnected at fill time only
  bool serviceEnabled = false;  // chkFTPEnabled / chkUSBEnabled
  std::string server;           // FTP only
  std::string port = "21";      // FTP only
  bool portEnabled = true;
  std::string login;            // FTP only
  std::string password;         // FTP only; the box is masked
  std::string directory;        // txtExportFile
  bool chromFile = false, resultsFile = false, logFile = false;
  int fileFormat = -1;          // optFileFormat
  std::string keepFiles = "100";  // txtSeqNr
  bool triggerEnabled = true;   // cmdTriggerAction
  int state = -1;               // optState: 0 "Idle", 1 "Busy General"
  std::string result = "Unknown";  // lblResult
};

// The analyser's trigger, state and result calls of one service; non-zero codes are failures.
struct ExportLink {
  std::function<std::int32_t()> trigger;
  std::function<std::int32_t(std::int32_t&)> state;
  std::function<std::int32_t(std::int32_t&)> result;
};
// The open instrument's IFTPClient or IUSBClient.
ExportLink InstrumentExportLink(const IInstrument& root, ExportKind kind);

// The text lblResult shows for a result code.
std::string ExportResultText(ExportKind kind, std::int32_t code);
inline constexpr const char* kReadFailedText = "Error reading...";
inline constexpr std::int32_t kPollIntervalMs = 50;
inline constexpr std::int32_t kIdlePollsToEnd = 40;

class ExportServicePresenter {
 public:
  struct Places {
    const IInstrument& root;
    workbench::MessagePort& messages;
    ExportLink link;
    workbench::TimerFactory timers;
  };
  ExportServicePresenter(ExportKind kind, Places places);

  ExportControls& Controls() { return c_; }
  const ExportControls& Controls() const { return c_; }
  ExportKind Kind() const { return kind_; }

  void SetLUI();
  // Stores the valid values; 1 when "Keep number of files" is not a number, else 0.
  std::int32_t GetLUI();

  // cmdTriggerAction, and one tick of tmrRSR.
  void PressTest();
  void Tick();
  bool Polling() const { return timer_->Active(); }
  std::int32_t IdlePolls() const { return idlePolls_; }
  // Closing: stored with its messages, the polling stopped.
  // Closing: the write-back, only when the user changed a setting since the fill (an untouched
  // window checks and stores nothing).
  void Unload();
  // A setting differs from what the last fill or write-back showed.
  bool Changed() const;

 private:
  bool portSupported() const;
  void warn(const std::string& text, const std::string& title = "");
  // The first character a check refused, or "" when the text passes.
  static std::string refused(std::int16_t code);

  ExportKind kind_;
  Places p_;
  ExportControls c_;
  ExportControls filled_;
  std::unique_ptr<workbench::FrameTimer> timer_;
  std::int32_t idlePolls_ = 0;
};

}  // namespace workbench::automation
