#pragma once
// IInstrConfig: the configurator's root. Uses the modules Osprey, KeldaData and Compatibility and
// creates seven fronts of its own; it has no session status and no event queue.
#include "Compatibility.h"
#include "EventSource.h"
#include "IOsprey.h"
#include "KeldaData.h"
#include "MemberTable.h"
#include "OspreyModule.h"
#include "ParamStoreBridge.h"
#include "RootObject.h"
#include "SkeletonFronts.h"

// Source interface __IInstrConfig: Message (1).
using IInstrConfigEvents = RootMessageEvents;

class IInstrConfig : public RootObject {
 public:
  IInstrConfig();
  ~IInstrConfig() override;
  const MemberTable& memberTable() const override;
  EventSource<IInstrConfigEvents>& Events() { return events_; }
  void FireMessage(const std::string& Message, std::int32_t Buttons) override;

  ComRef<CConfig> DConfig() const { return Osprey::GetConfig(); }
  ComRef<CStatus> DStatus() const { return Osprey::GetStatus(); }
  ComRef<::IAPIConsts> IAPIConsts() const { return fronts_.apiConsts; }
  ComRef<::IOsprey> IOsprey() const { return fronts_.osprey; }
  ComRef<::IOspreyAPI> IOspreyAPI() const { return fronts_.ospreyApi; }
  ComRef<::IGC> IGC() const { return fronts_.gc; }
  ComRef<::IKeldaData> IKeldaData() const { return fronts_.keldaData; }
  ComRef<::IParamStore> IParamStore() const { return fronts_.paramStore; }
  ComRef<::ICompatibility> ICompatibility() const { return fronts_.compatibility; }

 private:
  // In creation order, which is also the order of release.
  struct Fronts {
    ComRef<::IAPIConsts> apiConsts;
    ComRef<::IOsprey> osprey;
    ComRef<::IOspreyAPI> ospreyApi;
    ComRef<::IGC> gc;
    ComRef<::IKeldaData> keldaData;
    ComRef<::IParamStore> paramStore;
    ComRef<::ICompatibility> compatibility;
  };
  Fronts fronts_;
  EventSource<IInstrConfigEvents> events_;
};
