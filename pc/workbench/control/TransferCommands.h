#pragma once
// The Control menu's Upload and Download: the dialog pre-set from the remembered choices and locked
// by what the instrument allows, then one queued operation per choice in a fixed order. Nothing is
// transferred here; InstrumentLink runs the queued operations later.
#include "FormRecords.h"
#include "DocumentCommands.h"
#include "DownloadBatch.h"
#include "InstSettings.h"
#include "MessagePort.h"
#include "TransferPresenter.h"

#include <functional>
#include <string>

namespace workbench::control {

class TransferCommands {
 public:
  static constexpr const char* kCantDownloadApplication = "Can't download application.";
  static constexpr const char* kC6SumError = "Download Application Error: The sum of C6+ should equal to 100";
  static constexpr const char* kUploadFile = "UplTemp.kdat";
  static constexpr const char* kClearsQuestion = "This download would clear on the analyser:\n%1\nDownload anyway?";

  struct Parts {
    TransferInstrument& link;
    CInstSettings& settings;
    ComponentTables& tables;
    CAppStatusGUI& gui;
    MessagePort& messages;
    // The branding library's instrument name, for the caption.
    std::function<std::string()> instrumentName;
    // Shows the pre-set dialog modally under this caption; it returns once the dialog was confirmed
    // (TransferPresenter::ok) or cancelled.
    std::function<void(TransferPresenter&, const std::string& caption)> show;
    // Told what each Download queued, so that a failure can name what was and was not sent.
    DownloadBatch* downloads = nullptr;
  };

  explicit TransferCommands(Parts parts) : p_(std::move(parts)) {}

  // "mnuControlUpload" and "mnuControlDownload"; false for any other entry.
  bool Run(const std::string& control);
  void Upload();
  void Download();

  // The dialog as the command pre-sets and locks it before showing it.
  void PresetUpload(TransferPresenter& dialog) const;
  void PresetDownload(TransferPresenter& dialog) const;
  // What a method or application download chosen in the dialog would clear on the analyser, one
  // line each; empty when nothing.
  std::string Clears(const TransferPresenter& dialog) const;
  // What a confirmed dialog queues. A download that would clear the analyser's method or its
  // normalisation or energy components asks first (default No); No queues nothing.
  void QueueUpload(const TransferPresenter& dialog);
  void QueueDownload(const TransferPresenter& dialog);

 private:
  // The gas-quality checks before an application download; false (a message shown) refuses it.
  bool applicationAccepted();

  Parts p_;
};

}  // namespace workbench::control
