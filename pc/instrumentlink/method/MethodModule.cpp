/*
 * Owns the process-wide method objects and moves them, together with the shared CMethod, to and
 * from the method file. InitModule and TerminateModule count users and create or release the
 * objects; loading and saving need at least one user and a method getter that delivers a CMethod.
 * Loading measures the file in memory, checks the header and the length, and only then lets each
 * object read its block in turn. Saving writes the same sequence, so the two block orders must be
 * changed together. Run-time errors do not leave these two paths: loading returns them as a code
 * and text, saving passes the text to the message sink.
 */
#include "MethodModule.h"

#include "FileHeader.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

namespace {

constexpr std::int32_t kCriticalStyle = 16;
// Where the calibration block begins: after the header, the method, integration-events and
// peak-table blocks, whose sizes never vary.
constexpr std::size_t kCalibrationAt =
    Method::kHeaderSize + CMethod::kBlockSize + CMethodIntegrationEvents::kBlockSize + CMethodPeakTable::kBlockSize;
// 272 header + 832 method + 9546 integration events + 25176 peak table bytes. A changed record
// size in any of these stops the build here, before files with a shifted layout can be written.
static_assert(kCalibrationAt == 35826, "the calibration block's place is fixed");
constexpr std::size_t kAfterCalibration = CMethodEnhanced::kBlockSize + CMethodPeakTable::kExtBlockSize;

// The four objects exist exactly while users is above zero. The getter and the sink are not tied
// to that count and survive TerminateModule.
struct ModuleState {
  int users = 0;
  ComRef<CMethodIntegrationEvents> events;
  ComRef<CMethodPeakTable> peaks;
  ComRef<CMethodCalibration> calibration;
  ComRef<CMethodEnhanced> enhanced;
  Method::MethodGetter method;
  Method::MessageSink messages;
};

ModuleState& state() {
  static ModuleState s;
  return s;
}

// The shared CMethod, or run-time error 91 while it or the module's objects are missing.
ComRef<CMethod> requireObjects() {
  const ModuleState& s = state();
  // The getter is called anew for each load or save, so the CMethod in use is the one its owner
  // holds at that moment. An unset getter counts as a missing method.
  ComRef<CMethod> method = s.method ? s.method() : nullptr;
  if (!method || !s.events || !s.peaks || !s.calibration || !s.enhanced)
    throw RuntimeError(RuntimeError::ObjectVariableNotSet, "method objects not initialised");
  return method;
}

// The length of the method file `bytes` holds, walked block by block: each calibration channel's
// marker decides the size of its tables; a channel whose record lies beyond the end counts as
// current. The extension block is always there, since a read table's ExtensionFlag is -1.
std::size_t walkedLength(const std::vector<std::uint8_t>& bytes) {
  // The full block size stands in when the file ends before the calibration block. A file of 1000
  // bytes is then measured against the full 347828 and is found too short.
  std::size_t calibration = CMethodCalibration::kBlockSize;
  if (bytes.size() > kCalibrationAt)
    CMethodCalibration::BlockSizeAt(bytes.data() + kCalibrationAt, bytes.size() - kCalibrationAt, calibration);
  return kCalibrationAt + calibration + kAfterCalibration;
}

// Gives the error text both lengths, for example "1000 of 347828 bytes".
RuntimeError pastEnd(std::size_t length, std::size_t needed) {
  return RuntimeError(RuntimeError::InputPastEndOfFile,
                      std::to_string(length) + " of " + std::to_string(needed) + " bytes");
}

}  // namespace

namespace Method {

void InitModule() {
  ModuleState& s = state();
  if (s.users == 0) {
    s.events = createObject<CMethodIntegrationEvents>();
    s.peaks = createObject<CMethodPeakTable>();
    s.calibration = createObject<CMethodCalibration>();
    s.enhanced = createObject<CMethodEnhanced>();
  }
  // Counted only after all four objects exist: if a creation throws, the count stays 0 and the
  // next call creates them again.
  ++s.users;
}

void TerminateModule() {
  ModuleState& s = state();
  // Keeps an unmatched call from taking the count below zero, which would upset the next
  // InitModule.
  if (s.users == 0) return;
  if (--s.users > 0) return;
  s.events.reset();
  s.peaks.reset();
  s.calibration.reset();
  s.enhanced.reset();
}

int UserCount() { return state().users; }

ComRef<CMethodIntegrationEvents> GetIntegrationEvents() { return state().events; }
ComRef<CMethodPeakTable> GetPeakTable() { return state().peaks; }
ComRef<CMethodCalibration> GetCalibration() { return state().calibration; }
ComRef<CMethodEnhanced> GetMethodEnhanced() { return state().enhanced; }

void SetMethodGetter(MethodGetter getter) { state().method = std::move(getter); }
void SetMessageSink(MessageSink sink) { state().messages = std::move(sink); }

std::int32_t OpenMethod(const std::string& strFile, std::string& strErrMessage) {
  if (!PcFileIo::FileExists(strFile)) {
    strErrMessage = "Can't open method file " + strFile;
    return 1;
  }
  try {
    // Checked before the file is read, so missing objects are reported without loading anything;
    // OpenMethodImage fetches them again for its own use.
    requireObjects();
    return OpenMethodImage(PcFileIo::ReadWhole(strFile, kMethodFileSize), strErrMessage);
  } catch (const RuntimeError& e) {
    strErrMessage = PcFileIo::RuntimeErrorMessage("OpenMethod", e);
    return -1;
  }
}

std::int32_t OpenMethodImage(std::vector<std::uint8_t> bytes, std::string& strErrMessage) {
  try {
    const ComRef<CMethod> method = requireObjects();
    const ModuleState& s = state();
    // Both lengths must be taken before the bytes are moved into the LoadedFile, which leaves the
    // vector without dependable contents.
    const std::size_t length = bytes.size();
    const std::size_t needed = walkedLength(bytes);
    PcFileIo::LoadedFile file(std::move(bytes));
    const std::int16_t nFile = file.number();
    CKeldaDFileHeader header;
    bool accepted;
    try {
      accepted = header.ReadDataAndValidate(nFile, ftMethod, fvMethod, strErrMessage);
    } catch (const RuntimeError& e) {
      // Only a file that ends inside the header is restated with the whole file's lengths; any
      // other error goes on unchanged to the outer handler, which returns -1.
      if (e.number() != RuntimeError::InputPastEndOfFile) throw;
      throw pastEnd(length, needed);
    }
    // A file of another kind or a newer version is not taken for the method.
    if (!accepted) return 1;
    // Every block must be there before any object changes.
    if (length < needed) throw pastEnd(length, needed);
    // All blocks are read through one file number, each starting where the previous one stopped.
    // The peak table is therefore read in two parts, its extension coming last in the file.
    method->DataGet(nFile, true);
    s.events->DataGet(nFile, true);
    s.peaks->DataGet(nFile, true);
    s.calibration->DataGet(nFile, true);
    s.enhanced->DataGet(nFile, true);
    s.peaks->DataGetExt(nFile, true);
    return 0;
  } catch (const RuntimeError& e) {
    strErrMessage = PcFileIo::RuntimeErrorMessage("OpenMethod", e);
    return -1;
  }
}

// The method returns nothing, so the message sink is the only way a caller learns of a failure.
void SaveMethod(const std::string& strFile) {
  try {
    const ComRef<CMethod> method = requireObjects();
    const ModuleState& s = state();
    CKeldaDFileHeader header;
    // The header is filled before the file is opened for writing; the callback then only puts out
    // finished data.
    header.Initialize(ftMethod, fvMethod, OleDate::Now(), "");
    PcFileIo::Save(strFile, [&](std::int16_t nFile) {
      header.DataPut(nFile);
      method->DataPut(nFile, true);
      s.events->DataPut(nFile, true);
      s.peaks->DataPut(nFile, true);
      s.calibration->DataPut(nFile, true);
      s.enhanced->DataPut(nFile, true);
      s.peaks->DataPutExt(nFile, true);
    });
  } catch (const RuntimeError& e) {
    const std::string text = PcFileIo::RuntimeErrorMessage("SaveMethod", e);
    if (state().messages) state().messages(text, kCriticalStyle);
  }
}

std::string GetExportName(std::int32_t lIndexExport) {
  static const char* const kNames[] = {"Retention",         "Area",          "Height",
                                       "Unnorm. concentration", "Normalized conc.", "Energy Meter",
                                       "Ambient Temp., Pres.", "Response Factors", "Instrument Status"};
  // Valid indexes are 0 to 8, the positions in kNames; the order of the texts is therefore part of
  // the interface.
  if (lIndexExport < 0 || lIndexExport >= static_cast<std::int32_t>(std::size(kNames))) return std::string();
  return kNames[lIndexExport];
}

}  // namespace Method

const MemberTable& IMethod::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IMethod");
    t.method("OpenMethod", "Long", {{"strFile", "String"}, {"strErrMessage", "String"}});
    t.method("SaveMethod", "", {{"strFile", "String"}});
    t.method("GetExportName", "String", {{"lIndexExport", "EMethodIndexExport"}});
    return t;
  }();
  return table;
}
