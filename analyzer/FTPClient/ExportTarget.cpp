// Settings texts checked before they reach a URL or a path.
#include <cctype>

#include "FileExport.h"

namespace fileexport {

namespace {

// Checks texts and builds FTP and file URLs from them. ftpUrl first asks validServer,
// printableText and validName and gives an empty string if one of them refuses; only then is the
// path escaped, segment by segment, so that a '?' or '#' in a name stays part of the name. fileUrl
// escapes without checking, and usbFolderSegments splits a folder instead of building a URL.
bool unreserved(unsigned char c) { return std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~'; }

std::string escape(const std::string& segment) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps both hex digits within 0-15 for bytes above 0x7F; a space, 0x20,
  // becomes "%20".
  for (unsigned char c : segment) {
    if (unreserved(c)) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// Each '/'-separated segment escaped, the separators kept.
std::string escapePath(const std::string& path) {
  std::string out;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = path.find('/', start);
    out += escape(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    out += '/';
    start = slash + 1;
  }
  return out;
}

}  // namespace

bool validServer(const std::string& server) {
  if (server.empty() || server.size() > 253) return false;
  for (unsigned char c : server) {
    if (std::isalnum(c) == 0 && c != '.' && c != '-') return false;
  }
  return true;
}

bool printableText(const std::string& text) {
  // Read as unsigned, the bytes of UTF-8 letters lie above 0x7F and pass.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  return true;
}

bool validName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && printableText(name) && name.find('/') == std::string::npos;
}

std::string ftpUrl(const std::string& server, unsigned port, const std::string& folder, const std::string& name) {
  if (!validServer(server) || !printableText(folder) || !validName(name) || port == 0 || port > 65535) return {};
  // The path as the server is to see it in STOR; a leading '/' must reach it, so it is escaped.
  const std::string path = folder + "/" + name;
  std::string escaped = escapePath(path);
  // For folder "/data" and name "a.txt" the result is "%2Fdata/a.txt"; a plain leading '/' would
  // only count as the separator after the port.
  if (path[0] == '/') escaped = "%2F" + escaped.substr(1);
  return "ftp://" + server + ":" + std::to_string(port) + "/" + escaped;
}

bool usbFolderSegments(const std::string& folder, std::vector<std::string>& segments) {
  segments.clear();
  if (!printableText(folder)) return false;
  std::size_t start = 0;
  // An empty folder still makes one round, whose empty segment is dropped: the result is true with
  // no segments.
  while (start <= folder.size()) {
    std::size_t slash = folder.find('/', start);
    if (slash == std::string::npos) slash = folder.size();
    const std::string segment = folder.substr(start, slash - start);
    // The segments found so far stay in the vector, so only the return value tells whether they
    // count.
    if (segment == "..") return false;
    if (!segment.empty() && segment != ".") segments.push_back(segment);
    start = slash + 1;
  }
  return true;
}

std::string fileUrl(const std::string& absolutePath) { return "file://" + escapePath(absolutePath); }

}  // namespace fileexport
