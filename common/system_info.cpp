/*
 * Answers the root question from the effective user id and reads the three names through one
 * shared helper, which calls uname afresh each time, so no result is kept between calls.
 */
#include "common/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

namespace Common {

namespace {

enum class UnameField { kNode, kSystem, kRelease };

// One uname field, or the empty text when uname fails.
std::string ReadUname(UnameField field) {
  // uname fills the arrays of this local struct, so the chosen name is copied into the returned
  // string before the struct is gone.
  struct utsname names;
  if (::uname(&names) != 0) return std::string();
  switch (field) {
    case UnameField::kNode:
      return names.nodename;
    case UnameField::kSystem:
      return names.sysname;
    case UnameField::kRelease:
      return names.release;
  }
  return std::string();
}

}  // namespace

bool IsRootUser() { return ::geteuid() == 0; }

std::string GetHostName() { return ReadUname(UnameField::kNode); }

std::string GetOSName() { return ReadUname(UnameField::kSystem); }

std::string GetOSVersion() { return ReadUname(UnameField::kRelease); }

}  // namespace Common
