// Test doubles for the system access layer: a platform port that records
// what reaches the system (opened paths, ioctl numbers and record bytes)
// and answers through handlers, and a debug-log sink that collects lines.
#pragma once

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/debug_log.h"
#include "common/output_stream.h"
#include "common/shared_ptr.h"
#include "sysmod/port/platform_port.h"

namespace qmvlk_test {

class FakePort : public Interface::SysMod::Platform::Port {
 public:
  struct OpenCall {
    std::string path;
    int flags;
  };
  struct IoctlCall {
    int fd;
    unsigned long request;
    bool withArgument;
  };

  // Handles an ioctl; returns 0 or more, or a negated errno. The default
  // succeeds without touching the argument.
  std::function<int(unsigned long request, void* arg)> onIoctl = [](unsigned long, void*) { return 0; };
  std::map<std::string, int> openErrors;  // path -> errno
  std::map<std::string, std::string> written;  // path -> bytes written

  std::vector<OpenCall> opens;
  std::vector<IoctlCall> ioctls;
  int openDescriptors = 0;

  int Open(const std::string& path, int flags, mode_t) override {
    opens.push_back({path, flags});
    auto error = openErrors.find(path);
    if (error != openErrors.end()) return -error->second;
    ++openDescriptors;
    m_paths[m_nextFd] = path;
    return m_nextFd++;
  }
  int Close(int fd) override {
    if (m_paths.erase(fd) == 0) return -EBADF;
    --openDescriptors;
    return 0;
  }
  int Ioctl(int fd, unsigned long request, void* arg) override {
    ioctls.push_back({fd, request, arg != nullptr});
    return onIoctl(request, arg);
  }
  long Read(int, void*, std::size_t) override { return 0; }
  int MakeTemporaryDirectory(const std::string&, std::string& path) override {
    path.clear();
    return -ENOSYS;
  }
  int MakeDirectory(const std::string&, mode_t) override { return -ENOSYS; }
  int RemoveFile(const std::string&) override { return -ENOSYS; }
  int Mount(const std::string&, const std::string&, const std::string&, unsigned long, const std::string&) override {
    return -ENOSYS;
  }
  int Unmount(const std::string&, int) override { return -ENOSYS; }
  long Write(int fd, const void* buffer, std::size_t length) override {
    written[m_paths[fd]].append(static_cast<const char*>(buffer), length);
    return static_cast<long>(length);
  }
  int ReadFile(const std::string&, std::string& contents) override {
    contents.clear();
    return -ENOENT;
  }
  int WriteFile(const std::string& path, const std::string& contents) override {
    written[path] = contents;
    return 0;
  }
  int ListDirectory(const std::string&, std::vector<std::string>& names) override {
    names.clear();
    return -ENOENT;
  }
  int Stat(const std::string&, struct stat&) override { return -ENOENT; }
  int Lstat(const std::string&, struct stat&) override { return -ENOENT; }
  int ReadLink(const std::string&, std::string&) override { return -ENOENT; }
  int RealPath(const std::string&, std::string&) override { return -ENOENT; }
  int ReadPhysicalMemory(std::uint64_t, void*, std::size_t) override { return -ENOENT; }
  void* LoadLibrary(const std::string&) override { return nullptr; }
  void* LookupSymbol(void*, const std::string&) override { return nullptr; }
  void UnloadLibrary(void*) override {}
  void SleepMicroseconds(std::uint64_t microseconds) override { m_now += microseconds; }
  std::uint64_t MonotonicMicroseconds() override { return m_now; }
  int GetRandom(void*, std::size_t) override { return -ENOSYS; }

 private:
  int m_nextFd = 10;
  std::map<int, std::string> m_paths;
  std::uint64_t m_now = 0;
};

// Installs a port for the lifetime of the object and restores the one
// chosen from the environment afterwards.
class ScopedPort {
 public:
  explicit ScopedPort(std::shared_ptr<Interface::SysMod::Platform::Port> port) {
    Interface::SysMod::Platform::Install(std::move(port));
  }
  ~ScopedPort() { Interface::SysMod::Platform::Install(nullptr); }
};

// Collects debug-log lines without their time stamp.
class LogCapture : public Common::OutputStream {
 public:
  void write(const void* data, const uint32_t& count) override {
    m_pending.append(static_cast<const char*>(data), count);
    std::size_t end;
    while ((end = m_pending.find('\n')) != std::string::npos) {
      std::string line = m_pending.substr(0, end);
      m_pending.erase(0, end + 1);
      // "[YYYY-MM-DD HH:MM:SS] " is 22 characters.
      if (line.size() >= 22 && line[0] == '[' && line[20] == ']') line.erase(0, 22);
      lines.push_back(line);
    }
  }
  std::vector<std::string> lines;

 private:
  std::string m_pending;
};

// Registers a capture for a category mask while the object lives.
class ScopedLog {
 public:
  explicit ScopedLog(int mask) : m_capture(new LogCapture) {
    Common::DebugLog::AddOutputStream(mask, Common::shared_ptr<Common::OutputStream>(m_capture));
  }
  ~ScopedLog() { Common::DebugLog::RemoveAllOutputStreams(); }
  const std::vector<std::string>& lines() const { return m_capture->lines; }

 private:
  LogCapture* m_capture;  // owned by the debug log
};

}  // namespace qmvlk_test
