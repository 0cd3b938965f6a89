// The method records and the integration events: block layouts against the independent reader in
// both directions (C++ writes, Python reads; Python writes, C++ reads), byte-exact round trips with
// foreign Spare bytes, look-ups, texts, change detection and the event-list operations.
#include "IntegrationEvents.h"
#include "MethodRecords.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <type_traits>

namespace {

using recordtest::bytesOf;
using recordtest::readFrom;
using recordtest::runtimeErrorOf;

// Seventeen significant digits are enough to tell two different doubles apart, so equal texts mean
// equal values. A float is widened to double on the way in. The reader's output is compared as
// text, so it has to print floating values in this same form.
std::string numberText(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// One property of class T: its reader field name, the value it reads as the reader prints it, and
// a let of the k-th distinct value (returning the reader's text of what must be stored).
template <class T>
struct Prop {
  // Joined to a prefix such as "Channel2." to give the key under which the reader prints the
  // field, so it has to match the reader's spelling exactly.
  std::string name;
  std::function<std::string(const T&)> get;
  std::function<std::string(T&, int)> let;
  // Set only by text(). There, get returns the decoded text while the reader's value is compared
  // as hex, so checkAll must not compare the two.
  bool isText = false;
};

// V is deduced from the getter and the setter together, so both have to use the same type, and the
// setter has to take it by value. The two signatures also select the right overload when getter
// and setter share one name.
template <class T, class V>
Prop<T> numeric(const std::string& name, V (T::*get)() const, void (T::*let)(V)) {
  return {name, [get](const T& o) -> std::string {
            if constexpr (std::is_same_v<V, VariantBool>)
              return std::to_string((o.*get)().raw());
            else if constexpr (std::is_floating_point_v<V>)
              return numberText((o.*get)());
            else
              return std::to_string((o.*get)());
          },
          [let](T& o, int k) -> std::string {
            if constexpr (std::is_same_v<V, VariantBool>) {
              // A Boolean keeps whatever 16 bits it is given, not only -1 and 0.
              const auto raw = static_cast<std::int16_t>(k + 1);
              (o.*let)(VariantBool::FromRaw(raw));
              return std::to_string(raw);
            } else if constexpr (std::is_floating_point_v<V>) {
              // 0.375 is 3/8, which binary floating point holds exactly, so k = 3 stores 3.375 and
              // prints as 3.375 for float and double alike. The fraction also shows up any field
              // that is cut to an integer on its way.
              const V v = static_cast<V>(k) + static_cast<V>(0.375);
              (o.*let)(v);
              return numberText(v);
            } else {
              // Four-byte integers start above 200000, which does not fit in 16 bits, so a field
              // written or read as two bytes shows up. Other widths take k itself; the largest k
              // the fill functions reach is 511, which 16 bits hold.
              const V v = static_cast<V>(sizeof(V) == 4 ? 200000 + k : k);
              (o.*let)(v);
              return std::to_string(v);
            }
          }};
}

// The text counterpart of numeric(): n is the width of the field in the block. The let returns the
// hex of the whole padded field, not the text, so the bytes behind the text are compared with the
// reader as well.
template <class T>
Prop<T> text(const std::string& name, std::size_t n, std::string (T::*get)() const, void (T::*let)(const std::string&)) {
  return {name, [get](const T& o) { return (o.*get)(); },
          [let, n](T& o, int k) {
            // The highest number a text gets here is 206, for the last export entry. "Tx206" fits
            // the 20-byte fields, so nothing is cut.
            const std::string v = "Tx" + std::to_string(k);
            (o.*let)(v);
            return pcfile::hex(pcfile::fixedField(v, n));
          },
          true};
}

// &T::N is passed twice on purpose: the parameter types of numeric() pick the getter from the
// first and the setter from the second. #N makes the member's name the reader's field name too, so
// renaming a property breaks the look-up.
#define NUM(T, N) numeric<T>(#N, &T::N, &T::N)
#define TXT(T, N, n) text<T>(#N, n, &T::N, &T::N)

// The list is built on first use and shared by the fill and check functions. Its order decides
// only which number a property receives, not where it stands in the block; a property left out
// here is neither filled nor checked.
const std::vector<Prop<CMethod>>& methodProps() {
  static const std::vector<Prop<CMethod>> p{NUM(CMethod, SamplingTime), NUM(CMethod, SampleInletTemp),
                                            NUM(CMethod, StabilizingTime), NUM(CMethod, PressurizingTime),
                                            NUM(CMethod, EquilibrationTime), NUM(CMethod, PostPumpDelayTime)};
  return p;
}
// Seventeen properties for each channel. With the six of the method record in front, channel 1
// gets the numbers 7 to 23 and channel 2 the numbers 24 to 40.
const std::vector<Prop<CChannelMethod>>& channelProps() {
  using C = CChannelMethod;
  static const std::vector<Prop<C>> p{
      NUM(C, ColTemp),       NUM(C, InjTemp),   NUM(C, InjTime),     NUM(C, DetectorOn),  NUM(C, InvertSignal),
      NUM(C, Sensitivity),   NUM(C, LimitCheckON), NUM(C, EgcProgrammed), NUM(C, BFTime), NUM(C, EgcInitP),
      NUM(C, EgcInitTime),   NUM(C, EgcRiseP),  NUM(C, EgcFinalP),   NUM(C, Runtime),
      NUM(C, PostSwitchValveDelayTime), NUM(C, StartTime), NUM(C, StopTime)};
  return p;
}
const std::vector<Prop<CAUX>>& auxProps() {
  static const std::vector<Prop<CAUX>> p{NUM(CAUX, Offset), NUM(CAUX, ScaleFac)};
  return p;
}
// 256 and 20 are the stored widths of the two texts. They decide the expected padding, so they
// have to agree with the record and with the reader's layout.
const std::vector<Prop<CMethodEnhanced>>& enhancedProps() {
  using C = CMethodEnhanced;
  static const std::vector<Prop<C>> p{NUM(C, ExportToFile),  NUM(C, ExportToQuillsheet), TXT(C, ExportFile, 256),
                                      TXT(C, ChromPreFix, 20), NUM(C, ChromFilesToHold), NUM(C, UseRealTime)};
  return p;
}
const std::vector<Prop<CMethExportParam>>& paramProps() {
  static const std::vector<Prop<CMethExportParam>> p{NUM(CMethExportParam, ParamID),
                                                     TXT(CMethExportParam, ParamDesc, 20)};
  return p;
}
const std::vector<Prop<CMethodIntegrationEvents>>& headerProps() {
  using C = CMethodIntegrationEvents;
  static const std::vector<Prop<C>> p{NUM(C, PEKROnOff), NUM(C, AnyAppDisabled), NUM(C, AnyAppTestConc)};
  return p;
}
const std::vector<Prop<CChannelMethIntEvents>>& intChannelProps() {
  using C = CChannelMethIntEvents;
  static const std::vector<Prop<C>> p{NUM(C, TotalEvents),    NUM(C, NoiseReduction), NUM(C, RelativeThreshold),
                                      NUM(C, ComputeBaseline), NUM(C, SpikeReduction), NUM(C, DeltaTime),
                                      NUM(C, DelayTime)};
  return p;
}
// Applied to 30 events in each of four channels, so one property added here moves every number
// handed out after the first event.
const std::vector<Prop<CMethIntEventRecord>>& eventProps() {
  using C = CMethIntEventRecord;
  static const std::vector<Prop<C>> p{NUM(C, Enabled), NUM(C, EventID), NUM(C, StartTime), NUM(C, Value)};
  return p;
}

// k is taken by reference and raised before each use, so the numbering runs on from one child to
// the next. The same property of two channels therefore holds different values, and children
// written in each other's place are noticed.
template <class T>
void letAll(T& o, const std::vector<Prop<T>>& props, const std::string& prefix, int& k,
            std::map<std::string, std::string>& want) {
  for (const auto& p : props) want[prefix + p.name] = p.let(o, ++k);
}

// The getter of every numeric property against the reader's value of a Python-written block:
// numbers equal, Booleans holding the very 16 bits the filler wrote. Texts are compared as bytes by
// the round trip.
template <class T>
void checkAll(const T& o, const std::vector<Prop<T>>& props, const std::string& prefix,
              const std::map<std::string, pcfile::Field>& got) {
  // A missing name ends the check of this object only, because ASSERT returns from this function
  // and the caller goes on with the next child. The look-up comes before the text test, so a text
  // field the reader does not know is still reported.
  for (const auto& p : props) {
    const auto it = got.find(prefix + p.name);
    ASSERT_NE(it, got.end()) << prefix + p.name;
    if (p.isText) continue;  // raw bytes, compared by the round trip
    EXPECT_EQ(p.get(o), it->second.value) << prefix + p.name;
  }
}

// Numbers 1 to 86 are handed out: 1 to 6 to the method record, 7 to 74 to the channels, 75 to 86
// to the analog inputs. The children are changed through the pointers the look-ups return, so this
// relies on those being the method's own objects.
void fillMethod(CMethod& m, std::map<std::string, std::string>& want) {
  int k = 0;
  letAll(m, methodProps(), "Method.", k, want);
  for (int c = 1; c <= 4; ++c) letAll(*m.Channel(c), channelProps(), "Channel" + std::to_string(c) + ".", k, want);
  for (int a = 1; a <= 6; ++a) letAll(*m.AUX(a), auxProps(), "AUX" + std::to_string(a) + ".", k, want);
}
// Walks the same children under the same prefixes as fillMethod; a child added to one has to be
// added to the other. The signature is the one expectReadAsPythonWrote takes as its check.
void checkMethod(const CMethod& m, const std::map<std::string, pcfile::Field>& got) {
  checkAll(m, methodProps(), "Method.", got);
  for (int c = 1; c <= 4; ++c) checkAll(*m.Channel(c), channelProps(), "Channel" + std::to_string(c) + ".", got);
  for (int a = 1; a <= 6; ++a) checkAll(*m.AUX(a), auxProps(), "AUX" + std::to_string(a) + ".", got);
}
// Export entries count from 0, unlike channels, analog inputs and events, which count from 1.
// Param0 gets the numbers 7 and 8, Param99 gets 205 and 206.
void fillEnhanced(CMethodEnhanced& e, std::map<std::string, std::string>& want) {
  int k = 0;
  letAll(e, enhancedProps(), "Enhanced.", k, want);
  for (int i = 0; i < 100; ++i) letAll(*e.Param(i), paramProps(), "Param" + std::to_string(i) + ".", k, want);
}
void checkEnhanced(const CMethodEnhanced& e, const std::map<std::string, pcfile::Field>& got) {
  checkAll(e, enhancedProps(), "Enhanced.", got);
  for (int i = 0; i < 100; ++i) checkAll(*e.Param(i), paramProps(), "Param" + std::to_string(i) + ".", got);
}
// Names nest, as in "Channel2.Event3.StartTime". The header takes 1 to 3, channel 1 takes 4 to 10
// for itself and 11 to 130 for its events, channel 2 starts at 131, and the last event's Value
// gets 511.
void fillEvents(CMethodIntegrationEvents& h, std::map<std::string, std::string>& want) {
  int k = 0;
  letAll(h, headerProps(), "Header.", k, want);
  for (int c = 1; c <= 4; ++c) {
    const std::string ch = "Channel" + std::to_string(c) + ".";
    letAll(*h.Channel(c), intChannelProps(), ch, k, want);
    for (int e = 1; e <= 30; ++e)
      letAll(*h.Channel(c)->Events(e), eventProps(), ch + "Event" + std::to_string(e) + ".", k, want);
  }
}
void checkEvents(const CMethodIntegrationEvents& h, const std::map<std::string, pcfile::Field>& got) {
  checkAll(h, headerProps(), "Header.", got);
  for (int c = 1; c <= 4; ++c) {
    const std::string ch = "Channel" + std::to_string(c) + ".";
    checkAll(*h.Channel(c), intChannelProps(), ch, got);
    for (int e = 1; e <= 30; ++e)
      checkAll(*h.Channel(c)->Events(e), eventProps(), ch + "Event" + std::to_string(e) + ".", got);
  }
}

// A file that cannot be opened gives an empty vector and no exception, so callers have to check
// the size. The stream-buffer iterator keeps bytes that look like white space, which a formatted
// read would skip.
std::vector<std::uint8_t> fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Fields printed by a several-file run of the reader ("LAYOUT:NAME", offset, value), by full name.
std::map<std::string, pcfile::Field> parseFields(const std::string& output) {
  std::map<std::string, pcfile::Field> fields;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // With no tab at all, a + 1 wraps round to 0 and the second search also finds nothing, so the
    // line is refused below. An empty line is refused in the same way.
    const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) throw std::runtime_error("pcfile line: " + line);
    // For example "MethodBlock:Channel1.ColTemp", 88 and 7, parted by tabs, become name, offset
    // and value. Only the first two tabs divide the line, so a value may contain tabs itself. A
    // name printed twice keeps its last value.
    fields[line.substr(0, a)] = pcfile::Field{std::stol(line.substr(a + 1, b - a - 1)), line.substr(b + 1)};
  }
  return fields;
}

// The fields of one layout, names without the layout.
std::map<std::string, pcfile::Field> fieldsOf(const std::map<std::string, pcfile::Field>& all, const std::string& layout) {
  std::map<std::string, pcfile::Field> out;
  // The colon belongs to the prefix, so a layout whose name merely begins with this one is not
  // picked up. An unknown layout gives an empty map, and the first name looked up in it then
  // fails.
  const std::string prefix = layout + ":";
  for (const auto& [name, field] : all)
    if (name.compare(0, prefix.size(), prefix) == 0) out[name.substr(prefix.size())] = field;
  return out;
}

// Goes through the wanted names only: fields the reader prints beyond them, such as Spare ones,
// are not looked at. A wrong value is noted and the loop goes on, whereas a missing name ends it.
void expectWrittenAsWanted(const std::map<std::string, pcfile::Field>& got, const std::map<std::string, std::string>& want) {
  for (const auto& [name, value] : want) {
    const auto it = got.find(name);
    ASSERT_NE(it, got.end()) << name;
    EXPECT_EQ(it->second.value, value) << name;
  }
}

// Takes one Python-written block through its whole cycle: load it, compare the properties, write
// it out again and compare the bytes. Callers have to name Block, since it cannot be deduced from
// the plain function passed as check.
template <class Block>
void expectReadAsPythonWrote(const std::string& path, const std::map<std::string, pcfile::Field>& got, std::size_t size,
                             const std::function<void(const Block&, const std::map<std::string, pcfile::Field>&)>& check) {
  const auto bytes = fileBytes(path);
  // The size is settled before the read, so a missing or short file is reported as such and not as
  // a run of wrong fields. ASSERT leaves only this helper, and the test goes on with its other
  // blocks.
  ASSERT_EQ(bytes.size(), size);
  const auto block = createObject<Block>();
  EXPECT_EQ(readFrom(bytes, [&](std::int16_t n) { block->DataGet(n, true); }), static_cast<std::int64_t>(size));
  check(*block, got);
  // Every byte back, Spare fields and bytes Windows-1252 leaves undefined included.
  EXPECT_EQ(bytesOf([&](std::int16_t n) { block->DataPut(n, true); }), bytes);
  // A read touches no saved copy: the block differs from a new object.
  EXPECT_TRUE(block->IsDataChanged(true));
}

// The direction from C++ to Python: each property is set through its setter, the block is written
// with DataPut, and the reader must find the expected text under the field's name.
TEST(MethodBlocks, DistinctValuesAreFoundFieldByFieldByTheReader) {
  std::map<std::string, std::string> wantMethod, wantEnhanced, wantEvents;
  const auto m = createObject<CMethod>();
  fillMethod(*m, wantMethod);
  const auto e = createObject<CMethodEnhanced>();
  fillEnhanced(*e, wantEnhanced);
  const auto h = createObject<CMethodIntegrationEvents>();
  fillEvents(*h, wantEvents);
  testsupport::TempRoot root;
  const std::string dir = root.dir();
  const auto mb = bytesOf([&](std::int16_t n) { m->DataPut(n, true); });
  const auto eb = bytesOf([&](std::int16_t n) { e->DataPut(n, true); });
  const auto hb = bytesOf([&](std::int16_t n) { h->DataPut(n, true); });
  // The sizes follow from the parts: 88 + 4 * 114 + 6 * 48 = 832 for the method, 344 + 100 * 86 =
  // 8944 for the enhanced block, and 18 + 4 * 2382 = 9546 for the events.
  EXPECT_EQ(mb.size(), 832u);
  EXPECT_EQ(eb.size(), 8944u);
  EXPECT_EQ(hb.size(), 9546u);
  recordtest::writeFile(dir + "/m.bin", mb);
  recordtest::writeFile(dir + "/e.bin", eb);
  recordtest::writeFile(dir + "/h.bin", hb);
  // One run decodes all three files, which is why the names come back with the layout in front and
  // are parted again by fieldsOf.
  const auto all = parseFields(pcfile::run("decode-each MethodBlock '" + dir + "/m.bin' EnhancedBlock '" + dir +
                                           "/e.bin' IntegrationEventsBlock '" + dir + "/h.bin'"));
  expectWrittenAsWanted(fieldsOf(all, "MethodBlock"), wantMethod);
  expectWrittenAsWanted(fieldsOf(all, "EnhancedBlock"), wantEnhanced);
  expectWrittenAsWanted(fieldsOf(all, "IntegrationEventsBlock"), wantEvents);
}

// The opposite direction: the filler writes the blocks and prints what it put into them, and that
// print is the expectation for the C++ getters.
TEST(MethodBlocks, APythonWrittenBlockReadsBackIntoTheSamePropertiesAndBytes) {
  testsupport::TempRoot root;
  const std::string dir = root.dir();
  const auto all = parseFields(pcfile::run("fillblocks MethodBlock '" + dir + "/m.bin' EnhancedBlock '" + dir +
                                           "/e.bin' IntegrationEventsBlock '" + dir + "/h.bin'"));
  expectReadAsPythonWrote<CMethod>(dir + "/m.bin", fieldsOf(all, "MethodBlock"), 832, checkMethod);
  expectReadAsPythonWrote<CMethodEnhanced>(dir + "/e.bin", fieldsOf(all, "EnhancedBlock"), 8944, checkEnhanced);
  expectReadAsPythonWrote<CMethodIntegrationEvents>(dir + "/h.bin", fieldsOf(all, "IntegrationEventsBlock"), 9546,
                                                    checkEvents);
}

// Offsets of the children within the blocks, each child's record written with its number in a
// field of its own.
TEST(MethodBlocks, ChildrenStandAtTheirOffsets) {
  const auto m = createObject<CMethod>();
  for (int c = 1; c <= 4; ++c) m->Channel(c)->ColTemp(static_cast<std::int16_t>(c));
  for (int a = 1; a <= 6; ++a) m->AUX(a)->Offset(a);
  const auto mb = bytesOf([&](std::int16_t n) { m->DataPut(n, true); });
  // The low byte of ColTemp, the first field of a channel record, is enough to tell the channels
  // apart. Channel 3 stands at 88 + 2 * 114 = 316.
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(mb[88 + (c - 1) * 114], c) << c;
  for (int a = 1; a <= 6; ++a) {
    // Offset fills eight bytes, so no single byte identifies it. A separate object with the same
    // value supplies the pattern to compare. The analog inputs start behind the four channels, at
    // 88 + 4 * 114 = 544, and number 6 stands at 784.
    CAUX probe;
    probe.Offset(a);
    EXPECT_TRUE(std::equal(probe.record().data(), probe.record().data() + 8, mb.begin() + 544 + (a - 1) * 48)) << a;
  }
  const auto e = createObject<CMethodEnhanced>();
  // i + 1 and not i, so that entry 0 differs from an untouched zero; the highest value, 100, still
  // fits in the one byte looked at.
  for (int i = 0; i < 100; ++i) e->Param(i)->ParamID(static_cast<std::int16_t>(i + 1));
  const auto eb = bytesOf([&](std::int16_t n) { e->DataPut(n, true); });
  for (int i = 0; i < 100; ++i) EXPECT_EQ(eb[344 + 86 * i], i + 1) << i;
  const auto h = createObject<CMethodIntegrationEvents>();
  // c * 40 + ev is different for every event, since 30 events fit within a step of 40, and it ends
  // at 190, so the low byte alone holds it.
  for (int c = 1; c <= 4; ++c)
    for (int ev = 1; ev <= 30; ++ev) h->Channel(c)->Events(ev)->EventID(static_cast<std::int16_t>(c * 40 + ev));
  const auto hb = bytesOf([&](std::int16_t n) { h->DataPut(n, true); });
  // Header 18, then 2382 for each channel, of which 102 are its own record and 76 go to each
  // event; EventID stands 2 bytes into the event. Event 3 of channel 2 is at 18 + 2382 + 102 + 152
  // + 2 = 2656 and holds 83.
  for (int c = 1; c <= 4; ++c)
    for (int ev = 1; ev <= 30; ++ev) EXPECT_EQ(hb[18 + (c - 1) * 2382 + 102 + (ev - 1) * 76 + 2], c * 40 + ev);
}

TEST(MethodBlocks, NewBlocksAreZerosAndSubPartsAndFileNumberSelectWhatIsWritten) {
  struct Case {
    const char* what;
    std::function<void(std::int16_t)> put;
    std::size_t size;
  };
  const auto m = createObject<CMethod>();
  const auto e = createObject<CMethodEnhanced>();
  const auto h = createObject<CMethodIntegrationEvents>();
  // The calls without a second argument show that sub-parts are written by default. File numbers 0
  // and -1 stand for no file: the call has to return without writing anything.
  const std::vector<Case> cases{
      {"method with sub-parts", [&](std::int16_t n) { m->DataPut(n, true); }, 832},
      {"method alone", [&](std::int16_t n) { m->DataPut(n, false); }, 88},
      {"method, no file", [&](std::int16_t) { m->DataPut(0, true); }, 0},
      {"enhanced with sub-parts", [&](std::int16_t n) { e->DataPut(n); }, 8944},
      {"enhanced alone", [&](std::int16_t n) { e->DataPut(n, false); }, 344},
      {"enhanced, no file", [&](std::int16_t) { e->DataPut(-1); }, 0},
      {"events with sub-parts", [&](std::int16_t n) { h->DataPut(n); }, 9546},
      {"events alone", [&](std::int16_t n) { h->DataPut(n, false); }, 18},
      {"channel events alone", [&](std::int16_t n) { h->Channel(2)->DataPut(n, false); }, 102},
      {"events, no file", [&](std::int16_t) { h->DataPut(0); }, 0},
  };
  for (const auto& c : cases) {
    const auto bytes = bytesOf(c.put);
    EXPECT_EQ(bytes.size(), c.size) << c.what;
    // As many zeros as bytes means that every byte is zero. This covers the text fields too: a new
    // object holds NULs there, not blanks.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0), static_cast<long>(c.size)) << c.what;
  }
}

TEST(MethodBlocks, AShortFileChangesNothing) {
  const auto m = createObject<CMethod>();
  m->SamplingTime(7);
  m->Channel(4)->Runtime(90);
  // One byte short of 832, and filled with a value unlike those set above, so a read that stored
  // the leading records before meeting the end of the file would show in SamplingTime.
  std::vector<std::uint8_t> short_(831, 0xAB);
  EXPECT_EQ(runtimeErrorOf([&] { readFrom(short_, [&](std::int16_t n) { m->DataGet(n, true); }); }),
            RuntimeError::InputPastEndOfFile);
  EXPECT_EQ(m->SamplingTime(), 7);
  EXPECT_EQ(m->Channel(4)->Runtime(), 90);
  const auto h = createObject<CMethodIntegrationEvents>();
  EXPECT_EQ(runtimeErrorOf([&] { readFrom(std::vector<std::uint8_t>(9545, 1), [&](std::int16_t n) { h->DataGet(n); }); }),
            RuntimeError::InputPastEndOfFile);
  // The object is new, so an unchanged answer with sub-parts means that none of the 9545 ones
  // reached the header, a channel or an event.
  EXPECT_FALSE(h->IsDataChanged(true));
}

TEST(MethodLookups, IndexesOutsideTheirRangeGiveNothing) {
  const auto m = createObject<CMethod>();
  const auto e = createObject<CMethodEnhanced>();
  const auto h = createObject<CMethodIntegrationEvents>();
  const auto ch = h->Channel(1);
  struct Case {
    const char* what;
    bool isNull;
  };
  // Both ends of each range are tried, one step outside. Param starts at 0, so its limits are -1
  // and 100; the others start at 1.
  const std::vector<Case> nulls{
      {"Channel(0)", !m->Channel(0)},      {"Channel(5)", !m->Channel(5)},     {"AUX(0)", !m->AUX(0)},
      {"AUX(7)", !m->AUX(7)},              {"Param(-1)", !e->Param(-1)},       {"Param(100)", !e->Param(100)},
      {"Events(0)", !ch->Events(0)},       {"Events(31)", !ch->Events(31)},    {"int Channel(0)", !h->Channel(0)},
      {"int Channel(5)", !h->Channel(5)},
  };
  for (const auto& c : nulls) EXPECT_TRUE(c.isNull) << c.what;
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(m->Channel(c)->ChannelNumber(), c);
    EXPECT_EQ(h->Channel(c)->ChannelNumber(), c);
    // Two look-ups give the same object, not a copy. Settings made through a look-up depend on
    // this.
    EXPECT_EQ(m->Channel(c), m->Channel(c));
  }
  for (int a = 1; a <= 6; ++a) EXPECT_EQ(m->AUX(a)->AnalogInputNumber(), a);
  // Param(0) is the first entry written, Events(30) the last of its channel.
  e->Param(0)->ParamID(11);
  EXPECT_EQ(bytesOf([&](std::int16_t n) { e->DataPut(n); })[344], 11);
  ch->Events(30)->EventID(30);
  // A channel writing itself starts at its own record, without the 18 header bytes, so EventID of
  // event 30 is at 102 + 29 * 76 + 2 = 2308.
  EXPECT_EQ(bytesOf([&](std::int16_t n) { ch->DataPut(n); })[102 + 29 * 76 + 2], 30);
}

TEST(MethodTexts, FixedTextRuleAndClearParams) {
  const auto e = createObject<CMethodEnhanced>();
  EXPECT_EQ(e->ChromPreFix(), "");
  EXPECT_EQ(e->Param(5)->ParamDesc(), "");
  // Twenty-five letters go into a 20-byte field: the text is cut after T and no error is raised.
  e->ChromPreFix("ABCDEFGHIJKLMNOPQRSTUVWXY");
  EXPECT_EQ(e->ChromPreFix(), "ABCDEFGHIJKLMNOPQRST");
  e->ChromPreFix("AB");
  EXPECT_EQ(e->ChromPreFix(), "AB");
  const auto bytes = bytesOf([&](std::int16_t n) { e->DataPut(n, false); });
  std::string field(bytes.begin() + 260, bytes.begin() + 280);
  // The field at 260 to 279 holds the text, one NUL and blanks up to 20 bytes; nothing of the
  // longer text set before remains. The explicit length 3 is needed because a string made from the
  // bare literal would stop at the NUL.
  EXPECT_EQ(field, std::string("AB\0", 3) + std::string(17, ' '));

  for (int i = 0; i < 100; ++i) {
    e->Param(i)->ParamID(static_cast<std::int16_t>(i + 1));
    e->Param(i)->ParamDesc("Q" + std::to_string(i));
  }
  // Only the IDs go to zero; the descriptions stay, so an entry's text alone does not tell that
  // the entry is in use.
  e->ClearParams();
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(e->Param(i)->ParamID(), 0) << i;
    EXPECT_EQ(e->Param(i)->ParamDesc(), "Q" + std::to_string(i)) << i;
  }
  const auto m = createObject<CMethod>();
  m->SampleInletTemp(500);
  EXPECT_EQ(m->SampleInletTemp(), 500);
}

TEST(MethodChanges, ContainersAskChildrenOnlyWithSubParts) {
  const auto m = createObject<CMethod>();
  const auto e = createObject<CMethodEnhanced>();
  const auto h = createObject<CMethodIntegrationEvents>();
  EXPECT_FALSE(m->IsDataChanged(true));
  EXPECT_FALSE(e->IsDataChanged(true));
  EXPECT_FALSE(h->IsDataChanged(true));
  struct Case {
    const char* what;
    std::function<void(bool)> touch;  // true changes, false restores
    std::function<bool(bool)> changed;
    // True when the touched field lies in the container's own record. Only then may the question
    // without sub-parts report the change.
    bool ownRecord;
  };
  const std::vector<Case> cases{
      {"method record", [&](bool on) { m->PostPumpDelayTime(on ? 40 : 0); }, [&](bool s) { return m->IsDataChanged(s); }, true},
      {"channel 4", [&](bool on) { m->Channel(4)->StopTime(on ? 1.5 : 0); }, [&](bool s) { return m->IsDataChanged(s); }, false},
      {"analog input 6", [&](bool on) { m->AUX(6)->ScaleFac(on ? 1 : 0); }, [&](bool s) { return m->IsDataChanged(s); }, false},
      {"enhanced record", [&](bool on) { e->UseRealTime(on); }, [&](bool s) { return e->IsDataChanged(s); }, true},
      {"export entry 99", [&](bool on) { e->Param(99)->ParamID(on ? 3 : 0); }, [&](bool s) { return e->IsDataChanged(s); }, false},
      {"event header", [&](bool on) { h->AnyAppTestConc(on); }, [&](bool s) { return h->IsDataChanged(s); }, true},
      {"channel 3 events", [&](bool on) { h->Channel(3)->DelayTime(on ? 2 : 0); }, [&](bool s) { return h->IsDataChanged(s); }, false},
      {"event 30 of channel 4", [&](bool on) { h->Channel(4)->Events(30)->Value(on ? 0.5f : 0); }, [&](bool s) { return h->IsDataChanged(s); }, false},
  };
  // Each case puts its field back, so the next one starts from an unchanged container. The answer
  // must return to false then, which a mere "was written to" flag would not do.
  for (const auto& c : cases) {
    c.touch(true);
    EXPECT_TRUE(c.changed(true)) << c.what;
    EXPECT_EQ(c.changed(false), c.ownRecord) << c.what;
    c.touch(false);
    EXPECT_FALSE(c.changed(true)) << c.what;
  }
  // "ABC" then "" leaves a NUL and blanks behind: not the new object's bytes.
  e->ChromPreFix("ABC");
  e->ChromPreFix("");
  EXPECT_TRUE(e->IsDataChanged(false));
  // Event 1 stays unchanged when event 2 is set. The channel follows the same rule as the outer
  // containers: it reports its events only when asked with sub-parts.
  EXPECT_FALSE(h->Channel(1)->Events(1)->IsDataChanged());
  h->Channel(1)->Events(2)->Enabled(true);
  EXPECT_TRUE(h->Channel(1)->IsDataChanged(true));
  EXPECT_FALSE(h->Channel(1)->IsDataChanged(false));
}

// Events filled with position-tagged values; the clear operations against what must stay.
void tagEvents(CChannelMethIntEvents& ch) {
  ch.TotalEvents(30);
  ch.NoiseReduction(1);
  ch.SpikeReduction(2.5);
  // Each event gets values derived from its number, for instance 70 and 7.5 for event 7, so a
  // later check can tell a kept field from a moved one. All of them are exact as float.
  for (int e = 1; e <= 30; ++e) {
    const auto ev = ch.Events(e);
    ev->Enabled(true);
    ev->EventID(static_cast<std::int16_t>(e));
    ev->StartTime(static_cast<float>(e * 10));
    ev->Value(static_cast<float>(e) + 0.5f);
  }
}

TEST(IntegrationEvents, ClearIntegrationEventsClearsTheEventsAfterTheIndex) {
  struct Case {
    std::int32_t from;
    int firstCleared;  // 31: none
  };
  // The index is the last event kept: 5 clears 6 to 30 and 0 clears all. A negative index clears
  // nothing, and neither does 30 or anything above it.
  for (const Case c : {Case{5, 6}, Case{-1, 31}, Case{0, 1}, Case{29, 30}, Case{30, 31}, Case{45, 31}}) {
    const auto ch = createObject<CChannelMethIntEvents>();
    tagEvents(*ch);
    ch->ClearIntegrationEvents(c.from);
    for (int e = 1; e <= 30; ++e) {
      const auto ev = ch->Events(e);
      const bool cleared = e >= c.firstCleared;
      // A cleared event loses only Enabled and EventID. StartTime and Value stay as they were, and
      // the channel's TotalEvents is not adjusted either.
      EXPECT_EQ(ev->Enabled(), !cleared) << c.from << " event " << e;
      EXPECT_EQ(ev->EventID(), cleared ? 0 : e) << c.from << " event " << e;
      EXPECT_EQ(ev->StartTime(), e * 10.0f) << c.from << " event " << e;
      EXPECT_EQ(ev->Value(), e + 0.5f) << c.from << " event " << e;
    }
    EXPECT_EQ(ch->TotalEvents(), 30);
  }
  const auto h = createObject<CMethodIntegrationEvents>();
  h->PEKROnOff(true);
  for (int c = 1; c <= 4; ++c) tagEvents(*h->Channel(c));
  // Unlike the call for one channel, this also sets TotalEvents to 0. The header switch and the
  // channels' noise and spike settings are left alone.
  h->ClearAllIntegrationEvents();
  EXPECT_TRUE(h->PEKROnOff());
  for (int c = 1; c <= 4; ++c) {
    const auto ch = h->Channel(c);
    EXPECT_EQ(ch->TotalEvents(), 0);
    EXPECT_EQ(ch->NoiseReduction(), 1);
    EXPECT_EQ(ch->SpikeReduction(), 2.5);
    for (int e = 1; e <= 30; ++e) {
      EXPECT_FALSE(ch->Events(e)->Enabled());
      EXPECT_EQ(ch->Events(e)->EventID(), 0);
      EXPECT_EQ(ch->Events(e)->StartTime(), e * 10.0f);
    }
  }
}

TEST(IntegrationEvents, ListOrderIsKeptThroughTheBlock) {
  const auto h = createObject<CMethodIntegrationEvents>();
  // Event 3 starts later than event 4 on purpose: writing and reading must keep the positions and
  // not sort by time.
  h->Channel(2)->Events(3)->StartTime(60);
  h->Channel(2)->Events(4)->StartTime(30);
  const auto bytes = bytesOf([&](std::int16_t n) { h->DataPut(n); });
  const auto back = createObject<CMethodIntegrationEvents>();
  readFrom(bytes, [&](std::int16_t n) { back->DataGet(n); });
  EXPECT_EQ(back->Channel(2)->Events(3)->StartTime(), 60.0f);
  EXPECT_EQ(back->Channel(2)->Events(4)->StartTime(), 30.0f);
}

TEST(IntegrationEvents, CopyTakesEveryFieldAndLeavesTheSourceAndSavedCopies) {
  const auto source = createObject<CMethIntEventRecord>();
  source->Enabled(true);
  source->EventID(38);
  source->StartTime(90);
  source->Value(0.5f);
  source->record().data()[40] = 0x9D;  // a Spare byte
  // Taken after the Spare byte is set, so the comparison below shows that the copy moves the whole
  // record and not only the four named fields.
  const auto sourceBytes = source->GetDataBytes();
  const auto target = createObject<CMethIntEventRecord>();
  target->Copy(source);
  EXPECT_TRUE(target->Enabled());
  EXPECT_EQ(target->EventID(), 38);
  EXPECT_EQ(target->StartTime(), 90.0f);
  EXPECT_EQ(target->Value(), 0.5f);
  EXPECT_EQ(target->GetDataBytes(), sourceBytes);
  EXPECT_EQ(source->GetDataBytes(), sourceBytes);
  // The saved copy is still the new object's: the copied event reports a change.
  EXPECT_TRUE(target->IsDataChanged());
  EXPECT_EQ(std::count(target->savedCopy().data(), target->savedCopy().data() + 76, 0), 76);

  const auto before = target->GetDataBytes();
  // Copying from nothing raises the error before anything is stored, so the target keeps its
  // bytes. Copying an event onto itself must leave it as it was, too.
  EXPECT_EQ(runtimeErrorOf([&] { target->Copy(nullptr); }), RuntimeError::ObjectVariableNotSet);
  EXPECT_EQ(target->GetDataBytes(), before);
  target->Copy(target);
  EXPECT_EQ(target->GetDataBytes(), before);
}

}  // namespace
