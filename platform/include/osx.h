#pragma once
// The whole platform core in one include.
#include "PlatformStatus.h"
#include "osxTask.h"
#include "osxMessage.h"
#include "osxNet.h"
#include "osxTimer.h"
#include "osxLog.h"
#include "NameTable.h"
#include "LogRedirect.h"
