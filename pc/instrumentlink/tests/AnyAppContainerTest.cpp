// The application settings container and the module that shares it: collection indexes, the order
// and size of the whole set-up in a file, DataGet's energy-meter component count, SetUnused ranges,
// change detection and the shared objects' life.
#include "AnyApp.h"
#include "AnyAppModule.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using namespace recordtest;

// Offsets of the sections in the container's file image.
constexpr std::size_t kVerfAt = 80;
// Each offset adds the size of the section before it: 44 records of 87 bytes after the 80-byte
// main record put this one at 3908. A change to one record's size or count moves the offsets that
// follow.
constexpr std::size_t kIOAt = kVerfAt + 44 * 87;
constexpr std::size_t kAlarmAt = kIOAt + 20 * 101;
constexpr std::size_t kNormAt = kAlarmAt + 38 * 96;
constexpr std::size_t kEMAt = kNormAt + 100 * 75;
constexpr std::size_t kEMCompAt = kEMAt + 268;
constexpr std::size_t kEMCompSize = 129 + 256;
constexpr std::size_t kAnalInAt = kEMCompAt + 100 * kEMCompSize;
// The three sections before this one take 192 + 304 + 462 bytes, which gives 56802; 30 rows of 31
// bytes then end at 57732, the size the image is checked for below.
constexpr std::size_t kLUIAt = kAnalInAt + 6 * 32 + 16 * 19 + 6 * 77;

// Joins the low byte first, then wraps into the signed range: F9 FF gives 65529, hence -7. It has
// no bounds check, so the test asserts the image's size before it calls this.
std::int16_t int16At(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int16_t>(b[at] | (b[at + 1] << 8));
}
double doubleAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  double d;
  std::memcpy(&d, &b[at], sizeof d);
  return d;
}

TEST(AnyAppContainer, CollectionIndexesOutsideTheirRangeGiveNoObject) {
  CAnyApp app;
  struct Case {
    const char* name;
    std::function<bool(std::int32_t)> present;
    std::int32_t size;
  };
  const Case cases[] = {
      {"VerfComp", [&](std::int32_t i) { return app.VerfComp(i) != nullptr; }, 44},
      {"IOComp", [&](std::int32_t i) { return app.IOComp(i) != nullptr; }, 20},
      {"AlarmerComp", [&](std::int32_t i) { return app.AlarmerComp(i) != nullptr; }, 38},
      {"NormComp", [&](std::int32_t i) { return app.NormComp(i) != nullptr; }, 100},
      {"EMComp", [&](std::int32_t i) { return app.EMComp(i) != nullptr; }, 100},
      {"AnalIn", [&](std::int32_t i) { return app.AnalIn(i) != nullptr; }, 6},
      {"DI", [&](std::int32_t i) { return app.DI(i) != nullptr; }, 16},
      {"TX", [&](std::int32_t i) { return app.TX(i) != nullptr; }, 6},
      {"LUI", [&](std::int32_t i) { return app.LUI(i) != nullptr; }, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.present(-1));  // "all" of the index enumerations
    EXPECT_FALSE(c.present(0));
    EXPECT_TRUE(c.present(1));
    EXPECT_TRUE(c.present(c.size));
    EXPECT_FALSE(c.present(c.size + 1));
  }
  // Asking twice must give the same object, and neighbours must differ; a getter that built a new
  // object per call would pass the range checks above and lose what is set through it.
  EXPECT_EQ(app.EM(), app.EM());
  EXPECT_EQ(app.VerfComp(7), app.VerfComp(7));
  EXPECT_NE(app.VerfComp(43), app.VerfComp(44));
}

TEST(AnyAppContainer, DataPutWritesTheMainRecordThenEveryRecordInFileOrder) {
  CAnyApp app;
  app.VerfTotalComp(44);
  app.LUITotalParams(30);
  app.PeakNrComponentByDiff(-7);
  app.C6PlusSplit(true);
  app.C9Value(0.125);
  app.Spare("spare");
  app.VerfComp(44)->MinimumValue(1.5);
  app.NormComp(1)->PkID(1234);
  app.EMComp(100)->Index(99);
  app.AnalIn(1)->Offset(2.5);
  app.LUI(30)->ParamID(4321);

  const auto main = bytesOf([&](std::int16_t n) { app.DataPut(n, false); });
  ASSERT_EQ(main.size(), 80u);
  EXPECT_EQ(int16At(main, 2), 44);
  EXPECT_EQ(main[19], 30);
  EXPECT_EQ(int16At(main, 32), -7);
  // A true flag is stored as a 16-bit -1, not 1.
  EXPECT_EQ(int16At(main, 34), -1);
  EXPECT_EQ(doubleAt(main, 60), 0.125);
  EXPECT_EQ(std::string(main.begin() + 68, main.begin() + 73), "spare");

  const auto all = bytesOf([&](std::int16_t n) { app.DataPut(n); });
  ASSERT_EQ(all.size(), 57732u);
  EXPECT_TRUE(std::equal(main.begin(), main.end(), all.begin()));
  // Records count from 1 in the container and from 0 in the image, so record 44 starts 43 * 87
  // bytes into its section.
  EXPECT_EQ(doubleAt(all, kVerfAt + 43 * 87 + 7), 1.5);
  EXPECT_EQ(int16At(all, kNormAt + 22), 1234);
  EXPECT_EQ(int16At(all, kEMCompAt + 99 * kEMCompSize + 2), 99);
  // This byte is 1 in all hundred components, though the set-up touched only the last.
  for (int k = 0; k < 100; ++k) EXPECT_EQ(all[kEMCompAt + k * kEMCompSize + 109], 1) << k;
  EXPECT_EQ(doubleAt(all, kAnalInAt), 2.5);
  std::int32_t paramId;
  std::memcpy(&paramId, &all[kLUIAt + 29 * 31 + 2], 4);
  EXPECT_EQ(paramId, 4321);

  // File number 0 is passed instead of the one bytesOf hands over, so nothing may arrive in that
  // file.
  EXPECT_TRUE(bytesOf([&](std::int16_t) { app.DataPut(0); }).empty());
}

TEST(AnyAppContainer, DataGetReadsBackEveryRecord) {
  CAnyApp source;
  source.MetTotalComps(12);
  source.Spare("kept");
  source.IOComp(20)->HighConc(9.75);
  source.EM()->BaseTemp(288.15);
  source.EMComp(60)->PkName("methane");
  source.TX(6)->ActionTimeSeconds(300);
  source.LUI(1)->Line(3);
  const auto image = bytesOf([&](std::int16_t n) { source.DataPut(n); });

  CAnyApp copy;
  EXPECT_EQ(readFrom(image, [&](std::int16_t n) { copy.DataGet(n, mvMAX_EM_COMP_ISO2016); }),
            static_cast<std::int64_t>(image.size()));
  // Writing the copy again also compares the fields that the test does not set by name.
  EXPECT_EQ(bytesOf([&](std::int16_t n) { copy.DataPut(n); }), image);
  EXPECT_EQ(copy.EMComp(60)->PkName(), "methane");
}

TEST(AnyAppContainer, DataGetReadsOnlyTheGivenNumberOfEnergyMeterComponents) {
  CAnyApp source;
  for (int i = 1; i <= 100; ++i) source.EMComp(i)->Index(static_cast<std::int16_t>(i));
  // The digital inputs follow the components in the file, so this value reads back right only if
  // DataGet consumed exactly the components it was told of.
  source.DI(16)->DISeqLine(77);
  auto image = bytesOf([&](std::int16_t n) { source.DataPut(n); });
  // Components 51-100 dropped, as a file holding 50 of them.
  image.erase(image.begin() + static_cast<std::ptrdiff_t>(kEMCompAt + 50 * kEMCompSize),
              image.begin() + static_cast<std::ptrdiff_t>(kAnalInAt));

  CAnyApp target;
  // -5 marks the objects DataGet must leave alone; zero would look like a new container's default.
  for (int i = 51; i <= 100; ++i) target.EMComp(i)->Index(-5);
  readFrom(image, [&](std::int16_t n) { target.DataGet(n, mvMAX_EM_COMP); });
  EXPECT_EQ(target.EMComp(50)->Index(), 50);
  EXPECT_EQ(target.EMComp(51)->Index(), -5);
  EXPECT_EQ(target.EMComp(100)->Index(), -5);
  EXPECT_EQ(target.DI(16)->DISeqLine(), 77);

  CAnyApp none;
  const auto noEM = [&] {
    // Cuts the whole component section out; with a count of 0 DataGet must pass from the
    // energy-meter record straight to the analog inputs.
    auto b = bytesOf([&](std::int16_t n) { source.DataPut(n); });
    b.erase(b.begin() + static_cast<std::ptrdiff_t>(kEMCompAt), b.begin() + static_cast<std::ptrdiff_t>(kAnalInAt));
    return b;
  }();
  readFrom(noEM, [&](std::int16_t n) { none.DataGet(n, 0); });
  EXPECT_EQ(none.EMComp(1)->Index(), 0);
  EXPECT_EQ(none.DI(16)->DISeqLine(), 77);
}

TEST(AnyAppContainer, DataGetAboveOneHundredComponentsFailsBeforeTheRecordsAfterThem) {
  CAnyApp source;
  source.EMComp(100)->Index(100);
  source.AnalIn(1)->Offset(4.0);
  const auto image = bytesOf([&](std::int16_t n) { source.DataPut(n); });
  CAnyApp target;
  // Component 101 has no object, so the read breaks off there with error 9 and the analog inputs
  // are not reached. What was read before stays: component 100 has its new index, and the target
  // is left partly filled.
  EXPECT_EQ(runtimeErrorOf([&] { readFrom(image, [&](std::int16_t n) { target.DataGet(n, 101); }); }), 9);
  EXPECT_EQ(target.EMComp(100)->Index(), 100);
  EXPECT_EQ(target.AnalIn(1)->Offset(), 0.0);
}

TEST(AnyAppContainer, SetUnusedMarksFromTheStartIndexToTheEnd) {
  struct Case {
    const char* name;
    std::function<void(CAnyApp&)> act;
    std::function<bool(CAnyApp&, int)> unused;
    int size;
    int from;  // first record marked; 0 when none is
  };
  const auto normUnused = [](CAnyApp& a, int i) { return a.NormComp(i)->Channel() == -1; };
  const auto diUnused = [](CAnyApp& a, int i) { return a.DI(i)->DISeqLine() == 1; };
  const Case cases[] = {
      {"NormComp(51)", [](CAnyApp& a) { a.SetUnusedNormComp(51); }, normUnused, 100, 51},
      {"NormComp()", [](CAnyApp& a) { a.SetUnusedNormComp(); }, normUnused, 100, 1},
      {"NormComp(100)", [](CAnyApp& a) { a.SetUnusedNormComp(100); }, normUnused, 100, 100},
      {"NormComp(0)", [](CAnyApp& a) { a.SetUnusedNormComp(0); }, normUnused, 100, 0},
      {"NormComp(101)", [](CAnyApp& a) { a.SetUnusedNormComp(101); }, normUnused, 100, 0},
      {"DI(10)", [](CAnyApp& a) { a.SetUnusedDI(10); }, diUnused, 16, 10},
      {"DI(17)", [](CAnyApp& a) { a.SetUnusedDI(17); }, diUnused, 16, 0},
      {"TXEvents(6)", [](CAnyApp& a) { a.SetUnusedTXEvents(6); },
       [](CAnyApp& a, int i) { return a.TX(i)->EventID() == -1; }, 6, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CAnyApp app;
    c.act(app);
    // Checks both sides of the start index: for 51, record 50 must be unmarked and 51 to 100
    // marked. A start of 0 or one past the last record marks nothing.
    for (int i = 1; i <= c.size; ++i) EXPECT_EQ(c.unused(app, i), c.from != 0 && i >= c.from) << i;
  }
}

TEST(AnyAppContainer, IsDataChangedAsksTheRecordsOnlyWithSubParts) {
  CAnyApp app;
  EXPECT_FALSE(app.IsDataChanged());
  app.LUI(30)->Scrollable(true);
  EXPECT_TRUE(app.IsDataChanged());
  EXPECT_FALSE(app.IsDataChanged(false));
  CAnyApp other;
  other.C6Value(0.5);
  EXPECT_TRUE(other.IsDataChanged(false));
  CAnyApp em;
  em.EMComp(100)->PkName("x");  // the extension record counts too
  EXPECT_TRUE(em.IsDataChanged());
}

TEST(AnyAppModule, TheLastTerminateReleasesTheSharedObjects) {
  // The module's objects and user count are shared by the whole process, so a user left by an
  // earlier test would keep the last TerminateModule below from being the last.
  ASSERT_EQ(AnyApp::UserCount(), 0);
  EXPECT_EQ(AnyApp::GetAnyApp(), nullptr);
  AnyApp::InitModule();
  const auto app = AnyApp::GetAnyApp();
  const auto results = AnyApp::GetSampleResults();
  const auto em = AnyApp::GetEMResults();
  const auto status = AnyApp::GetAnyAppStatus();
  ASSERT_TRUE(app && results && em && status);
  app->VerfTotalComp(3);
  // A second user raises the count and gets the same four objects; the first TerminateModule then
  // only lowers it, and the second lets the objects go.
  AnyApp::InitModule();
  EXPECT_EQ(AnyApp::GetAnyApp(), app);
  EXPECT_EQ(AnyApp::GetSampleResults(), results);
  EXPECT_EQ(AnyApp::GetEMResults(), em);
  EXPECT_EQ(AnyApp::GetAnyAppStatus(), status);
  AnyApp::TerminateModule();
  EXPECT_EQ(AnyApp::GetAnyApp(), app);
  AnyApp::TerminateModule();
  EXPECT_EQ(AnyApp::GetAnyApp(), nullptr);
  EXPECT_EQ(AnyApp::GetAnyAppStatus(), nullptr);
  EXPECT_EQ(app->VerfTotalComp(), 3);  // a client's reference keeps its object
  EXPECT_EQ(AnyApp::UserCount(), 0);
}

}  // namespace
