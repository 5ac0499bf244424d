/*
 * Builds the application's version text from four constants and, on request, a list of key and
 * value texts. The list mixes fixed entries with facts read from the host, the offline flag in the
 * globals and the module version held by the root device.
 */
#include "sal/application_info.h"

#include <cstdio>

#include "common/system_info.h"
#include "core/attributes/nimbmod_mod_root.h"
#include "sal/sal_globals.h"

namespace VLKSAL {

namespace {

// The application's version numbers.
constexpr int kVersion[4] = {2, 40, 13, 0};

}  // namespace

std::string GetApplicationVersion() {
  char version[64];
  std::snprintf(version, sizeof version, "%d.%d.%d.%d", kVersion[0], kVersion[1], kVersion[2], kVersion[3]);
  return version;
}

ApplicationInfo GetApplicationInfo() {
  using VLKSAL_PRIVATE::SALGlobals;
  const std::string version = GetApplicationVersion();
  const VLKSAL_PRIVATE::DevicePtr& root = SALGlobals.m_deviceManager.GetRootDevice();
  // Without a root device the text is empty, yet its entry is still added.
  const std::string moduleVersion =
      root ? root->GetValueFor(Interface::NIMBMod::ModRoot::ATTR_NAME_NIMBMOD_VERSION) : std::string();
  ApplicationInfo info;
  auto add = [&info](const char* key, const std::string& value) { info.push_back(std::make_pair(key, value)); };
  add("BuildType", "Release");
  add("Personality", "QM");
  add("OperationMode", SALGlobals.m_offline ? "Offline" : "Online");
  add("Version", version);
  add("NIMBAPIVersion", moduleVersion);
  add("SystemName", Common::GetHostName());
  add("OSVersion", Common::GetOSVersion());
  add("OSName", Common::GetOSName());
  add("ApplicationTitle", "QMK Velkor Administrator");
  add("ZephCachingSupport", "YES");
  add("EncryptionSupport", "YES");
  add("DiagnosticsSupport", "YES");
  add("SASZoningSupport", "YES");
  add("PerformanceAnalysisSupport", "YES");
  add("SanitizeSupport", "YES");
  return info;
}

}  // namespace VLKSAL
