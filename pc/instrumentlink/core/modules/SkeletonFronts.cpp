#include "SkeletonFronts.h"
