#pragma once
// Module Method: the four shared method objects that are not the instrument's (integration events,
// peak table, calibration, PC-side settings), created by the first user and released by the last,
// per thread, and the method file (.kmet) that stores them with the method services' CMethod
// (Osprey.GetMethod).
#include "Calibration.h"
#include "ComObject.h"
#include "IntegrationEvents.h"
#include "MethodRecords.h"
#include "PeakTable.h"

#include <cstddef>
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

void InitModule();
void TerminateModule();
int UserCount();

// The shared objects; none while no user holds the module.
ComRef<CMethodIntegrationEvents> GetIntegrationEvents();
ComRef<CMethodPeakTable> GetPeakTable();
ComRef<CMethodCalibration> GetCalibration();
ComRef<CMethodEnhanced> GetMethodEnhanced();

// Where a failed save is reported (MainServer.RaiseMessage, wired by the root): text and style
// (16 critical). This thread's.
using MessageSink = std::function<void(const std::string& text, std::int32_t style)>;
void SetMessageSink(MessageSink sink);

// Reads a method file into the shared method objects and the method services' CMethod: 0 read;
// 1 not read (no such file: "Can't open method file <path>", or the header check's refusal); -1 a
// run-time error ("OpenMethod: Runtime error nr ..."), a file that ends before its last block
// included. The layout is walked on the file in memory first: unless the result is 0 no object
// changes. No saved copy is touched. Run-time error 91 (-1) while the objects are missing.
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
