/*
 * Maps window names to help topic numbers and remembers one current topic for the whole program.
 * HelpOnLoad looks up a loading window and passes its topic to the shared variable, the main
 * window and, if given, the window itself. ShowHelpContents later opens whichever topic was stored
 * last.
 */
#include "HelpTopics.h"

#include <algorithm>

namespace workbench {

namespace {

// Stays 0 until a topic is first set; help contents opened before that ask for topic 0.
std::int32_t currentHelpContext = 0;

}  // namespace

const std::vector<HelpTopic>& HelpTopics() {
  // Several windows may share a topic, as frmMetCalCurve and frmUpdateCalLevel do with 203, so a
  // number does not identify its window.
  static const std::vector<HelpTopic> topics = {
      {"frmMain", 149},           {"frmBatchExportResults", 148}, {"dlgMethWizard", 151},
      {"dlgAppWizard", 152},      {"dlgSeqWizard", 153},          {"dlgModbusWizard", 154},
      {"frmChannelData", 156},    {"frmMethod", 163},             {"frmIntegEvents", 165},
      {"frmMetPkTable", 188},     {"frmMetCalCurve", 203},        {"frmUpdateCalLevel", 203},
      {"dlgChangeList", 225},     {"frmMetAdvanced", 226},        {"frmMetProperties", 227},
      {"frmAppDefault", 229},     {"frmAppEM", 230},              {"frmAppVerf", 234},
      {"frmAppAlarm", 235},       {"frmAppIO", 236},              {"frmAppTimedRelays", 238},
      {"frmAppAnIn", 239},        {"frmAppDigIn", 240},           {"frmAppLUI", 241},
      {"frmSequence", 243},       {"frmSiteInfo", 249},           {"frmModbusTable", 250},
      {"dlgModbusPaste", 265},    {"dlgModbusDelete", 265},       {"dlgModbusCopy", 265},
      {"frmFTP", 309},            {"frmDateTime", 310},           {"frmReprocess", 311},
      {"dlgStartRun", 313},       {"dlgBakeOut", 313},            {"dlgStopRun", 315},
      {"dlgUpDownload", 317},     {"frmInstrumentStatus", 318},   {"dlgIOService", 324},
      {"dlgIOTest", 325},         {"frmPEKRReport", 330},         {"frmStreamReport", 332},
      {"frmDiagReport", 333},     {"frmAnyAppReport", 538},       {"frmUSB", 550},
  };
  return topics;
}

std::optional<std::int32_t> HelpTopicOf(const std::string& window) {
  const auto& all = HelpTopics();
  // The match is exact, including case, since a std::string is compared with the table's text.
  const auto it = std::find_if(all.begin(), all.end(), [&](const HelpTopic& t) { return window == t.window; });
  if (it == all.end()) return std::nullopt;
  return it->topic;
}

std::int32_t CurrentHelpContext() { return currentHelpContext; }
void SetCurrentHelpContext(std::int32_t topic) { currentHelpContext = topic; }

void HelpOnLoad(const std::string& window, EditorWindow* own, FramePort& mainWindow, const std::string& helpFolder) {
  const std::optional<std::int32_t> topic = HelpTopicOf(window);
  // Leaving here keeps all three places in step: if frmSequence set 243, an unlisted window
  // loading next leaves 243 current.
  if (!topic) return;
  SetCurrentHelpContext(*topic);
  mainWindow.SetHelp(helpFolder, *topic);
  if (own) own->helpContextId(*topic);
}

void ShowHelpContents(HelpPort& port, const std::string& helpFolder) {
  ShowHelpTopic(port, helpFolder, CurrentHelpContext());
}

}  // namespace workbench
