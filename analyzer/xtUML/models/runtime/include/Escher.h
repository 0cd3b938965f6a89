#pragma once
// Everything generated domain code needs from the model runtime.
#include "DataLock.h"
#include "EscherDomains.h"
#include "EscherEvents.h"
#include "EscherInstances.h"
#include "EscherSets.h"
#include "EscherStateMachine.h"
#include "EscherThreads.h"
#include "EscherTypes.h"
#include "ModelTimers.h"
#include "xtUMLMain.h"
