// The simulated machine as data: controllers with their identity, limits,
// arrays, logical drives, physical drives and enclosures, the extra files
// the machine shows, and the faults to inject. Loaded from a JSON topology
// file and written back to it, so that configuration changes made through
// the simulated controllers survive into the next run.
//
// Every object keeps the keys it does not know in `extra`, so that a file
// written for a later simulator loses nothing when this one saves it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/fault.h"
#include "sim/platform_sections.h"

namespace Sim {

struct PciIds {
  std::uint16_t vendor = 0;
  std::uint16_t device = 0;
  std::uint16_t subsystemVendor = 0;
  std::uint16_t subsystemDevice = 0;
};

struct PciLocation {
  std::uint16_t domain = 0;
  std::uint8_t bus = 0;
  std::uint8_t device = 0;    // 0..31
  std::uint8_t function = 0;  // 0..7
};

struct ControllerLimits {
  std::uint16_t maxLogicalDrives = 64;
  std::uint16_t maxPhysicalDrives = 128;
  std::uint16_t maxDrivesPerLogicalDrive = 64;
  // Length of the identify data the controller reports (512 or more).
  std::uint32_t identifyLength = 512;
};

// A drive's place: connector port (e.g. "1I"), box and bay.
struct DriveLocation {
  std::string port;
  std::uint32_t box = 0;
  std::uint32_t bay = 0;
  std::string Text() const;  // "1I:1:3"
  static bool Parse(const std::string& text, DriveLocation& location);
};

struct PhysicalDrive {
  DriveLocation location;
  std::uint16_t number = 0;  // the controller's drive number
  std::string serialNumber;
  std::string model;
  std::string firmwareVersion;
  std::string interface;  // "SAS", "SATA", ...
  std::uint64_t sizeBlocks = 0;
  std::uint32_t blockSize = 512;
  std::uint32_t rotationalSpeed = 0;  // revolutions per minute; 0 when not known
  bool failed = false;                // the controller no longer uses the drive
  nlohmann::json extra = nlohmann::json::object();
};

// The longest logical drive name (label) the controller's records keep.
inline constexpr std::size_t kLogicalDriveNameWidth = 64;

struct LogicalDrive {
  std::uint16_t number = 0;
  std::string raidLevel;
  std::uint64_t sizeBlocks = 0;
  std::string name;
  std::uint16_t stripeSize = 128;  // blocks per drive per stripe, never 0
  std::uint8_t status = 0;         // the controller's unit status code; 0 OK, 1 failed
  std::uint8_t parityGroups = 0;   // RAID 50 and 60; 0 stands for two groups
  // The first block on each drive ("dataOffset"); when absent the drive
  // follows the array's previous logical drive. Kept once the drive's
  // configuration has been changed, so that moved drives and gaps survive.
  std::optional<std::uint64_t> dataOffset;
  nlohmann::json extra = nlohmann::json::object();
};

struct Array {
  std::string id;  // "A", "B", ...
  std::vector<std::string> dataDrives;  // drive locations
  std::vector<std::string> spares;
  std::vector<LogicalDrive> logicalDrives;
  nlohmann::json extra = nlohmann::json::object();
};

struct Enclosure {
  std::string port;
  std::uint32_t box = 0;
  std::uint32_t bays = 0;
  std::string vendor;
  std::string product;
  std::string serialNumber;
  nlohmann::json extra = nlohmann::json::object();
};

struct Controller {
  std::string driver;  // "zrdrv", "qmra", "qmvra", "qmdra"
  std::string name;    // its file under /proc/driver/<driver>/
  std::string node;    // its device node
  std::string bsgNode;  // optional second node reached through bsg
  std::string model;    // "Corvex C400i"
  std::string productId;  // SCSI product id; from the model when empty
  std::uint32_t slot = 0;
  std::string serialNumber;
  std::string firmwareVersion;  // up to 4 characters, "1.20"
  std::uint16_t firmwareBuild = 0;
  std::string driverVersion;  // "3.4.4" or "3.4.4-1"
  PciIds pciIds;
  PciLocation pciLocation;
  std::optional<std::uint32_t> boardIdOverride;
  ControllerLimits limits;
  // Replaces the generated /proc/driver text when set.
  std::optional<std::string> driverText;
  std::vector<Array> arrays;
  std::vector<PhysicalDrive> physicalDrives;
  // Drives marked "onRescan": saved among the physical drives, but the
  // controller sees them only once a rescan (sim/background_activity.h)
  // lets them join.
  std::vector<PhysicalDrive> waitingDrives;
  std::vector<Enclosure> enclosures;
  std::vector<Fault> faults;
  nlohmann::json extra = nlohmann::json::object();

  // Subsystem device in the high half, subsystem vendor in the low half,
  // unless the topology names another value.
  std::uint32_t BoardId() const;
  std::size_t LogicalDriveCount() const;
  // Driver version as the version ioctl packs it: major<<16|minor<<8|patch.
  std::uint32_t PackedDriverVersion() const;
};

struct ExtraFile {
  std::string path;
  std::string content;
  bool writable = false;
  nlohmann::json extra = nlohmann::json::object();
};

struct SymbolicLink {
  std::string path;
  std::string target;
};

struct MemoryRegion {
  std::uint64_t address = 0;
  std::vector<std::uint8_t> bytes;
};

struct Topology {
  std::string name;
  std::string description;
  std::vector<Controller> controllers;
  std::vector<ExtraFile> files;
  std::vector<SymbolicLink> links;
  std::vector<MemoryRegion> physicalMemory;
  std::vector<std::string> libraries;
  std::vector<Fault> faults;  // each names its node
  std::optional<SystemRom> systemRom;
  std::optional<RemovableMedia> removableMedia;
  nlohmann::json extra = nlohmann::json::object();
  // The text of the file the topology was loaded from, so that a save
  // writes it back in its own shape (sim/topology_shape.h); null for a
  // topology made otherwise.
  std::shared_ptr<const std::string> sourceText;
};

// Reads a topology from JSON text. On failure returns false with a
// one-line reason in error.
bool ParseTopology(const std::string& text, Topology& topology, std::string& error);
std::string SerializeTopology(const Topology& topology);

// The full form of topology, every key written out.
nlohmann::json TopologyToJson(const Topology& topology);
// The text a save writes for topology: in the shape of the file it was
// loaded from where there is one (sim/topology_shape.h), else in full.
std::string TopologyFileText(const Topology& topology);

// Largest topology file read (real ones are a few kilobytes), and so the
// largest a save writes.
inline constexpr std::size_t kMaxTopologyFileBytes = 16 * 1024 * 1024;

// Reads the regular file open at fd (path names it in errors) whole, from
// its start.
bool ReadTopologyText(int fd, const std::string& path, std::string& text, std::string& error);
bool LoadTopologyFile(const std::string& path, Topology& topology, std::string& error);
// Writes the topology to a temporary file beside path and renames it over
// path, so that a reader sees either the old or the new file, never a part.
// A topology loaded from a file is written in that file's shape: what did
// not change stays as the file had it, byte for byte when nothing did.
// Whatever path holds is replaced: a run that shares the file with others
// saves through SaveTopologyChanges (sim/topology_update.h).
bool SaveTopologyFile(const std::string& path, const Topology& topology, std::string& error);
// Writes text to path that way; only a regular file (or none) is replaced.
bool WriteTopologyText(const std::string& path, const std::string& text, std::string& error);

}  // namespace Sim
