/*
 * Tests reports by their printed rows, their byte form and their clones, and does a smaller set of
 * the same for SiteInfoTag. For single rows an item is copied into a report of its own, printHtml
 * is captured from stdout, and the result is compared with cells built by valueCell. The stream
 * tests turn a report into bytes and read them into another, where read items join the ones held
 * while getCount gives the announced number. Reading a SiteInfoTag replaces the name instead.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CloneFactory.h"
#include "CapturedLog.h"
#include "Report.h"
#include "SiteInfoTag.h"
#include "StreamBytes.h"

namespace {

// Must match kValueCellStart in Report.cpp letter for letter, as rows are compared as strings.
const std::string kValueCell =
    "<td align=\"right\" class=\"normalData\" style=\"padding-right: 50px;\" width=\"150\">";

std::string valueCell(const std::string& aText) { return kValueCell + aText + "</td>"; }

std::string rowOf(const ReportItem& aItem) {
  Report lReport;
  // The report deletes what it is given, so it gets a copy and the caller's item stays untouched.
  lReport.addReportItem(new ReportItem(aItem));
  return capturedStdout([&] { lReport.printHtml(); });
}

FlexVar text(const char* aText) { return FlexVar(ACE_CString(aText)); }

TEST(ReportTest, RowWithoutFormat) {
  const ReportItem lItem("Base pressure", FlexVar(14.696), "[psia]", "", text(""), text(""));
  EXPECT_EQ(rowOf(lItem), "<tr><td>Base pressure</td><td align=\"left\" >[psia]</td>" + valueCell("14.6960") +
                              valueCell("") + valueCell("") + "</tr>\n");
}

// The width of 7 pads 14.70 with two blanks. The two empty texts ignore the format, so their cells
// stay empty.
TEST(ReportTest, RowWithFormat) {
  const ReportItem lItem("Base pressure", FlexVar(14.696), "[psia]", "%7.2f", text(""), text(""));
  EXPECT_EQ(rowOf(lItem), "<tr><td>Base pressure</td><td align=\"left\" >[psia]</td>" + valueCell("  14.70") +
                              valueCell("") + valueCell("") + "</tr>\n");
}

TEST(ReportTest, ValueCellsByKind) {
  struct Case {
    const char* what;
    FlexVar value;
    const char* format;
    std::string cell;
  };
  // The cell is what the first value prints. A refused format falls back to the default of the
  // value's kind: %.999f goes over the limit of 127, %lld has an l too many, and %*d would need a
  // second argument. An empty format takes the path that prints a dash for kinds such as bool.
  const Case kCases[] = {
      {"double, format", FlexVar(14.696), "%7.2f", "  14.70"},
      {"double, no format", FlexVar(14.696), "", "14.6960"},
      {"float widened", FlexVar(2.5f), "", "2.5000"},
      {"float, format", FlexVar(2.5f), "%.1f", "2.5"},
      {"long, no format", FlexVar(-42L), "", "-42"},
      {"long, decimal format", FlexVar(42L), "%5d", "   42"},
      {"long, format with l", FlexVar(42L), "%-4ld|", "42  |"},
      {"none, no format", FlexVar(), "", "-"},
      {"none, format", FlexVar(), "%7.2f", ""},
      {"int kind prints a dash", FlexVar(7), "", "-"},
      {"bool prints a dash", FlexVar(true), "", "-"},
      {"text, no format", text("on"), "", "on"},
      {"text is never a format", text("%s%n%x"), "%7.2f", "%s%n%x"},
      {"literal text and %% around the value", FlexVar(1.5), "x%%y %.1f", "x%y 1.5"},
      {"lf accepted for a double", FlexVar(1.5), "%lf", "1.500000"},
      // Formats that do not fit the value's kind fall back to the default.
      {"float conversion for a long", FlexVar(42L), "%7.2f", "42"},
      {"decimal conversion for a double", FlexVar(2.5), "%d", "2.5000"},
      {"string conversion", FlexVar(2.5), "%s", "2.5000"},
      {"store conversion", FlexVar(42L), "%n", "42"},
      {"two conversions", FlexVar(2.5), "%f %f", "2.5000"},
      {"star width", FlexVar(42L), "%*d", "42"},
      {"long long modifier", FlexVar(42L), "%lld", "42"},
      {"no conversion at all", FlexVar(2.5), "plain", "2.5000"},
      {"huge precision", FlexVar(2.5), "%.999f", "2.5000"},
      {"dangling percent", FlexVar(2.5), "%.2f%", "2.5000"},
  };
  for (const Case& c : kCases) {
    const ReportItem lItem("n", c.value, "", c.format, FlexVar(), FlexVar());
    const std::string lRow = rowOf(lItem);
    const std::string lFirst = "<tr><td>n</td><td align=\"left\" ></td>" + valueCell(c.cell);
    // The other two values are of the none kind, and their cells depend on whether a format is
    // given, so the row is compared only up to the first value cell.
    EXPECT_EQ(lRow.substr(0, lFirst.size()), lFirst) << c.what << "\n" << lRow;
  }
}

TEST(ReportTest, EmptyCellForNoneOnlyWithFormat) {
  const ReportItem lPlain("x", FlexVar(1.0), "", "", FlexVar(), FlexVar(3L));
  EXPECT_EQ(rowOf(lPlain), "<tr><td>x</td><td align=\"left\" ></td>" + valueCell("1.0000") + valueCell("-") +
                               valueCell("3") + "</tr>\n");
  // The long 3 does not fit %.2f and comes out as 3; the none kind goes from a dash to an empty
  // cell.
  const ReportItem lFormatted("x", FlexVar(1.0), "", "%.2f", FlexVar(), FlexVar(3L));
  EXPECT_EQ(rowOf(lFormatted), "<tr><td>x</td><td align=\"left\" ></td>" + valueCell("1.00") + valueCell("") +
                                   valueCell("3") + "</tr>\n");
}

TEST(ReportTest, FormattedTextIsCutTo127Bytes) {
  const std::string lLong(300, 'a');
  // A format is needed to reach the cut, though the text ignores it; a plain cell prints text in
  // full.
  const ReportItem lItem("x", text(lLong.c_str()), "", "%f", FlexVar(1.0), FlexVar());
  const std::string lRow = rowOf(lItem);
  EXPECT_NE(lRow.find(valueCell(std::string(127, 'a'))), std::string::npos);
  EXPECT_EQ(lRow.find(std::string(128, 'a')), std::string::npos);
  // 127 is the largest width accepted: 124 blanks and the three characters of 1.0 fill the limit
  // exactly.
  const ReportItem lWide("x", FlexVar(1.0), "", "%127.1f", FlexVar(), FlexVar());
  EXPECT_NE(rowOf(lWide).find(valueCell(std::string(124, ' ') + "1.0")), std::string::npos);
}

// Complete entities pass unchanged, in named, decimal and hex form, while the bare ampersand in
// AT&T is escaped.
TEST(ReportTest, HtmlInPeerTextIsEscapedButEntitiesStay) {
  const ReportItem lItem("<img src=x onerror=alert(1)>", text("<b>&</b>"), "&deg;C &#176; &#xB0; AT&T", "",
                         text("a'b\"c"), FlexVar());
  const std::string lRow = rowOf(lItem);
  EXPECT_EQ(lRow, "<tr><td>&lt;img src=x onerror=alert(1)&gt;</td><td align=\"left\" >&deg;C &#176; &#xB0; AT&amp;T</td>" +
                      valueCell("&lt;b&gt;&amp;&lt;/b&gt;") + valueCell("a&#39;b&quot;c") + valueCell("-") + "</tr>\n");
  // Literal text of the format is escaped too, since escaping comes after the value is rendered
  // into it.
  const ReportItem lFormat("x", FlexVar(1.5), "", "<script>%.1f&nbsp;", FlexVar(), FlexVar());
  EXPECT_NE(rowOf(lFormat).find(valueCell("&lt;script&gt;1.5&nbsp;")), std::string::npos);
}

TEST(ReportTest, KeepsFortyItemsInOrder) {
  Report lReport;
  std::string lExpected;
  // Forty is more than the 32 places reserved at construction, so the list has to grow on the way.
  for (long i = 0; i < 40; ++i) {
    const std::string lName = "item" + std::to_string(i);
    ASSERT_EQ(lReport.addReportItem(new ReportItem(lName.c_str(), FlexVar(i), "", "", FlexVar(), FlexVar())), 0);
    lExpected += "<tr><td>" + lName + "</td><td align=\"left\" ></td>" + valueCell(std::to_string(i)) +
                 valueCell("-") + valueCell("-") + "</tr>\n";
  }
  EXPECT_EQ(lReport.getNrOfReportItems(), 40);
  EXPECT_EQ(capturedStdout([&] { lReport.printHtml(); }), lExpected);
  EXPECT_EQ(lReport.addReportItem(nullptr), -1);
}

TEST(ReportTest, RoundTripKeepsKindsAndAppends) {
  Report lSource;
  lSource.addReportItem(new ReportItem("Base pressure", FlexVar(14.696), "[psia]", "%7.2f", text("x"), FlexVar(3L)));
  lSource.addReportItem(new ReportItem("Flag", FlexVar(true), "", "", FlexVar(), FlexVar(2.5f)));
  const Bytes lBytes = bodyOf(lSource);

  Report lTarget;
  // Held before the read, so it keeps index 0 and the two read items follow at 1 and 2.
  lTarget.addReportItem(new ReportItem("Existing", FlexVar(1L), "", "", FlexVar(), FlexVar()));
  EXPECT_EQ(readBody(lTarget, lBytes), 0);
  EXPECT_EQ(lTarget.getCount(), 2);
  ASSERT_EQ(lTarget.getNrOfReportItems(), 3);
  const ReportItem* lBase = lTarget.getReportItem(1);
  EXPECT_STREQ(lBase->getName().c_str(), "Base pressure");
  EXPECT_EQ(lBase->getValue().getType(), FlexVar::FlexVar_Double);
  EXPECT_EQ(lBase->getValue().getDouble(), 14.696);
  EXPECT_STREQ(lBase->getUnit().c_str(), "[psia]");
  EXPECT_STREQ(lBase->getFormatting().c_str(), "%7.2f");
  EXPECT_EQ(lBase->getValue2().getType(), FlexVar::FlexVar_CString);
  EXPECT_EQ(lBase->getValue3().getType(), FlexVar::FlexVar_Long);
  const ReportItem* lFlag = lTarget.getReportItem(2);
  // Kinds travel with the values: a bool stays a bool, although without a format it prints the
  // same dash as none.
  EXPECT_EQ(lFlag->getValue().getType(), FlexVar::FlexVar_Bool);
  EXPECT_EQ(lFlag->getValue2().getType(), FlexVar::FlexVar_None);
  EXPECT_EQ(lFlag->getValue3().getType(), FlexVar::FlexVar_Float);

  CLONEFACTORY::instance()->registerObject(Report());
  std::unique_ptr<RemoteObject> lRead(readRemoteObject(remoteObjectOf(&lSource)));
  ASSERT_NE(dynamic_cast<Report*>(lRead.get()), nullptr);
  EXPECT_EQ(capturedStdout([&] { static_cast<Report*>(lRead.get())->printHtml(); }),
            capturedStdout([&] { lSource.printHtml(); }));
}

TEST(ReportTest, BadCountsAndShortStreams) {
  Bytes lHuge;
  // Announces 5000 items with 4 bytes left, too few for them, so no item is added and the refusal
  // is logged.
  appendInt32(lHuge, 5000);
  appendInt32(lHuge, 0);
  Report lReport;
  testsupport::ThreadLogCapture lLog;
  readBody(lReport, lHuge);
  EXPECT_EQ(lReport.getNrOfReportItems(), 0);
  EXPECT_FALSE(lLog.empty());

  Report lSource;
  lSource.addReportItem(new ReportItem("a", FlexVar(1.0), "", "", FlexVar(), FlexVar()));
  lSource.addReportItem(new ReportItem("b", FlexVar(2.0), "", "", FlexVar(), FlexVar()));
  Bytes lShort = bodyOf(lSource);
  // Cuts into the end of item b; the count and item a in front of it are whole. lReport is still
  // empty after the refused read, so a lands at index 0.
  lShort.resize(lShort.size() - 2);
  readBody(lReport, lShort);
  ASSERT_EQ(lReport.getNrOfReportItems(), 1);
  EXPECT_STREQ(lReport.getReportItem(0)->getName().c_str(), "a");
  EXPECT_TRUE(lLog.contains("Report::deserialize: item [1] of [2] could not be read")) << lLog.text();
}

TEST(ReportTest, CloneIsIndependentOfItsSource) {
  std::unique_ptr<Report> lSource(new Report());
  lSource->addReportItem(new ReportItem("kept", FlexVar(1L), "", "", FlexVar(), FlexVar()));
  std::unique_ptr<Clone> lClone(lSource->clone());
  // Destroying the source first shows that the clone owns its items; pointers shared with the
  // source would dangle here.
  lSource.reset();
  const Report* lCopy = dynamic_cast<const Report*>(lClone.get());
  ASSERT_NE(lCopy, nullptr);
  EXPECT_STREQ(lCopy->getType().c_str(), "Report");
  ASSERT_EQ(lCopy->getNrOfReportItems(), 1);
  EXPECT_STREQ(lCopy->getReportItem(0)->getName().c_str(), "kept");
}

TEST(SiteInfoTagTest, WireFormAndReplacement) {
  // An empty name is a length of 0 in 4 bytes, with nothing after it.
  EXPECT_EQ(bodyOf(SiteInfoTag()), (Bytes{0, 0, 0, 0}));
  // The old name must be replaced even when the new one is empty.
  SiteInfoTag lEmpty(ACE_CString("previous"));
  EXPECT_EQ(readBody(lEmpty, Bytes{0, 0, 0, 0}), 0);
  EXPECT_STREQ(lEmpty.getTagName().c_str(), "");

  SiteInfoTag lTag(ACE_CString("old"));
  EXPECT_EQ(readBody(lTag, bodyOf(SiteInfoTag(ACE_CString("GC-4711")))), 0);
  EXPECT_STREQ(lTag.getTagName().c_str(), "GC-4711");

  CLONEFACTORY::instance()->registerObject(SiteInfoTag());
  std::unique_ptr<RemoteObject> lRead(readRemoteObject(remoteObjectOf(&lTag)));
  const SiteInfoTag* lCopy = dynamic_cast<const SiteInfoTag*>(lRead.get());
  ASSERT_NE(lCopy, nullptr);
  EXPECT_STREQ(lCopy->getTagName().c_str(), "GC-4711");
  std::unique_ptr<Clone> lClone(lTag.clone());
  EXPECT_STREQ(static_cast<SiteInfoTag*>(lClone.get())->getTagName().c_str(), "GC-4711");
  EXPECT_STREQ(lTag.getType().c_str(), "SiteInfoTag");
}

}  // namespace
