// The file tree the simulated platform shows: directories, text files,
// device nodes and symbolic links, built from the topology. Nothing in it
// touches the real file system.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "sim/topology.h"

namespace Sim {

class VirtualFiles {
 public:
  enum class Kind { kDirectory, kFile, kCharacterDevice, kBlockDevice, kLink };
  struct Entry {
    Kind kind = Kind::kFile;
    std::string content;  // files
    bool writable = false;
    std::string target;  // links
    std::vector<std::string> children;  // directories, in the order added
    unsigned minor = 0;  // device nodes
  };

  // Replaces the whole tree by the one the topology describes.
  void Build(const Topology& topology);

  // Additions after Build, for the simulated adapters that bring their
  // own nodes, texts and links.
  void AddDeviceNode(const std::string& path, Kind kind, unsigned minor);
  void AddTextFile(const std::string& path, const std::string& content);
  void AddLink(const std::string& path, const std::string& target);
  void AddWritableFile(const std::string& path, const std::string& content);
  void AddDirectory(const std::string& path);

  // The entry at path, without following a final link; null when absent.
  const Entry* Find(const std::string& path) const;
  // Follows links (also in the middle of the path) to the final entry;
  // resolved gets the path reached. Null when absent or looping.
  const Entry* Resolve(const std::string& path, std::string* resolved = nullptr) const;

  // "/a//b/./c/../d" -> "/a/b/d"; relative paths are taken from "/".
  static std::string Normalize(const std::string& path);

  // Changes with every addition, removal or rebuild: what Resolve gave
  // holds while this stays the same.
  std::uint64_t Generation() const { return m_generation; }

 private:
  Entry& AddEntry(const std::string& path, Kind kind);
  void AddFile(const std::string& path, const std::string& content, bool writable);

  // By normalized path; directories keep their children in order.
  std::unordered_map<std::string, Entry> m_entries;
  std::uint64_t m_generation = 0;
};

}  // namespace Sim
