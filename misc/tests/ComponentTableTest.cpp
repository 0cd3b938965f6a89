/*
 * Checks the three kinds of component table through their printed rows and their byte form. Some
 * cases build a table, capture what printHtml writes to stdout and compare it with rows put
 * together by cell; others turn a table into bytes, at times damage them, and read them into
 * another table. Reading adds to the components held, while getCount gives the number announced by
 * the stream, so the two counts can differ. The last case checks cloning and the byte form of
 * ColumnDescriptions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "CloneFactory.h"
#include "ColumnDescriptions.h"
#include "ComponentTable.h"
#include "CapturedLog.h"
#include "StreamBytes.h"

namespace {

const std::string kCell = "<td align=\"right\" class=\"normalData\">";

std::string cell(const std::string& aText) { return kCell + aText + "</td>"; }

// Any name but the first two gives a CompTablePEKR, so a misspelt kind does not fail here.
std::unique_ptr<ComponentTable> makeTable(const std::string& aKind) {
  if (aKind == "CompTableAnyApp") return std::unique_ptr<ComponentTable>(new CompTableAnyApp());
  if (aKind == "CompTableAnyAppGPA_ASTM") return std::unique_ptr<ComponentTable>(new CompTableAnyAppGPA_ASTM());
  return std::unique_ptr<ComponentTable>(new CompTablePEKR());
}

std::string rowsOf(const ComponentTable& aTable) {
  return capturedStdout([&] { aTable.printHtml(); });
}

TEST(ComponentTableTest, RowsOfEachKind) {
  struct Case {
    const char* what;
    const char* kind;
    Component component;
    std::string row;
  };
  // Component takes a name, four values, a bridge number and an ignored flag. A negative or NaN
  // first value turns all value cells into dashes. With bridge number 3 the second cell reads
  // "bridged comp." when the flag is 1, but shows 4.0000 when it is 0. The table kind sets the
  // number of value cells: three, four or two.
  const Case kCases[] = {
      {"application row", "CompTableAnyApp", Component("Methane", 90.1234, 91.0, 92.5, 0, 0, 0),
       "<tr><td>Methane</td>" + cell("90.1234") + cell("91.0000") + cell("92.5000") + "</tr>\n"},
      {"bridged and ignored", "CompTableAnyApp", Component("Methane", 90.1234, 91.0, 92.5, 0, 3, 1),
       "<tr><td>Methane</td>" + cell("90.1234") + cell("bridged comp.") + cell("92.5000") + "</tr>\n"},
      {"bridged but counted", "CompTableAnyApp", Component("Ethane", 5.0, 4.0, 3.0, 0, 3, 0),
       "<tr><td>Ethane</td>" + cell("5.0000") + cell("4.0000") + cell("3.0000") + "</tr>\n"},
      {"normalised exactly 0, weight -1", "CompTableAnyApp", Component("Argon", 0.0, 0.0, -1.0, 0, 0, 0),
       "<tr><td>Argon</td>" + cell("0.0000") + cell("-") + cell("-") + "</tr>\n"},
      {"raw -1 in application table", "CompTableAnyApp", Component("Helium", -1.0, 2.0, 3.0, 4.0, 0, 0),
       "<tr><td>Helium</td>" + cell("-") + cell("-") + cell("-") + "</tr>\n"},
      {"raw NaN counts as negative", "CompTableAnyApp", Component("Neon", std::nan(""), 2.0, 3.0, 4.0, 0, 0),
       "<tr><td>Neon</td>" + cell("-") + cell("-") + cell("-") + "</tr>\n"},
      {"GPA row", "CompTableAnyAppGPA_ASTM", Component("Propane", 1.5, 1.6, 2.25, 0.41234, 0, 0),
       "<tr><td>Propane</td>" + cell("1.5000") + cell("1.6000") + cell("2.2500") + cell("0.4123") + "</tr>\n"},
      {"GPA negative GPM", "CompTableAnyAppGPA_ASTM", Component("CO2", 1.5, 1.6, 2.25, -0.5, 0, 0),
       "<tr><td>CO2</td>" + cell("1.5000") + cell("1.6000") + cell("2.2500") + cell("-") + "</tr>\n"},
      {"raw -1 in GPA table", "CompTableAnyAppGPA_ASTM", Component("Helium", -1.0, 2.0, 3.0, 4.0, 0, 0),
       "<tr><td>Helium</td>" + cell("-") + cell("-") + cell("-") + cell("-") + "</tr>\n"},
      {"integrator row", "CompTablePEKR", Component("Peak 7", 0.5, 123.45, 0, 0, 0, 0),
       "<tr><td>Peak 7</td>" + cell("0.5000") + cell("123.4500") + "</tr>\n"},
      {"raw -1 in integrator table", "CompTablePEKR", Component("Peak 8", -1.0, 123.45, 0, 0, 0, 0),
       "<tr><td>Peak 8</td>" + cell("-") + cell("-") + "</tr>\n"},
  };
  for (const Case& c : kCases) {
    // A new table for each case, since added components pile up and would print again.
    std::unique_ptr<ComponentTable> lTable = makeTable(c.kind);
    ASSERT_EQ(lTable->addComponent(new Component(c.component)), 0);
    EXPECT_EQ(rowsOf(*lTable), c.row) << c.what;
  }
}

TEST(ComponentTableTest, NamesAreEscapedForHtml) {
  CompTablePEKR lTable;
  lTable.addComponent(new Component("<script>alert(1)</script> & \"x\"", 1.0, 2.0, 0, 0, 0, 0));
  // This name already holds an entity, which must come out as it went in and not be escaped twice.
  // The -1.0 covers the name in a row of dashes.
  lTable.addComponent(new Component("i-C4 &amp; n-C4", -1.0, 2.0, 0, 0, 0, 0));
  const std::string lRows = rowsOf(lTable);
  EXPECT_EQ(lRows.find("<script>"), std::string::npos) << lRows;
  EXPECT_NE(lRows.find("<td>&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;x&quot;</td>"), std::string::npos) << lRows;
  EXPECT_NE(lRows.find("<td>i-C4 &amp; n-C4</td>"), std::string::npos) << lRows;
}

TEST(ComponentTableTest, GrowsPastItsFirstCapacityInOrder) {
  CompTablePEKR lTable;
  std::string lExpected;
  for (int i = 0; i < 33; ++i) {
    const std::string lName = "P" + std::to_string(i);
    // Values run from 1.0 for P0 to 33.0 for P32, so a lost, doubled or swapped row shows in both
    // name and number.
    ASSERT_EQ(lTable.addComponent(new Component(lName.c_str(), i + 1.0, 1.0, 0, 0, 0, 0)), 0);
    char lValue[32];
    std::snprintf(lValue, sizeof lValue, "%1.4f", i + 1.0);
    lExpected += "<tr><td>" + lName + "</td>" + cell(lValue) + cell("1.0000") + "</tr>\n";
  }
  EXPECT_EQ(lTable.getNrOfComponents(), 33);
  EXPECT_EQ(rowsOf(lTable), lExpected);
  EXPECT_EQ(lTable.addComponent(nullptr), -1);
}

// The fixed part of one component is 4 + 4 * 8 + 2 * 4 = 44 bytes; with 4 for the count and three
// letters the body is 51.
TEST(ComponentTableTest, ComponentBodyLayout) {
  CompTableAnyApp lTable;
  lTable.addComponent(new Component("CH4", 1.0, 2.0, 3.0, 4.0, 5, 1));
  const Bytes lBytes = bodyOf(lTable);
  // count, then name length + "CH4", four doubles, two longs.
  ASSERT_EQ(lBytes.size(), 4u + 44u + 3u);
  // Numbers are little-endian, so count 1 and length 3 each show their low byte first.
  EXPECT_EQ(Bytes(lBytes.begin(), lBytes.begin() + 11), (Bytes{1, 0, 0, 0, 3, 0, 0, 0, 'C', 'H', '4'}));
  // The last two longs are the bridge number 5 and the ignored flag 1, in that order.
  EXPECT_EQ(Bytes(lBytes.end() - 8, lBytes.end()), (Bytes{5, 0, 0, 0, 1, 0, 0, 0}));
}

TEST(ComponentTableTest, RoundTripAppendsToWhatIsHeld) {
  CompTableAnyAppGPA_ASTM lSource;
  lSource.addComponent(new Component("Methane", 90.1234, 91.0, 92.5, 0.0, 0, 0));
  lSource.addComponent(new Component("Ethane", 5.5, -1.0, 2.0, 1.25, 2, 1));
  const Bytes lBytes = bodyOf(lSource);

  CompTableAnyAppGPA_ASTM lTarget;
  // The component already held must stay at index 0, with the two read ones behind it.
  lTarget.addComponent(new Component("Existing", 1.0, 1.0, 1.0, 1.0, 0, 0));
  EXPECT_EQ(readBody(lTarget, lBytes), 0);
  EXPECT_EQ(lTarget.getCount(), 2);
  ASSERT_EQ(lTarget.getNrOfComponents(), 3);
  EXPECT_STREQ(lTarget.getComponent(0)->getName().c_str(), "Existing");
  const Component* lEthane = lTarget.getComponent(2);
  EXPECT_STREQ(lEthane->getName().c_str(), "Ethane");
  EXPECT_EQ(lEthane->getValue1(), 5.5);
  EXPECT_EQ(lEthane->getValue2(), -1.0);
  EXPECT_EQ(lEthane->getValue3(), 2.0);
  EXPECT_EQ(lEthane->getValue4(), 1.25);
  EXPECT_EQ(lEthane->getBridgeNr(), 2);
  EXPECT_EQ(lEthane->getIgnored(), 1);
  // Just past the end and below zero, the lookup gives null.
  EXPECT_EQ(lTarget.getComponent(3), nullptr);
  EXPECT_EQ(lTarget.getComponent(-1), nullptr);
}

TEST(ComponentTableTest, TravelsAsARemoteObjectOfItsKind) {
  // Registration comes before the reads, because readRemoteObject has to produce an object whose
  // kind is known only from the bytes.
  CLONEFACTORY::instance()->registerObject(CompTableAnyApp());
  CLONEFACTORY::instance()->registerObject(CompTableAnyAppGPA_ASTM());
  CLONEFACTORY::instance()->registerObject(CompTablePEKR());
  for (const char* lKind : {"CompTableAnyApp", "CompTableAnyAppGPA_ASTM", "CompTablePEKR"}) {
    std::unique_ptr<ComponentTable> lSource = makeTable(lKind);
    lSource->addComponent(new Component("Methane", 90.0, 91.0, 92.0, 0.5, 0, 0));
    std::unique_ptr<RemoteObject> lRead(readRemoteObject(remoteObjectOf(lSource.get())));
    ASSERT_NE(lRead, nullptr) << lKind;
    EXPECT_STREQ(lRead->getType().c_str(), lKind);
    const ComponentTable* lTable = dynamic_cast<const ComponentTable*>(lRead.get());
    ASSERT_NE(lTable, nullptr);
    EXPECT_EQ(rowsOf(*lTable), rowsOf(*lSource)) << lKind;
  }
}

TEST(ComponentTableTest, CountBeyondTheStreamIsRefused) {
  Bytes lBytes;
  // Announces a thousand million components with 4 bytes behind the count; at 44 bytes or more
  // each, not even one could follow. The count must be refused before anything is added, and
  // getCount must stay 0.
  appendInt32(lBytes, 1000000000);
  appendInt32(lBytes, 0);
  CompTablePEKR lTable;
  testsupport::ThreadLogCapture lLog;
  readBody(lTable, lBytes);
  EXPECT_EQ(lTable.getNrOfComponents(), 0);
  EXPECT_EQ(lTable.getCount(), 0);
  EXPECT_FALSE(lLog.empty());

  Bytes lNegative;
  appendInt32(lNegative, -1);
  readBody(lTable, lNegative);
  EXPECT_EQ(lTable.getNrOfComponents(), 0);
}

TEST(ComponentTableTest, TruncatedComponentIsDropped) {
  CompTablePEKR lSource;
  lSource.addComponent(new Component("A", 1.0, 2.0, 0, 0, 0, 0));
  lSource.addComponent(new Component("LongerName", 1.0, 2.0, 0, 0, 0, 0));
  Bytes lBytes = bodyOf(lSource);
  // The body is 4 + 45 + 54 = 103 bytes. Dropping 3 cuts into the last long of the second
  // component, so the count and the first component still read whole and only the second is given
  // up.
  lBytes.resize(lBytes.size() - 3);
  CompTablePEKR lTable;
  testsupport::ThreadLogCapture lLog;
  readBody(lTable, lBytes);
  ASSERT_EQ(lTable.getNrOfComponents(), 1);
  EXPECT_STREQ(lTable.getComponent(0)->getName().c_str(), "A");
  // The index in the message starts at 0, so [1] is the second component.
  EXPECT_TRUE(lLog.contains("ComponentTable::deserialize: component [1] of [2] could not be read")) << lLog.text();
}

// A clone has the kind but none of the components, so it cannot stand in for a copy of the data;
// the source keeps its own.
TEST(ComponentTableTest, CloneIsAnEmptyTableOfTheSameKind) {
  CompTableAnyAppGPA_ASTM lTable;
  lTable.addComponent(new Component("Methane", 1.0, 2.0, 3.0, 4.0, 0, 0));
  std::unique_ptr<Clone> lClone(lTable.clone());
  const CompTableAnyAppGPA_ASTM* lCopy = dynamic_cast<const CompTableAnyAppGPA_ASTM*>(lClone.get());
  ASSERT_NE(lCopy, nullptr);
  EXPECT_EQ(lCopy->getNrOfComponents(), 0);
  EXPECT_STREQ(lCopy->getType().c_str(), "CompTableAnyAppGPA_ASTM");
  EXPECT_EQ(lTable.getNrOfComponents(), 1);
}

TEST(ColumnDescriptionsTest, CloneAndRoundTrip) {
  const ColumnDescriptions lSource(ACE_CString("HayeSep"), ACE_CString("Mol sieve"), ACE_CString(""), ACE_CString("C6+"));
  std::unique_ptr<Clone> lClone(lSource.clone());
  const ColumnDescriptions* lCopy = dynamic_cast<const ColumnDescriptions*>(lClone.get());
  ASSERT_NE(lCopy, nullptr);
  EXPECT_STREQ(lCopy->getDescriptionColumn1().c_str(), "HayeSep");
  EXPECT_STREQ(lCopy->getDescriptionColumn4().c_str(), "C6+");
  EXPECT_STREQ(lCopy->getType().c_str(), "ColumnDescriptions");

  const Bytes lBytes = bodyOf(lSource);
  // Four length fields of 4 bytes each, then 7, 9, 0 and 3 letters; the empty description still
  // costs its length field.
  EXPECT_EQ(lBytes.size(), 16u + 7u + 9u + 0u + 3u);
  ColumnDescriptions lRead;
  EXPECT_EQ(readBody(lRead, lBytes), 0);
  EXPECT_STREQ(lRead.getDescriptionColumn1().c_str(), "HayeSep");
  EXPECT_STREQ(lRead.getDescriptionColumn2().c_str(), "Mol sieve");
  EXPECT_STREQ(lRead.getDescriptionColumn3().c_str(), "");
  EXPECT_STREQ(lRead.getDescriptionColumn4().c_str(), "C6+");
}

}  // namespace
