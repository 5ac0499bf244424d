#include "common/file_utils.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdio>

#include "common/input_stream.h"
#include "common/output_stream.h"
#include "common/path_utils.h"

namespace Common {

namespace {

bool HasFileType(const std::string& path, mode_t type) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  return (info.st_mode & S_IFMT) == type;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
  return HasFileType(path, S_IFREG);
}

bool IsReadableFile(const std::string& path) {
  if (!IsRegularFile(path)) return false;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool IsDirectory(const std::string& path) {
  return HasFileType(path, S_IFDIR);
}

bool MakeDirectory(const std::string& path) {
  // Created, or something of that name (of any kind) is there already.
  return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

bool CopyFile(const std::string& sourceDirectory,
              const std::string& destinationDirectory,
              const std::string& fileName) {
  const std::string source =
      StripTrailingSeparators(sourceDirectory) + "/" + fileName;
  const std::string destination =
      StripTrailingSeparators(destinationDirectory) + "/" + fileName;

  InputStreamFromFile in(source);
  if (!in.isOpen()) return false;
  // Read before the destination is truncated: when both names reach the
  // same file (one directory given twice, a link), opening the destination
  // first would empty the source and "copy" nothing, losing its content.
  // The result, and what either file ends up holding otherwise, is the
  // same as opening both first.
  std::string content;
  in >> InputStream::readBuffer >> content;

  OutputStreamToFile out(destination, false);
  if (!out.isOpen()) return false;
  out.write(content.data(), static_cast<uint32_t>(content.size()));
  out.close();
  return true;
}

}  // namespace Common
