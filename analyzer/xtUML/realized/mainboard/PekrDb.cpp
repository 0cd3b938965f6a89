// The parameter database as the shell reaches it.
#include "PekrDb.h"

#include <atomic>

#include "PMech.h"

namespace pekr {
namespace {

// Routes typed database access through one table of function pointers, so callers of db() reach
// either the PMech functions or a table given to setDbOps. The initialisers are positional and
// must keep the member order of DbOps.
const DbOps kDatabase = {PMechReadUc,         PMechReadInt,          PMechReadD,
                         PMechWriteUc,        PMechWriteInt,         PMechWriteD,
                         PMechReadTableUc,    PMechReadTableInt,     PMechReadTableD,
                         PMechWriteTableUc,   PMechWriteTableInt,    PMechWriteTableD,
                         PMechReadTableIndexedUc, PMechReadTableIndexedD, PMechWriteTableIndexedUc,
                         PMechWriteTableIndexedD};

// Holds a pointer, not a copy, so an installed table must stay alive while it is in use.
std::atomic<const DbOps*> gOps{&kDatabase};

}  // namespace

const DbOps& databaseOps() { return kDatabase; }
void setDbOps(const DbOps* ops) { gOps.store(ops ? ops : &kDatabase); }
const DbOps& db() { return *gOps.load(); }

}  // namespace pekr
