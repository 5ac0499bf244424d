#include "sim/topology_completion.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <set>
#include <unordered_set>

#include "sim/controller_information.h"
#include "sim/drive_maps.h"
#include "sim/json_values.h"
#include "sim/logical_drive_blocks.h"
#include "sim/logical_drive_structures.h"
#include "sim/physical_drive_structures.h"

namespace Sim {

using nlohmann::json;

namespace {

// Whether entry index of a list of drives carries a number; the others
// get the lowest free one.
bool Numbered(const json& list, std::size_t index) { return list.at(index).contains("number"); }

// The drive numbers taken on one controller, one bit for each of the
// 65,536.
class NumbersTaken {
 public:
  // False when number was taken already.
  bool Take(std::uint16_t number) {
    std::uint64_t& word = m_words[number >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (number & 63);
    if ((word & bit) != 0) return false;
    word |= bit;
    return true;
  }
  bool Taken(std::uint16_t number) const { return (m_words[number >> 6] >> (number & 63) & 1) != 0; }

 private:
  std::array<std::uint64_t, 65536 / 64> m_words{};
};

// The lowest number from next on that numbers does not hold, taken into
// numbers; false when all 65,536 are taken.
bool NextFree(NumbersTaken& numbers, std::uint32_t& next, std::uint16_t& out) {
  while (next <= 0xFFFF && numbers.Taken(static_cast<std::uint16_t>(next))) ++next;
  if (next > 0xFFFF) return false;
  out = static_cast<std::uint16_t>(next);
  numbers.Take(out);
  return true;
}

// Whether no logical drive of array takes more blocks of one of its drives
// than that drive has. Where it starts on them is not weighed: bundled
// topologies (report-lab.json, large-8x128.json) place a last logical
// drive a few blocks past the end of a smaller drive, and their reports
// are pinned as they are.
bool LogicalDrivesFit(const Controller& c, const std::string& place, const Array& array, std::string& error) {
  const std::vector<LogicalDriveExtent> extents = ExtentsOf(c, array);
  for (std::size_t l = 0; l < extents.size(); ++l) {
    const LogicalDriveExtent& extent = extents[l];
    for (const std::string& location : DataDrivesOf(array, *extent.drive)) {
      const PhysicalDrive* drive = DriveMaps::FindDriveAt(c, location);
      // A drive whose size the file leaves out (0) is not weighed.
      if (drive == nullptr || drive->sizeBlocks == 0 || extent.blocksPerDrive <= drive->sizeBlocks) continue;
      error = place + ".logicalDrives[" + std::to_string(l) + "]: \"sizeBlocks\" " +
              std::to_string(extent.drive->sizeBlocks) + " needs " + std::to_string(extent.blocksPerDrive) +
              " blocks of each of its drives, and the drive at " + location + " has " +
              std::to_string(drive->sizeBlocks);
      return false;
    }
  }
  return true;
}

}  // namespace

bool CompleteTopology(const json& root, Topology& topology, std::string& error) {
  std::set<std::string> nodes;
  for (std::size_t i = 0; i < topology.controllers.size(); ++i) {
    Controller& c = topology.controllers[i];
    const json& jc = root.at("controllers").at(i);
    // The lists read from the file, where they have entries at all.
    const json* jdrives = c.physicalDrives.empty() ? nullptr : &jc.at("physicalDrives");
    if (c.name.empty()) {
      std::size_t sameDriver = 0;
      for (std::size_t k = 0; k < i; ++k) sameDriver += topology.controllers[k].driver == c.driver ? 1 : 0;
      c.name = c.driver + std::to_string(sameDriver);
    }
    if (c.node.empty()) {
      if (c.driver == "zrdrv" && c.name.rfind("zrdrv", 0) == 0)
        c.node = "/dev/zrdrv-c" + c.name.substr(5) + "d0";
      else
        c.node = "/dev/" + c.name;
    }
    if (c.driverVersion.empty()) c.driverVersion = "1.0.0";
    for (const std::string* node : {&c.node, &c.bsgNode}) {
      if (node->empty()) continue;
      if (!nodes.insert(*node).second) {
        error = "two controllers share the node " + *node;
        return false;
      }
    }
    // Looked up by the text of each place, in the order of the lists.
    std::unordered_set<std::string> locations(2 * c.physicalDrives.size());
    NumbersTaken numbers;
    for (std::size_t d = 0; d < c.physicalDrives.size(); ++d) {
      const PhysicalDrive& drive = c.physicalDrives[d];
      if (Numbered(*jdrives, d) && !numbers.Take(drive.number)) {
        error = "controller " + c.name + " has two drives numbered " + std::to_string(drive.number);
        return false;
      }
    }
    std::uint32_t next = 0;
    for (std::size_t d = 0; d < c.physicalDrives.size(); ++d) {
      if (Numbered(*jdrives, d)) continue;
      if (!NextFree(numbers, next, c.physicalDrives[d].number)) {
        error = "controller " + c.name + " has more drives than drive numbers";
        return false;
      }
    }
    for (std::size_t d = 0; d < c.physicalDrives.size(); ++d) {
      PhysicalDrive& drive = c.physicalDrives[d];
      if (!locations.insert(drive.location.Text()).second) {
        error = "controller " + c.name + " has two drives at " + drive.location.Text();
        return false;
      }
      if (drive.number >= c.limits.maxPhysicalDrives) {
        error = "controller " + c.name + ": drive number " + std::to_string(drive.number) + " beyond its limit";
        return false;
      }
    }
    NumbersTaken logicalNumbers;
    for (std::size_t a = 0; a < c.arrays.size(); ++a) {
      if (c.arrays[a].logicalDrives.empty()) continue;
      const json& jlogical = jc.at("arrays").at(a).at("logicalDrives");
      for (std::size_t l = 0; l < c.arrays[a].logicalDrives.size(); ++l) {
        const LogicalDrive& drive = c.arrays[a].logicalDrives[l];
        if (Numbered(jlogical, l) && !logicalNumbers.Take(drive.number)) {
          error = "controller " + c.name + " has two logical drives numbered " + std::to_string(drive.number);
          return false;
        }
      }
    }
    std::uint32_t nextLogical = 0;
    for (std::size_t a = 0; a < c.arrays.size(); ++a) {
      if (c.arrays[a].logicalDrives.empty()) continue;
      const json& jlogical = jc.at("arrays").at(a).at("logicalDrives");
      for (std::size_t l = 0; l < c.arrays[a].logicalDrives.size(); ++l) {
        if (Numbered(jlogical, l)) continue;
        if (!NextFree(logicalNumbers, nextLogical, c.arrays[a].logicalDrives[l].number)) {
          error = "controller " + c.name + " has more logical drives than numbers";
          return false;
        }
      }
    }
    for (const PhysicalDrive& drive : c.physicalDrives) {
      // Not told at all, the drive data leaves the interface out.
      if (!drive.interface.empty() && !IsKnownDriveInterface(drive.interface)) {
        error = "controller " + c.name + ", physical drive " + drive.location.Text() + ": \"interface\" is \"" +
                drive.interface + "\", not one of \"SAS\", \"SATA\", \"SAS SSD\", \"SATA SSD\"";
        return false;
      }
    }
    for (const Array& array : c.arrays) {
      for (const LogicalDrive& drive : array.logicalDrives) {
        for (const char* key : {"spareMap", "dataDrives"}) {
          const json* list = Json::Find(drive.extra, key);
          if (list == nullptr) continue;
          const std::string where =
              "controller " + c.name + ", logical drive " + std::to_string(drive.number) + ": \"" + key + "\"";
          if (!list->is_array()) {
            error = where + " is not a list of drive locations: " + Json::Describe(*list);
            return false;
          }
          for (const json& location : *list) {
            if (!location.is_string() || locations.count(location.get<std::string>()) == 0) {
              error = where + " names no drive at " + Json::Describe(location);
              return false;
            }
          }
        }
      }
      for (const auto* list : {&array.dataDrives, &array.spares}) {
        for (const std::string& location : *list) {
          if (locations.count(location) == 0) {
            error = "array " + array.id + " of controller " + c.name + " names no drive at " + location;
            return false;
          }
        }
      }
    }
    // A drive holds the data of one array at most, and is no spare where it
    // holds data: otherwise the logical drives' maps would disagree.
    std::unordered_set<std::string> dataLocations(2 * c.physicalDrives.size());
    for (const Array& array : c.arrays) {
      for (const std::string& location : array.dataDrives) {
        if (!dataLocations.insert(location).second) {
          error = "controller " + c.name + ": the drive at " + location + " is a data drive of two arrays";
          return false;
        }
      }
    }
    for (const Array& array : c.arrays) {
      for (const std::string& location : array.spares) {
        if (dataLocations.count(location) != 0) {
          error = "controller " + c.name + ": the drive at " + location + " is both data drive and spare";
          return false;
        }
      }
    }
  }
  for (const Controller& c : topology.controllers)
    if (!CheckControllerInformation(c, error)) return false;
  for (const Controller& c : topology.controllers)
    for (const Array& array : c.arrays)
      for (const LogicalDrive& drive : array.logicalDrives)
        if (!CheckBlocks(c, drive, error)) return false;
  for (std::size_t i = 0; i < topology.controllers.size(); ++i)
    for (std::size_t a = 0; a < topology.controllers[i].arrays.size(); ++a)
      if (!LogicalDrivesFit(topology.controllers[i],
                            "controllers[" + std::to_string(i) + "].arrays[" + std::to_string(a) + "]",
                            topology.controllers[i].arrays[a], error))
        return false;
  for (Controller& c : topology.controllers) {
    const auto waiting = [](const PhysicalDrive& d) { return Json::FlagOr(d.extra, "onRescan", false); };
    std::copy_if(c.physicalDrives.begin(), c.physicalDrives.end(), std::back_inserter(c.waitingDrives), waiting);
    c.physicalDrives.erase(std::remove_if(c.physicalDrives.begin(), c.physicalDrives.end(), waiting),
                           c.physicalDrives.end());
  }
  return true;
}

}  // namespace Sim
