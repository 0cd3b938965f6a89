#pragma once
// The shell's one way into the parameter database: the database's typed access, replaceable as a
// whole so that tests can make chosen writes fail.
namespace pekr {

struct DbOps {
  int (*readUc)(int id, int chan, unsigned char* v);
  int (*readInt)(int id, int chan, int* v);
  int (*readD)(int id, int chan, double* v);
  int (*writeUc)(int id, int chan, unsigned char v);
  int (*writeInt)(int id, int chan, int v);
  int (*writeD)(int id, int chan, double v);
  int (*readTableUc)(int id, int chan, int step, unsigned char* v);
  int (*readTableInt)(int id, int chan, int step, int* v);
  int (*readTableD)(int id, int chan, int step, double* v);
  int (*writeTableUc)(int id, int chan, int step, unsigned char v);
  int (*writeTableInt)(int id, int chan, int step, int v);
  int (*writeTableD)(int id, int chan, int step, double v);
  int (*readIndexedUc)(int id, int chan, int step, int index, unsigned char* v);
  int (*readIndexedD)(int id, int chan, int step, int index, double* v);
  int (*writeIndexedUc)(int id, int chan, int step, int index, unsigned char v);
  int (*writeIndexedD)(int id, int chan, int step, int index, double v);
};

// The database's own functions.
const DbOps& databaseOps();
// The operations in use; nullptr restores the database's own.
void setDbOps(const DbOps* ops);
const DbOps& db();

}  // namespace pekr
