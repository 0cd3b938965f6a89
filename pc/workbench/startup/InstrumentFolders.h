#pragma once
// The folders a new instrument's documents live in: the shared Config and WorkSpace folders, the
// instrument's own folder and its ten document folders. The launcher makes them when it sets up an
// instrument; a workbench started without it makes the missing ones at start-up, so that its file
// dialogs open where the documents belong. Nothing is copied into them.
#include "DocumentPaths.h"

#include <string>
#include <vector>

namespace workbench {

// The folders in the order they are made (each one level below a folder made before it), without
// their trailing "/"; empty names are left out.
std::vector<std::string> InstrumentFolders(const CKeldaDFilePaths& paths);

// Makes each folder that does not exist. False at the first that cannot be made, with its name and
// the system's reason in `failure`; the rest are not tried.
bool MakeInstrumentFolders(const CKeldaDFilePaths& paths, std::string& failure);

}  // namespace workbench
