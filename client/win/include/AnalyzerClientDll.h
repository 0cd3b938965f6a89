#pragma once
// The exported names of libAnalyzerClientDll.so with the ordinals loaders of the Windows build used.
// Every name is a plain C symbol (no decoration); a loader binds them with dlsym.
namespace analyzerclientdll {

struct Export {
  int ordinal;
  const char* name;
};

constexpr Export kExports[] = {
    {1, "startupGC"},
    {2, "gcGetBuildTime"},
    {3, "DllType"},
    {4, "shutdownGC"},
    {5, "ping"},
    {76, "EstablishConnection"},
    {77, "BreakConnection"},
    {78, "PresetProgram"},
    {79, "ReadProgramInfo"},
    {80, "InsertProgramStep"},
    {81, "DeleteProgramStep"},
    {82, "ReadParam"},
    {83, "WriteParam"},
    {84, "GetParamInfo"},
    {85, "ExecuteCommand"},
    {86, "ReadParamList"},
    {87, "WriteParamList"},
    {90, "DataStreamConnect"},
    {91, "DataStreamDisconnect"},
    {92, "DataStreamCollectionStart"},
    {93, "DataStreamCollectionStop"},
    {94, "DataStreamRead"},
    {200, "RFILECopy"},
    {201, "RFILERename"},
    {202, "RFILEDelete"},
    {203, "RFILEDirFirstEntryGet"},
    {204, "RFILEDirNextEntryGet"},
    {300, "PdevConnect"},
    {301, "PdevDisconnect"},
    {302, "PdevConfigurePort"},
    {303, "PdevReadLine"},
    {304, "PdevWriteLine"},
    {305, "PdevClose"},
};
constexpr int kExportCount = sizeof kExports / sizeof kExports[0];
static_assert(kExportCount == 33, "the library exports 33 functions");

// Exported beside them for this suite's own programs, with no ordinal: the wait hook of the calling
// thread (void HRPCWaitHookSet(bool (*hook)(void*), void* context), as in the client's transport).
constexpr const char* kHostExports[] = {"HRPCWaitHookSet"};

}  // namespace analyzerclientdll
