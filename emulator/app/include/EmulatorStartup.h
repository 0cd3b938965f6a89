#pragma once
// AnalyzerEmulator's start-up around AnalyzerCore's: the single-instance guard, the banner, the
// service start after the model's initialisation, and the quit path.
#include <string>

// Name of the single-instance lock: one emulator per port range.
std::string emulatorLockName();
// The framed banner with the emulator's and the analyser software's versions.
void printEmulatorBanner();
// The whole program after the guard; never returns.
[[noreturn]] void runEmulator(int argc, char** argv);
