/*
 * Gives the tests a running database whose writes can be made to fail for a chosen item. SetUp
 * starts the database, empties the result store and installs a table of operations in which the
 * write functions are wrapped. Each wrapper first asks failing() and then either returns the error
 * code or calls the real function. The switches are process-wide, so SetUp clears them for each
 * test.
 */
#pragma once
// A started parameter database in a sandbox, an empty result store, and database operations that
// can be made to fail for one item.
#include <gtest/gtest.h>

#include <atomic>

#include "PMechFixture.h"
#include "PekrAccessors.h"
#include "PekrDb.h"
#include "PekrStore.h"

namespace pekrtest {

// Item (and channel; 0 = any) whose writes fail with the database's "bad block" status.
inline std::atomic<int> gFailId{-1};
inline std::atomic<int> gFailChan{0};
// Number of writes refused since SetUp.
inline std::atomic<int> gFailedWrites{0};

// Counts each match, so it is to be called once per write.
inline bool failing(int id, int chan) {
  if (id != gFailId.load() || (gFailChan.load() != 0 && chan != gFailChan.load())) return false;
  ++gFailedWrites;
  return true;
}

// A is deduced from the function pointer and from the arguments, so the types must agree exactly.
// On failure the real function is not called and the database stays unchanged.
template <typename... A>
int failOr(int (*real)(int, int, A...), int id, int chan, A... a) {
  return failing(id, chan) ? SYS_PDB_CODE_BADBLOCK_e : real(id, chan, a...);
}

// Static, because setDbOps() is given its address. Operations not replaced below remain the real
// ones.
inline const pekr::DbOps& failableOps() {
  static const pekr::DbOps ops = [] {
    pekr::DbOps o = pekr::databaseOps();
    o.writeUc = [](int id, int c, unsigned char v) { return failOr(pekr::databaseOps().writeUc, id, c, v); };
    o.writeInt = [](int id, int c, int v) { return failOr(pekr::databaseOps().writeInt, id, c, v); };
    o.writeD = [](int id, int c, double v) { return failOr(pekr::databaseOps().writeD, id, c, v); };
    o.writeTableUc = [](int id, int c, int s, unsigned char v) {
      return failOr(pekr::databaseOps().writeTableUc, id, c, s, v);
    };
    o.writeTableInt = [](int id, int c, int s, int v) { return failOr(pekr::databaseOps().writeTableInt, id, c, s, v); };
    o.writeTableD = [](int id, int c, int s, double v) { return failOr(pekr::databaseOps().writeTableD, id, c, s, v); };
    o.writeIndexedUc = [](int id, int c, int s, int i, unsigned char v) {
      return failOr(pekr::databaseOps().writeIndexedUc, id, c, s, i, v);
    };
    o.writeIndexedD = [](int id, int c, int s, int i, double v) {
      return failOr(pekr::databaseOps().writeIndexedD, id, c, s, i, v);
    };
    return o;
  }();
  return ops;
}

class PekrShellTest : public pmechtest::PMechTest {
 protected:
  void SetUp() override {
    PMechTest::SetUp();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, startWith(pmechtest::patternImage()));
    pekr::resetStore();
    gFailId = -1;
    gFailChan = 0;
    gFailedWrites = 0;
    pekr::setDbOps(&failableOps());
  }
  void TearDown() override {
    // Takes the wrappers out before the database is torn down.
    pekr::setDbOps(nullptr);
    PMechTest::TearDown();
  }
  // Channel 0 means any channel; id -1 switches the failure off.
  void failWritesOf(int id, int chan = 0) {
    gFailId = id;
    gFailChan = chan;
  }
};

}  // namespace pekrtest
