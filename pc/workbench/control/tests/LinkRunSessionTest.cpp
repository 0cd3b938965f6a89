// The run cycle's and the reactions' ports over a real InstrumentLink root, member by member: each
// member carries a value of its own, so a port that reads or writes its neighbour's member fails.
#include "LinkReactions.h"
#include "LinkRunCycle.h"

#include "DistinctBindings.h"

#include "AutomationStatus.h"
#include "CAppStatus.h"
#include "ConfigRecords.h"
#include "DocumentPaths.h"
#include "KeldaData.h"
#include "MethodRecords.h"
#include "PEKRResults.h"
#include "SampleResults.h"
#include "StoreConfig.h"

#include <gtest/gtest.h>

namespace {

using frametest::Binding;

// Two ports are built on one instrument root, and the tests compare what a port says with what the
// root's own records hold. Reading tests store into the records and ask the port; the writing test
// stores through the session and asks the records. Most members go through tables of bindings,
// each a name with a store and a read that carry a double. Calls that set several members at once,
// and the data path, are checked by hand.
struct LinkPorts : ::testing::Test {
  // Members are initialised in the order they are declared, so the root must stay above the two
  // ports, which are made from it. GoogleTest builds a new fixture object for each test.
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  std::shared_ptr<workbench::control::LinkRunSession> session = std::make_shared<workbench::control::LinkRunSession>(*root);
  std::shared_ptr<workbench::control::LinkReactionInstrument> reactions =
      std::make_shared<workbench::control::LinkReactionInstrument>(*root);
};

// A text member carries its row's number as text.
Binding TextRow(const std::string& name, std::function<void(const std::string&)> store,
                std::function<std::string()> read) {
  // The cast to int matters: 5.0 is stored as "5", while std::to_string on the double would give
  // "5.000000". Reading back uses std::stod, which throws on text without a number, so an empty
  // member ends the test with an exception instead of passing as 0.
  return {name, Binding::kNumber, [store](double v) { store(std::to_string(static_cast<int>(v))); },
          [read] { return std::stod(read()); }};
}

TEST_F(LinkPorts, RunSessionReadsEveryMemberFromItsOwn) {
  const auto app = root->DAppStatus();
  const auto autom = root->DAutomStatus();
  const auto enh = root->DMethEnh();
  const auto sample = root->DAppRslt();
  const auto pekr = root->DPEKRrslt();
  // A lambda cannot capture a fixture member by its name, so a local copy of the shared pointer is
  // taken for the rows to capture by value.
  const auto s = session;
  const auto store = root->IKeldaData()->DKeldaDStoreConfig();
  // RunType occurs in three records (automation, sample and PEKR), each with its own reader on the
  // session. Having all three in one table is what shows a reader that goes to the wrong record.
  frametest::ExpectDistinctBindings({
      BIND_NUMBER(app, RunMode, s->RunMode()),
      BIND_FLAG(app, InRunMode, s->InRunMode()),
      BIND_FLAG(app, RequestStoreChrom, s->RequestStoreChrom()),
      BIND_FLAG(app, ReprocessSingle, s->ReprocessSingle()),
      BIND_FLAG(app, ReprocessSequence, s->ReprocessSequence()),
      BIND_NUMBER(app, CountSeqRun, s->CountSeqRun()),
      BIND_FLAG(autom, PEKROff, s->PEKROff()),
      BIND_NUMBER(autom, SeqLevel, s->SeqLevel()),
      BIND_NUMBER(autom, RunType, s->AutomationRunType()),
      BIND_NUMBER(autom, SeqValvePos, s->SeqValvePos()),
      BIND_FLAG(enh, ExportToFile, s->ExportToFile()),
      BIND_FLAG(enh, ExportToQuillsheet, s->ExportToQuillsheet()),
      BIND_NUMBER(enh, ChromFilesToHold, s->ChromFilesToHold()),
      BIND_NUMBER(sample, RunType, s->SampleRunType()),
      BIND_FLAG(sample, OveralAlarm, s->SampleAlarm()),
      BIND_NUMBER(pekr, RunType, s->PEKRRunType()),
      TextRow("DAppStatus.DataFile", [app](const std::string& t) { app->DataFile(t); }, [s] { return s->DataFile(); }),
      TextRow("DKeldaDStoreConfig.Title", [store](const std::string& t) { store->Title(t); },
              [s] { return s->Title(); }),
  });
}

// The opposite direction to the test above: the session's setters store, and the records are read
// directly.
TEST_F(LinkPorts, RunSessionWritesEveryMemberToItsOwn) {
  const auto app = root->DAppStatus();
  const auto enh = root->DMethEnh();
  const auto sample = root->DAppRslt();
  const auto s = session;
  // Turns a pair of bool functions into a binding over doubles: anything but 0 stores true, and
  // the read gives 1.0 or 0.0.
  auto flag = [](const char* name, std::function<void(bool)> store, std::function<bool()> read) {
    return Binding{name, Binding::kFlag, [store](double v) { store(v != 0); }, [read] { return read() ? 1.0 : 0.0; }};
  };
  frametest::ExpectDistinctBindings({
      flag("InRunMode", [s](bool v) { s->InRunMode(v); }, [app] { return app->InRunMode(); }),
      flag("RequestStoreChrom", [s](bool v) { s->RequestStoreChrom(v); }, [app] { return app->RequestStoreChrom(); }),
      flag("ClientReadyToReceive", [s](bool v) { s->ClientReadyToReceive(v); },
           [app] { return app->ClientReadyToReceive(); }),
      flag("EndOfRunDected", [s](bool v) { s->EndOfRunDected(v); }, [app] { return app->EndOfRunDected(); }),
      flag("ReprocessSingle", [s](bool v) { s->ReprocessSingle(v); }, [app] { return app->ReprocessSingle(); }),
      flag("ProAlreadyRunningDetected", [s](bool v) { s->ProAlreadyRunningDetected(v); },
           [app] { return app->ProAlreadyRunningDetected(); }),
      flag("UseRealTime", [s](bool v) { s->UseRealTime(v); }, [enh] { return enh->UseRealTime(); }),
      {"CountSeqRun", Binding::kNumber, [s](double v) { s->CountSeqRun(static_cast<std::int32_t>(v)); },
       [app] { return static_cast<double>(app->CountSeqRun()); }},
      {"ChromFilesToHold", Binding::kNumber, [s](double v) { s->ChromFilesToHold(static_cast<std::int32_t>(v)); },
       [enh] { return static_cast<double>(enh->ChromFilesToHold()); }},
      TextRow("ChromPreFix", [s](const std::string& t) { s->ChromPreFix(t); }, [enh] { return enh->ChromPreFix(); }),
      TextRow("ExportFile", [s](const std::string& t) { s->ExportFile(t); }, [enh] { return enh->ExportFile(); }),
      TextRow("SampleInstrumentName", [s](const std::string& t) { s->SampleInstrumentName(t); },
              [sample] { return sample->InstrumentName(); }),
  });
  // One call sets two members, which a binding with its single value cannot express. The arguments
  // differ, so a swap of run type and stream would show.
  session->SampleRunAndStream(7, 4);
  EXPECT_EQ(sample->RunType(), 7);
  EXPECT_EQ(sample->Stream(), 4);
  // The order is year, month, day, hour, minute, second. No number occurs twice, so any two fields
  // exchanged would fail, and hour 17 would also show a change to a 12-hour clock, which would
  // give 5.
  session->SampleInjection({2029, 10, 23, 17, 52, 41});
  EXPECT_EQ(sample->YearOfInjection(), 2029);
  EXPECT_EQ(sample->MonthOfInjection(), 10);
  EXPECT_EQ(sample->DayOfInjection(), 23);
  EXPECT_EQ(sample->HourOfInjection(), 17);
  EXPECT_EQ(sample->MinuteOfInjection(), 52);
  EXPECT_EQ(sample->SecondOfInjection(), 41);
}

// The data path comes with one slash at its end, whether the record has it or not.
TEST_F(LinkPorts, RunSessionDataPathEndsInOneSlash) {
  const auto paths = root->IKeldaData()->DKeldaDFilePaths();
  for (const char* stored : {"/data/runs", "/data/runs/"}) {
    // The session already exists when each path is stored, so both rounds pass only if it reads
    // the record at the time of the call and keeps no earlier copy.
    paths->DataPath(stored);
    EXPECT_EQ(session->DataPath(), "/data/runs/") << stored;
  }
}

TEST_F(LinkPorts, ReactionsReadEveryMemberFromItsOwn) {
  const auto app = root->DAppStatus();
  const auto config = root->DConfig();
  const auto enh = root->DMethEnh();
  const auto paths = root->IKeldaData()->DKeldaDFilePaths();
  const auto r = reactions;
  // Same direction as the session's reading test, with the values stored in the records. The
  // export folder is the one row where the port's name differs from the record's, ExportFilePath.
  frametest::ExpectDistinctBindings({
      BIND_NUMBER(app, RunMode, r->RunMode()),
      BIND_FLAG(app, GCConnected, r->GCConnected()),
      BIND_FLAG(app, EmuMode, r->EmuMode()),
      BIND_FLAG(app, ProAlreadyRunningDetected, r->ProAlreadyRunningDetected()),
      BIND_FLAG(config, StoreStatusIntoParamStore, r->StoreStatusIntoParamStore()),
      BIND_FLAG(enh, ExportToFile, r->ExportToFile()),
      TextRow("DKeldaDFilePaths.ExportFilePath", [paths](const std::string& t) { paths->ExportFilePath(t); },
              [r] { return r->ExportFolder(); }),
  });
}

}  // namespace
