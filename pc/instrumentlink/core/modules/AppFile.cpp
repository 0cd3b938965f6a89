#include "AppFile.h"

#include "AnyAppModule.h"
#include "FileHeader.h"
#include "FileNumbers.h"
#include "InstrumentLinkEnums.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

namespace {

constexpr std::int32_t kAppCriticalStyle = 16;
// The energy-meter component records begin after the header and the fixed-size sections.
constexpr std::size_t kEMCompAt = AnyApp::kHeaderSize + CAnyApp::kRecordSize + 44 * CAAVerificationRec::kRecordSize +
                                  20 * CAAAnalogOutRec::kRecordSize + 38 * CAAAlarmRec::kRecordSize +
                                  100 * CAANormRec::kRecordSize + CAAEnergyMeasurement::kRecordSize;
static_assert(kEMCompAt == 17616, "the energy-meter components' place is fixed");
// Analog inputs, digital inputs and timed relays: all required.
constexpr std::size_t kInputsSize =
    6 * CAAAnalogInput::kRecordSize + 16 * CAADigitalInput::kRecordSize + 6 * CAATXEvents::kRecordSize;
constexpr std::size_t kRevisionAt = 109;

AnyApp::MessageSink& appMessages() {
  thread_local AnyApp::MessageSink sink;
  return sink;
}

ComRef<CAnyApp> requireContainer() {
  auto app = AnyApp::GetAnyApp();
  if (!app) throw RuntimeError(RuntimeError::ObjectVariableNotSet, "application objects not initialised");
  return app;
}

RuntimeError appPastEnd(std::size_t length, std::size_t needed) {
  return RuntimeError(RuntimeError::InputPastEndOfFile,
                      std::to_string(length) + " of " + std::to_string(needed) + " bytes");
}

// Walks the component records by their own revision bytes and checks that everything up to the
// display rows is there; the display rows may be missing in whole or in part.
void requireRecords(const std::vector<std::uint8_t>& bytes, int components) {
  std::size_t at = kEMCompAt;
  for (int k = 0; k < components; ++k) {
    if (bytes.size() < at + CAAEMCompConstRec::kRecordSize) throw appPastEnd(bytes.size(), at + CAAEMCompConstRec::kRecordSize);
    const bool extended = bytes[at + kRevisionAt] == 1;
    at += CAAEMCompConstRec::kRecordSize + (extended ? CAAEMCompConstRec::kExtRecordSize : 0);
  }
  if (bytes.size() < at + kInputsSize) throw appPastEnd(bytes.size(), at + kInputsSize);
}

}  // namespace

namespace AnyApp {

void SetMessageSink(MessageSink sink) { appMessages() = std::move(sink); }

std::int32_t OpenAppMethod(const std::string& strFile, std::string& strErrMessage) {
  if (!PcFileIo::FileExists(strFile)) {
    strErrMessage = "Can't open method file " + strFile;
    return 1;
  }
  try {
    requireContainer();
    return OpenAppMethodImage(PcFileIo::ReadWhole(strFile, kAppFileSize), strErrMessage);
  } catch (const RuntimeError& e) {
    strErrMessage = PcFileIo::RuntimeErrorMessage("OpenAppMethod", e);
    return -1;
  }
}

std::int32_t OpenAppMethodImage(std::vector<std::uint8_t> bytes, std::string& strErrMessage) {
  try {
    const auto app = requireContainer();
    const std::size_t length = bytes.size();
    PcFileIo::LoadedFile file(std::move(bytes));
    const std::int16_t nFile = file.number();
    CKeldaDFileHeader header;
    std::string headerMessage;
    bool accepted;
    try {
      accepted = header.ReadDataAndValidate(nFile, ftApplication, fvApplicationISO2016, headerMessage);
    } catch (const RuntimeError& e) {
      if (e.number() != RuntimeError::InputPastEndOfFile) throw;
      throw appPastEnd(length, kHeaderSize);
    }
    // Another kind or a newer version is not taken for the application.
    if (!accepted) {
      strErrMessage = headerMessage;
      return 1;
    }
    const int components = header.FileVersion() <= fvApplication ? mvMAX_EM_COMP : mvMAX_EM_COMP_ISO2016;
    // The image once more, for the walk: the loaded file owns the bytes now.
    std::vector<std::uint8_t> copy = FileNumbers::MemoryImage(nFile);
    requireRecords(copy, components);
    CAnyApp fresh;
    fresh.DataGet(nFile, components, true);
    app->TakeRecordsOf(fresh);
    return 0;
  } catch (const RuntimeError& e) {
    strErrMessage = PcFileIo::RuntimeErrorMessage("OpenAppMethod", e);
    return -1;
  }
}

void SaveAppMethod(const std::string& strFile) {
  try {
    const auto app = requireContainer();
    CKeldaDFileHeader header;
    header.Initialize(ftApplication, fvApplicationISO2016, OleDate::Now(), "");
    PcFileIo::Save(strFile, [&](std::int16_t nFile) {
      header.DataPut(nFile);
      app->DataPut(nFile, true);
    });
  } catch (const RuntimeError& e) {
    const std::string text = PcFileIo::RuntimeErrorMessage("SaveAppMethod", e);
    if (appMessages()) appMessages()(text, kAppCriticalStyle);
  }
}

}  // namespace AnyApp
