#include "sysmod/nvme_discovery.h"

#include <algorithm>
#include <vector>

#include "common/string_utils.h"
#include "sysmod/device_address.h"
#include "sysmod/device_node.h"
#include "sysmod/port/platform_port.h"

namespace Core::SysMod {

namespace {

namespace Discovery = Interface::SysMod::Discovery;

constexpr char kClassRoot[] = "/sys/class/nvme/";
constexpr char kDriverName[] = "nvme";
constexpr char kNodeRoot[] = "/dev/";
constexpr std::size_t kFieldModelName = 17;

Interface::SysMod::Platform::Port& Port() { return Interface::SysMod::Platform::Get(); }

std::vector<std::string> SortedNames(const std::string& directory) {
  std::vector<std::string> all;
  std::vector<std::string> names;
  if (Port().ListDirectory(directory, all) < 0) return names;
  for (const std::string& name : all)
    if (name != "." && name != "..") names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

// The first line of a class text, trimmed; empty when it does not read.
std::string ClassText(const std::string& directory, const char* name) {
  std::string text;
  if (Port().ReadFile(directory + name, text) < 0) return std::string();
  const std::size_t end = text.find('\n');
  return Common::Trim(end == std::string::npos ? text : text.substr(0, end));
}

bool IsHex(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Two "0x" ids of the PCI device as eight hex digits, the first id first
// (as a driver text's "PCI ID: 0x" value reads); empty when either is not
// such a text.
std::string PciIdOf(const std::string& directory, const char* first, const char* second) {
  std::string ids;
  for (const char* name : {first, second}) {
    const std::string text = ClassText(directory, name);
    if (text.size() != 6 || text.compare(0, 2, "0x") != 0 || !IsHex(text.substr(2))) return std::string();
    ids += text.substr(2);
  }
  return ids;
}

// "dddd:bb:dd.f" as ten upper-case hex digits (domain 4, bus, device and
// function 2 each); empty for any other text.
std::string PciLocationOf(const std::string& address) {
  if (address.size() != 12 || address[4] != ':' || address[7] != ':' || address[10] != '.') return std::string();
  const std::string domain = address.substr(0, 4), bus = address.substr(5, 2), device = address.substr(8, 2),
                    function = address.substr(11, 1);
  if (!IsHex(domain) || !IsHex(bus) || !IsHex(device) || !IsHex(function)) return std::string();
  std::string location = domain + bus + device + "0" + function;
  std::transform(location.begin(), location.end(), location.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return location;
}

}  // namespace

void DiscoverNvmeAdapters(Common::list<std::string>& hostBusAdapters, Discovery::StorageAdapterDiscoveryPredicate& filter) {
  for (const std::string& name : SortedNames(kClassRoot)) {
    const std::string directory = std::string(kClassRoot) + name + "/";
    AddressFields fields;
    fields[kFieldPciId] = PciIdOf(directory, "device/vendor", "device/device");
    fields[kFieldBoardId] = PciIdOf(directory, "device/subsystem_vendor", "device/subsystem_device");
    fields[kFieldDriverName] = kDriverName;
    Discovery::EnStorageAdapterType type = Discovery::kStorageAdapterOther;
    if (!filter.Accept(fields, type) || type != Discovery::kStorageAdapterNvme) continue;
    const std::string node = kNodeRoot + name;
    DeviceNode probe;
    if (!probe.OpenPath(node, true)) continue;
    probe.Close();
    fields[kFieldDeviceKind] = kKindNvmeDevice;
    fields[kFieldAdapterKey] = directory.substr(0, directory.size() - 1);
    fields[kFieldNodePath] = node;
    fields[kFieldAdapterSlot] = "UNKNOWN";
    fields[kFieldSerialNumber] = ClassText(directory, "serial");
    fields[kFieldFirmwareVersion] = ClassText(directory, "firmware_rev");
    fields[kFieldAdapterState] = "OK";
    fields[kFieldPciLocation] = PciLocationOf(ClassText(directory, "address"));
    fields[kFieldModelName] = ClassText(directory, "model");
    hostBusAdapters.push_back(JoinDeviceAddress(fields));
  }
}

}  // namespace Core::SysMod
