// The 33 functions of libAnalyzerClientDll.so under their plain C names, and the host's wait hook. The client library's own
// functions keep their C++ names inside the library; the version script exports only these.
#include "AnalyzerClient.h"
#include "ClientHrpc.h"
#include "ClientPort.h"

CLIENTPORT_VERSION_STAMP(1, 4, 0, 8);

// Each export is a C function whose symbol is the plain name and which forwards to the library's own.
#define DLL_EXPORT_AS(ret, name, params, body)         \
  extern "C" ret dllexport_##name params __asm__(#name); \
  extern "C" ret dllexport_##name params { return body; }
#define DLL_EXPORT(ret, name, params, args) DLL_EXPORT_AS(ret, name, params, ::name args)

using UL = unsigned long;

DLL_EXPORT(long, startupGC, (long t, long a, long s, long r, long f, char* c), (t, a, s, r, f, c))
DLL_EXPORT(void, gcGetBuildTime, (char* s, int len), (s, len))
DLL_EXPORT(UL, DllType, (UL * t, double* v), (t, v))
DLL_EXPORT(void, shutdownGC, (), ())
DLL_EXPORT(int, ping, (char* d, int n, int t), (d, n, t))

DLL_EXPORT(UL, EstablishConnection, (UL c, char* n, char* p, UL* h), (c, n, p, h))
DLL_EXPORT(UL, BreakConnection, (UL h), (h))
DLL_EXPORT(UL, PresetProgram, (UL h, UL m, UL c, UL p), (h, m, c, p))
DLL_EXPORT(UL, ReadProgramInfo, (UL h, UL m, UL c, UL p, UL* t, UL* x), (h, m, c, p, t, x))
DLL_EXPORT(UL, InsertProgramStep, (UL h, UL m, UL c, UL p, UL s), (h, m, c, p, s))
DLL_EXPORT(UL, DeleteProgramStep, (UL h, UL m, UL c, UL p, UL s), (h, m, c, p, s))
DLL_EXPORT(UL, ReadParam, (UL h, UL m, UL c, UL s, UL id, double* r, long* i), (h, m, c, s, id, r, i))
DLL_EXPORT(UL, WriteParam, (UL h, UL m, UL c, UL s, UL id, double r, long i), (h, m, c, s, id, r, i))
DLL_EXPORT(UL, GetParamInfo,
           (UL h, UL m, UL c, UL s, UL id, UL* cat, UL* dt, UL* used, double* su, double* sl, double* cu, double* cl,
            double* def, double* sp, double* cp, long* units),
           (h, m, c, s, id, cat, dt, used, su, sl, cu, cl, def, sp, cp, units))
DLL_EXPORT(UL, ExecuteCommand, (UL h, UL c, UL id), (h, c, id))
DLL_EXPORT(UL, ReadParamList, (UL h, ParamList* l, UL n), (h, l, n))
DLL_EXPORT(UL, WriteParamList, (UL h, ParamList* l, UL n), (h, l, n))

DLL_EXPORT(UL, DataStreamConnect, (char* n, char* p, UL* h), (n, p, h))
DLL_EXPORT(UL, DataStreamDisconnect, (UL h), (h))
DLL_EXPORT(UL, DataStreamCollectionStart, (UL h), (h))
DLL_EXPORT(UL, DataStreamCollectionStop, (UL h), (h))
DLL_EXPORT(int, DataStreamRead,
           (UL h, UL* d1, int* v1, UL* d2, int* v2, UL* d3, int* v3, UL* d4, int* v4, UL* seq),
           (h, d1, v1, d2, v2, d3, v3, d4, v4, seq))

DLL_EXPORT(UL, RFILECopy, (char* l, char* r, UL d), (l, r, d))
DLL_EXPORT(UL, RFILERename, (char* o, char* n), (o, n))
DLL_EXPORT(UL, RFILEDelete, (char* n), (n))
DLL_EXPORT(UL, RFILEDirFirstEntryGet, (char* p, char* e, RFILE* h), (p, e, h))
DLL_EXPORT(UL, RFILEDirNextEntryGet, (RFILE h, char* e), (h, e))

DLL_EXPORT(UL, PdevConnect, (char* n, char* p, UL* h), (n, p, h))
DLL_EXPORT(UL, PdevDisconnect, (UL h), (h))
DLL_EXPORT_AS(int, PdevConfigurePort, (UL h, UL p, UL b, unsigned char t), (static_cast<int>(::PdevConfigurePort(h, p, b, t))))
DLL_EXPORT_AS(int, PdevReadLine, (UL h, UL p, char* l, UL* n), (static_cast<int>(::PdevReadLine(h, p, l, n))))
DLL_EXPORT_AS(int, PdevWriteLine, (UL h, UL p, char* l, UL n, UL* w), (static_cast<int>(::PdevWriteLine(h, p, l, n, w))))
DLL_EXPORT_AS(int, PdevClose, (UL h, UL p), (static_cast<int>(::PdevClose(h, p))))

// A window's thread keeps its events going while the library waits for the analyser.
DLL_EXPORT(void, HRPCWaitHookSet, (HRPCWaitHook hook, void* context), (hook, context))
