#pragma once
// frmMain.FileOpen, FileSaveAs and Selectprinter: the dialogs in front of every document command,
// and the printer chosen last, which the printing code prints to.
#include "DialogPort.h"
#include "MessagePort.h"

#include <optional>
#include <string>

namespace workbench {

class CommonDialogs {
 public:
  CommonDialogs(DialogPort& dialogs, MessagePort& messages) : dialogs_(dialogs), messages_(messages) {}

  // FileName is emptied at once and holds the chosen full path when the result is true; the
  // initial folder loses one trailing separator.
  bool FileOpen(std::string& FileName, const std::string& Title, const std::string& Filter,
                const std::string& InitialFolder);
  // Proposes FileName ("New" when empty); asks before an existing file is replaced (No shows the
  // dialog again). FileName changes only when the result is true.
  bool FileSaveAs(std::string& FileName, const std::string& Title, const std::string& Filter,
                  const std::string& InitialFolder);
  // The printer dialog without a page range; true when confirmed, and the chosen printer is kept.
  // A dialog that cannot be shown gives false and says so.
  bool Selectprinter(const std::string& Title);

  // The printer confirmed last; none before the first confirmation (the system's default then).
  const std::optional<PrinterChoice>& Printer() const { return printer_; }

 private:
  FileDialogAnswer ask(bool save, const FileDialogRequest& request);

  DialogPort& dialogs_;
  MessagePort& messages_;
  std::optional<PrinterChoice> printer_;
};

// The common-dialog filter ("Sequence files (*.kseq)|*.kseq|All files (*.*)|*.*") in Qt's form
// ("Sequence files (*.kseq);;All files (*)"): each pattern list in parentheses after its
// description, ";" between patterns becoming a blank, "*.*" matching every file.
std::string QtFilter(const std::string& commonFilter);

}  // namespace workbench
