/*
 * Serves the data-sheet read ports from one in-memory Boards object that tests fill in directly. A
 * read counts itself, uses up one scheduled failure if there is one, and otherwise copies the
 * board's record out and stamps checksums into that copy, so the stored record keeps what the test
 * set. The object lives as long as the program, so reset() has to run between tests that share it.
 */
#include "FakeDataSheets.h"

#include "GC_DataSheetPorts.h"
#include "GC_DataSheetSections.h"

namespace fakeeds {

Boards& boards() {
  static Boards b;
  return b;
}

void reset() {
  Boards& b = boards();
  // Assigning a fresh object also drops scheduled failures, recorded writes, user bytes and column
  // descriptions, so nothing of an earlier test survives.
  b = Boards{};
  b.main.StructVerRW = 1;
  b.main.StructVerRO = 1;
  b.main.NumberOfRuns = 10;
  for (int n = 1; n <= 4; ++n) {
    GC_CHANEDS c{};
    c.PCBSerialNumber = 1000 + n;
    c.PCBType = 0;
    c.StructVerRO = 1;
    c.StructVerRW = 1;
    b.controller[n] = c;
    GC_AMEDS m{};
    m.PCBSerialNumber = 2000 + n;
    m.SerialNumber = 3000 + n;
    m.MaxColumnTemp = 150.4;
    m.ColParm1 = 11;
    m.ColParm2 = 12;
    m.ColParm3 = 13;
    m.InjectorType = SYS_INJ_TYPE_VTI_e;
    m.DetectorType = SYS_DET_TYPE_TCD_e;
    m.TCDBoostFactor = 4;
    m.FilamentResistance = 50;
    m.StructVerRW = 1;
    m.StructVerRO = 1;
    b.module[n] = m;
  }
}

std::vector<Boards::Write> writesOf(GC_EdsField field) {
  std::vector<Boards::Write> out;
  for (const Boards::Write& w : boards().writes) {
    if (w.field == field) out.push_back(w);
  }
  return out;
}

}  // namespace fakeeds

namespace {
// A read sheet made consistent: its three checked sections carry the checksums of what it holds.
void stamp(GC_EdsSheet sheet, void* r, const GC_COLDESCR* description) {
  if (!fakeeds::boards().stampChecksums) return;
  for (GC_EdsSection s : {GC_EdsSection::Config, GC_EdsSection::Log, GC_EdsSection::Prot}) {
    *gceds::storedChecksum(sheet, r, s) = gceds::checksum(sheet, r, s, description);
  }
}

// Counts down the caller's own counter: set to 2, the next two reads of that board fail and the
// third succeeds.
bool failing(int& failures) {
  if (failures <= 0) return false;
  --failures;
  return true;
}
}  // namespace

bool GC_EDS_PORT_ReadMainboard(GC_MAINEDS* r) {
  fakeeds::Boards& b = fakeeds::boards();
  ++b.reads;
  if (failing(b.mainFailures)) return false;
  *r = b.main;
  stamp(GC_EdsSheet::Main, r, nullptr);
  return true;
}

bool GC_EDS_PORT_ReadChannelController(i_t p_Channel, bool, GC_CHANEDS* r) {
  fakeeds::Boards& b = fakeeds::boards();
  ++b.reads;
  if (failing(b.controllerFailures[p_Channel])) return false;
  *r = b.controller[p_Channel];
  stamp(GC_EdsSheet::Channel, r, nullptr);
  return true;
}

bool GC_EDS_PORT_ReadAnalyticalModule(i_t p_Channel, bool, GC_AMEDS* r) {
  fakeeds::Boards& b = fakeeds::boards();
  ++b.reads;
  if (failing(b.moduleFailures[p_Channel])) return false;
  *r = b.module[p_Channel];
  stamp(GC_EdsSheet::Module, r, &b.description[p_Channel]);
  return true;
}
