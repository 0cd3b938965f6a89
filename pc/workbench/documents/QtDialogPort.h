#pragma once
// The common dialogs on Qt: QFileDialog (Qt's own widgets, so every platform shows the same) and
// QPrintDialog. Each is modal to the owner.
#include "DialogPort.h"

class QWidget;

namespace workbench {

class QtDialogPort : public DialogPort {
 public:
  explicit QtDialogPort(QWidget* owner = nullptr) : owner_(owner) {}
  void setOwner(QWidget* owner) { owner_ = owner; }

  FileDialogAnswer OpenFile(const FileDialogRequest& request) override;
  FileDialogAnswer SaveFile(const FileDialogRequest& request) override;
  PrinterOutcome ChoosePrinter(const PrinterDialogRequest& request, PrinterChoice& printer) override;

 private:
  FileDialogAnswer fileDialog(bool save, const FileDialogRequest& request);
  QWidget* owner_;
};

}  // namespace workbench
