// Where the tool is installed.
//
// The directory of the running executable (through the process's exe link)
// and the location of the HTML resources that sit beside the installation.

#ifndef QMVLK_COMMON_APPLICATION_PATHS_H_
#define QMVLK_COMMON_APPLICATION_PATHS_H_

#include <string>

namespace Common {

// The directory of the running executable, without trailing separators,
// followed by "/" and subDirectory when that is not empty. When the exe
// link cannot be examined the directory is "/opt/qm/" + applicationName +
// "/bin"; when it reads as nothing the directory is empty.
std::string GetApplicationDirectory(const std::string& applicationName,
                                    const std::string& subDirectory);

// The HTML resource directory: QMVLK_HTML_PATH when set and not empty, else
// the parent of the application directory + "/HTML/" + the product word
// ("VLK1" for "qmvlk", "RIS" for "ris", else nothing); then relativePath,
// joined with "/" unless it starts with one.
std::string GetHtmlResourcePath(const std::string& applicationName,
                                const std::string& relativePath);

}  // namespace Common

#endif  // QMVLK_COMMON_APPLICATION_PATHS_H_
