// Names, selection and the checks of the settings' texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileExport.h"

using namespace fileexport;

namespace {

int fixedClock(unsigned* h, unsigned* mi, unsigned* s, unsigned* d, unsigned* mo, unsigned* y, time_t*) {
  *h = 7, *mi = 4, *s = 9, *d = 5, *mo = 3, *y = 2027;
  return 0;
}
int brokenClock(unsigned*, unsigned*, unsigned*, unsigned*, unsigned*, unsigned*, time_t*) { return 1; }

TEST(ExportTarget, Servers) {
  const struct {
    std::string server;
    bool ok;
  } cases[] = {
      {"127.0.0.1", true},  {"ftp.example-1.net", true}, {"", false},     {"a b", false}, {"gc:pw@host", false},
      {"host/x", false},    {"host:21", false},          {"h\r\nSTOR", false}, {std::string(253, 'a'), true},
      {std::string(254, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(validServer(c.server), c.ok) << c.server;
}

TEST(ExportTarget, FtpUrls) {
  const struct {
    const char* folder;
    const char* name;
    unsigned port;
    std::string url;
  } cases[] = {
      {"results", "SampRslt_0001.txt", 21, "ftp://10.0.0.5:21/results/SampRslt_0001.txt"},
      {"/up/load", "ErrorLog.txt", 2121, "ftp://10.0.0.5:2121/%2Fup/load/ErrorLog.txt"},
      {"", "ErrorLog.txt", 21, "ftp://10.0.0.5:21/%2FErrorLog.txt"},
      {"my dir", "a.txt", 21, "ftp://10.0.0.5:21/my%20dir/a.txt"},
      {"a%2F;type=d", "a.txt", 21, "ftp://10.0.0.5:21/a%252F%3Btype%3Dd/a.txt"},
      {"x@y:z", "a.txt", 21, "ftp://10.0.0.5:21/x%40y%3Az/a.txt"},
      {"res\r\nDELE x", "a.txt", 21, ""},
      {"results", "a/b.txt", 21, ""},
      {"results", "..", 21, ""},
      {"results", "a.txt", 0, ""},
      {"results", "a.txt", 65536, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ftpUrl("10.0.0.5", c.port, c.folder, c.name), c.url) << c.folder;
}

TEST(ExportTarget, UsbFolders) {
  const struct {
    std::string folder;
    bool ok;
    std::vector<std::string> segments;
  } cases[] = {
      {"gc/results", true, {"gc", "results"}},
      {"/usb", true, {"usb"}},
      {"a//./b/", true, {"a", "b"}},
      {"", true, {}},
      {"...", true, {"..."}},
      {"../x", false, {}},
      {"a/../b", false, {}},
      {"a/..", false, {}},
      {"a\nb", false, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> segments;
    EXPECT_EQ(usbFolderSegments(c.folder, segments), c.ok) << c.folder;
    if (c.ok) {
      EXPECT_EQ(segments, c.segments) << c.folder;
    }
  }
  EXPECT_EQ(fileUrl("/mnt/usb disk/a%b.txt"), "file:///mnt/usb%20disk/a%25b.txt");
}

TEST(ExportTarget, SequenceNumbersAndTimeStamps) {
  std::int32_t last = 0;
  std::vector<std::string> seen;
  for (int i = 0; i < 5; ++i) seen.push_back(uniquePart(3, last));
  EXPECT_EQ(seen, (std::vector<std::string>{"0001", "0002", "0003", "0001", "0002"}));
  last = 50;  // the highest was lowered below the last one used
  EXPECT_EQ(uniquePart(10, last), "0001");
  last = 9999;
  EXPECT_EQ(uniquePart(9999, last), "0001");
  setClock(fixedClock);
  last = 7;
  EXPECT_EQ(uniquePart(0, last), "20270305_070409");
  EXPECT_EQ(last, 7);
  setClock(brokenClock);
  EXPECT_EQ(uniquePart(0, last), "UnknownDateTime");
  setClock(nullptr);
}

TEST(ExportTarget, Selection) {
  const struct {
    long type, forced;
    std::uint32_t mask;
    bool takes;
  } cases[] = {
      {0, -1, 0xF, false}, {1, 0, 0x3, true},  {2, 0, 0x3, false}, {3, 0, 0x9, true}, {2, -1, 0x0, true},
      {2, 2, 0x0, true},   {1, 2, 0xF, false}, {1, 7, 0xF, false}, {3, -2, 0xF, false},
  };
  for (const auto& c : cases) EXPECT_EQ(takesPart(c.type, c.forced, c.mask), c.takes) << c.type << " " << c.forced;
  const std::vector<ExportFile> files = fileList("0042", 0, 0xF);
  ASSERT_EQ(files.size(), 3u);
  EXPECT_EQ(files[0].target, "Chrom_0042.dat");
  EXPECT_EQ(files[1].target, "SampRslt_0042.txt");
  EXPECT_EQ(files[2].target, "ErrorLog.txt");
}

}  // namespace
