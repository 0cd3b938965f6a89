#pragma once
// The root objects' fronts whose own work has not landed yet. Each root creates its own instance;
// the members declared here fail with run-time error 445 until the real front replaces it.
#include "IAutomation.h"
#include "IGC.h"
#include "IOspreyAPI.h"
#include "IPEKR.h"
#include "Skeleton.h"

#include <cstdint>
#include <string>

IL_SKELETON_CLASS(IAPIConsts)
IL_SKELETON_CLASS(IRunModeAPI)

// The application-file front; GetIOName names an I/O point through the I/O position table.
class IAnyApp : public ComObject {
 public:
  const MemberTable& memberTable() const override;
  std::int16_t GetIOName(std::int16_t nTypeIO, std::int16_t nIO, std::int16_t& nFoundIOnum, std::string& strIO);
};
