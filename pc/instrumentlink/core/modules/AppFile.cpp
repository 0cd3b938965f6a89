/*
 * Reads and writes the application file for the thread's shared CAnyApp. An open turns the path
 * into a whole byte image, checks the header, decodes into a separate container and only then
 * hands the records over; a save writes header and container through one file number. The module's
 * objects must exist before either, as requireContainer throws without them. Open failures come
 * back as a code and text, save failures go to the thread's message sink.
 */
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

AnyApp::MessageSink& appMessages() {
  // One sink per thread: a sink set on one thread is not seen by a save on another.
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

}  // namespace

namespace AnyApp {

void SetMessageSink(MessageSink sink) { appMessages() = std::move(sink); }

std::int32_t OpenAppMethod(const std::string& strFile, std::string& strErrMessage) {
  if (!PcFileIo::FileExists(strFile)) {
    strErrMessage = "Can't open method file " + strFile;
    return 1;
  }
  try {
    // Called only for its throw, so missing objects are reported before the file is loaded.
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
    // Taken before the move below empties the vector, since the past-end message needs it.
    const std::size_t length = bytes.size();
    PcFileIo::LoadedFile file(std::move(bytes));
    const std::int16_t nFile = file.number();
    CKeldaDFileHeader header;
    std::string headerMessage;
    bool accepted;
    try {
      accepted = header.ReadDataAndValidate(nFile, ftApplication, fvApplicationISO2016, headerMessage);
    } catch (const RuntimeError& e) {
      // Only a short header gets the text with both lengths: a 100-byte file gives "100 of 272
      // bytes". Other errors go on to the outer handler.
      if (e.number() != RuntimeError::InputPastEndOfFile) throw;
      throw appPastEnd(length, kHeaderSize);
    }
    // Another kind or a newer version is not taken for the application.
    if (!accepted) {
      strErrMessage = headerMessage;
      return 1;
    }
    // The count must match what the file holds, or the data after the components would be read
    // from the wrong position.
    const int components = header.FileVersion() <= fvApplication ? mvMAX_EM_COMP : mvMAX_EM_COMP_ISO2016;
    // Decoded into a fresh container, which refuses a file that ends before its display rows; the
    // loaded set-up changes only once the whole file was read.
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
    // Calling an empty std::function throws, so without a sink the failure passes silently.
    if (appMessages()) appMessages()(text, kAppCriticalStyle);
  }
}

}  // namespace AnyApp
