// Splitting of path texts.
//
// Pure text functions: they never touch the file system. Both "/" and "\\"
// count as separators, which lets one set of rules serve paths written in
// either style; where a function prefers one separator over the other, its
// comment says which.

#ifndef QMVLK_COMMON_PATH_UTILS_H_
#define QMVLK_COMMON_PATH_UTILS_H_

#include <string>

namespace Common {

// Everything up to and including the last "/"; without a "/", up to and
// including the last "\\"; empty when there is neither.
std::string GetDirectoryPart(const std::string& path);

// From the last "." to the end, the dot included; empty without a ".".
// The dot is searched in the whole path, not only in the last component.
std::string GetExtension(const std::string& path);

// Everything after the last "/" (after the last "\\" when there is no
// "/"); empty when there is no separator or the separator ends the path.
std::string GetFileNamePart(const std::string& path);

// GetFileNamePart without the trailing GetExtension of the whole path; the
// whole name when that extension is longer than the name ("/a.d/c" -> "c").
std::string GetBaseName(const std::string& path);

// Drops "/" and "\\" from the end until the last character is neither.
std::string StripTrailingSeparators(const std::string& path);

// Everything before the last "\\"; without a "\\", everything before the
// last "/"; the path unchanged when it has neither.
std::string GetParentPath(const std::string& path);

// name below directory: the two joined by one "/", added only when
// directory is empty or does not end with one.
std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace Common

#endif  // QMVLK_COMMON_PATH_UTILS_H_
