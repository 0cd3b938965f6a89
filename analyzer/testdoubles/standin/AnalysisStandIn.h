#pragma once
// AnalyzerCore's answering stand-ins for the result calculation of the application domain and the
// stream selection, until those are built: each request is answered from a thread of their own,
// under the data lock, the way the real subsystems report back to run control.
