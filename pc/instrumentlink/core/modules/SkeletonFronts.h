#pragma once
// The root objects' fronts whose own work has not landed yet. Each root creates its own instance;
// the members declared here fail with run-time error 445 until the real front replaces it.
#include "IAnyApp.h"
#include "IAutomation.h"
#include "IGC.h"
#include "IOspreyAPI.h"
#include "IPEKR.h"
#include "Skeleton.h"

#include <cstdint>
#include <string>

IL_SKELETON_CLASS(IAPIConsts)
IL_SKELETON_CLASS(IRunModeAPI)
