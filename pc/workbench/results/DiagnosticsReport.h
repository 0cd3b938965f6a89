#pragma once
// The diagnostics report without a display: the three text files of the export folder split into
// list entries, and the window's layout in twips.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace workbench::results {

// Splits bytes into list entries: one per line, at most 200 characters (a longer line goes on in
// the next entry), TAB and CR turned into blanks, NULs dropped, blanks at both ends removed. Bytes
// may come in pieces of any size; Finish() flushes a last line that has no LF.
class DiagnosticLineSplitter {
 public:
  static constexpr std::size_t kEntryLength = 200;
  void Feed(const char* bytes, std::size_t count);
  std::vector<std::string> Finish();

 private:
  void flush();
  std::string buffer_;
  bool justSplit_ = false;  // the last flush was a 200-character split, not an LF
  bool heldCr_ = false;     // a CR right after that split, kept back until the next byte
  std::vector<std::string> entries_;
};

std::vector<std::string> SplitDiagnosticEntries(const std::string& bytes);

// `name` in `folder`, found without regard to letter case ("ErrorList.txt" for "errorlist.txt");
// empty when there is none.
std::string FindFileIgnoringCase(const std::string& folder, const std::string& name);

// The entries of one file; a missing folder or file, or one that cannot be read, gives none.
std::vector<std::string> ReadDiagnosticFile(const std::string& folder, const std::string& name);

struct DiagnosticLists {
  std::vector<std::string> errorLog;   // listError: "errorlog.txt"
  std::vector<std::string> report;     // listReport: "samprslt.txt"
  std::vector<std::string> localErrors;  // listlocalerror: "errorlist.txt"
};
// The three files read in the window's order: errorlog, samprslt, errorlist; `exportFolder` is
// asked anew for each file.
DiagnosticLists ReadDiagnostics(const std::function<std::string()>& exportFolder);

struct TwipRect {
  double left = 0, top = 0, width = 0, height = 0;
  double bottom() const { return top + height; }
  bool operator==(const TwipRect& o) const {
    return left == o.left && top == o.top && width == o.width && height == o.height;
  }
};

struct DiagnosticLayout {
  double width = 0, height = 0;  // the window's outer size, never below 5000 x 5000
  TwipRect localCaption, localList, errorCaption, errorList, reportCaption, reportList;
};

// The layout on a resize of a window of W x H twips. `captionHeight` is the height of a label
// sized to its text; `listHeight` gives the height a list box takes when asked for one (whole
// lines), the identity when omitted.
using ListHeightFn = double (*)(double requested);
DiagnosticLayout LayOutDiagnostics(double width, double height, double captionHeight,
                                   ListHeightFn listHeight = nullptr);

}  // namespace workbench::results
