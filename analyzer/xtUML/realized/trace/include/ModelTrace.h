#pragma once
// The model trace: "/var/halvex/trace.txt", rewritten at every start, with short comma-separated
// lines of runtime errors, pool growth, idle-wait timing and, when enabled per domain, every call
// through a domain's interfaces. Writes never fail visibly; without a file they do nothing.
#include <cstdint>

#include "EscherTypes.h"

// Names of the analyser's domains by number ("RUNMODE" ... "IgnoredTS").
extern const char* const XtUmlDomainNames[SYSTEM_DOMAIN_COUNT];
// The domain's name, "?" for a number without one.
const char* XtUmlDomainName(unsigned domain);

// Kinds of "NEW," lines.
enum : int { XTUML_ALLOC_SET_NODES = 1, XTUML_ALLOC_INSTANCES = 2, XTUML_ALLOC_EVENTS = 3 };

// Text after ":" in "B," and "TS," lines is cut to this many characters.
constexpr unsigned XTUML_TRACE_TEXT_MAX = 63;

void XtUmlTraceInit();
void XtUmlTraceCloseFile();

void XtUmlEnableBridgeTrace(unsigned domain);
void XtUmlEnableTransitionTrace(unsigned domain);
void XtUmlEnablePerformanceTrace();
bool XtUmlBridgeTraceEnabled(unsigned domain);
bool XtUmlTransitionTraceEnabled(unsigned domain);

// "B,domain,port,bridge:text" when bridge tracing is on for the domain.
void XtUmlBridgeTrace(int domain, int port, int bridge, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// "TR,domain,class,before,event,after" when transition tracing is on for the domain.
void XtUmlTransitionTrace(int domain, int classNumber, int stateBefore, int event, int stateAfter);
// "TS,domain,class,state:text" when transition tracing is on for the domain.
void XtUmlEventTrace(int domain, int classNumber, int event, int state, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
// "CH,domain,class,state,event" (flushed) and a line on standard output, always.
void XtUmlEventCantHappenTrace(int domain, int classNumber, int state, int event);
// "error: message" (flushed).
void XtUmlErrorTrace(const char* message);
// "NEW,kind,domain,class,count" (flushed).
void XtUmlAllocateTrace(int kind, int domain, int classNumber, unsigned newCount);
// Statistics of one idle wait (model-clock ms); writes "TIME," lines as the performance policy says.
void XtUmlPerformanceTrace(std::uint64_t start, std::uint64_t end, unsigned queued);

// b0 + b1*256 + b2*65536 + b3*16777216 (b0 least significant), as a signed 32-bit value.
std::int32_t BToLNG(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3);
// Byte n (0 least significant, 0-3) of the value; 0 for another n.
std::uint8_t LNGToB(std::int32_t value, int n);

// Back to the start state: flags off, statistics zero, file closed. For tests.
void XtUmlTraceReset();
