#include "common/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/held_lock_files.h"
#include "common/temporary_files.h"

namespace Common {

namespace {

// The directory part of path ("." for a bare name) and its last part.
void SplitPath(const std::string& path, std::string& directory, std::string& name) {
  const std::string::size_type slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    directory.assign(1, '.');
    name = path;
  } else {
    directory = slash == 0 ? "/" : path.substr(0, slash);
    name = path.substr(slash + 1);
  }
}

// The path a chain of symbolic links starting at path ends in, followed
// link by link whether or not that end exists yet; path itself when it is
// no link. False, with errno ELOOP, for a chain that does not end.
bool FollowLinks(const std::string& path, std::string& end) {
  // The limit the system itself puts on a chain of links.
  constexpr int kMostLinks = 40;
  end = path;
  for (int links = 0; links < kMostLinks; ++links) {
    struct stat info {};
    if (::lstat(end.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::vector<char> named(PATH_MAX + 1);
    const ssize_t length = ::readlink(end.c_str(), named.data(), named.size() - 1);
    if (length < 0) return true;
    std::string target(named.data(), static_cast<std::size_t>(length));
    if (target.empty() || target[0] != '/') {
      // A relative link is read from the directory that holds it.
      std::string directory;
      std::string name;
      SplitPath(end, directory, name);
      target = directory + "/" + target;
    }
    end = target;
  }
  errno = ELOOP;
  return false;
}

mode_t CurrentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

}  // namespace

OutputStreamToReplacedFile::OutputStreamToReplacedFile(const std::string& path) : m_target(path) {
  // The file a link names is the one to replace, not the link: a link to a
  // file not there yet gets it made where it points.
  if (!FollowLinks(path, m_target)) {
    Fail(Step::kFollow, errno);
    return;
  }
  struct stat info {};
  const bool exists = ::stat(m_target.c_str(), &info) == 0;
  if (exists && !S_ISREG(info.st_mode)) {
    Adopt(std::fopen(m_target.c_str(), "wb"));
    if (!isOpen()) Fail(Step::kOpen, errno);
    return;
  }
  std::string directory;
  std::string name;
  SplitPath(m_target, directory, name);
  if (name.empty()) {
    Fail(Step::kOpen, EISDIR);
    return;
  }
  m_directory = directory;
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
  if (fd < 0) {
    Fail(Step::kFolder, errno);
    return;
  }
  m_temporary = buffer.data();
  ::fchmod(fd, exists ? (info.st_mode & 07777) : (0666 & ~CurrentUmask()));
  FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    Fail(Step::kOpen, errno);
    ::close(fd);
    ::unlink(m_temporary.c_str());
    m_temporary.clear();
    TemporaryFiles::Drop(m_temporarySlot);
    m_temporarySlot = -1;
    return;
  }
  Adopt(file);
}

std::string OutputStreamToReplacedFile::OpenErrorText() const {
  return m_openError == 0 ? std::string() : std::string(std::strerror(m_openError));
}

void OutputStreamToReplacedFile::Fail(Step step, int error) {
  if (m_failedStep != Step::kNone) return;
  m_failedStep = step;
  m_failedError = error;
  if (step == Step::kFollow || step == Step::kOpen || step == Step::kFolder) m_openError = error;
}

std::string OutputStreamToReplacedFile::FailureText() const {
  const std::string reason = " (" + std::string(std::strerror(m_failedError)) + ")";
  switch (m_failedStep) {
    case Step::kNone:
      return std::string();
    case Step::kFollow:
      return "its symbolic links could not be followed" + reason;
    case Step::kOpen:
      // Said after "Could not open file ...": the reason alone, once.
      if (m_failedError == EISDIR) return "it is a directory";
      return "the system refused it" + reason;
    case Step::kFolder: {
      // A folder that is there and takes no new file (one of the system's
      // own, such as /proc/self) is said to be so, not to be missing.
      struct stat folder {};
      if (m_failedError == ENOENT && ::stat(m_directory.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode))
        return "the folder " + m_directory + " takes no new file";
      return "a new file could not be made in the folder " + m_directory + reason;
    }
    case Step::kWrite:
      return "writing it failed" + reason;
    case Step::kRename:
      return "renaming it into place failed" + reason;
  }
  return std::string();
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
  if (opened && !whole) Fail(Step::kWrite, error() != 0 ? error() : EIO);
  if (m_temporary.empty()) return whole;
  if (whole && ::rename(m_temporary.c_str(), m_target.c_str()) == 0) {
    TemporaryFiles::Drop(m_temporarySlot);
    return true;
  }
  const int failure = whole ? errno : error();  // what failed, not the removal's outcome
  if (whole) Fail(Step::kRename, failure);
  ::unlink(m_temporary.c_str());
  TemporaryFiles::Drop(m_temporarySlot);
  errno = failure;
  return false;
}

}  // namespace Common
