// Settings texts (server, login, folder) and a name into the FTP URL and the USB path: the URL never
// carries a credential, a CR or LF, and the USB path never leaves the mount point.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FileExport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> parts(4);
  std::size_t part = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0 && part < 3) {
      ++part;
    } else {
      parts[part] += static_cast<char>(data[i]);
    }
  }
  const std::string& server = parts[0];
  // parts[1] is the login: it never reaches the URL builder at all.
  const std::string& folder = parts[2];
  const std::string& name = parts[3];
  const unsigned port = size > 0 ? data[0] * 257u : 21u;

  const std::string url = fileexport::ftpUrl(server, port, folder, name);
  if (!url.empty()) {
    if (url.find('@') != std::string::npos) std::abort();
    for (unsigned char c : url) {
      if (c < 0x21 || c == 0x7F) std::abort();
    }
    // The authority is the server and port alone: no user information, so no login or password.
    const std::string authority = url.substr(6, url.find('/', 6) - 6);
    if (authority != server + ":" + std::to_string(port)) std::abort();
  }

  std::vector<std::string> segments;
  if (fileexport::usbFolderSegments(folder, segments) && fileexport::validName(name)) {
    const std::filesystem::path mount("/mnt/usbdisk/gcroot");
    std::filesystem::path target = mount;
    for (const std::string& s : segments) target /= s;
    target /= name;
    const std::string normal = target.lexically_normal().string();
    if (normal.rfind(mount.string() + "/", 0) != 0) std::abort();
    const std::string furl = fileexport::fileUrl(target.string());
    for (unsigned char c : furl) {
      if (c < 0x21 || c == 0x7F) std::abort();
    }
  }
  return 0;
}
