// Throughput of the serialized stream: a 1000-argument list and a large Blob, written and read.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ArgumentList.h"
#include "Blob.h"
#include "General_Registration.h"
#include "InStream.h"
#include "OutStream.h"
#include "Serializer.h"

namespace {

// The index picks both kind and value type, so a list mixes long, double, string and float values.
// A count of 1000 gives 500 InArgument (remainders 0 and 3), 250 OutArgument and 250
// InOutArgument; argument 5 is an OutArgument named arg5 holding 2.5.
std::unique_ptr<ArgumentList> makeList(int aCount) {
  std::unique_ptr<ArgumentList> lList(new ArgumentList);
  for (int i = 0; i < aCount; ++i) {
    const ACE_CString lName(("arg" + std::to_string(i)).c_str());
    switch (i % 4) {
      case 0: lList->addArgument(new InArgument(lName, FlexVar(static_cast<long>(i)))); break;
      case 1: lList->addArgument(new OutArgument(lName, FlexVar(i * 0.5))); break;
      case 2: lList->addArgument(new InOutArgument(lName, FlexVar(ACE_CString("component methane")))); break;
      default: lList->addArgument(new InArgument(lName, FlexVar(static_cast<float>(i)))); break;
    }
  }
  return lList;
}

void BM_WriteArgumentList(benchmark::State& aState) {
  General_Registration::registerAllObjectsToCloneFactory();
  auto lList = makeList(1000);
  // Kept outside the loop because the stream is gone when an iteration ends. Each iteration writes
  // the same list, so the last size times the iteration count gives the total.
  long lBytes = 0;
  for (auto _ : aState) {
    // A new stream for each iteration makes the cost of filling it from empty part of the
    // measurement.
    InStream lStream;
    Serializer lSer(&lStream, 0);
    lSer.serialize(static_cast<const RemoteObject*>(lList.get()));
    lBytes = lStream.getSize();
    benchmark::DoNotOptimize(lStream.getData());
  }
  aState.SetBytesProcessed(aState.iterations() * lBytes);
}
BENCHMARK(BM_WriteArgumentList);

void BM_ReadArgumentList(benchmark::State& aState) {
  General_Registration::registerAllObjectsToCloneFactory();
  auto lList = makeList(1000);
  // Written once before the timed loop. InStream is the side that gets written and OutStream the
  // side that gets read.
  InStream lStream;
  Serializer lWriter(&lStream, 0);
  lWriter.serialize(static_cast<const RemoteObject*>(lList.get()));
  for (auto _ : aState) {
    // A new reader starts at the first byte again; a reused one would already stand at the end
    // after the first iteration.
    OutStream lIn(true, lStream.getData(), lStream.getSize());
    Serializer lSer(&lIn, 0);
    RemoteObject* lRead = nullptr;
    lSer.deserialize(lRead);
    benchmark::DoNotOptimize(lRead);
    // The caller owns the object that was read, so freeing it here keeps memory flat and counts
    // its destruction in the time.
    delete lRead;
  }
  aState.SetBytesProcessed(aState.iterations() * lStream.getSize());
}
BENCHMARK(BM_ReadArgumentList);

void BM_WriteBlob(benchmark::State& aState) {
  std::vector<unsigned char> lBytes(static_cast<size_t>(aState.range(0)), 0x5A);
  Blob lBlob(lBytes.data(), static_cast<long>(lBytes.size()), false);
  for (auto _ : aState) {
    InStream lStream;
    Serializer lSer(&lStream, 0);
    lSer.serialize(FlexVar(ACE_CString("header")));  // the Blob does not start an empty stream
    lSer.serialize(lBlob);
    benchmark::DoNotOptimize(lStream.getData());
  }
  // Counts the Blob's bytes alone, 16777216 an iteration, without the header string.
  aState.SetBytesProcessed(aState.iterations() * aState.range(0));
}
BENCHMARK(BM_WriteBlob)->Arg(16 << 20);

// Many small values into one stream: the cost of growing the buffer.
void BM_WriteManySmallValues(benchmark::State& aState) {
  for (auto _ : aState) {
    InStream lStream;
    Serializer lSer(&lStream, 0);
    for (long i = 0; i < aState.range(0); ++i) lSer.serialize(i);
    benchmark::DoNotOptimize(lStream.getData());
  }
  // Counts 4 bytes a value whatever sizeof(long) is: 1048576 values make 4194304 bytes an
  // iteration.
  aState.SetBytesProcessed(aState.iterations() * aState.range(0) * 4);
}
BENCHMARK(BM_WriteManySmallValues)->Arg(1 << 20);

void BM_ReadBlob(benchmark::State& aState) {
  std::vector<unsigned char> lBytes(static_cast<size_t>(aState.range(0)), 0x5A);
  InStream lStream;
  Serializer lWriter(&lStream, 0);
  lWriter.serialize(Blob(lBytes.data(), static_cast<long>(lBytes.size()), false));
  for (auto _ : aState) {
    OutStream lIn(true, lStream.getData(), lStream.getSize());
    Serializer lSer(&lIn, 0);
    // Declared inside the loop so that each read fills an empty Blob.
    Blob lRead;
    lSer.deserialize(lRead);
    benchmark::DoNotOptimize(lRead.getData());
  }
  aState.SetBytesProcessed(aState.iterations() * aState.range(0));
}
BENCHMARK(BM_ReadBlob)->Arg(16 << 20);

}  // namespace
