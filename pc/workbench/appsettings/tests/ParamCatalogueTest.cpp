// The parameter catalogue on a real instrument root: the counts the windows rely on under the four
// firmware and calculation-method combinations, the checks asked anew at every call, stored numbers
// that a list lacks, and counts from a file that lie beyond the tables. Every entry's text is
// compared with the golden lists by param_catalogue_golden.py.
#include "IInstrument.h"
#include "NumberedList.h"
#include "ParamCatalogue.h"

#include <gtest/gtest.h>

using workbench::appsettings::FillParamList;
using workbench::appsettings::ParamWindow;

namespace {

constexpr double kNoMassMolar = 3.3027950, kMassMolar = 4.0030241, kIso2016 = 4.0331200;

class Catalogue : public ::testing::Test {
 protected:
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  workbench::appsettings::InstrumentCatalogueSource source_{*root_};
  void firmware(double number) { root_->DConfig()->InstrInfo()->MPUFirmware(number); }
  void calc(std::uint8_t method) { root_->DAppEmRslt()->CalcMethod(method); }
  std::size_t count(ParamWindow window, std::int16_t type) { return FillParamList(window, type, source_).size(); }
};

}  // namespace

TEST_F(Catalogue, TypeListsOfTheThreeWindows) {
  EXPECT_EQ(12u, workbench::appsettings::ParamTypeEntries(ParamWindow::Alarm).size());
  EXPECT_EQ(7u, workbench::appsettings::ParamTypeEntries(ParamWindow::Verification).size());
  EXPECT_EQ(9u, workbench::appsettings::ParamTypeEntries(ParamWindow::AnalogOutput).size());
  EXPECT_EQ("11. Verification Failure", workbench::appsettings::ParamTypeEntries(ParamWindow::AnalogOutput).back());
}

TEST_F(Catalogue, CountsUnderFirmwareAndMethod) {
  struct Case {
    double firmware;
    std::uint8_t calc;
    std::int16_t type;
    std::size_t alarm, verification, output;
  };
  const Case cases[] = {
      {kNoMassMolar, 3, 3, 25, 26, 24},  {kNoMassMolar, 3, 6, 9, 9, 9},   {kMassMolar, 3, 6, 33, 33, 33},
      {kIso2016, 0, 6, 37, 37, 37},      {kNoMassMolar, 3, 7, 13, 13, 13}, {kMassMolar, 3, 7, 59, 59, 59},
      {kIso2016, 7, 7, 50, 50, 50},      {kIso2016, 3, 4, 5, 1, 1},        {kIso2016, 3, 11, 1, 1, 2},
      {kIso2016, 3, -1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.firmware << " method " << int(c.calc) << " type " << c.type);
    firmware(c.firmware);
    calc(c.calc);
    EXPECT_EQ(c.alarm, count(ParamWindow::Alarm, c.type));
    EXPECT_EQ(c.verification, count(ParamWindow::Verification, c.type));
    EXPECT_EQ(c.output, count(ParamWindow::AnalogOutput, c.type));
  }
}

// No answer is kept: the firmware and the method changed between two calls change the next list.
TEST_F(Catalogue, ChecksAreAskedAnewAtEveryCall) {
  firmware(kNoMassMolar);
  EXPECT_EQ("4. Dry.Wobbe index", FillParamList(ParamWindow::Alarm, 6, source_)[4]);
  firmware(kMassMolar);
  EXPECT_EQ("4. Dry.Rel.Dens.Real", FillParamList(ParamWindow::Alarm, 6, source_)[4]);
  EXPECT_EQ(33u, count(ParamWindow::Alarm, 6));
  firmware(kIso2016);
  EXPECT_EQ(37u, count(ParamWindow::Alarm, 6));
  calc(3);
  EXPECT_EQ(59u, count(ParamWindow::Verification, 7));
  calc(1);
  EXPECT_EQ(50u, count(ParamWindow::Verification, 7));
}

// A stored number that the list lacks shows as the first entry: CompID 10 of type 7 off ASTM.
TEST_F(Catalogue, StoredNumberMissingFromTheListShowsTheFirstEntry) {
  firmware(kIso2016);
  calc(1);
  const auto list = FillParamList(ParamWindow::Alarm, 7, source_);
  EXPECT_EQ("0. None", list[static_cast<std::size_t>(workbench::grid::FindEntry(list, 10))]);
  EXPECT_EQ("11. Act.hv.ideal", list[static_cast<std::size_t>(workbench::grid::FindEntry(list, 11))]);
  calc(3);
  const auto astm = FillParamList(ParamWindow::Alarm, 7, source_);
  EXPECT_EQ("10. Act.Hmolar", astm[static_cast<std::size_t>(workbench::grid::FindEntry(astm, 10))]);
}

// A component count from a file beyond the 100 records lists the 100 records and addresses no more;
// a negative one lists none.
TEST_F(Catalogue, ComponentCountBeyondTheTable) {
  const auto app = root_->DAppl();
  struct Case {
    std::int16_t stored;
    std::size_t entries;
  };
  for (const Case c : {Case{100, 101}, Case{150, 101}, Case{-3, 1}, Case{0, 1}}) {
    app->MetTotalComps(c.stored);
    EXPECT_EQ(c.entries, count(ParamWindow::Verification, 2)) << c.stored;
  }
  app->NormComp(1)->PkName("");
  app->NormComp(1)->Channel(2);
  app->MetTotalComps(1);
  EXPECT_EQ("1.  (chan 2)", FillParamList(ParamWindow::Alarm, 1, source_)[1]);
  EXPECT_EQ("1.  (Chan 2)", FillParamList(ParamWindow::AnalogOutput, 2, source_)[1]);
}
