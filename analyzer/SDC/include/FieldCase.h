#pragma once
// The field case module: FieldCaseInit, updateLEDstate and iFieldcase_Connected of the local user
// interface's services (LocalUserInterfaceServices.h), the two field-case commands, and what shutdown
// and tests need.
#include <string>

// Command 41: sends the firmware image (kept under the data folder) block by block. 0 when every
// block was acknowledged; 1 without an image or a field case, or after a refused or unanswered block.
unsigned long FieldCaseFirmwareUpdate();
// Command 42: asks the field case to charge battery 1 or 2. 0 when acknowledged, 1 when not; 8 (an
// invalid channel) for any other battery.
unsigned long FieldCaseChargeBattery(long battery);
// Ends the module's task and closes the line; a later FieldCaseInit opens it again.
void FieldCaseStop();
// How long the module waits for the field case's answer before it counts it as gone (10 s).
void FieldCaseSilenceLimitSet(unsigned milliseconds);
// The firmware image's path and its largest accepted size.
std::string FieldCaseImagePath();
constexpr unsigned long kFieldCaseImageMax = 4ul * 1024 * 1024;
