// Commit latency, solution load time and a 199-item read through the lookups.
#include <benchmark/benchmark.h>

#include <memory>

#include "DbState.h"
#include "NeighbourDoubles.h"
#include "PMech.h"
#include "PMechControl.h"
#include "TempRoot.h"

namespace {

// One database for the whole run, in a sandbox root.
void ensureDatabase() {
  // The static pointer is both the "already set up" flag and the owner of the sandbox, which
  // therefore lives until the process exits. Every benchmark works on the same database, so values
  // written by one are still there for the next.
  static std::unique_ptr<testsupport::TempRoot> root;
  if (root) return;
  root = std::make_unique<testsupport::TempRoot>();
  testsupport::makeDirs(root->path("/var/halvex"));
  doubles::setResult("GetSoftwareVersion", 4.03);
  PMechStartup();
  // Lets packets queued during startup finish, so that their writes do not fall into the first
  // measured iteration.
  pmech::waitWriterIdle(60000);
}

// Marks the blocks in bulk under the database lock, so the next PMechCommit has all of them to
// queue although no value has changed.
void markAllModified() {
  std::lock_guard<std::mutex> lock(pmech::dbMutex());
  pmech::PDbase[0].blkStat.fill(eBlkStatModified);
}

// Counts up before each write (1, 2, 3, ...), so no iteration writes the value of the one before.
// Both one-block benchmarks share it, and the second continues where the first stopped.
double toggle = 0;

// Queueing only: what the calling thread pays.
void BM_CommitOneBlockQueue(benchmark::State& state) {
  ensureDatabase();
  for (auto _ : state) {
    PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 1, ++toggle);
    benchmark::DoNotOptimize(PMechCommit());
    // The wait is kept out of the timing but is still needed: the next iteration then starts with
    // free packets, and queueBlock does not run into its 20 ms sleeps for a full pool.
    state.PauseTiming();
    pmech::waitWriterIdle(60000);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CommitOneBlockQueue);

// Until the block is flushed in both files.
void BM_CommitOneBlockOnDisk(benchmark::State& state) {
  ensureDatabase();
  for (auto _ : state) {
    PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 1, ++toggle);
    PMechCommit();
    // Stays inside the timed region, so the result covers queueing, both writes and both flushes.
    pmech::waitWriterIdle(60000);
  }
}
BENCHMARK(BM_CommitOneBlockOnDisk)->Unit(benchmark::kMillisecond);

void BM_CommitAllBlocksQueue(benchmark::State& state) {
  ensureDatabase();
  for (auto _ : state) {
    state.PauseTiming();
    // Marking is repeated in each iteration, untimed, because the previous commit has used up the
    // marks.
    markAllModified();
    state.ResumeTiming();
    benchmark::DoNotOptimize(PMechCommit());
    state.PauseTiming();
    pmech::waitWriterIdle(60000);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CommitAllBlocksQueue)->Unit(benchmark::kMillisecond);

void BM_CommitAllBlocksOnDisk(benchmark::State& state) {
  ensureDatabase();
  for (auto _ : state) {
    state.PauseTiming();
    markAllModified();
    state.ResumeTiming();
    PMechCommit();
    // Timed on purpose. The write task takes whatever is queued when it looks, so one commit may
    // be split into several batches, each with its own flushes.
    pmech::waitWriterIdle(60000);
  }
}
BENCHMARK(BM_CommitAllBlocksOnDisk)->Unit(benchmark::kMillisecond);

// Both load benchmarks need a filled slot 1, but the save runs only once per process.
void saveSlotOnce() {
  static bool saved = false;
  if (saved) return;
  const char name[] = "Bench";
  // Character positions count from 1, and sizeof(name) is 6 with the terminator, so 'B' goes to
  // position 1 and 'h' to 5.
  for (unsigned i = 0; i < sizeof(name) - 1; ++i) PMechWriteSolutionName(1, i + 1, name[i]);
  PMechSaveSolutionToSlot(1);
  saved = true;
}

// What a sequence line that names a slot waits for.
void BM_LoadSolution(benchmark::State& state) {
  ensureDatabase();
  saveSlotOnce();
  for (auto _ : state) {
    benchmark::DoNotOptimize(PMechLoadSolution(1));
    state.PauseTiming();
    pmech::waitWriterIdle(60000);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadSolution)->Unit(benchmark::kMillisecond);

void BM_LoadSolutionOnDisk(benchmark::State& state) {
  ensureDatabase();
  saveSlotOnce();
  for (auto _ : state) {
    PMechLoadSolution(1);
    pmech::waitWriterIdle(60000);
  }
}
BENCHMARK(BM_LoadSolutionOnDisk)->Unit(benchmark::kMillisecond);

// 199 values of every kind: all 102 system values, 24 channel values of channel 2, 23 integrator
// values of channel 3, 30 table values and 20 indexed values.
void BM_Read199Items(benchmark::State& state) {
  ensureDatabase();
  // `kind` is 0 for a scalar, 1 for a table cell and 2 for an indexed element. `width` is the size
  // in bytes and picks the typed read: 8 for double, 4 for int, anything else for one byte.
  struct Item {
    int kind, id, chan, row, element, width;
  };
  std::vector<Item> items;
  // Stops at 149 items, the sum of the 102, 24 and 23 scalars named above.
  for (int i = 0; i < pmech::kPdbScalarRowCount && items.size() < 149; ++i) {
    const pmech::PdbScalarRow& r = pmech::kPdbScalarRows[i];
    if (r.chan == 0 || r.chan == 2 || r.chan == 3) items.push_back({0, r.id, r.chan, 0, 0, r.size});
  }
  // Adds up to 30 more, bringing the list to 179: ids that have an entry at channel 1, row 3. A
  // negative position means there is none.
  for (int id = 0; id < pmech::kPdbIndexCount && items.size() < 179; ++id) {
    int size = 0;
    if (pmechTableEntryPos(id, 1, 3, &size) >= 0) items.push_back({1, id, 1, 3, 0, size});
  }
  // Fills up to exactly 199. With 179 items before it, `e` runs from 1 to 20; were the earlier
  // loops to find fewer, more elements would be added here.
  for (int e = 1; items.size() < 199; ++e) items.push_back({2, SYS_PDB_INDEX_PEKR_CALIB_X_e, 2, 7, e, 8});
  for (auto _ : state) {
    double sum = 0;
    for (const Item& it : items) {
      // Reset for each item because a read fills just one of the three; the others add 0 to the
      // sum below.
      double d = 0;
      int i = 0;
      unsigned char c = 0;
      if (it.kind == 0) {
        if (it.width == 8) PMechReadD(it.id, it.chan, &d);
        else if (it.width == 4) PMechReadInt(it.id, it.chan, &i);
        else PMechReadUc(it.id, it.chan, &c);
      } else if (it.kind == 1) {
        if (it.width == 8) PMechReadTableD(it.id, it.chan, it.row, &d);
        else if (it.width == 4) PMechReadTableInt(it.id, it.chan, it.row, &i);
        else PMechReadTableUc(it.id, it.chan, it.row, &c);
      } else {
        PMechReadTableIndexedD(it.id, it.chan, it.row, it.element, &d);
      }
      sum += d + i + c;
    }
    benchmark::DoNotOptimize(sum);
  }
  // One iteration is a pass over the whole list, so the reported time has to be divided by this
  // count to get the cost of one read.
  state.counters["items"] = static_cast<double>(items.size());
}
BENCHMARK(BM_Read199Items);

}  // namespace
