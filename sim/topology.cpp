#include "sim/topology.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <set>
#include <string_view>
#include <unordered_set>

#include "sim/controller_information.h"
#include "sim/hex_text.h"
#include "sim/json_values.h"
#include "sim/logical_drive_blocks.h"
#include "sim/logical_drive_structures.h"
#include "sim/physical_drive_structures.h"
#include "sim/topology_shape.h"
#include "sim/topology_text.h"
#include "sim/topology_write.h"

namespace Sim {

using nlohmann::json;

namespace {

// Largest topology file read; real ones are a few kilobytes.
constexpr off_t kMaxFileSize = 16 * 1024 * 1024;

using Json::ReadFlag;
using Json::ReadTexts;

// The keys a reader takes from an object, in one pass over its members
// (Json::SplitMembers); the rest is kept for writing back.
template <std::size_t N>
struct Fields {
  explicit Fields(const json& object, const std::array<std::string_view, N>& known, json& rest) {
    Json::SplitMembers(object, known.data(), N, at.data(), rest);
  }
  std::array<const json*, N> at;
};

constexpr std::array<std::string_view, 10> kPhysicalDriveKeys = {
    "location", "number", "serialNumber", "model", "firmwareVersion",
    "interface", "sizeBlocks", "blockSize", "rotationalSpeed", "failed"};

bool ReadPhysicalDrive(const json& j, PhysicalDrive& drive, std::string& error) {
  const Fields f(j, kPhysicalDriveKeys, drive.extra);
  std::string location;
  if (!Json::ReadTextValue(f.at[0], "location", location, error)) return false;
  if (!DriveLocation::Parse(location, drive.location)) {
    error = "a physical drive needs a \"location\" port:box:bay, not \"" + location + "\"";
    return false;
  }
  return Json::ReadValue(f.at[1], "number", drive.number, error) &&
         Json::ReadTextValue(f.at[2], "serialNumber", drive.serialNumber, error) &&
         Json::ReadTextValue(f.at[3], "model", drive.model, error) &&
         Json::ReadTextValue(f.at[4], "firmwareVersion", drive.firmwareVersion, error) &&
         Json::ReadTextValue(f.at[5], "interface", drive.interface, error) &&
         Json::ReadValue(f.at[6], "sizeBlocks", drive.sizeBlocks, error) &&
         Json::ReadValue(f.at[7], "blockSize", drive.blockSize, error) &&
         Json::ReadValue(f.at[8], "rotationalSpeed", drive.rotationalSpeed, error) &&
         Json::ReadFlagValue(f.at[9], "failed", drive.failed, error);
}

constexpr std::array<std::string_view, 8> kLogicalDriveKeys = {
    "number", "raidLevel", "sizeBlocks", "name", "stripeSize", "status", "parityGroups", "dataOffset"};

bool ReadLogicalDrive(const json& j, LogicalDrive& drive, std::string& error) {
  const Fields f(j, kLogicalDriveKeys, drive.extra);
  if (!Json::ReadValue(f.at[0], "number", drive.number, error) ||
      !Json::ReadTextValue(f.at[1], "raidLevel", drive.raidLevel, error) ||
      !Json::ReadValue(f.at[2], "sizeBlocks", drive.sizeBlocks, error) ||
      !Json::ReadTextValue(f.at[3], "name", drive.name, error) ||
      !Json::ReadValue(f.at[4], "stripeSize", drive.stripeSize, error) ||
      !Json::ReadValue(f.at[5], "status", drive.status, error) ||
      !Json::ReadValue(f.at[6], "parityGroups", drive.parityGroups, error))
    return false;
  if (drive.stripeSize == 0) {
    error = "a logical drive's \"stripeSize\" must not be 0";
    return false;
  }
  for (const char* key : {kSectorsPerTrackKey, kHeadsKey}) {
    std::uint8_t value = 1;
    if (!Json::Read(drive.extra, key, value, error)) return false;
    if (value == 0) {
      error = std::string("a logical drive's \"") + key + "\" must not be 0";
      return false;
    }
  }
  if (f.at[7] != nullptr) {
    std::uint64_t offset = 0;
    if (!Json::ReadValue(f.at[7], "dataOffset", offset, error)) return false;
    drive.dataOffset = offset;
  }
  return true;
}

bool ReadArray(const json& j, Array& array, std::string& error) {
  array.extra = Json::Remaining(j, {"id", "dataDrives", "spares", "logicalDrives"});
  return Json::ReadText(j, "id", array.id, error) && ReadTexts(j, "dataDrives", array.dataDrives, error) &&
         ReadTexts(j, "spares", array.spares, error) &&
         Json::ReadObjectList(j, "logicalDrives", array.logicalDrives, error, ReadLogicalDrive);
}

constexpr std::array<std::string_view, 6> kEnclosureKeys = {"port", "box", "bays", "vendor", "product",
                                                             "serialNumber"};

bool ReadEnclosure(const json& j, Enclosure& enclosure, std::string& error) {
  const Fields f(j, kEnclosureKeys, enclosure.extra);
  return Json::ReadTextValue(f.at[0], "port", enclosure.port, error) &&
         Json::ReadValue(f.at[1], "box", enclosure.box, error) &&
         Json::ReadValue(f.at[2], "bays", enclosure.bays, error) &&
         Json::ReadTextValue(f.at[3], "vendor", enclosure.vendor, error) &&
         Json::ReadTextValue(f.at[4], "product", enclosure.product, error) &&
         Json::ReadTextValue(f.at[5], "serialNumber", enclosure.serialNumber, error);
}

// Reads the entries of a "faults" list, each error naming its entry.
class FaultReader {
 public:
  bool operator()(const json& j, Fault& fault, std::string& error) {
    if (FaultFromJson(j, fault, error)) {
      ++m_entry;
      return true;
    }
    error = "\"faults\" entry " + std::to_string(m_entry) + ": " + error;
    return false;
  }

 private:
  std::size_t m_entry = 0;
};

bool ReadController(const json& j, Controller& c, std::string& error) {
  c.extra = Json::Remaining(j, {"driver", "name", "node", "bsgNode", "model", "productId", "slot", "serialNumber",
                          "firmwareVersion", "firmwareBuild", "driverVersion", "pciIds", "pciLocation", "boardId",
                          "limits", "driverText", "arrays", "physicalDrives", "enclosures", "faults"});
  if (!Json::ReadText(j, "driver", c.driver, error) || !Json::ReadText(j, "name", c.name, error) ||
      !Json::ReadText(j, "node", c.node, error) || !Json::ReadText(j, "bsgNode", c.bsgNode, error) ||
      !Json::ReadText(j, "model", c.model, error) || !Json::ReadText(j, "productId", c.productId, error) ||
      !Json::Read(j, "slot", c.slot, error) || !Json::ReadText(j, "serialNumber", c.serialNumber, error) ||
      !Json::ReadText(j, "firmwareVersion", c.firmwareVersion, error) ||
      !Json::Read(j, "firmwareBuild", c.firmwareBuild, error) ||
      !Json::ReadText(j, "driverVersion", c.driverVersion, error))
    return false;
  if (c.driver.empty()) {
    error = "a controller needs its \"driver\"";
    return false;
  }
  const json* section = nullptr;
  if (!Json::ReadObject(j, "pciIds", section, error)) return false;
  if (section != nullptr) {
    const json& ids = *section;
    if (!Json::Read(ids, "vendor", c.pciIds.vendor, error) || !Json::Read(ids, "device", c.pciIds.device, error) ||
        !Json::Read(ids, "subsystemVendor", c.pciIds.subsystemVendor, error) ||
        !Json::Read(ids, "subsystemDevice", c.pciIds.subsystemDevice, error))
      return false;
  }
  if (!Json::ReadObject(j, "pciLocation", section, error)) return false;
  if (section != nullptr) {
    const json& at = *section;
    if (!Json::Read(at, "domain", c.pciLocation.domain, error) || !Json::Read(at, "bus", c.pciLocation.bus, error) ||
        !Json::Read(at, "device", c.pciLocation.device, error) ||
        !Json::Read(at, "function", c.pciLocation.function, error))
      return false;
    if (c.pciLocation.device > 31 || c.pciLocation.function > 7) {
      error = "\"pciLocation\" device must be 0..31 and function 0..7";
      return false;
    }
  }
  if (j.contains("boardId")) {
    std::uint32_t boardId = 0;
    if (!Json::Read(j, "boardId", boardId, error)) return false;
    c.boardIdOverride = boardId;
  }
  if (!Json::ReadObject(j, "limits", section, error)) return false;
  if (section != nullptr) {
    const json& l = *section;
    if (!Json::Read(l, "maxLogicalDrives", c.limits.maxLogicalDrives, error) ||
        !Json::Read(l, "maxPhysicalDrives", c.limits.maxPhysicalDrives, error) ||
        !Json::Read(l, "maxDrivesPerLogicalDrive", c.limits.maxDrivesPerLogicalDrive, error) ||
        !Json::Read(l, "identifyLength", c.limits.identifyLength, error))
      return false;
    if (c.limits.identifyLength < 200 || c.limits.identifyLength > 65536) {
      error = "\"identifyLength\" must be 200..65536";
      return false;
    }
  }
  if (j.contains("driverText")) {
    std::string text;
    if (!Json::ReadText(j, "driverText", text, error)) return false;
    c.driverText = text;
  }
  return Json::ReadObjectList(j, "physicalDrives", c.physicalDrives, error, ReadPhysicalDrive) &&
         Json::ReadObjectList(j, "arrays", c.arrays, error, ReadArray) &&
         Json::ReadObjectList(j, "enclosures", c.enclosures, error, ReadEnclosure) &&
         Json::ReadObjectList(j, "faults", c.faults, error, FaultReader());
}

bool ReadExtraFile(const json& j, ExtraFile& file, std::string& error) {
  file.extra = Json::Remaining(j, {"path", "content", "writable"});
  if (!Json::ReadText(j, "path", file.path, error) || !Json::ReadText(j, "content", file.content, error)) return false;
  if (!ReadFlag(j, "writable", file.writable, error)) return false;
  if (file.path.empty() || file.path[0] != '/') {
    error = "a file needs an absolute \"path\"";
    return false;
  }
  return true;
}

bool ReadLink(const json& j, SymbolicLink& link, std::string& error) {
  if (!Json::ReadText(j, "path", link.path, error) || !Json::ReadText(j, "target", link.target, error)) return false;
  if (link.path.empty() || link.path[0] != '/' || link.target.empty()) {
    error = "a link needs an absolute \"path\" and a \"target\"";
    return false;
  }
  return true;
}

bool ReadMemory(const json& j, MemoryRegion& region, std::string& error) {
  std::string hex;
  if (!Json::Read(j, "address", region.address, error) || !Json::ReadText(j, "bytes", hex, error)) return false;
  if (hex.size() % 2 != 0) {
    error = "\"bytes\" of a memory region wants pairs of hex digits";
    return false;
  }
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    std::uint64_t value = 0;
    if (!Json::ToUnsigned(json("0x" + hex.substr(i, 2)), value)) {
      error = "\"bytes\" of a memory region wants hex digits";
      return false;
    }
    region.bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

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

// Fills in what the topology may leave out and checks what it must not
// get wrong; run once after reading root into topology.
bool Complete(const json& root, Topology& topology, std::string& error) {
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
  for (Controller& c : topology.controllers) {
    const auto waiting = [](const PhysicalDrive& d) { return Json::FlagOr(d.extra, "onRescan", false); };
    std::copy_if(c.physicalDrives.begin(), c.physicalDrives.end(), std::back_inserter(c.waitingDrives), waiting);
    c.physicalDrives.erase(std::remove_if(c.physicalDrives.begin(), c.physicalDrives.end(), waiting),
                           c.physicalDrives.end());
  }
  return true;
}

// The list of write(item) for every item, the counterpart of Json::ReadObjectList.
template <typename T, typename Writer>
json WriteList(const std::vector<T>& items, Writer write) {
  json list = json::array();
  for (const T& item : items) list.push_back(write(item));
  return list;
}

json WritePhysicalDrive(const PhysicalDrive& d) {
  json jd = d.extra;
  jd["location"] = d.location.Text();
  jd["number"] = d.number;
  jd["serialNumber"] = d.serialNumber;
  jd["model"] = d.model;
  jd["firmwareVersion"] = d.firmwareVersion;
  jd["interface"] = d.interface;
  jd["sizeBlocks"] = d.sizeBlocks;
  jd["blockSize"] = d.blockSize;
  if (d.rotationalSpeed != 0) jd["rotationalSpeed"] = d.rotationalSpeed;
  if (d.failed) jd["failed"] = true;
  return jd;
}

json WriteLogicalDrive(const LogicalDrive& ld) {
  json jl = ld.extra;
  jl["number"] = ld.number;
  jl["raidLevel"] = ld.raidLevel;
  jl["sizeBlocks"] = ld.sizeBlocks;
  if (!ld.name.empty()) jl["name"] = ld.name;
  jl["stripeSize"] = ld.stripeSize;
  if (ld.status != 0) jl["status"] = ld.status;
  if (ld.parityGroups != 0) jl["parityGroups"] = ld.parityGroups;
  if (ld.dataOffset) jl["dataOffset"] = *ld.dataOffset;
  return jl;
}

json WriteArray(const Array& a) {
  json ja = a.extra;
  ja["id"] = a.id;
  ja["dataDrives"] = a.dataDrives;
  ja["spares"] = a.spares;
  ja["logicalDrives"] = WriteList(a.logicalDrives, WriteLogicalDrive);
  return ja;
}

json WriteEnclosure(const Enclosure& e) {
  json je = e.extra;
  je["port"] = e.port;
  je["box"] = e.box;
  je["bays"] = e.bays;
  je["vendor"] = e.vendor;
  je["product"] = e.product;
  je["serialNumber"] = e.serialNumber;
  return je;
}

json WriteExtraFile(const ExtraFile& f) {
  json jf = f.extra;
  jf["path"] = f.path;
  jf["content"] = f.content;
  if (f.writable) jf["writable"] = true;
  return jf;
}

json WriteLink(const SymbolicLink& l) { return {{"path", l.path}, {"target", l.target}}; }

json WriteMemory(const MemoryRegion& m) { return {{"address", Json::Hex(m.address, 5)}, {"bytes", HexText(m.bytes)}}; }

json WriteController(const Controller& c) {
  json j = c.extra;
  j["driver"] = c.driver;
  j["name"] = c.name;
  j["node"] = c.node;
  if (!c.bsgNode.empty()) j["bsgNode"] = c.bsgNode;
  j["model"] = c.model;
  if (!c.productId.empty()) j["productId"] = c.productId;
  j["slot"] = c.slot;
  j["serialNumber"] = c.serialNumber;
  j["firmwareVersion"] = c.firmwareVersion;
  j["firmwareBuild"] = c.firmwareBuild;
  j["driverVersion"] = c.driverVersion;
  j["pciIds"] = {{"vendor", Json::Hex(c.pciIds.vendor, 4)},
                 {"device", Json::Hex(c.pciIds.device, 4)},
                 {"subsystemVendor", Json::Hex(c.pciIds.subsystemVendor, 4)},
                 {"subsystemDevice", Json::Hex(c.pciIds.subsystemDevice, 4)}};
  j["pciLocation"] = {{"domain", c.pciLocation.domain},
                      {"bus", c.pciLocation.bus},
                      {"device", c.pciLocation.device},
                      {"function", c.pciLocation.function}};
  if (c.boardIdOverride) j["boardId"] = Json::Hex(*c.boardIdOverride, 8);
  j["limits"] = {{"maxLogicalDrives", c.limits.maxLogicalDrives},
                 {"maxPhysicalDrives", c.limits.maxPhysicalDrives},
                 {"maxDrivesPerLogicalDrive", c.limits.maxDrivesPerLogicalDrive},
                 {"identifyLength", c.limits.identifyLength}};
  if (c.driverText) j["driverText"] = *c.driverText;
  j["physicalDrives"] = WriteList(c.physicalDrives, WritePhysicalDrive);
  for (const PhysicalDrive& d : c.waitingDrives) j["physicalDrives"].push_back(WritePhysicalDrive(d));
  j["arrays"] = WriteList(c.arrays, WriteArray);
  j["enclosures"] = WriteList(c.enclosures, WriteEnclosure);
  if (!c.faults.empty()) j["faults"] = WriteList(c.faults, FaultToJson);
  return j;
}

}  // namespace

std::string DriveLocation::Text() const { return port + ":" + std::to_string(box) + ":" + std::to_string(bay); }

bool DriveLocation::Parse(const std::string& text, DriveLocation& location) {
  const std::size_t first = text.find(':');
  if (first == std::string::npos || first == 0) return false;
  const std::size_t second = text.find(':', first + 1);
  if (second == std::string::npos) return false;
  std::uint64_t box = 0;
  std::uint64_t bay = 0;
  const std::string_view view(text);
  if (!Json::TextToUnsigned(view.substr(first + 1, second - first - 1), box) ||
      !Json::TextToUnsigned(view.substr(second + 1), bay) || box > 0xFFFF || bay > 0xFFFF)
    return false;
  location.port.assign(text, 0, first);
  location.box = static_cast<std::uint32_t>(box);
  location.bay = static_cast<std::uint32_t>(bay);
  return true;
}

std::uint32_t Controller::BoardId() const {
  if (boardIdOverride) return *boardIdOverride;
  return (static_cast<std::uint32_t>(pciIds.subsystemDevice) << 16) | pciIds.subsystemVendor;
}

std::size_t Controller::LogicalDriveCount() const {
  std::size_t count = 0;
  for (const Array& array : arrays) count += array.logicalDrives.size();
  return count;
}

std::uint32_t Controller::PackedDriverVersion() const {
  unsigned parts[3] = {0, 0, 0};
  std::size_t part = 0;
  for (char c : driverVersion) {
    if (c >= '0' && c <= '9') {
      parts[part] = parts[part] * 10 + static_cast<unsigned>(c - '0');
    } else if (c == '.' && part < 2) {
      ++part;
    } else {
      break;  // "-1" and the like are not part of the packed form
    }
  }
  return ((parts[0] & 0xFFFF) << 16) | ((parts[1] & 0xFF) << 8) | (parts[2] & 0xFF);
}

bool ParseTopology(const std::string& text, Topology& topology, std::string& error) {
  topology = Topology{};
  json root;
  if (!Json::Parse(text, root, error) || !root.is_object()) {
    if (error.empty())
      error = "the topology is not a JSON object nested at most " + std::to_string(Json::kMaxDepth) + " deep";
    return false;
  }
  topology.extra = Json::Remaining(root, {"name", "description", "controllers", "files", "links", "physicalMemory",
                                    "libraries", "faults", "systemRom", "removableMedia"});
  if (!Json::ReadText(root, "name", topology.name, error) ||
      !Json::ReadText(root, "description", topology.description, error) ||
      !Json::ReadObjectList(root, "controllers", topology.controllers, error, ReadController) ||
      !Json::ReadObjectList(root, "files", topology.files, error, ReadExtraFile) ||
      !Json::ReadObjectList(root, "links", topology.links, error, ReadLink) ||
      !Json::ReadObjectList(root, "physicalMemory", topology.physicalMemory, error, ReadMemory) ||
      !ReadTexts(root, "libraries", topology.libraries, error) ||
      !Json::ReadObjectList(root, "faults", topology.faults, error, FaultReader()))
    return false;
  const json* rom = nullptr;
  const json* media = nullptr;
  if (!Json::ReadObject(root, "systemRom", rom, error) || !Json::ReadObject(root, "removableMedia", media, error))
    return false;
  if (rom != nullptr && !ReadSystemRom(*rom, topology.systemRom.emplace(), error)) return false;
  if (media != nullptr && !ReadRemovableMedia(*media, topology.removableMedia.emplace(), error)) return false;
  for (const Fault& fault : topology.faults) {
    if (fault.node.empty()) {
      error = "a fault outside a controller must name its \"node\"";
      return false;
    }
  }
  return Complete(root, topology, error);
}

namespace {

json TopologyJson(const Topology& topology) {
  json root = topology.extra;
  root["name"] = topology.name;
  if (!topology.description.empty()) root["description"] = topology.description;
  root["controllers"] = WriteList(topology.controllers, WriteController);
  if (!topology.files.empty()) root["files"] = WriteList(topology.files, WriteExtraFile);
  if (!topology.links.empty()) root["links"] = WriteList(topology.links, WriteLink);
  if (!topology.physicalMemory.empty()) root["physicalMemory"] = WriteList(topology.physicalMemory, WriteMemory);
  if (!topology.libraries.empty()) root["libraries"] = topology.libraries;
  if (!topology.faults.empty()) root["faults"] = WriteList(topology.faults, FaultToJson);
  if (topology.systemRom) root["systemRom"] = WriteSystemRom(*topology.systemRom);
  if (topology.removableMedia) root["removableMedia"] = WriteRemovableMedia(*topology.removableMedia);
  return root;
}

}  // namespace

nlohmann::json TopologyToJson(const Topology& topology) { return TopologyJson(topology); }

namespace {

using nlohmann::ordered_json;

// A list of object under key; null where there is none.
template <typename J>
J* ListAt(J& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  return found != object.end() && found->is_array() ? &*found : nullptr;
}

// Calls visit(shaped list, wanted list, got list) for each list of drives
// that get numbers (a controller's physical drives, an array's logical
// drives) found in all three forms at the same places.
template <typename Visit>
void ForEachDriveList(ordered_json& shaped, const json& wanted, const json& got, const Visit& visit) {
  ordered_json* controllers = ListAt(shaped, "controllers");
  const json* wantedControllers = ListAt(wanted, "controllers");
  const json* gotControllers = ListAt(got, "controllers");
  if (controllers == nullptr || wantedControllers == nullptr || gotControllers == nullptr ||
      controllers->size() != wantedControllers->size() || controllers->size() != gotControllers->size())
    return;
  const auto visitList = [&visit](ordered_json& in, const json& w, const json& g, const char* key) {
    ordered_json* list = ListAt(in, key);
    const json* wantedList = ListAt(w, key);
    const json* gotList = ListAt(g, key);
    if (list != nullptr && wantedList != nullptr && gotList != nullptr && list->size() == wantedList->size() &&
        list->size() == gotList->size())
      visit(*list, *wantedList, *gotList);
  };
  for (std::size_t i = 0; i < controllers->size(); ++i) {
    ordered_json& controller = (*controllers)[i];
    visitList(controller, (*wantedControllers)[i], (*gotControllers)[i], "physicalDrives");
    ordered_json* arrays = ListAt(controller, "arrays");
    const json* wantedArrays = ListAt((*wantedControllers)[i], "arrays");
    const json* gotArrays = ListAt((*gotControllers)[i], "arrays");
    if (arrays == nullptr || wantedArrays == nullptr || gotArrays == nullptr || arrays->size() != wantedArrays->size() ||
        arrays->size() != gotArrays->size())
      continue;
    for (std::size_t a = 0; a < arrays->size(); ++a)
      visitList((*arrays)[a], (*wantedArrays)[a], (*gotArrays)[a], "logicalDrives");
  }
}

// A drive number the file leaves to the loader (the lowest free one) is
// written once the saved text would give the drive another number: a
// deleted logical drive must not renumber those after it.
void PinDerivedNumbers(ordered_json& shaped, const json& now) {
  bool derived = false;
  ForEachDriveList(shaped, now, now, [&derived](const ordered_json& drives, const json&, const json&) {
    for (const ordered_json& drive : drives) derived = derived || (drive.is_object() && !drive.contains("number"));
  });
  // Each round pins the numbers that moved; pinning one can move another
  // left to the loader.
  for (int round = 0; derived && round < 8; ++round) {
    Topology again;
    std::string error;
    if (!ParseTopology(shaped.dump(), again, error)) return;
    const json reread = TopologyJson(again);
    bool pinned = false;
    ForEachDriveList(shaped, now, reread, [&pinned](ordered_json& drives, const json& wanted, const json& got) {
      for (std::size_t k = 0; k < drives.size(); ++k) {
        const auto want = wanted[k].find("number");
        if (!drives[k].is_object() || drives[k].contains("number") || want == wanted[k].end() ||
            !want->is_number_unsigned() || *want == got[k].value("number", json()))
          continue;
        drives[k]["number"] = want->get<std::uint64_t>();
        pinned = true;
      }
    });
    if (!pinned) return;
  }
}

// A data offset the file leaves to the loader (right behind the array's
// logical drive before it) stays out while the drive still lies there:
// the controller holds every drive's offset once one of them changed, and
// only those that moved need writing.
void DropDerivedOffsets(ordered_json& shaped, const Topology& asRead, const Topology& now) {
  ordered_json* controllers = ListAt(shaped, "controllers");
  if (controllers == nullptr || controllers->size() != now.controllers.size()) return;
  for (std::size_t c = 0; c < now.controllers.size(); ++c) {
    const Controller& controller = now.controllers[c];
    ordered_json* arrays = ListAt((*controllers)[c], "arrays");
    if (arrays == nullptr || arrays->size() != controller.arrays.size()) continue;
    for (std::size_t a = 0; a < controller.arrays.size(); ++a) {
      const Array& array = controller.arrays[a];
      ordered_json* drives = ListAt((*arrays)[a], "logicalDrives");
      if (drives == nullptr || drives->size() != array.logicalDrives.size() ||
          (*arrays)[a].value("id", std::string()) != array.id)
        continue;
      const Array* read = nullptr;
      if (c < asRead.controllers.size())
        for (const Array& each : asRead.controllers[c].arrays)
          if (each.id == array.id) read = &each;
      const std::vector<LogicalDriveExtent> extents = ExtentsOf(controller, array);
      std::uint64_t behind = 0;  // where the drive before ends
      for (std::size_t k = 0; k < extents.size(); ++k) {
        const LogicalDrive& drive = array.logicalDrives[k];
        ordered_json& entry = (*drives)[k];
        std::uint64_t number = 0;
        const auto ownNumber = entry.find("number");
        const bool sameDrive = entry.is_object() && (ownNumber == entry.end() ||
                                                     (Json::ToUnsigned(*ownNumber, number) && number == drive.number));
        bool fileHeld = false;
        if (read != nullptr)
          for (const LogicalDrive& before : read->logicalDrives)
            if (before.number == drive.number) fileHeld = before.dataOffset.has_value();
        if (sameDrive && !fileHeld && extents[k].dataOffset == behind) entry.erase("dataOffset");
        behind = extents[k].dataOffset + extents[k].blocksPerDrive;
      }
    }
  }
}

}  // namespace

std::string TopologyFileText(const Topology& topology) {
  const json now = TopologyJson(topology);
  if (topology.sourceText == nullptr) return now.dump(2) + "\n";
  const std::string& source = *topology.sourceText;
  Topology asRead;
  std::string error;
  nlohmann::ordered_json file = nlohmann::ordered_json::parse(source, nullptr, false);
  if (file.is_discarded() || !ParseTopology(source, asRead, error)) return now.dump(2) + "\n";
  nlohmann::ordered_json shaped = KeepFileShape(file, TopologyJson(asRead), now);
  DropDerivedOffsets(shaped, asRead, topology);
  if (shaped == file) return source;
  PinDerivedNumbers(shaped, now);
  return EditTopologyText(source, file, shaped);
}

std::string SerializeTopology(const Topology& topology) { return TopologyJson(topology).dump(2) + "\n"; }

bool ReadTopologyText(int fd, const std::string& path, std::string& text, std::string& error) {
  struct stat info {};
  std::string fault;
  text.clear();
  bool ok = fstat(fd, &info) == 0;
  if (ok && !S_ISREG(info.st_mode)) {
    fault = "the topology file " + path + " is not a regular file";
  } else if (ok && info.st_size > kMaxFileSize) {
    fault = "the topology file " + path + " is larger than " + std::to_string(kMaxFileSize) + " bytes";
  } else if (ok) {
    // Read straight into the text, sized for the whole file and one byte
    // more, so that a file that keeps its size takes one read and the one
    // that finds its end.
    constexpr std::size_t kGrowth = 65536;
    std::size_t have = 0;
    text.resize(static_cast<std::size_t>(info.st_size) + 1);
    for (;;) {
      if (have == text.size()) text.resize(have + kGrowth);
      const ssize_t n = pread(fd, text.data() + have, text.size() - have, static_cast<off_t>(have));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      have += static_cast<std::size_t>(n);
      if (have > static_cast<std::size_t>(kMaxFileSize)) {
        fault = "the topology file " + path + " is larger than " + std::to_string(kMaxFileSize) + " bytes";
        break;
      }
    }
    text.resize(have);
    if (!ok) fault = "cannot read the topology file " + path + ": " + std::strerror(errno);
  } else {
    fault = "cannot read the topology file " + path + ": " + std::strerror(errno);
  }
  if (fault.empty()) return true;
  error = fault;
  return false;
}

bool LoadTopologyFile(const std::string& path, Topology& topology, std::string& error) {
  // Non-blocking, so that a FIFO nobody writes to cannot hold the open;
  // only a regular file of a sane size is read.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = "cannot read the topology file " + path + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  const bool read = ReadTopologyText(fd, path, text, error);
  close(fd);
  if (!read) return false;
  if (!ParseTopology(text, topology, error)) {
    error = path + ": " + error;
    return false;
  }
  topology.sourceText = std::make_shared<const std::string>(std::move(text));
  return true;
}

bool SaveTopologyFile(const std::string& path, const Topology& topology, std::string& error) {
  return WriteTopologyText(path, TopologyFileText(topology), error);
}

}  // namespace Sim
