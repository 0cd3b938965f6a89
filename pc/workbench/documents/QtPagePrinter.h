#pragma once
// One page of text on a Qt printer: the named printer, a PDF file, or the system's default.
#include "PrintServices.h"

namespace workbench {

class QtPagePrinter : public PagePrinter {
 public:
  bool PrintPage(const std::optional<PrinterChoice>& printer, const std::string& text) override;
};

}  // namespace workbench
