#pragma once
// AnalyzerEmulator's command line: its own options, AnalyzerCore's trace and device options with
// AnalyzerCore's own checks, the PC configuration and the simulated channel mask.
#include <ostream>

#include "CommandLine.h"

struct EmulatorOptions {
  bool showConsole = true;  // -NoConsole clears it
  CommandLineOptions core;  // the options shared with AnalyzerCore
};

// Reads and removes the options (argc shrinks; the program path and the words that are not options
// stay in order for the log set-up). -ProConfig loads its file at once and -ChannelSim sets
// SimChannelMask, in command-line order. Returns -1 to go on, else the exit status after the messages
// and the usage text have been written to `out`.
int parseEmulatorOptions(int& argc, char** argv, EmulatorOptions& options, std::ostream& out);

// The seven lines of the usage text.
void printEmulatorUsage(std::ostream& out);
