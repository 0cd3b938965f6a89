// The energy-metering cycle, its ISO 6976 and GOST steps, the settings and the result readers. The
// values against the standard are checked by emcalc_reference.py; these tests check the cycle's rules.
#include <cmath>
#include <limits>

#include "AnyAppFixture.h"
#include "EmCalcRun.h"
#include "EnergyMetering.h"

namespace anyapptest {
namespace {

// Drives the energy-metering state machines with hand-made rows and peaks and compares the result
// readers with formulas written out in the tests. Most tests choose a method, fill the rows,
// replace the normalised peaks, then run cycle(), which sends the request and works through the
// event queues until they are empty. All of this acts on the one analyser of the fixture, so
// settings stay from one cycle to the next within a test. The GPA and ASTM tests reuse the same
// helpers with their own rows, and the last test goes through integration and normalisation
// instead.
struct Peak {
  i_t normIndex;  // -1: no method component
  double normConc;
};

struct Row {
  // Matches the normIndex of a peak; the air and water rows use 0, which none of the peaks here
  // has.
  i_t normIndex;
  // Everything defaults to zero, so a test names only the constants it depends on.
  double mw = 0, sf = 0, hs = 0, hi = 0, hsMol = 0, hiMol = 0, density = 0;
  i_t hAtoms = 0;
  bool air = false, water = false;
};

class EnergyMeteringTest : public AnyAppTest {
 protected:
  // Builds the table from nothing. Setting the total to 0 drops the old rows, then the first write
  // to row n, one above the current count, appends it. The rows must therefore be written in the
  // order 1, 2, 3.
  static void rows(const std::vector<Row>& rs) {
    // A failed ASSERT leaves only this helper and not the calling test, which then goes on with an
    // incomplete table.
    ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(0));
    i_t n = 0;
    for (const Row& r : rs) {
      ++n;
      ASSERT_TRUE(ANYAPP_EM_CONSTS_op_WriteEM_IndexNormMet(n, r.normIndex));
      ANYAPP_EM_CONSTS_op_WriteEM_MW(n, r.mw);
      ANYAPP_EM_CONSTS_op_WriteISO_SF(n, r.sf);
      ANYAPP_EM_CONSTS_op_WriteISO_Hs(n, r.hs);
      ANYAPP_EM_CONSTS_op_WriteISO_Hi(n, r.hi);
      ANYAPP_EM_CONSTS_op_WriteISO_Hs_mol(n, r.hsMol);
      ANYAPP_EM_CONSTS_op_WriteISO_Hi_mol(n, r.hiMol);
      ANYAPP_EM_CONSTS_op_WriteISO_Density(n, r.density);
      ANYAPP_EM_CONSTS_op_WriteISO_BJ(n, r.hAtoms);
      ANYAPP_EM_CONSTS_op_WriteEM_IsAir(n, r.air ? 1.0 : 0.0);
      ANYAPP_EM_CONSTS_op_WriteEM_IsWater(n, r.water ? 1 : 0);
    }
  }

  static void peaks(const std::vector<Peak>& ps) {
    ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
    // The callback deletes the instance it is given, so this relies on the iteration allowing
    // that. The link to the normalisation result is cut first, so that the result does not keep a
    // peak that is gone.
    ANYAPP_ForEachInstance<ANYAPP_UNNORMPKRSLT>(ANYAPP_UNNORMPKRSLT_CLASS, [rslt](ANYAPP_UNNORMPKRSLT* p) {
      ANYAPP_UNNORMPKRSLT_R29_Unlink_Uses(rslt, p);
      ANYAPP_Delete(p, ANYAPP_UNNORMPKRSLT_CLASS);
    });
    // The count returns to zero together with the peaks, so that it agrees with the linked results
    // when the new ones are added.
    rslt->TotalPeaks = 0;
    for (const Peak& p : ps) {
      ANYAPP_UNNORMPKRSLT* r = ANYAPP_NORMRSLT_NewPeakResult(rslt);
      r->PeakIndexInNormMet = p.normIndex;
      // The concentration is in percent; the cycle turns 85.0 into a mole fraction of 0.85.
      r->NormConc = p.normConc;
    }
  }

  // One energy-metering cycle, run to its end; the normalisation result's answers are counted.
  int cycle(int requests = 1) {
    // All requests are queued before the first event is dispatched, so with two requests the
    // second is already waiting while the first cycle runs.
    for (int i = 0; i < requests; ++i) {
      Escher_SendEvent(Escher_NewxtUMLEvent(ANYAPP_NormRslt()->EMRSLT_R31_Uses, &ANYAPP_EMRSLTevent1c));
    }
    int answers = 0;
    // Events that an instance sends to itself go before all others, as xtUML requires. The other
    // queue is asked only when the self queue is empty, and the loop ends when both are.
    while (Escher_xtUMLEvent_t* e = [] {
      Escher_xtUMLEvent_t* ev = DequeueOoaSelfEvent(0);
      return ev != nullptr ? ev : DequeueOoaNonSelfEvent(0);
    }()) {
      // The answer has to be counted before the dispatch, which frees the event.
      if (e->object_instance == ANYAPP_NormRslt() && e->event_number == NORMRSLT_EV_EM_DONE) ++answers;
      Escher_DispatchAndFree(e);
    }
    // With both queues empty the state machine must be back in state 1; anything else means that
    // the cycle stopped halfway.
    EXPECT_EQ(em()->current_state, 1);
    return answers;
  }

  static ANYAPP_EMRSLT* em() { return ANYAPP_NormRslt()->EMRSLT_R31_Uses; }
  static ANYAPP_WATAIR* watair() { return em()->WATAIR_R206_Is_used_by; }

  // One component, x = 1, SF 0.1; metering and combustion temperatures as stored.
  static void singleGas(double refT, double combT = 25.0) {
    ANYAPP_EM_METBRG_op_WriteISORefTemperature(refT);
    ANYAPP_EM_METBRG_op_WriteISOCombustionTemperature(combT);
    ANYAPP_EM_METBRG_op_WriteISOZAir(0.9996);
    // 2.0 differs from the 1.68 that the 1995 method reports outside its temperature windows, so a
    // test can tell which of the two was used.
    ANYAPP_EM_METBRG_op_WriteISOSaturatedWaterConc(2.0);
    // With x = 1 and a summation factor of 0.1 the ISO compression factor is 1 - 0.1 * 0.1 = 0.99,
    // the figure that the tests below write out.
    Row gas{1};
    gas.mw = 16.0;
    gas.sf = 0.1;
    gas.hs = 40.0;
    gas.hi = 36.0;
    gas.hsMol = 1000.0;
    gas.hiMol = 900.0;
    gas.density = 0.7;
    gas.hAtoms = 4;
    // The rows are rebuilt on each call, so a test that wants another constant must write it after
    // singleGas().
    rows({gas});
    peaks({{1, 100.0}});
  }
};

TEST_F(EnergyMeteringTest, FreshAnalyserHasDefaultSettingsAndNoResults) {
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMCalcMet(), SYS_EM_CALC_METHOD_EM_ISO_e);
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMCalorieUnits(), SYS_CALORIE_UNITS_MJ_M3_e);
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMCalorieUnits_GPA(), SYS_CALORIE_UNITS_BTU_FT3_e);
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMCalorieUnits_GPA_mass(), SYS_CALORIE_UNITS_BTU_LBM_e);
  // Zero and not the 25.0 of ANYAPP_EM_METBRG_SetDefaultMethod: a fresh analyser has its method
  // and units chosen, but the default values are not loaded.
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadISORefTemperature(), 0.0);
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadGPABasePressure(), 0.0);
// The list macro expands this once for each real result, so a result added to the list is checked
// here without further work. CLASS and FIELD are not needed.
#define EXPECT_ZERO(NAME, CLASS, FIELD) EXPECT_EQ(ANYAPP_EM_RSLT_op_Read##NAME(), 0.0) << #NAME;
  ANYAPP_EM_RSLT_REALS(EXPECT_ZERO)
#undef EXPECT_ZERO
}

TEST_F(EnergyMeteringTest, ConversionFactorsFollowTheirSiDefinitions) {
  struct Case {
    i_t type;
    SYS_CALORIE_UNITS_t unit;
    double factor;
  };
  // One foot is 0.3048 m, so a cubic metre holds about 35.3147 cubic feet; a value per cubic foot
  // is multiplied by this to give the value per cubic metre.
  const double ft3PerM3 = 1.0 / (0.3048 * 0.3048 * 0.3048);
  const Case cases[] = {
      {1, SYS_CALORIE_UNITS_MJ_M3_e, 1.0},           {1, SYS_CALORIE_UNITS_KJ_M3_e, 1000.0},
      {1, SYS_CALORIE_UNITS_KWH_M3_e, 1.0 / 3.6},    {1, SYS_CALORIE_UNITS_KCAL_M3_e, 1e6 / 4184.0},
      {1, SYS_CALORIE_UNITS_BTU_SCF_e, 26.84875658}, {1, SYS_CALORIE_UNITS_BTU_FT3_e, 1.0},
      {2, SYS_CALORIE_UNITS_BTU_FT3_e, 1.0},         {2, SYS_CALORIE_UNITS_BTU_M3_e, ft3PerM3},
      {2, SYS_CALORIE_UNITS_MMBTU_FT3_e, 1e-6},      {2, SYS_CALORIE_UNITS_MMBTU_M3_e, ft3PerM3 * 1e-6},
      {2, SYS_CALORIE_UNITS_MJ_M3_GPA_e, 1.0 / 26.8391466},
      {3, SYS_CALORIE_UNITS_BTU_LBM_e, 1.0},         {3, SYS_CALORIE_UNITS_MJ_KG_e, 0.0023259761269100003},
      {4, SYS_CALORIE_UNITS_MJ_M3_e, 1.0},
  };
  ANYAPP_EMMET* met = ANYAPP_EmMet();
  for (const Case& c : cases) {
    // All three unit settings get the unit of the case, so the case holds whichever of them its
    // type reads.
    met->CalorieUnits = met->CalorieUnits_gpa = met->CalorieUnits_gpa_mass = c.unit;
    // The tolerance is relative, because the factors range from 1e-6 to 1000 and a fixed 1e-9
    // would say little about the smallest.
    EXPECT_NEAR(ANYAPP_INTBRG_op_GetEMConvFactor(c.type), c.factor, 1e-9 * c.factor) << c.type << "/" << c.unit;
  }
}

TEST_F(EnergyMeteringTest, ConstantWritersAppendOnlyTheNextRowAndRefuseNonFiniteValues) {
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(3));
  // With three rows, row 7 would leave a gap and is refused without changing the count; row 4 is
  // the next one and is appended by the write itself.
  EXPECT_FALSE(ANYAPP_EM_CONSTS_op_WriteEM_MW(7, 16.043));
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMTotalComponents(), 3);
  EXPECT_TRUE(ANYAPP_EM_CONSTS_op_WriteEM_MW(4, 16.043));
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMTotalComponents(), 4);
  EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_MW(4), 16.043);
  // A row that does not exist reads -1, which keeps it apart from an existing row whose constant
  // is 0.
  EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_MW(7), -1.0);
  EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadISO_BJ(7), -1);
  // Not-a-number and infinity are refused for row constants and settings alike, as either would
  // spread through the sums of a cycle.
  EXPECT_FALSE(ANYAPP_EM_CONSTS_op_WriteISO_SF(1, std::nan("")));
  EXPECT_FALSE(ANYAPP_EM_CONSTS_op_WriteISO_SF(1, std::numeric_limits<double>::infinity()));
  EXPECT_FALSE(ANYAPP_EM_METBRG_op_WriteISOZAir(std::nan("")));
  EXPECT_TRUE(ANYAPP_EM_METBRG_op_WriteISOZAir(0.99941));
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadISOZAir(), 0.99941);

  struct Flag {
    double air;
    i_t water;
    i_t airRead, waterRead;
  };
  // Only exactly 1 sets a flag. The first case sets both, so the second also shows that 0.5 and 2
  // clear a flag that was set and are not ignored.
  for (const Flag& f : {Flag{1.0, 1, 1, 1}, Flag{0.5, 2, 0, 0}, Flag{2.0, 0, 0, 0}}) {
    ANYAPP_EM_CONSTS_op_WriteEM_IsAir(1, f.air);
    ANYAPP_EM_CONSTS_op_WriteEM_IsWater(1, f.water);
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_IsAir(1), f.airRead) << f.air;
    EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_IsWater(1), f.waterRead) << f.water;
  }
}

TEST_F(EnergyMeteringTest, TotalComponentsTrimsAndRefills) {
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(5));
  ANYAPP_EM_CONSTS_op_WriteEM_MW(2, 30.07);
  ANYAPP_EM_CONSTS_op_WriteEM_MW(3, 44.097);
  // Trimming to two rows deletes row 3 for good: after the total is raised to 6, row 2 still has
  // 30.07, while row 3 is a new row with 0.0 and not 44.097.
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(2));
  EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_MW(3), -1.0);
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(6));
  EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_MW(2), 30.07);
  EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_MW(3), 0.0);
  EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_IndexNormMet(6), 0);
  // The total may be 0 to 100; a value outside that range is refused and leaves the six rows as
  // they are.
  EXPECT_FALSE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(101));
  EXPECT_FALSE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(-1));
  EXPECT_EQ(ANYAPP_EM_METBRG_op_ReadEMTotalComponents(), 6);
  EXPECT_TRUE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(100));
  // Zero is a valid total and removes every row, so even row 1 reads as missing.
  EXPECT_TRUE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(0));
  EXPECT_EQ(ANYAPP_EM_CONSTS_op_ReadEM_MW(1), -1.0);
}

TEST_F(EnergyMeteringTest, ComponentsOnlyFromPeaksWithAMethodComponent) {
  rows({{1}, {2}, {3}});
  // The second and fourth peaks have no method component, so they must give no component result
  // although they count as peaks.
  peaks({{1, 85.0}, {-1, 1.0}, {2, 10.0}, {-1, 1.0}, {3, 3.0}});
  EXPECT_EQ(cycle(), 1);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMTotalComps(), 3);
  // Subtype 2 gives the place of the peak among all five, so the skipped peaks leave gaps: 1, 3,
  // 5.
  const double pekr[] = {1, 3, 5};
  for (i_t n = 1; n <= 3; ++n) EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMPkParams(n, 2), pekr[n - 1]) << n;
  EXPECT_DOUBLE_EQ(ANYAPP_EM_RSLT_op_ReadEMPkParams(1, 3), 0.85);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMPkParams(3, 1), 3.0);
}

TEST_F(EnergyMeteringTest, NoMethodAnswersAtOnceAndRemovesTheResults) {
  singleGas(15.0);
  // The first cycle creates results, without which the removal checked below would prove nothing.
  ASSERT_EQ(cycle(), 1);
  ASSERT_GT(ANYAPP_EM_RSLT_op_ReadISOHs(), 0.0);
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_EM_NONE_e));
  // The request is still answered exactly once, though there is nothing to calculate, so the
  // normalisation result is not left waiting.
  EXPECT_EQ(cycle(), 1);
  EXPECT_EQ(ANYAPP_First(ANYAPP_ISORSLT_CLASS), nullptr);
  EXPECT_EQ(ANYAPP_First(ANYAPP_EMCOMPRSLT_CLASS), nullptr);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOHs(), 0.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMCompressibility(), 0.0);
  // The count still reads 1 although the component results are gone, so the read by index below
  // must cope with a missing result and give 0.
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMTotalComps(), 1);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMMWair(), 28.9626);  // the air data stay
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMPkParams(1, 3), 0.0);
}

TEST_F(EnergyMeteringTest, TwoQueuedRequestsGiveTwoCycles) {
  singleGas(15.0);
  // The second request must be kept while the first cycle is under way, and each must be answered
  // on its own.
  EXPECT_EQ(cycle(2), 2);
  ANYAPP_CFG* cfg = static_cast<ANYAPP_CFG*>(ANYAPP_First(ANYAPP_CFG_CLASS));
  ASSERT_NE(cfg, nullptr);
  EXPECT_EQ(cfg->DebugAnyAppState, 20501);
}

TEST_F(EnergyMeteringTest, LastLinkedAirRowWinsAndWaterOverridesFollowThePositiveRule) {
  // Index 0 belongs to no peak: these rows supply only air and water data and take no part in a
  // composition.
  Row air1{0}, air2{0}, water{0};
  air1.air = air2.air = true;
  air1.mw = 28.0;
  air1.sf = 0.01;
  air2.mw = 29.0;
  air2.sf = 0.02;
  water.water = true;
  water.mw = 18.0;
  water.hs = 0.0;  // keeps the previous Hv_Water
  water.hi = 0.0;  // hv_Water takes it anyway
  rows({air1, air2, water});
  // An empty composition is enough, since only the air and water data are looked at.
  peaks({});
  watair();  // created by the first cycle
  cycle();
  ANYAPP_WATAIR* wa = watair();
  ASSERT_NE(wa, nullptr);
  // Both air rows are flagged and the later one counts, so 29.0 and 0.02 are expected and not 28.0
  // and 0.01.
  EXPECT_EQ(wa->MW_Air, 29.0);
  EXPECT_EQ(wa->SF_Air, 0.02);
  EXPECT_EQ(wa->MW_Water, 18.0);
  // The water row leaves its summation factor at 0, which is not positive and so does not replace
  // the built-in 0.2646.
  EXPECT_EQ(wa->SF_Water, 0.2646);
  // Both values are set by hand to something that neither the row nor the defaults contain, so the
  // next cycle shows which one is kept and which is overwritten with the row's 0.
  wa->Hv_Water = 1.5;
  wa->hv_Water = 1.2;
  cycle();
  // The pointer from before the second cycle is used again, so the cycle must update this instance
  // and not replace it.
  EXPECT_EQ(wa->Hv_Water, 1.5);
  EXPECT_EQ(wa->hv_Water, 0.0);
}

// 1995 edition: the air-density windows in both temperature forms.
TEST_F(EnergyMeteringTest, AirDensityWindowByReferenceTemperature) {
  struct Case {
    double refT;
    double rhoAir;  // 0: outside every window
  };
  // Each window appears once in kelvin and once in degrees Celsius, such as 288.15 and 15.0. 25
  // degC has no air density in this edition, and 274.0 shows that the window around 273.15 K ends
  // before that.
  const Case cases[] = {{273.15, 1.29292283}, {0.0, 1.29292283},   {288.15, 1.22540971}, {15.0, 1.22540971},
                        {20.0, 1.20444873},   {293.15, 1.20444873}, {298.15, 0.0},        {25.0, 0.0},
                        {274.0, 0.0},         {200.0, 0.0}};
  for (const Case& c : cases) {
    singleGas(c.refT);
    cycle();
    const double z = 0.99;
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadEMCompressibility(), z, 1e-15);
    // 16 / 28.9626 * 0.9996 / 0.99 is about 0.55779. No air density enters, so the relative
    // density is the same inside and outside the windows.
    const double relDensR = 16.0 / 28.9626 * 0.9996 / z;
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadISORelDensity(), relDensR, 1e-12) << c.refT;
    if (c.rhoAir > 0.0) {
      // Inside a window the density comes from the air density: at 15 degC, 0.55222 * 1.22541 is
      // about 0.67669, and not the 0.7 of the row.
      EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadISOAbsDensityIdeal(), 16.0 / 28.9626 * c.rhoAir * 0.9996, 1e-12) << c.refT;
      EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadISOAbsDensity(), relDensR * c.rhoAir, 1e-12) << c.refT;
      EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadSatuWatMole(), 2.0) << c.refT;
      EXPECT_GT(ANYAPP_EM_RSLT_op_ReadISOSatuAbsDensityIdeal(), 0.0);
    } else {
      // Without an air density the row's own density is used, 0.7 ideal and 0.7 / 0.99 real; the
      // water-saturated densities have no such substitute and stay 0.
      EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadISOAbsDensityIdeal(), 0.7, 1e-15) << c.refT;
      EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadISOAbsDensity(), 0.7 / z, 1e-15) << c.refT;
      // The stored 2.0 is not used here, 1.68 takes its place.
      EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadSatuWatMole(), 1.68) << c.refT;
      EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOSatuAbsDensityIdeal(), 0.0) << c.refT;
      EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOSatuAbsDensityReal(), 0.0) << c.refT;
    }
  }
}

TEST_F(EnergyMeteringTest, SummationFactorOfOneOrMoreGivesNoRealValues) {
  for (double sf : {1.0, 1.2}) {
    singleGas(15.0);
    // Z is 1 - sf * sf, so 1.0 gives 0 and 1.2 gives -0.44. Real values are divided by Z, so a Z
    // of zero or below must leave them at 0.
    ANYAPP_EM_CONSTS_op_WriteISO_SF(1, sf);
    cycle();
    EXPECT_LE(ANYAPP_EM_RSLT_op_ReadEMCompressibility(), 0.0);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOHs(), 0.0);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISORelDensity(), 0.0);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMWobbe(), 0.0);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOSatuHsReal(), 0.0);
    // The ideal heating value does not need Z and is still given.
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOHsIdeal(), 40.0);
  }
}

// 2016 edition: L0 by combustion temperature, both forms; V0 from the metering temperature.
TEST_F(EnergyMeteringTest, WaterEnthalpyAndMolarVolumeByTemperature) {
  struct Case {
    double combT, refT;
    double l0, kelvin;
  };
  // 45.064 belongs to 0 degC and is also what a temperature without an entry gets: 100.0 does, and
  // so does 288.5, which lies between 288.15 and 288.7 K. The reference temperature is taken as
  // kelvin or Celsius by its size, so 15.0 and 288.15 mean the same.
  const Case cases[] = {
      {288.5, 273.15, 45.064, 273.15}, {288.7, 273.15, 44.408, 273.15}, {298.15, 273.15, 44.013, 273.15},
      {15.55, 15.0, 44.408, 288.15},   {25.0, 25.0, 44.013, 298.15},     {0.0, 20.0, 45.064, 293.15},
      {15.0, 20.0, 44.431, 293.15},    {20.0, 0.0, 44.222, 273.15},      {100.0, 0.0, 45.064, 273.15},
  };
  // Choosing the method once is enough, because singleGas() leaves it alone.
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_EM_ISO_2016_e));
  for (const Case& c : cases) {
    singleGas(c.refT, c.combT);
    cycle();
    // Burning gives one water molecule for every two hydrogen atoms, so the four atoms take off 2
    // * L0: with 44.013 the result is 911.974. The row's own 900.0 is not used in this edition.
    const double hiMol = 1000.0 - 4 * c.l0 / 2.0;
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadISOHiMol(), hiMol, 1e-12) << c.combT;
    // The ideal molar volume is R * T / p in litres per mole, about 22.414 at 273.15 K. Kilojoules
    // per litre equal megajoules per cubic metre, so the ideal value is 1000 / 22.414, about
    // 44.615, and not the row's 40.0.
    const double k = c.kelvin * 8.3144621 / 101325 * 1000.0;
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadISOHsIdeal(), 1000.0 / k, 1e-12) << c.refT;
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadISOHiIdeal(), hiMol / k, 1e-12) << c.refT;
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadISOHs(), 1000.0 / (0.99 * k), 1e-12) << c.refT;
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadSatuWatMole(), 2.0);
  }
}

TEST_F(EnergyMeteringTest, MolarVolumeOfZeroOrBelowGivesNoVolumeValues) {
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_EM_ISO_2016_e));
  // -273.15 degC makes the molar volume exactly 0 and -300 makes it negative; whatever is divided
  // by it must stay 0.
  for (double refT : {-273.15, -300.0}) {
    singleGas(refT);
    cycle();
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOHsIdeal(), 0.0) << refT;
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOHs(), 0.0) << refT;
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOAbsDensity(), 0.0) << refT;
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOSatuHsIdeal(), 0.0) << refT;
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMWobbe(), 0.0) << refT;
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadISOHsMass(), 1000.0 / 16.0, 1e-12);  // not volume-based
  }
}

TEST_F(EnergyMeteringTest, KilojoulesMultiplyOnlyTheConvertedValues) {
  for (SYS_EM_CALC_METHOD_t method : {SYS_EM_CALC_METHOD_EM_ISO_e, SYS_EM_CALC_METHOD_EM_ISO_2016_e}) {
    ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(method));
    // The unit is set again on each pass, because the first pass leaves kilojoules behind.
    ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalorieUnits(SYS_CALORIE_UNITS_MJ_M3_e));
    singleGas(15.0, 15.0);
    cycle();
    // These are the values in megajoules; the second cycle runs on the same gas, so only the unit
    // can make a difference.
    const double hs = ANYAPP_EM_RSLT_op_ReadISOHs(), hsi = ANYAPP_EM_RSLT_op_ReadISOHiIdeal(),
                 w = ANYAPP_EM_RSLT_op_ReadEMWobbe(), sw = ANYAPP_EM_RSLT_op_ReadISOSatuWobbeInf(),
                 mol = ANYAPP_EM_RSLT_op_ReadISOHsMol(), mass = ANYAPP_EM_RSLT_op_ReadISOHsMass(),
                 dens = ANYAPP_EM_RSLT_op_ReadISOAbsDensity(), rel = ANYAPP_EM_RSLT_op_ReadISORelDensity(),
                 wi = ANYAPP_EM_RSLT_op_ReadISOWobbeSuperiorIdeal();
    ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalorieUnits(SYS_CALORIE_UNITS_KJ_M3_e));
    cycle();
    // Converted values may differ in the last bits, as the factor may enter at another point of
    // the calculation.
    EXPECT_DOUBLE_EQ(ANYAPP_EM_RSLT_op_ReadISOHs(), 1000.0 * hs);
    EXPECT_DOUBLE_EQ(ANYAPP_EM_RSLT_op_ReadISOHiIdeal(), 1000.0 * hsi);
    EXPECT_DOUBLE_EQ(ANYAPP_EM_RSLT_op_ReadEMWobbe(), 1000.0 * w);
    EXPECT_DOUBLE_EQ(ANYAPP_EM_RSLT_op_ReadISOSatuWobbeInf(), 1000.0 * sw);
    EXPECT_DOUBLE_EQ(ANYAPP_EM_RSLT_op_ReadISOWobbeSuperiorIdeal(), 1000.0 * wi);
    // Molar, mass and density values are not converted at all, so they must be identical and not
    // merely close.
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOHsMol(), mol);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOHsMass(), mass);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOAbsDensity(), dens);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISORelDensity(), rel);
  }
}

TEST_F(EnergyMeteringTest, GostUsesRelativeDensityAndNoCompressionFactor) {
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_EM_GOST_e));
  singleGas(20.0);
  // GOST reads this field as the relative density, not as kilograms per cubic metre. It is written
  // after singleGas(), which would put 0.7 back.
  ANYAPP_EM_CONSTS_op_WriteISO_Density(1, 0.554);
  cycle();
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMCompressibility(), 0.0);
  // Without a compression factor the real value is the ideal one unchanged, while values that
  // exist only as real ones stay 0.
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOHs(), ANYAPP_EM_RSLT_op_ReadISOHsIdeal());
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOAbsDensity(), 0.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMMolarMass(), 0.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISORelDensity(), 0.554);
  // 40 / sqrt(0.554) is about 53.74.
  EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadEMWobbe(), 40.0 / std::sqrt(0.554), 1e-12);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOSatuHsReal(), 0.0);
}

TEST_F(EnergyMeteringTest, Gost31369MethodsComputeAsIso1995) {
  singleGas(15.0);
  cycle();
  const double hs = ANYAPP_EM_RSLT_op_ReadISOHs(), dens = ANYAPP_EM_RSLT_op_ReadISOAbsDensity(),
               w = ANYAPP_EM_RSLT_op_ReadISOSatuWobbeInf();
  // Rows and peaks are left as they are and only the method changes, so the results must agree to
  // the last bit.
  for (SYS_EM_CALC_METHOD_t m : {SYS_EM_CALC_METHOD_EM_GOST_31369_e, SYS_EM_CALC_METHOD_EM_GOST_31369_AREA_CORRECTION_e}) {
    ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(m));
    cycle();
    // The active method names the one chosen and not the ISO 1995 method whose steps it shares.
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMActiveMethod(), m);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOHs(), hs);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOAbsDensity(), dens);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadISOSatuWobbeInf(), w);
  }
}

TEST_F(EnergyMeteringTest, PeakParametersByIndexAndSubtype) {
  singleGas(15.0);
  cycle();
  // Subtype 8 gives the row's heating value, 40.0, at x = 1. An index or subtype outside the range
  // reads 0 and does not fail.
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMPkParams(1, 8), 40.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMPkParams(1, 11), 0.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMPkParams(0, 3), 0.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMPkParams(1, 13), 0.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMDryZmix(), ANYAPP_EM_RSLT_op_ReadEMCompressibility());
}

TEST_F(EnergyMeteringTest, SwitchingToIsoRemovesTheGpaResult) {
  singleGas(15.0);
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_EM_GPA_e));
  cycle();
  // Results exist only for the kind of method that ran last: the GPA cycle creates its own and the
  // next ISO cycle must remove it again.
  ASSERT_NE(ANYAPP_First(ANYAPP_BTURSLT_CLASS), nullptr);
  // GPA uses 28.9625 for the molar mass of air, where the ISO cycles above use 28.9626.
  EXPECT_EQ(watair()->MW_Air, 28.9625);
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_EM_ISO_e));
  cycle();
  EXPECT_EQ(ANYAPP_First(ANYAPP_BTURSLT_CLASS), nullptr);
  EXPECT_NE(ANYAPP_First(ANYAPP_ISORSLT_CLASS), nullptr);
}


// ---- GPA and ASTM ------------------------------------------------------------------------------
struct BtuRow {
  i_t normIndex;
  // Except for the molar values, each constant goes to the GPA or the ASTM field of the row,
  // depending on the method; hvMol and hvNetMol have an ASTM field only.
  double mw = 0, sf = 0, hv = 0, hvNet = 0, hvMass = 0, hvNetMass = 0, hvMol = 0, hvNetMol = 0, volumeFactor = 0;
  bool water = false;
};

// Adds rows and settings for GPA and ASTM to the helpers above; peaks() and cycle() are used
// unchanged. A test that needs analysed water calls method() before btuGas().
class BtuTest : public EnergyMeteringTest {
 protected:
  // The method's rows (GPA or ASTM twins), its data (Pref 14.696, Tb 60) and the gas as peaks.
  static void btuGas(bool astm, const std::vector<BtuRow>& rs, const std::vector<Peak>& ps, double pb = 14.696,
                     double saturated = 0.0) {
    ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(astm ? SYS_EM_CALC_METHOD_EM_ASTM_e : SYS_EM_CALC_METHOD_EM_GPA_e));
    ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMTotalComponents(0));
    i_t n = 0;
    for (const BtuRow& r : rs) {
      ++n;
      ASSERT_TRUE(ANYAPP_EM_CONSTS_op_WriteEM_IndexNormMet(n, r.normIndex));
      ANYAPP_EM_CONSTS_op_WriteEM_MW(n, r.mw);
      // The GPA and the ASTM writers stand in the same order, which is also the order of the
      // values below; a changed order would store a constant in the wrong field without any error.
      auto write = astm ? std::vector<bool (*)(i_t, r_t)>{ANYAPP_EM_CONSTS_op_WriteASTM_SF, ANYAPP_EM_CONSTS_op_WriteASTM_Hv,
                                                          ANYAPP_EM_CONSTS_op_WriteASTM_hv, ANYAPP_EM_CONSTS_op_WriteASTM_Hv_mass,
                                                          ANYAPP_EM_CONSTS_op_WriteASTM_hv_mass,
                                                          ANYAPP_EM_CONSTS_op_WriteASTM_VolumeFactor}
                        : std::vector<bool (*)(i_t, r_t)>{ANYAPP_EM_CONSTS_op_WriteGPA_SF, ANYAPP_EM_CONSTS_op_WriteGPA_Hv,
                                                          ANYAPP_EM_CONSTS_op_WriteGPA_hv, ANYAPP_EM_CONSTS_op_WriteGPA_Hv_mass,
                                                          ANYAPP_EM_CONSTS_op_WriteGPA_hv_mass,
                                                          ANYAPP_EM_CONSTS_op_WriteGPA_VolumeFactor};
      const double values[] = {r.sf, r.hv, r.hvNet, r.hvMass, r.hvNetMass, r.volumeFactor};
      for (std::size_t k = 0; k < write.size(); ++k) ASSERT_TRUE(write[k](n, values[k]));
      // The molar values go to the ASTM fields for both methods, so a GPA test can show that they
      // have no influence there.
      ANYAPP_EM_CONSTS_op_WriteASTM_Hv_mol(n, r.hvMol);
      ANYAPP_EM_CONSTS_op_WriteASTM_hv_mol(n, r.hvNetMol);
      ANYAPP_EM_CONSTS_op_WriteEM_IsWater(n, r.water ? 1 : 0);
    }
    // Both methods get the same settings, so the chosen method and its row constants make the only
    // difference. A test that wants other pressures or temperatures must write them after
    // btuGas().
    for (auto set : {ANYAPP_EM_METBRG_op_WriteGPAHvRefPressure, ANYAPP_EM_METBRG_op_WriteASTMHvRefPressure}) set(14.696);
    for (auto set : {ANYAPP_EM_METBRG_op_WriteGPABasePressure, ANYAPP_EM_METBRG_op_WriteASTMBasePressure}) set(pb);
    for (auto set : {ANYAPP_EM_METBRG_op_WriteGPABaseTemperature, ANYAPP_EM_METBRG_op_WriteASTMBaseTemperature}) set(60);
    for (auto set : {ANYAPP_EM_METBRG_op_WriteGPASaturatedWaterConc, ANYAPP_EM_METBRG_op_WriteASTMSaturatedWaterConc}) {
      set(saturated);
    }
    peaks(ps);
  }
  // A hydrocarbon with every constant set: x = 1 unless peaks say otherwise.
  static BtuRow gas(i_t index, double sf = 0.05) {
    // The constants are all different, so a result calculated from the wrong one cannot pass by
    // chance.
    BtuRow r{index};
    r.mw = 16.0;
    r.sf = sf;
    r.hv = 1000.0;
    r.hvNet = 900.0;
    r.hvMass = 23000.0;
    r.hvNetMass = 21000.0;
    r.hvMol = 890.0;
    r.hvNetMol = 800.0;
    r.volumeFactor = 59.0;
    return r;
  }
  static ANYAPP_BTURSLT* btu() { return static_cast<ANYAPP_BTURSLT*>(ANYAPP_First(ANYAPP_BTURSLT_CLASS)); }
};

TEST_F(BtuTest, CompressibilityAndScalingByBasePressure) {
  struct Case {
    bool astm;
    double pb;
  } const cases[] = {{false, 14.696}, {false, 14.65}, {true, 14.696}, {true, 14.65}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.astm ? "ASTM " : "GPA ") << c.pb);
    // The second base pressure of each method lies below the reference pressure, so that the ratio
    // of the two is no longer 1 and its use can be seen.
    btuGas(c.astm, {gas(1)}, {{1, 100.0}}, c.pb);
    cycle();
    // Z is 1 - sf * sf * Pb with the pressure in psia: 1 - 0.0025 * 14.65 = 0.963375, and the
    // pressure ratio is about 0.99687.
    const double p = c.pb / 14.696, z = 1.0 - 0.0025 * c.pb;
    // A written-out number backs up the formula here, so that an error in the test's own
    // expression would show.
    if (c.pb == 14.696) {
      EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadEMCompressibility(), 0.96326, 1e-15);
    }
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadEMCompressibility(), z, 1e-15);
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadBTUHvIdeal(), 1000.0 * p, 1e-9);
    // Real values take both the pressure ratio and Z: 900 * 0.99687 / 0.963375 is about 931.29.
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadBTUhvAct(), 900.0 * p / z, 1e-9);
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadTotalGPM(), 1000.0 / 59.0 * p / z, 1e-9);
    // Mass basis does not depend on pressure; a molar heating value neither (ASTM; GPA has none).
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadBTUHvMass(), 23000.0, 1e-9);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadBTUHvMol(), c.astm ? 890.0 : 0.0);
    EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadBTUhvMol(), c.astm ? 800.0 : 0.0);
    // Air has its own summation factor, 0.005 for ASTM and 0.00537 for GPA, applied in the same
    // form as for the gas.
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadBTUZair(), 1.0 - (c.astm ? 0.005 * 0.005 : 0.00537 * 0.00537) * c.pb, 1e-15);
    // The ideal gas law in US units: 60 degF is 519.67 degrees Rankine and 10.7316 is the gas
    // constant for psia, cubic feet and pound-moles. At 14.696 psia the density is about 0.04216
    // lb/ft3.
    const double rho = c.pb * 16.0 / (519.67 * 10.7316);
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadBTUDensitylbft3(), rho, 1e-15);
    EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadBTUSpecVolume(), z / rho, 1e-12);
  }
}

// Per component: weight % as x M over the mixture's molar mass, GPM as x 1000 / volume factor scaled
// by base pressure (not over Z: only the total is). A component not in the run, and every component
// under ISO, reads -1.
TEST_F(BtuTest, ComponentWeightPercentAndGpm) {
  BtuRow methane = gas(1), ethane = gas(2);
  ethane.mw = 30.07;
  ethane.volumeFactor = 37.49;
  const double x1 = 0.8, x2 = 0.2, pb = 14.65, p = pb / 14.696;
  btuGas(false, {methane, ethane}, {{1, 100.0 * x1}, {2, 100.0 * x2}}, pb);
  cycle();
  // 0.8 * 16 + 0.2 * 30.07 = 18.814, so the first component has 12.8 / 18.814 or about 68.03 % of
  // the mass for 80 % of the moles.
  const double m = x1 * 16.0 + x2 * 30.07;
  EXPECT_NEAR(ANYAPP_COMPRSLT_op_ReadCompWeightPercentage(1), 100.0 * x1 * 16.0 / m, 1e-9);
  EXPECT_NEAR(ANYAPP_COMPRSLT_op_ReadCompWeightPercentage(2), 100.0 * x2 * 30.07 / m, 1e-9);
  EXPECT_NEAR(ANYAPP_COMPRSLT_op_ReadCompGPM(1), x1 * 1000.0 / 59.0 * p, 1e-9);
  EXPECT_NEAR(ANYAPP_COMPRSLT_op_ReadCompGPM(2), x2 * 1000.0 / 37.49 * p, 1e-9);
  // The total is divided by Z and the parts are not, so the sum matches only after the total is
  // multiplied by Z again.
  EXPECT_NEAR(ANYAPP_COMPRSLT_op_ReadCompGPM(1) + ANYAPP_COMPRSLT_op_ReadCompGPM(2),
              ANYAPP_EM_RSLT_op_ReadTotalGPM() * ANYAPP_EM_RSLT_op_ReadEMCompressibility(), 1e-9);
  EXPECT_EQ(ANYAPP_COMPRSLT_op_ReadCompWeightPercentage(3), -1.0);
  EXPECT_EQ(ANYAPP_COMPRSLT_op_ReadCompGPM(3), -1.0);
  // Under ISO the weight percentage stays, GPM has no meaning.
  singleGas(15.0);
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalcMet(SYS_EM_CALC_METHOD_EM_ISO_e));
  cycle();
  EXPECT_NEAR(ANYAPP_COMPRSLT_op_ReadCompWeightPercentage(1), 100.0, 1e-9);
  EXPECT_EQ(ANYAPP_COMPRSLT_op_ReadCompGPM(1), -1.0);
}

// W = 0: the dry values are the ideal ones over Zd = Z; Xw = 0: the wet values equal the dry ones.
TEST_F(BtuTest, NoWaterGivesEqualActualDryAndWetValues) {
  // The summation factors add up to 0.6 * 0.05 + 0.4 * 0.1 = 0.07, and Z is 1 - 0.0049 * 14.696,
  // about 0.928. The saturated water is left at its default of 0.
  btuGas(false, {gas(1), gas(2, 0.1)}, {{1, 60.0}, {2, 40.0}});
  cycle();
  const double z = ANYAPP_EM_RSLT_op_ReadEMCompressibility();
  EXPECT_DOUBLE_EQ(ANYAPP_EM_RSLT_op_ReadEMDryZmix(), z);
  EXPECT_DOUBLE_EQ(ANYAPP_EM_RSLT_op_ReadEMDryMolarMass(), ANYAPP_EM_RSLT_op_ReadEMMolarMass());
  EXPECT_DOUBLE_EQ(ANYAPP_EM_RSLT_op_ReadBTUHvDry(), ANYAPP_EM_RSLT_op_ReadBTUHvIdeal() / z);
  EXPECT_DOUBLE_EQ(ANYAPP_EM_RSLT_op_ReadBTUTotalGPMDry(), ANYAPP_EM_RSLT_op_ReadTotalGPM());
  const struct {
    r_t (*dry)();
    r_t (*wet)();
  } pairs[] = {{ANYAPP_EM_RSLT_op_ReadBTUHvDry, ANYAPP_EM_RSLT_op_ReadBTUHvWet},
               {ANYAPP_EM_RSLT_op_ReadBTUhvDry, ANYAPP_EM_RSLT_op_ReadBTUhvWet},
               {ANYAPP_EM_RSLT_op_ReadBTUHvMassDry, ANYAPP_EM_RSLT_op_ReadBTUHvMassWet},
               {ANYAPP_EM_RSLT_op_ReadBTUSGDry, ANYAPP_EM_RSLT_op_ReadBTUSGWet},
               {ANYAPP_EM_RSLT_op_ReadBTUTotalGPMDry, ANYAPP_EM_RSLT_op_ReadBTUTotalGPMWet},
               {ANYAPP_EM_RSLT_op_ReadEMDryZmix, ANYAPP_EM_RSLT_op_ReadEMSatuZmix},
               {ANYAPP_EM_RSLT_op_ReadEMDryWobbe, ANYAPP_EM_RSLT_op_ReadEMSatuWobbe}};
  for (const auto& p : pairs) {
    // Two values that were never calculated would both be 0 and equal, so each pair must also be
    // positive.
    EXPECT_GT(p.dry(), 0.0);
    EXPECT_DOUBLE_EQ(p.wet(), p.dry());
  }
}

// W = 2 with GPA's water summation factor 0.0651: Sd = (SF_i - 0.001302) * 100 / 98; the wet mass
// values follow the Part's formula with water's mass fraction against the analysed molar mass.
TEST_F(BtuTest, AnalysedWaterIsRemovedAndSaturatedWaterAdded) {
  // The 2.0 on the water component is the analysed water that the cycle reports as the water mole
  // percentage below; the water peak in the composition has the same share.
  method({{1, "Methane"}, {1, "Water", 0, false, true, 2.0}});
  BtuRow water{2};
  water.mw = 18.0153;
  water.sf = 0.0651;
  water.hv = 50.31;
  water.hvMass = 1059.8;
  water.volumeFactor = 175.62;
  water.water = true;
  btuGas(false, {gas(1), water}, {{1, 98.0}, {2, 2.0}}, 14.696, 1.74);
  cycle();
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadWatMole(), 2.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadSatuWatMole(), 1.74);
  // Worked through: 0.049 + 0.001302 = 0.050302, less the water's 0.001302, scaled by 100 / 98
  // gives 0.05, the factor of the dry gas alone.
  const double sfI = 0.98 * 0.05 + 0.02 * 0.0651, sd = (sfI - 0.001302) * 100.0 / 98.0;
  EXPECT_NEAR(sd, 0.05, 1e-15);
  EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadEMDryZmix(), 1.0 - sd * sd * 14.696, 1e-14);
  EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadBTUHvIdealDry(), 1000.0, 1e-9);
  EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadEMDryMolarMass(), 16.0, 1e-12);
  EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadBTUTotalGPMDry(), 1000.0 / 59.0 / (1.0 - sd * sd * 14.696), 1e-9);
  // The molar mass with the analysed water is 16.0403, so 1.74 % saturated water makes up a mass
  // fraction of about 0.01954, and the wet value comes to about 22571.
  const double m = 0.98 * 16.0 + 0.02 * 18.0153, xw = 0.0174, ww = 18.0153 * xw / m;
  const double massDry = ANYAPP_EM_RSLT_op_ReadBTUHvMassDry();
  EXPECT_NEAR(massDry, 23000.0, 1e-9);
  EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadBTUHvMassWet(), (1.0 - ww) * massDry + ww * 1059.8, 1e-9);
  // Here the mixing is by moles: 982.6 from the gas and about 0.875 from the water give roughly
  // 983.48.
  EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadBTUHvIdealWet(), 0.9826 * 1000.0 + 0.0174 * 50.31, 1e-9);
}

TEST_F(BtuTest, NoMolarMassLeavesEveryMassValueZero) {
  for (bool astm : {false, true}) {
    BtuRow massless = gas(1);
    // The molar mass is the divisor of the mass values, so without one they must stay 0, dry and
    // wet forms included.
    massless.mw = 0.0;
    btuGas(astm, {massless}, {{1, 100.0}}, 14.696, 1.74);
    EnergyMeteringTest::cycle();
    for (auto read : {ANYAPP_EM_RSLT_op_ReadBTUHvMass, ANYAPP_EM_RSLT_op_ReadBTUhvMass, ANYAPP_EM_RSLT_op_ReadBTUHvMassDry,
                      ANYAPP_EM_RSLT_op_ReadBTUhvMassDry, ANYAPP_EM_RSLT_op_ReadBTUHvMassWet,
                      ANYAPP_EM_RSLT_op_ReadBTUhvMassWet}) {
      EXPECT_EQ(read(), 0.0) << astm;
    }
    // Volume-based values do not need the molar mass and are still calculated.
    EXPECT_GT(ANYAPP_EM_RSLT_op_ReadBTUHvAct(), 0.0);
  }
}

TEST_F(BtuTest, MegajoulesPerCubicMetreEqualTheirMJM3Forms) {
  btuGas(true, {gas(1)}, {{1, 100.0}}, 14.696, 1.74);
  // Volume and mass values have separate unit settings, so both are changed here.
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalorieUnits_GPA(SYS_CALORIE_UNITS_MJ_M3_GPA_e));
  ASSERT_TRUE(ANYAPP_EM_METBRG_op_WriteEMCalorieUnits_GPA_mass(SYS_CALORIE_UNITS_MJ_KG_e));
  cycle();
  const struct {
    r_t (*converted)();
    r_t (*mjm3)();
  } pairs[] = {{ANYAPP_EM_RSLT_op_ReadBTUHvAct, ANYAPP_EM_RSLT_op_ReadBTUHvActMJM3},
               {ANYAPP_EM_RSLT_op_ReadBTUhvAct, ANYAPP_EM_RSLT_op_ReadBTUhvActMJM3},
               {ANYAPP_EM_RSLT_op_ReadBTUHvDry, ANYAPP_EM_RSLT_op_ReadBTUHvDryMJM3},
               {ANYAPP_EM_RSLT_op_ReadBTUhvDry, ANYAPP_EM_RSLT_op_ReadBTUhvDryMJM3},
               {ANYAPP_EM_RSLT_op_ReadBTUHvWet, ANYAPP_EM_RSLT_op_ReadBTUHvWetMJM3},
               {ANYAPP_EM_RSLT_op_ReadBTUhvWet, ANYAPP_EM_RSLT_op_ReadBTUhvWetMJM3}};
  for (const auto& p : pairs) {
    EXPECT_GT(p.mjm3(), 0.0);
    // The same quantity arrives by two ways, once through the unit setting and once through the
    // reader that is always in MJ/m3, so only rounding may separate them.
    EXPECT_NEAR(p.converted(), p.mjm3(), 1e-14 * p.mjm3());
  }
  EXPECT_NEAR(ANYAPP_EM_RSLT_op_ReadBTUHvMass(), 23000.0 * 0.0023259761269100003, 1e-9);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadBTUHvMol(), 890.0);  // molar values are not converted
}

// Every reader finite, whatever the composition and settings: guards leave 0.0.
TEST_F(BtuTest, DegenerateInputsGiveFiniteResults) {
  struct Case {
    const char* what;
    bool astm;
    double conc, analysedWater, pref, pb, tb, sf;
  } const cases[] = {
      {"all-zero composition", false, 0.0, 0.0, 14.696, 14.696, 60, 0.05},
      {"all-zero composition", true, 0.0, 0.0, 14.696, 14.696, 60, 0.05},
      {"W 100", false, 100.0, 100.0, 14.696, 14.696, 60, 0.05},
      {"W 100", true, 100.0, 100.0, 14.696, 14.696, 60, 0.05},
      {"Pref 0", true, 100.0, 1.0, 0.0, 14.696, 60, 0.05},
      {"Pb 0", true, 100.0, 1.0, 14.696, 0.0, 60, 0.05},
      {"Z 0", true, 100.0, 1.0, 14.696, 14.696, 60, 1.0 / std::sqrt(14.696)},
      {"Z below 0", false, 100.0, 1.0, 14.696, 14.696, 60, 0.5},
      {"absolute zero", true, 100.0, 1.0, 14.696, 14.696, -459.67, 0.05},
  };
  // The cases aim at the divisors: water of 100 % leaves no dry gas, -459.67 degF is 0 on the
  // Rankine scale, and a summation factor of 1 / sqrt(14.696) brings Z to 0 apart from rounding.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << (c.astm ? " ASTM" : " GPA"));
    method({{1, "Methane"}, {1, "Water", 0, false, true, c.analysedWater}});
    BtuRow water{2};
    water.mw = 18.0153;
    water.water = true;
    // Only the gas is a peak; the water comes from the method component alone.
    btuGas(c.astm, {gas(1, c.sf), water}, {{1, c.conc}}, c.pb, 1.74);
    // These follow btuGas(), which would set the pressure back to 14.696 and the temperature back
    // to 60.
    ANYAPP_EM_METBRG_op_WriteGPAHvRefPressure(c.pref);
    ANYAPP_EM_METBRG_op_WriteASTMHvRefPressure(c.pref);
    ANYAPP_EM_METBRG_op_WriteGPABaseTemperature(c.tb);
    ANYAPP_EM_METBRG_op_WriteASTMBaseTemperature(c.tb);
    cycle();
// Expands to one check for each real result in the list, so that a new result is covered as soon
// as it is listed.
#define EXPECT_FINITE(NAME, CLASS, FIELD) EXPECT_TRUE(std::isfinite(ANYAPP_EM_RSLT_op_Read##NAME())) << #NAME;
    ANYAPP_EM_RSLT_REALS(EXPECT_FINITE)
#undef EXPECT_FINITE
    for (auto read : {ANYAPP_EM_RSLT_op_ReadEMDryZmix, ANYAPP_EM_RSLT_op_ReadEMDryMolarMass,
                      ANYAPP_EM_RSLT_op_ReadEMDryMolarMassRatio, ANYAPP_EM_RSLT_op_ReadEMDryWobbe}) {
      EXPECT_TRUE(std::isfinite(read()));
    }
  }
}

// Z not above 0: no real density, and so no specific volume (not 1/0).
TEST_F(BtuTest, NoRealDensityGivesNoSpecificVolume) {
  // Z is 1 - 0.25 * 14.696 = -2.674.
  btuGas(true, {gas(1, 0.5)}, {{1, 100.0}});
  cycle();
  EXPECT_LT(ANYAPP_EM_RSLT_op_ReadEMCompressibility(), 0.0);
  // The ideal density does not contain Z and stays positive, which shows that the zeros below come
  // from the guard and not from missing input.
  EXPECT_GT(ANYAPP_EM_RSLT_op_ReadBTUDensitylbft3(), 0.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadBTUDensityReal(), 0.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadBTUSpecVolume(), 0.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadBTUSpecVolumeDry(), 0.0);
  EXPECT_EQ(ANYAPP_EM_RSLT_op_ReadEMWobbe(), 0.0);
}

// The harness's loader: the constants files' rows reach the domain's rows as the README's table says.
TEST_F(EnergyMeteringTest, ConstantsFilesFillTheRows) {
  const emconst::Constants c1995(EMCALC_CONSTANTS_DIR, emconst::Method::Iso1995, 25, 0);
  const emconst::RowValues m = c1995.row("C1");
  EXPECT_EQ(m.MW, 16.043);
  EXPECT_EQ(m.SF, 0.049);
  EXPECT_EQ(m.HsMol, 890.63);
  EXPECT_NEAR(m.Hs, 39.735, 0.0005);  // the 1995 edition's Table 5 value, 25/0 degC
  // An unknown component code throws, so a mistyped one cannot pass as a row of zeros.
  EXPECT_THROW(c1995.row("XX"), std::runtime_error);
  // The 1995 tables have no 15.55 degC metering temperature. Constructor and row lookup stand in
  // one expression, so the test accepts the exception from either.
  EXPECT_THROW(emconst::Constants(EMCALC_CONSTANTS_DIR, emconst::Method::Iso1995, 25, 15.55).row("C1"),
               std::runtime_error);
  // The 2016 edition does have 15.55 degC, so the same temperature works here.
  const emconst::Constants c2016(EMCALC_CONSTANTS_DIR, emconst::Method::Iso2016, 15.55, 15.55);
  EXPECT_EQ(c2016.row("C1").HsMol, 891.46);
  EXPECT_EQ(c2016.row("nC4").hydrogenAtoms, 10);
}

// The whole chain: integration, normalisation, then energy metering on the normalised composition.
TEST_F(EnergyMeteringTest, NormalisedRunGivesTheIso1995ValuesOfItsComposition) {
  // The two arrays run in parallel: name i is method component i + 1, and code i supplies the
  // constants of its row.
  const char* names[] = {"Methane", "Ethane", "Propane", "Nitrogen", "CO2"};
  const char* codes[] = {"C1", "C2", "C3", "N2", "CO2"};
  const double amounts[] = {88.0, 5.0, 1.6, 2.1, 1.3};  // sums to 98: normalisation scales them
  method({{1, names[0]}, {1, names[1]}, {1, names[2]}, {1, names[3]}, {1, names[4]}});
  std::vector<SynthPeak> synth;
  for (int i = 0; i < 5; ++i) synth.push_back({1, names[i], 1.0 + i, amounts[i]});
  integration(synth);
  // Constants and run settings must be for the same 15 degC, or the rows would not fit the
  // temperature that the cycle works with.
  const emconst::Constants constants(EMCALC_CONSTANTS_DIR, emconst::Method::Iso1995, 15, 15);
  emconst::Composition gas;
  // The fractions stay 0 because only the codes and their order matter here; the composition comes
  // from the run itself.
  for (const char* code : codes) gas.emplace_back(code, 0.0);
  emconst::RunSettings settings;
  settings.combustionCelsius = settings.meteringCelsius = 15.0;
  emconst::configure(constants, settings, gas);  // row i for method component i
  runCycle();
  ASSERT_EQ(ANYAPP_EM_RSLT_op_ReadEMTotalComps(), 5);
  // The standard's sums on the composition read back from the normalisation readers.
  const double r = 8.314510, t = 288.15, p = 101325.0, mAir = 28.9626, zAir = 0.99958;
  double x[5], sum = 0, hsMol = 0, hiMol = 0, m = 0, sf = 0;
  for (i_t i = 0; i < 5; ++i) {
    // Reading the composition back, where methane is 88 / 98 or about 89.8 %, keeps the comparison
    // to the metering step alone.
    x[i] = ANYAPP_PKRSLT_op_ReadNormConc(peakNamed(names[i])) / 100.0;
    sum += x[i];
    const emconst::RowValues v = constants.row(codes[i]);
    hsMol += x[i] * v.HsMol;
    hiMol += x[i] * v.HiMol;
    m += x[i] * v.MW;
    sf += x[i] * v.SF;
  }
  // An incomplete composition would put every sum below out, so the test ends here with a clear
  // cause.
  ASSERT_NEAR(sum, 1.0, 1e-12);
  // p / (R * T) turns a molar value into one per cubic metre and the 1000 turns kilojoules into
  // megajoules; the relative density is the ratio of molar masses corrected by Z of air over Z of
  // the gas.
  const double z = 1.0 - sf * sf, hsIdeal = hsMol * p / (r * t) / 1000.0, dReal = m / mAir * zAir / z;
  const struct {
    const char* what;
    double have, want;
  } checks[] = {
      {"Z", ANYAPP_EM_RSLT_op_ReadEMCompressibility(), z},
      {"Hs mol", ANYAPP_EM_RSLT_op_ReadISOHsMol(), hsMol},
      {"Hi mass", ANYAPP_EM_RSLT_op_ReadISOHiMass(), hiMol / m},
      {"Hs ideal", ANYAPP_EM_RSLT_op_ReadISOHsIdeal(), hsIdeal},
      {"Hs real", ANYAPP_EM_RSLT_op_ReadISOHs(), hsIdeal / z},
      {"density real", ANYAPP_EM_RSLT_op_ReadISOAbsDensity(), m * p / (r * t) / 1000.0 / z},
      {"relative density", ANYAPP_EM_RSLT_op_ReadISORelDensity(), dReal},
      {"Wobbe", ANYAPP_EM_RSLT_op_ReadEMWobbe(), hsIdeal / z / std::sqrt(dReal)},
  };
  // The tolerance follows the size of each value, since Z lies near 1 and the molar heating value
  // is in the hundreds.
  for (const auto& c : checks) EXPECT_NEAR(c.have, c.want, 1e-8 * std::fabs(c.want)) << c.what;
}

}  // namespace
}  // namespace anyapptest
