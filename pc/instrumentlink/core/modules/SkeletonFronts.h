#pragma once
// The root objects' fronts without members: IAPIConsts and IRunModeAPI only publish their
// enumerations. Each root creates its own instance.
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
