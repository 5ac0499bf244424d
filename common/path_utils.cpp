/*
 * Cuts path texts at a separator or dot found by searching from the end. Most cuts share one
 * search that prefers "/", while GetParentPath looks for "\\" first, so "a/b\\c" has the directory
 * part "a/" but the parent "a/b".
 */
#include "common/path_utils.h"

namespace Common {

namespace {

// The position of the last "/", else of the last "\\", else npos.
size_t LastSeparatorSlashFirst(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash != std::string::npos) return slash;
  return path.rfind('\\');
}

}  // namespace

std::string GetDirectoryPart(const std::string& path) {
  const size_t at = LastSeparatorSlashFirst(path);
  if (at == std::string::npos) return std::string();
  return path.substr(0, at + 1);
}

std::string GetExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::string();
  return path.substr(dot);
}

std::string GetFileNamePart(const std::string& path) {
  const size_t at = LastSeparatorSlashFirst(path);
  if (at == std::string::npos) return std::string();
  return path.substr(at + 1);
}

std::string GetBaseName(const std::string& path) {
  const std::string name = GetFileNamePart(path);
  const std::string extension = GetExtension(path);
  // Both texts end where the path ends, so an extension no longer than the name lies wholly inside
  // it. This test also keeps the subtraction below from wrapping.
  if (extension.empty() || extension.size() > name.size()) return name;
  return name.substr(0, name.size() - extension.size());
}

std::string StripTrailingSeparators(const std::string& path) {
  size_t end = path.size();
  while (end > 0 && (path[end - 1] == '/' || path[end - 1] == '\\')) --end;
  return path.substr(0, end);
}

std::string GetParentPath(const std::string& path) {
  size_t at = path.rfind('\\');
  if (at == std::string::npos) at = path.rfind('/');
  if (at == std::string::npos) return path;
  // A separator at position 0 leaves nothing before it: "/a" gives an empty text.
  return path.substr(0, at);
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  std::string path(directory);
  // The empty test must come first, since back() needs a character; an empty directory yields
  // "/name".
  if (path.empty() || path.back() != '/') path.append("/");
  return path.append(name);
}

}  // namespace Common
