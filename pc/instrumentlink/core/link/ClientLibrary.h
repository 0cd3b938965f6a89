#pragma once
// The analyser's client library, bound by name: the library file is loaded and each function looked
// up at its first call. A library or function that cannot be bound fails that call with a run-time
// error naming it (48 for the file, 453 for the function), before anything reaches the analyser.
// The library's functions take the platform's long for every number; the model's 32-bit values
// are widened on the way in and narrowed on the way out here, in one place.
#include "AnalyzerClient.h"

#include <cstdint>
#include <string>

namespace ClientLibrary {

using UL = unsigned long;

// The library file: setting Link/ClientLibrary of the user settings store, else the library built
// beside InstrumentLink.
std::string LibraryPath();
// Forgets the binding, so the next call loads the library named then (tests switch libraries).
void Unbind();

// The transport state every object of the library shares (one of each per process).
std::int32_t& ConnectionHandle();
std::int32_t& DataStreamHandle();

// The control and data-stream credentials from the settings store (Link/ControlPassword,
// Link/DataStreamPassword), with their defaults. Callers keep them no longer than one call.
std::string ControlPassword();
std::string DataStreamPassword();

// Runs hook(context) about every 20 ms while a call of this thread waits for the analyser; true
// gives the wait up. Null removes it. False when the library has no such hook (nothing to bind).
bool WaitHookSet(bool (*hook)(void* context), void* context);

// The bound functions. Texts are UTF-8 on this side and travel as the code page's bytes; a text
// the library may write into comes back changed.
std::int32_t startupGC(std::int32_t type, std::int32_t address, std::int32_t speed, std::int32_t retries,
                       std::int32_t flags, std::string& command);
void shutdownGC();
std::int32_t DllType(std::int32_t& kind, double& version);
std::int32_t EstablishConnection(std::int32_t connectionClass, std::string& name, std::string& password,
                                 std::int32_t& handle);
std::int32_t BreakConnection(std::int32_t handle);
std::int32_t ReadParam(std::int32_t handle, std::int32_t method, std::int32_t channel, std::int32_t step,
                       std::int32_t parmId, double& real, std::int32_t& integer);
std::int32_t WriteParam(std::int32_t handle, std::int32_t method, std::int32_t channel, std::int32_t step,
                        std::int32_t parmId, double real, std::int32_t integer);
std::int32_t ReadParamList(std::int32_t handle, ParamList* list, std::int32_t count);
std::int32_t WriteParamList(std::int32_t handle, ParamList* list, std::int32_t count);
std::int32_t ExecuteCommand(std::int32_t handle, std::int32_t channel, std::int32_t command);
std::int32_t DataStreamConnect(std::string& name, std::string& password, std::int32_t& handle);
std::int32_t DataStreamDisconnect(std::int32_t handle);
std::int32_t DataStreamCollectionStart(std::int32_t handle);
std::int32_t DataStreamCollectionStop(std::int32_t handle);
// Samples and valid flags of channels 1-4 in turn, then the sequence number.
std::int32_t DataStreamRead(std::int32_t handle, std::uint32_t sample[4], std::int32_t valid[4],
                            std::uint32_t& sequence);
std::int32_t RFILECopy(std::string& local, std::string& remote, std::int32_t direction);
std::int32_t RFILERename(std::string& original, std::string& renamed);
std::int32_t RFILEDelete(std::string& name);
// The entry comes back in a zeroed buffer of kEntryBuffer bytes: the text before its first NUL.
constexpr std::size_t kEntryBuffer = 1024;
std::int32_t RFILEDirFirstEntryGet(std::string& pattern, std::string& entry, std::int32_t& listing);
std::int32_t RFILEDirNextEntryGet(std::int32_t listing, std::string& entry);
std::int32_t PresetProgram(std::int32_t handle, std::int32_t method, std::int32_t channel, std::int32_t program);
std::int32_t InsertProgramStep(std::int32_t handle, std::int32_t method, std::int32_t channel, std::int32_t program,
                               std::int32_t entry);
std::int32_t ReadProgramInfo(std::int32_t handle, std::int32_t method, std::int32_t channel, std::int32_t program,
                             std::int32_t& used, std::int32_t& maximum);

}  // namespace ClientLibrary
