#pragma once
// AnalyzerCore's answering stand-ins for the run cycle of the instrument, the integrator and the
// application domain, until those are built: each request is answered from a thread of their own,
// under the data lock, the way the real subsystems report back to run control.
