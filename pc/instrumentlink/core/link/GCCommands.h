#pragma once
// Module GC, its commands: each asks the analyser to act through ExecuteCommand on the control
// connection and returns the library's status unchanged, with no message. The column reconditioning
// and the evaluation settings write parameters instead.
#include <cstdint>

namespace GC {

// Channel 0: the instrument as a whole.
std::int32_t CommandStartRun();
std::int32_t CommandStopRun();
std::int32_t CommandReset();
std::int32_t CommandStartMonitor();
std::int32_t CommandStopMonitor();
std::int32_t CommandClearErrorLog();
std::int32_t EnterServiceMode();
std::int32_t UpdateIPParamsConfigFlash();
std::int32_t UpdateMethodFlash();
std::int32_t StopColumnReconditioning();
std::int32_t UpdateModbusFlash();
// Per channel (1-4), passed on as given.
std::int32_t CommandCalibPSensors(std::int32_t lChannel);
std::int32_t CommandCalibTCD(std::int32_t lChannel);
std::int32_t CommandStopStabilization(std::int32_t lChannel);

// Relay 1 or 2 energised (nState not 0) or released; any other relay: nothing sent, 0. The relay's
// state in CStatus.ExternalRelay follows only a command the analyser accepted.
std::int32_t SwitchExternalRelay(std::int16_t nRelay, std::int16_t nState);

// Byte 0 of `value`: the channels to recondition (bit i for channel i + 1); byte 1: the duration,
// written times 60. One list, reported as "Start Column Reconditioning".
std::int32_t StartColumnReconditioning(std::int32_t value);

// The evaluation setting of channels 1-4 from the bytes of `value`, most significant first: four
// single writes, all made; the first status that is not 0, else 0.
std::int32_t DownloadEvaluationSettings(std::int32_t value);

}  // namespace GC
