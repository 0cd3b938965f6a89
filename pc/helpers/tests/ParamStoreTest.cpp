// The shared parameter store: the record layout as an outside reader sees it, the trigger bits per
// reader, argument checks, the export and whole records under contention between processes.
#include "ParamStore.h"

#include "ChildProcess.h"
#include "Forked.h"
#include "PcTestEnv.h"
#include "RuntimeNames.h"
#include "SharedMemory.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <iostream>
#include <cstring>
#include <dlfcn.h>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// The library as a program has it: loaded by file name and unloaded again. It maps the store at its
// first call and unmaps it at unload, so each test loads it afresh and leaves no mapping behind;
// the names below stand in for the exports.
void* gLibrary = nullptr;

// Looks the name up at each call, because the library is loaded anew for each test and an address
// kept from an earlier load would be stale. A missing export throws instead of being called
// through a null pointer.
template <class F>
F exported(const char* name) {
  void* address = ::dlsym(gLibrary, name);
  if (address == nullptr) throw std::runtime_error(std::string("no export ") + name);
  return reinterpret_cast<F>(address);
}

// The type comes from the declaration in the header, so the wrappers follow its signature.
// decltype does not evaluate its operand, so the test needs no link to the library for it.
int32_t StoreParam(int32_t table, int32_t index, const char* name, double value) {
  return exported<decltype(&::StoreParam)>("StoreParam")(table, index, name, value);
}
int32_t GetParamVal(int32_t table, int32_t index, double* value, int32_t reader) {
  return exported<decltype(&::GetParamVal)>("GetParamVal")(table, index, value, reader);
}
int32_t FindParamVal(int32_t table, const char* name, double* value, int32_t reader) {
  return exported<decltype(&::FindParamVal)>("FindParamVal")(table, name, value, reader);
}
int32_t GetParamName(int32_t table, int32_t index, std::string& name) {
  return exported<decltype(&::GetParamName)>("GetParamName")(table, index, name);
}
int32_t GetVBParamName(int32_t table, int32_t index, char* name) {
  return exported<decltype(&::GetVBParamName)>("GetVBParamName")(table, index, name);
}
int32_t GetTrigger(int32_t table, int32_t index, int32_t reader) {
  return exported<decltype(&::GetTrigger)>("GetTrigger")(table, index, reader);
}
int32_t GetTriggerByte(int32_t table, int32_t index) {
  return exported<decltype(&::GetTriggerByte)>("GetTriggerByte")(table, index);
}
int32_t ExportParamRange(int32_t table, int32_t first, int32_t last, const char* path, const char* prefix,
                         int32_t mode) {
  return exported<decltype(&::ExportParamRange)>("ExportParamRange")(table, first, last, path, prefix, mode);
}
int32_t GetDLLVersion() { return exported<decltype(&::GetDLLVersion)>("GetDLLVersion")(); }

class ParamStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int n = 0;
    // Process id and a running number, as in pstest.4321.1, keep the stores of parallel runs and
    // of successive tests apart. The variable has to be set before the first call into the
    // library, which is when the store is mapped.
    segment = "pstest." + std::to_string(::getpid()) + "." + std::to_string(++n);
    ::setenv("PARAMSTORE_SEGMENT", segment.c_str(), 1);
    gLibrary = ::dlopen(PARAM_STORE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, gLibrary) << ::dlerror();
  }
  void TearDown() override {
    // The unload comes first, since it is what removes the mapping; the check below then expects
    // the shared memory file to be gone.
    if (gLibrary != nullptr) ::dlclose(gLibrary);
    gLibrary = nullptr;
    struct stat st {};
    EXPECT_NE(0, ::stat(("/dev/shm/" + shmName()).c_str(), &st)) << "the unloaded library left its store mapped";
  }
  // The name under which the store appears in /dev/shm: the segment, a dash, the effective user
  // id, a dot and the runtime scope. The outside reader needs this full name, while the library is
  // given the segment alone.
  std::string shmName() const { return segment + "-" + std::to_string(::geteuid()) + "." + pcport::runtimeScope(); }
  testsupport::PcTestEnv env;
  std::string segment;
};

TEST_F(ParamStoreTest, AnOutsideReaderFindsTheRecordWhereTheLayoutPutsIt) {
  ASSERT_EQ(0, StoreParam(1, 5, "T_Col", 21.5));
  testsupport::ChildProcess reader({"/usr/bin/python3", testsupport::sourcePath("testsupport/pc/peers/paramstore_reader.py"),
                                    shmName(), "1", "5"});
  ASSERT_TRUE(reader.wait(10s));
  // Table 1, index 5 is record 1 * 2000 + 5 = 2005, and at 40 bytes a record it starts at byte
  // 80200. The other columns are the trigger byte with all eight bits set, the name and the value.
  EXPECT_EQ("80200 255 T_Col 21.5\n", reader.out()) << reader.err();
  EXPECT_EQ(102, GetDLLVersion());
}

TEST_F(ParamStoreTest, TriggerBitsPerReader) {
  // Not zero, so that the 0.0 expected below shows the call writes the value even when it reports
  // nothing new.
  double value = -1;
  EXPECT_EQ(1, GetParamVal(0, 7, &value, 0)) << "never written";
  EXPECT_EQ(0.0, value);
  ASSERT_EQ(0, StoreParam(0, 7, "P_In", 101.3));
  EXPECT_EQ(255, GetTriggerByte(0, 7));
  // 128 + n reads through bit n and leaves it set, however often.
  for (const int32_t reader : {128, 135}) {
    EXPECT_EQ(0, GetParamVal(0, 7, &value, reader)) << reader;
    EXPECT_EQ(0, GetParamVal(0, 7, &value, reader)) << reader;
    EXPECT_EQ(1, GetTrigger(0, 7, reader - 128)) << reader;
  }
  EXPECT_EQ(0, GetParamVal(0, 7, &value, 131)) << "131 reads bit 3 and leaves it";
  EXPECT_EQ(0, GetParamVal(0, 7, &value, 131));
  EXPECT_EQ(1, GetTrigger(0, 7, 3));
  // Reader 3 gets 0 for a new value and its bit is cleared by that read, so the same call next
  // gives 1. After that, 131 finds the bit clear as well.
  EXPECT_EQ(0, GetParamVal(0, 7, &value, 3));
  EXPECT_DOUBLE_EQ(101.3, value);
  EXPECT_EQ(1, GetParamVal(0, 7, &value, 3));
  EXPECT_EQ(0, GetTrigger(0, 7, 3));
  EXPECT_EQ(1, GetParamVal(0, 7, &value, 131));
  EXPECT_EQ(0, GetParamVal(0, 7, &value, 4)) << "reader 4 keeps its own bit";
  // Bits 3 and 4 have been read and cleared: 255 - 8 - 16 = 231.
  EXPECT_EQ(255 & ~(1 << 3) & ~(1 << 4), GetTriggerByte(0, 7));
  ASSERT_EQ(0, StoreParam(0, 7, "P_In", 99.0));
  EXPECT_EQ(0, GetParamVal(0, 7, &value, 3)) << "a store sets every bit again";
}

TEST_F(ParamStoreTest, ArgumentsAreCheckedInOrder) {
  double value = 0;
  std::string name;
  char vb[30];
  struct Case {
    const char* what;
    int32_t got, want;
  };
  // The calls run while the array is being filled, in the order listed, and the results are
  // compared afterwards. Where two arguments are bad, the code returned shows which check comes
  // first: the table before the reader, and in a find the table, then the name, then the reader.
  const Case cases[] = {
      {"store table 4", StoreParam(4, 0, "x", 1), -1},
      {"store table -1", StoreParam(-1, 0, "x", 1), -1},
      {"store index 2000", StoreParam(0, 2000, "x", 1), -2},
      {"store index -1", StoreParam(0, -1, "x", 1), -2},
      {"get reader 8", GetParamVal(0, 0, &value, 8), -3},
      {"get reader 127", GetParamVal(0, 0, &value, 127), -3},
      {"get reader 136", GetParamVal(0, 0, &value, 136), -3},
      {"get reader -1", GetParamVal(0, 0, &value, -1), -3},
      {"get bad table first", GetParamVal(9, 0, &value, 200), -1},
      {"trigger reader 128", GetTrigger(0, 0, 128), -3},
      {"trigger index", GetTrigger(0, 2000, 0), -2},
      {"trigger byte table", GetTriggerByte(4, 0), -1},
      {"name table", GetParamName(4, 0, name), -1},
      {"vb name index", GetVBParamName(0, 2000, vb), -2},
      {"find table before name", FindParamVal(4, "nothing", &value, 200), -1},
      {"find name before reader", FindParamVal(0, "nothing", &value, 200), -4},
      {"find reader", FindParamVal(0, "", &value, 200), -3},
      {"export table", ExportParamRange(4, 0, 1, "/dev/null", "p", 0), -1},
      {"export last 2000", ExportParamRange(0, 0, 2000, "/dev/null", "p", 0), -2},
      {"export last below first", ExportParamRange(0, 5, 4, "/dev/null", "p", 0), -2},
      {"export first -1", ExportParamRange(0, -1, 4, "/dev/null", "p", 0), -2},
  };
  for (const Case& c : cases) EXPECT_EQ(c.want, c.got) << c.what;
}

TEST_F(ParamStoreTest, NamesAreCutTo24AndFoundExactly) {
  // Thirty characters, of which the store keeps the first 24, A to X.
  const std::string thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234";
  ASSERT_EQ(0, StoreParam(2, 0, "Filler", 1.0));
  ASSERT_EQ(0, StoreParam(2, 3, thirty.c_str(), 2.0));
  ASSERT_EQ(0, StoreParam(2, 9, "T_Col", 3.0));
  ASSERT_EQ(0, StoreParam(2, 12, "T_Col", 4.0));
  std::string name;
  ASSERT_EQ(0, GetParamName(2, 3, name));
  EXPECT_EQ(thirty.substr(0, 24), name);
  char vb[30];
  // 24 characters and the closing zero fill indexes 0 to 24, so the x at index 25 has to survive.
  std::memset(vb, 'x', sizeof vb);
  ASSERT_EQ(0, GetVBParamName(2, 3, vb));
  EXPECT_EQ(thirty.substr(0, 24), std::string(vb));
  EXPECT_EQ('x', vb[25]) << "more than 25 bytes copied";

  double value = 0;
  // The name stands at indexes 9 and 12; the lower one, with 3.0, has to be found.
  EXPECT_EQ(0, FindParamVal(2, "T_Col", &value, 1));
  EXPECT_EQ(3.0, value) << "the first record of the name wins";
  EXPECT_EQ(-4, FindParamVal(2, "t_col", &value, 1)) << "case-sensitive";
  EXPECT_EQ(-4, FindParamVal(2, "T_Co", &value, 1)) << "a prefix is not the name";
  // The name looked for is not cut as the stored one was, so the 30 characters do not match their
  // own record; the first 24 do.
  EXPECT_EQ(-4, FindParamVal(2, thirty.c_str(), &value, 1));
  EXPECT_EQ(0, FindParamVal(2, thirty.substr(0, 24).c_str(), &value, 1));
  EXPECT_EQ(2.0, value);
  EXPECT_EQ(1, FindParamVal(2, "", &value, 1)) << "the empty name is the first unwritten record (index 1)";
  EXPECT_EQ(0.0, value);
}

TEST_F(ParamStoreTest, ExportWritesTabSeparatedLinesWithAPoint) {
  ASSERT_EQ(0, StoreParam(3, 0, "T_Col", 21.5));
  ASSERT_EQ(0, StoreParam(3, 1, "P_In", -0.125));
  const std::string path = env.dir() + "/export.txt";
  // A locale with a decimal comma must not change the point.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  // The last index is not exported: 0 to 2 writes records 0 and 1.
  ASSERT_EQ(0, ExportParamRange(3, 0, 2, path.c_str(), "prefix", 0));
  EXPECT_EQ("prefix\tT_Col\t21.500000\nprefix\tP_In\t-0.125000\n", testsupport::readFile(path));
  // Mode 2 appends to what is there and adds the trigger byte as a fourth column. It is still 255,
  // so the export before it cleared no reader's bit.
  ASSERT_EQ(0, ExportParamRange(3, 0, 1, path.c_str(), "m2", 2));
  EXPECT_EQ("prefix\tT_Col\t21.500000\nprefix\tP_In\t-0.125000\nm2\tT_Col\t21.500000\t255\n",
            testsupport::readFile(path));
  // First equal to last is a valid but empty range.
  ASSERT_EQ(0, ExportParamRange(3, 1, 1, path.c_str(), "x", -3));
  EXPECT_EQ("", testsupport::readFile(path)) << "mode <= 0 empties the file even without a line";
  ASSERT_EQ(0, ExportParamRange(3, 0, 1999, path.c_str(), "all", 1));
  const std::string all = testsupport::readFile(path);
  // An end of 2000 is refused and the end itself is left out, so 1999 is the highest end possible
  // and records 0 to 1998 are written.
  EXPECT_EQ(1999, std::count(all.begin(), all.end(), '\n')) << "record 1999 is never exported";
  // A file that cannot be opened gives -5, a code apart from those for bad arguments.
  EXPECT_EQ(-5, ExportParamRange(3, 0, 1, (env.dir() + "/no/such/folder/x").c_str(), "p", 0));
  std::setlocale(LC_NUMERIC, "C");
  if (!comma) std::cout << "[ note ] no decimal-comma locale installed; the point was checked in C only\n";
}

TEST_F(ParamStoreTest, ASecondProcessSeesTheValuesOfTheFirst) {
  ASSERT_EQ(0, StoreParam(0, 42, "Serial", 1001));
  // The store above has already mapped the segment, so the child inherits the shared mapping. Its
  // exit code tells which step failed: 2 the read, 3 the store.
  const pid_t child = testsupport::forkChild([] {
    double value = 0;
    if (GetParamVal(0, 42, &value, 5) != 0 || value != 1001) return 2;
    return StoreParam(0, 43, "Back", 7.25) == 0 ? 0 : 3;
  });
  ASSERT_EQ(0, testsupport::waitChild(child, 10s));
  double value = 0;
  EXPECT_EQ(0, FindParamVal(0, "Back", &value, 0));
  EXPECT_EQ(7.25, value);
  EXPECT_EQ(0, GetTrigger(0, 42, 5)) << "the child's read cleared bit 5 in the shared record";
}

// Two processes of four threads each, stores and read-and-clears on ten records. Every value names
// its writer, so a record copied whole (under its lock, as the library takes it) with a name and
// another writer's value was torn; a reader that gets one store twice as new lost its clear.
TEST_F(ParamStoreTest, WholeRecordsUnderContention) {
  constexpr int kOps = 100000;
  const std::string segmentName = segment;
  auto process = [&](int p) {
    // A second view of the same segment beside the library's: 4 tables of 2000 records at 40 bytes
    // are 320000 bytes, with 8000 locks, one per record.
    pcport::SharedMemory raw(segmentName, 320000, 8000);
    if (!raw.isOpen()) return 2;
    std::atomic<int> torn{0}, twice{0}, newReads{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
      threads.emplace_back([&, t] {
        const int me = p * 4 + t;
        const std::string name = "writer" + std::to_string(me);
        // Threads 2 and 3 read, as readers 0 and 1 in the first process and 2 and 3 in the second,
        // so no two share a bit. For the writing threads the number is negative and unused.
        const int reader = p * 2 + (t - 2);
        std::set<double> seen[10];
        for (int i = 0; i < kOps; ++i) {
          const int record = i % 10;
          if (t < 2) {
            // The count stays below 1e7, so dividing by 1e7 and cutting the fraction gives the
            // writer back: writer 5 at step 123 stores 50000123, which gives 5.
            StoreParam(0, record, name.c_str(), me * 1e7 + i);
            continue;
          }
          double value = 0;
          if (GetParamVal(0, record, &value, reader) == 0) {
            ++newReads;
            // A writer stores a given value once, so a value already in the set was handed to this
            // reader as new a second time.
            if (!seen[record].insert(value).second) ++twice;
          }
          unsigned char copy[40];
          // The copy is taken under the record's lock. Without it the copying itself could catch
          // half a store and report a torn record that the library did not cause.
          raw.lock(record);
          std::memcpy(copy, raw.data() + record * 40, 40);
          raw.unlock(record);
          double stored;
          std::memcpy(&stored, copy + 32, 8);
          // The name begins after the trigger byte and ends with its zero; the value is at byte
          // 32. An empty name is a record not written yet and is not judged.
          const std::string storedName(reinterpret_cast<const char*>(copy + 1));
          if (!storedName.empty() && storedName != "writer" + std::to_string(static_cast<int>(stored / 1e7))) ++torn;
        }
      });
    for (auto& th : threads) th.join();
    if (torn != 0) return 3;
    if (twice != 0) return 4;
    // Without a single new read the checks above would have passed on nothing, so that counts as a
    // failure too.
    return newReads > 0 ? 0 : 5;
  };
  // Maps the segment here, so both children share it. A value no writer stores: writer 0's first store
  // (0) read after this one would otherwise count as one store read twice.
  StoreParam(0, 0, "writer0", -1);
  const pid_t a = testsupport::forkChild([&] { return process(0); });
  const pid_t b = testsupport::forkChild([&] { return process(1); });
  EXPECT_EQ(0, testsupport::waitChild(a, 50s)) << "3 torn record, 4 a store read twice as new";
  EXPECT_EQ(0, testsupport::waitChild(b, 50s)) << "3 torn record, 4 a store read twice as new";
}

// A name found is read under the same hold of its record: a store between the search and the read
// would hand over the value of the name stored after it.
TEST_F(ParamStoreTest, FindParamValGivesTheValueOfTheNameItFound) {
  ASSERT_EQ(0, StoreParam(1, 0, "other", 1.0));
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    while (!stop) {
      StoreParam(1, 0, "wanted", 2.0);
      StoreParam(1, 0, "other", 1.0);
    }
  });
  int found = 0, wrong = 0;
  const auto until = std::chrono::steady_clock::now() + 1500ms;
  while (std::chrono::steady_clock::now() < until && found < 200000) {
    double value = 0;
    // A negative result means the record was called "other" at that moment, which is no error.
    // Reader 128 clears no bit, so the finds do not change the record.
    if (FindParamVal(1, "wanted", &value, 128) < 0) continue;
    ++found;
    if (value != 2.0) ++wrong;
  }
  // The flag has to be set before the join, or the writer would run on and the join would not
  // return.
  stop = true;
  writer.join();
  // Guards against a run in which the name was not found once and the check for wrong values had
  // nothing to look at.
  EXPECT_GT(found, 0);
  EXPECT_EQ(0, wrong) << "of " << found << " finds, some gave another name's value";
}

TEST_F(ParamStoreTest, LoadableByFileNameWithPlainNames) {
  // The library is already open through the fixture. dlopen counts its users, so the dlclose at
  // the end leaves the fixture's handle valid.
  void* lib = ::dlopen(PARAM_STORE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(nullptr, lib) << ::dlerror();
  for (const char* name : {"StoreParam", "GetParamVal", "FindParamVal", "GetParamName", "GetVBParamName", "GetTrigger",
                           "GetTriggerByte", "ExportParamRange", "GetDLLVersion"})
    EXPECT_NE(nullptr, ::dlsym(lib, name)) << name;
  ::dlclose(lib);
}

TEST_F(ParamStoreTest, WithoutItsMemoryEveryFunctionGivesMinus6) {
  ::setenv("PARAMSTORE_SEGMENT", "bad/name", 1);
  // No call has gone to the library in this test yet, so it meets the new name at its first
  // attempt to map the store. The slash makes it a name that shared memory cannot have.
  double value;
  std::string name;
  EXPECT_EQ(-6, StoreParam(0, 0, "x", 1));
  EXPECT_EQ(-6, GetParamVal(0, 0, &value, 0));
  EXPECT_EQ(-6, FindParamVal(0, "x", &value, 0));
  EXPECT_EQ(-6, GetParamName(0, 0, name));
  EXPECT_EQ(-6, GetTriggerByte(0, 0));
  EXPECT_EQ(-6, ExportParamRange(0, 0, 1, "/dev/null", "", 0));
  // Even the version, which needs nothing from the store, gives -6.
  EXPECT_EQ(-6, GetDLLVersion());
}

}  // namespace
