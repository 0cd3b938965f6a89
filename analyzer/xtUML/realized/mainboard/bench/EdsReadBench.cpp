// The data-sheet start-up read: every field of the mainboard and of four channels' controller and
// module sheets through the shell, one link round trip per byte, against the simulated IO
// controller on a pseudo-terminal (no baud-rate delay: add about 0.8 ms of wire time per byte at
// 115200 baud on the analyser).
#include <benchmark/benchmark.h>

#include <chrono>
#include <future>

#include "EdsShell.h"
#include "IocApi.h"
#include "IocShell.h"
#include "IocSimPty.h"

void SetIocError(int) {}

namespace {

template <class T> void use(T v) { benchmark::DoNotOptimize(v); }

#define READ_PLAIN(KIND, PFX, NAME, B) use(PFX##_Read##NAME B);
#define READ_U8 READ_PLAIN
#define READ_U16 READ_PLAIN
#define READ_S32 READ_PLAIN
#define READ_CKSM READ_PLAIN
#define READ_RAWFLAG READ_PLAIN
#define READ_FLAGANY READ_PLAIN
#define READ_FLAGONE READ_PLAIN
#define READ_COEF6 READ_PLAIN
#define READ_COEF9 READ_PLAIN
#define READ_MAX16 READ_PLAIN
#define READ_INJ READ_PLAIN
#define READ_DET READ_PLAIN
#define READ_DATE(KIND, PFX, NAME, B) use(PFX##_Read##NAME##Day B + PFX##_Read##NAME##Month B + PFX##_Read##NAME##Year B);
#define READ_ADC(KIND, PFX, NAME, B) use(PFX##_Get##NAME B);

void readMainboard() {
#define EDS_MAIN(kind, name, offset, section) READ_##kind(kind, EDSSH_MAINBOARD, name, ())
#include "EdsFields.def"
#undef EDS_MAIN
}

void readChannel(int bank) {
#define EDS_CHAN(kind, name, offset, section, setting) READ_##kind(kind, EDSSH_CHANNEL, name, (bank))
#define EDS_AMI(kind, name, offset, section, setting, fallback) READ_##kind(kind, EDSSH_AMI, name, (bank))
#include "EdsFields.def"
#undef EDS_CHAN
#undef EDS_AMI
  for (int i = 0; i < eds::kColumnDescription; ++i) use(EDSSH_AMI_ReadAMColDescrChar(bank, i));
}

void BM_StartupSheetRead(benchmark::State& state) {
  iocsim::Model model;
  iocsim::PtyFrontEnd line{model};
  OverrideIocLocation(line.devicePath().c_str());
  IOCSH_BRIDGE_ProtoInit();
  for (auto _ : state) {
    readMainboard();
    for (int ch = 1; ch <= 4; ++ch) readChannel(ch);
  }
  state.counters["failed_bytes"] = EDSSH_GetFailedByteReads();
  auto done = std::async(std::launch::async, iocProtoShutdown);
  const std::uint8_t wake = 140;
  while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) line.sendRaw(&wake, 1);
}
BENCHMARK(BM_StartupSheetRead)->Unit(benchmark::kMillisecond);

}  // namespace
