#pragma once
// The stand-in parameter server's view of the parameter dictionary (analyzer/ISRV).
#include "ParameterDictionary.h"

using PsParameterInfo = pd::Parameter;

// The served row holding this number; null for a number the server does not serve.
const PsParameterInfo* psFindParameter(unsigned long id);
// Commands with an effect (logged and answered 0 when allowed); listed ones without are unknown.
bool psKnownCommand(unsigned long id);
// Commands a reader-plus connection may run.
bool psReaderPlusCommand(unsigned long id);

constexpr unsigned long PARM_GM_READERPLUS_HAS_FULL_CONTROL = 80;
