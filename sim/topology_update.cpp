#include "sim/topology_update.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "sim/topology_merge.h"
#include "sim/topology_write.h"

namespace Sim {

namespace {

// The exclusive lock of a topology file, held while the object lives.
class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() {
    if (m_fd >= 0) close(m_fd);  // closing the last descriptor ends the lock
  }

  // Locks the file path names, waiting for another run's save to end. A
  // save replaces the file by a new one: a lock taken on the file it
  // replaced is let go and the new one locked. True with no descriptor
  // where there is no file (yet).
  bool Take(const std::string& path, std::string& error) {
    for (;;) {
      m_fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (m_fd < 0) {
        if (errno == ENOENT) return true;
        error = "cannot lock the topology file " + path + ": " + std::strerror(errno);
        return false;
      }
      int locked;
      do {
        locked = flock(m_fd, LOCK_EX);
      } while (locked != 0 && errno == EINTR);
      struct stat held {};
      struct stat named {};
      if (locked != 0 || fstat(m_fd, &held) != 0) {
        error = "cannot lock the topology file " + path + ": " + std::strerror(errno);
        return false;
      }
      if (lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) return true;
      close(m_fd);
      m_fd = -1;
    }
  }

  int Descriptor() const { return m_fd; }

 private:
  int m_fd = -1;
};

// In result, topology with the changes another run saved in current
// merged in; seen is the text the changes were made on.
bool MergeSaved(const std::string& path, const std::string& seen, const std::string& current,
                const Topology& topology, Topology& result, std::string& error) {
  Topology base;
  Topology theirs;
  std::string fault;
  if (!ParseTopology(seen, base, fault) || !ParseTopology(current, theirs, fault)) {
    error = "cannot save to the topology file " + path + ": another run left it unreadable: " + fault;
    return false;
  }
  nlohmann::json merged;
  std::string place;
  if (!MergeTopologyChanges(TopologyToJson(base), TopologyToJson(topology), TopologyToJson(theirs), merged, place)) {
    error = "cannot save to the topology file " + path + ": another run changed " + place +
            " since this one read it, and this change changes it too; this change was not saved";
    return false;
  }
  if (!ParseTopology(merged.dump(), result, fault)) {
    error = "cannot save to the topology file " + path +
            ": this change does not fit with what another run saved since this one read it (" + fault +
            "); this change was not saved";
    return false;
  }
  // Written in the shape of the file as it stands.
  result.sourceText = std::make_shared<const std::string>(current);
  return true;
}

}  // namespace

bool ResolveTopologyPath(const std::string& named, std::string& path, std::string& error) {
  char* real = realpath(named.c_str(), nullptr);
  if (real == nullptr) {
    error = "cannot read the topology file " + named + ": " + std::strerror(errno);
    return false;
  }
  path = real;
  std::free(real);
  return true;
}

bool SaveTopologyChanges(const std::string& path, Topology& topology, std::shared_ptr<const std::string>& seen,
                         bool& merged, std::string& error) {
  merged = false;
  FileLock lock;
  if (!lock.Take(path, error)) return false;
  std::string current;
  const bool exists = lock.Descriptor() >= 0;
  if (exists && !ReadTopologyText(lock.Descriptor(), path, current, error)) return false;
  Topology withTheirs;
  if (exists && seen != nullptr && current != *seen) {
    if (!MergeSaved(path, *seen, current, topology, withTheirs, error)) return false;
    merged = true;
  }
  const std::string text = TopologyFileText(merged ? withTheirs : topology);
  // A file that already holds the text is left untouched.
  if ((!exists || text != current) && !WriteTopologyText(path, text, error)) {
    merged = false;
    return false;
  }
  if (merged) topology = std::move(withTheirs);
  seen = std::make_shared<const std::string>(text);
  return true;
}

}  // namespace Sim
