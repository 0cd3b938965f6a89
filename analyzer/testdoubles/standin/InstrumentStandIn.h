#pragma once
// AnalyzerCore's stand-in for the instrument domain (domain 4) until that domain is built: its
// initialisation brings up, in the instrument domain's order, the neighbours that exist so far.

// Enters domain 4, whose initialisation is GC_execute_initialization (before xtUML_Main).
void InstrumentStandIn_RegisterDomain();
