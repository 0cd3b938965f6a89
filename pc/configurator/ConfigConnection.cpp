/*
 * Opens the library and then the connection, and closes them in reverse. The two flags record how
 * far Make got, so Break closes only what is open and a second Break does nothing. Break is needed
 * even after a failed Make, because the library may be up without a connection.
 */
#include "ConfigConnection.h"

#include "ConfigPresenter.h"
#include "IInstrConfig.h"
#include "RuntimeError.h"

#include <string>

namespace configurator {

using workbench::MsgButtons;
using workbench::MsgIcon;

std::int32_t ConfigConnection::Make(std::int32_t connectionClass) {
  auto gc = root_.IGC();
  std::int32_t rc = 0;
  try {
    rc = gc->StartAnalyzerCore();
  } catch (const RuntimeError& e) {
    // A client library that cannot be loaded fails the command, not the program.
    rc = e.number();
  }
  if (rc != 0) {
    messages_.show("FAILED: startupGC error " + std::to_string(rc), MsgButtons::OK, MsgIcon::Exclamation, kProgramTitle);
    return rc;
  }
  // Set before the connection is tried, so that Break shuts the library down if MakeConnection
  // fails.
  started_ = true;
  rc = gc->MakeConnection(connectionClass);
  if (rc == 0) {
    connected_ = true;
    return 0;
  }
  messages_.show("FAILED: EstablishConnection error " + std::to_string(rc), MsgButtons::OK, MsgIcon::Exclamation,
                 kProgramTitle);
  return rc;
}

void ConfigConnection::Break() {
  if (connected_) {
    const std::int32_t rc = root_.IOspreyAPI()->BreakConnection();
    if (rc != 0)
      messages_.show("FAILED: BreakConnection error " + std::to_string(rc), MsgButtons::OK, MsgIcon::Critical,
                     kProgramTitle);
    // Cleared even when BreakConnection failed, so it is not tried again and the library is still
    // shut down.
    connected_ = false;
  }
  if (started_) {
    root_.IOspreyAPI()->shutdownGC();
    started_ = false;
  }
}

}  // namespace configurator
