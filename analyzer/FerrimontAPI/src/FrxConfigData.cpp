// CONFDATA.DAT: the configuration snapshot, its block updaters and the single-record write.
#include "FrxConfigData.h"

#include <ace/Log_Msg.h>

#include <cstring>
#include <functional>
#include <mutex>
#include <sys/stat.h>

#include "ApplicationServices.h"
#include "ChannelControlServices.h"
#include "FerrimontAPI.h"
#include "FrxDataLock.h"
#include "FrxReturnCodes.h"
#include "FrxStaticData.h"
#include "HardwareServices.h"
#include "InstrumentServices.h"
#include "IntegratorServices.h"
#include "IpParams.h"
#include "LittleEndian.h"
#include "ParameterServerServices.h"
#include "RunControlServices.h"

namespace {

constexpr int kStreams = 16;
constexpr int kComponents = 19;
// Number byte, 20-byte name field, one further byte at 21 and a two-byte CRC at 22 make 24 bytes.
constexpr std::uint32_t kStreamDataSize = 24;
constexpr std::uint32_t kCompDataSize = 21;
// A 25-byte head and 19 component entries of 37 bytes: 25 + 703 = 728. These sizes have to change
// together.
constexpr std::uint32_t kGasStreamSize = 728;
constexpr std::uint32_t kGasComponentSize = 37;
constexpr std::uint32_t kGasComponentsOffset = 25;
constexpr std::uint32_t kChannelSettingsSize = 19;

// The snapshot; block updates copy their block out, refresh it without this lock (the model reads
// take the data lock) and put it back.
std::mutex snapshotLock;
std::uint8_t snapshot[kConfigurationDataSize];
// Becomes true only after a successful read of the file; until then the updaters, the writer and
// the reader return FRX_ERR_ARGUMENT. Guarded by snapshotLock, like the snapshot.
bool snapshotSetUp = false;
// One writer of CONFDATA.DAT at a time.
std::mutex writeLock;
xBufferFile configFile{};

void putFloat(std::uint8_t* p, double v) {
  const float f = static_cast<float>(v);
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  osxbytes::putLe32(p, bits);
}

void putDouble(std::uint8_t* p, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  osxbytes::putLe64(p, bits);
}

void putInt(std::uint8_t* p, long v) { osxbytes::putLe32(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(v))); }

// A text into its fixed field: at most width bytes, the rest zero.
void putText(std::uint8_t* field, std::size_t width, const char* text) {
  // Clearing first removes the rest of a longer old text, which would otherwise stay in the field.
  // A text that fills the whole width has no terminating zero.
  std::memset(field, 0, width);
  if (text == nullptr) return;
  for (std::size_t i = 0; i < width && text[i] != 0; ++i) field[i] = static_cast<std::uint8_t>(text[i]);
}

// CRC-16 of bytes 0..crcOffset-1 stored at crcOffset, low byte first.
void seal(std::uint8_t* block, std::uint32_t crcOffset) { frx::sealRecord(block, crcOffset + 2); }

// Copies a block out of the snapshot, lets refresh rewrite it and puts it back. Bytes that refresh
// leaves alone keep their old value. The buffer has the size of the calibration block, so length
// must not exceed that.
std::uint32_t runUpdater(std::uint32_t offset, std::uint32_t length, bool write, bool* changed,
                         const std::function<void(std::uint8_t*)>& refresh) {
  if (changed == nullptr) return FRX_ERR_ARGUMENT;
  std::uint8_t block[kGasCalibrationSize];
  {
    std::lock_guard<std::mutex> lock(snapshotLock);
    if (!snapshotSetUp) return FRX_ERR_ARGUMENT;
    std::memcpy(block, snapshot + offset, length);
  }
  refresh(block);
  {
    // This scope ends before WriteConfigurationData is called, which takes snapshotLock itself;
    // the mutex is not recursive, so holding it across the call would deadlock.
    std::lock_guard<std::mutex> lock(snapshotLock);
    *changed = std::memcmp(block, snapshot + offset, length) != 0;
    std::memcpy(snapshot + offset, block, length);
  }
  return *changed && write ? WriteConfigurationData() : 0;
}

// Fills 92 bytes and puts the CRC behind them. The model reads share one hold of the data lock, so
// that method, temperatures and pressure belong together.
void refreshSite(std::uint8_t* b) {
  char host[128] = {};
  IpParamsHnGet(host);
  putText(b + 0, 20, host);
  putText(b + 20, 20, IpParamsCustomerIDGet());
  putText(b + 44, 20, IpParamsTagNumberGet());
  putDouble(b + 64, GetSoftwareVersion());
  b[72] = static_cast<std::uint8_t>(IpParamsContractTimeHoursGet());
  b[73] = static_cast<std::uint8_t>(IpParamsContractTimeMinutesGet());
  b[74] = 0;
  frx::withDataLock([&] {
    putInt(b + 40, GC_BRIDGE_ReadInstrumentSerialNumber());
    b[75] = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadNormTotalComponents());
    const int method = ANYAPP_BRIDGE_ReadEMCalcMet();
    b[76] = static_cast<std::uint8_t>(method);
    // -1 marks a value the method does not supply: methods 2 and 3 leave ref at -1, and an
    // unlisted method leaves all three. Byte 89 is written in the ISO and GPA cases only and
    // otherwise keeps its old content.
    double base = -1.0, ref = -1.0, pressure = -1.0;
    switch (method) {
      case 1: case 5: case 6: case 7:
        base = ANYAPP_BRIDGE_ReadISOBaseTemperature();
        ref = ANYAPP_BRIDGE_ReadISORefTemperature();
        pressure = ANYAPP_BRIDGE_ReadISOBasePressure();
        b[89] = static_cast<std::uint8_t>(ANYAPP_BRIDGE_ReadEMCalorieUnits());
        break;
      case 2:
        base = ANYAPP_BRIDGE_ReadGPABaseTemperature();
        pressure = ANYAPP_BRIDGE_ReadGPABasePressure();
        // High nibble the volume unit - 5, low nibble the mass unit - 10.
        b[89] = static_cast<std::uint8_t>(16 * ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA() +
                                          ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA_mass() - 90);
        break;
      case 3:
        base = ANYAPP_BRIDGE_ReadASTMBaseTemperature();
        pressure = ANYAPP_BRIDGE_ReadASTMBasePressure();
        break;
      default: break;
    }
    putFloat(b + 77, base);
    putFloat(b + 81, ref);
    putFloat(b + 85, pressure);
    b[91] = static_cast<std::uint8_t>(RUNMODE_BRIDGE_ReadStreamIsConfigured() ? HDW_BRIDGE_ReadMaxStreams() : 0);
  });
  b[90] = static_cast<std::uint8_t>(IpParamsDensityTypeGet());
  seal(b, 92);
}

// Three parts with a CRC of their own: 8 common bytes at 0, and 17 bytes per channel at 10 and 29.
void refreshAnalyzer(std::uint8_t* b) {
  frx::withDataLock([&] {
    putFloat(b + 0, GC_BRIDGE_ReadSampleLineTempSetpoint());
    putInt(b + 4, GC_BRIDGE_ReadStabilizationTime());
    for (int ch = 1; ch <= 2; ++ch) {
      std::uint8_t* c = b + 10 + (ch - 1) * kChannelSettingsSize;
      if (HDW_BRIDGE_ReadChannelDetect(ch)) {
        putFloat(c + 0, PM_BRIDGE_ReadInitialSetpoint(ch));
        putFloat(c + 4, GC_BRIDGE_ReadColumnTempSetpoint(ch));
        putInt(c + 8, GC_BRIDGE_ReadRunTime(ch));
        putInt(c + 12, GC_BRIDGE_ReadTCDPowerState(ch));
        c[16] = TCD_BRIDGE_GetTempProtectionActivated(ch) ? 1 : 0;
      } else {
        putFloat(c + 0, -1.0);
        putFloat(c + 4, -1.0);
        putInt(c + 8, -1);
        putInt(c + 12, -1);
        c[16] = 0xFF;
      }
    }
  });
  seal(b, 8);
  seal(b + 10, 17);
  seal(b + 10 + kChannelSettingsSize, 17);
}

// Each stream has its own CRC, and stream n starts at (n - 1) * 24, so stream 16 starts at 360.
void refreshStreams(std::uint8_t* b) {
  for (int n = 1; n <= kStreams; ++n) {
    std::uint8_t* s = b + (n - 1) * kStreamDataSize;
    s[0] = static_cast<std::uint8_t>(n);
    // 19 characters; the 20th byte of the field keeps what it held.
    putText(s + 1, 19, IpParamsStreamNameGet(n));
    s[21] = 1;
    seal(s, 22);
  }
}

void refreshComponents(std::uint8_t* b) {
  frx::withDataLock([&] {
    const int total = ANYAPP_BRIDGE_ReadNormTotalComponents();
    for (int i = 1; i <= kComponents; ++i) {
      std::uint8_t* c = b + (i - 1) * kCompDataSize;
      std::memset(c, 0, kCompDataSize);
      // Entries above the model's count stay zero, so a shorter component list erases the old
      // labels.
      if (i > total) continue;
      c[0] = static_cast<std::uint8_t>(i);
      getAlarmApplicationComponentLabel(i, reinterpret_cast<char*>(c + 1));
    }
  });
  seal(b, kComponents * kCompDataSize);
}

// The caller holds the data lock and has cleared the entry, which is one byte and nine floats: 1 +
// 9 * 4 = 37.
void refreshGasComponent(std::uint8_t* g, int i, int activeMethod) {
  g[0] = ANYAPP_BRIDGE_ReadNormIgnoreComp(i) ? 0 : ANYAPP_BRIDGE_ReadNormUseEstimateConc(i) ? 2 : 1;
  const int peak = ANYAPP_BRIDGE_ReadNormPEKRPkTableNr(i);
  const int channel = ANYAPP_BRIDGE_ReadNormChannel(i);
  putFloat(g + 1, GetPeakRetentionTime(channel, peak));
  putFloat(g + 5, GetWindowPercentagePart(channel, peak));
  putFloat(g + 9, GetLevelQuantity(channel, peak, 1));
  putFloat(g + 13, GetInitialRF(channel, peak));
  // Values the active method does not supply are stored as 0; methods 2 and 3 leave inf and
  // density that way.
  double sup = 0.0, inf = 0.0, density = 0.0, compress = 0.0;
  // This switches on the active method, refreshSite on the calculation method; the case lists
  // differ and are not interchangeable.
  switch (activeMethod) {
    case 1: case 4:
      sup = ANYAPP_BRIDGE_ReadISO_Hs(i);
      inf = ANYAPP_BRIDGE_ReadISO_Hi(i);
      density = ANYAPP_BRIDGE_ReadISO_Density(i);
      compress = ANYAPP_BRIDGE_ReadISO_SF(i);
      break;
    case 2:
      sup = ANYAPP_BRIDGE_ReadGPA_Hv(i);
      compress = ANYAPP_BRIDGE_ReadGPA_SF(i);
      break;
    case 3:
      sup = ANYAPP_BRIDGE_ReadASTM_Hv(i);
      compress = ANYAPP_BRIDGE_ReadASTM_SF(i);
      break;
    default: break;
  }
  putFloat(g + 17, sup);
  putFloat(g + 21, inf);
  putFloat(g + 25, density);
  putFloat(g + 29, compress);
  putFloat(g + 33, ANYAPP_BRIDGE_ReadNormEstimateConc(i));
}

// The two gas blocks differ only in the gas ID; run counts, time and component entries are the
// same model data written twice.
void refreshCalibration(std::uint8_t* b) {
  frx::withDataLock([&] {
    b[0] = 1;
    b[1] = static_cast<std::uint8_t>(RUNMODE_BRIDGE_ReadDaysBetweenCalibrations());
    b[2] = static_cast<std::uint8_t>(RUNMODE_BRIDGE_ReadRunCalibBeforeRunningTableYN());
    int preRuns = 0, calRuns = 0;
    const int lines = RUNMODE_BRIDGE_ReadNumberCalibrationSteps();
    if (lines > 0) {
      if (RUNMODE_BRIDGE_ReadCalBlockRFCalcType(1) == 0) preRuns = RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(1);
      for (int line = 1; line <= lines; ++line)
        if (RUNMODE_BRIDGE_ReadCalBlockRFCalcType(line) != 0) {
          calRuns = RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(line);
          break;
        }
    }
    const int hour = RUNMODE_BRIDGE_ReadCalibrationHour();
    const int minute = RUNMODE_BRIDGE_ReadCalibrationMinute();
    const int total = ANYAPP_BRIDGE_ReadNormTotalComponents();
    const int activeMethod = ANYAPP_BRIDGE_ReadEMActiveMethod();
    for (int gas = 1; gas <= 2; ++gas) {
      std::uint8_t* s = b + 3 + (gas - 1) * kGasStreamSize;
      s[0] = static_cast<std::uint8_t>(preRuns);
      s[1] = static_cast<std::uint8_t>(calRuns);
      putText(s + 2, 20, IpParamsCalGasIDGet(gas));
      s[22] = static_cast<std::uint8_t>(hour);
      s[23] = static_cast<std::uint8_t>(minute);
      s[24] = 0;
      for (int i = 1; i <= kComponents; ++i) {
        // Component 2 of gas 1 lies at 3 + 25 + 37 = 65 of the block. GetInitRespFacOfCalComp
        // repeats this sum, so the two must agree.
        std::uint8_t* g = s + kGasComponentsOffset + (i - 1) * kGasComponentSize;
        std::memset(g, 0, kGasComponentSize);
        if (i <= total) refreshGasComponent(g, i, activeMethod);
      }
    }
  });
  seal(b, 3 + 2 * kGasStreamSize);
}

void putLabels(std::uint8_t* at, std::initializer_list<const char*> labels) {
  for (const char* text : labels) {
    putText(at, kAlarmLabelSize, text);
    at += kAlarmLabelSize;
  }
}

// The fixed offsets fit labels of 20 bytes: three from 762 end at 822, two from there end at 862,
// 19 component labels end at 1242 and the last two at 1282, where the CRC goes. Another
// kAlarmLabelSize would make them overlap or leave gaps.
void refreshAlarming(std::uint8_t* b) {
  b[0] = b[1] = 0;
  BuildComponentList(b + 2);
  frx::withDataLock([&] {
    if (GetCalibrationMethod() != 0)
      putLabels(b + 762, {"Calib In Progress", "Acceptance failed", "Reserved1"});
    else
      putLabels(b + 762, {"Reserved1", "Reserved1", "Reserved1"});
    const int total = ANYAPP_BRIDGE_ReadNormTotalComponents();
    for (int i = 1; i <= kComponents; ++i) {
      char* label = reinterpret_cast<char*>(b + 862 + (i - 1) * kAlarmLabelSize);
      if (i <= total)
        getAlarmApplicationComponentLabel(i, label);
      else
        std::memset(label, 0, kAlarmLabelSize);
    }
  });
  putLabels(b + 822, {"Power-On buf", "Param-Chng buf"});
  putLabels(b + 1242, {"Alarm!", "Reserved2"});
  seal(b, 1282);
}

// Byte 6 is the sole content before the CRC; the rest is cleared, unlike in refreshSite, where a
// byte that is not written keeps its value.
void refreshConfig(std::uint8_t* b) {
  int method = b[6];
  frx::withDataLock([&] { method = GetCalibrationMethod(); });
  std::memset(b, 0, kConfigSize);
  b[6] = static_cast<std::uint8_t>(method);
  seal(b, 86);
}

}  // namespace

std::uint32_t UpdateSiteInformation(bool write, bool* changed) {
  return runUpdater(kSiteInformationOffset, kSiteInformationSize, write, changed, refreshSite);
}
std::uint32_t UpdateAnalyzerSettings(bool write, bool* changed) {
  return runUpdater(kAnalyzerSettingsOffset, kAnalyzerSettingsSize, write, changed, refreshAnalyzer);
}
std::uint32_t UpdateStreamData(bool write, bool* changed) {
  return runUpdater(kAllStreamsOffset, kAllStreamsSize, write, changed, refreshStreams);
}
std::uint32_t UpdateComponentsData(bool write, bool* changed) {
  return runUpdater(kComponentsOffset, kComponentsSize, write, changed, refreshComponents);
}
std::uint32_t UpdateCalibrationData(bool write, bool* changed) {
  return runUpdater(kGasCalibrationOffset, kGasCalibrationSize, write, changed, refreshCalibration);
}
std::uint32_t UpdateAlarmingData(bool write, bool* changed) {
  return runUpdater(kAlarmingOffset, kAlarmingSize, write, changed, refreshAlarming);
}
std::uint32_t UpdateConfigData(bool write, bool* changed) {
  return runUpdater(kConfigOffset, kConfigSize, write, changed, refreshConfig);
}

// Runs the updaters with write false, so that several changed blocks cost one file write. The
// first error ends the run without a write.
std::uint32_t UpdateConfigurationData() {
  using Updater = std::uint32_t (*)(bool, bool*);
  static const Updater updaters[] = {UpdateSiteInformation, UpdateAnalyzerSettings, UpdateStreamData,
                                     UpdateComponentsData,  UpdateCalibrationData,  UpdateAlarmingData,
                                     UpdateConfigData};
  bool any = false;
  for (Updater update : updaters) {
    bool changed = false;
    if (const std::uint32_t status = update(false, &changed)) {
      ACE_ERROR((LM_ERROR, "%t FRX UpdateConfigurationData: error=%u, nothing written\n", status));
      return status;
    }
    any = any || changed;
  }
  return any ? WriteConfigurationData() : 0;
}

// writeLock is taken before snapshotLock, here and in initializeConfigurationData; the opposite
// order could deadlock. It also protects the static buffers. The snapshot lock is released before
// the file is touched, so updaters can go on meanwhile.
std::uint32_t WriteConfigurationData() {
  std::lock_guard<std::mutex> write(writeLock);
  static std::uint8_t current[kConfigurationDataSize];
  static std::uint8_t stored[kConfigurationDataSize];
  {
    std::lock_guard<std::mutex> lock(snapshotLock);
    if (!snapshotSetUp) return FRX_ERR_ARGUMENT;
    std::memcpy(current, snapshot, sizeof current);
  }
  // A missing file or one of another size (logged at set-up) is simply replaced.
  struct stat st{};
  if (::stat(configFile.szFileName, &st) == 0 && st.st_size == kConfigurationDataSize) {
    std::memset(stored, 0, sizeof stored);
    if (const std::uint32_t status = ReadDataPartFromFlash(&configFile, stored)) return status;
    // Equal content ends here with 0 and no write, even if an updater reported a change.
    if (std::memcmp(stored, current, sizeof current) == 0) return 0;
  }
  return WriteDataPartToFlash(&configFile, current);
}

// Reads the snapshot, not the model or the file, so the value is as old as the last load or
// calibration block update.
std::uint32_t GetInitRespFacOfCalComp(int component, int calStream, float* value) {
  if (component < 1 || component > kComponents) return FRX_ERR_COMPONENT;
  if (calStream < 1 || calStream > 2) return FRX_ERR_STREAM;
  std::lock_guard<std::mutex> lock(snapshotLock);
  if (value == nullptr || !snapshotSetUp) return FRX_ERR_ARGUMENT;
  // 13 is where refreshGasComponent puts the GetInitialRF value. Component 2 of stream 1 lies at 3
  // + 0 + 25 + 37 + 13 = 78 of the calibration block.
  const std::uint8_t* at = snapshot + kGasCalibrationOffset + 3 + (calStream - 1) * kGasStreamSize +
                           kGasComponentsOffset + (component - 1) * kGasComponentSize + 13;
  const std::uint32_t bits = osxbytes::getLe32(at);
  std::memcpy(value, &bits, sizeof *value);
  return 0;
}

namespace frx {

// Has to run before the updaters and the writer. A failed read still replaces the snapshot with
// what is in the buffer, but leaves snapshotSetUp false so that it is not used.
std::uint32_t initializeConfigurationData() {
  std::lock_guard<std::mutex> write(writeLock);
  initDescriptor(configFile, dataPath("CONFDATA.DAT").c_str(), 0, kConfigurationDataSize, 1);
  static std::uint8_t stored[kConfigurationDataSize];
  std::memset(stored, 0, sizeof stored);
  const std::uint32_t status = ReadDataPartFromFlash(&configFile, stored);
  std::lock_guard<std::mutex> lock(snapshotLock);
  std::memcpy(snapshot, stored, sizeof snapshot);
  snapshotSetUp = status == 0;
  return status;
}

// Drops the snapshot but not the descriptor; the updaters refuse until initializeConfigurationData
// succeeds again.
void resetConfigurationData() {
  std::lock_guard<std::mutex> lock(snapshotLock);
  snapshotSetUp = false;
  std::memset(snapshot, 0, sizeof snapshot);
}

}  // namespace frx
