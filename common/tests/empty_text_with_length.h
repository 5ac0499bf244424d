// Test support: whether a file is a text left empty that the system still
// gives a length, as sysfs gives /sys/class/net/lo/ifalias a page. Its
// reading ends at its first byte, though its size is not 0.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <string>

namespace qmvlk_test {

inline bool IsEmptyTextWithLength(const std::string& path) {
  struct stat info {};
  std::string text;
  return ::stat(path.c_str(), &info) == 0 && info.st_size > 0 && std::getline(std::ifstream(path), text).eof() &&
         text.empty();
}

}  // namespace qmvlk_test
