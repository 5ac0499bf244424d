// The simulated platform's port, for the code that needs more of it than
// the Port interface gives: tests and benchmarks read its counters, and
// configuration changes go through ChangeTopology, which writes them back
// to the topology file so that the next run sees them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/controller_devices.h"
#include "sim/counters.h"
#include "sim/fault_set.h"
#include "sim/random_stream.h"
#include "sim/simulated_adapters.h"
#include "sim/simulated_controller.h"
#include "sim/system_rom.h"
#include "sim/topology.h"
#include "sim/virtual_files.h"
#include "sysmod/port/platform_port.h"

namespace Sim {

class SimulatedPort final : public Interface::SysMod::Platform::Port, public HealthService {
 public:
  // One mount(2) or umount2(2) that reached the platform.
  struct MountCall {
    bool mount = true;
    std::string source;  // mounts only
    std::string target;
    std::string type;
    unsigned long flags = 0;  // mount flags, or the unmount flags
    std::string options;
    int result = 0;
  };

  // Loads the topology file; null with a one-line reason on failure.
  static std::shared_ptr<SimulatedPort> Load(const std::string& topologyPath, std::string& error);

  int Open(const std::string& path, int flags, mode_t mode = 0) override;
  int Close(int fd) override;
  int Ioctl(int fd, unsigned long request, void* arg) override;
  long Read(int fd, void* buffer, std::size_t length) override;
  long Write(int fd, const void* buffer, std::size_t length) override;
  int ReadFile(const std::string& path, std::string& contents) override;
  int WriteFile(const std::string& path, const std::string& contents) override;
  int ListDirectory(const std::string& path, std::vector<std::string>& names) override;
  int Stat(const std::string& path, struct stat& info) override;
  int Lstat(const std::string& path, struct stat& info) override;
  int ReadLink(const std::string& path, std::string& target) override;
  int RealPath(const std::string& path, std::string& resolved) override;
  int MakeTemporaryDirectory(const std::string& pattern, std::string& path) override;
  // A directory under an existing one; an existing path is -EEXIST.
  int MakeDirectory(const std::string& path, mode_t mode) override;
  // Only a ROM variable's efivarfs file goes: the variable leaves the
  // topology, which is saved. Everything else the platform shows is the
  // kernel's or the controllers' and refuses (-EPERM).
  int RemoveFile(const std::string& path) override;
  // A mount needs an existing directory and block node; a device mounted
  // already is busy. Both calls are recorded (MountCalls).
  int Mount(const std::string& source, const std::string& target, const std::string& type, unsigned long flags,
            const std::string& options) override;
  int Unmount(const std::string& target, int flags) override;
  int ReadPhysicalMemory(std::uint64_t address, void* buffer, std::size_t length) override;
  void* LoadLibrary(const std::string& path) override;
  void* LookupSymbol(void* library, const std::string& name) override;
  void UnloadLibrary(void* library) override;
  // Sleeping advances the virtual clock; nothing waits.
  void SleepMicroseconds(std::uint64_t microseconds) override;
  std::uint64_t MonotonicMicroseconds() override;
  // The topology's seeded stream (sim/random_stream.h); never fails.
  int GetRandom(void* buffer, std::size_t length) override;

  // The health library's requests (HealthService), served on the
  // topology's systemRom variables; writes are saved back.
  int HealthRequest(int code, unsigned char* request, std::size_t length) override;

  ~SimulatedPort() override;

  Counters& GetCounters() { return m_counters; }
  std::vector<MountCall> MountCalls() const;
  const std::string& TopologyPath() const { return m_path; }
  // A copy of the model as it stands.
  Topology GetTopology() const;
  // Changes the model, rebuilds what the platform shows from it and saves
  // it to the topology file (temporary file, then rename). Faults stay as
  // they were bound at load. change runs under the port's lock and must not
  // call the port. False with a reason when saving failed.
  bool ChangeTopology(const std::function<void(Topology&)>& change, std::string& error);

 private:
  struct OpenFile {
    std::string path;  // resolved
    bool node = false;
    bool writable = false;
    bool rescan = false;  // a SCSI host's rescan file: writes are counted, nothing else
    std::size_t offset = 0;
    std::string written;
  };

  SimulatedPort(std::string path, Topology topology);
  void Rebuild();  // controllers and files from m_topology
  bool SaveLocked(std::string& error);
  SimulatedController* ControllerAt(const std::string& node);
  // m_files.Resolve for an open, from the last one's answer when the same
  // path is opened again and the files have not changed since.
  const VirtualFiles::Entry* ResolveForOpen(const std::string& path, std::string& resolved);
  int StatLocked(const VirtualFiles::Entry& entry, const std::string& path, struct stat& info) const;
  const std::string* ReadableContent(const std::string& path, const VirtualFiles::Entry& entry) const;

  mutable std::mutex m_mutex;
  std::string m_path;
  Topology m_topology;
  // The file's text as this run last read or wrote it: a save merges in
  // what another run saved since (sim/topology_update.h).
  std::shared_ptr<const std::string> m_fileText;
  Counters m_counters;
  FaultSet m_faults;
  VirtualFiles m_files;
  std::vector<SimulatedController> m_controllers;
  SimulatedAdapters m_adapters;  // host bus, aacraid and NVMe adapters
  std::string m_adaptersError;   // why they could not be built
  ControllerDevices m_controllerDevices;  // behind the controllers; outlives their rebuilds
  // Looked up on every open and request: hashed, never walked in order.
  std::unordered_map<std::string, std::size_t> m_controllerByNode;
  std::unordered_map<int, OpenFile> m_open;
  struct ResolvedOpen {
    bool valid = false;
    std::uint64_t generation = 0;  // m_files' when it was resolved
    std::string path, resolved;
    const VirtualFiles::Entry* entry = nullptr;
  };
  ResolvedOpen m_lastOpen;
  std::map<std::string, std::string> m_writtenFiles;  // contents written to writable files
  std::deque<std::string> m_libraries;  // stable addresses serve as handles
  RandomStream m_random;
  std::vector<std::uint8_t> m_romSegment;  // the IPL table's ROM segment, when the topology has one
  std::vector<MountEntry> m_mounts;        // what /proc/mounts shows
  std::vector<MountCall> m_mountCalls;
  unsigned m_temporaryDirectories = 0;
  int m_nextDescriptor = 1000;
  std::uint64_t m_clock = 0;
};

// The counters of port when it is the simulated platform, else null.
Counters* CountersOf(Interface::SysMod::Platform::Port& port);

}  // namespace Sim
