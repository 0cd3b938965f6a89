// A stored chromatogram through both text formats and back: ".kdat" → Tallis → import → ".kdat" →
// Nimbra → import keeps its points; Python's csv module (TAB dialect) reads each export with the
// same counts and values.
#include "ChromDataFixture.h"
#include "ForeignFormats.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace chromdatatest;

namespace {

// What Python's csv reader makes of a text export: one line per row, fields joined by "|".
std::vector<std::string> pythonCsvRows(const std::string& file) {
  const std::string command =
      "/usr/bin/python3 -c \"import csv,sys\n"
      "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
      "    for row in csv.reader(f, dialect='excel-tab'): print('|'.join(row))\" '" + file + "'";
  std::vector<std::string> rows;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return rows;
  char buffer[4096];
  std::string text;
  while (std::fgets(buffer, sizeof buffer, pipe.get())) text += buffer;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string::npos; start = nl + 1, nl = text.find('\n', start))
    rows.push_back(text.substr(start, nl - start));
  return rows;
}

class ForeignRoundTrip : public ChromDataTest {
 protected:
  workbench::vocabulary::NumberStyle style{","};
  workbench::dataio::ForeignFormats formats{{windows, messages, [this] { return style; }, [] { return std::string("Kelda"); },
                                  [] { return std::string("17/12/2026 11:40:00"); }, nullptr, {}, {}}};
  workbench::dataio::ChromData withFormats{{*root, windows, messages, gui, &formats}};
};

}  // namespace

TEST_F(ForeignRoundTrip, StoredPointsSurviveBothFormats) {
  root->DAppStatus()->RunningSeq(true);  // no results file beside the data files
  FileContents contents;
  contents.points[0] = {0, 17, -5, 2147483647, -2147483647 - 1, 123456};
  contents.points[2] = {9, 8, 7};
  contents.freq = {100, 0, 100, 0};
  const std::string stored = path("stored.kdat");
  writeBytes(stored, fileBytes(contents));
  ASSERT_EQ(withFormats.OpenChromData(stored), 0);

  const std::string asc = path("both.asc");
  withFormats.ExportToTallisAsc(asc);
  for (auto& w : windows.window) w.points.clear();
  windows.open = {};
  ASSERT_EQ(withFormats.ImportTallisAsc(asc), 0);
  EXPECT_EQ(windows.window[0].points, contents.points[0]);
  EXPECT_EQ(windows.window[1].points, contents.points[2]);  // the second column lands in channel 2
  const std::string again = path("again.kdat");
  withFormats.SaveChromData(again, false);

  windows.open = {};
  ASSERT_EQ(withFormats.OpenChromData(again), 0);
  const std::string nimbra = path("one.txt");
  withFormats.ExportToNimbraAsc(nimbra, 1);
  windows.window[3].points = {1};
  ASSERT_EQ(withFormats.ImportNimbraAsc(nimbra, 4, 1), 0);
  EXPECT_EQ(windows.window[3].points, contents.points[0]);
  EXPECT_TRUE(shownTexts().empty());

  // Python's csv: the Tallis file's point lines and the Nimbra file's rows.
  const std::vector<std::string> tallis = pythonCsvRows(asc);
  ASSERT_EQ(tallis.size(), 16u + 9u);
  EXPECT_EQ(tallis[10], "Sampling Rate:|100.000000|100.000000|Hz");
  EXPECT_EQ(tallis[11], "Total Data Points:|6|3|Pts.");
  for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(std::stoll(tallis[16 + k]), contents.points[0][k]) << k;
  for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(std::stoll(tallis[22 + k]), contents.points[2][k]) << k;
  const std::vector<std::string> rows = pythonCsvRows(nimbra);
  ASSERT_EQ(rows.size(), 1u + 6u);
  EXPECT_EQ(rows[0], "Time|Value");
  for (std::size_t k = 0; k < 6; ++k) {
    const std::string& row = rows[k + 1];
    const std::size_t bar = row.find('|');
    ASSERT_NE(bar, std::string::npos);
    std::string minutes = row.substr(0, bar);
    std::replace(minutes.begin(), minutes.end(), ',', '.');
    EXPECT_NEAR(std::stod(minutes) * 6000, static_cast<double>(k), 1e-9) << row;
    EXPECT_EQ(std::stoll(row.substr(bar + 1)), contents.points[0][k]) << row;
  }
}
