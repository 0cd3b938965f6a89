#pragma once
// Help by topic number: the topic each window sets when it loads and the current topic of the
// program (MainModule.CurrentHelpContext); the pages and their port are the programs' (HelpPages.h).
#include "ChildWindows.h"
#include "FramePorts.h"
#include "HelpPages.h"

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
void HelpOnLoad(const std::string& window, EditorWindow* own, FramePort& mainWindow, const std::string& helpFolder);

// Help "&Contents": the current topic's page, the pointer busy around the call.
void ShowHelpContents(HelpPort& port, const std::string& helpFolder);

}  // namespace workbench
