#pragma once
// The application's front: application files, the results and status uploads, a normalisation
// component by its peak identifier and the name of an I/O point. It holds no data; each member
// forwards to module AnyApp or to the data exchange core.
#include "ComObject.h"
#include "IAutomation.h"
#include "MemberTable.h"

#include <cstdint>
#include <string>

class IAnyApp : public ComObject {
 public:
  const MemberTable& memberTable() const override;

  // 0 read, 1 not read, -1 a run-time error; strErrMessage says why.
  std::int32_t OpenAppMethod(std::string& strFile, std::string& strErrMessage);
  // A failure goes to the root object's message event, not to the caller.
  void SaveAppMethod(const std::string& strFile);
  // The results upload of the last run; its status.
  std::int32_t ReadAnyAppResults();
  // The status upload; its status as a 32-bit automation value.
  TaggedLong ReadAnyAnyAppStatus();
  // The first normalisation record (1-100, unused ones included) whose peak identifier is lPkID;
  // -1 when none is.
  std::int32_t GetRecordNormMetOnIndex(std::int32_t& lPkID);
  // The nIO-th I/O point of kind nTypeIO: its place in the table, its number and its name; -1 with
  // both outputs unchanged when there is none.
  std::int16_t GetIOName(std::int16_t nTypeIO, std::int16_t nIO, std::int16_t& nFoundIOnum, std::string& strIO);
};
