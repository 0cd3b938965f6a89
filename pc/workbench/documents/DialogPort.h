#pragma once
// The common dialogs (open, save as, printer) as the frame asks for them. The program shows Qt's;
// tests use a recording fake that answers from a script.
#include <string>

namespace workbench {

enum class DialogOutcome { Accepted, Cancelled, Failed };

struct FileDialogRequest {
  std::string title;
  std::string filter;    // common-dialog form: "Description|pattern|Description|pattern"
  std::string folder;    // where the dialog starts; empty: the dialog's own choice
  std::string fileName;  // the name field
};

struct FileDialogAnswer {
  DialogOutcome outcome = DialogOutcome::Cancelled;
  std::string path;  // the chosen full path when accepted
};

// A printer as the workbench keeps it: a named printer, or a PDF file to print into.
struct PrinterChoice {
  std::string printerName;
  std::string outputFile;
};

enum class PrinterOutcome { Confirmed, Cancelled, Unavailable };

struct PrinterDialogRequest {
  std::string title;
  bool pageRange = false;  // offer a page range
};

class DialogPort {
 public:
  virtual ~DialogPort() = default;
  virtual FileDialogAnswer OpenFile(const FileDialogRequest& request) = 0;
  // Does not ask before an existing file is replaced: the caller does.
  virtual FileDialogAnswer SaveFile(const FileDialogRequest& request) = 0;
  // Starts on `printer` and, when confirmed, leaves the chosen printer in it.
  virtual PrinterOutcome ChoosePrinter(const PrinterDialogRequest& request, PrinterChoice& printer) = 0;
};

}  // namespace workbench
