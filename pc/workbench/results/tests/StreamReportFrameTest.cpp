#include "StreamReportFrame.h"

#include <gtest/gtest.h>

namespace workbench::results {
namespace {

StreamLayoutInput input(double width, double height, double requested = 0) {
  StreamLayoutInput in;
  in.width = width;
  in.height = height;
  in.requestedHeight = requested;
  for (int c = 0; c < StreamReportGrids::kSampleColumns; ++c) in.columnWidths[c] = StreamReportGrids::kSampleWidths[c];
  in.sample = {20, 0, 6735, 777};  // as the grids stood before
  in.peaks = {20, 912, 6735, 888};
  return in;
}

TEST(StreamReportLayout, WidthAndTheLastColumn) {
  struct Case {
    double width, sampleWidth, column9;
  } cases[] = {
      {180, 6735, 1000},    // too narrow: width and column kept
      {18320, 18140, 1000}, // exactly the columns' sum + 220: kept
      {18321, 18141, 1},     // above it the column takes the rest of the grid
      {18320.5, 18140.5, 0}, // rounded to whole twips, halves to even
      {18321.5, 18141.5, 2},
      {18322.5, 18142.5, 2},
      {20000, 19820, 1680},
  };
  for (const auto& c : cases) {
    const StreamLayout l = LayOutStreamReport(input(c.width, 5000));
    EXPECT_EQ(c.sampleWidth, l.sample.width) << c.width;
    EXPECT_EQ(c.sampleWidth, l.peaks.width) << c.width;
    EXPECT_EQ(c.column9, l.column9Width) << c.width;
  }
}

TEST(StreamReportLayout, HeightsFromTheSplitterAndTheDefault) {
  struct Case {
    const char* name;
    double height, requested, sample, peaks;
  } cases[] = {
      {"drop above 500 used", 1000, 501, 501, 888},       // 501 + 570 reaches 1000: peaks kept
      {"drop of 500 is none", 1000, 500, 185, 245},       // default (1000 - 550) / 2 - 40
      {"drop above nine tenths", 1000, 950, 185, 245},
      {"drop at nine tenths", 1000, 900, 900, 888},
      {"sample + 570 equal to the height keeps peaks", 1071, 501, 501, 888},
      {"one twip more sizes peaks", 1072, 501, 501, 1}, 
      {"default capped", 10000, 0, 3900, 5530},
      {"drop not capped", 10000, 8000, 8000, 1430},
      {"550 high keeps the height", 550, 0, 777, 888},
      {"low keeps but caps", 500, 0, 777, 888},
  };
  for (const auto& c : cases) {
    StreamLayoutInput in = input(6000, c.height, c.requested);
    const StreamLayout l = LayOutStreamReport(in);
    EXPECT_EQ(c.sample, l.sample.height) << c.name;
    EXPECT_EQ(c.peaks, l.peaks.height) << c.name;
    EXPECT_EQ(c.sample + 135, l.peaks.top) << c.name;
    EXPECT_EQ(c.sample, l.splitter.top) << c.name;
    EXPECT_EQ(20, l.peaks.left) << c.name;
  }
  // A kept height above the cap is cut to it.
  StreamLayoutInput tall = input(6000, 500);
  tall.sample.height = 5000;
  EXPECT_EQ(3900, LayOutStreamReport(tall).sample.height);
}

TEST(StreamReportGrids, SetUpAndClipboardText) {
  StreamReportGrids grids;
  const std::string tens = std::string(10, '\t') + "\n";
  EXPECT_EQ(tens + tens + "\n\n#\tChannel\tPeakname\tESTD Conc.\tNorm. Conc.\t\n", grids.CopyText());
  EXPECT_EQ(1, grids.Peaks().FixedRows());
  EXPECT_EQ(3, grids.Peaks().FixedColumns());
  EXPECT_EQ(0, grids.Sample().FixedRows());

  // n sample rows, two empty lines, the header and m peaks (the empty last row left out).
  grids.Sample().SetRows(3);
  grids.Sample().SetText(2, 9, "last");
  grids.Peaks().SetText(1, 2, "Methane");
  grids.Peaks().AddRow();
  grids.Peaks().SetText(2, 2, "Ethane");
  grids.Peaks().AddRow();
  const std::string text = grids.CopyText();
  EXPECT_EQ(tens + tens + std::string(9, '\t') + "last\t\n\n\n#\tChannel\tPeakname\tESTD Conc.\tNorm. Conc.\t\n"
                "\t\tMethane\t\t\t\n\t\tEthane\t\t\t\n",
            text);

  grids.InitGrid();  // a new fill starts from two empty rows in each grid
  EXPECT_EQ(2, grids.Sample().Rows());
  EXPECT_EQ(2, grids.Peaks().Rows());
  EXPECT_EQ("", grids.Peaks().Text(1, 2));
}

}  // namespace
}  // namespace workbench::results
