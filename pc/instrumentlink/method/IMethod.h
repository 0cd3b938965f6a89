#pragma once
// IMethod: the front of module Method that the programs reach through the root object; every
// member forwards to the module.
#include "ComObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"
#include "MethodModule.h"

#include <cstdint>
#include <string>

class IMethod : public ComObject {
 public:
  const MemberTable& memberTable() const override;

  std::int32_t OpenMethod(std::string& strFile, std::string& strErrMessage) {
    return Method::OpenMethod(strFile, strErrMessage);
  }
  void SaveMethod(const std::string& strFile) { Method::SaveMethod(strFile); }
  std::string GetExportName(EMethodIndexExport& lIndexExport) { return Method::GetExportName(lIndexExport); }
};
