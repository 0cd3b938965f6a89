/*
 * Brings up and takes down the modules and fronts of one instrument session, and describes the
 * root's members. The constructor registers the root, initialises the modules, connects their
 * messages and then creates the fronts, some of which are built from objects the modules share.
 * The destructor ends the modules first, then releases the fronts, and takes MainServer down last.
 * Startup and Shutdown pass on to MainServer, whose messages come back through FireMessage to the
 * event sinks.
 */
#include "IInstrument.h"

#include "AppFile.h"
#include "CreationLog.h"
#include "MainServer.h"

IInstrument::IInstrument() {
  // Registered before the modules start, so a message raised through MainServer during the rest of
  // construction finds this root. The event source already exists by then, because members are
  // built before the constructor body runs.
  MainServer::SetRootObject(this);
  MainServer::InitModule();
  AnyApp::InitModule();
  Automation::InitModule();
  Osprey::InitModule();
  FTPClient::InitModule();
  USBClient::InitModule();
  PEKR::InitModule();
  Method::InitModule();
  ModbusTable::InitModule();
  KeldaData::InitModule();
  SiteInfo::InitModule();
  Compatibility::InitModule();
  // The modules get a plain function and no pointer to this object. MainServer looks up the
  // current root when a message arrives, so the sinks hold nothing that dangles once the root is
  // cleared.
  Automation::SetMessageSink(&MainServer::RaiseMessage);
  Method::SetMessageSink(&MainServer::RaiseMessage);
  AnyApp::SetMessageSink(&MainServer::RaiseMessage);

  CreationLog::Create(fronts_.anyApp);
  CreationLog::Create(fronts_.apiConsts);
  CreationLog::Create(fronts_.automation);
  // Adopt is used where a front's constructor takes arguments. They come from the Osprey module,
  // so this line has to stay after Osprey::InitModule.
  CreationLog::Adopt(fronts_.osprey, createObject<::IOsprey>(Osprey::MethodServices()));
  CreationLog::Create(fronts_.ospreyApi);
  CreationLog::Create(fronts_.eventControl);
  CreationLog::Create(fronts_.ftpClient);
  CreationLog::Create(fronts_.usbClient);
  CreationLog::Create(fronts_.gc);
  CreationLog::Create(fronts_.pekr);
  CreationLog::Create(fronts_.method);
  CreationLog::Create(fronts_.modbusTable);
  // Shares Osprey's configuration object, the same one DConfig hands out, and reports through
  // MainServer.
  CreationLog::Adopt(fronts_.keldaData, createObject<::IKeldaData>(Osprey::GetConfig(), &MainServer::RaiseMessage));
  CreationLog::Create(fronts_.runModeApi);
  CreationLog::Adopt(fronts_.paramStore,
                     createObject<::IParamStore>(Osprey::GetConfig(), Osprey::GetStatus(), &MainServer::RaiseMessage));
  CreationLog::Create(fronts_.siteInfo);
  CreationLog::Create(fronts_.compatibility);
}

IInstrument::~IInstrument() {
  // The modules end in the order they were initialised, not in reverse, except MainServer, which
  // came first and goes last.
  AnyApp::TerminateModule();
  Automation::TerminateModule();
  Osprey::TerminateModule();
  FTPClient::TerminateModule();
  USBClient::TerminateModule();
  PEKR::TerminateModule();
  Method::TerminateModule();
  ModbusTable::TerminateModule();
  KeldaData::TerminateModule();
  SiteInfo::TerminateModule();
  Compatibility::TerminateModule();

  // Released by hand to keep creation order and to note each release. Left to the destructor of
  // Fronts, the members would go in reverse order and without a trace.
  CreationLog::Release(fronts_.anyApp);
  CreationLog::Release(fronts_.apiConsts);
  CreationLog::Release(fronts_.automation);
  CreationLog::Release(fronts_.osprey);
  CreationLog::Release(fronts_.ospreyApi);
  CreationLog::Release(fronts_.eventControl);
  CreationLog::Release(fronts_.ftpClient);
  CreationLog::Release(fronts_.usbClient);
  CreationLog::Release(fronts_.gc);
  CreationLog::Release(fronts_.pekr);
  CreationLog::Release(fronts_.method);
  CreationLog::Release(fronts_.modbusTable);
  CreationLog::Release(fronts_.keldaData);
  CreationLog::Release(fronts_.runModeApi);
  CreationLog::Release(fronts_.paramStore);
  CreationLog::Release(fronts_.siteInfo);
  CreationLog::Release(fronts_.compatibility);

  // Comes after the fronts are released, with the root cleared last of all, so a message raised
  // during the teardown above still reaches this object.
  MainServer::TerminateModule();
  MainServer::ClearRootObject();
}

const MemberTable& IInstrument::memberTable() const {
  static const MemberTable table = [] {
    using Access = MemberTable::Access;
    MemberTable t("IInstrument");
    // Pairs of property name and class name; the loop below turns them into read-only properties.
    const std::pair<const char*, const char*> data[] = {
        {"DAnyAppStatus", "CAnyAppStatus"}, {"DAppEmRslt", "CAnyAppEMResults"},
        {"DAppl", "CAnyApp"}, {"DAppRslt", "CAnyAppSampleResults"},
        {"DAppStatus", "CAppStatus"}, {"DAutomCalib", "CAutomationVC"},
        {"DAutomMain", "CAutomationMain"}, {"DAutomStatus", "CAutomationStatus"},
        {"DAutomVerf", "CAutomationVC"}, {"DChannelStatus", "CChannelStatus"},
        {"DConfig", "CConfig"}, {"DFTPClient", "CFTPClient"},
        {"DUSBClient", "CUSBClient"}, {"DPEKRrslt", "CPEKRResults"},
        {"DMethCalib", "CMethodCalibration"}, {"DMethEnh", "CMethodEnhanced"},
        {"DMethIntEvents", "CMethodIntegrationEvents"}, {"DMethod", "CMethod"},
        {"DMethPkTable", "CMethodPeakTable"}, {"DMBSettings", "CModbusSettings"},
        {"DMBTable", "CModbusTable"}, {"DSiteInfo", "CSiteInfo"},
        {"DStatus", "CStatus"}, {"DCompatibility", "CCompatibility"},
    };
    for (const auto& [name, type] : data) {
      // Compared as a std::string because name is a const char*, and == on two pointers would
      // compare addresses. This property alone takes an argument, the channel.
      if (std::string(name) == "DChannelStatus")
        t.property(name, type, Access::GetOnly, {{"lChannel", "EChannel"}});
      else
        t.property(name, type, Access::GetOnly);
    }
    for (const char* front : {"IAnyApp", "IAPIConsts", "IAutomation", "ICompatibility", "IOsprey", "IOspreyAPI",
                              "IEventControl", "IFTPClient", "IUSBClient", "IGC", "IPEKR", "IMethod", "IModbusTable",
                              "IKeldaData", "IRunModeAPI", "IParamStore", "ISiteInfo"})
      t.property(front, front, Access::GetOnly);
    t.method("Startup", "Boolean", {{"Command", "String"}, {"ApplicationPath", "String"}});
    t.method("Shutdown", "Boolean");
    t.event("ShutdownApplication");
    t.event("Message", {{"Message", "String"}, {"Buttons", "Long"}});
    return t;
  }();
  return table;
}

void IInstrument::FireMessage(const std::string& Message, std::int32_t Buttons) {
  events_.raise("Message", [&](IInstrumentEvents& sink) { sink.Message(Message, Buttons); });
}

ComRef<CAppStatus> IInstrument::DAppStatus() const { return MainServer::GetAppStatus(); }

// Gives null when Osprey has no status object; otherwise the channel lookup decides the result.
ComRef<CChannelStatus> IInstrument::DChannelStatus(std::int32_t lChannel) const {
  const auto status = Osprey::GetStatus();
  return status ? status->Channel(lChannel) : nullptr;
}

bool IInstrument::Startup(const std::string& Command, const std::string& ApplicationPath) {
  if (MainServer::Startup(Command, ApplicationPath)) return true;
  events_.raise("ShutdownApplication", [](IInstrumentEvents& sink) { sink.ShutdownApplication(); });
  return false;
}

bool IInstrument::Shutdown() { return MainServer::Shutdown(this); }
