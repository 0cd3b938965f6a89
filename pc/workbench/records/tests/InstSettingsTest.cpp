// The remembered choices' change tracking: which fields count as a change, the saved copy, and the
// order of the events the settings object and its records raise. The byte layout is
// InstParamFileTest's.
#include "InstSettings.h"

#include "FileNumbers.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// One field changed through its property.
struct FieldChange {
  // Shown by SCOPED_TRACE when a case fails. Upload and download cases share a name, so the name
  // alone does not tell which of the two records failed.
  const char* name;
  std::function<void(CInstSettings&)> change;
};

// Each case must alter at least one byte of a new, all-zero record. Setting a Boolean to false or
// a number to 0 would change nothing and make the test fail.
std::vector<FieldChange> everyField() {
  std::vector<FieldChange> cases;
  const struct {
    const char* name;
    // The property names are overloaded as getter and setter; this pointer type selects the
    // setter.
    void (CUploadDownload::*let)(VariantBool);
  } booleans[] = {{"InstMethod", &CUploadDownload::InstMethod},   {"Automation", &CUploadDownload::Automation},
                  {"Application", &CUploadDownload::Application}, {"ModbusConvTable", &CUploadDownload::ModbusConvTable},
                  {"ChromData", &CUploadDownload::ChromData},     {"FTPClient", &CUploadDownload::FTPClient},
                  {"SiteInfo", &CUploadDownload::SiteInfo},       {"USBClient", &CUploadDownload::USBClient},
                  {"Solution", &CUploadDownload::Solution}};
  for (const auto& b : booleans) {
    // The member pointer is copied into the lambda because the array it comes from is gone once
    // the function returns.
    cases.push_back({b.name, [let = b.let](CInstSettings& s) { (s.Upload().*let)(VariantBool(true)); }});
    cases.push_back({b.name, [let = b.let](CInstSettings& s) { (s.Download().*let)(VariantBool(true)); }});
  }
  // Adapts a change to the start-run record into one on the whole settings object. The stored
  // lambda copies f, since it is called after this function has ended; cases is used only during
  // the call, so a reference is enough.
  auto run = [&cases](const char* name, std::function<void(CStartRun&)> f) {
    cases.push_back({name, [f](CInstSettings& s) { f(s.StartRun()); }});
  };
  run("FullAutomation", [](CStartRun& r) { r.FullAutomation(VariantBool(true)); });
  run("ExecuteSingleLine", [](CStartRun& r) { r.ExecuteSingleLine(VariantBool(true)); });
  run("SingleLineRunNumber", [](CStartRun& r) { r.SingleLineRunNumber(100); });
  // The lower 16 bits are zero, so a change test that covered only the first two bytes of the
  // field would miss it.
  run("KeepRuns", [](CStartRun& r) { r.KeepRuns(0x10000); });  // only its upper half
  run("ExportFile", [](CStartRun& r) { r.ExportFile("Export.txt"); });
  run("ChromFilePrefix", [](CStartRun& r) { r.ChromFilePrefix("Run_"); });
  // An empty text is still a change: a new record holds 64 NULs there, and the setter writes 64
  // blanks.
  run("ExportFile blank", [](CStartRun& r) { r.ExportFile(""); });  // NULs become blanks
  run("RFCalcMode", [](CStartRun& r) { r.RFCalcMode(2); });
  run("ManuallyStreamSelected", [](CStartRun& r) { r.ManuallyStreamSelected(5); });
  run("CalibCurveAction", [](CStartRun& r) { r.CalibCurveAction("Replace"); });
  // It fills bytes 230 and 231, the end of the 232 bytes compared, so a compared range that is too
  // short fails here.
  run("UseRealTime", [](CStartRun& r) { r.UseRealTime(VariantBool(true)); });  // the last field
  return cases;
}

// A new settings object for each case keeps one field's change from hiding that another goes
// unnoticed. No listener is attached, which shows that RaiseDataChanged takes the saved copy even
// when nobody receives the event.
TEST(InstSettingsChanges, AnyFieldIsAChangeUntilTheCopyIsSaved) {
  for (const FieldChange& c : everyField()) {
    SCOPED_TRACE(c.name);
    CInstSettings s;
    EXPECT_FALSE(s.IsDataChanged(true));
    c.change(s);
    EXPECT_TRUE(s.IsDataChanged(true));
    // Without the flag the answer is false even though a record has changed.
    EXPECT_FALSE(s.IsDataChanged(false));
    s.RaiseDataChanged();
    EXPECT_FALSE(s.IsDataChanged(true));
  }
}

TEST(InstSettingsChanges, ReservedTextsAreNoChange) {
  CInstSettings s;
  // Writes straight into the bytes, as no property reaches the reserved tail. Offsets 18 and 232
  // lie directly behind the compared fields, so a range one byte too long would be noticed.
  s.Upload().record().data()[18] = 'x';             // first reserved byte of the upload record
  s.Download().record().data()[44] = 'x';           // last reserved byte
  s.StartRun().record().data()[232] = 'x';          // first reserved byte of the start record
  s.StartRun().record().data()[407] = 'x';
  EXPECT_FALSE(s.Upload().IsDataChanged());
  EXPECT_FALSE(s.Download().IsDataChanged());
  EXPECT_FALSE(s.StartRun().IsDataChanged());
  EXPECT_FALSE(s.IsDataChanged(true));
  // The bytes stay as they are: a file's reserved text is written back as read.
  s.StartRun().SaveDataCopy();
  EXPECT_EQ('x', s.StartRun().record().data()[407]);
}

// The records keep separate saved copies, so settling Upload must not hide the pending StartRun
// change from the settings object.
TEST(InstSettingsChanges, SaveDataCopyOfOneRecordLeavesTheOthers) {
  CInstSettings s;
  s.Upload().ChromData(VariantBool(true));
  s.StartRun().StreamNr(3);
  s.Upload().SaveDataCopy();
  EXPECT_FALSE(s.Upload().IsDataChanged());
  EXPECT_TRUE(s.StartRun().IsDataChanged());
  EXPECT_TRUE(s.IsDataChanged(true));
  // Back to the saved value: no change.
  s.StartRun().StreamNr(0);
  // The test compares contents and keeps no flag: StreamNr going 0, 3, 0 ends equal to the saved
  // copy and no longer counts as changed.
  EXPECT_FALSE(s.IsDataChanged(true));
}

// Records the events with whether the record still differed from its copy when each came.
struct EventLog {
  std::vector<std::string> events;
  // Not owned, and it must be set before the first event, because the sinks read the records
  // through it without a null check.
  CInstSettings* settings = nullptr;
  void note(const std::string& name, bool changed) { events.push_back(name + (changed ? " (changed)" : " (saved)")); }
};

// Looks at the record while the event is being delivered. "(changed)" in the log therefore proves
// that the saved copy had not been taken yet.
struct SettingsSink : InstSettingsEvents {
  EventLog* log;
  explicit SettingsSink(EventLog* l) : log(l) {}
  void DataChangedUpload() override { log->note("DataChangedUpload", log->settings->Upload().IsDataChanged()); }
  void DataChangedDownload() override { log->note("DataChangedDownload", log->settings->Download().IsDataChanged()); }
  void DataChangedStartRun() override { log->note("DataChangedStartRun", log->settings->StartRun().IsDataChanged()); }
};

// Writes into the same list as SettingsSink, so the order between the settings object's events and
// those of its records can be checked.
struct RecordSink : DataChangedSink {
  std::vector<std::string>* events;
  std::string name;
  RecordSink(std::vector<std::string>* e, std::string n) : events(e), name(std::move(n)) {}
  void DataChanged() override { events->push_back(name + ".DataChanged"); }
};

// Each changed record gives two entries, first from the settings object and then from the record
// itself, before the next record's turn. Records without a change give none.
TEST(InstSettingsChanges, EventsInRecordOrderEachBeforeItsCopy) {
  const struct {
    const char* name;
    bool upload, download, startRun;
    std::vector<std::string> expected;
  } cases[] = {
      {"all three", true, true, true,
       {"DataChangedUpload (changed)", "Upload.DataChanged", "DataChangedDownload (changed)", "Download.DataChanged",
        "DataChangedStartRun (changed)", "StartRun.DataChanged"}},
      {"download only", false, true, false, {"DataChangedDownload (changed)", "Download.DataChanged"}},
      {"start only", false, false, true, {"DataChangedStartRun (changed)", "StartRun.DataChanged"}},
      {"none", false, false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CInstSettings s;
    EventLog log;
    log.settings = &s;
    s.Events().advise(std::make_shared<SettingsSink>(&log));
    s.Upload().Events().advise(std::make_shared<RecordSink>(&log.events, "Upload"));
    s.Download().Events().advise(std::make_shared<RecordSink>(&log.events, "Download"));
    s.StartRun().Events().advise(std::make_shared<RecordSink>(&log.events, "StartRun"));
    if (c.upload) s.Upload().Automation(VariantBool(true));
    if (c.download) s.Download().Solution(VariantBool(true));
    if (c.startRun) s.StartRun().ChromFilePrefix("Run_");
    s.RaiseDataChanged();
    EXPECT_EQ(c.expected, log.events);
    log.events.clear();
    // The first call took the saved copies, so a second one without new changes must stay silent.
    s.RaiseDataChanged();
    EXPECT_TRUE(log.events.empty());
  }
}

// DataGet fills the record but leaves the saved copy at zeros. Download and StartRun therefore
// count as changed after the read, while Upload, whose bytes in the file were all zero, does not.
TEST(InstSettingsChanges, ReadingAFileTakesNoSavedCopy) {
  CInstSettings written;
  written.Download().InstMethod(VariantBool(true));
  written.StartRun().ManuallyStreamSelected(5);
  FileNumbers::OpenMemory(301);
  written.DataPut(301, true);
  // The image is taken before Close, while the memory file is still open, and then serves as the
  // content of the second one.
  const auto image = FileNumbers::MemoryImage(301);
  FileNumbers::Close(301);

  CInstSettings read;
  FileNumbers::OpenMemory(301, image);
  read.DataGet(301, true);
  FileNumbers::Close(301);
  EXPECT_TRUE(read.Download().InstMethod());
  EXPECT_TRUE(read.Download().IsDataChanged());
  EXPECT_TRUE(read.StartRun().IsDataChanged());
  EXPECT_FALSE(read.Upload().IsDataChanged());
}

// The stream chosen by hand is a number: 5 stays 5, and an older file's Boolean true reads as -1.
TEST(InstSettingsChanges, ManuallySelectedStreamIsANumber) {
  CInstSettings s;
  // 5 and 16 would be lost if the field were treated as a Boolean; 1 would come back as -1.
  for (std::int16_t stream : {5, 1, 16, 0}) {
    s.StartRun().ManuallyStreamSelected(stream);
    EXPECT_EQ(stream, s.StartRun().ManuallyStreamSelected());
  }
  s.StartRun().ManuallyStreamSelected(5);
  // The low byte comes first, so 5 is stored as 05 00.
  EXPECT_EQ(5, s.StartRun().record().data()[162]);
  EXPECT_EQ(0, s.StartRun().record().data()[163]);
  // Both bytes 0xFF are the stored form of a Boolean true, and as a signed 16-bit number they read
  // as -1.
  s.StartRun().record().data()[162] = 0xFF;
  s.StartRun().record().data()[163] = 0xFF;
  EXPECT_EQ(-1, s.StartRun().ManuallyStreamSelected());
  // The member table must also describe the property as a number, or callers that go by the table
  // would still take it for a Boolean.
  const MemberTable::Member* m =
      s.StartRun().memberTable().find("ManuallyStreamSelected", MemberTable::Kind::PropertyGet);
  ASSERT_NE(nullptr, m);
  EXPECT_EQ("Integer", m->type);
}

}  // namespace
