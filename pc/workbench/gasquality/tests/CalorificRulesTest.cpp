/*
 * Checks the calorific rules, plain functions from texts, codes and list positions to numbers,
 * names and verdicts, with no window involved. Tables of inputs and expected results are walked by
 * a loop whose EXPECT checks let the remaining rows run after a mismatch. Positions link several
 * tests: a temperature gives a list position, which in turn selects reference constants, an entry
 * text or one part of a template name.
 */
#include "CalorificRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace workbench::gasquality {
namespace {

// The whole text has to be a number: blanks around it and an exponent pass, while "12abc" yields
// nothing. An empty result is not equal to 0, so "abc" and "-5" stay distinct.
TEST(CalorificRules, SettingNumberKeepsOnTextAndStoresNegativesAsZero) {
  const struct {
    const char* text;
    std::optional<double> value;
  } cases[] = {
      {"14.73", 14.73}, {" 2 ", 2.0}, {"-5", 0.0}, {"1e2", 100.0}, {"abc", std::nullopt}, {"", std::nullopt},
      {"12abc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(SettingNumber(c.text), c.value) << c.text;
}

// Text without a leading number gives a plain 0 here, so "abc" and "" end up like a typed zero,
// and "7.5%" is cut to 7.5.
TEST(CalorificRules, SplitValueTakesTheLeadingNumberAndKeepsNegatives) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"12.5", 12.5}, {"-3", -3}, {"7.5%", 7.5}, {"abc", 0}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(SplitValue(c.text), c.value) << c.text;
}

// Reads the leading number like SplitValue, so "1.5x" is 1.5, but turns -1 into 0 like
// SettingNumber.
TEST(CalorificRules, MultiplicationFactor) {
  const struct {
    const char* text;
    double value;
  } cases[] = {{"2", 2}, {"0", 0}, {"-1", 0}, {"abc", 0}, {"1.5x", 1.5}};
  for (const auto& c : cases) EXPECT_EQ(MultiplicationFactor(c.text), c.value) << c.text;
}

TEST(CalorificRules, MethodOptions) {
  const struct {
    std::int16_t code, option;
    bool refList;
  } cases[] = {{0, 0, false}, {1, 1, true}, {2, 2, false}, {3, 3, false}, {4, 4, false},
               {5, 5, true},  {6, 5, true}, {7, 7, true},  {8, 0, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(OptionOfMethod(c.code), c.option) << c.code;
    EXPECT_EQ(UsesReferenceList(c.code), c.refList) << c.code;
  }
}

// Position 0 serves both 273.15 and a temperature that matches no entry, such as 300. Under 1995,
// 288.70 and 288.3 both land on position 1, while 2016 gives 288.70 its own position 2 and sends
// 288.3 to 0.
TEST(CalorificRules, TemperatureToListPosition) {
  const struct {
    double kelvin;
    std::int16_t code, ref, combustion;
  } cases[] = {
      {288.70, kIso2016, 2, 2}, {288.70, kIso1995, 1, 2}, {288.70, kGost31369, 1, 2},
      {288.3, kIso2016, 0, 0},  {288.3, kIso1995, 1, 0},  {300, kIso2016, 0, 0},
      {298.15, kIso2016, 0, 4}, {273.15, kIso2016, 0, 0}, {288.15, kIso2016, 1, 1},
      {293.15, kIso2016, 3, 3}, {293.15, kIso1995, 2, 3}, {289, kIso1995, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RefTempIndex(c.kelvin, c.code), c.ref) << c.kelvin << " method " << c.code;
    EXPECT_EQ(CombustionTempIndex(c.kelvin), c.combustion) << c.kelvin;
  }
}

TEST(CalorificRules, ReferenceConstantsPerStandard) {
  const struct {
    std::int16_t code;
    int position;
    double zair, water;
  } cases[] = {
      {kIso2016, 0, 0.999419, 0.6},  {kIso2016, 1, 0.999595, 1.68}, {kIso2016, 2, 0.999601, 1.74},
      {kIso2016, 3, 0.999645, 2.31}, {kIso1995, 0, 0.99941, 0.6},   {kIso1995, 1, 0.99958, 1.68},
      {kIso1995, 2, 0.99963, 2.31},  {kGost31369, 2, 0.99963, 2.31},
  };
  for (const auto& c : cases) {
    auto k = ReferenceConstantsAt(c.code, c.position);
    // The result is dereferenced next, so an empty one has to end the test here.
    ASSERT_TRUE(k) << c.code << "/" << c.position;
    EXPECT_EQ(k->zair, c.zair);
    EXPECT_EQ(k->saturatedWater, c.water);
  }
  EXPECT_FALSE(ReferenceConstantsAt(kIso1995, 3));
  EXPECT_FALSE(ReferenceConstantsAt(kIso2016, 4));
  EXPECT_FALSE(ReferenceConstantsAt(kIso2016, -1));
  // The entries the positions stand for: "293.15 K" is position 3 under 2016 and 2 under 1995.
  EXPECT_EQ(ReferenceEntries(kIso2016)[3], "293.15 K");
  EXPECT_EQ(ReferenceEntries(kIso1995)[2], "293.15 K");
  EXPECT_EQ(EntryTemperature(ReferenceEntries(kIso2016), 2), 288.70);
  EXPECT_EQ(EntryTemperature(ReferenceEntries(kIso2016), -1), 0);
}

// A position outside its list leaves its part of the name empty: reference 4 gives "0-",
// combustion -1 gives "-15". Combustion 4 is still valid and stands for 25.
TEST(CalorificRules, TemplateNames) {
  const struct {
    int combustion, reference;
    const char* name;
  } cases[] = {{2, 2, "ISO2016 15.55-15.55.kapp"}, {4, 3, "ISO2016 25-20.kapp"}, {1, 0, "ISO2016 15-0.kapp"},
               {0, 4, "ISO2016 0-.kapp"},          {-1, 1, "ISO2016 -15.kapp"}};
  for (const auto& c : cases) EXPECT_EQ(Iso2016TemplateName(c.combustion, c.reference), c.name);
}

// The verdict depends on the text before the key: '-' is refused in an empty box but passes after
// "1". Backspace passes after "12.5", so a full decimal can still be corrected.
TEST(CalorificRules, SplitBoxKeys) {
  const struct {
    const char* before;
    char key;
    bool accepted;
    const char* message;
  } cases[] = {
      {"", '-', false, "Only positive is permitted"},
      {"1", '-', true, ""},
      {"12.5", '3', false, "Only one decimal is permitted"},
      {"12.5", '.', false, "Only one decimal is permitted"},
      {"12.5", '\b', true, ""},
      {"12.", '5', true, ""},
      {"12", '.', true, ""},
  };
  for (const auto& c : cases) {
    const KeyVerdict v = CheckSplitKey(c.before, c.key);
    EXPECT_EQ(v.accepted, c.accepted) << c.before << " + " << int(c.key);
    EXPECT_EQ(v.message, c.message) << c.before << " + " << int(c.key);
  }
  EXPECT_STREQ(kKeyWarningTitle, "Warnning");
}

// The position is the code minus the list's first code, or 0 when that falls outside the count: 11
// - 10 = 1, whereas 12 - 10 = 2 is past the end of the mass list.
TEST(CalorificRules, UnitCodeOutsideItsListSelectsNoConversion) {
  const struct {
    std::int16_t code, first;
    std::size_t count;
    int position;
  } cases[] = {{12, 10, GpaMassUnitEntries().size(), 0}, {11, 10, GpaMassUnitEntries().size(), 1},
               {4, 5, GpaVolumeUnitEntries().size(), 0},  {9, 5, GpaVolumeUnitEntries().size(), 4},
               {4, 0, UnitEntries().size(), 4},           {-1, 0, UnitEntries().size(), 0}};
  for (const auto& c : cases) EXPECT_EQ(UnitPosition(c.code, c.first, c.count), c.position) << c.code;
  EXPECT_EQ(GpaMassUnitEntries()[0], "No Conversion");
}

TEST(CalorificRules, WaterNote) {
  const std::string t = WaterNoteText();
  EXPECT_NE(t.find("for water. \nIn 'Component Constants'"), std::string::npos);
  EXPECT_EQ(t.find('\r'), std::string::npos);
}

}  // namespace
}  // namespace workbench::gasquality
