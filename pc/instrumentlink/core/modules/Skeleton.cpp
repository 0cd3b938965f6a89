/*
 * Throws run-time error NotSupported with the given member name as its text.
 */
#include "Skeleton.h"

namespace Skeleton {

void NotLanded(const std::string& member) { throw RuntimeError(RuntimeError::NotSupported, member); }

}  // namespace Skeleton
