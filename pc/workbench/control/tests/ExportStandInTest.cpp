// The error list in the export folder: one line per text with the day, month and time, a text from
// the analyser kept to one line, the file deleted first on request, nothing without the folder.
#include "ExportStandIn.h"

#include "FrameTestSupport.h"
#include "InstrumentFileTransfer.h"
#include "TempRoot.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

TEST(ErrorList, LinesOfTimeTabAndText) {
  testsupport::TempRoot root;
  const std::string folder = root.dir() + "/Export/";
  testsupport::makeDirs(folder);
  const std::string file = folder + "ErrorList.txt";
  frametest::FakeDateTimeClock clock;
  clock.now = {2026, 3, 4, 7, 5, 9};
  workbench::ExportStandIn exports([&] { return folder; }, clock);

  exports.AddToErrorList("first", false);
  clock.now = {2026, 12, 31, 23, 59, 58};
  exports.AddToErrorList("Upload Config; Error=3\r\non paramID=601\tx", false);
  EXPECT_EQ("04-03 07:05:09\tfirst\r\n31-12 23:59:58\tUpload Config; Error=3  on paramID=601 x\r\n",
            testsupport::readFile(file));

  // Deleted first: the new text alone.
  exports.AddToErrorList("fresh", true);
  EXPECT_EQ("31-12 23:59:58\tfresh\r\n", testsupport::readFile(file));
}

TEST(ErrorList, NothingWithoutTheExportFolder) {
  testsupport::TempRoot root;
  // An empty folder must not mean the working folder: the test works in its own.
  char previous[4096];
  ASSERT_NE(nullptr, ::getcwd(previous, sizeof previous));
  ASSERT_EQ(0, ::chdir(root.dir().c_str()));
  std::ofstream(root.dir() + "/plain") << "a file, no folder";
  frametest::FakeDateTimeClock clock;
  for (const std::string& folder : {std::string(), root.dir() + "/missing/", root.dir() + "/plain"}) {
    SCOPED_TRACE(folder);
    workbench::ExportStandIn exports([&] { return folder; }, clock);
    exports.AddToErrorList("lost", true);
    EXPECT_FALSE(testsupport::fileExists(workbench::WithSeparator(folder) + "ErrorList.txt"));
  }
  EXPECT_FALSE(testsupport::fileExists(root.dir() + "/ErrorList.txt"));
  EXPECT_EQ("a file, no folder", testsupport::readFile(root.dir() + "/plain"));
  ASSERT_EQ(0, ::chdir(previous));
}

}  // namespace
