#pragma once
// The method module: the four shared method objects that are not the instrument's (integration
// events, peak table, calibration, PC-side settings), created for the first user and released by
// the last, and the method file (.kmet) that stores them with the shared CMethod. The state lives
// once per process and is used from the GUI thread.
#include "Calibration.h"
#include "ComObject.h"
#include "IntegrationEvents.h"
#include "MemberTable.h"
#include "MethodRecords.h"
#include "PeakTable.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Method {

// The method file as this program writes it: the header and six blocks.
constexpr std::size_t kHeaderSize = 272;
constexpr std::size_t kMethodFileSize = kHeaderSize + CMethod::kBlockSize + CMethodIntegrationEvents::kBlockSize +
                                        CMethodPeakTable::kBlockSize + CMethodCalibration::kBlockSize +
                                        CMethodEnhanced::kBlockSize + CMethodPeakTable::kExtBlockSize;
static_assert(kMethodFileSize == 347828, "the method file's layout is fixed");

// Creates the four objects when no user holds them, then counts one more user.
void InitModule();
// One user fewer; the last one releases the four objects. Nothing when no user is counted.
void TerminateModule();
int UserCount();

// The shared objects; no object while no user holds the module.
ComRef<CMethodIntegrationEvents> GetIntegrationEvents();
ComRef<CMethodPeakTable> GetPeakTable();
ComRef<CMethodCalibration> GetCalibration();
ComRef<CMethodEnhanced> GetMethodEnhanced();

// The shared CMethod is the method services' (their GetMethod); they hand it over here.
using MethodGetter = std::function<ComRef<CMethod>()>;
void SetMethodGetter(MethodGetter getter);

// Where the module's messages go (MainServer.RaiseMessage): text and style (16 critical).
using MessageSink = std::function<void(const std::string& text, std::int32_t style)>;
void SetMessageSink(MessageSink sink);

// Reads a method file into the shared method objects: 0 read; 1 not read (no such file: "Can't
// open method file <path>", or the header check's refusal); -1 a run-time error ("OpenMethod:
// Runtime error nr ..."), a file that ends before its last block included. The layout is walked
// on the file in memory first: unless the result is 0 no object changes. No saved copy is touched.
std::int32_t OpenMethod(const std::string& strFile, std::string& strErrMessage);
// The same for a method file already read whole (OpenMethod's second half; the fuzz target).
std::int32_t OpenMethodImage(std::vector<std::uint8_t> bytes, std::string& strErrMessage);
// Replaces strFile with the header (present local time, empty info) and the six blocks, exactly
// 347828 bytes; a failure raises "SaveMethod: Runtime error nr ..." with style 16 and leaves the
// old file as it was.
void SaveMethod(const std::string& strFile);
// The text of an export category; "" for any other value.
std::string GetExportName(std::int32_t lIndexExport);

}  // namespace Method

// The front of the method module the programs reach through the instrument root object.
class IMethod : public ComObject {
 public:
  const MemberTable& memberTable() const override;

  std::int32_t OpenMethod(std::string& strFile, std::string& strErrMessage) {
    return Method::OpenMethod(strFile, strErrMessage);
  }
  void SaveMethod(const std::string& strFile) { Method::SaveMethod(strFile); }
  std::string GetExportName(EMethodIndexExport& lIndexExport) { return Method::GetExportName(lIndexExport); }
};
