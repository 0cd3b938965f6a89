#pragma once
// Shared by the FTP and USB export tests: the run files under a temporary root, a fixed clock, the
// run-file written flags of the data-stream write task, and the working directory (ftp.error and
// usb.error land there) moved into the root.
#include <unistd.h>

#include <string>

#include "FileExport.h"
#include "TempRoot.h"

namespace exportfixture {

// The data-stream write task's answer, set by the tests.
inline bool& written(int type) {
  static bool flags[4] = {true, true, true, true};
  return flags[type & 3];
}

// 5 March 2027, 07:04:09.
inline int fixedClock(unsigned* h, unsigned* mi, unsigned* s, unsigned* d, unsigned* mo, unsigned* y, time_t*) {
  *h = 7, *mi = 4, *s = 9, *d = 5, *mo = 3, *y = 2027;
  return 0;
}

// A chromatogram of `chromBytes` bytes with every byte value, a report and an error log.
class RunFiles {
 public:
  explicit RunFiles(std::size_t chromBytes = 200000) {
    std::string chrom(chromBytes, '\0');
    for (std::size_t i = 0; i < chrom.size(); ++i) chrom[i] = static_cast<char>((i * 131) & 0xFF);
    root.writeFile("/var/halvex/CHROM.DAT", chrom);
    root.writeFile("/var/halvex/SAMPRSLT.TXT", "Sample report\r\nline 2\n");
    root.writeFile("/var/halvex/ERRORLOG.TXT", "Date: 5-3-2027\n Time: 7:4:9\n Error: x\n\n\r\n");
    char cwd[4096];
    if (::getcwd(cwd, sizeof cwd) != nullptr) previousDir_ = cwd;
    if (::chdir(root.dir().c_str()) != 0) previousDir_.clear();
    fileexport::setClock(fixedClock);
    for (int t = 1; t <= 3; ++t) written(t) = true;
  }
  ~RunFiles() {
    fileexport::setClock(nullptr);
    if (!previousDir_.empty() && ::chdir(previousDir_.c_str()) != 0) previousDir_.clear();
  }
  std::string source(int type) const { return root.path(fileexport::xSTFiles[type - 1].pcSourceFile); }

  testsupport::TempRoot root;

 private:
  std::string previousDir_;
};

}  // namespace exportfixture
