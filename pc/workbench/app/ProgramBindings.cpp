/*
 * Passes frame commands on to whichever parts are set, and builds small callbacks over other
 * parts. The callbacks hold references, so the commands and printing services given here must
 * outlive them.
 */
#include "ProgramBindings.h"

#include "WorkspaceCommands.h"

namespace workbench::bindings {

void FrameCommandTargets::Run(const std::string& control) {
  if (workspace) workspace->Run(control);
}

bool FrameCommandTargets::SelectPrinter(const std::string& title) { return dialogs && dialogs->Selectprinter(title); }

void FrameCommandTargets::PrintConfiguration() {
  if (printing) printing->PrintConfiguration();
}

void FrameCommandTargets::ControlMainMenu(bool forceState) {
  if (controlMenus) controlMenus->ControlMainMenu(forceState ? 1 : 0);
}

std::array<bool, 4> ChannelsInUse(const std::array<ChannelFacts, 4>& channels) {
  std::array<bool, 4> used{};
  // Installed 1,1,0,0 with disabled 0,1,0,0 gives true, false, false, false.
  for (std::size_t i = 0; i < used.size(); ++i) used[i] = channels[i].installed && !channels[i].disabled;
  return used;
}

std::function<void()> ForceRunningMenus(FrameCommands& commands) {
  return [&commands] { commands.ControlMainMenu(true); };
}

ReportPrints ReportPrintsOf(PrintServices& printing) {
  // Filled by position, in the order of the struct's fields; the last one drops the printed answer
  // because afterRun returns nothing.
  return {[&printing] { return printing.PrintIntegrationReport(); },
          [&printing] { return printing.PrintApplicationReport(); },
          [&printing] { printing.PrintApplicationReport(); }};
}

}  // namespace workbench::bindings
