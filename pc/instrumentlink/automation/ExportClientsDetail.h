#pragma once
// The export modules' objects as the settings transfers and the service files need them. Internal to
// the export sources.
#include "ExportClients.h"
#include "FTPClientModule.h"
#include "RuntimeError.h"
#include "USBClientModule.h"

#include <string>

namespace ExportClients::detail {

template <class T>
ComRef<T> required(ComRef<T> object, const char* module) {
  if (!object) throw RuntimeError(RuntimeError::ObjectVariableNotSet, std::string(module) + " module not initialised");
  return object;
}

inline ComRef<CFTPClient> ftpClient() { return required(FTPClient::GetFTPClient(), "FTPClient"); }
inline ComRef<CUSBClient> usbClient() { return required(USBClient::GetUSBClient(), "USBClient"); }

}  // namespace ExportClients::detail
