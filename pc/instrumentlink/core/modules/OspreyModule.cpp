#include "OspreyModule.h"

#include "SharedModule.h"
#include "Skeleton.h"

namespace Osprey {

namespace {
using State = SharedModule<CConfig, CStatus, CMethod>;
State& state() {
  thread_local State s("Osprey");
  return s;
}

class PendingMethodServices : public OspreyMethodServices {
 public:
  std::int32_t GetUIEgcPressureValue(const PressureArgument&) override { pending("GetUIEgcPressureValue"); }
  std::int32_t GetMetPressureValue(std::int32_t&) override { pending("GetMetPressureValue"); }
  bool ValidateEgcProgram(std::int32_t&, float&, float&) override { pending("ValidateEgcProgram"); }
  void MethodDefaultSettings() override { pending("MethodDefaultSettings"); }
  std::string GetCarrierGas(std::int16_t&) override { pending("GetCarrierGas"); }
  std::string GetSensitivity(std::int16_t&) override { pending("GetSensitivity"); }
  std::string GetPressureDim() override { pending("GetPressureDim"); }
  std::int32_t GetMaxChannelRunTime(std::int16_t&) override { pending("GetMaxChannelRunTime"); }
  float GetCalcPressureFinalTime(std::int32_t&) override { pending("GetCalcPressureFinalTime"); }
  std::int16_t GetMethodValidation(std::int32_t&) override { pending("GetMethodValidation"); }
  std::int16_t GetMethodChannelValidation(std::int32_t&, std::int32_t&) override {
    pending("GetMethodChannelValidation");
  }

 private:
  [[noreturn]] static void pending(const char* name) { Skeleton::NotLanded(std::string("Osprey.") + name); }
};

}  // namespace

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

ComRef<CConfig> GetConfig() { return state().Get<0>(); }
ComRef<CStatus> GetStatus() { return state().Get<1>(); }
ComRef<CMethod> GetMethod() { return state().Get<2>(); }

std::shared_ptr<OspreyMethodServices> MethodServices() {
  thread_local const auto services = std::make_shared<PendingMethodServices>();
  return services;
}

}  // namespace Osprey
