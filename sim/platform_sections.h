// Two optional sections of a topology that describe the machine around
// the controllers:
//
//   "systemRom": the system ROM's variables and its boot (IPL) table.
//     "efi": true serves the variables as efivarfs files, otherwise the
//     health driver's library serves them when "healthLibraryVersion"
//     ("3.0", "2.1", ...) names its version;
//     "variables": [{"name": "TVHORD", "attributes": 7, "data": "hex"}];
//     "ipl": [{"type": 2, "bus": 0, "device": 3, "function": 0,
//              "description": "Embedded disk"}];
//     faults of the health library: "missingSymbols": ["qmCloseRequest"]
//     leaves entry points out, "replyLength": 300 makes every read report
//     that data length.
//   "removableMedia": the udev disk links and mounts of removable storage.
//     "byId": [{"name": "usb-Corvex_Key_1-0:0", "device": "sdb"}] makes
//     /dev/disk/by-id/<name> a link to ../../<device> and /dev/<device> a
//     block node; "floppy": true adds /dev/fd0; "mounts": [{"device":
//     "/dev/sdc1", "mountPoint": "/mnt/bootdevice", "type": "vfat"}]
//     fill /proc/mounts.
// Unknown keys are kept for writing back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Sim {

struct RomVariable {
  std::string name;
  std::uint32_t attributes = 7;
  std::vector<std::uint8_t> data;
  nlohmann::json extra = nlohmann::json::object();
};

struct IplEntry {
  std::uint16_t type = 0;
  std::uint8_t bus = 0;
  std::uint8_t device = 0;    // 0..31
  std::uint8_t function = 0;  // 0..3
  std::string description;
  nlohmann::json extra = nlohmann::json::object();
};

struct SystemRom {
  bool efi = false;
  std::string healthLibraryVersion;
  bool healthLibraryAbsoluteLink = false;  // the link names its target with its folder
  std::vector<RomVariable> variables;
  std::vector<IplEntry> ipl;
  std::vector<std::string> missingSymbols;
  std::optional<std::uint32_t> replyLength;
  nlohmann::json extra = nlohmann::json::object();

  RomVariable* Find(const std::string& name);
};

struct DiskLink {
  std::string name;    // under /dev/disk/by-id/
  std::string device;  // under /dev/
};

struct MountEntry {
  std::string device;
  std::string mountPoint;
  std::string type = "vfat";
};

struct RemovableMedia {
  bool floppy = false;
  std::vector<DiskLink> byId;
  std::vector<MountEntry> mounts;
  nlohmann::json extra = nlohmann::json::object();
};

bool ReadSystemRom(const nlohmann::json& object, SystemRom& rom, std::string& error);
nlohmann::json WriteSystemRom(const SystemRom& rom);
bool ReadRemovableMedia(const nlohmann::json& object, RemovableMedia& media, std::string& error);
nlohmann::json WriteRemovableMedia(const RemovableMedia& media);

}  // namespace Sim
