#pragma once
// The instrument-model front: answers the model's constants itself and forwards every method
// operation (pressure conversion, defaults, names, validation) to the method services, unchanged
// in both directions. The services are a seam: the front holds no data and catches no errors.
#include "ComObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

// An automation value given as a pressure: a number or a numeric text.
using PressureArgument = std::variant<double, std::string>;

// The method services' procedures the front reaches.
class OspreyMethodServices {
 public:
  virtual ~OspreyMethodServices() = default;
  virtual std::int32_t GetUIEgcPressureValue(const PressureArgument& vPressure) = 0;
  virtual std::int32_t GetMetPressureValue(std::int32_t& lPressurePa) = 0;
  virtual bool ValidateEgcProgram(std::int32_t& lChannel, float& fCalcFinalTime, float& sgnCalcRampTime) = 0;
  virtual void MethodDefaultSettings() = 0;
  virtual std::string GetCarrierGas(std::int16_t& nCarrierGas) = 0;
  virtual std::string GetSensitivity(std::int16_t& nSensitivity) = 0;
  virtual std::string GetPressureDim() = 0;
  virtual std::int32_t GetMaxChannelRunTime(std::int16_t& nChanMaxRunTime) = 0;
  virtual float GetCalcPressureFinalTime(std::int32_t& lChannel) = 0;
  virtual std::int16_t GetMethodValidation(std::int32_t& lChanError) = 0;
  virtual std::int16_t GetMethodChannelValidation(std::int32_t& lChannel, std::int32_t& lChanError) = 0;
};

class IOsprey : public ComObject {
 public:
  explicit IOsprey(std::shared_ptr<OspreyMethodServices> services) : services_(std::move(services)) {}
  const MemberTable& memberTable() const override;

  std::int32_t ManualConfiguredInstrument() const { return 1; }
  std::int32_t PressureUnitKPA() const { return 0; }
  std::int32_t PressureUnitPSI() const { return 1; }
  // Psi per 100 kPa.
  double KpaPsiConversion() const { return 14.5038; }
  std::int32_t IntegrationMinPointsInPeak() const { return 20; }
  std::string DefaultIPAddress() const { return std::string(); }
  std::int16_t USBDevicesMaxCount() const { return 15; }

  std::int32_t GetUIEgcPressureValue(const PressureArgument& vPressure) {
    return services_->GetUIEgcPressureValue(vPressure);
  }
  std::int32_t GetMetPressureValue(std::int32_t& lPressurePa) { return services_->GetMetPressureValue(lPressurePa); }
  bool ValidateEgcProgram(std::int32_t& lChannel, float& fCalcFinalTime, float& sgnCalcRampTime) {
    return services_->ValidateEgcProgram(lChannel, fCalcFinalTime, sgnCalcRampTime);
  }
  void MethodDefaultSettings() { services_->MethodDefaultSettings(); }
  std::string GetCarrierGas(std::int16_t& nCarrierGas) { return services_->GetCarrierGas(nCarrierGas); }
  std::string GetSensitivity(std::int16_t& nSensitivity) { return services_->GetSensitivity(nSensitivity); }
  std::string GetPressureDim() { return services_->GetPressureDim(); }
  std::int32_t GetMaxChannelRunTime(std::int16_t& nChanMaxRunTime) {
    return services_->GetMaxChannelRunTime(nChanMaxRunTime);
  }
  float GetCalcPressureFinalTime(std::int32_t& lChannel) { return services_->GetCalcPressureFinalTime(lChannel); }
  std::int16_t GetMethodValidation(std::int32_t& lChanError) { return services_->GetMethodValidation(lChanError); }
  std::int16_t GetMethodChannelValidation(std::int32_t& lChannel, std::int32_t& lChanError) {
    return services_->GetMethodChannelValidation(lChannel, lChanError);
  }

 private:
  std::shared_ptr<OspreyMethodServices> services_;
};
