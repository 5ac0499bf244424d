#include "sysmod/efi_variables.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "sysmod/legacy_ev_interface.h"
#include "sysmod/port/platform_port.h"

namespace Core::SysMod {

namespace {

namespace Platform = Interface::SysMod::Platform;

constexpr char kEfiVariableDirectory[] = "/sys/firmware/efi/efivars";
constexpr std::uint32_t kVariableAttributes = 7;  // non-volatile, boot service, runtime
constexpr std::size_t kMaxPath = 4095;

// The controller family's vendor GUID.
constexpr EFIGuid kVendorGuid = {0x5a1d3c4e, 0x8b2f, 0x4d6a, {0x9e, 0x17, 0xc0, 0xff, 0xee, 0x00, 0xa1, 0xb2}};

// A ROM variable and its EFI counterpart, of a fixed size.
struct Mapping {
  const char* romName;
  const char* efiName;
  std::uint32_t size;
};

// Only the read-cache split has an EFI counterpart. The boot records and
// the boot device order have none: EFI firmware keeps no such variables,
// so on an EFI machine they cannot be read or written.
constexpr Mapping kMappings[] = {
    {"TVHRRAC", "RaidConfig", 40},
};

const Mapping* MappingOf(const std::string& name) {
  for (const Mapping& mapping : kMappings)
    if (name == mapping.romName) return &mapping;
  return nullptr;
}

bool Exists(const char* path) {
  struct stat info {};
  return Platform::Get().Stat(path, info) == 0;
}

// Reads exactly length bytes of fd.
bool ReadAll(Platform::Port& port, int fd, std::uint8_t* buffer, std::size_t length) {
  std::size_t done = 0;
  while (done < length) {
    const long n = port.Read(fd, buffer + done, length - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool IsEFISystem() { return Exists("/proc/efi/systab") || Exists("/sys/firmware/efi/systab"); }

std::int32_t MakeEFIVariableFileName(const EFIVariable* variable, std::string& name) {
  if (variable == nullptr || variable->name == nullptr) return -1;
  const EFIGuid& g = variable->vendorGuid;
  char guid[64];
  std::snprintf(guid, sizeof guid, "-%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", g.data1, g.data2, g.data3,
                g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  name = std::string(variable->name) + guid;
  return static_cast<std::int32_t>(name.size());
}

namespace {

// The efivarfs path of variable: the directory, "/" and the file name, cut
// to kMaxPath characters as "%s/%s" into a path buffer gives it; false
// without a name.
bool EFIVariablePath(const EFIVariable* variable, std::string& path) {
  std::string name;
  if (MakeEFIVariableFileName(variable, name) < 0) return false;
  path = std::string(kEfiVariableDirectory) + "/" + name;
  if (path.size() > kMaxPath) path.resize(kMaxPath);
  return true;
}

}  // namespace

std::uint32_t ReadEFIVariableFile(EFIVariable* variable) {
  std::string path;
  if (!EFIVariablePath(variable, path)) return kEfiInvalidParameter;
  Platform::Port& port = Platform::Get();
  const int fd = port.Open(path, O_RDONLY);
  if (fd < 0) return kEfiNotFound;
  struct stat info {};
  std::uint8_t attributes[4];
  if (port.Stat(path, info) != 0 || info.st_size < 4 || !ReadAll(port, fd, attributes, sizeof attributes)) {
    port.Close(fd);
    return kEfiInvalidParameter;
  }
  // The attribute word is the variable's as soon as it is read, whatever
  // the data's read gives.
  variable->attributes = static_cast<std::uint32_t>(attributes[0]) | static_cast<std::uint32_t>(attributes[1]) << 8 |
                         static_cast<std::uint32_t>(attributes[2]) << 16 |
                         static_cast<std::uint32_t>(attributes[3]) << 24;
  const std::size_t n = static_cast<std::size_t>(info.st_size) - 4;
  // A variable longer than the caller's buffer is refused whole. A variable
  // without a data buffer is refused when the file holds data: it would be
  // copied to a null pointer (a name, no data and a file of 44 bytes), a
  // crash. A file of the attribute word alone copies nothing and is read.
  if ((variable->data == nullptr && n > 0) || n > variable->dataSize) {
    port.Close(fd);
    return kEfiBufferTooSmall;
  }
  std::vector<std::uint8_t> data(n, 0);
  const bool complete = ReadAll(port, fd, data.data(), n);
  port.Close(fd);
  if (!complete) return kEfiInvalidParameter;
  if (n > 0) std::memcpy(variable->data, data.data(), n);
  variable->dataSize = static_cast<std::uint32_t>(n);
  return kEfiSuccess;
}

std::uint32_t WriteEFIVariableFile(const EFIVariable* variable) {
  std::string path;
  if (!EFIVariablePath(variable, path)) return kEfiInvalidParameter;
  // A variable without a data buffer is refused, as the read refuses one:
  // its data would be copied from a null pointer (a name, no data and a
  // data size of 40), a crash.
  if (variable->dataSize > 0 && variable->data == nullptr) return kEfiInvalidParameter;
  std::vector<std::uint8_t> buffer(4 + variable->dataSize);
  for (int i = 0; i < 4; ++i) buffer[i] = static_cast<std::uint8_t>(variable->attributes >> (8 * i));
  if (variable->dataSize > 0) std::memcpy(buffer.data() + 4, variable->data, variable->dataSize);
  Platform::Port& port = Platform::Get();
  const int fd = port.Open(path, O_RDWR);  // never O_CREAT: only existing variables
  if (fd < 0) return kEfiInvalidParameter;
  const long written = port.Write(fd, buffer.data(), buffer.size());
  port.Close(fd);
  return written == static_cast<long>(buffer.size()) ? kEfiSuccess : kEfiInvalidParameter;
}

std::uint32_t DeleteEFIVariableFile(const EFIVariable* variable) {
  std::string path;
  if (!EFIVariablePath(variable, path)) return kEfiInvalidParameter;
  return Platform::Get().RemoveFile(path) == 0 ? kEfiSuccess : kEfiAccessDenied;
}

bool ReadEFIVariable(const std::string& name, void* buffer, std::uint32_t& length) {
  const Mapping* mapping = MappingOf(name);
  // No buffer to copy into: only a copy of no bytes can be asked for. A
  // null buffer with a length ("TVHRRAC", null, 1) would have the data
  // copied to a null pointer, a crash.
  if (mapping == nullptr || (buffer == nullptr && length > 0) || !IsEFISystem()) return false;
  std::vector<std::uint8_t> data(mapping->size, 0);
  EFIVariable variable;
  variable.name = mapping->efiName;
  variable.vendorGuid = kVendorGuid;
  variable.attributes = kVariableAttributes;
  variable.dataSize = mapping->size;
  variable.data = data.data();
  if (ReadEFIVariableFile(&variable) != kEfiSuccess) return false;
  const std::uint32_t n = length < mapping->size ? length : mapping->size;
  if (n > 0) std::memcpy(buffer, data.data(), n);
  return true;
}

bool WriteEFIVariable(const std::string& name, const void* buffer, std::uint32_t& length) {
  const Mapping* mapping = MappingOf(name);
  // No buffer to copy from, as for the read: a null buffer with a length
  // ("TVHRRAC", null, 1) would have the data copied from a null pointer, a
  // crash.
  if (mapping == nullptr || (buffer == nullptr && length > 0) || !IsEFISystem()) return false;
  std::vector<std::uint8_t> data(mapping->size, 0);
  const std::uint32_t n = length < mapping->size ? length : mapping->size;
  if (n > 0) std::memcpy(data.data(), buffer, n);
  EFIVariable variable;
  variable.name = mapping->efiName;
  variable.vendorGuid = kVendorGuid;
  variable.attributes = kVariableAttributes;
  variable.dataSize = mapping->size;
  variable.data = data.data();
  return WriteEFIVariableFile(&variable) == kEfiSuccess;
}

bool ReadROMVariable(const std::string& name, void* buffer, std::uint32_t& length) {
  if (IsEFISystem()) return ReadEFIVariable(name, buffer, length);
  if (!IsLegacyEVAvailable()) return false;
  return g_legacyEVInterface.ReadVariable(name.c_str(), buffer, length);
}

bool WriteROMVariable(const std::string& name, const void* buffer, std::uint32_t& length) {
  if (IsEFISystem()) return WriteEFIVariable(name, buffer, length);
  if (!IsLegacyEVAvailable()) return false;
  return g_legacyEVInterface.WriteVariable(name.c_str(), buffer, length);
}

}  // namespace Core::SysMod
