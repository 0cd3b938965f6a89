// The configurator's and the launcher's roots.
#include "CreationLog.h"
#include "IInstrConfig.h"
#include "IInstrMain.h"
#include "MainServer.h"

namespace {

const std::vector<MemberTable::Argument> kMessageArguments = {{"Message", "String"}, {"Buttons", "Long"}};

}  // namespace

// Counts this root in as a user of the three modules before any front is made, because the
// configuration and status that the fronts take are fetched from the Osprey module. The root
// registers itself first, so RaiseMessage already finds it while the rest is built.
IInstrConfig::IInstrConfig() {
  MainServer::SetRootObject(this);
  Osprey::InitModule();
  KeldaData::InitModule();
  Compatibility::InitModule();

  CreationLog::Create(fronts_.apiConsts);
  CreationLog::Adopt(fronts_.osprey, createObject<::IOsprey>(Osprey::MethodServices()));
  CreationLog::Create(fronts_.ospreyApi);
  CreationLog::Create(fronts_.gc);
  // Receives the module's RaiseMessage rather than this object, so its messages go to whichever
  // root is current at that time, which is a different one if another root was created later on
  // this thread.
  CreationLog::Adopt(fronts_.keldaData, createObject<::IKeldaData>(Osprey::GetConfig(), &MainServer::RaiseMessage));
  CreationLog::Adopt(fronts_.paramStore,
                     createObject<::IParamStore>(Osprey::GetConfig(), Osprey::GetStatus(), &MainServer::RaiseMessage));
  CreationLog::Create(fronts_.compatibility);
}

// Gives back one count for each InitModule call of the constructor, then releases the fronts in
// the order they were created, not in reverse. The current root is cleared last, after the fronts
// are released.
IInstrConfig::~IInstrConfig() {
  Osprey::TerminateModule();
  KeldaData::TerminateModule();
  Compatibility::TerminateModule();

  CreationLog::Release(fronts_.apiConsts);
  CreationLog::Release(fronts_.osprey);
  CreationLog::Release(fronts_.ospreyApi);
  CreationLog::Release(fronts_.gc);
  CreationLog::Release(fronts_.keldaData);
  CreationLog::Release(fronts_.paramStore);
  CreationLog::Release(fronts_.compatibility);

  MainServer::ClearRootObject();
}

const MemberTable& IInstrConfig::memberTable() const {
  // Built once, at the first call, and shared by all instances; the language makes that first
  // build thread-safe.
  static const MemberTable table = [] {
    using Access = MemberTable::Access;
    MemberTable t("IInstrConfig");
    t.property("DConfig", "CConfig", Access::GetOnly);
    t.property("DStatus", "CStatus", Access::GetOnly);
    // Each front's property carries the name of its type, so one string serves as both.
    for (const char* front : {"IAPIConsts", "IOsprey", "IOspreyAPI", "IGC", "IKeldaData", "IParamStore", "ICompatibility"})
      t.property(front, front, Access::GetOnly);
    t.event("Message", kMessageArguments);
    return t;
  }();
  return table;
}

void IInstrConfig::FireMessage(const std::string& Message, std::int32_t Buttons) {
  events_.raise("Message", [&](IInstrConfigEvents& sink) { sink.Message(Message, Buttons); });
}

// Follows the same order as IInstrConfig with one front and without the Compatibility module:
// Osprey has to be counted in before GetConfig supplies the front's argument.
IInstrMain::IInstrMain() {
  MainServer::SetRootObject(this);
  Osprey::InitModule();
  KeldaData::InitModule();
  CreationLog::Adopt(keldaData_, createObject<::IKeldaData>(Osprey::GetConfig(), &MainServer::RaiseMessage));
}

IInstrMain::~IInstrMain() {
  Osprey::TerminateModule();
  KeldaData::TerminateModule();
  CreationLog::Release(keldaData_);
  MainServer::ClearRootObject();
}

const MemberTable& IInstrMain::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("IInstrMain");
    t.property("DConfig", "CConfig", MemberTable::Access::GetOnly);
    t.property("IKeldaData", "IKeldaData", MemberTable::Access::GetOnly);
    t.event("Message", kMessageArguments);
    return t;
  }();
  return table;
}

void IInstrMain::FireMessage(const std::string& Message, std::int32_t Buttons) {
  events_.raise("Message", [&](IInstrMainEvents& sink) { sink.Message(Message, Buttons); });
}
