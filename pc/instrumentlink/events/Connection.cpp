// The connect and disconnect sequences, the status upload of the poll and the progress raisers.
#include "EventHandler.h"
#include "EventHandlerDetail.h"

#include "AppResultsUpload.h"
#include "Automation.h"
#include "AutomationLink.h"
#include "ClientLibrary.h"
#include "ConfigTransfers.h"
#include "EventActions.h"
#include "GC.h"
#include "IEventControl.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "ParamStoreBridge.h"
#include "RuntimeError.h"
#include "SingleInstance.h"
#include "StatusTransfers.h"

#include <memory>

namespace EventHandler {

namespace {

struct LinkState {
  ApplicationStatusLink application;
  ParamStoreLibrary* paramStore = nullptr;
  // Held from a controlling login to its disconnect (see takeControllerLock).
  std::unique_ptr<SingleInstance> controllerLock;
};
LinkState& link() {
  thread_local LinkState s;
  return s;
}

using detail::needed;

// The analyser's answers on its controller: connected (1) and its IPv4 address, first octet most significant.
constexpr std::int32_t kControllerConnectedParm = 510;
constexpr std::int32_t kControllerAddressParm = 511;

bool controllingClass(std::int32_t connectionClass) {
  return connectionClass == 0 || connectionClass == 2 || connectionClass == 3;
}

// The analyser takes a controlling login from this PC's address as the same controller logging in
// again and drops the older one: a second program here for the same analyser would silently take
// the first one's connection. One lock per analyser place for the whole PC (every account and session)
// keeps it to one; the second is refused as the analyser refuses a controller from another address.
bool takeControllerLock() {
  const std::string name = "analyser-controller-" + AnalyserPlace();
  auto& lock = link().controllerLock;
  if (lock && lock->path().size() >= name.size() &&
      lock->path().compare(lock->path().size() - name.size(), name.size(), name) == 0)
    return true;
  lock = std::make_unique<SingleInstance>(name, SingleInstance::Scope::Machine);
  if (lock->acquired()) return true;
  lock.reset();
  return false;
}

// The analyser ends a controlling login when a new one of the same class comes from the same address.
// When it has closed this session's connection and a controller is logged in now, that login took
// this session's place: another program at this PC's address. Logging in again would drop it in
// turn, and the two would evict each other for ever; so the session is refused as by a controller
// elsewhere, and told why. A reader's login (granted freely, it replaces nothing) asks. A link that
// only went silent is not looked at: its own old login may still be held there for a while.
bool anotherControllerTookOver() {
  std::string name = "Lumbrel", none;
  std::int32_t reader = 0;
  if (ClientLibrary::EstablishConnection(1, name, none, reader) != 0) return false;
  double real = 0.0;
  std::int32_t connected = 0, address = 0;
  const bool held = ClientLibrary::ReadParam(reader, 0, 0, 0, kControllerConnectedParm, real, connected) == 0 &&
                    connected == 1;
  if (held) ClientLibrary::ReadParam(reader, 0, 0, 0, kControllerAddressParm, real, address);
  ClientLibrary::BreakConnection(reader);
  if (!held) return false;
  const auto a = static_cast<std::uint32_t>(address);
  const std::string from = std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFFu) + "." +
                           std::to_string((a >> 8) & 0xFFu) + "." + std::to_string(a & 0xFFu);
  MainServer::RaiseMessage("The analyser at " + AnalyserPlace() +
                               " closed this program's connection: a controller logged in from " + from +
                               " in its place.",
                           MainServer::kWarning);
  return true;
}

template <class Call>
void raiseOn(const CEvent& event, const char* name, Call&& call) {
  if (const auto& caller = event.CallingRef()) caller->Events().raise(name, call);
}

}  // namespace

void RaiseEventStarting(const CEvent& event, const std::string& text) {
  raiseOn(event, "EventStarting", [&](IEventControlEvents& s) { s.EventStarting(event.EventID(), text); });
}
void RaiseEventCompleted(const CEvent& event, std::int32_t priority, std::int32_t result) {
  const EventData data{result};
  raiseOn(event, "EventCompleted", [&](IEventControlEvents& s) { s.EventCompleted(event.EventID(), priority, data); });
}
void RaiseInteractionRequest(const CEvent& event, std::int32_t marker, std::int32_t& result) {
  raiseOn(event, "InteractionRequestExecEvent",
          [&](IEventControlEvents& s) { s.InteractionRequestExecEvent(event.EventID(), marker, result); });
}
void RaiseUpdateInstrumentStatus(const CEvent& event) {
  raiseOn(event, "UpdateInstrumentStatus", [](IEventControlEvents& s) { s.UpdateInstrumentStatus(); });
}
void RaiseAddChromDataPoint(const CEvent& event, std::int32_t channel, std::int32_t count,
                            const std::array<std::int32_t, kPointsPerCall>& points) {
  raiseOn(event, "AddChromDataPoint", [&](IEventControlEvents& s) { s.AddChromDataPoint(channel, count, points); });
}

void SetApplicationStatusLink(ApplicationStatusLink application) { link().application = std::move(application); }
void SetParamStoreLibrary(ParamStoreLibrary* library) { link().paramStore = library; }
ParamStoreLibrary& ParamStoreInUse() {
  return link().paramStore != nullptr ? *link().paramStore : ParamStoreLibrary::shared();
}

std::int32_t Connect(std::int32_t connectionClass, bool& keepRunning) {
  const auto app = needed(MainServer::GetAppStatus(), "MainServer");
  const auto config = needed(Osprey::GetConfig(), "Osprey");
  const auto status = needed(Osprey::GetStatus(), "Osprey");

  app->GCConnected(false);
  if (controllingClass(connectionClass) && !takeControllerLock())
    return ieISRV_FAILURE_CONTROLLER_CONNECTION_ALREADY_EXISTS;
  std::int32_t result = GC::StartAnalyzerCore();
  if (result == 0 && controllingClass(connectionClass) && State().closedByAnalyser && anotherControllerTookOver()) {
    result = ieISRV_FAILURE_CONTROLLER_CONNECTION_ALREADY_EXISTS;
  } else if (result == 0) {
    result = GC::MakeConnection(connectionClass);
    app->GCConnected(result == 0);
    if (result == 0) State().closedByAnalyser = false;
  }
  if (result == 0) {
    result = GC::UploadConfig(false, !config->UseWIFI());
    if (result != 0)
      MainServer::RaiseMessage("Upload Config; Error=" + std::to_string(result) +
                                   " on paramID=" + std::to_string(status->StoreParmID()),
                               MainServer::kPlain);
  }
  if (result == 0) {
    std::int32_t serial = 0;
    result = GC::UploadInstSerial(serial);
    // The upload above has just set InstSerialNumber from the same parameter: the check is against
    // the configuration the session was started with.
    const std::int32_t configured = MainServer::ConfiguredSerialNumber();
    if (result == 0 && configured != 0 && serial != configured) {
      MainServer::RaiseMessage(kSerialMismatch, MainServer::kError);
      keepRunning = false;
      result = 1;
    }
  }
  if (result != 0) {
    if (app->GCConnected()) {
      ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
      ClientLibrary::ConnectionHandle() = 0;
      result = ieISRV_FAILURE_CONNECTION_NOT_ESTABLISHED;
    }
    ClientLibrary::shutdownGC();
    app->GCConnected(false);
    link().controllerLock.reset();
    return result;
  }
  if (connectionClass != 0) return 0;

  result = GC::MakeDataStreamConnection();
  if (result == 0) result = ClientLibrary::DataStreamCollectionStart(ClientLibrary::DataStreamHandle());
  if (config->StoreStatusIntoParamStore()) {
    ParamStore::StoreSerialNumbers(ParamStoreInUse(), *config);
  }
  return result;
}

std::int32_t Disconnect() {
  const auto app = needed(MainServer::GetAppStatus(), "MainServer");
  std::int32_t result = 0;
  std::int32_t& stream = ClientLibrary::DataStreamHandle();
  if (stream >= 1) {
    ClientLibrary::DataStreamCollectionStop(stream);
    result = ClientLibrary::DataStreamDisconnect(stream);
    stream = 0;
  }
  std::int32_t& control = ClientLibrary::ConnectionHandle();
  if (control > 0) {
    result = ClientLibrary::BreakConnection(control);
    control = 0;
  }
  const std::int32_t mode = app->RunMode();
  if (mode >= armReadOnly && mode <= armResearch) ClientLibrary::shutdownGC();
  app->GCConnected(false);
  link().controllerLock.reset();
  return result;
}

std::int32_t UploadStatus() {
  const auto status = needed(Osprey::GetStatus(), "Osprey");
  const auto automation = needed(Automation::GetAutomationStatus(), "Automation");
  std::int32_t result = Automation::UploadProcessingState();
  if (!automation->InProcessingState()) {
    const ApplicationStatusLink& application = link().application;
    const std::function<std::int32_t()> chain[] = {
        &GC::UploadStatus,
        &GC::UploadStatusAdvanced,
        &GC::UploadStatusSetpoints,
        &Automation::UploadAutomationStatus,
        [&] {
          return application.UploadApplicationStatus ? application.UploadApplicationStatus()
                                                     : AnyApp::UploadApplicationStatus();
        },
        [&] {
          // A failed check leaves the flag as it was.
          bool newResults = automation->NewDataAvailable();
          const std::int32_t r = application.CheckNewResultsAvailable ? application.CheckNewResultsAvailable(newResults)
                                                                      : AnyApp::CheckNewResultsAvailable(newResults);
          automation->NewDataAvailable(newResults);
          return r;
        },
    };
    for (const auto& step : chain) {
      if (result != 0) break;
      result = step();
    }
  }
  status->StatusUploaded(result == 0);
  status->RaiseDataChanged();
  automation->RaiseDataChanged();
  return result;
}

}  // namespace EventHandler
