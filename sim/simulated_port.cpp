/*
 * Answers file, device, mount, memory, library and clock calls from a topology model in memory
 * instead of from the machine. Load reads and checks the topology file, and the constructor binds
 * the faults once Rebuild has derived the controllers, the virtual file tree and the adapters from
 * m_topology. Open hands out descriptors that remember a resolved path, and Ioctl uses that path
 * to pick an adapter or a controller. A request that changes the model ends in SaveLocked, which
 * writes the file or, when that fails, goes back to what was last saved. The mutex is not
 * recursive: public calls take it, and the private helpers expect it to be held already.
 */
#include "sim/simulated_port.h"

#include "sim/command_log.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sim/controller_maintenance.h"
#include "sim/driver_ioctls.h"
#include "sim/enclosure_processors.h"
#include "sim/removable_media.h"
#include "sim/simulated_platform.h"
#include "sim/topology_update.h"
#include "sim/virtual_now.h"
#include "sim/wire_formats.h"

namespace Sim {

namespace {

// The virtual clock starts away from zero, as a machine's uptime would.
constexpr std::uint64_t kClockStart = 1000ull * 1000 * 1000;
// StatLocked gives this major to character and block nodes alike, so only the node type and the
// entry's minor tell them apart.
constexpr unsigned kNodeMajor = 104;

// The access mode is a field to be masked, not a set of bits, as O_RDONLY is zero. O_WRONLY and
// O_RDWR both count as writing; a creation flag beside O_RDONLY does not.
bool WantsWrite(int flags) { return (flags & O_ACCMODE) != O_RDONLY; }

// "/sys/class/scsi_host/host3" for "/sys/class/scsi_host/host3/rescan";
// empty for any other path.
std::string HostOfRescanFile(const std::string& path) {
  static const std::string kPrefix = "/sys/class/scsi_host/";
  static const std::string kSuffix = "/rescan";
  // The length test also demands at least one character of host name: prefix and suffix are 21 and
  // 7 characters long, so a path of 28 or fewer is refused. It comes first because the suffix
  // comparison subtracts from the size.
  if (path.size() <= kPrefix.size() + kSuffix.size() || path.compare(0, kPrefix.size(), kPrefix) != 0 ||
      path.compare(path.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
    return std::string();
  const std::string host = path.substr(0, path.size() - kSuffix.size());
  // A further slash means a file deeper in the tree, as in host3/device/rescan, which is not the
  // host's own rescan file.
  if (host.find('/', kPrefix.size()) != std::string::npos) return std::string();
  return host;
}

bool IsBsgPath(const std::string& path) { return path.find("/dev/bsg") != std::string::npos; }

// A save that failed ends the command that asked for it with a failure; the
// controller's answer cannot carry why, so the platform says it.
void ReportSaveFailure(const std::string& error) { std::fprintf(stderr, "Error: %s\n", error.c_str()); }

// What a run does not take over from the file it loads: an enclosure
// processor away after its restart is back by the next run, the time it
// was away until counted on another run's clock.
void PrepareForRun(Topology& topology) {
  for (Controller& controller : topology.controllers)
    for (Enclosure& enclosure : controller.enclosures) {
      // The object test must stay: erasing by key throws on any other kind of JSON value, while an
      // absent "awayUntil" is simply nothing to erase.
      const auto sep = enclosure.extra.find("sep");
      if (sep != enclosure.extra.end() && sep->is_object()) sep->erase("awayUntil");
    }
}

}  // namespace

// Everything that can be refused from the topology alone is checked before the port is made. Each
// failure returns null with error set; the adapters' fault can only be known after construction
// and is checked last.
std::shared_ptr<SimulatedPort> SimulatedPort::Load(const std::string& topologyPath, std::string& error) {
  std::string file;
  if (!ResolveTopologyPath(topologyPath, file, error)) return nullptr;
  Topology topology;
  if (!LoadTopologyFile(file, topology, error)) {
    // The load went to the resolved file, so the message also gives the path the caller knows.
    if (file != topologyPath) error += " (" + topologyPath + " leads to it)";
    return nullptr;
  }
  const auto seed = topology.extra.find("randomSeed");
  // A missing seed is accepted and leaves the stream at its default. A negative number, a fraction
  // or a string is refused here, so the constructor's own test of the type only skips the absent
  // case.
  if (seed != topology.extra.end() && !seed->is_number_unsigned()) {
    error = topologyPath + ": \"randomSeed\" must be a non-negative integer";
    return nullptr;
  }
  for (const Controller& controller : topology.controllers)
    if (!CheckEnclosureProcessors(controller, error)) {
      error = topologyPath + ": " + error;
      return nullptr;
    }
  // The constructor is private, which std::make_shared could not call.
  std::shared_ptr<SimulatedPort> port(new SimulatedPort(file, std::move(topology)));
  // An empty variable counts as unset and leaves the command log path alone.
  const char* commandLog = std::getenv("QMVLK_SIMULATION_LOG");
  if (commandLog != nullptr && *commandLog != '\0') SetCommandLogPath(commandLog);
  // A constructor has no return value to fail with, so Rebuild leaves the adapters' reason in a
  // member. Returning null here drops the half-usable port again.
  if (!port->m_adaptersError.empty()) {
    error = topologyPath + ": " + port->m_adaptersError;
    return nullptr;
  }
  return port;
}

// m_fileText is read from the member m_topology, as the parameter has been moved from by then.
// This depends on m_topology being declared before m_fileText in the class.
SimulatedPort::SimulatedPort(std::string path, Topology topology)
    : m_path(std::move(path)), m_topology(std::move(topology)), m_fileText(m_topology.sourceText) {
  // The mounts are copied once, here and not in Rebuild, so what is mounted or unmounted during
  // the run outlasts every rebuild.
  if (m_topology.removableMedia) m_mounts = m_topology.removableMedia->mounts;
  const auto seed = m_topology.extra.find("randomSeed");
  if (seed != m_topology.extra.end() && seed->is_number_unsigned()) m_random = RandomStream(seed->get<std::uint64_t>());
  PrepareForRun(m_topology);
  SetVirtualNow(kClockStart);
  Rebuild();
  // Binding needs each controller's nodes, so it follows Rebuild. It must not move into Rebuild,
  // which runs again after each configuration change and would add every fault a second time.
  for (const SimulatedController& controller : m_controllers)
    for (const Fault& fault : controller.Model().faults) m_faults.Add(fault, controller.Nodes());
  for (const Fault& fault : m_topology.faults) m_faults.Add(fault, {});
}

// Derives what the platform shows from m_topology. Pointers to controllers obtained before the
// call are invalid after it; open descriptors stay usable because they hold paths, which are
// looked up anew.
void SimulatedPort::Rebuild() {
  m_controllers.clear();
  m_controllerByNode.clear();
  for (std::size_t i = 0; i < m_topology.controllers.size(); ++i) {
    m_controllers.emplace_back(m_topology, i, m_faults, m_counters);
    m_controllers.back().AttachDevices(&m_controllerDevices);
    // The map holds indexes rather than pointers, since the vector may move its controllers as it
    // grows. If two controllers name the same node, the later one gets it.
    for (const std::string& node : m_controllers.back().Nodes()) m_controllerByNode[node] = i;
  }
  // The tree is built first because the adapters, the system ROM and the removable media each add
  // their files to it.
  m_files.Build(m_topology);
  m_adaptersError.clear();
  m_adapters.Build(m_topology, m_adaptersError);
  m_adapters.AddFiles(m_files);
  m_romSegment.clear();
  if (m_topology.systemRom) {
    AddSystemRomFiles(*m_topology.systemRom, m_files);
    m_romSegment = BuildRomSegment(*m_topology.systemRom);
  }
  if (m_topology.removableMedia) AddRemovableMediaFiles(*m_topology.removableMedia, m_mounts, m_files);
}

// LoadLibrary may have bound this port by raw pointer as the health service; without the unbinding
// that pointer would outlive the port.
SimulatedPort::~SimulatedPort() { UnbindHealthService(this); }

std::vector<SimulatedPort::MountCall> SimulatedPort::MountCalls() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_mountCalls;
}

// Writes m_topology to the file; the caller holds m_mutex. A merge or a failure replaces the model
// and rebuilds the controllers, so callers must not use pointers or references into either after
// this returns.
bool SimulatedPort::SaveLocked(std::string& error) {
  bool merged = false;
  if (SaveTopologyChanges(m_path, m_topology, m_fileText, merged, error)) {
    if (merged) {
      // Another run's changes came in: the controllers show them too.
      PrepareForRun(m_topology);
      Rebuild();
    }
    return true;
  }
  // A change that could not be kept is not in force: the controllers hold
  // what the file holds, and the run says why.
  Topology saved;
  std::string unread;
  bool restored = LoadTopologyFile(m_path, saved, unread);
  if (restored) {
    // The next save merges against this text, so it has to match the model that is about to be put
    // in force.
    m_fileText = saved.sourceText;
  } else if (m_fileText != nullptr && ParseTopology(*m_fileText, saved, unread)) {
    // The file cannot be read now: it held what this run last saw there.
    saved.sourceText = m_topology.sourceText;
    restored = true;
  }
  if (restored) {
    PrepareForRun(saved);
    m_topology = std::move(saved);
    Rebuild();
  }
  // The reason printed is the save's own; the one from reading the file back stays in unread and
  // is dropped.
  ReportSaveFailure(error);
  return false;
}

Topology SimulatedPort::GetTopology() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_topology;
}

// The rebuild comes before the save, so a successful save without a merge needs no second one.
// When the save fails, SaveLocked puts the saved model back and rebuilds again, which undoes the
// change.
bool SimulatedPort::ChangeTopology(const std::function<void(Topology&)>& change, std::string& error) {
  std::lock_guard<std::mutex> lock(m_mutex);
  change(m_topology);
  Rebuild();
  return SaveLocked(error);
}

// The pointer holds only until the next Rebuild, which clears the vector it points into.
SimulatedController* SimulatedPort::ControllerAt(const std::string& node) {
  const auto it = m_controllerByNode.find(node);
  return it == m_controllerByNode.end() ? nullptr : &m_controllers[it->second];
}

// Text written during the run hides the entry's own content, even when that text is empty. The
// path must be the resolved one, as m_writtenFiles is keyed by it.
const std::string* SimulatedPort::ReadableContent(const std::string& path, const VirtualFiles::Entry& entry) const {
  const auto written = m_writtenFiles.find(path);
  return written != m_writtenFiles.end() ? &written->second : &entry.content;
}

const VirtualFiles::Entry* SimulatedPort::ResolveForOpen(const std::string& path, std::string& resolved) {
  // A tool opens its controller's node once per request.
  if (m_lastOpen.valid && m_lastOpen.generation == m_files.Generation() && m_lastOpen.path == path) {
    resolved = m_lastOpen.resolved;
    return m_lastOpen.entry;
  }
  const VirtualFiles::Entry* entry = m_files.Resolve(path, &resolved);
  // A failed lookup is not remembered, so the next open of that path searches the tree again. The
  // entry pointer is reused only while the generation is unchanged, as a change to the tree could
  // leave it dangling.
  m_lastOpen.valid = entry != nullptr;
  m_lastOpen.generation = m_files.Generation();
  m_lastOpen.path = path;
  m_lastOpen.resolved = resolved;
  m_lastOpen.entry = entry;
  return entry;
}

int SimulatedPort::Open(const std::string& path, int flags, mode_t) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_counters.CountOpen(path);
  const std::string normalized = VirtualFiles::Normalize(path);
  // Faults are asked for before the lookup, so one can make an open fail even for a path the tree
  // does not have.
  if (const auto fault = m_faults.TakeOpen(normalized)) return -fault->errnoValue;
  // This comes before the lookup, so a rescan file can be opened for writing without an entry in
  // the tree. Opening it for reading takes the ordinary way below.
  if (WantsWrite(flags) && !HostOfRescanFile(normalized).empty()) {
    // A SCSI host rescan: taken in and counted, never passed on.
    OpenFile file;
    file.path = normalized;
    file.writable = true;
    file.rescan = true;
    // Numbers only go up and are not handed out again after a close, so using a closed descriptor
    // gives -EBADF instead of reaching another file.
    const int fd = m_nextDescriptor++;
    m_open.emplace(fd, std::move(file));
    return fd;
  }
  std::string resolved;
  const VirtualFiles::Entry* entry = ResolveForOpen(path, resolved);
  if (entry == nullptr) return -ENOENT;
  // A path through a link is also checked for faults on its target. The comparison keeps an open
  // of a direct path from asking for the same fault twice.
  if (resolved != normalized)
    if (const auto fault = m_faults.TakeOpen(resolved)) return -fault->errnoValue;
  OpenFile file;
  file.path = resolved;
  switch (entry->kind) {
    case VirtualFiles::Kind::kDirectory:
      if (WantsWrite(flags)) return -EISDIR;
      break;
    case VirtualFiles::Kind::kFile:
      if (WantsWrite(flags) && !entry->writable) return -EACCES;
      // A writable file opened for reading only stays unwritable through this descriptor, and
      // Write answers it with -EBADF.
      file.writable = WantsWrite(flags);
      break;
    case VirtualFiles::Kind::kCharacterDevice:
    case VirtualFiles::Kind::kBlockDevice:
      // A node that stands for nothing of the topology's would be a real
      // device; there is none here.
      if (ControllerAt(resolved) == nullptr && !m_adapters.OwnsNode(resolved)) return -ENXIO;
      // This mark decides what the descriptor can do: Ioctl serves only nodes, while Read and
      // Write refuse them with -EINVAL.
      file.node = true;
      break;
    case VirtualFiles::Kind::kLink:
      return -ELOOP;
  }
  const int fd = m_nextDescriptor++;
  m_open.emplace(fd, std::move(file));
  return fd;
}

int SimulatedPort::Close(int fd) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_open.erase(fd) == 1 ? 0 : -EBADF;
}

// The checks run in a fixed order: descriptor, count, node, injected fault, adapter, controller. A
// request that a fault answers is therefore still counted, but one on an unknown descriptor is
// not.
int SimulatedPort::Ioctl(int fd, unsigned long request, void* arg) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_open.find(fd);
  if (it == m_open.end()) return -EBADF;
  m_counters.CountIoctl(request);
  // The shared virtual time is brought up to this port's clock before anything is served. After a
  // sleep of 500 microseconds it is 1000000500.
  SetVirtualNow(kClockStart + m_clock);
  const OpenFile& file = it->second;
  if (!file.node) return -ENOTTY;
  if (const auto fault = m_faults.TakeIoctl(file.path, request)) return -fault->errnoValue;
  if (m_adapters.OwnsNode(file.path)) {
    const int answer = m_adapters.Ioctl(file.path, request, arg);
    // A firmware revision a device behind an adapter took is kept.
    std::string error;
    // The answer is taken first, because saving may rebuild the adapters. Nothing is written
    // unless a change was reported, and a failed save turns even a successful answer into -EIO.
    if (m_adapters.StoreChanges(m_topology) && !SaveLocked(error)) return -EIO;
    return answer;
  }
  SimulatedController* controller = ControllerAt(file.path);
  // Open made sure of an owner, but a rebuild since then may have left this descriptor's node
  // without one.
  if (controller == nullptr) return -ENXIO;

  // A controller locked up by an injected fault answers no command: the
  // driver gives up on it.
  const bool command = request == Wire::kPassThru || request == Wire::kBigPassThru || request == Wire::kSgIo;
  // Only the command requests fail on a locked-up controller; driver version, PCI information and
  // disk registration are still answered.
  if (command && IsLockedUp(controller->Model())) return -EIO;

  bool modelChanged = false;
  int result = -ENOTTY;  // also the answer to the 32-bit record numbers: a 64-bit driver does not know them
  switch (request) {
    case Wire::kGetDriverVersion:
      result = ServeDriverVersion(controller->Model(), arg);
      break;
    case Wire::kGetPciInfo:
      result = ServePciInfo(controller->Model(), arg);
      break;
    case Wire::kPassThru:
    case Wire::kBigPassThru:
      result = ServePassThrough(*controller, file.path, arg, request == Wire::kBigPassThru, modelChanged);
      break;
    case Wire::kSgIo:
      result = ServeSgIo(*controller, file.path, IsBsgPath(file.path), arg, modelChanged);
      break;
    case Wire::kRegisterNewDisks:
      m_counters.CountHostRescan(file.path);
      AppendHostRescanToCommandLog(file.path);
      result = 0;
      break;
    default:
      break;
  }
  if (modelChanged) {
    // A configuration change that cannot be kept is not a success.
    std::string error;
    // This has to wait until the request is served, as it destroys the controller that controller
    // points to. The result is a plain number and survives it.
    Rebuild();
    if (!SaveLocked(error)) return -EIO;
  }
  return result;
}

long SimulatedPort::Read(int fd, void* buffer, std::size_t length) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_open.find(fd);
  if (it == m_open.end()) return -EBADF;
  OpenFile& file = it->second;
  if (file.node) return -EINVAL;
  // The entry is found again by path on each read, since a rebuild between two reads may have
  // replaced it.
  const VirtualFiles::Entry* entry = m_files.Find(file.path);
  if (entry == nullptr) return -EIO;  // the tree was rebuilt without it
  if (entry->kind == VirtualFiles::Kind::kDirectory) return -EISDIR;
  const std::string& content = *ReadableContent(file.path, *entry);
  // An offset at or past the end is end of file. The test also keeps the subtraction below from
  // wrapping if the content has shrunk since the last read. With 10 bytes, offset 8 and length 4,
  // this read gives 2 bytes and the next gives 0.
  if (file.offset >= content.size()) return 0;
  const std::size_t n = std::min(length, content.size() - file.offset);
  std::memcpy(buffer, content.data() + file.offset, n);
  file.offset += n;
  return static_cast<long>(n);
}

long SimulatedPort::Write(int fd, const void* buffer, std::size_t length) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto it = m_open.find(fd);
  if (it == m_open.end()) return -EBADF;
  OpenFile& file = it->second;
  if (file.node) return -EINVAL;
  if (!file.writable) return -EBADF;
  if (file.rescan) {
    // Each write with any bytes counts as one rescan, whatever the bytes say; an empty write
    // succeeds without being counted.
    if (length > 0) {
      m_counters.CountHostRescan(HostOfRescanFile(file.path));
      AppendHostRescanToCommandLog(HostOfRescanFile(file.path));
    }
    return static_cast<long>(length);
  }
  // A ROM variable written through efivarfs is kept in the topology; the
  // firmware refuses a write of the wrong attributes or length whole.
  const std::string romName = RomNameOfEfiPath(file.path);
  RomVariable* variable = !romName.empty() && m_topology.systemRom ? m_topology.systemRom->Find(romName) : nullptr;
  if (variable != nullptr) {
    // The check runs on a copy holding all this descriptor has written plus the new bytes, so a
    // refused write leaves both the gathered text and the visible file as they were.
    std::string content = file.written;
    content.append(static_cast<const char*>(buffer), length);
    if (!AcceptsEfiFileContent(content, *variable)) return -EINVAL;
  }
  // Text gathers per descriptor and starts empty at each open, so the first write after an open
  // replaces what an earlier descriptor stored, and later ones add to it.
  file.written.append(static_cast<const char*>(buffer), length);
  m_writtenFiles[file.path] = file.written;
  {
    // The topology is saved only when the variable took the content. The variable pointer must not
    // be used after the save, which may replace the whole model.
    if (variable != nullptr && TakeEfiFileContent(file.written, *variable)) {
      std::string error;
      if (!SaveLocked(error)) return -EIO;
    }
  }
  return static_cast<long>(length);
}

// Reads a whole file without a descriptor, though it counts as an open and can meet an open fault.
// The contents are cleared first, so they are empty on each failure.
int SimulatedPort::ReadFile(const std::string& path, std::string& contents) {
  std::lock_guard<std::mutex> lock(m_mutex);
  contents.clear();
  m_counters.CountOpen(path);
  if (const auto fault = m_faults.TakeOpen(VirtualFiles::Normalize(path))) return -fault->errnoValue;
  std::string resolved;
  const VirtualFiles::Entry* entry = m_files.Resolve(path, &resolved);
  if (entry == nullptr) return -ENOENT;
  if (entry->kind == VirtualFiles::Kind::kDirectory) return -EISDIR;
  if (entry->kind != VirtualFiles::Kind::kFile) return -EINVAL;
  contents = *ReadableContent(resolved, *entry);
  return 0;
}

int SimulatedPort::WriteFile(const std::string& path, const std::string& contents) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_counters.CountOpen(path);
  if (const auto fault = m_faults.TakeOpen(VirtualFiles::Normalize(path))) return -fault->errnoValue;
  std::string resolved;
  const VirtualFiles::Entry* entry = m_files.Resolve(path, &resolved);
  if (entry == nullptr) return -ENOENT;
  if (entry->kind == VirtualFiles::Kind::kDirectory) return -EISDIR;
  if (entry->kind != VirtualFiles::Kind::kFile || !entry->writable) return -EACCES;
  // The text replaces the whole file and is kept under the resolved path, where ReadableContent
  // finds it whichever link a reader comes by. The topology is not touched.
  m_writtenFiles[resolved] = contents;
  return 0;
}

int SimulatedPort::ListDirectory(const std::string& path, std::vector<std::string>& names) {
  std::lock_guard<std::mutex> lock(m_mutex);
  names.clear();
  const VirtualFiles::Entry* entry = m_files.Resolve(path);
  if (entry == nullptr) return -ENOENT;
  if (entry->kind != VirtualFiles::Kind::kDirectory) return -ENOTDIR;
  names = entry->children;
  return 0;
}

// Fills info from the entry's kind; the fields not set here stay zero. The path has to be the
// resolved one, so that the size of a file counts text written during the run.
int SimulatedPort::StatLocked(const VirtualFiles::Entry& entry, const std::string& path, struct stat& info) const {
  std::memset(&info, 0, sizeof info);
  info.st_nlink = 1;
  switch (entry.kind) {
    case VirtualFiles::Kind::kDirectory:
      info.st_mode = S_IFDIR | 0555;
      info.st_nlink = 2;
      break;
    case VirtualFiles::Kind::kFile:
      info.st_mode = S_IFREG | (entry.writable ? 0644 : 0444);
      info.st_size = static_cast<off_t>(ReadableContent(path, entry)->size());
      break;
    case VirtualFiles::Kind::kCharacterDevice:
      info.st_mode = S_IFCHR | 0600;
      info.st_rdev = makedev(kNodeMajor, entry.minor);
      break;
    case VirtualFiles::Kind::kBlockDevice:
      info.st_mode = S_IFBLK | 0600;
      info.st_rdev = makedev(kNodeMajor, entry.minor);
      break;
    case VirtualFiles::Kind::kLink:
      info.st_mode = S_IFLNK | 0777;
      // The size of a link is the length of its target text, as lstat(2) reports it.
      info.st_size = static_cast<off_t>(entry.target.size());
      break;
  }
  return 0;
}

int SimulatedPort::Stat(const std::string& path, struct stat& info) {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::string resolved;
  const VirtualFiles::Entry* entry = m_files.Resolve(path, &resolved);
  if (entry == nullptr) return -ENOENT;
  return StatLocked(*entry, resolved, info);
}

int SimulatedPort::Lstat(const std::string& path, struct stat& info) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Links before the last component are followed, the last one is not.
  const std::string normal = VirtualFiles::Normalize(path);
  // For "/a/b" the slash is at 2: "/a" is resolved through its links and "/b" is put back behind
  // the result. For "/b" the slash is at 0, there is no parent to resolve, and the path is looked
  // up as it is.
  const std::size_t slash = normal.rfind('/');
  std::string parent;
  if (slash > 0 && m_files.Resolve(normal.substr(0, slash), &parent) == nullptr) return -ENOENT;
  const std::string full = (slash > 0 ? parent : std::string()) + normal.substr(slash);
  const VirtualFiles::Entry* entry = m_files.Find(full);
  if (entry == nullptr) return -ENOENT;
  return StatLocked(*entry, full, info);
}

int SimulatedPort::ReadLink(const std::string& path, std::string& target) {
  std::lock_guard<std::mutex> lock(m_mutex);
  target.clear();
  // Find rather than Resolve, which would follow the link whose target is wanted. An entry of
  // another kind gives -EINVAL, as readlink(2) does.
  const VirtualFiles::Entry* entry = m_files.Find(path);
  if (entry == nullptr) return -ENOENT;
  if (entry->kind != VirtualFiles::Kind::kLink) return -EINVAL;
  target = entry->target;
  return 0;
}

int SimulatedPort::RealPath(const std::string& path, std::string& resolved) {
  std::lock_guard<std::mutex> lock(m_mutex);
  resolved.clear();
  std::string reached;
  if (m_files.Resolve(path, &reached) == nullptr) return -ENOENT;
  resolved = reached;
  return 0;
}

int SimulatedPort::MakeTemporaryDirectory(const std::string& pattern, std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  path.clear();
  static const char kSuffix[] = "XXXXXX";
  if (pattern.size() < 6 || pattern.compare(pattern.size() - 6, 6, kSuffix) != 0) return -EINVAL;
  const std::string normal = VirtualFiles::Normalize(pattern);
  // For a directory directly under the root this text is empty, and the next line asks for "/"
  // instead.
  const std::string parent = normal.substr(0, normal.rfind('/'));
  const VirtualFiles::Entry* directory = m_files.Resolve(parent.empty() ? "/" : parent);
  if (directory == nullptr) return -ENOENT;
  if (directory->kind != VirtualFiles::Kind::kDirectory) return -ENOTDIR;
  std::string made;
  do {
    char unique[8];
    // The remainder keeps the number at six digits, so the name is as long as the pattern and fits
    // the buffer: "/tmp/x.XXXXXX" first becomes "/tmp/x.000001". The counter rises on every pass,
    // so a name already taken leads on to the next one.
    std::snprintf(unique, sizeof unique, "%06u", ++m_temporaryDirectories % 1000000u);
    made = normal.substr(0, normal.size() - 6) + unique;
  } while (m_files.Find(made) != nullptr);
  m_files.AddDirectory(made);
  path = made;
  return 0;
}

int SimulatedPort::MakeDirectory(const std::string& path, mode_t) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const std::string normal = VirtualFiles::Normalize(path);
  // The last component is not followed, so a link of that name counts as existing even if its
  // target does not, as with mkdir(2).
  if (m_files.Find(normal) != nullptr) return -EEXIST;
  const std::string parent = normal.substr(0, normal.rfind('/'));
  const VirtualFiles::Entry* directory = m_files.Resolve(parent.empty() ? "/" : parent);
  if (directory == nullptr) return -ENOENT;
  if (directory->kind != VirtualFiles::Kind::kDirectory) return -ENOTDIR;
  m_files.AddDirectory(normal);
  return 0;
}

int SimulatedPort::RemoveFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const std::string normal = VirtualFiles::Normalize(path);
  const VirtualFiles::Entry* entry = m_files.Find(normal);
  if (entry == nullptr) return -ENOENT;
  if (entry->kind == VirtualFiles::Kind::kDirectory) return -EISDIR;
  const std::string romName = RomNameOfEfiPath(normal);
  if (romName.empty() || !m_topology.systemRom || m_topology.systemRom->Find(romName) == nullptr) return -EPERM;
  std::vector<RomVariable>& variables = m_topology.systemRom->variables;
  variables.erase(std::remove_if(variables.begin(), variables.end(),
                                 [&romName](const RomVariable& v) { return v.name == romName; }),
                  variables.end());
  // Text written to the file earlier must go as well, or it would show up again if a variable of
  // this name came back.
  m_writtenFiles.erase(normal);
  Rebuild();
  std::string error;
  // A failed save brings the saved model back, and the variable with it, so -EIO means that
  // nothing was removed.
  return SaveLocked(error) ? 0 : -EIO;
}

int SimulatedPort::Mount(const std::string& source, const std::string& target, const std::string& type,
                         unsigned long flags, const std::string& options) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The call is recorded with its result on every path below, refused mounts included.
  MountCall call{true, source, target, type, flags, options, 0};
  const VirtualFiles::Entry* point = m_files.Resolve(target);
  std::string device;
  const VirtualFiles::Entry* node = m_files.Resolve(source, &device);
  if (point == nullptr || node == nullptr) {
    call.result = -ENOENT;
  } else if (point->kind != VirtualFiles::Kind::kDirectory) {
    call.result = -ENOTDIR;
  } else if (node->kind != VirtualFiles::Kind::kBlockDevice) {
    call.result = -ENOTBLK;
  } else {
    // Either match makes it busy: the device is mounted elsewhere, or something else is mounted on
    // the target. Devices are compared by resolved path, so two links to one node count as the
    // same device.
    for (const MountEntry& m : m_mounts)
      if (m.device == device || m.mountPoint == VirtualFiles::Normalize(target)) call.result = -EBUSY;
  }
  if (call.result == 0) {
    m_mounts.push_back({device, VirtualFiles::Normalize(target), type});
    // The file is written anew from the whole list, so it has to follow each change of m_mounts;
    // Rebuild makes it from the same list.
    m_files.AddTextFile("/proc/mounts", MountsText(m_mounts));
  }
  m_mountCalls.push_back(call);
  return call.result;
}

int SimulatedPort::Unmount(const std::string& target, int flags) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The result starts as -EINVAL, the answer of umount2(2) for a target that is no mount point,
  // and becomes 0 only when a mount is found.
  MountCall call{false, "", target, "", static_cast<unsigned long>(flags), "", -EINVAL};
  const std::string point = VirtualFiles::Normalize(target);
  for (auto it = m_mounts.begin(); it != m_mounts.end(); ++it) {
    if (it->mountPoint == point) {
      m_mounts.erase(it);
      m_files.AddTextFile("/proc/mounts", MountsText(m_mounts));
      call.result = 0;
      // The erase has invalidated the iterator, so the loop must end here.
      break;
    }
  }
  m_mountCalls.push_back(call);
  return call.result;
}

// Failure is -1 here, not a negative errno as in the file calls. A request that changed a variable
// succeeds only if the change was also saved.
int SimulatedPort::HealthRequest(int code, unsigned char* request, std::size_t length) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_topology.systemRom) return -1;
  bool changed = false;
  const int result = ServeHealthRequest(*m_topology.systemRom, code, request, length, changed);
  if (changed) {
    std::string error;
    if (!SaveLocked(error)) return -1;
  }
  return result;
}

int SimulatedPort::ReadPhysicalMemory(std::uint64_t address, void* buffer, std::size_t length) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The range is tested by subtraction, as address plus length could wrap around. The length test
  // comes first so that the size minus the length cannot wrap: in a segment of 64 bytes, a read of
  // 16 may start at offset 48 at the latest.
  if (!m_romSegment.empty() && address >= kRomSegmentAddress && length <= m_romSegment.size() &&
      address - kRomSegmentAddress <= m_romSegment.size() - length) {
    if (length > 0) std::memcpy(buffer, m_romSegment.data() + (address - kRomSegmentAddress), length);
    return 0;
  }
  // With no regions described there is no memory device at all. Otherwise a range must lie whole
  // within one region; one that runs over from a region into its neighbour is -EFAULT.
  if (m_topology.physicalMemory.empty()) return -ENODEV;
  for (const MemoryRegion& region : m_topology.physicalMemory) {
    if (address >= region.address && length <= region.bytes.size() &&
        address - region.address <= region.bytes.size() - length) {
      if (length > 0) std::memcpy(buffer, region.bytes.data() + (address - region.address), length);
      return 0;
    }
  }
  return -EFAULT;
}

void* SimulatedPort::LoadLibrary(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto& listed = m_topology.libraries;
  // The health library can be loaded without being listed, but only on a system ROM that is not
  // EFI and has a library version.
  const bool health = path == kHealthLibraryPath && m_topology.systemRom && !m_topology.systemRom->efi &&
                      !m_topology.systemRom->healthLibraryVersion.empty();
  if (!health && std::find(listed.begin(), listed.end(), path) == listed.end()) return nullptr;
  if (health) BindHealthService(this);
  for (std::string& library : m_libraries)
    if (library == path) return &library;
  // Adding at the end of a deque does not move its elements, so handles given out earlier stay
  // valid. Loading a path again returns the handle it already has.
  m_libraries.push_back(path);
  return &m_libraries.back();
}

void* SimulatedPort::LookupSymbol(void* library, const std::string& name) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only the health library has entry points; any other listed library
  // only shows that it is installed.
  if (library == nullptr || *static_cast<const std::string*>(library) != kHealthLibraryPath ||
      !m_topology.systemRom)
    return nullptr;
  const auto& missing = m_topology.systemRom->missingSymbols;
  if (std::find(missing.begin(), missing.end(), name) != missing.end()) return nullptr;
  // Only the leading digits of the version count: "8.10" is passed on as 8.
  return HealthSymbol(name, std::atoi(m_topology.systemRom->healthLibraryVersion.c_str()));
}

// Loading the same path twice gives both callers one handle, so freeing it for one would break the
// other. The strings live as long as the port.
void SimulatedPort::UnloadLibrary(void*) {}

void SimulatedPort::SleepMicroseconds(std::uint64_t microseconds) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Only this port's clock moves; the shared virtual time follows at the next Ioctl.
  m_clock += microseconds;
}

std::uint64_t SimulatedPort::MonotonicMicroseconds() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return kClockStart + m_clock;
}

int SimulatedPort::GetRandom(void* buffer, std::size_t length) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Each call moves the stream on, so with the same seed the bytes repeat only if the calls come
  // in the same order and with the same lengths.
  m_random.Fill(buffer, length);
  return 0;
}

Counters* CountersOf(Interface::SysMod::Platform::Port& port) {
  auto* simulated = dynamic_cast<SimulatedPort*>(&port);
  return simulated == nullptr ? nullptr : &simulated->GetCounters();
}

std::shared_ptr<Interface::SysMod::Platform::Port> MakeSimulatedPort(const std::string& topologyPath,
                                                                     std::string& error) {
  return SimulatedPort::Load(topologyPath, error);
}

}  // namespace Sim
