// Reading a topology from its JSON text (ParseTopology, sim/topology.h):
// each object's keys into its fields, the rest kept in its extra.
#include <array>
#include <string_view>

#include "sim/json_values.h"
#include "sim/logical_drive_structures.h"
#include "sim/physical_drive_structures.h"
#include "sim/raid_geometry.h"
#include "sim/topology.h"
#include "sim/topology_completion.h"

namespace Sim {

using nlohmann::json;

namespace {

using Json::ReadFlag;
using Json::ReadTexts;

// The keys a reader takes from an object, in one pass over its members
// (Json::SplitMembers); the rest is kept for writing back.
template <std::size_t N>
struct Fields {
  // The array at has no initial value, so the readers rely on SplitMembers to fill each slot, with
  // null for a key the object lacks.
  explicit Fields(const json& object, const std::array<std::string_view, N>& known, json& rest) {
    Json::SplitMembers(object, known.data(), N, at.data(), rest);
  }
  // Slot i belongs to known[i]. The slots are pointers, not copies, so the object must outlive
  // them.
  std::array<const json*, N> at;
};

// ReadPhysicalDrive picks values by position, "interface" being at[5], so a key put in the middle
// shifts the index of those behind it. New keys are easiest added at the end.
constexpr std::array<std::string_view, 10> kPhysicalDriveKeys = {
    "location", "number", "serialNumber", "model", "firmwareVersion",
    "interface", "sizeBlocks", "blockSize", "rotationalSpeed", "failed"};

// Stops at the first value that does not read, which may leave the drive partly filled; the caller
// must go by the result.
bool ReadPhysicalDrive(const json& j, PhysicalDrive& drive, std::string& error) {
  const Fields f(j, kPhysicalDriveKeys, drive.extra);
  std::string location;
  if (!Json::ReadTextValue(f.at[0], "location", location, error)) return false;
  if (!DriveLocation::Parse(location, drive.location)) {
    error = "a physical drive needs a \"location\" port:box:bay, not \"" + location + "\"";
    return false;
  }
  // The chain runs left to right, so error describes the first fault. The block size is checked
  // right after its read, before the keys behind it are looked at.
  return Json::ReadValue(f.at[1], "number", drive.number, error) &&
         Json::ReadTextValue(f.at[2], "serialNumber", drive.serialNumber, error) &&
         Json::ReadTextValue(f.at[3], "model", drive.model, error) &&
         Json::ReadTextValue(f.at[4], "firmwareVersion", drive.firmwareVersion, error) &&
         Json::ReadTextValue(f.at[5], "interface", drive.interface, error) &&
         Json::ReadValue(f.at[6], "sizeBlocks", drive.sizeBlocks, error) &&
         Json::ReadValue(f.at[7], "blockSize", drive.blockSize, error) && CheckDriveBlockSize(drive.blockSize, error) &&
         Json::ReadValue(f.at[8], "rotationalSpeed", drive.rotationalSpeed, error) &&
         Json::ReadFlagValue(f.at[9], "failed", drive.failed, error);
}

// As with the physical drive, the position of a key here is its index in ReadLogicalDrive;
// "dataOffset" is at[7].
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
  // Left out, a logical drive has no RAID level the controller reports.
  if (!drive.raidLevel.empty() && !IsRaidLevel(drive.raidLevel)) {
    error = "\"raidLevel\" is \"" + drive.raidLevel + "\", not one of " + kRaidLevelWords;
    return false;
  }
  // The controller keeps a label of up to 64 bytes, up to its first NUL.
  if (drive.name.size() > kLogicalDriveNameWidth) {
    // The length is in bytes, not characters: 40 characters of two bytes each make 80 and are
    // refused.
    error = "\"name\" is " + std::to_string(drive.name.size()) + " bytes long, more than the " +
            std::to_string(kLogicalDriveNameWidth) + " of a logical drive's label";
    return false;
  }
  // A JSON text can hold a NUL as an escape and std::string keeps it, so the length check alone
  // would let one through.
  if (drive.name.find('\0') != std::string::npos) {
    error = "\"name\" holds a NUL, which ends a logical drive's label";
    return false;
  }
  // Tests the field itself, whether its value came from the file or from the field's default.
  if (drive.stripeSize == 0) {
    error = "a logical drive's \"stripeSize\" must not be 0";
    return false;
  }
  // These two keys have no field of their own: they stay in extra, from where they are written
  // back, and are only checked here, so the value read is thrown away. It starts at 1 so that a
  // drive without the key passes the test for 0.
  for (const char* key : {kSectorsPerTrackKey, kHeadsKey}) {
    std::uint8_t value = 1;
    if (!Json::Read(drive.extra, key, value, error)) return false;
    if (value == 0) {
      error = std::string("a logical drive's \"") + key + "\" must not be 0";
      return false;
    }
  }
  // Without the key the optional stays empty, which leaves the offset to be derived; a 0 in the
  // file is an offset like any other. The local variable keeps a failed read from setting the
  // optional.
  if (f.at[7] != nullptr) {
    std::uint64_t offset = 0;
    if (!Json::ReadValue(f.at[7], "dataOffset", offset, error)) return false;
    drive.dataOffset = offset;
  }
  return true;
}

bool ReadArray(const json& j, Array& array, std::string& error) {
  // The names here must match those read below. A key read but not listed would also sit in extra,
  // and one listed but not read would be lost on the next write.
  array.extra = Json::Remaining(j, {"id", "dataDrives", "spares", "logicalDrives"});
  return Json::ReadText(j, "id", array.id, error) && ReadTexts(j, "dataDrives", array.dataDrives, error) &&
         ReadTexts(j, "spares", array.spares, error) &&
         Json::ReadObjectList(j, "logicalDrives", array.logicalDrives, error, ReadLogicalDrive);
}

// WriteEnclosure spells out the same six names; renamed only here, a key would be read under one
// name and saved under another.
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
  // Tested apart from the list of words, so that an empty driver gets a message of its own.
  if (c.driver.empty()) {
    error = "a controller needs its \"driver\"";
    return false;
  }
  // The comparison is exact, upper and lower case included. A new driver word has to go into both
  // the condition and the message.
  if (c.driver != "zrdrv" && c.driver != "qmra" && c.driver != "qmvra" && c.driver != "qmdra") {
    error = "\"driver\" is \"" + c.driver + "\", not one of \"zrdrv\", \"qmra\", \"qmvra\", \"qmdra\"";
    return false;
  }
  // One pointer serves the three sections below in turn. This relies on ReadObject setting it to
  // null where the key is absent, or a missing "limits" would be read from the object before it.
  const json* section = nullptr;
  if (!Json::ReadObject(j, "pciIds", section, error)) return false;
  if (section != nullptr) {
    const json& ids = *section;
    // WriteController writes these ids as hex texts, so Json::Read has to accept that form for a
    // saved file to load again.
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
    // A PCI device number has five bits and a function number three, which together fill one byte:
    // device 31 with function 7 is 31 * 8 + 7 = 255.
    if (c.pciLocation.device > 31 || c.pciLocation.function > 7) {
      error = "\"pciLocation\" device must be 0..31 and function 0..7";
      return false;
    }
  }
  // Asking for the key first keeps an id of 0 apart from none: a 0 in the file becomes an override
  // and is written back.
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
    // Both ends are allowed: 200 and 65536 pass, 199 does not. Without a "limits" object the
    // default is taken without this test.
    if (c.limits.identifyLength < 200 || c.limits.identifyLength > 65536) {
      error = "\"identifyLength\" must be 200..65536";
      return false;
    }
  }
  // An empty text in the file still sets the optional, so it differs from a missing key.
  if (j.contains("driverText")) {
    std::string text;
    if (!Json::ReadText(j, "driverText", text, error)) return false;
    c.driverText = text;
  }
  // The lists come after the controller's own fields, so a fault in those is reported first. A bad
  // entry ends the chain: after a fault in an array, enclosures and faults stay unread.
  return Json::ReadObjectList(j, "physicalDrives", c.physicalDrives, error, ReadPhysicalDrive) &&
         Json::ReadObjectList(j, "arrays", c.arrays, error, ReadArray) &&
         Json::ReadObjectList(j, "enclosures", c.enclosures, error, ReadEnclosure) &&
         Json::ReadObjectList(j, "faults", c.faults, error, FaultFromJson);
}

bool ReadExtraFile(const json& j, ExtraFile& file, std::string& error) {
  file.extra = Json::Remaining(j, {"path", "content", "writable"});
  if (!Json::ReadText(j, "path", file.path, error) || !Json::ReadText(j, "content", file.content, error)) return false;
  if (!ReadFlag(j, "writable", file.writable, error)) return false;
  // Only the path is checked; a file with empty content passes.
  if (file.path.empty() || file.path[0] != '/') {
    error = "a file needs an absolute \"path\"";
    return false;
  }
  return true;
}

// Only the path must be absolute. The target may be relative, such as "../name", but not empty.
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
  // Comes before the loop so that substr(i, 2) has two characters each time; "abc" would leave a
  // lone "c".
  if (hex.size() % 2 != 0) {
    error = "\"bytes\" of a memory region wants pairs of hex digits";
    return false;
  }
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    std::uint64_t value = 0;
    // The prefix makes each pair read as hex: "10" gives 16, not ten. Two hex digits reach 255 at
    // most, so the cast to a byte below loses nothing.
    if (!Json::ToUnsigned(json("0x" + hex.substr(i, 2)), value)) {
      error = "\"bytes\" of a memory region wants hex digits";
      return false;
    }
    region.bytes.push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

}  // namespace

// The topology is reset first, so after a failure it holds what was read up to the fault and not
// its earlier content; a caller who needs that parses into another object, as TopologyFileText
// does. The source text is not kept here: LoadTopologyFile sets it afterwards.
bool ParseTopology(const std::string& text, Topology& topology, std::string& error) {
  topology = Topology{};
  json root;
  // Covers both a text that does not parse and one whose root is no object, such as [1, 2]. The
  // general message is used only where error is still empty, so error should come in empty.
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
      !Json::ReadObjectList(root, "faults", topology.faults, error, FaultFromJson))
    return false;
  const json* rom = nullptr;
  const json* media = nullptr;
  // Both sections are looked up before either is read, so a "removableMedia" that is no object is
  // reported ahead of a fault inside "systemRom".
  if (!Json::ReadObject(root, "systemRom", rom, error) || !Json::ReadObject(root, "removableMedia", media, error))
    return false;
  // emplace runs only when the section is there, since && stops at a null pointer. A missing
  // section thus leaves the optional empty, and TopologyToJson leaves its key out.
  if (rom != nullptr && !ReadSystemRom(*rom, topology.systemRom.emplace(), error)) {
    // The section's reader is handed only the inner object, so the name of its place is added
    // here.
    Json::PrefixPlace("systemRom", error);
    return false;
  }
  if (media != nullptr && !ReadRemovableMedia(*media, topology.removableMedia.emplace(), error)) {
    Json::PrefixPlace("removableMedia", error);
    return false;
  }
  // Checked here and not on a controller's own list, as a fault at this level has no controller
  // around it to tell which node it concerns.
  for (const Fault& fault : topology.faults) {
    if (fault.node.empty()) {
      error = "a fault outside a controller must name its \"node\"";
      return false;
    }
  }
  // Runs last, on filled fields, and gets root as well because a plain field such as a drive's
  // number cannot show whether the file gave it or left it out.
  return CompleteTopology(root, topology, error);
}

}  // namespace Sim
