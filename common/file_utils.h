// File tests, directory creation and whole-file copy.
//
// Thin helpers over the file system for command handlers that check a file
// named by the user, and for the report code that places files. None of
// them throws; failures come back as false.

#ifndef QMVLK_COMMON_FILE_UTILS_H_
#define QMVLK_COMMON_FILE_UTILS_H_

#include <string>

namespace Common {

// The path can be examined (a symbolic link is followed) and is a regular
// file.
bool IsRegularFile(const std::string& path);

// IsRegularFile, and the file opens for reading; it is closed again at once.
bool IsReadableFile(const std::string& path);

// The path can be examined (a symbolic link is followed) and is a directory.
bool IsDirectory(const std::string& path);

// Creates one directory with permissions 0755 (less the umask); parents are
// not created. True when it was created or when something of that name (a
// directory, a file, a FIFO, ...) already exists.
bool MakeDirectory(const std::string& path);

// Copies sourceDirectory/fileName to destinationDirectory/fileName (trailing
// separators of the directories are dropped first), replacing any file
// there. False when either file does not open; a missing source leaves the
// destination untouched. The source is read whole before the destination is
// opened, so copying a file onto itself keeps its content.
bool CopyFile(const std::string& sourceDirectory,
              const std::string& destinationDirectory,
              const std::string& fileName);

}  // namespace Common

#endif  // QMVLK_COMMON_FILE_UTILS_H_
