#pragma once
// IInstrument: the workbench's root of one instrument session. Creating it makes it the current
// root and brings up every module; it hands out the modules' shared objects (D properties) and
// the fronts it creates for itself (I properties), and starts the session from the command line.
#include "AnyAppModule.h"
#include "Automation.h"
#include "CAppStatus.h"
#include "Compatibility.h"
#include "EventSource.h"
#include "FTPClientModule.h"
#include "IEventControl.h"
#include "IMethod.h"
#include "IModbusTable.h"
#include "IOsprey.h"
#include "KeldaData.h"
#include "MemberTable.h"
#include "MethodModule.h"
#include "ModbusTableModule.h"
#include "OspreyModule.h"
#include "ParamStoreBridge.h"
#include "PEKRModule.h"
#include "RootObject.h"
#include "SiteInfoModule.h"
#include "SkeletonFronts.h"
#include "USBClientModule.h"

#include <cstdint>
#include <string>

// Source interface __IInstrument: ShutdownApplication (1), Message (2).
struct IInstrumentEvents : RootMessageEvents {
  // Has an empty body, so a sink that does not care about the event need not override it.
  virtual void ShutdownApplication() {}
};

// Holds references to its own fronts but none to the modules' shared objects, so what a D getter
// returns follows the state of the module.
class IInstrument : public RootObject {
 public:
  // Registers the object as the current root, initialises the modules and creates the fronts, in
  // that order.
  IInstrument();
  // Ends the modules before it releases the fronts. A client that still holds a ComRef to a front
  // keeps its own reference; only the slot here is emptied.
  ~IInstrument() override;
  const MemberTable& memberTable() const override;
  // Returns the source by reference, so it must not be used after the root is gone.
  EventSource<IInstrumentEvents>& Events() { return events_; }
  // MainServer::RaiseMessage calls this on the current root; it raises the Message event with the
  // text and buttons unchanged.
  void FireMessage(const std::string& Message, std::int32_t Buttons) override;

  // This getter and the D getters after it cache nothing: two calls ask the module twice.
  ComRef<CAnyAppStatus> DAnyAppStatus() const { return AnyApp::GetAnyAppStatus(); }
  ComRef<CAnyAppEMResults> DAppEmRslt() const { return AnyApp::GetEMResults(); }
  ComRef<CAnyApp> DAppl() const { return AnyApp::GetAnyApp(); }
  ComRef<CAnyAppSampleResults> DAppRslt() const { return AnyApp::GetSampleResults(); }
  // Defined in the .cpp file, which includes MainServer.h; this header does not.
  ComRef<CAppStatus> DAppStatus() const;
  ComRef<CAutomationVC> DAutomCalib() const { return Automation::GetCalibrationTable(); }
  ComRef<CAutomationMain> DAutomMain() const { return Automation::GetAutomationMain(); }
  ComRef<CAutomationStatus> DAutomStatus() const { return Automation::GetAutomationStatus(); }
  // Same class as DAutomCalib but a different table, so the two are easy to swap without a compile
  // error.
  ComRef<CAutomationVC> DAutomVerf() const { return Automation::GetVerificationTable(); }
  // That channel's status (1-4); no object for any other channel.
  ComRef<CChannelStatus> DChannelStatus(std::int32_t lChannel) const;
  ComRef<CConfig> DConfig() const { return Osprey::GetConfig(); }
  ComRef<CFTPClient> DFTPClient() const { return FTPClient::GetFTPClient(); }
  ComRef<CUSBClient> DUSBClient() const { return USBClient::GetUSBClient(); }
  ComRef<CPEKRResults> DPEKRrslt() const { return PEKR::GetPEKRResults(); }
  ComRef<CMethodCalibration> DMethCalib() const { return Method::GetCalibration(); }
  ComRef<CMethodEnhanced> DMethEnh() const { return Method::GetMethodEnhanced(); }
  ComRef<CMethodIntegrationEvents> DMethIntEvents() const { return Method::GetIntegrationEvents(); }
  // Comes from Osprey, unlike the other method objects here, which come from the Method module.
  ComRef<CMethod> DMethod() const { return Osprey::GetMethod(); }
  ComRef<CMethodPeakTable> DMethPkTable() const { return Method::GetPeakTable(); }
  ComRef<CModbusSettings> DMBSettings() const { return ModbusTable::GetModbusSettings(); }
  ComRef<CModbusTable> DMBTable() const { return ModbusTable::GetModbusTable(); }
  ComRef<CSiteInfo> DSiteInfo() const { return SiteInfo::GetSiteInfo(); }
  // The same status object through which DChannelStatus finds a channel.
  ComRef<CStatus> DStatus() const { return Osprey::GetStatus(); }
  ComRef<CCompatibility> DCompatibility() const { return Compatibility::GetCompatibility(); }

  // The leading :: is needed in this group because the getter has the same name as the class it
  // returns, and inside this class the plain name means the getter.
  ComRef<::IAnyApp> IAnyApp() const { return fronts_.anyApp; }
  ComRef<::IAPIConsts> IAPIConsts() const { return fronts_.apiConsts; }
  ComRef<::IAutomation> IAutomation() const { return fronts_.automation; }
  ComRef<::ICompatibility> ICompatibility() const { return fronts_.compatibility; }
  ComRef<::IOsprey> IOsprey() const { return fronts_.osprey; }
  ComRef<::IOspreyAPI> IOspreyAPI() const { return fronts_.ospreyApi; }
  ComRef<::IEventControl> IEventControl() const { return fronts_.eventControl; }
  ComRef<::IFTPClient> IFTPClient() const { return fronts_.ftpClient; }
  ComRef<::IUSBClient> IUSBClient() const { return fronts_.usbClient; }
  ComRef<::IGC> IGC() const { return fronts_.gc; }
  ComRef<::IPEKR> IPEKR() const { return fronts_.pekr; }
  ComRef<::IMethod> IMethod() const { return fronts_.method; }
  ComRef<::IModbusTable> IModbusTable() const { return fronts_.modbusTable; }
  ComRef<::IKeldaData> IKeldaData() const { return fronts_.keldaData; }
  ComRef<::IRunModeAPI> IRunModeAPI() const { return fronts_.runModeApi; }
  ComRef<::IParamStore> IParamStore() const { return fronts_.paramStore; }
  ComRef<::ISiteInfo> ISiteInfo() const { return fronts_.siteInfo; }

  // MainServer.Startup; when it fails, ShutdownApplication is raised before False is returned.
  bool Startup(const std::string& Command, const std::string& ApplicationPath);
  // Always True: the shared objects go with the roots, the event queue with IEventControl.
  bool Shutdown();

 private:
  // In creation order, which is also the order of release.
  struct Fronts {
    // The constructor and destructor name these slots one by one, so a new front needs a line in
    // both as well as a getter and an entry in the member table.
    ComRef<::IAnyApp> anyApp;
    ComRef<::IAPIConsts> apiConsts;
    ComRef<::IAutomation> automation;
    ComRef<::IOsprey> osprey;
    ComRef<::IOspreyAPI> ospreyApi;
    ComRef<::IEventControl> eventControl;
    ComRef<::IFTPClient> ftpClient;
    ComRef<::IUSBClient> usbClient;
    ComRef<::IGC> gc;
    ComRef<::IPEKR> pekr;
    ComRef<::IMethod> method;
    ComRef<::IModbusTable> modbusTable;
    ComRef<::IKeldaData> keldaData;
    ComRef<::IRunModeAPI> runModeApi;
    ComRef<::IParamStore> paramStore;
    ComRef<::ISiteInfo> siteInfo;
    ComRef<::ICompatibility> compatibility;
  };
  // The destructor body empties these slots, so nothing is left to release when the member itself
  // is destroyed.
  Fronts fronts_;
  // Outlives the destructor body, so events can still be raised while modules and fronts go down.
  EventSource<IInstrumentEvents> events_;
};
