/*
 * Builds a logging function that looks up the folder, stamps the local time and opens the log file
 * anew on each call.
 */
#include "ReportErrorList.h"

#include <sys/stat.h>

#include <fstream>

namespace workbench {

ErrorListPort ErrorListInFolder(std::function<std::string()> folder, std::function<std::time_t()> now) {
  return [folder = std::move(folder), now = std::move(now)](const std::string& text) {
    std::string path = folder ? folder() : std::string();
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    if (path.back() != '/') path += '/';
    const std::time_t t = now ? now() : std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%d-%m %H:%M:%S", &local);
    // Binary mode keeps the CR LF written below exactly as it stands, with no line-end translation
    // by the stream.
    std::ofstream out(path + "ErrorList.txt", std::ios::app | std::ios::binary);
    out << stamp << '\t' << text << "\r\n";
  };
}

}  // namespace workbench
