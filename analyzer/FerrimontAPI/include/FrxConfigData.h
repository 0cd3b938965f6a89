#pragma once
// CONFDATA.DAT: one 3760-byte record describing the instrument as configured, in seven blocks that
// each carry their own CRC, and the 20-byte labels of the 64 alarm bits.
#include <cstdint>

constexpr std::uint32_t kConfigurationDataSize = 3760;
constexpr std::uint32_t kAlarmLabelSize = 20;

// Block offsets and lengths within the record.
enum FrxConfigBlock : std::uint32_t {
  kSiteInformationOffset = 0, kSiteInformationSize = 94,
  kAnalyzerSettingsOffset = 94, kAnalyzerSettingsSize = 48,
  kAllStreamsOffset = 142, kAllStreamsSize = 384,
  kComponentsOffset = 526, kComponentsSize = 401,
  kGasCalibrationOffset = 927, kGasCalibrationSize = 1461,
  kAlarmingOffset = 2388, kAlarmingSize = 1284,
  kConfigOffset = 3672, kConfigSize = 88,
};

// Each updater refreshes its block of the snapshot from the settings and the model, sets
// *pDataChanged to whether the block's bytes changed and, when they did and bWrite2Flash is set,
// returns WriteConfigurationData(). 614409 for a null flag pointer or a snapshot not set up.
std::uint32_t UpdateSiteInformation(bool bWrite2Flash, bool* pDataChanged);
std::uint32_t UpdateAnalyzerSettings(bool bWrite2Flash, bool* pDataChanged);
std::uint32_t UpdateStreamData(bool bWrite2Flash, bool* pDataChanged);
std::uint32_t UpdateComponentsData(bool bWrite2Flash, bool* pDataChanged);
std::uint32_t UpdateCalibrationData(bool bWrite2Flash, bool* pDataChanged);
std::uint32_t UpdateAlarmingData(bool bWrite2Flash, bool* pDataChanged);
std::uint32_t UpdateConfigData(bool bWrite2Flash, bool* pDataChanged);

// All updaters in block order without writing; the first error ends the refresh (nothing written).
// When any block changed, WriteConfigurationData().
std::uint32_t UpdateConfigurationData();
// Writes the snapshot unless CONFDATA.DAT already holds it byte for byte; a failing read of the
// stored record is returned and nothing written. The write's code otherwise.
std::uint32_t WriteConfigurationData();

// Stored initial response factor of a method component (1..19) of calibration gas 1 or 2.
// 614417 bad component, 614406 bad gas, 614409 null value or snapshot not set up.
std::uint32_t GetInitRespFacOfCalComp(int component, int calStream, float* value);

// Labels. getAlarmLabel reads the entry's parameter type and component under the data lock and
// writes its 20-byte label; always 0 (614409 for a null label).
std::uint32_t getAlarmLabel(int index, char* label);
// Helpers by parameter type; the caller holds the data lock. A helper that does not know c leaves
// the label as it was.
void getAlarmApplicationComponentLabel(int c, char* label);
void getAlarmSampleResultsLabel(int c, char* label);
void getAlarmVerificationLabel(int c, char* label);
void getAlarmAnalogInputLabel(int c, char* label);
void getAlarmISOGOSTLabel(int c, char* label);
void getAlarmASTMGPALabel(int c, char* label);
void getAlarmGCStatusLabel(int c, char* label);
void getAlarmDigitalInputLabel(int c, char* label);
void getAlarmAnyAlarmLabel(int c, char* label);
void getAlarmStartRunErrorLabel(int c, char* label);
// Labels of alarm table entries 1..38 into the 760 bytes of the alarm table.
void BuildComponentList(std::uint8_t* alarmTable);

namespace frx {

// Sets up CONFDATA.DAT and the snapshot (zeroed, then the stored record when it is whole); the read's
// code. Called by InitializeStaticData before the first refresh.
std::uint32_t initializeConfigurationData();
// Drops the snapshot (updaters answer 614409 until the next set-up). For tests.
void resetConfigurationData();

}  // namespace frx
