#include "FakeDataSheets.h"

#include "GC_DataSheetPorts.h"

namespace fakeeds {

Boards& boards() {
  static Boards b;
  return b;
}

void reset() {
  Boards& b = boards();
  b = Boards{};
  b.main.StructVerRW = 1;
  b.main.StructVerRO = 1;
  b.main.NumberOfRuns = 10;
  for (int n = 1; n <= 4; ++n) {
    GC_CHANEDS c{};
    c.PCBSerialNumber = 1000 + n;
    c.PCBType = 0;
    c.StructVerRO = 1;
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
    b.module[n] = m;
  }
}

}  // namespace fakeeds

namespace {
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
  return true;
}

bool GC_EDS_PORT_ReadChannelController(i_t p_Channel, bool, GC_CHANEDS* r) {
  fakeeds::Boards& b = fakeeds::boards();
  ++b.reads;
  if (failing(b.controllerFailures[p_Channel])) return false;
  *r = b.controller[p_Channel];
  return true;
}

bool GC_EDS_PORT_ReadAnalyticalModule(i_t p_Channel, bool, GC_AMEDS* r) {
  fakeeds::Boards& b = fakeeds::boards();
  ++b.reads;
  if (failing(b.moduleFailures[p_Channel])) return false;
  *r = b.module[p_Channel];
  return true;
}
