/*
 * Declares a class without data of its own whose methods reach the instrument through module GC
 * and are also described as text by memberTable. Numbers and flags come back through reference
 * parameters beside a 32-bit status, texts as the result.
 */
#pragma once
// The front of module GC for the PC programs: each member calls the module's operation of the same
// name and returns its result unchanged.
#include "ComObject.h"
#include "MemberTable.h"

#include <cstdint>
#include <string>

class IGC : public ComObject {
 public:
  // Returns one table for all objects, alive until the program ends; a method added or changed
  // below needs its row there.
  const MemberTable& memberTable() const override;

  std::string GetInstStateName(std::int32_t lState);
  // The text is the result; severity and location travel by reference, so the caller needs
  // variables for both.
  std::string GetGeneralErrorByName(std::int32_t lError, std::int32_t& lSeverity, std::int32_t& lLocation);
  std::int32_t UploadInstSerial(std::int32_t& lInstSerial);
  std::int32_t UploadInstrumentState(std::int32_t& lInstState);
  std::int32_t UploadConfig(bool bLoadAnalChanNames, bool bWiredNetwork);
  std::int32_t DownloadConfigUser();
  std::int32_t DownloadConfigAutomation();
  std::int32_t DownloadSystemMethod();
  std::int32_t UploadSystemMethod();
  std::int32_t DownloadChanMethod();
  std::int32_t UploadChanMethod();
  std::int32_t UploadStatus();
  std::int32_t UploadStatusAdvanced();
  std::int32_t UploadStatusSetpoints();
  std::int32_t CommandStartRun();
  std::int32_t CommandStopRun();
  std::int32_t CommandReset();
  std::int32_t CommandClearErrorLog();
  std::int32_t CommandStartMonitor();
  std::int32_t CommandStopMonitor();
  std::int32_t CommandCalibTCD(std::int32_t lChannel);
  std::int32_t CommandCalibPSensors(std::int32_t lChannel);
  std::int32_t CommandStopStabilization(std::int32_t lChannel);
  std::int32_t EnterServiceMode();
  std::int32_t UpdateMethodFlash();
  std::int32_t UpdateIPParamsConfigFlash();
  // nState counts as a flag: 0 releases, any other value, -1 too, energises.
  std::int32_t SwitchExternalRelay(std::int16_t nRelay, std::int16_t nState);
  // A tagged value on the interface; it holds the 32-bit status.
  std::int32_t MakeDataStreamConnection();
  std::int32_t StartAnalyzerCore();
  std::int32_t MakeConnection(std::int32_t lConnectionClass);
  std::int32_t UploadUSBConfiguration();
  std::int32_t DownloadSlotMethod(std::int16_t Slot, const std::string& filename);
  std::int32_t UploadSlotMethod(std::int16_t Slot);
  std::string ReadSlotMethodName(std::int16_t Index);
  void UploadSlotNameList();
};
