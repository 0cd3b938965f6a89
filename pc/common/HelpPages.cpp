/*
 * Builds the path of a topic's page and runs the port's ShowTopic between SetBusy(true) and
 * SetBusy(false).
 */
#include "HelpPages.h"

namespace workbench {

std::string HelpFolder(const std::string& appPath) { return appPath + kHelpFolderName; }

std::string HelpPagePath(const std::string& helpFolder, std::int32_t topic) {
  std::string path = helpFolder;
  // An empty folder gets no slash, so the page stays relative ("12.html") instead of moving to the
  // root.
  if (!path.empty() && path.back() != '/') path += '/';
  return path + std::to_string(topic) + ".html";
}

void ShowHelpTopic(HelpPort& port, const std::string& helpFolder, std::int32_t topic) {
  // The pointer comes back even when the viewer's call fails.
  struct Busy {
    HelpPort& port;
    explicit Busy(HelpPort& p) : port(p) { port.SetBusy(true); }
    ~Busy() { port.SetBusy(false); }
  } busy(port);
  port.ShowTopic(helpFolder, topic);
}

}  // namespace workbench
