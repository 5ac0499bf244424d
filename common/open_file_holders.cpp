/*
 * Takes the file's device and inode numbers, then walks the numeric entries of /proc and compares
 * each process's descriptors with that pair until one matches, so a holder that opened another
 * hard link counts too.
 */
#include "common/open_file_holders.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>

namespace VLKCOMMON {

namespace {

// The process id a /proc entry names; 0 for any other entry.
long ProcessIdOf(const char* name) {
  char* end = nullptr;
  const long id = std::strtol(name, &end, 10);
  // The number must use up the whole name: "12" gives 12, "self" and "12x" give 0.
  return end != name && *end == '\0' && id > 0 ? id : 0;
}

bool HoldsOpen(long process, const struct stat& file) {
  const std::string directory = "/proc/" + std::to_string(process) + "/fd";
  DIR* descriptors = opendir(directory.c_str());
  // A process that ended after it was listed fails here too and counts as no holder.
  if (descriptors == nullptr) return false;
  bool holds = false;
  while (!holds) {
    const dirent* entry = readdir(descriptors);
    if (entry == nullptr) break;
    if (entry->d_name[0] == '.') continue;
    struct stat open {};
    // The descriptor's link leads to the file it has open.
    holds = stat((directory + "/" + entry->d_name).c_str(), &open) == 0 && open.st_dev == file.st_dev &&
            open.st_ino == file.st_ino;
  }
  closedir(descriptors);
  return holds;
}

}  // namespace

std::vector<long> ProcessesHoldingOpen(const std::string& path) {
  std::vector<long> holders;
  struct stat file {};
  // lstat does not follow a symbolic link, so a path that is one gives an empty list.
  if (lstat(path.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return holders;
  DIR* processes = opendir("/proc");
  if (processes == nullptr) return holders;
  while (const dirent* entry = readdir(processes)) {
    const long process = ProcessIdOf(entry->d_name);
    if (process != 0 && HoldsOpen(process, file)) holders.push_back(process);
  }
  closedir(processes);
  std::sort(holders.begin(), holders.end());
  return holders;
}

}  // namespace VLKCOMMON
