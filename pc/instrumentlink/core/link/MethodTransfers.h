#pragma once
// Module GC, the method transfers: the system method and the per-channel method between CMethod and
// the analyser, and the analyser's nine solution slots (save, load, names).
#include <cstdint>
#include <string>

namespace GC {

// The operation texts of the reports (their spelling is the workbench's).
inline constexpr const char* kDownloadSystemMethod = "Download System Method";
inline constexpr const char* kUploadSystemMethod = "Error Upload system method";
inline constexpr const char* kDownloadChanMethod = "Download Channel Method";
inline constexpr const char* kUploadChanMethod = "Error Upload Chan Method";
inline constexpr const char* kDownloadSlotMethod = "Error Download Method Slot";
inline constexpr const char* kUploadSlotMethod = "Error Upload Method Slot";

constexpr int kSolutionSlots = 9;
constexpr int kSlotNameLength = 20;

// Every transfer returns the status of its list (0 = success); an upload stores nothing unless
// its list answered 0 or 28, and nothing at all when a value does not fit its field (run-time
// error 6).
std::int32_t DownloadSystemMethod();
std::int32_t UploadSystemMethod();
std::int32_t DownloadChanMethod();
std::int32_t UploadChanMethod();

// Has the analyser save its current solution into Slot under `filename` (its first 20 code-page
// characters).
std::int32_t DownloadSlotMethod(std::int16_t Slot, const std::string& filename);
// Has the analyser load Slot.
std::int32_t UploadSlotMethod(std::int16_t Slot);
// The name of one slot: the text before its first NUL, blanks trimmed; "" when the list fails.
std::string ReadSlotName(std::int16_t Slot);
// Reads the names of slots 1-9 into the module's list.
void UploadSlotNameList();
// The stored name of slot Index (1-9), else "".
std::string ReadSlotMethodName(std::int16_t Index);

}  // namespace GC
