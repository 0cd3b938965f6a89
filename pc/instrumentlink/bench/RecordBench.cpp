// Records through memory-backed file numbers, and texts through the code page.
#include "ConfigRecords.h"
#include "Cp1252.h"
#include "DataObject.h"
#include "FileNumbers.h"
#include "MemberTable.h"
#include "StatusRecords.h"

#include <benchmark/benchmark.h>

namespace {

// A 4 KiB record.
class CBenchRecord : public DataClass<DataChangedSink> {
 public:
  // The size given here must match the buffer that BM_DataGet4KiB reads from.
  CBenchRecord() : DataClass(4096) {}
  // The table lists no members, as the benchmarks move the record as a whole. It is static, so the
  // returned reference stays valid.
  const MemberTable& memberTable() const override {
    static const MemberTable t("CBenchRecord");
    return t;
  }
  void DataPut(std::int16_t nFile) const { PutRecord(nFile); }
  void DataGet(std::int16_t nFile) { GetRecord(nFile); }
};

void BM_DataPut4KiB(benchmark::State& state) {
  CBenchRecord r;
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n);
  for (auto _ : state) {
    // Going back to the start makes each pass overwrite the same 4 KiB; otherwise the memory file
    // would grow with every iteration.
    FileNumbers::Seek(n, 0);
    r.DataPut(n);
  }
  FileNumbers::Close(n);
}
BENCHMARK(BM_DataPut4KiB);

void BM_DataGet4KiB(benchmark::State& state) {
  CBenchRecord r;
  const std::int16_t n = FileNumbers::FreeFile();
  // Holds exactly one record, so without the seek below a second read would start at the end of
  // the data.
  FileNumbers::OpenMemory(n, std::vector<std::uint8_t>(4096, 7));
  for (auto _ : state) {
    FileNumbers::Seek(n, 0);
    r.DataGet(n);
    benchmark::DoNotOptimize(r.record().data());
  }
  FileNumbers::Close(n);
}
BENCHMARK(BM_DataGet4KiB);

// Each repeat is 15 bytes in UTF-8 and 12 in the code page, as ü and € shrink to one byte. Growth
// stops at 17 repeats: 255 bytes, or 204 in the code page.
const std::string kText = [] {
  std::string s;
  while (s.size() < 250) s += "Zürich Gas €";
  return s;
}();

void BM_Cp1252FromUtf8(benchmark::State& state) {
  // The cut is made in the code page form, where a character is one byte, so it could not split
  // one.
  const std::string utf8 = Cp1252::toUtf8(Cp1252::fromUtf8(kText).substr(0, 256));
  for (auto _ : state) benchmark::DoNotOptimize(Cp1252::fromUtf8(utf8));
}
BENCHMARK(BM_Cp1252FromUtf8);

void BM_Cp1252ToUtf8(benchmark::State& state) {
  const std::string cp = Cp1252::fromUtf8(kText).substr(0, 256);
  for (auto _ : state) benchmark::DoNotOptimize(Cp1252::toUtf8(cp));
}
BENCHMARK(BM_Cp1252ToUtf8);

// The configuration sequence (CConfig with its sub-parts, 4172 bytes).
void BM_ConfigSequencePut(benchmark::State& state) {
  auto config = createObject<CConfig>();
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n);
  for (auto _ : state) {
    FileNumbers::Seek(n, 0);
    config->DataPut(n, true);
  }
  FileNumbers::Close(n);
}
BENCHMARK(BM_ConfigSequencePut);

void BM_ConfigSequenceGet(benchmark::State& state) {
  auto config = createObject<CConfig>();
  const std::int16_t n = FileNumbers::FreeFile();
  // Sized by the class constant, so the buffer follows the sequence when its layout changes.
  FileNumbers::OpenMemory(n, std::vector<std::uint8_t>(CConfig::kSequenceSize, 0));
  for (auto _ : state) {
    FileNumbers::Seek(n, 0);
    config->DataGet(n, true);
  }
  FileNumbers::Close(n);
}
BENCHMARK(BM_ConfigSequenceGet);

// Instrument and channel notifications go into the same count.
struct CountingStatusSink : CStatusEvents {
  void DataChanged() override { ++count; }
  void DataChangedChannel(EChannel) override { ++count; }
  long count = 0;
};

// The change notification after a poll that changed nothing.
void BM_StatusRaiseUnchanged(benchmark::State& state) {
  auto status = createObject<CStatus>();
  status->Events().advise(std::make_shared<CountingStatusSink>());
  for (auto _ : state) status->RaiseDataChanged();
}
BENCHMARK(BM_StatusRaiseUnchanged);

// The change notification after a poll that changed the instrument and every channel.
void BM_StatusRaiseEveryChannel(benchmark::State& state) {
  auto status = createObject<CStatus>();
  auto sink = std::make_shared<CountingStatusSink>();
  status->Events().advise(sink);
  double t = 0;
  for (auto _ : state) {
    // A new value in each pass makes every setter below a real change; repeating one would leave
    // nothing to report.
    t += 1;
    status->CabinetPress(t);
    for (int c = 1; c <= 4; ++c) status->Channel(c)->ColumnTemp(t);
    status->RaiseDataChanged();
  }
  // Uses the count, so the sink's work has a visible result.
  benchmark::DoNotOptimize(sink->count);
}
BENCHMARK(BM_StatusRaiseEveryChannel);

}  // namespace
