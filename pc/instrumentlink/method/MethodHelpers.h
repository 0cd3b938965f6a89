#pragma once
// The method helpers of module Osprey on the shared configuration and method: pressures between
// the user's unit and Pa, the display texts, the default method, the longest run time and the time
// a pressure program holds its final pressure. The validation of a method against the instrument's
// limits lives in MethodValidation.cpp.
#include "IOsprey.h"

class MethodHelpers : public OspreyMethodServices {
 public:
  std::int32_t GetUIEgcPressureValue(const PressureArgument& vPressure) override;
  std::int32_t GetMetPressureValue(std::int32_t& lPressurePa) override;
  bool ValidateEgcProgram(std::int32_t& lChannel, float& fCalcFinalTime, float& sgnCalcRampTime) override;
  void MethodDefaultSettings() override;
  std::string GetCarrierGas(std::int16_t& nCarrierGas) override;
  std::string GetSensitivity(std::int16_t& nSensitivity) override;
  std::string GetPressureDim() override;
  std::int32_t GetMaxChannelRunTime(std::int16_t& nChanMaxRunTime) override;
  float GetCalcPressureFinalTime(std::int32_t& lChannel) override;
  std::int16_t GetMethodValidation(std::int32_t& lChanError) override;
  std::int16_t GetMethodChannelValidation(std::int32_t& lChannel, std::int32_t& lChanError) override;
};
