// A platform port that passes every call on to another port: the base of
// ports that stand in front of the simulated one to change, hold or refuse
// a few of its answers and leave the rest alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sysmod/port/platform_port.h"

namespace qmvlk_test {

// Override just the calls to be changed and reach the wrapped port through Inner(). Each method
// goes straight to its counterpart there, so an override affects direct calls of that one method:
// changing Open, for instance, does not change what ReadFile or WriteFile sees.
class ForwardingPort : public Interface::SysMod::Platform::Port {
 public:
  // The inner port must not be null, since each call dereferences it without a check.
  explicit ForwardingPort(std::shared_ptr<Interface::SysMod::Platform::Port> inner) : m_inner(std::move(inner)) {}

  // Descriptors are the inner port's own. An override that hands out a descriptor of its own must
  // also handle it in Close, Ioctl, Read and Write, or the inner port is given a number it did not
  // issue.
  int Open(const std::string& path, int flags, mode_t mode) override { return m_inner->Open(path, flags, mode); }
  int Close(int fd) override { return m_inner->Close(fd); }
  int Ioctl(int fd, unsigned long request, void* arg) override { return m_inner->Ioctl(fd, request, arg); }
  long Read(int fd, void* buffer, std::size_t length) override { return m_inner->Read(fd, buffer, length); }
  long Write(int fd, const void* buffer, std::size_t length) override { return m_inner->Write(fd, buffer, length); }
  int ReadFile(const std::string& path, std::string& contents) override { return m_inner->ReadFile(path, contents); }
  int WriteFile(const std::string& path, const std::string& contents) override {
    return m_inner->WriteFile(path, contents);
  }
  int ListDirectory(const std::string& path, std::vector<std::string>& names) override {
    return m_inner->ListDirectory(path, names);
  }
  // Stat and Lstat are forwarded separately, so a port that fakes a path's status has to override
  // both to be consistent.
  int Stat(const std::string& path, struct stat& info) override { return m_inner->Stat(path, info); }
  int Lstat(const std::string& path, struct stat& info) override { return m_inner->Lstat(path, info); }
  int ReadLink(const std::string& path, std::string& target) override { return m_inner->ReadLink(path, target); }
  int RealPath(const std::string& path, std::string& resolved) override { return m_inner->RealPath(path, resolved); }
  int MakeTemporaryDirectory(const std::string& pattern, std::string& path) override {
    return m_inner->MakeTemporaryDirectory(pattern, path);
  }
  int MakeDirectory(const std::string& path, mode_t mode) override { return m_inner->MakeDirectory(path, mode); }
  int RemoveFile(const std::string& path) override { return m_inner->RemoveFile(path); }
  int Mount(const std::string& source, const std::string& target, const std::string& type, unsigned long flags,
            const std::string& options) override {
    return m_inner->Mount(source, target, type, flags, options);
  }
  int Unmount(const std::string& target, int flags) override { return m_inner->Unmount(target, flags); }
  int ReadPhysicalMemory(std::uint64_t address, void* buffer, std::size_t length) override {
    return m_inner->ReadPhysicalMemory(address, buffer, length);
  }
  // The handle belongs to the inner port, and LookupSymbol and UnloadLibrary pass it back there
  // unchanged.
  void* LoadLibrary(const std::string& path) override { return m_inner->LoadLibrary(path); }
  void* LookupSymbol(void* library, const std::string& name) override { return m_inner->LookupSymbol(library, name); }
  void UnloadLibrary(void* library) override { m_inner->UnloadLibrary(library); }
  // Sleeping and the clock share the inner port's time. Overriding one alone can leave a loop that
  // waits for a deadline without progress.
  void SleepMicroseconds(std::uint64_t microseconds) override { m_inner->SleepMicroseconds(microseconds); }
  std::uint64_t MonotonicMicroseconds() override { return m_inner->MonotonicMicroseconds(); }
  int GetRandom(void* buffer, std::size_t length) override { return m_inner->GetRandom(buffer, length); }

 protected:
  // For overrides that pass a call on before or after changing its result.
  Interface::SysMod::Platform::Port& Inner() { return *m_inner; }

 private:
  // Shared ownership keeps the inner port alive as long as this one, while a test may hold it too
  // and inspect it.
  std::shared_ptr<Interface::SysMod::Platform::Port> m_inner;
};

}  // namespace qmvlk_test
