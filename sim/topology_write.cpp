#include "sim/topology_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "common/held_lock_files.h"
#include "sim/json_values.h"

namespace Sim {

const char kSaveInProgressMarker[] = "\nqmvlkcli: unfinished save of a topology file\n";

namespace {

constexpr std::string_view kInfix = ".qmvlk-save-";
constexpr std::string_view kSuffix = ".tmp";
constexpr std::size_t kUniqueLength = 6;  // mkstemps' XXXXXX

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool WriteAll(int fd, std::string_view bytes, off_t at) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = pwrite(fd, bytes.data() + written, bytes.size() - written, at + static_cast<off_t>(written));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// The process id a temporary's name gives, when name is one of path's
// temporaries by its form; 0 otherwise.
pid_t CreatorByName(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() + kSuffix.size() || name.substr(0, prefix.size()) != prefix ||
      name.substr(name.size() - kSuffix.size()) != kSuffix)
    return 0;
  const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - kSuffix.size());
  if (middle.size() < kUniqueLength + 2 || middle[middle.size() - kUniqueLength - 1] != '-') return 0;
  const std::string_view id = middle.substr(0, middle.size() - kUniqueLength - 1);
  if (!AllDigits(id) || id.size() > 9) return 0;
  return static_cast<pid_t>(std::stol(std::string(id)));
}

bool ReadAll(int fd, std::string& bytes, off_t at) {
  std::size_t have = 0;
  while (have < bytes.size()) {
    const ssize_t n = pread(fd, bytes.data() + have, bytes.size() - have, at + static_cast<off_t>(have));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    have += static_cast<std::size_t>(n);
  }
  return true;
}

// Whether the regular file open at fd is a temporary this program made:
// empty (created, nothing written yet), ending in the marker (its text
// being written), or a whole topology text, a JSON object (the marker cut
// off, the rename not yet done, when the run was killed).
bool IsUnfinishedSave(int fd, const struct stat& info) {
  if (info.st_size == 0) return true;
  const std::string_view marker(kSaveInProgressMarker);
  if (info.st_size >= static_cast<off_t>(marker.size())) {
    std::string tail(marker.size(), '\0');
    if (!ReadAll(fd, tail, info.st_size - static_cast<off_t>(marker.size()))) return false;
    if (tail == marker) return true;
  }
  // No topology is loaded from a larger file, so no save writes one.
  if (info.st_size > static_cast<off_t>(kMaxTopologyFileBytes)) return false;
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  nlohmann::json parsed;
  std::string ignored;
  return ReadAll(fd, text, 0) && Json::Parse(text, parsed, ignored) && parsed.is_object();
}

// Removes the temporaries beside path that runs now ended left behind.
void RemoveAbandonedTemporaries(const std::string& path) {
  const std::string directory = DirectoryOf(path);
  const std::string prefix = BaseNameOf(path) + std::string(kInfix);
  DIR* listing = opendir(directory.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = readdir(listing)) {
    const std::string_view name(entry->d_name);
    const pid_t creator = CreatorByName(name, prefix);
    if (creator <= 0 || creator == getpid() || kill(creator, 0) == 0 || errno != ESRCH) continue;
    const std::string file = directory + "/" + std::string(name);
    // Only a regular file is opened at all: opening a device node planted
    // under such a name could act on the device.
    struct stat named {};
    if (lstat(file.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) continue;
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    const bool ours = fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_dev == named.st_dev &&
                      opened.st_ino == named.st_ino && opened.st_uid == geteuid() && IsUnfinishedSave(fd, opened);
    close(fd);
    // Removed only while the name still stands for the file just read.
    struct stat still {};
    if (ours && lstat(file.c_str(), &still) == 0 && still.st_dev == opened.st_dev && still.st_ino == opened.st_ino)
      unlink(file.c_str());
  }
  closedir(listing);
}

}  // namespace

bool WriteTopologyText(const std::string& path, const std::string& text, std::string& error) {
  // The rename below replaces whatever the name stands for: only a regular
  // file (or none yet) may be replaced, never a link or a device node, and
  // the new file keeps the old one's mode and owner.
  struct stat old {};
  bool replacing = false;
  if (lstat(path.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) {
      error = "cannot write the topology file " + path + ": not a regular file";
      return false;
    }
    replacing = true;
  } else if (errno != ENOENT) {
    error = "cannot write the topology file " + path + ": " + std::strerror(errno);
    return false;
  }
  // A controller keeps its state whatever happens to the host's process:
  // a signal waits until the new state is in place, and never leaves the
  // temporary file behind.
  VLKCOMMON::ScopedSignalBlock holdSignals;
  RemoveAbandonedTemporaries(path);
  std::string temporary = path + std::string(kInfix) + std::to_string(getpid()) + "-XXXXXX" + std::string(kSuffix);
  // O_EXCL: never reuses or follows an existing name.
  const int fd = mkostemps(temporary.data(), static_cast<int>(kSuffix.size()), O_CLOEXEC);
  if (fd < 0) {
    error = "cannot create a temporary file beside " + path + ": " + std::strerror(errno);
    return false;
  }
  // The marker goes behind where the text ends before the text is written,
  // and is cut off once the text is whole: a temporary left at any moment
  // shows it is one.
  const std::string_view marker(kSaveInProgressMarker);
  bool ok = WriteAll(fd, marker, static_cast<off_t>(text.size())) && WriteAll(fd, text, 0);
  ok = ok && fchmod(fd, replacing ? (old.st_mode & 07777) : 0644) == 0;
  if (ok && replacing && (old.st_uid != geteuid() || old.st_gid != getegid()))
    ok = fchown(fd, old.st_uid, old.st_gid) == 0;
  ok = ok && ftruncate(fd, static_cast<off_t>(text.size())) == 0 && fsync(fd) == 0;
  const int savedErrno = errno;
  ok = (close(fd) == 0) && ok;
  if (ok && rename(temporary.c_str(), path.c_str()) == 0) {
    // The rename itself lasts only once the directory is on disk.
    const int dirFd = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || fsync(dirFd) != 0) {
      error = "cannot write the topology file " + path + ": " + std::strerror(errno);
      if (dirFd >= 0) close(dirFd);
      return false;
    }
    close(dirFd);
    return true;
  }
  error = "cannot write the topology file " + path + ": " + std::strerror(ok ? errno : savedErrno);
  unlink(temporary.c_str());
  return false;
}

}  // namespace Sim
