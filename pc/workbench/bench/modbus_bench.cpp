// The Modbus setup window with a full table of 1000 register lines: SetLUI and GetLUI without a
// display and through the grid's table view on the offscreen platform, and the clash check over the 1000
// lines (about 500 000 pairs).
#include "AddressCheck.h"
#include "FormRecords.h"
#include "IInstrument.h"
#include "MessagePort.h"
#include "ModbusSetup.h"
#include "ModbusSetupWindow.h"
#include "ModbusTableObjects.h"
#include "OffscreenQtApp.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

class SilentMessages : public workbench::MessagePort {
 public:
  workbench::MsgAnswer show(const std::string&, workbench::MsgButtons, workbench::MsgIcon,
                            const std::string&) override {
    return workbench::MsgAnswer::OK;
  }
};

// 1000 enabled lines that do not clash, a mix of registers, data types, parameters and locations.
struct FullTable {
  FullTable() {
    root->DConfig()->InstrInfo()->MPUFirmware(5.0);
    root->DConfig()->SamplerMaxStreams(16);
    root->DMBSettings()->SlaveAddress(1);
    const std::int32_t params[] = {1, 300, 2400, 108, 12004, 9};
    const std::uint8_t types[] = {1, 1, 1, 1, 0, 2};
    for (std::int32_t i = 1; i <= 1000; ++i) {
      const auto reg = root->DMBTable()->Reg(i);
      reg->Enabled(true);
      reg->RegType(static_cast<std::uint8_t>(2 + i % 2));
      reg->ModbusReg(1000 + 2 * i);
      reg->MODBUSDataType(3);
      reg->ParamID(params[i % 6]);
      reg->ParamDataType(types[i % 6]);
      reg->ParamChan(static_cast<std::uint8_t>(i % 4));
      reg->PeakNr(static_cast<std::int16_t>(i % 50));
    }
  }
  ComRef<IInstrument> root = createObject<IInstrument>();
  ComRef<CAppStatusGUI> gui = createObject<CAppStatusGUI>();
  SilentMessages messages;
  workbench::modbus::ModbusSetup::Places places() { return {*root, *gui, messages, nullptr}; }
};

void BM_ModbusSetLuiGetLuiHeadless(benchmark::State& state) {
  FullTable table;
  workbench::modbus::ModbusSetup window(table.places());
  window.Load();
  for (auto _ : state) {
    window.SetLUI();
    benchmark::DoNotOptimize(window.GetLUI());
  }
}
BENCHMARK(BM_ModbusSetLuiGetLuiHeadless)->Unit(benchmark::kMillisecond);

void BM_ModbusSetLuiGetLuiOnQt(benchmark::State& state) {
  frametest::offscreenQtApp();
  FullTable table;
  workbench::modbus::ModbusSetup window(table.places());
  workbench::modbus::ModbusSetupWidget widget(window);
  widget.resize(700, 520);
  widget.show();
  window.Load();
  for (auto _ : state) {
    window.SetLUI();
    benchmark::DoNotOptimize(window.GetLUI());
  }
}
BENCHMARK(BM_ModbusSetLuiGetLuiOnQt)->Unit(benchmark::kMillisecond);

void BM_ModbusCheckDuplicateAddresses(benchmark::State& state) {
  FullTable table;
  std::string text;
  for (auto _ : state) benchmark::DoNotOptimize(workbench::modbus::CheckDuplicateAddresses(*table.root->DMBTable(), 0, text));
}
BENCHMARK(BM_ModbusCheckDuplicateAddresses)->Unit(benchmark::kMillisecond);

}  // namespace
