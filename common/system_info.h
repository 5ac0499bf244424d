// Facts about the running system: the user, the host and the operating
// system. The command line asks for root before it starts its executor; the
// application layer reports the other three among its application
// information.

#ifndef QMVLK_COMMON_SYSTEM_INFO_H_
#define QMVLK_COMMON_SYSTEM_INFO_H_

#include <string>

namespace Common {

// The effective user id is 0.
bool IsRootUser();

// The node, system and release names of uname; each empty when uname fails.
std::string GetHostName();
std::string GetOSName();
std::string GetOSVersion();

}  // namespace Common

#endif  // QMVLK_COMMON_SYSTEM_INFO_H_
