/*
 * Stands in for the chart windows and message boxes around the chromatogram data module and
 * supplies files for it to open. The windows keep the points they are given and log each drawing
 * call as text, so a test can compare whole call sequences. The file writer turns a plain
 * description into bytes, including descriptions whose counts contradict their points. The test
 * class joins these to one instrument object, which the window set shares so that it can note
 * whether reception was paused when a channel was emptied.
 */
#pragma once
// The chromatogram data module over the library's real objects, with recording chromatogram windows
// and message boxes, and an independent writer of chromatogram data files built from the file's
// layout table (not from the module's code).
#include "ChromData.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace chromdatatest {

// Ten significant digits print each 32-bit integer in full, with no exponent: -2147483648 stays as
// it is, and 1.25 prints as "1.25".
inline std::string num(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}

// One chromatogram window: its points and every drawing call, as "<member> <arguments>".
struct RecordingWindow : workbench::dataio::ChromWindowPort {
  std::vector<std::int32_t> points;
  std::vector<std::string> calls;
  bool fast = false;

  std::int32_t GetChromTotalPoints() const override { return static_cast<std::int32_t>(points.size()); }
  std::vector<std::int32_t> Points() const override { return points; }
  void SetRunviewParams(std::int16_t t, std::int32_t n, std::int16_t d) override {
    calls.push_back("SetRunviewParams " + num(t) + " " + num(n) + " " + num(d));
  }
  void SelectOpenFast(bool on) override {
    fast = on;
    calls.push_back(std::string("SelectOpenFast ") + (on ? "True" : "False"));
  }
  // Appends and never replaces, so points left from an earlier load stay in front unless the
  // window was emptied first.
  void AddChromPoints(const std::int32_t* raw, std::int32_t count) override {
    EXPECT_TRUE(fast) << "points reach the chart in fast mode";
    points.insert(points.end(), raw, raw + count);
    calls.push_back("AddChromPoints " + num(count));
  }
  void ClearForReprocess() override { calls.push_back("ClearForReprocess"); }
  void SetPeakAnnotationSettings(bool clear, std::int32_t x, std::int32_t color) override {
    calls.push_back(std::string("Annotation ") + (clear ? "clear " : "") + num(x) + " " + hex(color));
  }
  void DrawPeakMarkers(std::int32_t xs, std::int32_t xe, std::int32_t cs, std::int32_t ce) override {
    calls.push_back("PeakMarkers " + num(xs) + " " + num(xe) + " " + hex(cs) + " " + hex(ce));
  }
  void DrawBaseline(std::int32_t xs, std::int32_t xe, bool use, double ys, double ye, std::int32_t color) override {
    // The word between the positions and the heights tells which form of the call was made:
    // "values" when `use` is set, "trace" when it is not. Both heights are logged either way.
    calls.push_back("Baseline " + num(xs) + " " + num(xe) + (use ? " values " : " trace ") + num(ys) + " " + num(ye) +
                    " " + hex(color));
  }
  void DrawBaselineMarkers(std::int32_t xs, std::int32_t xe, std::int32_t color) override {
    calls.push_back("BaselineMarkers " + num(xs) + " " + num(xe) + " " + hex(color));
  }
  void DrawPerpendicularDrop(std::int32_t x, double y, std::int32_t color) override {
    calls.push_back("Drop " + num(x) + " " + num(y) + " " + hex(color));
  }
  void DrawPeakWindowMarkers(std::int32_t xs, std::int32_t xe, std::int32_t color) override {
    calls.push_back("WindowMarkers " + num(xs) + " " + num(xe) + " " + hex(color));
  }
  void DisplayChartText(std::int32_t x, std::int32_t y, const std::string& text, std::int32_t color) override {
    calls.push_back("Text " + num(x) + " " + num(y) + " " + text + " " + hex(color));
  }
  // At least six upper-case digits, padded with zeros: 255 becomes "0000FF". The cast lets a
  // negative colour print as eight digits, which still fits the buffer.
  static std::string hex(std::int32_t color) {
    char text[16];
    std::snprintf(text, sizeof text, "%06X", static_cast<unsigned>(color));
    return text;
  }
  // The calls starting with `member`.
  std::vector<std::string> of(const std::string& member) const {
    std::vector<std::string> out;
    // A match counts only at position 0, but it is a plain prefix: "Baseline" also finds
    // "BaselineMarkers" calls. A trailing space in `member` keeps them apart.
    for (const std::string& c : calls)
      if (c.rfind(member, 0) == 0) out.push_back(c);
    return out;
  }
};

// The four windows; `open` is the window's flag and its existence in one.
struct RecordingWindows : workbench::dataio::ChromWindows {
  std::array<RecordingWindow, 4> window;
  std::array<bool, 4> open{};
  std::vector<std::string> emptied;  // "<channel> <reception flag at that moment>"
  std::shared_ptr<IInstrument> instrument;

  workbench::dataio::ChromWindowPort* Open(std::int32_t c) override {
    // Channels are 1-based and the array 0-based. The range is tested before the index is used, so
    // channel 0 or 5 gives null, just as a closed window does.
    return c >= 1 && c <= 4 && open[static_cast<std::size_t>(c - 1)] ? &window[static_cast<std::size_t>(c - 1)] : nullptr;
  }
  // Unlike Open, this takes the channel unchecked, so it must be 1 to 4. It drops the points but
  // keeps the call log, and it leaves the window open, so a channel that was closed exists
  // afterwards.
  workbench::dataio::ChromWindowPort* Emptied(std::int32_t c) override {
    const bool receiving = instrument && instrument->DAppStatus()->ClientReadyToReceive();
    emptied.push_back(num(c) + (receiving ? " receiving" : " paused"));
    RecordingWindow& w = window[static_cast<std::size_t>(c - 1)];
    w.points.clear();
    w.calls.push_back("Emptied");
    open[static_cast<std::size_t>(c - 1)] = true;
    return &w;
  }
};

// A chromatogram data file as the layout table gives it.
struct FileContents {
  std::int32_t type = 0x7FFF0008;
  std::int32_t version = 1;
  std::array<std::vector<std::int32_t>, 4> points;
  std::array<std::int32_t, 4> freq{100, 0, 0, 0};
  // Record bytes 32-159 (run information, spare and reserved), as they stand in the file.
  std::array<std::uint8_t, 128> tail{};
  // Counts written in place of the points' sizes (a crafted file).
  bool ownCounts = false;
  std::array<std::int32_t, 4> counts{};
};

// Lowest byte first, whatever the host's order: 0x7FFF0008 becomes 08 00 FF 7F.
inline void putLE(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The offsets the tests use follow from this order: type and version at 0, date at 8, 256 spaces
// at 16, counts at 272, rates at 288, tail at 304 and points from 432, channel after channel.
inline std::string fileBytes(const FileContents& f) {
  std::string out;
  putLE(out, static_cast<std::uint32_t>(f.type));
  putLE(out, static_cast<std::uint32_t>(f.version));
  const double date = 46000.5;
  char d[8];
  std::memcpy(d, &date, 8);
  out.append(d, 8);
  out.append(256, ' ');
  for (std::size_t c = 0; c < 4; ++c)
    putLE(out, static_cast<std::uint32_t>(f.ownCounts ? f.counts[c] : static_cast<std::int32_t>(f.points[c].size())));
  for (std::size_t c = 0; c < 4; ++c) putLE(out, static_cast<std::uint32_t>(f.freq[c]));
  out.append(reinterpret_cast<const char*>(f.tail.data()), f.tail.size());
  // Goes by the points really held, even when ownCounts is set. That is how a file gets counts
  // that disagree with its length.
  for (const auto& channel : f.points)
    for (std::int32_t v : channel) putLE(out, static_cast<std::uint32_t>(v));
  return out;
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the file is complete before a
  // test opens it. Binary mode keeps bytes that look like line ends unchanged.
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::int32_t int32At(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  // Reads from the highest byte down. The cast to an unsigned byte stops a byte such as 0xFF from
  // being sign-extended over the others.
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
  return static_cast<std::int32_t>(v);
}

class ChromDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    windows.instrument = root;
    auto all = root->DPEKRrslt();
    for (int c = 1; c <= 4; ++c) {
      all->Channel(c)->PeaksDetected(0);
      all->Channel(c)->BaselinesDetected(0);
      root->DMethPkTable()->Channel(c)->TotalPeakWindows(0);
    }
    root->DAppStatus()->RunningSeq(false);
    root->DAppStatus()->ReprocessSequence(false);
    // Reception starts switched on, so a "paused" entry in `emptied` can only come from a change
    // made during the test.
    root->DAppStatus()->ClientReadyToReceive(true);
  }
  std::string path(const std::string& name) const { return tmp.dir() + "/" + name; }
  std::vector<std::string> shownTexts() const {
    std::vector<std::string> out;
    for (const auto& m : messages.shown) out.push_back(m.text);
    return out;
  }
  // Peak p (1-based) of a channel.
  ComRef<CPEKRPeakResult> peak(int channel, int p) { return root->DPEKRrslt()->Channel(channel)->Peak(p); }

  testsupport::TempRoot tmp;
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  RecordingWindows windows;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  // Declared last because it is built on the members above: they exist before it and outlive it.
  // The null in the last place means no importer for foreign formats; the import test builds its
  // own module with one.
  workbench::dataio::ChromData data{{*root, windows, messages, gui, nullptr}};
};

}  // namespace chromdatatest
