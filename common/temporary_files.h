// TemporaryFiles: the process's record of the temporary files it has made
// and not yet renamed into place or removed, so that the clean-up of a
// signal that ends the process removes them rather than leaving them
// beside the files they were to replace.
//
//   const int slot = Common::TemporaryFiles::Add(path);   // after creating it
//   ... write, then rename or unlink path ...
//   Common::TemporaryFiles::Drop(slot);                   // after that
//
// The record is a fixed table of path buffers in static storage, written
// with every signal blocked, so RemoveAll may run inside a signal handler.

#ifndef QMVLK_COMMON_TEMPORARY_FILES_H_
#define QMVLK_COMMON_TEMPORARY_FILES_H_

#include <cstddef>
#include <string>

namespace Common {

class TemporaryFiles {
 public:
  static constexpr std::size_t kCapacity = 32;

  // Records path; the slot, or -1 when the path is too long or the table
  // is full (the file is then only removed by its owner).
  static int Add(const std::string& path);
  // Forgets the slot's file (renamed or removed by its owner); -1 is
  // ignored.
  static void Drop(int slot);
  // Async-signal-safe: unlinks every recorded file and empties the table.
  static void RemoveAll();
  // The number of files recorded (for tests).
  static std::size_t Count();
};

}  // namespace Common

#endif  // QMVLK_COMMON_TEMPORARY_FILES_H_
