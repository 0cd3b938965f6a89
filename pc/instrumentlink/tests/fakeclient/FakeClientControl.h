#pragma once
// The control side of libFakeAnalyzerClientDll.so, a scripted stand-in for the analyser's client
// library: tests set values and statuses, then read back every call it received (with the raw
// bytes of each parameter list as it arrived). Plain C names, found with dlsym on the same handle.
#ifdef __cplusplus
extern "C" {
#endif

// Forgets values, statuses, schedules, calls and connections.
void FakeClient_Reset(void);
// The value an item (method, channel, step, parameter) reads, and its per-item status.
void FakeClient_SetValue(unsigned long method, unsigned long channel, unsigned long step, unsigned long parmId,
                         double real, long integer, unsigned long itemStatus);
// The status a written item gets.
void FakeClient_SetWriteStatus(unsigned long channel, unsigned long parmId, unsigned long itemStatus);
// A status the named function returns in place of its own (a list call then touches no record);
// cleared with FakeClient_ClearResult.
void FakeClient_SetResult(const char* function, long status);
void FakeClient_ClearResult(const char* function);
// Link down: connection calls return 1016, list and single-value calls 1014, as the library does
// when the analyser is gone.
void FakeClient_SetLinkDown(int down);
// Store mode: every item written without an item status reads back as written, and the automation's
// clear and append commands (21-23, 18-20) keep the line counts 143-145.
void FakeClient_SetStoreMode(int on);
// Called when the named function is entered (before it does anything).
void FakeClient_OnEnter(const char* function, void (*hook)(void*), void* context);

// The calls: a line per call ("ReadParamList h=1 n=3"). Credentials are not written in the line.
int FakeClient_CallCount(void);
// The i-th line into buffer (NUL-terminated, cut to size); its full length.
int FakeClient_Call(int i, char* buffer, int size);
// The lists in the order the list calls came: count, and the raw bytes of the i-th list as it arrived.
int FakeClient_ListCount(void);
int FakeClient_ListBytes(int i, void* buffer, int size);
// The credential the last EstablishConnection or DataStreamConnect received.
int FakeClient_LastPassword(char* buffer, int size);
// Items written (method, channel, step, parameter) and their last real and integer values.
int FakeClient_Written(unsigned long method, unsigned long channel, unsigned long step, unsigned long parmId,
                       double* real, long* integer);

// Program tables: the entries of (channel, program) in order into entries; their count.
int FakeClient_ProgramEntries(unsigned long channel, unsigned long program, unsigned long* entries, int size);

// Data stream: a sample that becomes readable once the test clock reaches atMs.
void FakeClient_QueueSample(unsigned long atMs, const unsigned long data[4], const int valid[4],
                            unsigned long sequence);
void FakeClient_SetClock(unsigned long nowMs);

// Remote-file listing entries returned in order by the two listing calls.
void FakeClient_AddDirEntry(const char* entry);

#ifdef __cplusplus
}
#endif
