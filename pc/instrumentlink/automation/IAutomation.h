#pragma once
// IAutomation: the workbench's front of the automation module. It holds no data: every instance
// acts on the module's shared objects, and each member forwards to the module operation.
#include "ComObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"

#include <cstdint>
#include <string>

// A tagged value that holds a 32-bit integer (the variant kind 3).
struct TaggedLong {
  static constexpr std::int16_t kKind = 3;
  std::int16_t kind = kKind;
  std::int32_t value = 0;
};

class IAutomation : public ComObject {
 public:
  const MemberTable& memberTable() const override;

  std::int32_t OpenSequence(std::string& strFile, std::string& strErrMessage);
  void SaveSequence(const std::string& strFile);
  void EmptySequence();
  std::string GetRunModeStateByName(std::int32_t& lState);
  std::string GetRunTypeByName(std::int32_t& lRunType);
  std::string GetRFCalcTypeByName(std::int32_t& lRFCalcType);
  std::int32_t CommandStartAutomation();
  std::int32_t CommandStopAutomation();
  std::int32_t CommandStartCalBlock();
  std::int32_t CommandStartVFYBlock();
  std::int32_t ExecuteSingleSeqLine(std::int32_t& lSeqLine);
  TaggedLong RecalcSingleRun(std::int32_t& lRunType, std::int32_t& lCalLevel, std::int32_t& lStreamNumber,
                             std::int32_t& RFCalcType, std::int32_t& nReplicates, std::int32_t& nCurrentReplicate);
  TaggedLong StartSingleRunPEKR(std::int32_t& lRunType, std::int32_t& lCalLevel, std::int32_t& lStreamNumber,
                                std::int32_t& RFCalcType, std::int32_t& nReplicates, std::int32_t& nCurrentReplicate);
  TaggedLong SelectStreamManually(std::int32_t& lStream);
  std::int32_t RemoveSingleCalibrationPoint(EChannel lChannel, std::int32_t lPeak, std::int32_t lSampleID);
};
