/*
 * Keeps one user-counted set of four automation objects per thread and stores three of them in a
 * sequence file. InitModule has to run on the same thread before a sequence is opened or saved,
 * and each call needs its own TerminateModule. Reading and writing both go through header, main
 * table, calibration and verification in that order. OpenSequence hands a run-time error back in
 * its result and message, SaveSequence through the message sink.
 */
#include "Automation.h"

#include "CreationLog.h"
#include "FileHeader.h"
#include "FileNumbers.h"
#include "OleDate.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

namespace {

constexpr std::int32_t kAutomationCriticalStyle = 16;

struct ModuleState {
  int users = 0;
  ComRef<CAutomationMain> main;
  ComRef<CAutomationVC> calibration;
  ComRef<CAutomationVC> verification;
  ComRef<CAutomationStatus> status;
  // Independent of the user count: TerminateModule leaves the sink in place.
  Automation::MessageSink messages;
};

// Each program uses InstrumentLink from one thread; the module state is that thread's.
ModuleState& state() {
  thread_local ModuleState s;
  return s;
}

// The three tables, or run-time error 91 while the module holds none.
void requireTables() {
  const ModuleState& s = state();
  if (!s.main || !s.calibration || !s.verification)
    throw RuntimeError(RuntimeError::ObjectVariableNotSet, "automation module not initialised");
}

}  // namespace

namespace Automation {

void InitModule() {
  ModuleState& s = state();
  CreationLog::Note("InitModule Automation");
  if (s.users == 0) {
    CreationLog::Create(s.main);
    CreationLog::Create(s.calibration);
    CreationLog::Create(s.verification);
    CreationLog::Create(s.status);
  }
  // Counted only after the objects exist, so a creation that throws does not add a user.
  ++s.users;
}

void TerminateModule() {
  ModuleState& s = state();
  CreationLog::Note("TerminateModule Automation");
  if (s.users == 0) return;
  // After two InitModule calls the first TerminateModule takes the count from 2 to 1 and keeps the
  // objects; the second releases them.
  if (--s.users > 0) return;
  CreationLog::Release(s.main);
  CreationLog::Release(s.calibration);
  CreationLog::Release(s.verification);
  CreationLog::Release(s.status);
}

int UserCount() { return state().users; }

ComRef<CAutomationMain> GetAutomationMain() { return state().main; }
ComRef<CAutomationVC> GetCalibrationTable() { return state().calibration; }
ComRef<CAutomationVC> GetVerificationTable() { return state().verification; }
ComRef<CAutomationStatus> GetAutomationStatus() { return state().status; }

void SetMessageSink(MessageSink sink) { state().messages = std::move(sink); }

std::int32_t OpenSequence(const std::string& strFile, std::string& strErrMessage) {
  if (!PcFileIo::FileExists(strFile)) {
    strErrMessage = "Can't open sequence file " + strFile;
    return 1;
  }
  try {
    requireTables();
    const ModuleState& s = state();
    // Stays 1 when the header is refused, and becomes 0 only after all three tables have been
    // read.
    std::int32_t result = 1;
    PcFileIo::Read(strFile, kSequenceFileSize, [&](std::int16_t nFile) {
      CKeldaDFileHeader header;
      if (!header.ReadDataAndValidate(nFile, ftSequence, fvSequence, strErrMessage)) return;
      // The whole of the three tables must be there before any of them changes.
      const std::size_t tables = kSequenceFileSize - CKeldaDFileHeader::kHeaderLen;
      // 3711 - 272 = 3439 bytes must remain, which is 2347 + 2 * 546.
      if (FileNumbers::Remaining(nFile) < static_cast<std::int64_t>(tables))
        throw RuntimeError(RuntimeError::InputPastEndOfFile,
                           std::to_string(FileNumbers::Length(nFile)) + " of " + std::to_string(kSequenceFileSize) +
                               " bytes");
      s.main->DataGet(nFile, true);
      s.calibration->DataGet(nFile, true);
      s.verification->DataGet(nFile, true);
      result = 0;
    });
    return result;
  } catch (const RuntimeError& e) {
    // Only RuntimeError is turned into -1; any other exception passes on to the caller.
    strErrMessage = PcFileIo::RuntimeErrorMessage("OpenSequence", e);
    return -1;
  }
}

void SaveSequence(const std::string& strFile) {
  try {
    requireTables();
    const ModuleState& s = state();
    CKeldaDFileHeader header;
    header.Initialize(ftSequence, fvSequence, OleDate::Now(), "");
    PcFileIo::Save(strFile, [&](std::int16_t nFile) {
      header.DataPut(nFile);
      s.main->DataPut(nFile, true);
      s.calibration->DataPut(nFile, true);
      s.verification->DataPut(nFile, true);
    });
  } catch (const RuntimeError& e) {
    const std::string text = PcFileIo::RuntimeErrorMessage("SaveSequence", e);
    // Calling an empty std::function would throw from inside this handler, hence the test.
    if (state().messages) state().messages(text, kAutomationCriticalStyle);
  }
}

}  // namespace Automation
