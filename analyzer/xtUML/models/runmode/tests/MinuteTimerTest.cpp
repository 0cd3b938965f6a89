#include "RunModeFixture.h"
