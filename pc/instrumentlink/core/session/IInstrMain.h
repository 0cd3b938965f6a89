#pragma once
// IInstrMain: the station launcher's root. Uses the modules Osprey and KeldaData and creates one
// front, IKeldaData; it has no session status and no event queue.
#include "EventSource.h"
#include "KeldaData.h"
#include "MemberTable.h"
#include "OspreyModule.h"
#include "RootObject.h"

// Source interface __IInstrMain: Message (1).
using IInstrMainEvents = RootMessageEvents;

class IInstrMain : public RootObject {
 public:
  IInstrMain();
  ~IInstrMain() override;
  const MemberTable& memberTable() const override;
  EventSource<IInstrMainEvents>& Events() { return events_; }
  void FireMessage(const std::string& Message, std::int32_t Buttons) override;

  ComRef<CConfig> DConfig() const { return Osprey::GetConfig(); }
  ComRef<::IKeldaData> IKeldaData() const { return keldaData_; }

 private:
  ComRef<::IKeldaData> keldaData_;
  EventSource<IInstrMainEvents> events_;
};
