#include "common/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "common/held_lock_files.h"
#include "common/temporary_files.h"

namespace Common {

namespace {

// The directory part of path ("." for a bare name) and its last part.
void SplitPath(const std::string& path, std::string& directory, std::string& name) {
  const std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    directory = ".";
    name = path;
  } else {
    directory = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

OutputStreamToReplacedFile::OutputStreamToReplacedFile(const std::string& path) : m_target(path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // The file the link names is the one to replace, not the link.
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) m_target = resolved;
  }
  const bool exists = ::stat(m_target.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    Adopt(std::fopen(m_target.c_str(), "wb"));
    return;
  }
  std::string directory;
  std::string name;
  SplitPath(m_target, directory, name);
  if (name.empty()) return;
  std::string pattern = directory + "/." + name + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = -1;
  {
    // Made and recorded with signals held, so that an interruption never
    // finds the file unrecorded.
    VLKCOMMON::ScopedSignalBlock block;
    fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd >= 0) m_temporarySlot = TemporaryFiles::Add(buffer.data());
  }
  if (fd < 0) return;
  m_temporary = buffer.data();
  ::fchmod(fd, exists ? (info.st_mode & 07777) : (0666 & ~CurrentUmask()));
  FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    ::close(fd);
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
    TemporaryFiles::Drop(m_temporarySlot);
    m_temporarySlot = -1;
    return;
  }
  Adopt(file);
}

OutputStreamToReplacedFile::~OutputStreamToReplacedFile() { Discard(); }

void OutputStreamToReplacedFile::Discard() {
  if (m_done) return;
  m_done = true;
  close();
  if (!m_temporary.empty()) ::unlink(m_temporary.c_str());
  TemporaryFiles::Drop(m_temporarySlot);
}

bool OutputStreamToReplacedFile::Commit() {
  if (m_done) return false;
  m_done = true;
  const bool opened = isOpen();
  bool whole = opened && close();
  if (m_temporary.empty()) return whole;
  if (whole && ::rename(m_temporary.c_str(), m_target.c_str()) == 0) {
    TemporaryFiles::Drop(m_temporarySlot);
    return true;
  }
  const int error = errno;  // what failed, not the removal's outcome
  ::unlink(m_temporary.c_str());
  TemporaryFiles::Drop(m_temporarySlot);
  errno = error;
  return false;
}

}  // namespace Common
