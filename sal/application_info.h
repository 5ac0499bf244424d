// The running application as its front ends describe it: an ordered list
// of (key, value) texts, built anew on every call (the "version" command
// prints from it). Call only after VLKSAL::Initialize.

#ifndef QMVLK_SAL_APPLICATION_INFO_H_
#define QMVLK_SAL_APPLICATION_INFO_H_

#include <string>
#include <utility>

#include "common/vector.h"

namespace VLKSAL {

typedef Common::vector<std::pair<std::string, std::string> > ApplicationInfo;

ApplicationInfo GetApplicationInfo();

// The application's version, "major.minor.revision.build" (the "Version"
// entry of the list); callable at any time.
std::string GetApplicationVersion();

}  // namespace VLKSAL

#endif  // QMVLK_SAL_APPLICATION_INFO_H_
