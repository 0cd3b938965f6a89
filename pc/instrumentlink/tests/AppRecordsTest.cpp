// The application's setting records and display rows: every property at its field's offset and type
// (checked by pcfile.py against the record tables), records written by Python read back, and the
// SetUnused, CleanUp, Copy, text and narrow-field rules.
#include "AppSettingRecords.h"
#include "Cp1252.h"
#include "DisplayRow.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>
#include <unistd.h>

namespace {

using namespace recordtest;

// The primary template is declared without a body, so a property whose getter returns a type with
// no specialisation below fails at link time instead of getting a default value.
template <class V>
V valueFor(int k);
// The index is ignored: booleans can only be set to True, and checkWritten expects the raw value
// -1 for it.
template <> VariantBool valueFor<VariantBool>(int) { return true; }
// The longest property list below has 30 entries, so k stops at 29 and the largest byte is 39,
// well inside the range.
template <> std::uint8_t valueFor<std::uint8_t>(int k) { return static_cast<std::uint8_t>(10 + k); }
// Values from 1000 up need both bytes of the field, so a field stored in a single byte cannot
// match.
template <> std::int16_t valueFor<std::int16_t>(int k) { return static_cast<std::int16_t>(1000 + k); }
template <> std::int32_t valueFor<std::int32_t>(int k) { return 200 + k; }
// Quarters, and the halves used for float, are exact in binary, so the checks can compare with ==
// and need no tolerance.
template <> double valueFor<double>(int k) { return k + 0.25; }
template <> float valueFor<float>(int k) { return static_cast<float>(k) + 0.5f; }
// The index picks the letter: 1 gives "Nb", 18 gives "Ns". A text property must stay within the
// first 26 entries of its list to end in a letter.
template <> std::string valueFor<std::string>(int k) { return std::string("N") + static_cast<char>('a' + k); }

// One property, reached by the field name the reader prints.
template <class C>
struct Prop {
  enum Kind { Bool, Num, Text };
  std::string name;
  Kind kind = Num;
  // Stored size in bytes of a fixed text field. It stays 0 for numbers and booleans, where nothing
  // reads it.
  std::size_t width = 0;
  // Only one of num and text is filled, according to kind. Calling the empty one throws
  // std::bad_function_call, so look at kind first.
  std::function<double(const C&)> num;
  std::function<std::string(const C&)> text;
  // Takes a property index, not a value. The setter turns it into a value of the property's own
  // type through valueFor, so callers never need to know that type.
  std::function<void(C&, int)> set;
  // std::to_string prints six decimals, which is enough to tell the valueFor numbers apart but not
  // to compare arbitrary doubles.
  std::string show(const C& o) const { return kind == Text ? text(o) : std::to_string(num(o)); }
};

// The getter's return type V decides everything else: the kind, which reader function is filled,
// and which valueFor specialisation feeds the setter. A property whose type changes therefore
// needs no edit in the tables, as long as valueFor knows the new type.
template <class C, class G, class S>
Prop<C> prop(const std::string& name, G get, S set, std::size_t width = 0) {
  using V = std::decay_t<decltype(get(std::declval<const C&>()))>;
  Prop<C> p;
  p.name = name;
  p.width = width;
  if constexpr (std::is_same_v<V, std::string>) {
    p.kind = Prop<C>::Text;
    p.text = get;
  } else if constexpr (std::is_same_v<V, VariantBool>) {
    p.kind = Prop<C>::Bool;
    // raw() keeps the 16 stored bits, so True becomes -1 and an unusual bit pattern read from a
    // file stays visible instead of collapsing to True.
    p.num = [get](const C& o) { return static_cast<double>(get(o).raw()); };
  } else {
    p.num = [get](const C& o) { return static_cast<double>(get(o)); };
  }
  // V is fixed here at compile time, which lets Prop hold setters of different types behind one
  // signature.
  p.set = [set](C& o, int k) { set(o, valueFor<V>(k)); };
  return p;
}
// The prefix and the stringised name join into one literal, so P(C, "Base.", MW) is called
// "Base.MW" while the code calls o.MW(). The generic setter parameter accepts whatever type
// valueFor returns.
#define P(C, prefix, Name) prop<C>(prefix #Name, [](const C& o) { return o.Name(); }, [](C& o, auto v) { o.Name(v); })
#define PT(C, prefix, Name, n) \
  prop<C>(prefix #Name, [](const C& o) { return o.Name(); }, [](C& o, auto v) { o.Name(v); }, n)

// Left undefined, so using a class without its own property list is a compile error.
template <class C>
struct Table;
// The position in each list is the index k given to valueFor. Entries may be reordered freely,
// because writing and checking use the same list, but each name must equal the field name the
// Python reader prints.
template <> struct Table<CAAAnalogInput> {
  using C = CAAAnalogInput;
  static std::vector<Prop<C>> props() { return {P(C, "", Offset), P(C, "", ScaleFac)}; }
};
template <> struct Table<CAADigitalInput> {
  using C = CAADigitalInput;
  static std::vector<Prop<C>> props() { return {P(C, "", DIAssignedFunction), P(C, "", DInumber), P(C, "", DISeqLine)}; }
};
template <> struct Table<CAATXEvents> {
  using C = CAATXEvents;
  static std::vector<Prop<C>> props() {
    return {P(C, "", EventID), P(C, "", ActionTimeSeconds), P(C, "", RelayNr), P(C, "", RelayActivated)};
  }
};
template <> struct Table<CAAAlarmRec> {
  using C = CAAAlarmRec;
  static std::vector<Prop<C>> props() {
    return {P(C, "", Enabled),      P(C, "", ParamType),       P(C, "", CompID),  P(C, "", MinimumValue),
            P(C, "", MaximumValue), P(C, "", OutOnSampleType), P(C, "", InvertAlarm), P(C, "", ToRelay),
            P(C, "", RelayNr),      P(C, "", OutOnAllSampleTypes), P(C, "", InvertRelay)};
  }
};
template <> struct Table<CAAVerificationRec> {
  using C = CAAVerificationRec;
  static std::vector<Prop<C>> props() {
    return {P(C, "", Enabled), P(C, "", ParamType), P(C, "", CompID), P(C, "", MinimumValue), P(C, "", MaximumValue)};
  }
};
template <> struct Table<CAAAnalogOutRec> {
  using C = CAAAnalogOutRec;
  static std::vector<Prop<C>> props() {
    return {P(C, "", Enabled),    P(C, "", ParamType), P(C, "", CompID),   P(C, "", AnalogChan),
            P(C, "", LowSignal),  P(C, "", HighSignal), P(C, "", LowConc), P(C, "", HighConc),
            P(C, "", OutOnSampleType), P(C, "", StartupSignal)};
  }
};
// PkName stands at index 1, so the distinct image holds "Nb" in its 20 bytes.
template <> struct Table<CAANormRec> {
  using C = CAANormRec;
  static std::vector<Prop<C>> props() {
    return {P(C, "", Enabled),       PT(C, "", PkName, 20),      P(C, "", PkID),
            P(C, "", Channel),       P(C, "", Ignore),           P(C, "", BridgeCompNr),
            P(C, "", EstimatedConc), P(C, "", EstConc),          P(C, "", TestConc),
            P(C, "", PEKRPkTableNr), P(C, "", EqualsOtherPeakNr), P(C, "", EqualsOtherPeakConcPerc),
            P(C, "", GroupNr),       P(C, "", IndexUnnorm),      P(C, "", ExcludeFromC6Summation),
            P(C, "", IsUsd)};
  }
};
template <> struct Table<CAAEnergyMeasurement> {
  using C = CAAEnergyMeasurement;
  static std::vector<Prop<C>> props() {
    return {P(C, "", MethodMode),     P(C, "", TotalComp),      P(C, "", RefPressure),
            P(C, "", RefTemp),        P(C, "", BasePressure),   P(C, "", BaseTemp),
            P(C, "", WaterAmount),    P(C, "", PWaterConstant), P(C, "", SaturatedWaterConstant),
            P(C, "", Zair),           P(C, "", CalorieUnits),   P(C, "", CalorieUnits_gpa),
            P(C, "", CalorieUnits_gpa_mass), P(C, "", CombustionTemp)};
  }
};
// This object spans two records, and the prefix tells which one holds a field. The property names
// themselves carry no prefix, which is why a failure message shows "Ext.Bj" for the property Bj.
template <> struct Table<CAAEMCompConstRec> {
  using C = CAAEMCompConstRec;
  static std::vector<Prop<C>> props() {
    return {P(C, "Base.", Enabled),          P(C, "Base.", Index),        P(C, "Base.", Hs_iso),
            P(C, "Base.", Hi_iso),           P(C, "Base.", SF_iso),       P(C, "Base.", Hv_gpa_gross),
            P(C, "Base.", SF_gpa),           P(C, "Base.", Hv_astm_gross), P(C, "Base.", SF_astm),
            P(C, "Base.", MW),               P(C, "Base.", Density),      P(C, "Base.", CompType),
            P(C, "Base.", hv_gpa_net),       P(C, "Base.", hv_astm_net),  P(C, "Base.", gpa_volume_factor),
            P(C, "Base.", astm_volume_factor), P(C, "Base.", revision),   P(C, "Base.", IsUsed),
            PT(C, "Ext.", PkName, 20),       P(C, "Ext.", Hs_mol_iso),    P(C, "Ext.", Hi_mol_iso),
            P(C, "Ext.", Hs_m_iso),          P(C, "Ext.", Hi_m_iso),      P(C, "Ext.", Hv_m_gpa_gross),
            P(C, "Ext.", Hv_m_gpa_net),      P(C, "Ext.", Hv_mol_astm_gross), P(C, "Ext.", Hv_mol_astm_net),
            P(C, "Ext.", Hv_m_astm_gross),   P(C, "Ext.", Hv_m_astm_net), P(C, "Ext.", Bj)};
  }
};
template <> struct Table<CAALUItable> {
  using C = CAALUItable;
  static std::vector<Prop<C>> props() {
    return {P(C, "", Enabled), P(C, "", ParamID), P(C, "", Channel), P(C, "", Scrollable), P(C, "", TypeValue),
            P(C, "", Line)};
  }
};

template <class C>
std::vector<std::uint8_t> imageOf(const ComRef<C>& o) {
  // DataPut can alter the object it writes: taking the image of a CAAEMCompConstRec leaves its
  // revision at 1. Take the image after any check that depends on the old revision.
  return bytesOf([&](std::int16_t n) { o->DataPut(n); });
}

// Lines of pcfile.py: layout -> field -> (offset, value).
using Decoded = std::map<std::string, std::map<std::string, pcfile::Field>>;
// If a layout and field pair appears twice, the later line replaces the earlier one.
Decoded parse(const std::string& output) {
  Decoded out;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> cols;
    std::size_t start = 0;
    // Each pass cuts the text up to the next tab. The remainder after the last tab is added below
    // the loop, so an empty value still counts as a fourth column.
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      cols.push_back(line.substr(start, tab - start));
    cols.push_back(line.substr(start));
    // Anything that is not a field line, a blank line or a Python message included, stops the test
    // here with its text instead of surfacing later as a missing field.
    if (cols.size() != 4) throw std::runtime_error("pcfile line: " + line);
    out[cols[0]][cols[1]] = pcfile::Field{std::stol(cols[2]), cols[3]};
  }
  return out;
}

// The reader's number (strtod: a subnormal value from a misplaced field must compare, not throw).
double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Two digits make one byte, so "4E32" gives 0x4E 0x32, the text "N2". A single digit left at the
// end is dropped, and a pair that does not start with a hex digit makes std::stoi throw.
std::vector<std::uint8_t> unhex(const std::string& hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Each class once: its layout name, the properties set to distinct values, and the fields the reader
// finds.
struct ClassCase {
  std::string layout;
  // Writes a fresh object on each call, so no state is carried between tests.
  std::function<std::vector<std::uint8_t>()> distinctImage;
  std::function<void(const std::map<std::string, pcfile::Field>&)> checkWritten;
  // The bytes and the decoded fields must describe the same record; a caller that patches one has
  // to patch the other.
  std::function<void(std::vector<std::uint8_t>, const std::map<std::string, pcfile::Field>&)> checkRead;
};

// Hides the class type behind std::function members so that differing record classes fit in one
// vector. The lambdas capture layout by value because they outlive the parameter.
template <class C>
ClassCase classCase(const std::string& layout) {
  ClassCase c;
  c.layout = layout;
  c.distinctImage = [] {
    auto o = createObject<C>();
    const auto props = Table<C>::props();
    for (std::size_t k = 0; k < props.size(); ++k) props[k].set(*o, static_cast<int>(k));
    return imageOf(o);
  };
  // Checks both directions: each property must have a field with its value, then each field must
  // have a property. The second pass catches a field added to the record tables but not to the
  // class.
  c.checkWritten = [layout](const std::map<std::string, pcfile::Field>& fields) {
    const auto props = Table<C>::props();
    std::size_t matched = 0;
    for (std::size_t k = 0; k < props.size(); ++k) {
      const auto& p = props[k];
      const auto it = fields.find(p.name);
      // ASSERT leaves only this lambda, not the test, so the remaining classes are still checked
      // after one fails.
      ASSERT_NE(it, fields.end()) << layout << " has no field " << p.name;
      ++matched;
      const int kk = static_cast<int>(k);
      // The value set through the property is overwritten while the record is written, so the
      // usual valueFor comparison would fail here.
      if (p.name == "Base.revision") {
        EXPECT_EQ(it->second.value, "1") << "DataPut sets revision 1";
      } else if (p.kind == Prop<C>::Text) {
        // The whole field is compared, padding included. By the text rule tested further down,
        // "Nb" must be stored as 4E 62 00 followed by seventeen bytes of 20.
        EXPECT_EQ(it->second.value, pcfile::hex(pcfile::fixedField(valueFor<std::string>(kk), p.width)))
            << layout << "." << p.name;
      } else if (p.kind == Prop<C>::Bool) {
        EXPECT_EQ(it->second.value, "-1") << layout << "." << p.name;
      } else {
        // The expected number is read back from a new object instead of taken from valueFor, which
        // gives one comparison for all numeric types.
        auto o = createObject<C>();
        p.set(*o, kk);
        EXPECT_EQ(number(it->second.value), p.num(*o)) << layout << "." << p.name;
      }
    }
    for (const auto& [name, field] : fields) {
      // The length test must come first: the subtraction is unsigned and would wrap for a name
      // shorter than five characters.
      if (name.size() >= 5 && name.compare(name.size() - 5, 5, "Spare") == 0) {
        // The value is a hex string, so finding no character other than '0' means that every spare
        // byte is zero.
        EXPECT_EQ(field.value.find_first_not_of('0'), std::string::npos) << layout << "." << name << " not zero";
      } else if (name.rfind("PeakNr.", 0) != 0) {
        EXPECT_TRUE(std::any_of(props.begin(), props.end(), [&](const Prop<C>& p) { return p.name == name; }))
            << layout << "." << name << " has no property";
      }
    }
    // Guards against an empty property list, for which the first loop would pass without checking
    // anything.
    EXPECT_GT(matched, 0u);
  };
  c.checkRead = [layout](std::vector<std::uint8_t> bytes, const std::map<std::string, pcfile::Field>& fields) {
    auto o = createObject<C>();
    readFrom(bytes, [&](std::int16_t n) { o->DataGet(n); });
    for (const auto& p : Table<C>::props()) {
      // at() throws when the reader printed no such field, and that fails the test as well.
      const std::string& value = fields.at(p.name).value;
      if (p.kind == Prop<C>::Text) {
        const auto raw = unhex(value);
        // The text ends at the first zero byte. Without one, std::find returns the end and the
        // full width is used. The stored bytes are Windows-1252, so they are converted before
        // being compared with the UTF-8 property.
        const std::string before(raw.begin(), std::find(raw.begin(), raw.end(), 0));
        EXPECT_EQ(p.text(*o), Cp1252::toUtf8(before)) << layout << "." << p.name;
      } else {  // Booleans too: the 16 bits as read, whatever they are
        EXPECT_EQ(p.num(*o), number(value)) << layout << "." << p.name;
      }
    }
    // This also covers bytes no property reaches, such as Spare. For CAAEMCompConstRec it holds
    // only because the caller has already put revision 1 into the bytes, which is what DataPut
    // writes.
    EXPECT_EQ(imageOf(o), bytes) << layout << ": the record read is written back byte for byte";
  };
  return c;
}

// The string serves as the layout name given to Python, as the file name and as the key into the
// decoded output, so it must match pcfile.py exactly.
std::vector<ClassCase> allClasses() {
  return {classCase<CAAAnalogInput>("CAAAnalogInput"),       classCase<CAADigitalInput>("CAADigitalInput"),
          classCase<CAATXEvents>("CAATXEvents"),             classCase<CAAAlarmRec>("CAAAlarmRec"),
          classCase<CAAVerificationRec>("CAAVerificationRec"), classCase<CAAAnalogOutRec>("CAAAnalogOutRec"),
          classCase<CAANormRec>("CAANormRec"),               classCase<CAAEnergyMeasurement>("CAAEnergyMeasurement"),
          classCase<CAAEMCompConstRec>("CAAEMCompConstRec"), classCase<CAALUItable>("CAALUItable")};
}

class AppRecordsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    dir_ = std::filesystem::temp_directory_path() / ("apprecords-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  // Runs after a failed assertion too, so the record files do not survive a failing test.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(AppRecordsFiles, EveryPropertyIsFoundByTheIndependentReaderAtItsFieldsOffsetAndType) {
  const auto cases = allClasses();
  std::string args = "decodeall";
  // All files are written first and decoded by one Python run, which saves starting the
  // interpreter once per class.
  for (const auto& c : cases) {
    const auto path = (dir_ / (c.layout + ".out")).string();
    writeFile(path, c.distinctImage());
    args += " " + c.layout + " '" + path + "'";
  }
  const Decoded decoded = parse(pcfile::run(args));
  for (const auto& c : cases) {
    // Checked before at(), so a layout missing from the output is reported by name rather than as
    // an exception.
    ASSERT_TRUE(decoded.count(c.layout)) << c.layout;
    c.checkWritten(decoded.at(c.layout));
  }
}

TEST_F(AppRecordsFiles, ARecordWrittenByPythonReadsBackIntoTheSamePropertiesAndTravelsUnchanged) {
  const auto cases = allClasses();
  // The fill command does both halves: it writes one .bin file per layout into the directory and
  // prints the fields it put there.
  std::string args = "fill '" + dir_.string() + "'";
  for (const auto& c : cases) args += " " + c.layout;
  const Decoded decoded = parse(pcfile::run(args));
  for (const auto& c : cases) {
    std::ifstream in(dir_ / (c.layout + ".bin"), std::ios::binary);
    // The extra parentheses around the first argument stop the line from being parsed as a
    // function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A copy, because the revision may be changed below.
    auto fields = decoded.at(c.layout);
    // File byte and expected field change together. With only the byte patched, the Base.revision
    // comparison could fail; with neither, the extension could stay unread and its properties
    // would not match.
    if (c.layout == "CAAEMCompConstRec") {
      bytes[109] = 1;  // the extension record is read only behind revision 1
      fields["Base.revision"].value = "1";
    }
    c.checkRead(bytes, fields);
  }
  // The display row's split peak number, from the same Python-written row.
  const auto& row = decoded.at("CAALUItable");
  auto r = createObject<CAALUItable>();
  std::ifstream in(dir_ / "CAALUItable.bin", std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  readFrom(bytes, [&](std::int16_t n) { r->DataGet(n); });
  // The high byte counts 256s: a high byte of 1 and a low byte of 44 make 300.
  EXPECT_EQ(r->PeakNr(), std::stoi(row.at("PeakNr.high").value) * 256 + std::stoi(row.at("PeakNr.low").value));
}

TEST(AppRecords, ANewRecordWritesItsSizeInZeroBytes) {
  // These sizes pin the file format. A changed number here means that existing files no longer
  // line up.
  const std::vector<std::pair<std::vector<std::uint8_t>, std::size_t>> cases = {
      {imageOf(createObject<CAAAnalogInput>()), 32},      {imageOf(createObject<CAADigitalInput>()), 19},
      {imageOf(createObject<CAATXEvents>()), 77},         {imageOf(createObject<CAAAlarmRec>()), 96},
      {imageOf(createObject<CAAVerificationRec>()), 87},  {imageOf(createObject<CAAAnalogOutRec>()), 101},
      {imageOf(createObject<CAANormRec>()), 75},          {imageOf(createObject<CAAEnergyMeasurement>()), 268},
      {imageOf(createObject<CAALUItable>()), 31},
  };
  for (std::size_t k = 0; k < cases.size(); ++k) {
    EXPECT_EQ(cases[k].first.size(), cases[k].second) << "case " << k;
    // As many zeros as bytes means that nothing else was written, so a new object must not carry
    // defaults.
    EXPECT_EQ(std::count(cases[k].first.begin(), cases[k].first.end(), 0), static_cast<long>(cases[k].second));
  }
  // The component constants: base and extension, revision set to 1 by the write itself.
  const auto em = imageOf(createObject<CAAEMCompConstRec>());
  ASSERT_EQ(em.size(), 129u + 256u);
  std::vector<std::uint8_t> want(385, 0);
  // Offset 109 is the revision in the base record, and it is the only byte of the 385 that is not
  // zero.
  want[109] = 1;
  EXPECT_EQ(em, want);
}

// SetUnused stores its column and nothing else: every property set to its own value first.
template <class C>
void checkSetUnused(const std::map<std::string, double>& column) {
  auto o = createObject<C>();
  const auto props = Table<C>::props();
  for (std::size_t k = 0; k < props.size(); ++k) props[k].set(*o, static_cast<int>(k));
  // A twin filled in the same way serves as the snapshot of the values before SetUnused.
  auto before = createObject<C>();
  for (std::size_t k = 0; k < props.size(); ++k) props[k].set(*before, static_cast<int>(k));
  o->SetUnused();
  for (const auto& p : props) {
    // Named properties must take the column's value, all others must equal the twin. None of the
    // preset values equals its column value, so a SetUnused that does nothing cannot pass.
    const auto it = column.find(p.name);
    if (it != column.end())
      EXPECT_EQ(p.num(*o), it->second) << p.name;
    else
      EXPECT_EQ(p.show(*o), p.show(*before)) << p.name << " kept";
  }
}

TEST(AppRecords, SetUnusedStoresItsColumnAndKeepsEveryOtherField) {
  // The keys are the Prop names, prefix included. A misspelt key is never looked up, so its
  // property would be checked as kept instead.
  checkSetUnused<CAAAnalogInput>({{"Offset", 0}, {"ScaleFac", 1.0}});
  checkSetUnused<CAADigitalInput>({{"DIAssignedFunction", 0}, {"DInumber", 0}, {"DISeqLine", 1}});
  checkSetUnused<CAATXEvents>({{"EventID", -1}});
  checkSetUnused<CAAAlarmRec>({{"Enabled", 0}, {"CompID", -1}});
  checkSetUnused<CAAVerificationRec>({{"Enabled", 0}, {"CompID", -1}});
  checkSetUnused<CAAAnalogOutRec>({{"Enabled", 0}, {"CompID", -1}});
  checkSetUnused<CAANormRec>({{"Enabled", 0}, {"Channel", -1}});
  checkSetUnused<CAAEMCompConstRec>({{"Base.Enabled", 0}, {"Base.Index", -1}});
  checkSetUnused<CAALUItable>({{"Enabled", 0}, {"ParamID", -1}});
  // Zero is what a new object holds, while SetUnused stores 1.0, so the two states differ in the
  // file.
  EXPECT_EQ(createObject<CAAAnalogInput>()->ScaleFac(), 0.0) << "a new input is not yet unused";
}

TEST(AppRecords, CleanUpZeroesTheConstantsAndKeepsIsUsedAndSpare) {
  auto o = createObject<CAAEMCompConstRec>();
  const auto props = Table<CAAEMCompConstRec>::props();
  for (std::size_t k = 0; k < props.size(); ++k) props[k].set(*o, static_cast<int>(k));
  // Spare has no property, so the marker goes straight into the raw record.
  o->record().data()[120] = 0x5A;    // base Spare
  o->extRecord().data()[200] = 0xA5;  // extension Spare
  o->CleanUp();
  // The named branches are the exceptions to zero: IsUsed survives, Index becomes -1, revision
  // becomes 1 and the name becomes blanks. The preset revision was not 1, so the 1 seen here was
  // stored by CleanUp.
  for (const auto& p : props) {
    if (p.name == "Base.IsUsed")
      EXPECT_TRUE(o->IsUsed());
    else if (p.name == "Base.Index")
      EXPECT_EQ(o->Index(), -1);
    else if (p.name == "Base.revision")
      EXPECT_EQ(o->revision(), 1);
    else if (p.kind == Prop<CAAEMCompConstRec>::Text)
      EXPECT_EQ(o->PkName(), std::string(20, ' ')) << "a plain assignment of the empty text";
    else
      EXPECT_EQ(p.num(*o), 0.0) << p.name;
  }
  EXPECT_EQ(o->record().data()[120], 0x5A);
  EXPECT_EQ(o->extRecord().data()[200], 0xA5);
  // Twenty blanks with no zero byte: nothing ends the text early, so PkName returns all of them. A
  // new record, whose name is all zero bytes, reads as empty instead.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(o->extRecord().data()), 20), std::string(20, ' '));
}

TEST(AppRecords, TextsFollowTheFixedTextRule) {
  struct Case {
    std::string value, stored, read;
  };
  // Three characters, one zero byte and sixteen blanks fill the 20 bytes. The zero is added as a
  // char because a string literal would end at it.
  const std::string abc = std::string("CH4") + '\0' + std::string(16, ' ');
  // The three cases are shorter than the field, longer and exactly full. The 25 letters are cut
  // after T, and a full field has no room for a zero byte, so it is read to its width.
  const std::vector<Case> cases = {
      {"CH4", abc, "CH4"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
      {"ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST"},
  };
  for (const auto& c : cases) {
    auto norm = createObject<CAANormRec>();
    norm->PkName(c.value);
    // The name starts at offset 2 in this record, but at offset 0 in the extension record checked
    // below.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(norm->record().data()) + 2, 20), c.stored) << c.value;
    EXPECT_EQ(norm->PkName(), c.read);
    auto em = createObject<CAAEMCompConstRec>();
    em->PkName(c.value);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(em->extRecord().data()), 20), c.stored) << c.value;
    EXPECT_EQ(em->PkName(), c.read);
  }
  auto fresh = createObject<CAANormRec>();
  EXPECT_EQ(fresh->PkName(), "");
  const auto image = imageOf(fresh);
  EXPECT_TRUE(std::all_of(image.begin() + 2, image.begin() + 22, [](std::uint8_t b) { return b == 0; }));
}

TEST(AppRecords, IsDataChangedComparesWithTheNewObject) {
  auto alarm = createObject<CAAAlarmRec>();
  EXPECT_FALSE(alarm->IsDataChanged());
  alarm->Enabled(true);
  EXPECT_TRUE(alarm->IsDataChanged());
  // Putting the old value back makes the answer False again, so the test compares contents and
  // does not remember that a setter was called.
  alarm->Enabled(false);
  EXPECT_FALSE(alarm->IsDataChanged());
  // Either record of the component constants counts.
  auto em = createObject<CAAEMCompConstRec>();
  // Bj lies in the extension record, so this fails if only the base record is compared.
  em->Bj(7);
  EXPECT_TRUE(em->IsDataChanged());
  em->Bj(0);
  EXPECT_FALSE(em->IsDataChanged());
}

TEST(AppRecords, ComponentConstantsFollowTheirRevision) {
  // DataPut(0) writes nothing and still sets revision 1.
  auto em = createObject<CAAEMCompConstRec>();
  em->DataPut(0);
  EXPECT_EQ(em->revision(), 1);

  // A base record with revision 0 is read alone: 129 bytes, the extension keeps its values.
  auto src = createObject<CAAEMCompConstRec>();
  src->Hs_iso(39.8);
  // Writing the image stores revision 1, which is why the byte is set back to 0 on the next line.
  std::vector<std::uint8_t> file = imageOf(src);
  file[109] = 0;
  file.resize(129 + 256);
  auto dst = createObject<CAAEMCompConstRec>();
  dst->PkName("kept");
  dst->Hs_mol_iso(891.0);
  // The position after reading proves that the extension was not consumed: 129 bytes here, 129 +
  // 256 = 385 once the revision is 1.
  EXPECT_EQ(readFrom(file, [&](std::int16_t n) { dst->DataGet(n); }), 129);
  EXPECT_EQ(dst->Hs_iso(), 39.8);
  EXPECT_EQ(dst->PkName(), "kept");
  EXPECT_EQ(dst->Hs_mol_iso(), 891.0);
  // Revision 1 reads the extension too.
  file[109] = 1;
  EXPECT_EQ(readFrom(file, [&](std::int16_t n) { dst->DataGet(n); }), 385);
  // The source never had a name, so its zeroed extension replaces "kept".
  EXPECT_EQ(dst->PkName(), "");

  // Copy into a new record (revision 0): the base record only.
  auto named = createObject<CAAEMCompConstRec>();
  named->PkName("CH4");
  named->MW(16.043);
  named->revision(1);
  auto copy = createObject<CAAEMCompConstRec>();
  // What is copied depends on the destination's revision before the call. It is 0 here, so the
  // name stays behind, but the base record brings revision 1 along, and the same call below then
  // copies both records.
  copy->Copy(named);
  EXPECT_EQ(copy->PkName(), "");
  EXPECT_EQ(copy->revision(), 1);
  EXPECT_EQ(copy->MW(), 16.043);
  // Now at revision 1: both records; a source not at revision 1 gives an all-zero extension.
  copy->Copy(named);
  EXPECT_EQ(copy->PkName(), "CH4");
  // This source has a name but still has revision 0, so its extension does not count: the
  // destination's name is cleared instead of becoming "C2H6".
  auto old = createObject<CAAEMCompConstRec>();
  old->PkName("C2H6");
  copy->Copy(old);
  EXPECT_EQ(copy->PkName(), "");
  EXPECT_EQ(copy->revision(), 0);
}

TEST(AppRecords, CopyTakesTheWholeRecordAndAMissingSourceChangesNothing) {
  auto src = createObject<CAANormRec>();
  src->PkName("N2");
  src->record().data()[70] = 0x33;  // Spare
  auto dst = createObject<CAANormRec>();
  dst->Copy(src);
  EXPECT_EQ(imageOf(dst), imageOf(src));
  // Makes the destination differ from the source, so the check after the failed copy would notice
  // a record that had been overwritten or cleared.
  dst->GroupNr(4);
  EXPECT_EQ(runtimeErrorOf([&] { dst->Copy(nullptr); }), 91);
  EXPECT_EQ(dst->GroupNr(), 4);
  auto row = createObject<CAALUItable>();
  EXPECT_EQ(runtimeErrorOf([&] { row->Copy(nullptr); }), 91);
}

TEST(AppRecords, NarrowFieldsRefuseWhatDoesNotFitAndKeepTheirValue) {
  struct Case {
    const char* what;
    // The lambdas take 32 bits so that the bad value reaches the property whole. Narrowed on the
    // way, 256 would arrive as 0 and no overflow could be seen.
    std::function<void(std::int32_t)> let;
    std::function<std::int32_t()> get;
    std::int32_t good, bad;
  };
  auto out = createObject<CAAAnalogOutRec>();
  auto norm = createObject<CAANormRec>();
  const std::vector<Case> cases = {
      {"AnalogChan high", [&](std::int32_t v) { out->AnalogChan(v); }, [&] { return out->AnalogChan(); }, 255, 256},
      {"AnalogChan low", [&](std::int32_t v) { out->AnalogChan(v); }, [&] { return out->AnalogChan(); }, 0, -1},
      {"Channel high", [&](std::int32_t v) { norm->Channel(v); }, [&] { return norm->Channel(); }, 32767, 40000},
      {"Channel low", [&](std::int32_t v) { norm->Channel(v); }, [&] { return norm->Channel(); }, -32768, -32769},
  };
  for (const auto& c : cases) {
    // The good value is also the expected survivor: after the refused assignment the property must
    // still return it.
    c.let(c.good);
    EXPECT_EQ(c.get(), c.good) << c.what;
    EXPECT_EQ(runtimeErrorOf([&] { c.let(c.bad); }), RuntimeError::Overflow) << c.what;
    EXPECT_EQ(c.get(), c.good) << c.what;
  }
}

TEST(AppRecords, PeakNrIsSplitOverOffsetsSevenAndEleven) {
  struct Case {
    std::int16_t value;
    std::uint8_t low, high;
  };
  // 300 is 1 * 256 + 44, so the low byte is 0x2C and the high byte 0x01. 255 and 256 lie on either
  // side of the carry into the high byte.
  for (const Case& c : std::vector<Case>{{300, 0x2C, 0x01}, {255, 0xFF, 0x00}, {256, 0x00, 0x01}, {0, 0, 0},
                                         {32767, 0xFF, 0x7F}}) {
    auto row = createObject<CAALUItable>();
    row->PeakNr(c.value);
    const auto image = imageOf(row);
    EXPECT_EQ(image[7], c.low) << c.value;
    EXPECT_EQ(image[11], c.high) << c.value;
    EXPECT_EQ(row->PeakNr(), c.value);
    // The rest of the 31-byte row must stay zero. For 300 both bytes are set, which leaves 29
    // zeros; for 255 only the low one is, which leaves 30.
    EXPECT_EQ(std::count(image.begin(), image.end(), 0), 31 - (c.low != 0) - (c.high != 0));
  }
  auto row = createObject<CAALUItable>();
  row->PeakNr(300);
  // A negative number is refused although it would fit in 16 bits, and the earlier 300 stays in
  // both bytes.
  EXPECT_EQ(runtimeErrorOf([&] { row->PeakNr(-1); }), RuntimeError::Overflow);
  EXPECT_EQ(row->PeakNr(), 300);
  // A high byte of 0x80 can only come from a file; it reads negative.
  std::vector<std::uint8_t> file(31, 0);
  file[7] = 0x01;
  file[11] = 0x80;
  readFrom(file, [&](std::int16_t n) { row->DataGet(n); });
  // The bytes combine to 0x8001, which as a signed 16-bit number is -32768 + 1.
  EXPECT_EQ(row->PeakNr(), -32767);
  // SetUnused keeps Line.
  row->Line(3);
  row->SetUnused();
  EXPECT_EQ(row->Line(), 3);
  EXPECT_EQ(row->ParamID(), -1);
  EXPECT_FALSE(row->Enabled());
}

TEST(AppRecords, DisplayRowsAreReadOnlyFromBytesThatAreThere) {
  auto first = createObject<CAALUItable>(), second = createObject<CAALUItable>(), third = createObject<CAALUItable>();
  second->ParamID(77);
  third->ParamID(88);
  // One full row of 31 bytes and the first ten bytes of a second.
  std::vector<std::uint8_t> file(31 + 10, 0);
  file[2] = 5;  // first row's ParamID
  // The second row's ParamID byte is present in the file, so a partial read would turn the 77 into
  // 9.
  file[31 + 2] = 9;
  const auto end = readFrom(file, [&](std::int16_t n) {
    first->DataGet(n);
    second->DataGet(n);
    third->DataGet(n);
  });
  EXPECT_EQ(first->ParamID(), 5);
  EXPECT_EQ(second->ParamID(), 77) << "a part of a row is not a row";
  EXPECT_EQ(third->ParamID(), 88);
  // The position stays behind the last complete row; the ten leftover bytes are not consumed.
  EXPECT_EQ(end, 31);
}

TEST(AppRecords, DoublesAndSinglesKeepTheirBits) {
  // In order: a quiet NaN with a payload, a signalling NaN, negative zero, both infinities and the
  // smallest subnormal. These are the values that arithmetic or a detour through text could alter.
  const std::uint64_t patterns[] = {0x7FF8000000000001ull, 0xFFF0000000000abcull, 0x8000000000000000ull,
                                    0x7FF0000000000000ull, 0xFFF0000000000000ull, 0x0000000000000001ull};
  for (const std::uint64_t bits : patterns) {
    double d;
    std::memcpy(&d, &bits, sizeof d);
    auto o = createObject<CAAEMCompConstRec>();
    o->Hv_m_astm_net(d);
    // One field of the extension record and one of the base record, so both paths are covered. The
    // extension is read back because writing the image stored revision 1.
    o->hv_gpa_net(d);
    auto back = createObject<CAAEMCompConstRec>();
    readFrom(imageOf(o), [&](std::int16_t n) { back->DataGet(n); });
    for (const double got : {back->Hv_m_astm_net(), back->hv_gpa_net()}) {
      std::uint64_t gotBits;
      // Bits are compared because == cannot do this job: a NaN never equals itself, and -0.0
      // equals 0.0.
      std::memcpy(&gotBits, &got, sizeof got);
      EXPECT_EQ(gotBits, bits);
    }
  }
  const std::uint32_t single = 0x7FC00123u;
  float f;
  std::memcpy(&f, &single, sizeof f);
  auto out = createObject<CAAAnalogOutRec>();
  out->StartupSignal(f);
  // The single goes only through the setter and getter here, not through a file.
  const float got = out->StartupSignal();
  std::uint32_t gotBits;
  std::memcpy(&gotBits, &got, sizeof got);
  EXPECT_EQ(gotBits, single);
}

}  // namespace

namespace {

// Names in slot order (a property once) and the source interface's one event.
std::string slotNames(const MemberTable& t) {
  std::string out;
  // A property can appear with separate read and write entries; leaving out the write entry lists
  // its name once.
  for (const auto& m : t.members())
    if (m.kind != MemberTable::Kind::PropertyLet) out += (out.empty() ? "" : ",") + m.name;
  return out;
}

TEST(AppRecords, InterfacesListTheirMembersInSlotOrder) {
  // The pointers are used after the temporary objects are gone, so memberTable must return a table
  // that outlives its object. Slot order is independent of the property lists above:
  // CombustionTemp is last there but fifth here.
  const std::vector<std::pair<const MemberTable*, std::string>> cases = {
      {&createObject<CAAAnalogInput>()->memberTable(), "Offset,ScaleFac,IsDataChanged,DataPut,DataGet,SetUnused"},
      {&createObject<CAADigitalInput>()->memberTable(),
       "DIAssignedFunction,DInumber,DISeqLine,IsDataChanged,DataPut,DataGet,SetUnused"},
      {&createObject<CAATXEvents>()->memberTable(),
       "EventID,ActionTimeSeconds,RelayNr,RelayActivated,IsDataChanged,DataPut,DataGet,SetUnused,Copy"},
      {&createObject<CAAAlarmRec>()->memberTable(),
       "Enabled,ParamType,CompID,MinimumValue,MaximumValue,OutOnSampleType,OutOnAllSampleTypes,InvertAlarm,"
       "InvertRelay,ToRelay,RelayNr,IsDataChanged,DataPut,DataGet,Copy,SetUnused"},
      {&createObject<CAAVerificationRec>()->memberTable(),
       "Enabled,ParamType,CompID,MinimumValue,MaximumValue,IsDataChanged,DataPut,DataGet,Copy,SetUnused"},
      {&createObject<CAAAnalogOutRec>()->memberTable(),
       "Enabled,ParamType,CompID,AnalogChan,LowSignal,HighSignal,LowConc,HighConc,OutOnSampleType,StartupSignal,"
       "IsDataChanged,DataPut,DataGet,Copy,SetUnused"},
      {&createObject<CAANormRec>()->memberTable(),
       "Enabled,PkName,PkID,Channel,Ignore,BridgeCompNr,EstimatedConc,EstConc,TestConc,PEKRPkTableNr,"
       "EqualsOtherPeakNr,EqualsOtherPeakConcPerc,GroupNr,IndexUnnorm,ExcludeFromC6Summation,IsUsd,IsDataChanged,"
       "DataPut,DataGet,Copy,SetUnused"},
      {&createObject<CAAEnergyMeasurement>()->memberTable(),
       "MethodMode,TotalComp,RefPressure,RefTemp,CombustionTemp,BasePressure,BaseTemp,WaterAmount,PWaterConstant,"
       "SaturatedWaterConstant,Zair,CalorieUnits,CalorieUnits_gpa,CalorieUnits_gpa_mass,IsDataChanged,DataPut,"
       "DataGet"},
      {&createObject<CAAEMCompConstRec>()->memberTable(),
       "Enabled,Index,Hs_iso,Hi_iso,SF_iso,Hi_m_iso,Hs_m_iso,Hi_mol_iso,Hs_mol_iso,Hv_gpa_gross,SF_gpa,hv_gpa_net,"
       "gpa_volume_factor,Hv_m_gpa_gross,Hv_m_gpa_net,Hv_astm_gross,SF_astm,hv_astm_net,astm_volume_factor,"
       "Hv_mol_astm_gross,Hv_mol_astm_net,Hv_m_astm_gross,Bj,Hv_m_astm_net,MW,Density,CompType,revision,IsUsed,"
       "PkName,IsDataChanged,DataPut,DataGet,Copy,SetUnused,CleanUp"},
      {&createObject<CAALUItable>()->memberTable(),
       "Enabled,ParamID,Channel,PeakNr,Scrollable,TypeValue,Line,IsDataChanged,DataPut,DataGet,SetUnused,Copy"},
  };
  for (const auto& [table, names] : cases) {
    EXPECT_EQ(slotNames(*table), names) << table->className();
    EXPECT_EQ(table->sourceName(), "__" + table->className());
    // Stops before events()[0] is read from an empty list.
    ASSERT_EQ(table->events().size(), 1u);
    EXPECT_EQ(table->events()[0].name, "DataChanged");
    EXPECT_EQ(table->events()[0].dispId, 1);
  }
}

}  // namespace
