#include "sysmod/adapter_discovery.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/debug_log.h"
#include "common/string_utils.h"
#include "sysmod/aac_pass_through.h"
#include "sysmod/csmi_pass_through.h"
#include "sysmod/device_node.h"
#include "sysmod/file_path.h"
#include "sysmod/nvme_discovery.h"
#include "sysmod/pass_through.h"
#include "sysmod/port/platform_port.h"
#include "sysmod/requests.h"

namespace Interface::SysMod::Discovery {

// The driver lists live in sysmod/module_globals.cpp.

bool StorageAdapterDiscoveryPredicate::Accept(const Core::SysMod::AddressFields&, EnStorageAdapterType& type) {
  type = kStorageAdapterOther;
  return true;
}

}  // namespace Interface::SysMod::Discovery

namespace Core::SysMod {

namespace {

namespace Discovery = Interface::SysMod::Discovery;
using Platform = Interface::SysMod::Platform::Port;

constexpr const char* kFamilyDrivers[] = {"zrdrv", "qmra", "qmvra", "qmdra"};
constexpr char kBlockDriver[] = "zrdrv";
constexpr char kDriverTextRoot[] = "/proc/driver/";
constexpr char kAacTextRoot[] = "/proc/scsi/aacraid/";
constexpr char kAacNodePrefix[] = "/dev/aac";
constexpr char kAacAdapterKeyPrefix[] = "/proc/driver/aacraid/";
constexpr char kAacDriverName[] = "AACRAID";
constexpr char kAacDefaultBoardId[] = "90050565";
constexpr char kPciDeviceList[] = "/proc/bus/pci/devices";
constexpr const char* kPciFallbackDrivers[] = {"aacraid", "qmra", "qmvra", "qmdra"};
constexpr int kCsmiControllerCount = 256;
constexpr std::uint16_t kNoSlot = 0xFFFF;

constexpr char kKeyBoardId[] = "Board ID: 0x";
constexpr char kKeyPciId[] = "PCI ID: 0x";
constexpr char kKeyFirmware[] = "Firmware Version:";
constexpr char kKeyDriverVersion[] = "Driver Version: ";
constexpr char kKeyDriverInBrackets[] = "Driver (v";
constexpr char kKeyAacVersion[] = "Adaptec Raid Controller: ";

// Offsets of the subsystem ids in a PCI configuration space; only its
// first 50 bytes are needed.
constexpr std::size_t kConfigSubsystemVendor = 0x2C;
constexpr std::size_t kConfigSubsystemDevice = 0x2E;
constexpr std::size_t kConfigNeeded = 50;
constexpr std::size_t kMaxPciLine = 1023;

Platform& Port() { return Interface::SysMod::Platform::Get(); }

// prefix followed by number in decimal.
std::string Numbered(const char* prefix, unsigned number) { return std::string(prefix).append(std::to_string(number)); }

template <typename... Values>
std::string Format(const char* format, Values... values) {
  char text[64];
  std::snprintf(text, sizeof text, format, values...);
  return text;
}

// The entries of a directory, sorted by plain byte order; keep decides
// which names count.
template <typename Keep>
std::vector<std::string> SortedEntries(const std::string& directory, Keep keep) {
  std::vector<std::string> names;
  std::vector<std::string> all;
  if (Port().ListDirectory(directory, all) < 0) return names;
  for (const std::string& name : all)
    if (name != "." && name != ".." && keep(name)) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// The file's text, each line followed by a line feed; empty when it does
// not open.
std::string ReadDriverText(const std::string& path) {
  std::string text;
  if (Port().ReadFile(path, text) < 0) return std::string();
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

// The text after the first occurrence of key; false when key is absent.
bool AfterKey(const std::string& text, const char* key, std::string& rest) {
  const std::size_t at = text.find(key);
  if (at == std::string::npos) return false;
  rest = text.substr(at + std::strlen(key));
  return true;
}

// Eight hex digits after the key as two groups of four, the second written
// first (as far as the text reaches).
bool SwappedIdAfter(const std::string& text, const char* key, std::string& value) {
  std::string rest;
  if (!AfterKey(text, key, rest)) return false;
  // The digits only: a text that ends early ends the id there, not the
  // line feed that follows.
  rest = rest.substr(0, 8);
  const std::size_t end = rest.find_first_not_of("0123456789abcdefABCDEF");
  if (end != std::string::npos) rest.erase(end);
  const std::string first = rest.substr(0, 4);
  const std::string second = rest.size() > 4 ? rest.substr(4, 4) : std::string();
  value = second + first;
  return true;
}

// The rest after the key, trimmed, cut before the first cut text or else to
// limit characters, trimmed again.
bool VersionAfter(const std::string& text, const char* key, const char* cut, std::size_t limit, std::string& value) {
  std::string rest;
  if (!AfterKey(text, key, rest)) return false;
  rest = Common::Trim(rest);
  const std::size_t at = rest.find(cut);
  value = Common::Trim(at != std::string::npos ? rest.substr(0, at) : rest.substr(0, limit));
  return true;
}

void FillWhiteListDefaults() {
  auto& list = Discovery::StorageAdapterDriverWhiteList;
  if (!list.empty()) return;
  list["zrdrv"] = Discovery::kStorageAdapterFamily;
  list["qmra"] = Discovery::kStorageAdapterFamily;
  list["qmvra"] = Discovery::kStorageAdapterFamily;
  list["qmdra"] = Discovery::kStorageAdapterFamily;
  list["mpt2sas"] = Discovery::kStorageAdapterCsmi;
  list["nvme"] = Discovery::kStorageAdapterNvme;
}

std::string NodePathOf(const std::string& driver, const std::string& fileName) {
  std::string path = "/dev/";
  if (driver != kBlockDriver) return path.append(fileName);
  return path.append("zrdrv-c").append(fileName, std::strlen(kBlockDriver)).append("d0");
}

void DiscoverFamilyControllers(Common::list<std::string>& controllers,
                               Discovery::StorageAdapterDiscoveryPredicate& filter) {
  for (const char* driver : kFamilyDrivers) {
    const std::string directory = std::string(kDriverTextRoot) + driver + "/";
    const auto names = SortedEntries(directory, [&](const std::string& n) { return n.rfind(driver, 0) == 0; });
    for (const std::string& name : names) {
      AddressFields fields;
      const std::string text = ReadDriverText(directory + name);
      if (!text.empty()) {
        SwappedIdAfter(text, kKeyBoardId, fields[kFieldBoardId]);
        const bool hasPciId = SwappedIdAfter(text, kKeyPciId, fields[kFieldPciId]);
        std::string firmware;
        if (AfterKey(text, kKeyFirmware, firmware)) fields[kFieldFirmwareVersion] = firmware.substr(0, 5);
        if (std::strcmp(driver, kBlockDriver) != 0) {
          VersionAfter(text, kKeyDriverVersion, "Driver", 8, fields[kFieldDriverVersion]);
          VersionAfter(text, kKeyDriverInBrackets, ")", 12, fields[kFieldDriverVersion2]);
        }
        if (!hasPciId) FindPCIDeviceId(fields);
      }
      fields[kFieldDriverName] = driver;
      Discovery::EnStorageAdapterType type = Discovery::kStorageAdapterOther;
      if (!filter.Accept(fields, type) || type != Discovery::kStorageAdapterFamily) continue;
      fields[kFieldDeviceKind] = kKindArrayController;
      fields[kFieldAdapterKey] = name;
      fields[kFieldNodePath] = NodePathOf(driver, name);
      fields[kFieldTransportMode] = std::to_string(kModeControllerPassThrough);
      fields[kFieldProtocolAddress] = kControllerSelfAddress;
      AddControllerAdapter(fields, controllers);
    }
  }
}

void DiscoverAacAdapters(Common::list<std::string>& controllers, Discovery::StorageAdapterDiscoveryPredicate& filter) {
  const auto names = SortedEntries(kAacTextRoot, [](const std::string&) { return true; });
  unsigned k = 0;
  for (const std::string& name : names) {
    const unsigned number = k++;
    const std::string text = ReadDriverText(kAacTextRoot + name);
    if (text.empty()) continue;
    AddressFields fields;
    fields[kFieldDriverName] = kAacDriverName;
    if (SwappedIdAfter(text, kKeyBoardId, fields[kFieldBoardId]))
      Common::DebugLog::PrintfMask(kAdapterDiscoveryLogCategory, "Board ID: %s", fields[kFieldBoardId].c_str());
    if (!SwappedIdAfter(text, kKeyPciId, fields[kFieldPciId])) FindPCIDeviceId(fields);
    Common::DebugLog::PrintfMask(kAdapterDiscoveryLogCategory, "PCI ID: %s", fields[kFieldPciId].c_str());
    std::string rest;
    if (AfterKey(text, kKeyAacVersion, rest)) {
      fields[kFieldDriverVersion2] = Common::Trim(rest.substr(0, 12));
      Common::DebugLog::PrintfMask(kAdapterDiscoveryLogCategory, "Driver version: %s",
                                   fields[kFieldDriverVersion2].c_str());
    }
    Discovery::EnStorageAdapterType type = Discovery::kStorageAdapterOther;
    if (!filter.Accept(fields, type)) continue;
    if (!TestSISDeviceNode(Numbered(kAacNodePrefix, number), fields)) continue;
    fields[kFieldAdapterState] = "OK";
    if (fields[kFieldBoardId].empty()) fields[kFieldBoardId] = kAacDefaultBoardId;
    fields[kFieldAdapterSlot] = "UNKNOWN";
    fields[kFieldSerialNumber] = Numbered("AAC", number);
    fields[kFieldAdapterKey] = Numbered(kAacAdapterKeyPrefix, number);
    fields[kFieldAacFlag] = "NO";
    controllers.push_back(JoinDeviceAddress(fields));
  }
}

std::string DashRevision(const std::uint16_t revision[4]) {
  return Format("%u.%u-%u.%u", revision[0], revision[1], revision[2], revision[3]);
}

const char* ControllerStatusText(std::uint32_t status) {
  switch (status) {
    case 1:
      return "OK";
    case 2:
      return "FAILED";
    case 3:
      return "OFFLINE";
    case 4:
      return "POWEROFF";
    default:
      return "UNKNOWN";
  }
}

void DiscoverHostBusAdapters(Common::list<std::string>& hostBusAdapters) {
  for (int c = 0; c < kCsmiControllerCount; ++c) {
    const std::string nodeText = Numbered(kCsmiControlPrefix, static_cast<unsigned>(c));
    DeviceNode node;
    if (!node.OpenPath(nodeText, false)) continue;
    CSMIContext context;
    if (!CSMIGetControllerConfig(context, node)) continue;
    const CSMIControllerConfigBuffer config = ControllerConfigOf(context);
    // A driver may answer a controller number it does not have with a
    // successful ioctl and a failing return code: no adapter there.
    if (config.header.returnCode != 0) continue;
    AddressFields fields;
    fields[kFieldDeviceKind] = kKindCsmiHba;
    fields[kFieldPciLocation] = std::string("0000")
                                    .append(Common::ByteToHexString(config.busNumber))
                                    .append(Common::ByteToHexString(config.deviceNumber))
                                    .append(Common::ByteToHexString(config.functionNumber));
    fields[kFieldNodePath] = nodeText;
    if (config.slotNumber != kNoSlot) fields[kFieldAdapterSlot] = Numbered("S:", config.slotNumber);
    const char* serial = reinterpret_cast<const char*>(config.serialNumber);
    fields[kFieldSerialNumber] = std::string(serial, strnlen(serial, sizeof config.serialNumber));
    fields[kFieldFirmwareVersion] = DashRevision(config.firmwareRevision);
    fields[kFieldBiosRevision] = DashRevision(config.biosRevision);
    // A driver that answers the request with a failing return code leaves
    // the zeroed answer: read, its revision would be shown as "0.0.0.0".
    CSMIContext driverContext;
    if (CSMIGetDriverInfo(driverContext, node) && DriverInfoOf(driverContext).header.returnCode == 0) {
      const CSMIDriverInfoBuffer& info = DriverInfoOf(driverContext);
      fields[kFieldDriverVersion2] = Format("%u.%u.%u.%u", info.majorRevision, info.minorRevision,
                                            info.buildRevision, info.releaseRevision);
    }
    // A failed, offline or powered-off adapter says so instead of "OK".
    CSMIContext statusContext;
    const bool answered =
        CSMIGetControllerStatus(statusContext, node) && ControllerStatusOf(statusContext).header.returnCode == 0;
    fields[kFieldAdapterState] = answered ? ControllerStatusText(ControllerStatusOf(statusContext).status) : "UNKNOWN";
    hostBusAdapters.push_back(JoinDeviceAddress(fields));
  }
}

}  // namespace

void DiscoverStorageAdapters(Common::list<std::string>& controllers, Common::list<std::string>& hostBusAdapters,
                             Common::list<std::string>&, Common::list<std::string>&,
                             Discovery::StorageAdapterDiscoveryPredicate& filter) {
  FillWhiteListDefaults();
  DiscoverFamilyControllers(controllers, filter);
  DiscoverAacAdapters(controllers, filter);
  DiscoverHostBusAdapters(hostBusAdapters);
  // The white list accepts the nvme driver and host-bus-adapter discovery
  // builds its adapters: without them the machine's NVMe drives would
  // never be listed.
  DiscoverNvmeAdapters(hostBusAdapters, filter);
}

bool AddControllerAdapter(AddressFields& fields, Common::list<std::string>& controllers) {
  fields[kFieldAdapterState] = "OK";
  DeviceNode node;
  if (!node.OpenAddress(fields, false)) return false;

  std::uint32_t error = 0;
  std::uint32_t version = 0;
  if (DoIoctl(node.descriptor, ZRDRV_GETDRIVVER, &version, error))
    fields[kFieldDriverVersion2] = Format("%d.%d.%d", (version >> 16) & 0xFFFF, (version >> 8) & 0xFF, version & 0xFF);

  ZrdrvPciInfo pci{};
  if (DoIoctl(node.descriptor, ZRDRV_GETPCIINFO, &pci, error))
    fields[kFieldPciLocation] =
        Format("%04X%02X%02X%02X", pci.domain, pci.bus, pci.deviceFunction >> 3, pci.deviceFunction & 0x07);

  std::uint8_t cdb[6] = {0x12, 0x01, 0x80, 0x00, 0x60, 0x00};
  std::uint8_t page[96] = {};
  std::uint32_t length = sizeof page;
  std::uint32_t senseLength = 0;
  std::uint32_t lowLevel = 0;
  std::uint8_t scsiStatus = 0;
  if (SendSCSIOnNodeByMode(lowLevel, node, kModeScsiGeneric, std::string(), std::string(), kKindArrayController,
                           Interface::SysMod::Command::kDirectionIn, cdb, sizeof cdb, page, length, 1, nullptr,
                           senseLength, scsiStatus)) {
    const std::size_t textLength = std::min<std::size_t>(page[3], sizeof page - 4);
    fields[kFieldSerialNumber] = Common::Trim(std::string(reinterpret_cast<const char*>(page + 4), textLength));
  } else {
    // The controller is still listed; its discovery reports the missing
    // serial number rather than showing it as empty.
    fields[kFieldUnreadFacts] = kUnreadSerialNumber;
  }

  fields[kFieldAdapterSlot] = "UNKNOWN";
  controllers.push_back(JoinDeviceAddress(fields));
  return true;
}

bool TestSISDeviceNode(const std::string& nodePath, AddressFields& fields) {
  FilePath link(nodePath);
  if (!link.IsLink()) return false;
  FilePath target(link.DirName() + "/" + link.ReadLink());
  if (!target.IsBlockDevice() && !target.IsCharacterDevice()) {
    Common::DebugLog::PrintfMask(kAdapterDiscoveryLogCategory, "Node %s is not valid", nodePath.c_str());
    return false;
  }
  Common::DebugLog::PrintfMask(kAdapterDiscoveryLogCategory, "Node %s is a valid device node!", nodePath.c_str());
  fields[kFieldNodePath] = nodePath;
  fields[kFieldTransportMode] = std::to_string(kModeAacRawSrb);
  if (!ReadAACAdapterIdentity(fields)) {
    Common::DebugLog::PrintfMask(kAdapterDiscoveryLogCategory, "TestSISDeviceNode: Adapter fails!");
    return false;
  }
  Common::DebugLog::PrintfMask(kAdapterDiscoveryLogCategory, "TestSISDeviceNode: Adapter passes!");
  Common::DebugLog::PrintfMask(kAdapterDiscoveryLogCategory, "TestSISDeviceNode: Protocol Address: %s",
                               fields[kFieldProtocolAddress].c_str());
  return true;
}

void FindPCIDeviceId(AddressFields& fields) {
  std::string list;
  if (Port().ReadFile(kPciDeviceList, list) >= 0) {
    const std::string wanted = Common::ToUpper(fields[kFieldBoardId]);
    std::size_t start = 0;
    while (start < list.size()) {
      std::size_t end = list.find('\n', start);
      if (end == std::string::npos) end = list.size();
      const std::string line = list.substr(start, std::min(end - start, kMaxPciLine));
      start = end + 1;

      // Bus and device-function, vendor and device, ..., bound driver.
      unsigned location = 0;
      unsigned ids = 0;
      if (std::sscanf(line.c_str(), "%x %x", &location, &ids) != 2) continue;
      const std::size_t lastTab = line.find_last_of(" \t");
      if (lastTab == std::string::npos) continue;
      const std::string driver = line.substr(lastTab + 1);
      if (std::none_of(std::begin(kPciFallbackDrivers), std::end(kPciFallbackDrivers),
                       [&](const char* name) { return driver == name; }))
        continue;

      const unsigned bus = (location >> 8) & 0xFF;
      const unsigned deviceFunction = location & 0xFF;
      std::string config;
      const std::string configPath =
          Format("/proc/bus/pci/%02x/%02x.%x", bus, deviceFunction >> 3, deviceFunction & 0x07);
      if (Port().ReadFile(configPath, config) < 0 || config.size() < kConfigNeeded) continue;
      const auto word = [&](std::size_t at) {
        return static_cast<unsigned>(static_cast<unsigned char>(config[at]) |
                                     (static_cast<unsigned char>(config[at + 1]) << 8));
      };
      if (Format("%04X%04X", word(kConfigSubsystemVendor), word(kConfigSubsystemDevice)) != wanted) continue;
      fields[kFieldPciId] = Format("%04X%04X", (ids >> 16) & 0xFFFF, ids & 0xFFFF);
      return;
    }
  }
  Common::DebugLog::PrintfMask(kAdapterDiscoveryLogCategory,
                               "Error: PCI Device ID was not found for %s. The device may not be enumerated",
                               fields[kFieldBoardId].c_str());
}

}  // namespace Core::SysMod
