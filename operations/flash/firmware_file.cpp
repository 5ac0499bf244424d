#include "operations/flash/firmware_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Operations {

namespace {

// Closes the descriptor on every way out.
class OpenFile {
 public:
  // O_NONBLOCK: a FIFO named in place of the file would otherwise hold
  // the open until a writer came.
  explicit OpenFile(const std::string& path)
      : m_fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)) {}
  ~OpenFile() {
    if (m_fd >= 0) ::close(m_fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return m_fd; }

 private:
  int m_fd;
};

FirmwareFileRead Problem(FirmwareFileRead read, FirmwareFileProblem problem, int error) {
  read.problem = problem;
  read.error = error;
  return read;
}

}  // namespace

FirmwareFileRead ReadFirmwareFile(const std::string& path, std::uint64_t maximumSize,
                                  std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  FirmwareFileRead read;
  const OpenFile file(path);
  if (file.fd() < 0) return Problem(read, FirmwareFileProblem::kCannotOpen, errno);
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) return Problem(read, FirmwareFileProblem::kCannotOpen, errno);
  // A device node or a pipe has no length to trust and may never end.
  if (!S_ISREG(info.st_mode)) return Problem(read, FirmwareFileProblem::kNotRegular, EINVAL);
  // ENODATA, not errno as it stands: the open and fstat succeeded and set
  // none, so an empty file after a failed probe would report errno 2 (no
  // such file) for a file that is there.
  if (info.st_size <= 0) return Problem(read, FirmwareFileProblem::kEmpty, ENODATA);
  read.fileSize = static_cast<std::uint64_t>(info.st_size);
  if (read.fileSize > maximumSize) return Problem(read, FirmwareFileProblem::kTooLarge, EFBIG);
  bytes.resize(static_cast<std::size_t>(read.fileSize));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::read(file.fd(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      const int error = got < 0 ? errno : 0;
      bytes.clear();
      bytes.shrink_to_fit();
      read.bytesRead = done;
      return Problem(read, FirmwareFileProblem::kShortRead, error);
    }
    done += static_cast<std::size_t>(got);
  }
  return read;
}

}  // namespace Operations
