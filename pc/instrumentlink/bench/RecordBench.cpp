// Records through memory-backed file numbers, and texts through the code page.
#include "Cp1252.h"
#include "DataObject.h"
#include "FileNumbers.h"
#include "MemberTable.h"

#include <benchmark/benchmark.h>

namespace {

// A 4 KiB record.
class CBenchRecord : public DataClass<DataChangedSink> {
 public:
  CBenchRecord() : DataClass(4096) {}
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
    FileNumbers::Seek(n, 0);
    r.DataPut(n);
  }
  FileNumbers::Close(n);
}
BENCHMARK(BM_DataPut4KiB);

void BM_DataGet4KiB(benchmark::State& state) {
  CBenchRecord r;
  const std::int16_t n = FileNumbers::FreeFile();
  FileNumbers::OpenMemory(n, std::vector<std::uint8_t>(4096, 7));
  for (auto _ : state) {
    FileNumbers::Seek(n, 0);
    r.DataGet(n);
    benchmark::DoNotOptimize(r.record().data());
  }
  FileNumbers::Close(n);
}
BENCHMARK(BM_DataGet4KiB);

const std::string kText = [] {
  std::string s;
  while (s.size() < 250) s += "Zürich Gas €";
  return s;
}();

void BM_Cp1252FromUtf8(benchmark::State& state) {
  const std::string utf8 = Cp1252::toUtf8(Cp1252::fromUtf8(kText).substr(0, 256));
  for (auto _ : state) benchmark::DoNotOptimize(Cp1252::fromUtf8(utf8));
}
BENCHMARK(BM_Cp1252FromUtf8);

void BM_Cp1252ToUtf8(benchmark::State& state) {
  const std::string cp = Cp1252::fromUtf8(kText).substr(0, 256);
  for (auto _ : state) benchmark::DoNotOptimize(Cp1252::toUtf8(cp));
}
BENCHMARK(BM_Cp1252ToUtf8);

}  // namespace
