#pragma once
// The automation printouts' kinds, as the editors' Print commands pass them: 0 all, 1 sequence,
// 2 site information, 3 Modbus setup, 4 FTP service, 5 reprocess list, 6 USB storage.
#include <cstdint>

namespace workbench {

constexpr std::int32_t kAllAutomationDocuments = 0;
// True for a kind that names one document (1 to 6).
inline bool IsAutomationDocument(std::int32_t kind) { return kind >= 1 && kind <= 6; }

}  // namespace workbench
