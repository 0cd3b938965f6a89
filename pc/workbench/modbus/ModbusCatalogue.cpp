#include "ModbusCatalogue.h"

#include "ComboBoxTypeLib.h"
#include "NumberedList.h"

namespace workbench::modbus {

namespace {

bool has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

void addNumbered(std::vector<std::string>& list, std::int32_t count, const std::string& middle) {
  for (std::int32_t i = 1; i <= count; ++i) list.push_back(workbench::grid::NumberedEntry(i, middle + std::to_string(i)));
}

}  // namespace

const std::vector<std::string>& RegTypeEntries() {
  static const std::vector<std::string> list{"0. Coil Status (RW)", "1. Input Status (R)", "2. Holding Register (RW)",
                                             "3. Input Register (R)"};
  return list;
}

const std::vector<std::string>& DataTypeEntries() {
  static const std::vector<std::string> list{"0. Bit", "1. Int16", "2. Int32", "3. Float"};
  return list;
}

std::int16_t LocationKind(std::int32_t paramId) {
  using namespace workbench::vocabulary::ModbusWizard;
  if (IsAnalogInputParam(paramId)) return 1;
  if (IsStreamParam(paramId)) return 2;
  if (IsDigitalIOParam(paramId)) return 3;
  if (IsHistoryParam(paramId)) return 4;
  return 0;
}

std::vector<std::string> LocationEntries(std::int16_t kind, const LocationCounts& counts) {
  std::vector<std::string> list;
  switch (kind) {
    case 1:
      list.push_back("0. None");
      addNumbered(list, counts.analogInputs, "Analog ");
      break;
    case 2:
      list.push_back("0. None");
      addNumbered(list, counts.streams, "Stream ");
      break;
    case 3:
      list.push_back("0. None");
      addNumbered(list, counts.digitalInputs, "Dig.Input ");
      break;
    case 4: list = {"0. Latest results", "1. Previous results", "2. 2nd Previous results", "3. 3rd Previous results"}; break;
    default: list = {"0. Main board", "1. Channel 1", "2. Channel 2", "3. Channel 3", "4. Channel 4"}; break;
  }
  return list;
}

std::uint8_t GetParamDataType(const std::string& entry) {
  if (has(entry, "Execute Cmd")) return vocabulary::kExecCmd;
  if (has(entry, "Fixed Value")) return vocabulary::kFixedValue;
  if (has(entry, "Bit") || has(entry, "Int16") || has(entry, "Int32")) return vocabulary::kLong;
  if (has(entry, "Float") || has(entry, "Double")) return vocabulary::kDouble;
  return vocabulary::kLong;
}

std::uint8_t GetParamChanType(const std::string& entry) {
  if (has(entry, "MB")) return 0;
  return has(entry, "CHAN") ? 1 : 0;
}

std::uint8_t AdjustParamDataType(std::int32_t paramId, std::int16_t peakNr, std::uint8_t type) {
  if (paramId < 12004 || paramId > 12015) return type;
  if (peakNr >= 1 && peakNr <= 100) return vocabulary::kLong;
  if (peakNr >= 101 && peakNr <= 1019) return vocabulary::kDouble;
  return type;
}

}  // namespace workbench::modbus
