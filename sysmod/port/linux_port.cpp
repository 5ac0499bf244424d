// The real platform: each operation of the port is the matching Linux
// system call, with failures returned as negated errno values.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "sysmod/port/platform_port.h"

namespace Interface::SysMod::Platform {

namespace {

// The legacy ROM area, read with plain reads; anything outside it is mapped.
constexpr std::uint64_t kRomAreaStart = 0xE0000;
constexpr std::uint64_t kRomAreaEnd = 0x100000;
constexpr char kPhysicalMemoryNode[] = "/dev/mem";

int Failure() { return -errno; }

class LinuxPort final : public Port {
 public:
  int Open(const std::string& path, int flags, mode_t mode) override {
    int fd;
    do {
      fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd < 0 ? Failure() : fd;
  }

  int Close(int fd) override { return ::close(fd) < 0 ? Failure() : 0; }

  int Ioctl(int fd, unsigned long request, void* arg) override {
    // Requests without an argument are issued without a third argument.
    const int rc = arg == nullptr ? ::ioctl(fd, request) : ::ioctl(fd, request, arg);
    return rc < 0 ? Failure() : rc;
  }

  long Read(int fd, void* buffer, std::size_t length) override {
    ssize_t n;
    do {
      n = ::read(fd, buffer, length);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? Failure() : static_cast<long>(n);
  }

  long Write(int fd, const void* buffer, std::size_t length) override {
    ssize_t n;
    do {
      n = ::write(fd, buffer, length);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? Failure() : static_cast<long>(n);
  }

  int ReadFile(const std::string& path, std::string& contents) override {
    contents.clear();
    const int fd = Open(path, O_RDONLY, 0);
    if (fd < 0) return fd;
    // /proc and /sys files report no size: read chunks until end of file.
    char chunk[4096];
    for (;;) {
      const long n = Read(fd, chunk, sizeof chunk);
      if (n < 0) {
        ::close(fd);
        contents.clear();
        return static_cast<int>(n);
      }
      if (n == 0) break;
      contents.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return 0;
  }

  int WriteFile(const std::string& path, const std::string& contents) override {
    const int fd = Open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return fd;
    std::size_t done = 0;
    while (done < contents.size()) {
      const long n = Write(fd, contents.data() + done, contents.size() - done);
      if (n < 0) {
        ::close(fd);
        return static_cast<int>(n);
      }
      done += static_cast<std::size_t>(n);
    }
    return ::close(fd) < 0 ? Failure() : 0;
  }

  int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    names.clear();
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return Failure();
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
        names.emplace_back(entry->d_name);
      }
      errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error != 0 ? -error : 0;
  }

  int Stat(const std::string& path, struct stat& info) override {
    return ::stat(path.c_str(), &info) < 0 ? Failure() : 0;
  }

  int Lstat(const std::string& path, struct stat& info) override {
    return ::lstat(path.c_str(), &info) < 0 ? Failure() : 0;
  }

  int ReadLink(const std::string& path, std::string& target) override {
    target.clear();
    std::size_t size = 256;
    for (;;) {
      std::string buffer(size, '\0');
      const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
      if (n < 0) return Failure();
      if (static_cast<std::size_t>(n) < size) {
        target.assign(buffer.data(), static_cast<std::size_t>(n));
        return 0;
      }
      size += 256;
    }
  }

  int RealPath(const std::string& path, std::string& resolved) override {
    resolved.clear();
    char* result = ::realpath(path.c_str(), nullptr);
    if (result == nullptr) return Failure();
    resolved = result;
    std::free(result);
    return 0;
  }

  int ReadPhysicalMemory(std::uint64_t address, void* buffer, std::size_t length) override {
    const bool inRomArea = address >= kRomAreaStart && address <= kRomAreaEnd && length <= kRomAreaEnd - address;
    const int fd = Open(kPhysicalMemoryNode, O_RDONLY | (inRomArea ? O_LARGEFILE : 0), 0);
    if (fd < 0) return fd;
    int result = 0;
    if (inRomArea) {
      result = ReadAt(fd, address, buffer, length);
    } else {
      result = CopyMapped(fd, address, buffer, length);
    }
    ::close(fd);
    return result;
  }

  int MakeTemporaryDirectory(const std::string& pattern, std::string& path) override {
    path.clear();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (::mkdtemp(name.data()) == nullptr) return Failure();
    path = name.data();
    return 0;
  }

  int MakeDirectory(const std::string& path, mode_t mode) override {
    return ::mkdir(path.c_str(), mode) == 0 ? 0 : Failure();
  }

  int RemoveFile(const std::string& path) override { return ::unlink(path.c_str()) == 0 ? 0 : Failure(); }

  int Mount(const std::string& source, const std::string& target, const std::string& type, unsigned long flags,
            const std::string& options) override {
    const int rc = ::mount(source.c_str(), target.c_str(), type.c_str(), flags,
                           options.empty() ? nullptr : options.c_str());
    return rc == 0 ? 0 : Failure();
  }

  int Unmount(const std::string& target, int flags) override {
    return ::umount2(target.c_str(), flags) == 0 ? 0 : Failure();
  }

  void* LoadLibrary(const std::string& path) override { return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }

  void* LookupSymbol(void* library, const std::string& name) override {
    return library == nullptr ? nullptr : ::dlsym(library, name.c_str());
  }

  void UnloadLibrary(void* library) override {
    if (library != nullptr) ::dlclose(library);
  }

  void SleepMicroseconds(std::uint64_t microseconds) override {
    timespec wait{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000};
    while (::nanosleep(&wait, &wait) < 0 && errno == EINTR) {
    }
  }

  std::uint64_t MonotonicMicroseconds() override {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
  }

  int GetRandom(void* buffer, std::size_t length) override {
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t filled = 0;
    while (filled < length) {
      const ssize_t n = ::getrandom(bytes + filled, length - filled, 0);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Failure();
      }
      filled += static_cast<std::size_t>(n);
    }
    return 0;
  }

 private:
  // Seeks to address and reads exactly length bytes.
  static int ReadAt(int fd, std::uint64_t address, void* buffer, std::size_t length) {
    if (::lseek(fd, static_cast<off_t>(address), SEEK_SET) == static_cast<off_t>(-1)) return Failure();
    const ssize_t n = ::read(fd, buffer, length);
    if (n < 0) return Failure();
    return static_cast<std::size_t>(n) == length ? 0 : -EIO;
  }

  // Maps the pages that cover the range and copies it out.
  static int CopyMapped(int fd, std::uint64_t address, void* buffer, std::size_t length) {
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const std::uint64_t page = pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 4096u;
    const std::uint64_t base = address / page * page;
    const std::size_t span = static_cast<std::size_t>(address - base) + length;
    void* mapping = ::mmap(nullptr, span, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(base));
    if (mapping == MAP_FAILED) return Failure();
    std::memcpy(buffer, static_cast<const char*>(mapping) + (address - base), length);
    ::munmap(mapping, span);
    return 0;
  }
};

}  // namespace

std::shared_ptr<Port> MakeLinuxPort() { return std::make_shared<LinuxPort>(); }

}  // namespace Interface::SysMod::Platform
