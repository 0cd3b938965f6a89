#pragma once
// The lines of the workbench's CR LF text files, split in one place.
#include <string>
#include <vector>

namespace WorkbenchGeneric {

// The lines of a text: each up to the next CR, a CR LF pair one line end; a lone LF stays inside
// its line; the last line needs no line end (an empty text has none).
std::vector<std::string> CrLines(const std::string& text);

}  // namespace WorkbenchGeneric
