// The three root objects: what they create and release and in which order (from the creation
// log), what roots on one thread share and roots on two threads do not, the current root that
// messages reach, and the roots' published interfaces.
#include "CreationLog.h"
#include "IInstrConfig.h"
#include "IInstrMain.h"
#include "IInstrument.h"
#include "MainServer.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Records the creation log of this thread while it lives.
class LogCapture {
 public:
  // The sink keeps a pointer to this object, so the object must stay where it is and the
  // destructor has to remove the sink. Creating a second capture on the same thread would replace
  // the first one's sink.
  LogCapture() {
    CreationLog::SetSink([this](const std::string& line) { lines.push_back(line); });
  }
  ~LogCapture() { CreationLog::SetSink({}); }
  // Hands out the lines gathered so far and leaves the list empty, so consecutive calls separate
  // creation from release.
  Lines take() { return std::exchange(lines, {}); }
  Lines lines;
};

// One module's name with the classes it logs, in order. Both the expected creation and the
// expected release lists are built from it, so objects are expected to be released in the order
// they were created, not in reverse.
struct ModuleObjects {
  const char* module;
  Lines objects;
};

// The modules with the objects each creates, in their creation order.
const ModuleObjects kMainServer{"MainServer", {"CAppStatus"}};
const ModuleObjects kAnyApp{"AnyApp", {"CAnyApp", "CAnyAppSampleResults", "CAnyAppEMResults", "CAnyAppStatus"}};
// CAutomationVC appears twice because the calibration and the verification table are separate
// objects of the same class.
const ModuleObjects kAutomation{"Automation", {"CAutomationMain", "CAutomationVC", "CAutomationVC", "CAutomationStatus"}};
const ModuleObjects kOsprey{"Osprey", {"CConfig", "CStatus", "CMethod"}};
const ModuleObjects kFTPClient{"FTPClient", {"CFTPClient"}};
const ModuleObjects kUSBClient{"USBClient", {"CUSBClient"}};
const ModuleObjects kPEKR{"PEKR", {"CPEKRResults"}};
const ModuleObjects kMethod{"Method",
                            {"CMethodIntegrationEvents", "CMethodPeakTable", "CMethodCalibration", "CMethodEnhanced"}};
const ModuleObjects kModbusTable{"ModbusTable", {"CModbusSettings", "CModbusTable"}};
const ModuleObjects kKeldaData{"KeldaData", {"CKeldaDFiles", "CKeldaDFilePaths", "CKeldaDStoreConfig", "CKeldaDFileHeader"}};
const ModuleObjects kSiteInfo{"SiteInfo", {"CSiteInfo"}};
const ModuleObjects kCompatibility{"Compatibility", {"CCompatibility"}};

// The order counts, because the logs are compared line by line. Fronts belong to one root, so they
// are expected for every new root, even when the modules' objects already exist.
const Lines kInstrumentFronts = {"IAnyApp", "IAPIConsts", "IAutomation", "IOsprey", "IOspreyAPI", "IEventControl",
                                 "IFTPClient", "IUSBClient", "IGC", "IPEKR", "IMethod", "IModbusTable",
                                 "IKeldaData", "IRunModeAPI", "IParamStore", "ISiteInfo", "ICompatibility"};
const Lines kConfigFronts = {"IAPIConsts", "IOsprey", "IOspreyAPI", "IGC", "IKeldaData", "IParamStore", "ICompatibility"};

void append(Lines& out, const std::string& prefix, const Lines& names) {
  for (const auto& n : names) out.push_back(prefix + n);
}

// Init of the modules (objects created when `first`), then the fronts.
Lines creation(const std::vector<ModuleObjects>& modules, const Lines& fronts, bool first) {
  Lines out{"SetRootObject"};
  for (const auto& m : modules) {
    out.push_back(std::string("InitModule ") + m.module);
    if (first) append(out, "create ", m.objects);
  }
  append(out, "create ", fronts);
  return out;
}

// Terminate of the modules (objects released when `last`), the fronts, then `tail`.
Lines destruction(const std::vector<ModuleObjects>& modules, const Lines& fronts, bool last, const Lines& tail) {
  Lines out;
  for (const auto& m : modules) {
    out.push_back(std::string("TerminateModule ") + m.module);
    if (last) append(out, "release ", m.objects);
  }
  append(out, "release ", fronts);
  out.insert(out.end(), tail.begin(), tail.end());
  return out;
}

const std::vector<ModuleObjects> kInstrumentInit = {kMainServer, kAnyApp,  kAutomation,  kOsprey,
                                                     kFTPClient,  kUSBClient, kPEKR,     kMethod,
                                                     kModbusTable, kKeldaData, kSiteInfo, kCompatibility};
// The same order as at creation but without MainServer. That module is initialised first and
// terminated only after the fronts, so its lines are passed in the tail instead.
const std::vector<ModuleObjects> kInstrumentTerm = {kAnyApp, kAutomation,  kOsprey,    kFTPClient,
                                                     kUSBClient, kPEKR,     kMethod,     kModbusTable,
                                                     kKeldaData, kSiteInfo, kCompatibility};

// Pairs a way to create a root with the complete log expected from its creation and from its
// release, assuming that no other root exists on the thread.
struct RootCase {
  const char* name;
  std::function<ComRef<RootObject>()> create;
  Lines created;
  Lines destroyed;
};

std::vector<RootCase> rootCases() {
  Lines instrumentTail = {"release CAppStatus"};
  // Inserted at the front, so the tail reads TerminateModule MainServer, release CAppStatus,
  // ClearRootObject.
  instrumentTail.insert(instrumentTail.begin(), "TerminateModule MainServer");
  instrumentTail.push_back("ClearRootObject");
  return {
      {"IInstrument", [] { return createObject<IInstrument>(); }, creation(kInstrumentInit, kInstrumentFronts, true),
       destruction(kInstrumentTerm, kInstrumentFronts, true, instrumentTail)},
      {"IInstrConfig", [] { return createObject<IInstrConfig>(); },
       creation({kOsprey, kKeldaData, kCompatibility}, kConfigFronts, true),
       destruction({kOsprey, kKeldaData, kCompatibility}, kConfigFronts, true, {"ClearRootObject"})},
      {"IInstrMain", [] { return createObject<IInstrMain>(); }, creation({kOsprey, kKeldaData}, {"IKeldaData"}, true),
       destruction({kOsprey, kKeldaData}, {"IKeldaData"}, true, {"ClearRootObject"})},
  };
}

// The size check comes first because the loop indexes both lists. Its failure leaves only this
// helper, so the calling test goes on with its other checks.
void expectLines(const Lines& expected, const Lines& actual) {
  ASSERT_EQ(expected.size(), actual.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(expected[i], actual[i]) << "line " << i;
}

TEST(SessionRoots, EachRootCreatesAndReleasesInItsOrder) {
  for (const auto& c : rootCases()) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // The modules must have no users at this point; otherwise InitModule would create nothing and
    // the object lines would be missing. The zero counts at the end of each round guarantee this
    // for the next case.
    auto root = c.create();
    expectLines(c.created, log.take());
    EXPECT_EQ(root.get(), MainServer::CurrentRoot());
    // This is the only reference, so the root is destroyed right here and its release lines are
    // complete when the log is taken.
    root.reset();
    expectLines(c.destroyed, log.take());
    EXPECT_EQ(nullptr, MainServer::CurrentRoot());
    EXPECT_EQ(0, Osprey::UserCount());
    EXPECT_EQ(0, KeldaData::UserCount());
    EXPECT_EQ(0, MainServer::UserCount());
  }
}

TEST(SessionRoots, TheSmallRootsHaveNoSessionStatus) {
  auto config = createObject<IInstrConfig>();
  auto main = createObject<IInstrMain>();
  EXPECT_EQ(nullptr, MainServer::GetAppStatus());
  EXPECT_EQ(0, AnyApp::UserCount());
  EXPECT_EQ(0, Automation::UserCount());
  // Both small roots use Osprey and KeldaData, but only the configurator uses Compatibility, hence
  // 2, 2 and 1. The modules that neither of them initialises stay at 0.
  EXPECT_EQ(2, Osprey::UserCount());
  EXPECT_EQ(2, KeldaData::UserCount());
  EXPECT_EQ(1, Compatibility::UserCount());
  // The configuration comes from the shared module, so both roots return the same object, while
  // the IKeldaData front is created for each root.
  EXPECT_TRUE(sameObject(config->DConfig(), main->DConfig()));
  EXPECT_FALSE(sameObject(config->IKeldaData(), main->IKeldaData()));
}

TEST(SessionRoots, TwoInstrumentsShareTheModulesUntilTheLastEnds) {
  LogCapture log;
  auto first = createObject<IInstrument>();
  auto second = createObject<IInstrument>();
  const Lines secondCreated = creation(kInstrumentInit, kInstrumentFronts, false);
  Lines all = log.take();
  // The log holds both creations, so only its end is compared: 30 lines for the second root, made
  // of SetRootObject, 12 InitModule lines and 17 fronts. Any "create" line for a module object
  // there would shift the comparison and fail.
  expectLines(secondCreated, Lines(all.end() - static_cast<long>(secondCreated.size()), all.end()));
  EXPECT_EQ(second.get(), MainServer::CurrentRoot());

  EXPECT_TRUE(sameObject(first->DConfig(), second->DConfig()));
  EXPECT_TRUE(sameObject(first->DStatus(), second->DStatus()));
  EXPECT_TRUE(sameObject(first->DAppStatus(), second->DAppStatus()));
  EXPECT_TRUE(sameObject(first->DMethod(), second->DMethod()));
  EXPECT_FALSE(sameObject(first->IGC(), second->IGC()));
  EXPECT_FALSE(sameObject(first->IKeldaData(), second->IKeldaData()));
  EXPECT_EQ(2, MainServer::UserCount());

  // Kept from before the second root ends, to show afterwards that the first root still reaches
  // the very same objects and not new ones.
  const auto config = first->DConfig();
  const auto appStatus = first->DAppStatus();
  second.reset();
  // The modules' objects stay for the first root, but the current root is gone.
  expectLines(destruction(kInstrumentTerm, kInstrumentFronts, false, {"TerminateModule MainServer", "ClearRootObject"}),
              log.take());
  // Ending the newest root does not make the older one current again. The first root is alive and
  // fully usable from here on, yet no message raised through MainServer can reach it.
  EXPECT_EQ(nullptr, MainServer::CurrentRoot());
  EXPECT_TRUE(sameObject(config, first->DConfig()));
  EXPECT_TRUE(sameObject(appStatus, first->DAppStatus()));
  EXPECT_EQ(1, MainServer::UserCount());

  int messages = 0;
  struct Sink : IInstrumentEvents {
    int* count;
    explicit Sink(int* c) : count(c) {}
    void Message(const std::string&, std::int32_t) override { ++*count; }
  };
  first->Events().advise(std::make_shared<Sink>(&messages));
  // The first root has a listener, so a count of 0 proves that the message was dropped because
  // there is no current root, not because nobody listened.
  MainServer::RaiseMessage("dropped", 0);
  EXPECT_EQ(0, messages);

  first.reset();
  // The modules let go of their objects with the last user, even though this test still holds
  // references to the configuration and the status.
  EXPECT_EQ(nullptr, Osprey::GetConfig());
  EXPECT_EQ(nullptr, MainServer::GetAppStatus());
}

// Module state belongs to a thread: user counts, objects and the current root are separate. The
// outer root lives through the whole test, so none of its addresses can be reused by the other
// thread's objects.
TEST(SessionRoots, RootsOnTwoThreadsShareNothing) {
  auto here = createObject<IInstrument>();
  // Plain pointers, because the objects end with the other thread's root. After the join they may
  // only be compared as addresses, never followed.
  ComObject* otherConfig = nullptr;
  ComObject* otherAppStatus = nullptr;
  ComObject* otherSequence = nullptr;
  ComObject* otherFilePaths = nullptr;
  // Starts at -1 so that the 0 expected later can only have been written by the thread.
  int otherUsersBefore = -1;
  RootObject* otherRootSeenHere = nullptr;
  // Joined in the same statement, so the thread has finished writing the captured variables before
  // they are read below, and they outlive it.
  std::thread([&] {
    otherUsersBefore = Osprey::UserCount();
    auto there = createObject<IInstrument>();
    otherConfig = there->DConfig().get();
    otherAppStatus = there->DAppStatus().get();
    otherSequence = there->DAutomMain().get();
    otherFilePaths = there->IKeldaData()->DKeldaDFilePaths().get();
    EXPECT_EQ(there.get(), MainServer::CurrentRoot());
    EXPECT_EQ(1, MainServer::UserCount());
  }).join();
  otherRootSeenHere = MainServer::CurrentRoot();
  EXPECT_EQ(0, otherUsersBefore);
  EXPECT_NE(here->DConfig().get(), otherConfig);
  EXPECT_NE(here->DAppStatus().get(), otherAppStatus);
  EXPECT_NE(here->DAutomMain().get(), otherSequence);
  EXPECT_NE(here->IKeldaData()->DKeldaDFilePaths().get(), otherFilePaths);
  EXPECT_EQ(here.get(), otherRootSeenHere);
  // The other thread's root raised and lowered only its own count; this thread still has its
  // single user.
  EXPECT_EQ(1, Osprey::UserCount());
}

// Collects what a root's Message event carries.
struct MessageLog : IInstrumentEvents {
  std::vector<std::pair<std::string, std::int32_t>> messages;
  int shutdowns = 0;
  void Message(const std::string& text, std::int32_t buttons) override { messages.emplace_back(text, buttons); }
  void ShutdownApplication() override { ++shutdowns; }
};

// The root's IMethod is module Method's front: a save that fails reaches the root's Message event
// with style 16, and the root hands out the module's objects.
TEST(SessionRoots, MethodFrontSavesThroughTheModuleAndReportsToTheRoot) {
  auto log = std::make_shared<MessageLog>();
  auto instrument = createObject<IInstrument>();
  instrument->Events().advise(log);
  EXPECT_TRUE(sameObject(instrument->DMethPkTable(), Method::GetPeakTable()));
  // Channel numbers start at 1, so index 4 gives the channel that calls itself 4.
  EXPECT_EQ(4, instrument->DMethCalib()->Channel(4)->ChannelNumber());
  // The folder doesn't exist, so the save fails with path error 76. The call itself must not
  // throw: the failure is reported only through the Message event.
  instrument->IMethod()->SaveMethod("/nonexistent-folder/a.kmet");
  ASSERT_EQ(1u, log->messages.size());
  EXPECT_EQ(0u, log->messages[0].first.rfind("SaveMethod: Runtime error nr 76\r\n", 0)) << log->messages[0].first;
  EXPECT_EQ(16, log->messages[0].second);
  EMethodIndexExport index = ieINDEX_EXPORT_ENERGY_METER;
  EXPECT_EQ("Energy Meter", instrument->IMethod()->GetExportName(index));
}

// The most recently created root is the current one. All three roots stay alive, so each log
// holding exactly one message also proves that older roots are no longer told once a newer one
// exists.
TEST(SessionRoots, RaiseMessageReachesTheCurrentRootWhicheverItIs) {
  MainServer::RaiseMessage("nobody", 16);  // no root: nothing happens
  auto instrumentLog = std::make_shared<MessageLog>();
  auto configLog = std::make_shared<MessageLog>();
  auto mainLog = std::make_shared<MessageLog>();
  auto instrument = createObject<IInstrument>();
  instrument->Events().advise(instrumentLog);
  MainServer::RaiseMessage("to the workbench", 48);
  auto config = createObject<IInstrConfig>();
  config->Events().advise(configLog);
  MainServer::RaiseMessage("to the configurator", 0);
  auto main = createObject<IInstrMain>();
  main->Events().advise(mainLog);
  MainServer::RaiseMessage("to the launcher\r\nsecond line", 16);

  using M = std::vector<std::pair<std::string, std::int32_t>>;
  // The extra parentheses keep the commas inside the braces from being taken as separators of the
  // macro's arguments.
  EXPECT_EQ((M{{"to the workbench", 48}}), instrumentLog->messages);
  EXPECT_EQ((M{{"to the configurator", 0}}), configLog->messages);
  EXPECT_EQ((M{{"to the launcher\r\nsecond line", 16}}), mainLog->messages);
  EXPECT_EQ(0, instrumentLog->shutdowns);
}

TEST(SessionRoots, DPropertiesAreTheModulesObjectsAndIPropertiesTheRootsFronts) {
  auto root = createObject<IInstrument>();
  // Functions instead of values, so that each property can be read twice and must return the same
  // object both times.
  const std::vector<std::pair<const char*, std::function<ComRef<ComObject>()>>> shared = {
      {"DAnyAppStatus", [&] { return root->DAnyAppStatus(); }}, {"DAppEmRslt", [&] { return root->DAppEmRslt(); }},
      {"DAppl", [&] { return root->DAppl(); }},                 {"DAppRslt", [&] { return root->DAppRslt(); }},
      {"DAppStatus", [&] { return root->DAppStatus(); }},       {"DAutomCalib", [&] { return root->DAutomCalib(); }},
      {"DAutomMain", [&] { return root->DAutomMain(); }},       {"DAutomStatus", [&] { return root->DAutomStatus(); }},
      {"DAutomVerf", [&] { return root->DAutomVerf(); }},       {"DConfig", [&] { return root->DConfig(); }},
      {"DFTPClient", [&] { return root->DFTPClient(); }},       {"DUSBClient", [&] { return root->DUSBClient(); }},
      {"DPEKRrslt", [&] { return root->DPEKRrslt(); }},         {"DMethCalib", [&] { return root->DMethCalib(); }},
      {"DMethEnh", [&] { return root->DMethEnh(); }},           {"DMethIntEvents", [&] { return root->DMethIntEvents(); }},
      {"DMethod", [&] { return root->DMethod(); }},             {"DMethPkTable", [&] { return root->DMethPkTable(); }},
      {"DMBSettings", [&] { return root->DMBSettings(); }},     {"DMBTable", [&] { return root->DMBTable(); }},
      {"DSiteInfo", [&] { return root->DSiteInfo(); }},         {"DStatus", [&] { return root->DStatus(); }},
      {"DCompatibility", [&] { return root->DCompatibility(); }},
  };
  const MemberTable& table = root->memberTable();
  for (const auto& [name, get] : shared) {
    SCOPED_TRACE(name);
    const auto object = get();
    ASSERT_NE(nullptr, object);
    EXPECT_TRUE(sameObject(object, get()));
    const MemberTable::Member* member = table.find(name, MemberTable::Kind::PropertyGet);
    ASSERT_NE(nullptr, member);
    // Ties the published interface to the running code: the type named in the root's member table
    // must be the class name that the returned object gives for itself.
    EXPECT_EQ(member->type, object->memberTable().className());
  }
  // The calibration and verification blocks are two objects of one class.
  EXPECT_FALSE(sameObject(root->DAutomCalib(), root->DAutomVerf()));

  // Channels run from 1 to 4 and are the same objects that the status reaches by itself. Numbers
  // outside that range give a null reference rather than an error, checked below with -1, 0 and 5.
  for (std::int32_t channel = 1; channel <= 4; ++channel) {
    const auto status = root->DChannelStatus(channel);
    ASSERT_NE(nullptr, status);
    EXPECT_TRUE(sameObject(status, root->DStatus()->Channel(channel)));
    EXPECT_EQ(channel, status->ChannelNumber());
  }
  for (std::int32_t channel : {-1, 0, 5}) EXPECT_EQ(nullptr, root->DChannelStatus(channel)) << channel;

  const std::vector<std::pair<const char*, ComRef<ComObject>>> fronts = {
      {"IAnyApp", root->IAnyApp()},       {"IAPIConsts", root->IAPIConsts()},   {"IAutomation", root->IAutomation()},
      {"ICompatibility", root->ICompatibility()}, {"IOsprey", root->IOsprey()}, {"IOspreyAPI", root->IOspreyAPI()},
      {"IEventControl", root->IEventControl()},   {"IFTPClient", root->IFTPClient()}, {"IUSBClient", root->IUSBClient()},
      {"IGC", root->IGC()},               {"IPEKR", root->IPEKR()},             {"IMethod", root->IMethod()},
      {"IModbusTable", root->IModbusTable()},     {"IKeldaData", root->IKeldaData()}, {"IRunModeAPI", root->IRunModeAPI()},
      {"IParamStore", root->IParamStore()},       {"ISiteInfo", root->ISiteInfo()},
  };
  for (const auto& [name, front] : fronts) {
    ASSERT_NE(nullptr, front) << name;
    // The property name and the front's class name are the same word, so two swapped fronts would
    // be noticed here.
    EXPECT_EQ(name, front->memberTable().className());
  }
  // A front is created once with its root and kept, not made anew on each call.
  EXPECT_TRUE(sameObject(root->IGC(), root->IGC()));
  EXPECT_TRUE(root->Shutdown());
}

// "G Name" for a read-only property, "M Name" for a method.
Lines slotsOf(const MemberTable& t) {
  Lines out;
  for (const auto& m : t.members()) {
    if (m.kind == MemberTable::Kind::PropertyGet)
      out.push_back((t.find(m.name, MemberTable::Kind::PropertyLet) || t.find(m.name, MemberTable::Kind::PropertySet)
                         ? "P "
                         : "G ") +
                    m.name);
    else if (m.kind == MemberTable::Kind::Method)
      out.push_back("M " + m.name);
    else
      out.push_back("? " + m.name);
  }
  return out;
}

// Puts the dispatch number before the name, as in "2 Message", so a renumbered event fails just
// like a renamed one.
Lines eventsOf(const MemberTable& t) {
  Lines out;
  for (const auto& e : t.events()) out.push_back(std::to_string(e.dispId) + " " + e.name);
  return out;
}

TEST(SessionRoots, MemberTablesInSlotOrder) {
  auto instrument = createObject<IInstrument>();
  auto config = createObject<IInstrConfig>();
  auto main = createObject<IInstrMain>();
  Lines instrumentSlots;
  for (const char* n : {"DAnyAppStatus", "DAppEmRslt", "DAppl", "DAppRslt", "DAppStatus", "DAutomCalib", "DAutomMain",
                        "DAutomStatus", "DAutomVerf", "DChannelStatus", "DConfig", "DFTPClient", "DUSBClient", "DPEKRrslt",
                        "DMethCalib", "DMethEnh", "DMethIntEvents", "DMethod", "DMethPkTable", "DMBSettings", "DMBTable",
                        "DSiteInfo", "DStatus", "DCompatibility", "IAnyApp", "IAPIConsts", "IAutomation",
                        "ICompatibility", "IOsprey", "IOspreyAPI", "IEventControl", "IFTPClient", "IUSBClient", "IGC",
                        "IPEKR", "IMethod", "IModbusTable", "IKeldaData", "IRunModeAPI", "IParamStore", "ISiteInfo"})
    instrumentSlots.push_back(std::string("G ") + n);
  // Guards the list typed above: 24 D properties and 17 fronts. The two methods follow as the last
  // slots, which makes 43.
  ASSERT_EQ(41u, instrumentSlots.size());
  instrumentSlots.push_back("M Startup");
  instrumentSlots.push_back("M Shutdown");

  struct Case {
    // Only a reference, so the three roots have to stay alive until the loop is done.
    const MemberTable& table;
    const char* source;
    Lines slots;
    Lines events;
  };
  // Message has number 2 on IInstrument, after ShutdownApplication, but number 1 on the two small
  // roots, which have no shutdown event.
  const Case cases[] = {
      {instrument->memberTable(), "__IInstrument", instrumentSlots, {"1 ShutdownApplication", "2 Message"}},
      {config->memberTable(), "__IInstrConfig",
       {"G DConfig", "G DStatus", "G IAPIConsts", "G IOsprey", "G IOspreyAPI", "G IGC", "G IKeldaData", "G IParamStore",
        "G ICompatibility"},
       {"1 Message"}},
      {main->memberTable(), "__IInstrMain", {"G DConfig", "G IKeldaData"}, {"1 Message"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    expectLines(c.slots, slotsOf(c.table));
    expectLines(c.events, eventsOf(c.table));
    EXPECT_EQ(c.source, c.table.sourceName());
  }
  const auto* channel = instrument->memberTable().find("DChannelStatus", MemberTable::Kind::PropertyGet);
  ASSERT_NE(nullptr, channel);
  ASSERT_EQ(1u, channel->arguments.size());
  EXPECT_EQ("lChannel", channel->arguments[0].name);
  // Message is the last event in the instrument's table, as the list compared above establishes.
  const auto& message = instrument->memberTable().events().back();
  ASSERT_EQ(2u, message.arguments.size());
  EXPECT_EQ("Message", message.arguments[0].name);
  EXPECT_EQ("Buttons", message.arguments[1].name);
}

TEST(SessionRoots, IntegratorFrontReachesTheSharedObjects) {
  auto root = createObject<IInstrument>();
  // No placeholder answers any more: a missing report file is the open's own result.
  EXPECT_EQ(1, root->IPEKR()->OpenSampleResultsReport("/nonexistent/x.krslt"));
  EXPECT_NO_THROW(root->IPEKR()->ClearAllPeakTables());
  // The constants IOsprey answers itself are there.
  EXPECT_EQ(20, root->IOsprey()->IntegrationMinPointsInPeak());
}

TEST(SessionRoots, StartupWithoutARootIsRuntimeError91) {
  try {
    MainServer::Startup("/Mcontrol /I1", "/nonexistent");
    // Reached only if Startup returns normally. An exception of another type isn't caught here and
    // fails the test through the framework.
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(91, e.number());
  }
}

TEST(SessionRoots, UnbalancedTerminateKeepsTheCountAtZero) {
  // Called without a matching InitModule. If the count dropped to -1, the next InitModule would
  // only bring it back to 0 and the module would not count as used, so the count has to stop at
  // zero for the peak table to appear below.
  Method::TerminateModule();
  EXPECT_EQ(0, Method::UserCount());
  Method::InitModule();
  EXPECT_NE(nullptr, Method::GetPeakTable());
  Method::TerminateModule();
  EXPECT_EQ(nullptr, Method::GetPeakTable());
}

}  // namespace
