#pragma once
// Help pages, shared by the PC programs: one local HTML page per topic number in the application
// folder's help folder, so content can be added without code, and the port that opens one.
#include <cstdint>
#include <string>

namespace workbench {

// The help folder's name under the application folder.
constexpr const char* kHelpFolderName = "help/";

// The help folder of an application folder, and a topic's page in it, named by the number only.
std::string HelpFolder(const std::string& appPath);
std::string HelpPagePath(const std::string& helpFolder, std::int32_t topic);

class HelpPort {
 public:
  virtual ~HelpPort() = default;
  // The window's mouse pointer: busy (hourglass) or back to the default.
  virtual void SetBusy(bool busy) = 0;
  // Opens the topic's page in the help folder; a missing page is the viewer's to report.
  virtual void ShowTopic(const std::string& helpFolder, std::int32_t topic) = 0;
};

// A topic's page, the pointer busy around the call.
void ShowHelpTopic(HelpPort& port, const std::string& helpFolder, std::int32_t topic);

}  // namespace workbench
