// webstatus from the command line against the real 6120 server on loopback, with the page's values,
// objects and field-case commands answered from tables (PageServer.h).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "CapturedLog.h"
#include "ChildProcess.h"
#include "ColumnDescriptions.h"
#include "ComponentTable.h"
#include "IsrvMessages.h"
#include "PageCheck.h"
#include "PageServer.h"
#include "PortRange.h"
#include "Report.h"
#include "SiteInfoTag.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using webstatustest::lint;
using webstatustest::withoutTime;

// A file that cannot be opened gives an empty text, so a missing golden file shows up as a failed
// comparison.
std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const char kEnd[] = "</body></html>\n";
const char kDocumentStart[] =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"\n\"http://www.w3.org/TR/html4/loose.dtd\">\n";

bool endsWith(const std::string& text, const std::string& end) {
  // The size test comes first because the subtraction would wrap around for a text shorter than
  // the ending.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each test gets its own server and temporary folder, runs the built program as a child process
// and examines what it printed. The tables live in the test process, so a test can change an
// answer between two runs without restarting anything.
class WebstatusPage : public ::testing::Test {
 protected:
  struct Page {
    int exitCode = -1;
    std::string out, err;
  };
  // The arguments are taken by value so that the program's path can be put in front. A timeout is
  // noted with EXPECT_TRUE because the ASSERT macros work only in functions returning void; the
  // test goes on with whatever was printed so far.
  Page run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), testsupport::builtProgram("webstatus"));
    testsupport::ChildProcess p(args, env);
    Page page;
    EXPECT_TRUE(p.wait(20s));
    page.exitCode = p.exitCode();
    page.out = p.out();
    page.err = p.err();
    return page;
  }
  // A complete document that xmllint accepts.
  void expectSound(const Page& page) {
    EXPECT_EQ(page.exitCode, 0) << page.err;
    // rfind with position 0 looks for the text at the very start only, so anything printed ahead
    // of the document type fails here.
    EXPECT_EQ(page.out.rfind(kDocumentStart, 0), 0u) << page.out.substr(0, 200);
    EXPECT_TRUE(endsWith(page.out, kEnd)) << page.out;
    EXPECT_EQ(lint(page.out, root_.path("")), "");
  }
  static bool has(const Page& page, const std::string& text) { return page.out.find(text) != std::string::npos; }
  // The page is printed only when a wanted text is missing; for an unwanted one the text itself is
  // enough to search for.
  static void expectTexts(const Page& page, const std::vector<std::string>& present,
                          const std::vector<std::string>& absent) {
    for (const std::string& t : present) EXPECT_TRUE(has(page, t)) << t << "\n" << page.out;
    for (const std::string& t : absent) EXPECT_FALSE(has(page, t)) << t;
  }

  testsupport::TempRoot root_;
  // Must be declared before server_: the PageServer constructor reads the port offset from the
  // environment, which this member has to have set by then. Destruction runs the other way, so the
  // server is gone before its range is given up.
  testsupport::PortRange ports_;
  std::unique_ptr<webstatustest::PageServer> server_ = std::make_unique<webstatustest::PageServer>();
};

TEST_F(WebstatusPage, DefaultPageEqualsGoldenFile) {
  const Page page = run({});
  expectSound(page);
  // withoutTime returns its input unchanged when it finds no well-formed time line, so a
  // difference proves that the line is there.
  EXPECT_NE(withoutTime(page.out), page.out) << "the GC Time line is missing or malformed";
  EXPECT_EQ(withoutTime(page.out), readFile(testsupport::sourcePath("web/tests/fixtures/webstatus_golden.html")));
}

// The rows come from the report that referenceObjects() builds as object 7, so a change there also
// changes this golden file.
TEST_F(WebstatusPage, EnergyPageEqualsGoldenFile) {
  const Page page = run({"-e"});
  expectSound(page);
  EXPECT_EQ(withoutTime(page.out), readFile(testsupport::sourcePath("web/tests/fixtures/webstatus_energy_golden.html")));
}

// Header, status and results share one list of 77 items; header and results alone take 10.
TEST_F(WebstatusPage, OneParameterListPerPage) {
  // The header is part of every selection, so the counts for -g and -r do not add up to the 77 of
  // the full page. The object counts are written as sums: four header texts, then one for each
  // further object the selection shows.
  const struct {
    std::vector<std::string> args;
    unsigned long items;
    std::size_t objects;
  } cases[] = {
      {{}, 77, 4 + 1 + 1},   // header objects 2-5, column descriptions, component table
      {{"-g"}, 68, 4 + 1},
      {{"-r"}, 10, 4 + 1},
      {{"-e"}, 10, 4 + 1},
  };
  for (const auto& c : cases) {
    server_->clearRecords();
    const Page page = run(c.args);
    expectSound(page);
    std::vector<webstatustest::Request> lists, objects;
    for (const auto& r : server_->requests()) {
      // Single reads and list writes are collected as well, so a page that fetched one value
      // outside its list would raise the count above 1.
      if (r.service == ISRV_READ_PARAM_LIST || r.service == ISRV_WRITE_PARAM_LIST || r.service == ISRV_READ_PARAM)
        lists.push_back(r);
      if (r.service == ISRV_READ_OBJECT) objects.push_back(r);
    }
    // Fatal, because lists[0] is used right after it.
    ASSERT_EQ(lists.size(), 1u) << (c.args.empty() ? "" : c.args[0]);
    EXPECT_EQ(lists[0].service, static_cast<unsigned long>(ISRV_READ_PARAM_LIST));
    EXPECT_EQ(lists[0].items, c.items);
    EXPECT_EQ(objects.size(), c.objects);
  }
  // Each of the default page's 77 addresses read once.
  server_->clearRecords();
  run({});
  auto reads = server_->reads();
  auto expected = webstatustest::pageAddresses();
  // The order of the reads is left open, so both lists are sorted. Duplicates survive sorting, so
  // an address read twice fails the comparison just as a missing one does.
  std::sort(reads.begin(), reads.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected.size(), 77u);
  EXPECT_EQ(reads, expected);
}

// The status block's texts for the values that decide them.
TEST_F(WebstatusPage, StatusTexts) {
  struct Value {
    unsigned long channel, number;
    double real;
  };
  // Each case lists only what differs from the reference values. Several rows sit on a border:
  // code 10000 is shown as an error and 9999 as a warning, and a delay of 0 turns the waiting text
  // into the running one. Others fix a conversion: 0.5 minutes become 30s, 0.75 become 45s, and
  // 150000 is shown as 150.0.
  const struct {
    const char* name;
    std::vector<Value> values;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"channel 3 installed and disabled",
       {},
       {"class='disabledChannel'>Channel 3 disabled</td>", "<td class='hiddenData'> 83.0</td>\n<td class='disabledData'> 83.0</td>",
        "class='columnDescriptionDisabled'>CP-Sil 5</td>"},
       {}},
      {"channel 1 not installed",
       {{0, 502, 0}},
       {"class='notDetectedChannel'><font color='silver'><i>Channel 1 not installed</i></font></td>",
        "<td height='16'>Column temperature [&deg;C]</td>\n<td class='notDetectedChannel'>&nbsp;</td>\n"
        "<td class='notDetectedChannel'>n/a</td>",
        "<td width='298'>Carrier gas</td>\n<td colspan='2' width='196' class='notDetectedChannel'>n/a</td>",
        "<td width='298'>Channel serial number</td>\n<td colspan='2' width='196' class='notDetectedChannel'>n/a</td>",
        "<td class='notDetectedChannel'>n/a / n/a</td>"},
       {"Channel 1</td>"}},
      {"channel 2 not installed is plain", {}, {"class='notDetectedChannel'>Channel 2 not installed</td>"}, {"<i>Channel 2"}},
      {"waiting half a minute", {{0, 138, 2}, {0, 162, 0.5}}, {"<td colspan='2' class='normalData'>Run Cycle Delay 30s</td>"}, {}},
      {"not waiting", {{0, 138, 2}, {0, 162, 0}}, {"<td colspan='2' class='normalData'>Running Sequence</td>"}, {}},
      {"flushing a stream", {{0, 138, 6}, {0, 134, 0.75}}, {"<td colspan='2' class='normalData'>Flushing Stream 45s</td>"}, {}},
      {"automation unknown", {{0, 138, 7}}, {"<td>Automation state</td>\n<td colspan='2' class='normalData'>Unknown</td>"}, {}},
      {"cleaning", {{0, 102, 10}, {0, 96, 12}}, {"<td colspan='2' class='normalData'>Cleaning 12 min.</td>"}, {}},
      {"state unknown", {{0, 102, 11}}, {"<td>GC State</td>\n<td colspan='2' class='normalData'>Unknown</td>"}, {}},
      {"running without run time", {{0, 102, 2}, {0, 161, 0}}, {"<td colspan='2' class='normalData'>Running</td>"}, {}},
      {"critical error", {{0, 132, 21005}}, {"<td colspan='4' class='errorData'>Critical error 21005"}, {"class='normalData'>Critical"}},
      {"error from 10000 up", {{0, 132, 10000}}, {"<td colspan='4' class='errorData'>"}, {}},
      {"warning below 10000", {{0, 132, 9999}}, {"<td colspan='4' class='normalData'>"}, {"errorData'>"}},
      {"no error code", {{0, 132, -1}}, {"<td colspan='4' class='normalData'></td>"}, {}},
      {"pressures", {{1, 304, 150000}, {0, 104, 101.3}},
       {"<td class='setpointData'>150.0</td>\n<td class='normalData'>150.0</td>", "<td class='normalData'>101.3</td>"}, {}},
      {"no heated sample line", {{0, 602, 0}},
       {"<td width='98' class='setpointData'>-</td>\n<td width='98' class='normalData'>-</td>"}, {}},
      {"gases", {{1, 201, 1}, {4, 201, 9}}, {"class='normalData'>Hydrogen</td>", "class='normalData'>Unknown</td>"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from the full reference table each time keeps one case's values out of the next.
    server_->setValues(webstatustest::referenceValues());
    // The integer is the truncated real, so a delay of 0.5 is stored with integer 0; the expected
    // 30s can come only from the real.
    for (const Value& v : c.values) server_->setValue(v.channel, v.number, v.real, static_cast<long>(v.real));
    const Page page = run({"-g"});
    expectSound(page);
    expectTexts(page, c.present, c.absent);
  }
}

// Runs the page once with no object 6 and once with an object of another class. Both must be
// treated alike: the row disappears, while the carrier gas row shows that the rest of the block is
// still written.
TEST_F(WebstatusPage, MissingColumnDescriptionsDropTheirRow) {
  for (const webstatustest::ObjectMaker& make :
       {webstatustest::ObjectMaker(), webstatustest::ObjectMaker([] { return new SiteInfoTag("not columns"); })}) {
    server_->setObject(6, make);
    const Page page = run({"-g"});
    expectSound(page);
    EXPECT_FALSE(has(page, "Column description")) << page.out;
    EXPECT_TRUE(has(page, "<td width='298'>Carrier gas</td>"));
  }
}

TEST_F(WebstatusPage, ResultTexts) {
  struct Value {
    unsigned long number;
    double real;
  };
  // All these values are instrument-wide, so a case names no channel. The injection time needs no
  // change of its own: the reference values 7, 5 and 9 for numbers 2226 to 2228 give 07:05:09,
  // each part padded to two digits. Number 2260 decides the GPM column, which appears for 2 and 3
  // but not for 1.
  const struct {
    const char* name;
    std::vector<Value> values;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"injection time", {}, {"<td width=\"198\" class=\"normalData\">07:05:09</td>"}, {}},
      {"blank run", {{2203, 2}}, {"<td>Run type</td>\n<td class=\"normalData\">Blank</td>"}, {}},
      {"unknown run type", {{2203, 7}}, {"<td class=\"normalData\">Unknown RunType</td>"}, {}},
      {"alarms", {{2211, 4}}, {"<td>Alarms</td>\n<td class=\"normalData\">Alarms</td>"}, {}},
      {"no alarms", {{2211, 0}}, {"<td>Alarms</td>\n<td class=\"normalData\">None</td>"}, {}},
      {"ASTM method shows GPM", {{2260, 3}}, {"<td width=\"198\" align=\"right\">GPM [gal/1000ft3]</td>"}, {}},
      {"GPA method shows GPM", {{2260, 2}}, {"GPM [gal/1000ft3]"}, {}},
      {"ISO method has no GPM", {{2260, 1}}, {}, {"GPM"}},
      {"run number and stream", {{2202, 98765}, {2205, 12}},
       {"<td>Run ID.</td>\n<td class=\"normalData\">98765</td>", "<td>Sample stream</td>\n<td class=\"normalData\">12</td>"},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_->setValues(webstatustest::referenceValues());
    for (const Value& v : c.values) server_->setValue(0, v.number, v.real, static_cast<long>(v.real));
    const Page page = run({"-r"});
    expectSound(page);
    expectTexts(page, c.present, c.absent);
  }
}

TEST_F(WebstatusPage, ComponentTableOfEachClassAndNone) {
  // The heading row's end and the opening division are matched together with what follows, so that
  // nothing can slip in between the heading and the first component.
  const std::string heading = "<td width=\"198\" align=\"right\">Weight%</td>\n</tr>\n<div>\n";
  // The class decides how many numbers a row has: two for CompTablePEKR, three for
  // CompTableAnyApp, four for CompTableAnyAppGPA_ASTM. Ethane is the row compared because its
  // fourth number, 1.9876, is the one that is not zero. Numbers are shown with four decimals, so
  // 7.5 becomes 7.5000.
  const struct {
    const char* tableClass;
    std::string rows;
  } cases[] = {
      {"CompTableAnyApp",
       "<tr><td>Ethane</td><td align=\"right\" class=\"normalData\">7.5000</td><td align=\"right\" "
       "class=\"normalData\">7.4000</td><td align=\"right\" class=\"normalData\">12.2500</td></tr>\n"},
      {"CompTableAnyAppGPA_ASTM",
       "<tr><td>Ethane</td><td align=\"right\" class=\"normalData\">7.5000</td><td align=\"right\" "
       "class=\"normalData\">7.4000</td><td align=\"right\" class=\"normalData\">12.2500</td><td align=\"right\" "
       "class=\"normalData\">1.9876</td></tr>\n"},
      {"CompTablePEKR",
       "<tr><td>Ethane</td><td align=\"right\" class=\"normalData\">7.5000</td><td align=\"right\" "
       "class=\"normalData\">7.4000</td></tr>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tableClass);
    server_->setObjects(webstatustest::referenceObjects(c.tableClass));
    const Page page = run({"-r"});
    expectSound(page);
    EXPECT_TRUE(has(page, heading + "<tr><td>Methane</td>")) << page.out;
    EXPECT_TRUE(has(page, c.rows)) << page.out;
  }
  // No table, or an object of another class: the heading row, then the empty division.
  for (const webstatustest::ObjectMaker& make :
       {webstatustest::ObjectMaker(), webstatustest::ObjectMaker([] { return new Report(); })}) {
    server_->setObject(1, make);
    const Page page = run({"-r"});
    expectSound(page);
    EXPECT_TRUE(has(page, heading + "</div>\n")) << page.out;
  }
}

TEST_F(WebstatusPage, EnergyPageWithoutReportKeepsItsHeading) {
  // An empty maker makes the server answer that object 7 does not exist; the heading table must
  // then be closed properly and no report row may follow.
  server_->setObject(7, webstatustest::ObjectMaker());
  const Page page = run({"-e"});
  expectSound(page);
  EXPECT_TRUE(has(page, "<td><b>Energy meter</b></td><td>&nbsp;</td>\n</tr>\n</table>\n"));
  EXPECT_FALSE(has(page, "Wobbe"));
}

// Texts from the analyser are escaped wherever they appear; nothing they carry becomes markup.
TEST_F(WebstatusPage, AnalyserTextsAreEscaped) {
  // Holds all five characters that need escaping in HTML text or attributes: both angle brackets,
  // the ampersand and both kinds of quote.
  const std::string bad = "<script>alert(1)</script>&\"'";
  const std::string escaped = "&lt;script&gt;alert(1)&lt;/script&gt;&amp;&quot;&#39;";
  // The makers capture the text by value because the server keeps them and runs them later,
  // whenever a page asks for the object.
  for (unsigned long id : {2ul, 3ul, 4ul, 5ul})
    server_->setObject(id, [bad] { return new SiteInfoTag(bad.c_str()); });
  server_->setObject(6, [bad] { return new ColumnDescriptions(bad.c_str(), bad.c_str(), bad.c_str(), bad.c_str()); });
  server_->setObject(1, [bad] {
    auto* t = new CompTableAnyApp();
    t->addComponent(new Component(bad.c_str(), 1.0, 2.0, 3.0, 0.0, 0, 0));
    return t;
  });
  server_->setObject(7, [bad] {
    auto* r = new Report();
    r->addReportItem(new ReportItem(bad.c_str(), FlexVar(1.5), bad.c_str(), "", FlexVar(), FlexVar()));
    return r;
  });
  // Each selection shows the header texts, so the escaped form must be found in all three; -r and
  // -e add the component and the report item, which go through other parts of the page.
  for (const char* selection : {"-g", "-r", "-e"}) {
    SCOPED_TRACE(selection);
    const Page page = run({selection});
    expectSound(page);
    EXPECT_FALSE(has(page, "<script")) << page.out;
    EXPECT_TRUE(has(page, escaped));
  }
  const Page page = run({});
  EXPECT_TRUE(has(page, "<b>" + escaped + "</b>"));
  // Inside an attribute a bare quote would end the value early, so this place is checked apart
  // from the element text.
  EXPECT_TRUE(has(page, "title=\"" + escaped + "\""));
  std::size_t count = 0;
  // Counting every occurrence catches a place that drops the text or shows it in some other form,
  // which a plain search would miss. The sum below is 10.
  for (std::size_t at = page.out.find(escaped); at != std::string::npos; at = page.out.find(escaped, at + 1)) ++count;
  EXPECT_EQ(count, 4u + 1 + 4 + 1) << "objects 2-5 (name twice), four column descriptions, a component";
}

// The page declares UTF-8; a setting stored in ISO-8859-1 is converted, not passed through.
TEST_F(WebstatusPage, LatinTextsBecomeUtf8) {
  // The literals are split because a hex escape takes in all hex digits that follow: without the
  // break the e after DF and the C after B0 would become part of the number.
  server_->setObject(2, [] { return new SiteInfoTag("Stra\xDF" "e 5, 20 \xB0" "C"); });
  const Page page = run({"-g"});
  expectSound(page);
  // In UTF-8 the single byte DF becomes C3 9F, and B0 becomes C2 B0.
  EXPECT_TRUE(has(page, "Stra\xC3\x9F" "e 5, 20 \xC2\xB0" "C")) << page.out;
}

TEST_F(WebstatusPage, FieldCaseCommandsRunAsReaderPlus) {
  // The server runs inside the test process, so its login messages can be read from this process's
  // log.
  testsupport::ProcessLogCapture log;
  const struct {
    std::vector<std::string> args;
    std::string command;
  } cases[] = {
      {{"-c", "2"}, "command 42 channel 2"},
      {{"-f"}, "command 41 channel 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    // Records and log are both cleared, so neither a command nor a login line of an earlier case
    // can satisfy this one.
    server_->clearRecords();
    log.clear();
    const Page page = run(c.args);
    expectSound(page);
    // Comparing the whole list also proves that the command ran once and that no other ran with
    // it.
    EXPECT_EQ(server_->commands(), std::vector<std::string>{c.command});
    EXPECT_TRUE(log.contains("ConnectionClass = 4, ClientName = CGI_Bin")) << log.text();
    EXPECT_TRUE(has(page, "<title>Osprey Kestrune Status</title>"));
    // These pages consist of a title without any table, so the usual blocks must be absent.
    EXPECT_FALSE(has(page, "<table"));
  }
  // Every page logs in as a reader.
  log.clear();
  run({});
  EXPECT_TRUE(log.contains("ConnectionClass = 1, ClientName = CGI_Bin")) << log.text();
}

// Run by a web server: arguments (a query without "=") choose nothing and run nothing.
TEST_F(WebstatusPage, AsCgiArgumentsAreIgnored) {
  // The environment variable is what tells the program that a web server started it. Were the
  // arguments obeyed, -c 2 would run a command and -s would turn to another address; instead the
  // default page with both blocks is expected from the test's own server.
  const Page page = run({"-c", "2", "-s", "10.0.0.1"}, {"GATEWAY_INTERFACE=CGI/1.1"});
  EXPECT_EQ(page.exitCode, 0);
  const std::string header = "Content-Type: text/html; charset=utf-8\r\n\r\n";
  // Fatal, because substr below throws when the output is shorter than the header.
  ASSERT_EQ(page.out.rfind(header, 0), 0u) << page.out.substr(0, 100);
  Page body = page;
  // expectSound wants the document type at the very start, so the HTTP header is cut off first.
  body.out = page.out.substr(header.size());
  expectSound(body);
  EXPECT_TRUE(server_->commands().empty());
  EXPECT_TRUE(has(page, "<b>GC Status</b>"));
  EXPECT_TRUE(has(page, "<b>Sample Results</b>"));
}

TEST_F(WebstatusPage, CommandLine) {
  const std::string usage =
      "-g                 Output GC status only\n-r                 Output Components Result only\n"
      "-e                 Output Energy Meter Result only\n-s server ip       Specify server IP address\n"
      "-h                 Show this help\n";
  // An address is refused for a first number of 0 or 255, for a missing part, for trailing
  // characters and for a host name, which is not looked up. A word without a dash is refused with
  // its own message, while an unknown option and -c without its channel print the usage and fail.
  // Asking for help prints the same usage but ends with 0.
  const struct {
    std::vector<std::string> args;
    int exitCode;
    std::string err;  // contained in standard error
  } cases[] = {
      {{"-s", "0.1.2.3"}, 255, "Invalid IP address\n"},
      {{"-s", "255.0.0.1"}, 255, "Invalid IP address\n"},
      {{"-s", "127.0.0"}, 255, "Invalid IP address\n"},
      {{"-s", "localhost"}, 255, "Invalid IP address\n"},
      {{"-s", "127.0.0.1x"}, 255, "Invalid IP address\n"},
      {{"status"}, 255, "Stdin not supported\n"},
      {{"-h"}, 0, "Usage: " + testsupport::builtProgram("webstatus") + "\n" + usage},
      {{"-x"}, 255, usage},
      {{"-c"}, 255, usage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    const Page page = run(c.args);
    EXPECT_EQ(page.exitCode, c.exitCode);
    // Messages and usage go to standard error, so standard output stays empty even for -h.
    EXPECT_EQ(page.out, "");
    EXPECT_NE(page.err.find(c.err), std::string::npos) << page.err;
  }
  // The records are not cleared between the cases, so this one check shows that none of them sent
  // a request.
  EXPECT_TRUE(server_->requests().empty());
}

TEST_F(WebstatusPage, SelectionsAndTitles) {
  // When two selections are given the last one wins: -g -r shows the results and -r -g the status.
  // An address alone selects nothing, so both blocks appear under the status title.
  const struct {
    std::vector<std::string> args;
    const char* title;
    std::vector<const char*> blocks;
  } cases[] = {
      {{"-g", "-r"}, "Osprey Kestrune Results", {"Instrument name", "<b>Sample Results</b>"}},
      {{"-r", "-g"}, "Osprey Kestrune Status", {"Instrument name", "<b>GC Status</b>"}},
      {{"-e"}, "Osprey Kestrune Energy Meter Results", {"Instrument name", "<b>Energy meter</b>", "Wobbe index"}},
      {{"-s", "127.0.0.1"}, "Osprey Kestrune Status", {"Instrument name", "<b>GC Status</b>", "<b>Sample Results</b>"}},
  };
  const char* all[] = {"Instrument name", "<b>GC Status</b>", "<b>Sample Results</b>", "<b>Energy meter</b>"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const Page page = run(c.args);
    expectSound(page);
    EXPECT_TRUE(has(page, std::string("<title>") + c.title + "</title></head>"));
    for (const char* b : all) {
      // Compared as strings, since comparing two char pointers would compare addresses. Testing
      // each known block for presence or absence also catches one that should not be on the page.
      const bool wanted = std::find_if(c.blocks.begin(), c.blocks.end(),
                                       [b](const char* x) { return std::string(x) == b; }) != c.blocks.end();
      EXPECT_EQ(has(page, b), wanted) << b;
    }
  }
}

TEST_F(WebstatusPage, WithoutServiceTheDocumentIsStillComplete) {
  // Stops the server and the relay, while ports_ stays alive and keeps the range reserved for this
  // test.
  server_.reset();
  // The page must look for the stopped server in the test's range, not at the fixed ports, where
  // another analyser program on this machine may answer.
  const char* offset = std::getenv("ANALYZER_PORT_OFFSET");
  // Fatal, because building a string from a null pointer is undefined.
  ASSERT_NE(offset, nullptr);
  ASSERT_EQ(std::string(offset), std::to_string(ports_.offset()));
  for (const char* selection : {"-g", "-e"}) {
    const Page page = run({selection});
    expectSound(page);
    // The failure may be reported by either of two steps, so both messages are accepted. In both
    // cases it must be the whole body, and the document must still be closed.
    EXPECT_TRUE(endsWith(page.out, "<body>\nEstablishConnection An error occured while connecting to the GC.\n</body></html>\n") ||
                endsWith(page.out, "<body>\nstartupGC An error occured while connecting to the GC.\n</body></html>\n"))
        << page.out;
  }
}

}  // namespace
