#pragma once
// The default register map of the Modbus setup wizard: a plain function from the wizard's choices and
// what it reads of the instrument (configuration, peak tables, application) to register rows, written
// one by one through a row sink. The groups keep a fixed order and fixed base addresses per register
// convention; the map stops at the table's last row and counts what did not fit.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::modbus {

// The wizard's choices and the group bases that SetGroupBaseAddresses fills (0 where the convention
// has none).
struct ModbusWizardOptions {
  bool UseDanielProtocol = false;
  bool UseHoldingRegisters = false;
  bool UseCoilStatus = false;
  bool NoCoils = false;
  bool IncludeInstStatus = false;
  bool IncludeConfig = false;
  bool IncludeESTD = false;
  bool IncludeNorm = false;
  bool IncludeChromatogram = false;
  bool IncludeRemoteControl = false;
  bool IncludeRemoteMethod = false;
  bool TwoMasters = false;
  bool ResetOnRead = false;

  std::int32_t RemoteControlBase = 0;
  std::int32_t RemoteMethodBase = 0;
  std::int32_t RemoteMethodFloatBase = 0;
  std::int32_t ConfigBase = 0;
  std::int32_t ConfigLongBase = 0;
  std::int32_t ConfigFloatBase = 0;
  std::int32_t InstStatusBase = 0;
  std::int32_t InstStatusFloatBase = 0;
  std::int32_t ChromatogramBase = 0;
  std::int32_t ChromatogramDataBase = 0;
  std::int32_t ConcentrationBase = 0;
  std::int32_t ConcentrationFloatBase = 0;
  std::int32_t EnergyMeterBase = 0;
};

// What the generator reads of the open instrument.
struct WizardSource {
  struct Channel {
    bool installed = false;
    bool disabled = false;
    bool injectorHeating = false;
    std::int32_t peaks = 0;  // TotalPeaks of its peak identification table
    bool used() const { return installed && !disabled; }
  };
  std::int32_t runtimeChannel1 = 0;  // seconds
  std::array<Channel, 4> channels{};
  bool heatedSampleInlet = false;
  std::int32_t digitalInputs = 0;
  std::int32_t analogInputs = 0;
  bool applicationDisabled = false;
  std::vector<std::int32_t> componentGroups;  // GroupNr of normalisation components 1..n
  std::int32_t energyMethod = 0;              // MethodMode of the energy measurement

  std::int32_t MaxNormGroupNr() const;
};

// The instrument's configuration, method and application as the wizard reads them.
WizardSource ReadWizardSource(IInstrument& root);

// One register row as the wizard writes it (enabled).
struct MapRow {
  std::int32_t regType = 0;
  std::int32_t address = 0;
  std::int32_t dataType = 0;
  std::int32_t paramId = 0;
  std::int32_t paramType = 0;
  std::int32_t location = 0;
  std::int32_t peak = 0;
  bool operator==(const MapRow& o) const {
    return regType == o.regType && address == o.address && dataType == o.dataType && paramId == o.paramId &&
           paramType == o.paramType && location == o.location && peak == o.peak;
  }
};

// Where the rows go: row numbers from 1. A failure of the table underneath throws.
class MapRowSink {
 public:
  virtual ~MapRowSink() = default;
  virtual void Settings(std::int16_t dcsTimeOut, std::int16_t protocol) = 0;
  virtual void Write(std::int32_t row, const MapRow& values) = 0;
};

struct MapResult {
  std::int32_t rowsWritten = 0;
  std::int32_t rowsCut = 0;     // rows past the table's end, counted but not written
  std::string failedGroup;      // the group whose write failed; empty when none did
  std::string failure;          // what the failure said
};

constexpr std::int32_t kWizardTableRows = 1000;

void SetGroupBaseAddresses(ModbusWizardOptions& options);
// The register cursor after a row of that data type at the cursor.
std::int32_t NextRegAddress(std::int32_t cursor, const ModbusWizardOptions& options, std::int32_t dataType);
// Half the run time of channel 1, a half going to the even neighbour.
std::int16_t ResetTimeOf(std::int32_t runtimeSeconds);

// Writes the settings and the chosen groups; a failing write stops the run there and names its group.
MapResult CreateModbusTable(ModbusWizardOptions& options, const WizardSource& source, MapRowSink& sink,
                            std::int32_t tableRows = kWizardTableRows);

// The sink over the instrument's shared Modbus settings and table.
class InstrumentMapSink : public MapRowSink {
 public:
  explicit InstrumentMapSink(IInstrument& root) : root_(root) {}
  void Settings(std::int16_t dcsTimeOut, std::int16_t protocol) override;
  void Write(std::int32_t row, const MapRow& values) override;

 private:
  IInstrument& root_;
};

}  // namespace workbench::modbus
