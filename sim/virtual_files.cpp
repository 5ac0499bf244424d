#include "sim/virtual_files.h"

#include <algorithm>
#include <cerrno>

#include "sim/driver_texts.h"

namespace Sim {

namespace {

std::vector<std::string> Components(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = path.find('/', start);
    const std::string part = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return parts;
}

std::string Join(const std::vector<std::string>& parts, std::size_t count) {
  std::string path;
  for (std::size_t i = 0; i < count; ++i) path += "/" + parts[i];
  return path.empty() ? "/" : path;
}

std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

constexpr int kMaxLinks = 40;

// Whether Normalize would give path back as it is: absolute, and no
// component empty, "." or ".." (nor a slash at the end).
bool IsNormal(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  if (path.size() == 1) return true;
  std::size_t start = 1;
  while (true) {
    const std::size_t end = path.find('/', start);
    const std::size_t length = (end == std::string::npos ? path.size() : end) - start;
    if (length == 0) return false;
    if (path[start] == '.' && (length == 1 || (length == 2 && path[start + 1] == '.'))) return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

}  // namespace

std::string VirtualFiles::Normalize(const std::string& path) {
  if (IsNormal(path)) return path;
  std::vector<std::string> out;
  for (const std::string& part : Components(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(part);
  }
  return Join(out, out.size());
}

VirtualFiles::Entry& VirtualFiles::AddEntry(const std::string& rawPath, Kind kind) {
  const std::string path = Normalize(rawPath);
  ++m_generation;
  auto [it, inserted] = m_entries.try_emplace(path);
  // Insertions elsewhere in the table leave this reference valid (though
  // not the iterator).
  Entry& entry = it->second;
  if (inserted) {
    entry.kind = kind;
    if (path != "/") {
      Entry& parent = AddEntry(Parent(path), Kind::kDirectory);
      parent.children.push_back(path.substr(path.rfind('/') + 1));
    }
  }
  return entry;
}

void VirtualFiles::AddFile(const std::string& path, const std::string& content, bool writable) {
  Entry& entry = AddEntry(path, Kind::kFile);
  entry.kind = Kind::kFile;
  entry.content = content;
  entry.writable = writable;
}

void VirtualFiles::Build(const Topology& topology) {
  m_entries.clear();
  ++m_generation;
  AddEntry("/", Kind::kDirectory);
  AddEntry("/dev", Kind::kDirectory);
  AddEntry("/proc/driver", Kind::kDirectory);
  unsigned minor = 0;
  for (const Controller& c : topology.controllers) {
    AddFile("/proc/driver/" + c.driver + "/" + c.name, DriverText(c), false);
    AddEntry(c.node, c.driver == "zrdrv" ? Kind::kBlockDevice : Kind::kCharacterDevice).minor = minor++;
    if (!c.bsgNode.empty()) AddEntry(c.bsgNode, Kind::kCharacterDevice).minor = minor++;
    AddFile(PciConfigPath(c), PciConfigSpace(c), false);
  }
  AddFile("/proc/bus/pci/devices", PciDevicesText(topology), false);
  for (const ExtraFile& file : topology.files) AddFile(file.path, file.content, file.writable);
  for (const SymbolicLink& link : topology.links) {
    Entry& entry = AddEntry(link.path, Kind::kLink);
    entry.kind = Kind::kLink;
    entry.target = link.target;
  }
}

void VirtualFiles::AddDeviceNode(const std::string& path, Kind kind, unsigned minor) {
  Entry& entry = AddEntry(path, kind);
  entry.kind = kind;
  entry.minor = minor;
}

void VirtualFiles::AddTextFile(const std::string& path, const std::string& content) { AddFile(path, content, false); }

void VirtualFiles::AddWritableFile(const std::string& path, const std::string& content) {
  AddFile(path, content, true);
}

void VirtualFiles::AddDirectory(const std::string& path) { AddEntry(path, Kind::kDirectory); }

void VirtualFiles::AddLink(const std::string& path, const std::string& target) {
  Entry& entry = AddEntry(path, Kind::kLink);
  entry.kind = Kind::kLink;
  entry.target = target;
}

const VirtualFiles::Entry* VirtualFiles::Find(const std::string& path) const {
  const auto it = m_entries.find(Normalize(path));
  return it == m_entries.end() ? nullptr : &it->second;
}

const VirtualFiles::Entry* VirtualFiles::Resolve(const std::string& path, std::string* resolved) const {
  // Most paths reach their entry through directories alone: each directory
  // on the way is looked up once, and only a link (or a missing entry)
  // takes the general walk below, which splices link targets in.
  const std::string normalized = Normalize(path);
  std::string prefix;
  for (std::size_t slash = normalized.find('/', 1);; slash = normalized.find('/', slash + 1)) {
    const bool last = slash == std::string::npos;
    if (last) {
      prefix = normalized;
    } else {
      prefix.assign(normalized, 0, slash);
    }
    const auto it = m_entries.find(prefix);
    if (it == m_entries.end() || it->second.kind == Kind::kLink) break;
    if (last) {
      if (resolved != nullptr) *resolved = normalized;
      return &it->second;
    }
  }
  std::vector<std::string> pending = Components(normalized);
  std::vector<std::string> done;
  int links = 0;
  while (!pending.empty()) {
    done.push_back(pending.front());
    pending.erase(pending.begin());
    if (done.back() == "..") {
      done.pop_back();
      if (!done.empty()) done.pop_back();
      continue;
    }
    if (done.back() == ".") {
      done.pop_back();
      continue;
    }
    const auto it = m_entries.find(Join(done, done.size()));
    if (it == m_entries.end()) return nullptr;
    if (it->second.kind != Kind::kLink) continue;
    if (++links > kMaxLinks) return nullptr;
    const std::string& target = it->second.target;
    done.pop_back();
    std::vector<std::string> next = Components(target);
    if (!target.empty() && target[0] == '/') done.clear();
    next.insert(next.end(), pending.begin(), pending.end());
    pending = std::move(next);
  }
  const std::string final = Join(done, done.size());
  const auto it = m_entries.find(final);
  if (it == m_entries.end()) return nullptr;
  if (resolved != nullptr) *resolved = final;
  return &it->second;
}

}  // namespace Sim
