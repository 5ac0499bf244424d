// Reading a topology file and saving one (ReadTopologyText,
// LoadTopologyFile and SaveTopologyFile, sim/topology.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "sim/topology.h"

namespace Sim {

namespace {

constexpr off_t kMaxFileSize = static_cast<off_t>(kMaxTopologyFileBytes);

}  // namespace

bool ReadTopologyText(int fd, const std::string& path, std::string& text, std::string& error) {
  struct stat info {};
  std::string fault;
  text.clear();
  bool ok = fstat(fd, &info) == 0;
  if (ok && !S_ISREG(info.st_mode)) {
    fault = "the topology file " + path + " is not a regular file";
  } else if (ok && info.st_size > kMaxFileSize) {
    fault = "the topology file " + path + " is larger than " + std::to_string(kMaxFileSize) + " bytes";
  } else if (ok) {
    // Read straight into the text, sized for the whole file and one byte
    // more, so that a file that keeps its size takes one read and the one
    // that finds its end.
    constexpr std::size_t kGrowth = 65536;
    std::size_t have = 0;
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    for (;;) {
      if (have == text.size()) text.resize(have + kGrowth);
      const ssize_t n = pread(fd, text.data() + have, text.size() - have, static_cast<off_t>(have));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      have += static_cast<std::size_t>(n);
      if (have > static_cast<std::size_t>(kMaxFileSize)) {
        fault = "the topology file " + path + " is larger than " + std::to_string(kMaxFileSize) + " bytes";
        break;
      }
    }
    text.resize(have);
    if (!ok) fault = "cannot read the topology file " + path + ": " + std::strerror(errno);
  } else {
    fault = "cannot read the topology file " + path + ": " + std::strerror(errno);
  }
  if (fault.empty()) return true;
  error = fault;
  return false;
}

bool LoadTopologyFile(const std::string& path, Topology& topology, std::string& error) {
  // Non-blocking, so that a FIFO nobody writes to cannot hold the open;
  // only a regular file of a sane size is read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the topology file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  const bool read = ReadTopologyText(fd, path, text, error);
  close(fd);
  if (!read) return false;
  if (!ParseTopology(text, topology, error)) {
    error = path + ": " + error;
    return false;
  }
  topology.sourceText = std::make_shared<const std::string>(std::move(text));
  return true;
}

bool SaveTopologyFile(const std::string& path, const Topology& topology, std::string& error) {
  return WriteTopologyText(path, TopologyFileText(topology), error);
}

}  // namespace Sim
