// Every table index, and a sample of rows, elements and channels, lands where the record tables say.
// The expected places are computed here from the data file with the placement rules written out anew.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <set>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PMech.h"
#include "SYS_Enums.h"
#include "TempRoot.h"

namespace {

// One record table as the data file describes it. fields points into the Oracle's document, so a
// Table must not outlive the Oracle it came from.
struct Table {
  std::string name;
  int first, blocks, channels, perBlock, size, partOffset;
  bool points;
  const rapidjson::Value* fields;
  int blocksPerChannel() const { return channels ? blocks / channels : blocks; }
  // This is the capacity given by the blocks: 23 lines in each of 5 blocks make 115 sequence rows.
  // For calibration points it counts points, not rows.
  int rows() const { return perBlock * blocksPerChannel(); }
};

// Builds the expected tables straight from the data file and takes nothing from the generated
// arrays, so an error in the generator cannot hide by appearing on both sides of a comparison.
class Oracle {
 public:
  Oracle() {
    text_ = testsupport::readFile(testsupport::sourcePath("analyzer/xtUML/models/enums/SystemEnums.json"));
    whole_.Parse(text_.c_str());
    // Returning here leaves the table list empty, which is how ok() learns that the file could not
    // be used. The tests assert ok() first, as loops over no tables would otherwise check nothing.
    if (whole_.HasParseError() || !whole_.HasMember("parameterDatabase")) return;
    // The copy uses doc_'s own allocator, so the field pointers kept in the tables refer to memory
    // that lives as long as this object.
    doc_.CopyFrom(whole_["parameterDatabase"], doc_.GetAllocator());
    for (const auto& r : doc_["regions"].GetArray()) {
      const int channels = r.HasMember("channels") ? r["channels"].GetInt() : 0;
      // A region with parts places several record types in the same blocks, each starting at its
      // own offset. Each part becomes a table of its own; a region without parts starts at offset
      // 0.
      if (r.HasMember("parts")) {
        for (const auto& p : r["parts"].GetArray()) add(r, p["record"].GetString(), p["perBlock"].GetInt(),
                                                       p["offset"].GetInt(), channels);
      } else {
        add(r, r["record"].GetString(), r["perBlock"].GetInt(), 0, channels);
      }
    }
  }
  bool ok() const { return !doc_.HasParseError() && !tables_.empty(); }
  const std::vector<Table>& tables() const { return tables_; }

 private:
  void add(const rapidjson::Value& r, const char* record, int perBlock, int offset, int channels) {
    const auto& rec = doc_["records"][record];
    tables_.push_back(Table{r["name"].GetString(), r["first"].GetInt(), r["blocks"].GetInt(), channels, perBlock,
                            rec["size"].GetInt(), offset, r.HasMember("points"), &rec["fields"]});
  }
  std::string text_;
  rapidjson::Document whole_;
  rapidjson::Document doc_;
  std::vector<Table> tables_;
};

// Only the beginning of the type is compared, so an array type yields the width of one element.
// Any type other than double or int32 counts as one byte.
int widthOf(const std::string& type) {
  if (type.rfind("double", 0) == 0) return 8;
  if (type.rfind("int32", 0) == 0) return 4;
  return 1;
}

long rowPos(const Table& t, int chan, int row, int fieldOffset) {
  const int chanBlocks = t.channels ? (chan - 1) * t.blocksPerChannel() : 0;
  return static_cast<long>(t.first + chanBlocks + row / t.perBlock) * 512 + t.partOffset +
         (row % t.perBlock) * t.size + fieldOffset;
}

// Picks the rows around block boundaries, where a placement error shows first. For the sequence
// table these are 0, 1, 22, 23 and 114. The set removes duplicates, and the filter drops row
// perBlock when the table has only one block.
std::vector<int> sampleRows(const Table& t) {
  std::set<int> rows = {0, 1, t.perBlock - 1, t.perBlock, t.rows() - 1};
  std::vector<int> out;
  for (int r : rows)
    if (r >= 0 && r < t.rows()) out.push_back(r);
  return out;
}

// Tables without channels are tried with 0 and 3, and both must give the same place because the
// channel is ignored there.
std::vector<int> sampleChannels(const Table& t) { return t.channels ? std::vector<int>{1, 2, 4} : std::vector<int>{0, 3}; }

}  // namespace

TEST(LayoutOracle, ScalarRowsSitWhereTheRecordsSay) {
  Oracle oracle;
  ASSERT_TRUE(oracle.ok());
  int rows = 0;
  for (const Table& t : oracle.tables()) {
    for (const auto& f : t.fields->GetArray()) {
      // A field is an array: byte offset, name, type, parameter index, and at position 5 the way
      // it is addressed. Indexed fields also carry the number of their first element at position
      // 6.
      const std::string kind = f[5].GetString();
      std::vector<int> chans;
      if (kind == "channel0") chans = {0};
      if (kind == "channels1-4") chans = {1, 2, 3, 4};
      if (kind == "channel1") chans = {1};
      if (chans.empty()) continue;
      const int id = f[3].GetInt();
      // Channels 0 to 5 reach one past the valid range at the top, and channels not listed for the
      // field must give -1. An index listed only for channel 1, for instance, must not be found
      // for channel 2.
      for (int c = 0; c <= 5; ++c) {
        const bool listed = std::find(chans.begin(), chans.end(), c) != chans.end();
        const int row = pmechEntryFind(id, c);
        if (!listed) {
          EXPECT_EQ(-1, row) << f[1].GetString() << " channel " << c;
          continue;
        }
        ++rows;
        ASSERT_GE(row, 0) << f[1].GetString() << " channel " << c;
        // The channel moves the place by whole blocks: COL_TEMP of channel 2 lies at offset 0 of
        // block 2, image position 1024.
        const long want = static_cast<long>(t.first + (t.channels ? c - 1 : 0) * t.blocksPerChannel()) * 512 +
                          f[0].GetInt();
        EXPECT_EQ(want, pmech::kPdbScalarRows[row].imagePos) << f[1].GetString() << " channel " << c;
        EXPECT_EQ(widthOf(f[2].GetString()), pmech::kPdbScalarRows[row].size) << f[1].GetString();
      }
    }
  }
  // Both counts are needed: the first shows that every expected entry was visited, the second that
  // the generated array holds no rows beyond them.
  EXPECT_EQ(293, rows);
  EXPECT_EQ(293, pmech::kPdbScalarRowCount);
}

TEST(LayoutOracle, TableRowsAndChannelsMapToBlockAndOffset) {
  Oracle oracle;
  ASSERT_TRUE(oracle.ok());
  for (const Table& t : oracle.tables()) {
    for (const auto& f : t.fields->GetArray()) {
      const std::string kind = f[5].GetString();
      if (kind != "table" && kind != "tablePerElement") continue;
      // A tablePerElement field gives each of its 20 characters an index of its own. Element e
      // therefore moves both the index and the byte offset by e.
      const int elements = kind == "table" ? 1 : 20;
      for (int e = 0; e < elements; ++e) {
        const int id = f[3].GetInt() + e;
        for (int c : sampleChannels(t)) {
          for (int r : sampleRows(t)) {
            int size = 0;
            const long pos = pmechTableEntryPos(id, c, r, &size);
            EXPECT_EQ(rowPos(t, c, r, f[0].GetInt() + e), pos) << t.name << "." << f[1].GetString() << " id " << id
                                                                 << " chan " << c << " row " << r;
            EXPECT_EQ(widthOf(f[2].GetString()), size) << id;
          }
          int size = 0;
          // The first row past the capacity must be refused, not carried on into the next
          // channel's blocks or the following region. The width must become -1 as well, so a
          // caller cannot go on with an old size.
          EXPECT_EQ(-1, pmechTableEntryPos(id, c, t.rows(), &size)) << "row past the table, id " << id;
          EXPECT_EQ(-1, size);
          EXPECT_EQ(-1, pmechTableEntryPos(id, c, -1, &size)) << id;
        }
        // Only tables with channels refuse 0 and 5; the others ignore the channel, so the check
        // would not hold for them.
        if (t.channels) {
          int size = 0;
          EXPECT_EQ(-1, pmechTableEntryPos(id, 0, 0, &size)) << "channel 0, id " << id;
          EXPECT_EQ(-1, pmechTableEntryPos(id, 5, 0, &size)) << "channel 5, id " << id;
        }
      }
    }
  }
}

TEST(LayoutOracle, IndexedElementsMapToBlockAndOffset) {
  Oracle oracle;
  ASSERT_TRUE(oracle.ok());
  for (const Table& t : oracle.tables()) {
    for (const auto& f : t.fields->GetArray()) {
      if (std::string(f[5].GetString()) != "indexed") continue;
      const int id = f[3].GetInt();
      const int firstElem = f[6].GetInt();
      const int width = widthOf(f[2].GetString());
      for (int c : {1, 3, 4}) {
        if (t.points) {
          for (int r : {0, 1, 29}) {
            for (int e : {1, 2, 80}) {
              // Points are numbered in one run across all channels, 30 rows of 80 points making
              // 2400 per channel. The last one, channel 4, row 29, point 80, is 3 * 2400 + 29 * 80
              // + 79 = 9599.
              const long p = (c - 1) * 2400L + r * 80 + (e - 1);
              const long want = (t.first + p / t.perBlock) * 512 + (p % t.perBlock) * t.size + f[0].GetInt();
              int size = 0;
              EXPECT_EQ(want, pmechTableIndexedEntryPos(id, c, r, e, &size)) << id << " " << c << " " << r << " " << e;
              EXPECT_EQ(width, size);
            }
            int size = 0;
            // Points count from 1 to 80, so 0 and 81 are the nearest values outside. Accepting 81
            // would reach the first point of the next row.
            EXPECT_EQ(-1, pmechTableIndexedEntryPos(id, c, r, 81, &size)) << id;
            EXPECT_EQ(-1, pmechTableIndexedEntryPos(id, c, r, 0, &size)) << id;
          }
          int size = 0;
          EXPECT_EQ(-1, pmechTableIndexedEntryPos(id, c, 30, 1, &size)) << "row 30 of the points, id " << id;
          continue;
        }
        const std::string type = f[2].GetString();
        // The element count stands in brackets after the type name; stoi reads the digits and
        // stops at the closing bracket.
        const int count = std::stoi(type.substr(type.find('[') + 1));
        for (int r : sampleRows(t)) {
          // Elements are numbered from firstElem, not from 0 or 1, so that number is subtracted
          // before the offset is computed. One index can be spread over two tables: levels 6 and 7
          // of index 203 are found in different ones.
          for (int e = firstElem; e < firstElem + count; ++e) {
            int size = 0;
            EXPECT_EQ(rowPos(t, c, r, f[0].GetInt() + (e - firstElem) * width),
                      pmechTableIndexedEntryPos(id, c, r, e, &size))
                << t.name << " id " << id << " element " << e;
            EXPECT_EQ(width, size);
          }
        }
      }
      int size = 0;
      EXPECT_EQ(-1, pmechTableIndexedEntryPos(id, 5, 0, firstElem, &size)) << id;
      EXPECT_EQ(-1, pmechTableIndexedEntryPos(id, 1, t.rows(), firstElem, &size)) << id;
    }
  }
}

// Tries each index through all three lookups and adds up the hits. Two hits would make the index
// ambiguous, and none would leave it unreachable.
TEST(LayoutOracle, EveryIndexIsAddressedByExactlyOneKind) {
  for (int id = 0; id < SYS_PDB_INDEX_COUNT; ++id) {
    int kinds = 0;
    bool scalar = false;
    for (int c = 0; c <= 4; ++c) scalar = scalar || pmechEntryFind(id, c) >= 0;
    kinds += scalar;
    int size = 0;
    bool table = false;
    // Channel 0 reaches only tables without channels, while channel 1 reaches both sorts.
    for (int c : {0, 1}) table = table || pmechTableEntryPos(id, c, 0, &size) >= 0;
    kinds += table;
    bool indexed = false;
    // Element 7 is tried beside 1 because an indexed field need not start at element 1.
    for (int e : {1, 7}) indexed = indexed || pmechTableIndexedEntryPos(id, 1, 0, e, &size) >= 0;
    kinds += indexed;
    EXPECT_EQ(1, kinds) << "index " << id;
  }
}

// Places worked out by hand from the record tables, independent of the data file.
TEST(LayoutOracle, HandCheckedPlaces) {
  // Element 0 can stand for a plain table entry because 0 is not used as an element number in
  // these cases; any other value selects the indexed lookup.
  struct Case {
    const char* what;
    int id, chan, row, element;  // element 0: table entry
    int block, offset, width;
  } cases[] = {
      {"first line of the second sequence block", 54, 0, 23, 0, 6, 13, 8},
      {"last sequence line's solution slot", 291, 0, 114, 0, 681, 88, 4},
      {"analog input 5 offset", 148, 0, 5, 0, 54, 170, 8},
      {"component 103, name character 20", 120, 0, 103, 0, 24, 404, 1},
      {"digital input 15 line number", 147, 0, 15, 0, 54, 89, 1},
      {"channel 4 event 39 real value", 193, 4, 39, 0, 62, 472, 8},
      {"calibration level 7 of channel 1 row 0", 203, 1, 0, 7, 260, 16, 8},
      {"calibration level 6 of channel 2 row 32", 203, 2, 32, 6, 112, 292, 8},
      {"last calibration point", 218, 4, 29, 80, 646, 391, 8},
      {"peak name character 20 of channel 3 row 34", 200, 3, 34, 20, 83, 319, 1},
  };
  for (const Case& c : cases) {
    int size = 0;
    const long pos = c.element ? pmechTableIndexedEntryPos(c.id, c.chan, c.row, c.element, &size)
                               : pmechTableEntryPos(c.id, c.chan, c.row, &size);
    // The last calibration point, for example, must be at 646 * 512 + 391 = 331143.
    EXPECT_EQ(c.block * 512L + c.offset, pos) << c.what;
    EXPECT_EQ(c.width, size) << c.what;
  }
  int size = 0;
  // Index 203 ends at level 8, so level 9 must be refused although level 7 was found above.
  EXPECT_EQ(-1, pmechTableIndexedEntryPos(203, 1, 0, 9, &size));
  const int version = pmechEntryFind(26, 0);
  ASSERT_GE(version, 0);
  EXPECT_EQ(0, pmech::kPdbScalarRows[version].imagePos);
  const int onOff = pmechEntryFind(167, 1);
  ASSERT_GE(onOff, 0);
  EXPECT_EQ(255 * 512, pmech::kPdbScalarRows[onOff].imagePos);
}

// The build refuses a data file that contradicts itself or the shared enumerations.
TEST(LayoutGenerator, RefusesInconsistentTables) {
  // The same file supplies the tables and the enumerations. Only the copy used for the tables is
  // altered below, so a renamed index no longer agrees with the intact enumerations.
  const std::string tables = testsupport::readFile(testsupport::sourcePath("analyzer/xtUML/models/enums/SystemEnums.json"));
  const std::string enums = testsupport::sourcePath("analyzer/xtUML/models/enums/SystemEnums.json");
  // Each case replaces one piece of text and expects its own message. Giving the region at block 5
  // six blocks instead of five, for example, makes the next one due at 11 while it still starts at
  // 10.
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {R"("PDB_VERSION", "channel0")", R"("PDB_VERSIONS", "channel0")", "index 26 is PDB_VERSION"},
      {R"([4, "StablizationTime")", R"([5, "StablizationTime")", "sysMthd_t.StablizationTime at 5"},
      {R"("first": 5, "blocks": 5)", R"("first": 5, "blocks": 6)", "region calblkmdb starts at block 10, expected 11"},
      {R"("perBlock": 23},)", R"("perBlock": 25},)", "does not fit"},
      {R"(2, "TCD_STATE", "channels1-4"])", R"(2, "TCD_STATE", "none"])", "never addressed"},
  };
  testsupport::TempRoot dir;
  for (const Case& c : cases) {
    // Each case starts from a new copy, so the changes do not add up and the message belongs to
    // this one alone.
    std::string broken = tables;
    const auto at = broken.find(c.from);
    // The search text must match the data file character for character. If the file is
    // reformatted, the test stops here instead of running the generator on unchanged tables.
    ASSERT_NE(std::string::npos, at) << c.from;
    broken.replace(at, std::string(c.from).size(), c.to);
    dir.writeFile("/tables.json", broken);
    testsupport::ChildProcess gen({"/usr/bin/python3", testsupport::sourcePath("analyzer/PMech/tools/generate_tables.py"),
                                   dir.path("/tables.json"), enums, dir.path("/out.cpp")});
    ASSERT_TRUE(gen.wait(std::chrono::seconds(30)));
    // The exit code alone would not do, since the generator could stop for an unrelated reason;
    // the message ties the refusal to the altered text.
    EXPECT_NE(0, gen.exitCode()) << c.to;
    EXPECT_NE(std::string::npos, gen.err().find(c.message)) << gen.err();
  }
}
