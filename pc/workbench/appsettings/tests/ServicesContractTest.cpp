// The members that the grid editor windows and the parameter catalogue use of InstrumentLink and the
// workbench's window records, found by name in each class's member table: a member renamed or
// dropped breaks this table before it breaks a window.
#include "FormRecords.h"
#include "IAnyApp.h"
#include "IGC.h"
#include "IInstrument.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A property passes only through its getter, so one that can only be set counts as missing. Only
// the name is looked up: a change of arguments or return type goes unnoticed here.
bool has(const MemberTable& table, const std::string& name) {
  return table.find(name, MemberTable::Kind::PropertyGet) || table.find(name, MemberTable::Kind::Method);
}

// Splits on whitespace, which is why a row's string literal that continues on the next line ends
// in a space. Without it "IAutomation" and "ICompatibility" would join into one name that no table
// has. An empty list gives no words, so its row would check nothing.
std::vector<std::string> words(const std::string& list) {
  std::istringstream in(list);
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

}  // namespace

// Reaches one object of each class from a fresh instrument root, or creates it directly for the
// window records, and looks up the listed names in that object's table. For the indexed records,
// number 1 stands for the whole class.
TEST(GridServicesContract, EveryNamedMemberExists) {
  auto root = createObject<IInstrument>();
  const auto app = root->DAppl();
  // The table is held by reference and read in the loop below, after the temporary object
  // references in the initializer are gone. The rows therefore rely on a table that outlives the
  // reference it was fetched through.
  struct Row {
    const MemberTable& table;
    const char* members;
  };
  // A member that a window or the catalogue newly uses belongs in the row of its class; the order
  // of names within a row has no effect.
  const Row rows[] = {
      {root->memberTable(),
       "DAppl DAppEmRslt DAppStatus DConfig DAutomMain DAutomVerf DAutomCalib DMethCalib IAnyApp IAutomation "
       "ICompatibility IGC"},
      {root->DAppStatus()->memberTable(), "RunningSeq RunningSingleRun EmuMode"},
      {root->DConfig()->memberTable(),
       "AutoSamplerIndex ExternalStreamControl SamplerMaxStreams Max420mASignals MaxAnalogInputs MaxDigitalInputs "
       "MaxTXEvents LCDComport Channel"},
      {root->DConfig()->Channel(1)->memberTable(), "ChanInstalled"},
      {root->ICompatibility()->memberTable(),
       "CheckVersionSupportAutomation CheckVersionSupportApplication CheckVersionMulti_Solutions_Support "
       "CheckVersionGOSTCalibration CheckVersionLCD_INDEX_Support CheckVersionISO2016_Support "
       "CheckVersionGPA_ASTM_NET_Support CheckVersionGPA_ASTM_VOLUME_FACTOR_Support CheckEM_MASS_MOL_Support"},
      {root->IGC()->memberTable(), "UploadSlotNameList ReadSlotMethodName"},
      {root->IAnyApp()->memberTable(), "GetIOName"},
      {root->DAppEmRslt()->memberTable(), "CalcMethod"},
      {app->memberTable(),
       "AlarmerComp VerfComp IOComp AnalIn DI TX LUI NormComp MetTotalComps AlarmEnabled VerfEnabled IOEnabled "
       "IOIgnoreZeroConc IOIgnoreOutOfRangeConc VerfTotalComp IOTotalComp LUIContrast LUIBackLight LUIIntervalTime "
       "LUITotalParams SetUnusedAlarmerComp SetUnusedVerfComp SetUnusedIOComp SetUnusedLUI SetUnusedTXEvents"},
      {app->AlarmerComp(1)->memberTable(),
       "Enabled ParamType CompID MinimumValue MaximumValue OutOnSampleType OutOnAllSampleTypes InvertAlarm ToRelay "
       "RelayNr InvertRelay Copy"},
      {app->VerfComp(1)->memberTable(), "Enabled ParamType CompID MinimumValue MaximumValue Copy"},
      {app->IOComp(1)->memberTable(),
       "Enabled ParamType CompID AnalogChan LowSignal HighSignal LowConc HighConc OutOnSampleType StartupSignal Copy"},
      {app->AnalIn(1)->memberTable(), "Offset ScaleFac"},
      {app->DI(1)->memberTable(), "DIAssignedFunction DInumber DISeqLine"},
      {app->TX(1)->memberTable(), "EventID ActionTimeSeconds RelayNr RelayActivated Copy"},
      {app->LUI(1)->memberTable(), "Enabled ParamID Channel PeakNr Scrollable TypeValue Line Copy SetUnused"},
      {app->NormComp(1)->memberTable(), "PkName Channel"},
      {createObject<CAppStatusGUI>()->memberTable(), "Show Modified"},
      {createObject<CForms>()->memberTable(), "AppAlarm AppVerf AppLUI TimedRelays AppIO AppAnIn AppDigIn Sequence"},
  };
  // EXPECT rather than ASSERT lets the loop go on after a miss, so one run reports every absent
  // name as class.member.
  for (const Row& row : rows)
    for (const std::string& member : words(row.members))
      EXPECT_TRUE(has(row.table, member)) << row.table.className() << "." << member;
}
