// The one narrow door through which the system access layer touches the
// operating system: device nodes and their ioctls, files under /proc and
// /sys, directory listings, links, temporary directories and mounts,
// physical memory, run-time libraries, sleeping, the clock and the secure
// random source.
//
// Two implementations stand behind it: LinuxPort makes the real system calls;
// the simulated platform of sim/ serves a topology file instead. Which one is
// used is decided once per process by Interface::SysMod::Platform::Get():
// the simulated one exactly when QMVLK_SIMULATION names a topology file.
//
// Conventions: calls that can fail return 0 (or a non-negative count or
// descriptor) on success and the negated errno on failure, never -1 with a
// global errno, so that a port can be used from any thread without leaking
// errno between calls.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Interface::SysMod::Platform {

class Port {
 public:
  virtual ~Port() = default;

  // Device nodes and plain files opened as descriptors.
  virtual int Open(const std::string& path, int flags, mode_t mode = 0) = 0;
  virtual int Close(int fd) = 0;
  virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
  virtual long Read(int fd, void* buffer, std::size_t length) = 0;
  virtual long Write(int fd, const void* buffer, std::size_t length) = 0;

  // Whole-file access, for /proc and /sys texts and small control files.
  // ReadFile reads to end of file in chunks (works on /proc files and pipes).
  virtual int ReadFile(const std::string& path, std::string& contents) = 0;
  virtual int WriteFile(const std::string& path, const std::string& contents) = 0;

  // Directory entries of path, without "." and "..", in the order the
  // file system gives them.
  virtual int ListDirectory(const std::string& path, std::vector<std::string>& names) = 0;
  virtual int Stat(const std::string& path, struct stat& info) = 0;
  virtual int Lstat(const std::string& path, struct stat& info) = 0;
  virtual int ReadLink(const std::string& path, std::string& target) = 0;
  virtual int RealPath(const std::string& path, std::string& resolved) = 0;

  // A new, empty directory named from pattern, whose last six characters
  // are "XXXXXX" (mkdtemp): path gets the name made.
  virtual int MakeTemporaryDirectory(const std::string& pattern, std::string& path) = 0;
  // A new, empty directory path whose parent exists (mkdir(2)).
  virtual int MakeDirectory(const std::string& path, mode_t mode) = 0;
  // Removes the file path, or the link itself when path is one (unlink(2)).
  virtual int RemoveFile(const std::string& path) = 0;
  // Mounts source at target (mount(2)) and unmounts target (umount2(2));
  // no command is ever run.
  virtual int Mount(const std::string& source, const std::string& target, const std::string& type,
                    unsigned long flags, const std::string& options) = 0;
  virtual int Unmount(const std::string& target, int flags) = 0;

  // Reads length bytes of physical memory at address (the ROM tables).
  virtual int ReadPhysicalMemory(std::uint64_t address, void* buffer, std::size_t length) = 0;

  // Run-time libraries: null on failure.
  virtual void* LoadLibrary(const std::string& path) = 0;
  virtual void* LookupSymbol(void* library, const std::string& name) = 0;
  virtual void UnloadLibrary(void* library) = 0;

  // Time: sleeps and a steady clock, so that retry rules can be tested
  // without waiting.
  virtual void SleepMicroseconds(std::uint64_t microseconds) = 0;
  virtual std::uint64_t MonotonicMicroseconds() = 0;

  // Fills length bytes of buffer from the system's cryptographically secure
  // random source (getrandom(2)); 0 when all were filled, the negated errno
  // otherwise (buffer then holds nothing to rely on). The simulated
  // platform answers from a stream seeded by its topology, so that tests
  // know what was drawn.
  virtual int GetRandom(void* buffer, std::size_t length) = 0;
};

// The process-wide port, chosen on first use (see above). Never null.
Port& Get();

// True when the process runs on the simulated platform.
bool IsSimulated();

// Why the topology that QMVLK_SIMULATION names could not be loaded; empty
// when it loaded, or when the real system is used. Tools check it before
// they trust an empty device list.
std::string SimulationLoadError();

// Replaces the process-wide port, for tests; returns the previous one.
// Passing null restores the choice made from the environment.
std::shared_ptr<Port> Install(std::shared_ptr<Port> port);

// The real implementation, usable directly (for example by tests that want
// the Linux behaviour regardless of the environment).
std::shared_ptr<Port> MakeLinuxPort();

}  // namespace Interface::SysMod::Platform
