// The generated ISO 6976-2016 templates read back with the application file reader, and the loader
// reading one of them for real into the module's application object.
#include "AnyAppModule.h"
#include "AppFile.h"
#include "CalorificPresenter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace workbench::gasquality {
namespace {

namespace fs = std::filesystem;

// Reads the whole file in binary mode, so zero bytes and line ends come through unchanged and two
// files can be compared byte for byte. A file that cannot be opened gives an empty string, not an
// error.
std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// app_ refers to the object that OpenAppMethod reads into, so a test checks a read by looking at
// app_ afterwards. The module is initialised and terminated around each test, which keeps one
// test's values out of the next.
class Iso2016Templates : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("iso2016-templates-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "app");
    AnyApp::InitModule();
    app_ = AnyApp::GetAnyApp();
  }
  void TearDown() override {
    AnyApp::TerminateModule();
    fs::remove_all(root_);
  }
  // The loader on the real reader; the question is answered Yes.
  TemplatePorts ports() {
    // The recording lambdas hold a pointer to the fixture, so the ports must not be used after the
    // test ends. A test sees what the loader did in current_ and reported_.
    TemplatePorts p;
    p.ask = [](const std::string&) { return true; };
    p.open = [](const std::string& f, std::string& msg) { return AnyApp::OpenAppMethod(f, msg); };
    p.setCurrentApplicationFile = [this](const std::string& f) { current_ = f; };
    p.clearAllModified = [] {};
    p.report = [this](const std::string& m) { reported_.push_back(m); };
    return p;
  }
  fs::path root_;
  ComRef<CAnyApp> app_;
  std::string current_;
  std::vector<std::string> reported_;
};

TEST_F(Iso2016Templates, EveryFileHoldsItsTemperaturesAndThirteenComponents) {
  // File name, combustion and reference temperature, methane's SF and molar Hs at them.
  struct Case {
    const char* file;
    double t1, t2, sf, hsMol;
  };
  // The name gives combustion, then reference temperature in Celsius, and the fields hold kelvin:
  // 25-20 is 298.15 and 293.15. In these rows SF follows the reference temperature, so 0-0 and
  // 15-0 share 0.04886, while their Hs differs with the combustion temperature.
  const Case cases[] = {
      {"ISO2016 0-0.kapp", 273.15, 273.15, 0.04886, 892.92},
      {"ISO2016 15.55-15.55.kapp", 288.70, 288.70, 0.04437, 891.46},
      {"ISO2016 25-20.kapp", 298.15, 293.15, 0.04317, 890.58},
      {"ISO2016 15-0.kapp", 288.15, 273.15, 0.04886, 891.51},
  };
  // Five by four indexes give twenty names whose files must exist; the loop below opens four files
  // in full.
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(fs::exists(fs::path(ISO2016_TEMPLATE_DIR) / Iso2016TemplateName(c, r)));
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    std::string file = std::string(ISO2016_TEMPLATE_DIR) + "/" + k.file, message;
    // app_ is reused from file to file, so a failed read must end the test here. Otherwise the
    // checks below could look at the previous file's values.
    ASSERT_EQ(AnyApp::OpenAppMethod(file, message), 0) << message;
    EXPECT_EQ(app_->EM()->MethodMode(), kIso2016);
    EXPECT_DOUBLE_EQ(app_->EM()->CombustionTemp(), k.t1);
    EXPECT_DOUBLE_EQ(app_->EM()->RefTemp(), k.t2);
    EXPECT_EQ(app_->MetTotalComps(), 13);
    EXPECT_EQ(app_->EMComp(1)->PkName(), "C1");
    EXPECT_EQ(app_->EMComp(1)->revision(), 1);
    EXPECT_DOUBLE_EQ(app_->EMComp(1)->SF_iso(), k.sf);
    EXPECT_DOUBLE_EQ(app_->EMComp(1)->Hs_mol_iso(), k.hsMol);
    EXPECT_EQ(app_->EMComp(1)->Bj(), 4);
    EXPECT_EQ(app_->EMComp(13)->PkName(), "CO2");
    EXPECT_EQ(app_->NormComp(13)->PkName(), "CO2");
    // Slot 14 is one past the thirteen components and must be unused, which an index of 0 or less
    // shows.
    EXPECT_LE(app_->EMComp(14)->Index(), 0);
    EXPECT_FALSE(EmRecordsOutOfStep(*app_));
  }
}

// The application wizard's templates built beside them: each with its method, conditions and the
// constants of its standard in that method's fields (methane's, and carbon dioxide's SF).
TEST_F(Iso2016Templates, TheWizardsTemplatesHoldTheirMethodConditionsAndConstants) {
  // A co2Sf of 0.0 means that the value is not checked. For the GPA row t1 and t2 are not
  // compared, and sf and hs are held against the GPA fields instead of the ISO ones.
  struct Case {
    const char* file;
    std::int16_t method;
    double t1, t2, sf, hs, co2Sf;
  };
  const Case cases[] = {
      {"ISO 0-0.kapp", kIso1995, 273.15, 273.15, 0.049, 39.83965934, 0.0},
      {"ISO 15-0.kapp", kIso1995, 288.15, 273.15, 0.049, 39.77675251, 0.0},
      {"ISO 15-15.kapp", kIso1995, 288.15, 288.15, 0.0447, 37.7061251, 0.0748},
      {"ISO 20-20.kapp", kIso1995, 293.15, 293.15, 0.0436, 37.04346676, 0.0},
      {"ISO 25-0.kapp", kIso1995, 298.15, 273.15, 0.049, 39.73526076, 0.0},
      {"ISO 25-20.kapp", kIso1995, 298.15, 293.15, 0.0436, 37.02434411, 0.0},
      {"GPA 14.696 Psi.kapp", kGpa2172, 0, 0, 0.0116, 1010, 0.0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    std::string file = std::string(ISO2016_TEMPLATE_DIR) + "/" + k.file, message;
    ASSERT_EQ(AnyApp::OpenAppMethod(file, message), 0) << message;
    const auto& em = *app_->EM();
    const auto& c1 = *app_->EMComp(1);
    EXPECT_EQ(em.MethodMode(), k.method);
    EXPECT_EQ(app_->MetTotalComps(), 13);
    EXPECT_EQ(c1.PkName(), "C1");
    EXPECT_EQ(app_->EMComp(13)->PkName(), "CO2");
    EXPECT_DOUBLE_EQ(c1.MW(), k.method == kGpa2172 ? 16.0425 : 16.043);
    if (k.method == kIso1995) {
      EXPECT_DOUBLE_EQ(em.CombustionTemp(), k.t1);
      EXPECT_DOUBLE_EQ(em.RefTemp(), k.t2);
      EXPECT_DOUBLE_EQ(c1.SF_iso(), k.sf);
      EXPECT_DOUBLE_EQ(c1.Hs_iso(), k.hs);
      // The net value is only bounded, not compared exactly: with a gross value of 39.83965934 it
      // must lie between about 31.87 and that gross value.
      EXPECT_GT(c1.Hi_iso(), 0.8 * k.hs);
      EXPECT_LT(c1.Hi_iso(), k.hs);
      if (k.co2Sf != 0.0) {
        EXPECT_DOUBLE_EQ(app_->EMComp(13)->SF_iso(), k.co2Sf);
      }
      EXPECT_EQ(c1.SF_gpa(), 0.0);
    } else {
      EXPECT_DOUBLE_EQ(em.BasePressure(), 14.696);
      EXPECT_DOUBLE_EQ(em.BaseTemp(), 60.0);
      EXPECT_DOUBLE_EQ(em.RefPressure(), 14.696);
      EXPECT_DOUBLE_EQ(c1.SF_gpa(), k.sf);
      EXPECT_DOUBLE_EQ(c1.Hv_gpa_gross(), k.hs);
      EXPECT_DOUBLE_EQ(c1.hv_gpa_net(), 909.4);
      EXPECT_EQ(c1.SF_astm(), 0.0);
      // The ISO files were read into the same object before, the last with an SF of 0.0436, so a
      // zero here also shows that reading the GPA file replaced that value.
      EXPECT_EQ(c1.SF_iso(), 0.0);
    }
  }
  for (const char* unbuilt : {"GOST 20-0.kapp", "GOST 20-20.kapp", "D3588.kapp"})
    EXPECT_FALSE(fs::exists(fs::path(ISO2016_TEMPLATE_DIR) / unbuilt)) << unbuilt;
}

TEST_F(Iso2016Templates, LoaderCopiesTheShippedFileAndReadsIt) {
  // The method and the two temperatures lead to the file ISO2016 25-20.kapp. They are set before
  // Fill because the loader is handed the presenter, not the application object.
  app_->EM()->MethodMode(kIso2016);
  app_->EM()->CombustionTemp(298.15);
  app_->EM()->RefTemp(293.15);
  CalorificPresenter m(*app_, {}, false);
  m.Fill();
  // Both folder strings end in a slash, since the path expected below is folder and file name
  // joined with nothing between them.
  const std::string appFolder = (root_ / "app").string() + "/";
  const std::string install = fs::path(ISO2016_TEMPLATE_DIR).parent_path().string() + "/";
  ASSERT_TRUE(LoadStandardTemplate(m, appFolder, install, ports())) << (reported_.empty() ? "" : reported_[0]);
  EXPECT_EQ(current_, appFolder + "ISO2016 25-20.kapp");
  EXPECT_EQ(bytesOf(root_ / "app" / "ISO2016 25-20.kapp"),
            bytesOf(fs::path(ISO2016_TEMPLATE_DIR) / "ISO2016 25-20.kapp"));
  EXPECT_EQ(app_->MetTotalComps(), 13);
  EXPECT_EQ(app_->EMComp(2)->PkName(), "C2");
}

TEST_F(Iso2016Templates, ForeignOrShortFileUnderTheTemplatesNameIsRefusedAndChangesNothing) {
  // A method file's header, not an application file's; and the real template cut short.
  std::string foreign(58004, '\0');
  foreign[0] = 0x05;
  foreign[2] = '\xFF';
  foreign[3] = 0x7F;
  foreign[4] = 0x02;
  // The first 1000 bytes keep the true start of the template, so this case is refused for its
  // missing rest, not for a wrong header.
  const std::string shortFile = bytesOf(fs::path(ISO2016_TEMPLATE_DIR) / "ISO2016 25-20.kapp").substr(0, 1000);
  for (const std::string& content : {foreign, shortFile}) {
    SCOPED_TRACE(content.size());
    app_->EM()->MethodMode(kIso2016);
    app_->EM()->CombustionTemp(298.15);
    app_->EM()->RefTemp(293.15);
    // Two components differ from the template's thirteen, so a refused file that was partly taken
    // over would show in the count.
    app_->MetTotalComps(2);
    CalorificPresenter m(*app_, {}, false);
    m.Fill();
    const std::string appFolder = (root_ / "app").string() + "/";
    // The stream is a temporary that closes at the end of this statement, so the whole content is
    // on disk before the loader looks at it.
    std::ofstream(root_ / "app" / "ISO2016 25-20.kapp", std::ios::binary | std::ios::trunc) << content;
    current_ = "old.kapp";
    reported_.clear();
    EXPECT_FALSE(LoadStandardTemplate(m, appFolder, std::string(ISO2016_TEMPLATE_DIR) + "/../", ports()));
    EXPECT_EQ(current_, "old.kapp");
    EXPECT_EQ(reported_.size(), 1u);
    EXPECT_EQ(app_->MetTotalComps(), 2);
    EXPECT_EQ(app_->EM()->CombustionTemp(), 298.15);
    // The refused file stays as it was: it is neither deleted nor overwritten with the shipped
    // template.
    EXPECT_EQ(bytesOf(root_ / "app" / "ISO2016 25-20.kapp"), content);
  }
}

}  // namespace
}  // namespace workbench::gasquality
