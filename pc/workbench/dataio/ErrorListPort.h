#pragma once
// The error list (Export.AddToErrorList): the routines that report failures there instead of on
// the screen write through this port.
#include <string>

namespace workbench::dataio {

class ErrorListPort {
 public:
  virtual ~ErrorListPort() = default;
  // One line; with deleteFirst the list starts again with it.
  virtual void AddToErrorList(const std::string& text, bool deleteFirst) = 0;
};

}  // namespace workbench::dataio
