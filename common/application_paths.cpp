/*
 * Locates the installation from the running process's own exe link, with a fixed path under
 * /opt/qm as the fallback, and derives the HTML directory from that result unless the environment
 * names one.
 */
#include "common/application_paths.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "common/path_utils.h"

namespace Common {

std::string GetApplicationDirectory(const std::string& applicationName,
                                    const std::string& subDirectory) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/%d/exe",
                static_cast<int>(::getpid()));

  std::string directory;
  struct stat info;
  // stat follows the link, so this tests that the executable itself can be reached, not just that
  // the link exists.
  if (::stat(link, &info) == 0) {
    // The whole target: installation paths are often longer than a short
    // fixed buffer, and a cut path would name some other directory.
    char target[PATH_MAX];
    // readlink adds no terminating zero, so the string below is built from the returned length.
    const ssize_t length = ::readlink(link, target, sizeof target);
    if (length > 0) {
      directory = GetParentPath(std::string(target, static_cast<size_t>(length)));
    }
  } else {
    directory = "/opt/qm/" + applicationName + "/bin";
  }

  directory = StripTrailingSeparators(directory);
  if (!subDirectory.empty()) directory += "/" + subDirectory;
  return directory;
}

std::string GetHtmlResourcePath(const std::string& applicationName,
                                const std::string& relativePath) {
  // Stays empty for other application names, so the derived base then ends in "/HTML/".
  std::string product;
  if (applicationName == "qmvlk") {
    product = "VLK1";
  } else if (applicationName == "ris") {
    product = "RIS";
  }

  std::string base;
  const char* configured = std::getenv("QMVLK_HTML_PATH");
  if (configured != nullptr && configured[0] != '\0') {
    base = configured;
  } else {
    // The fallback "/opt/qm/qmvlk/bin", for example, leads to "/opt/qm/qmvlk/HTML/VLK1".
    base = GetParentPath(GetApplicationDirectory(applicationName, "")) +
           "/HTML/" + product;
  }

  if (!relativePath.empty()) {
    if (relativePath[0] != '/') base += "/";
    base += relativePath;
  }
  return base;
}

}  // namespace Common
