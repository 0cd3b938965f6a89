// MainModule.OpenStartupFiles: the documents open when the workbench last ended, read again in a
// fixed order. A document that cannot be read does not stop the next one.
#include "MainModule.h"

#include <exception>
#include <utility>

namespace workbench {

void MainModule::OpenStartupFiles() {
  CKeldaDFiles& files = p_.session.Files();
  using Slot = const std::string& (CKeldaDFiles::*)() const;
  const std::pair<StartupDocument, Slot> steps[] = {
      {StartupDocument::Method, &CKeldaDFiles::Method},
      {StartupDocument::Application, &CKeldaDFiles::Application},
      {StartupDocument::Sequence, &CKeldaDFiles::Sequence},
      {StartupDocument::SiteInfo, &CKeldaDFiles::SiteInfoFile},
      {StartupDocument::ModbusTable, &CKeldaDFiles::ModbusTable},
      {StartupDocument::FTPService, &CKeldaDFiles::FTPService},
  };
  for (const auto& [kind, slot] : steps) {
    std::string name = (files.*slot)();
    if (name.empty()) continue;
    std::string message;
    std::int32_t result = 0;
    try {
      result = p_.session.OpenDocument(kind, name, message);
    } catch (const std::exception& e) {
      result = -1;
      message = e.what();
    }
    if (result != 0) p_.messages.show(message, MsgButtons::OK, MsgIcon::Exclamation, "");
  }
  const std::string data = files.Data();
  if (!data.empty()) p_.session.OpenChromData(data);
  // The reprocess list is read when its window opens.
  if (!files.USBService().empty() && p_.session.UsbStorageSupported()) {
    std::string name = files.USBService();
    std::string message;
    std::int32_t result = 0;
    try {
      result = p_.session.OpenDocument(StartupDocument::USBService, name, message);
    } catch (const std::exception&) {
      result = -1;
    }
    if (result != 0) files.USBService("");
  }
}

}  // namespace workbench
