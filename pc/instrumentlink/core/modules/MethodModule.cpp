#include "MethodModule.h"

#include "FileHeader.h"
#include "OleDate.h"
#include "OspreyModule.h"
#include "PcFileIo.h"
#include "RuntimeError.h"
#include "SharedModule.h"

#include <iterator>

namespace {

constexpr std::int32_t kMethodCriticalStyle = 16;
// Where the calibration block begins: after the header, the method, integration-events and
// peak-table blocks, whose sizes never vary.
constexpr std::size_t kCalibrationAt =
    Method::kHeaderSize + CMethod::kBlockSize + CMethodIntegrationEvents::kBlockSize + CMethodPeakTable::kBlockSize;
static_assert(kCalibrationAt == 35826, "the calibration block's place is fixed");
constexpr std::size_t kAfterCalibration = CMethodEnhanced::kBlockSize + CMethodPeakTable::kExtBlockSize;

using State = SharedModule<CMethodIntegrationEvents, CMethodPeakTable, CMethodCalibration, CMethodEnhanced>;
State& state() {
  thread_local State s("Method");
  return s;
}
Method::MessageSink& methodMessages() {
  thread_local Method::MessageSink sink;
  return sink;
}

// The method services' CMethod and the module's objects, or run-time error 91 while one is missing.
struct Objects {
  ComRef<CMethod> method;
  ComRef<CMethodIntegrationEvents> events;
  ComRef<CMethodPeakTable> peaks;
  ComRef<CMethodCalibration> calibration;
  ComRef<CMethodEnhanced> enhanced;
};
Objects requireObjects() {
  const State& s = state();
  Objects o{Osprey::GetMethod(), s.Get<0>(), s.Get<1>(), s.Get<2>(), s.Get<3>()};
  if (!o.method || !o.events || !o.peaks || !o.calibration || !o.enhanced)
    throw RuntimeError(RuntimeError::ObjectVariableNotSet, "method objects not initialised");
  return o;
}

// The length of the method file `bytes` holds, walked block by block: each calibration channel's
// marker decides the size of its tables; a channel whose record lies beyond the end counts as
// current. The extension block is always there, since a read table's ExtensionFlag is -1.
std::size_t walkedLength(const std::vector<std::uint8_t>& bytes) {
  std::size_t calibration = CMethodCalibration::kBlockSize;
  if (bytes.size() > kCalibrationAt)
    CMethodCalibration::BlockSizeAt(bytes.data() + kCalibrationAt, bytes.size() - kCalibrationAt, calibration);
  return kCalibrationAt + calibration + kAfterCalibration;
}

RuntimeError methodPastEnd(std::size_t length, std::size_t needed) {
  return RuntimeError(RuntimeError::InputPastEndOfFile,
                      std::to_string(length) + " of " + std::to_string(needed) + " bytes");
}

}  // namespace

namespace Method {

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

ComRef<CMethodIntegrationEvents> GetIntegrationEvents() { return state().Get<0>(); }
ComRef<CMethodPeakTable> GetPeakTable() { return state().Get<1>(); }
ComRef<CMethodCalibration> GetCalibration() { return state().Get<2>(); }
ComRef<CMethodEnhanced> GetMethodEnhanced() { return state().Get<3>(); }

void SetMessageSink(MessageSink sink) { methodMessages() = std::move(sink); }

std::int32_t OpenMethod(const std::string& strFile, std::string& strErrMessage) {
  if (!PcFileIo::FileExists(strFile)) {
    strErrMessage = "Can't open method file " + strFile;
    return 1;
  }
  try {
    requireObjects();
    return OpenMethodImage(PcFileIo::ReadWhole(strFile, kMethodFileSize), strErrMessage);
  } catch (const RuntimeError& e) {
    strErrMessage = PcFileIo::RuntimeErrorMessage("OpenMethod", e);
    return -1;
  }
}

std::int32_t OpenMethodImage(std::vector<std::uint8_t> bytes, std::string& strErrMessage) {
  try {
    const Objects o = requireObjects();
    const std::size_t length = bytes.size();
    const std::size_t needed = walkedLength(bytes);
    PcFileIo::LoadedFile file(std::move(bytes));
    const std::int16_t nFile = file.number();
    CKeldaDFileHeader header;
    bool accepted;
    try {
      accepted = header.ReadDataAndValidate(nFile, ftMethod, fvMethod, strErrMessage);
    } catch (const RuntimeError& e) {
      if (e.number() != RuntimeError::InputPastEndOfFile) throw;
      throw methodPastEnd(length, needed);
    }
    // A file of another kind or a newer version is not taken for the method.
    if (!accepted) return 1;
    // Every block must be there before any object changes.
    if (length < needed) throw methodPastEnd(length, needed);
    o.method->DataGet(nFile, true);
    o.events->DataGet(nFile, true);
    o.peaks->DataGet(nFile, true);
    o.calibration->DataGet(nFile, true);
    o.enhanced->DataGet(nFile, true);
    o.peaks->DataGetExt(nFile, true);
    return 0;
  } catch (const RuntimeError& e) {
    strErrMessage = PcFileIo::RuntimeErrorMessage("OpenMethod", e);
    return -1;
  }
}

void SaveMethod(const std::string& strFile) {
  try {
    const Objects o = requireObjects();
    CKeldaDFileHeader header;
    header.Initialize(ftMethod, fvMethod, OleDate::Now(), "");
    PcFileIo::Save(strFile, [&](std::int16_t nFile) {
      header.DataPut(nFile);
      o.method->DataPut(nFile, true);
      o.events->DataPut(nFile, true);
      o.peaks->DataPut(nFile, true);
      o.calibration->DataPut(nFile, true);
      o.enhanced->DataPut(nFile, true);
      o.peaks->DataPutExt(nFile, true);
    });
  } catch (const RuntimeError& e) {
    const std::string text = PcFileIo::RuntimeErrorMessage("SaveMethod", e);
    if (methodMessages()) methodMessages()(text, kMethodCriticalStyle);
  }
}

std::string GetExportName(std::int32_t lIndexExport) {
  static const char* const kNames[] = {"Retention",         "Area",          "Height",
                                       "Unnorm. concentration", "Normalized conc.", "Energy Meter",
                                       "Ambient Temp., Pres.", "Response Factors", "Instrument Status"};
  if (lIndexExport < 0 || lIndexExport >= static_cast<std::int32_t>(std::size(kNames))) return std::string();
  return kNames[lIndexExport];
}

}  // namespace Method
