#pragma once
// Help by topic number: the topic each window sets when it loads, the current topic of the program
// (MainModule.CurrentHelpContext), and the port that opens a topic's page. The pages are local: one
// HTML page per number in the application folder's help folder, so content can be added without code.
#include "ChildWindows.h"
#include "FramePorts.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace workbench {

struct HelpTopic {
  const char* window;  // form name
  std::int32_t topic;
};
const std::vector<HelpTopic>& HelpTopics();
std::optional<std::int32_t> HelpTopicOf(const std::string& window);

// MainModule.CurrentHelpContext: one for the program; the topic of the window loaded last (the main
// window's 149 once it has loaded). Closing a window leaves it.
std::int32_t CurrentHelpContext();
void SetCurrentHelpContext(std::int32_t topic);

// A window loads: the program's topic, the main window's help context and the window's own take
// its topic; a window without one changes nothing. `own` may be null (a dialog not in the registry).
void HelpOnLoad(const std::string& window, EditorWindow* own, FrameView& mainWindow, const std::string& helpFolder);

// Factories whose windows set their topics as they load.
WindowFactory WithHelpTopics(WindowFactory inner, FrameView& mainWindow, const FrameInstrument& instrument);
ChannelWindowFactory WithHelpTopics(ChannelWindowFactory inner, FrameView& mainWindow,
                                    const FrameInstrument& instrument);

// The help folder of an application folder, and a topic's page in it, named by the number only.
std::string HelpFolder(const std::string& appPath);
std::string HelpPagePath(const std::string& helpFolder, std::int32_t topic);

class HelpPort {
 public:
  virtual ~HelpPort() = default;
  // The main window's mouse pointer: busy (hourglass) or back to the default.
  virtual void SetBusy(bool busy) = 0;
  // Opens the topic's page in the help folder; a missing page is the viewer's to report.
  virtual void ShowTopic(const std::string& helpFolder, std::int32_t topic) = 0;
};

// Help "&Contents": the current topic's page, the pointer busy around the call.
void ShowHelpContents(HelpPort& port, const std::string& helpFolder);

}  // namespace workbench
