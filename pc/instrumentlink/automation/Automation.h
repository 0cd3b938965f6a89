#pragma once
// The automation module: the four shared automation objects (sequence table, calibration and
// verification blocks, automation status), created for the first user and released by the last,
// and the sequence file (.kseq) that stores the three tables. The state lives once per thread (each
// program uses InstrumentLink from its GUI thread).
#include "AutomationStatus.h"
#include "AutomationTables.h"
#include "ComObject.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Automation {

// The sequence file: the 272-byte header, then the three tables written whole.
constexpr std::size_t kSequenceFileSize = 272 + CAutomationMain::kImageSize + 2 * CAutomationVC::kImageSize;
static_assert(CAutomationMain::kImageSize == 2347 && CAutomationVC::kImageSize == 546 && kSequenceFileSize == 3711,
              "the sequence file's layout is fixed");

// Creates the four objects when no user holds them, then counts one more user.
void InitModule();
// One user fewer; the last one releases the four objects. Nothing when no user is counted.
void TerminateModule();
int UserCount();

// The shared objects; no object while no user holds the module.
ComRef<CAutomationMain> GetAutomationMain();
ComRef<CAutomationVC> GetCalibrationTable();
ComRef<CAutomationVC> GetVerificationTable();
ComRef<CAutomationStatus> GetAutomationStatus();

// Where the module's messages go (the root object's Message event): text and style (16 critical).
using MessageSink = std::function<void(const std::string& text, std::int32_t style)>;
void SetMessageSink(MessageSink sink);

// Reads a sequence file into the three tables: 0 read; 1 not read (no such file: "Can't open
// sequence file <path>", or the header check's refusal); -1 a run-time error ("OpenSequence:
// Runtime error nr ..."), a file too short for the three tables included. Unless it gives 0 the
// tables are unchanged. No saved copy is touched.
std::int32_t OpenSequence(const std::string& strFile, std::string& strErrMessage);
// Replaces strFile with the header (present local time, empty info) and the three tables, exactly
// 3711 bytes; a failure raises "SaveSequence: Runtime error nr ..." with style 16 and leaves the
// old file as it was.
void SaveSequence(const std::string& strFile);

}  // namespace Automation
