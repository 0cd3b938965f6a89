/*
 * Starts an outside program on an exported file and shows what it printed. Run checks that the
 * program exists, clears the old output and passes a callback to the starter; the callback later
 * reads the output file and hands its text to showText. True from Run therefore means started, not
 * finished.
 */
#include "IntegrateConsole.h"

#include "Cp1252.h"
#include "GenericText.h"
#include "PcFileIo.h"

#include <cstdio>

namespace workbench::dataio {

std::string IntegrateConsole::Program(const std::string& exportedFile) const {
  const std::string folder = WorkbenchGeneric::GetPath(exportedFile);
  // GetPath returning its input unchanged is taken as no folder, which leaves plain
  // "Integrate.exe".
  const std::string fallback = (folder == exportedFile ? std::string() : folder) + "Integrate.exe";
  return workbench::RegAccess::GetRegString(p_.settings, workbench::RegAccess::kKey, kSetting, fallback);
}

bool IntegrateConsole::Run(const std::string& exportedFile) {
  const std::string program = Program(exportedFile);
  if (!PcFileIo::FileExists(program)) {
    p_.messages.show("Cannot find " + program + " console", workbench::MsgButtons::OK, workbench::MsgIcon::None, "");
    return false;
  }
  const std::string output = exportedFile + ".txt";
  // Removes an earlier run's output so that it cannot be shown as this one's.
  std::remove(output.c_str());
  const std::string argument = WorkbenchGeneric::StripExtension(WorkbenchGeneric::GetFileName(exportedFile));
  // Holds this, so the object must outlive the run; the strings are copied.
  const auto finished = [this, output, program](bool ok) {
    if (!ok) {
      p_.messages.show("The integration console " + program + " failed or did not finish within " +
                           std::to_string(kTimeoutSeconds) + " s.",
                       workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, "");
      return;
    }
    // Stays empty when reading fails with a RuntimeError, and the window is still shown.
    std::string text;
    try {
      const std::vector<std::uint8_t> bytes = PcFileIo::ReadWhole(output, 64u * 1024 * 1024);
      text = Cp1252::toUtf8(std::string(bytes.begin(), bytes.end()));
    } catch (const RuntimeError&) {
    }
    if (p_.showText) p_.showText(output, text);
  };
  if (!p_.starter.RunToFile(program, {argument}, output, kTimeoutSeconds, finished)) {
    p_.messages.show("Cannot start " + program, workbench::MsgButtons::OK, workbench::MsgIcon::Exclamation, "");
    return false;
  }
  return true;
}

}  // namespace workbench::dataio
