/*
 * Presents the ROM variables either as efivarfs file contents or through health requests, and
 * builds the ROM segment with its boot table. Both ways of writing a variable are judged by
 * AcceptsRomWrite, reached from AcceptsEfiFileContent and from ServeHealthRequest. A library
 * caller gets its functions from HealthSymbol, opens the health node, and has its requests passed
 * on to the HealthService bound last. That service pointer and its mutex are shared by the whole
 * process, so a service must be bound before requests can succeed and unbound before it is
 * destroyed.
 */
#include "sim/system_rom.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Sim {

namespace {

// The controller family's vendor GUID in its file-name form.
constexpr char kVendorGuidText[] = "-5a1d3c4e-8b2f-4d6a-9e17-c0ffee00a1b2";
constexpr char kReadCacheSplit[] = "TVHRRAC";
constexpr char kReadCacheSplitEfiName[] = "RaidConfig";

// The data area ends at 264 + 256 = 520, which is kHealthRequestSize, so one length check in
// ServeHealthRequest covers every offset used there.
constexpr std::size_t kNameField = 256;
constexpr std::size_t kLengthOffset = 260;
constexpr std::size_t kDataOffset = 264;
constexpr std::size_t kDataField = 256;

// The boot controller records "TVHORD": 8-byte records, at most 256
// bytes; bytes 0-3 of a record the controller's subsystem id, most
// significant byte first. The ROM keeps a marker record (subsystem id
// 1E5C FFFF) in second place. The boot device order "TVHIPL": 16 bytes.
constexpr char kBootControllerOrder[] = "TVHORD";
constexpr char kBootDeviceOrder[] = "TVHIPL";
constexpr std::size_t kOrderRecord = 8;
constexpr std::size_t kOrderTable = 256;
constexpr std::uint8_t kMarkerId[] = {0x1E, 0x5C, 0xFF, 0xFF};
constexpr std::size_t kBootDeviceOrderSize = 16;
constexpr std::uint32_t kEfiVariableAttributes = 7;

// Compares bytes 8-11 only, the id part of the second record; the length test keeps that read
// inside the data.
bool HasMarkerSecond(const unsigned char* data, std::size_t length) {
  return length >= 2 * kOrderRecord && std::equal(kMarkerId, kMarkerId + 4, data + kOrderRecord);
}

constexpr std::size_t kIplTableOffset = 0x2000;  // where "$IPL" sits in the segment
constexpr std::size_t kDescriptionOffset = 0x3000;
constexpr int kHealthDescriptor = 77;

std::uint32_t Le32(const unsigned char* p) {
  // Each byte is widened before its shift, as a top byte of 0x80 or more shifted by 24 would not
  // fit a signed int.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void PutLe32(unsigned char* p, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

std::mutex g_serviceMutex;
// Not owned. It is global because the entry points are plain functions with no argument that could
// carry the service.
HealthService* g_service = nullptr;

int OpenRequest(const char* path, int) {
  // Every successful open yields the same descriptor and keeps no state, which is why CloseRequest
  // has nothing to do.
  return path != nullptr && std::strcmp(path, kHealthNode) == 0 ? kHealthDescriptor : -1;
}

void CloseRequest(int) {}

int Request(int descriptor, int code, void* request, std::size_t length) {
  if (descriptor != kHealthDescriptor || request == nullptr) return -1;
  // The lock is held throughout the call, so UnbindHealthService waits for a running request to
  // finish. HealthRequest must not bind or unbind a service itself, since the mutex is not
  // recursive.
  std::lock_guard<std::mutex> lock(g_serviceMutex);
  if (g_service == nullptr) return -1;
  return g_service->HealthRequest(code, static_cast<unsigned char*>(request), length);
}

int IoctlRequest4(int descriptor, int code, void* request, int length) {
  // A negative length would turn into a huge size_t in the cast below.
  if (length < 0) return -1;
  return Request(descriptor, code, request, static_cast<std::size_t>(length));
}

// This form is given no length, so the caller's buffer must hold a full 520-byte request.
int IoctlRequest3(int descriptor, int code, void* request) {
  return Request(descriptor, code, request, kHealthRequestSize);
}

}  // namespace

std::string EfiVariablePath(const std::string& romName) {
  const std::string name = romName == kReadCacheSplit ? kReadCacheSplitEfiName : romName;
  return std::string(kEfiVariableDirectory) + "/" + name + kVendorGuidText;
}

std::string RomNameOfEfiPath(const std::string& path) {
  const std::string prefix = std::string(kEfiVariableDirectory) + "/";
  const std::string suffix = kVendorGuidText;
  // The path must be longer than prefix and suffix together, so the two cannot overlap and the
  // name between them has at least one character.
  if (path.size() <= prefix.size() + suffix.size() || path.compare(0, prefix.size(), prefix) != 0 ||
      path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0)
    return "";
  const std::string name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
  return name == kReadCacheSplitEfiName ? kReadCacheSplit : name;
}

// The attribute word comes first, low byte first: attributes 7 with the single data byte 01 give
// 07 00 00 00 01.
std::string EfiFileContent(const RomVariable& variable) {
  unsigned char attributes[4];
  PutLe32(attributes, variable.attributes);
  std::string content(reinterpret_cast<const char*>(attributes), 4);
  content.append(variable.data.begin(), variable.data.end());
  return content;
}

bool AcceptsRomWrite(const RomVariable* variable, const std::string& name, const unsigned char* data,
                     std::size_t length) {
  if (name == kBootControllerOrder) {
    if (length % kOrderRecord != 0 || length > kOrderTable) return false;
    // The marker is demanded only if the present order has it second. In that case a new order of
    // 8 bytes, or an empty one, is refused; without it, both pass.
    if (variable != nullptr && HasMarkerSecond(variable->data.data(), variable->data.size()) &&
        !HasMarkerSecond(data, length))
      return false;
  }
  if (name == kBootDeviceOrder && length != kBootDeviceOrderSize) return false;
  return true;
}

bool AcceptsEfiFileContent(const std::string& content, const RomVariable& variable) {
  // The size comparison has to stay first, because it guarantees the four bytes that Le32 reads
  // next.
  return content.size() == 4 + variable.data.size() &&
         Le32(reinterpret_cast<const unsigned char*>(content.data())) == kEfiVariableAttributes &&
         AcceptsRomWrite(&variable, variable.name, reinterpret_cast<const unsigned char*>(content.data()) + 4,
                         variable.data.size());
}

// Checks nothing but the minimum size, so a caller that wants the firmware's rules applied must
// ask AcceptsEfiFileContent beforehand. The name is kept, and a file of exactly 4 bytes leaves the
// data empty.
bool TakeEfiFileContent(const std::string& content, RomVariable& variable) {
  if (content.size() < 4) return false;
  variable.attributes = Le32(reinterpret_cast<const unsigned char*>(content.data()));
  variable.data.assign(content.begin() + 4, content.end());
  return true;
}

void AddSystemRomFiles(const SystemRom& rom, VirtualFiles& files) {
  // An EFI machine returns from this branch, so it gets no health library even when a library
  // version is set.
  if (rom.efi) {
    files.AddTextFile(kEfiSystemTable, "");
    files.AddDirectory(kEfiVariableDirectory);
    for (const RomVariable& variable : rom.variables)
      files.AddWritableFile(EfiVariablePath(variable.name), EfiFileContent(variable));
    return;
  }
  if (!rom.healthLibraryVersion.empty()) {
    const std::string target = std::string("libqmhltintrfc.so.") + rom.healthLibraryVersion;
    // The link is relative or absolute but names the same file either way: version 3.1 leads to
    // libqmhltintrfc.so.3.1 in /usr/lib, which the next line adds.
    files.AddLink(kHealthLibraryPath, rom.healthLibraryAbsoluteLink ? "/usr/lib/" + target : target);
    files.AddTextFile(std::string(kHealthLibraryPath) + "." + rom.healthLibraryVersion, "");
  }
}

std::vector<std::uint8_t> BuildRomSegment(const SystemRom& rom) {
  if (rom.ipl.empty()) return {};
  std::vector<std::uint8_t> segment(kRomSegmentSize, 0);
  std::memcpy(&segment[kIplTableOffset], "$IPL", 4);
  std::size_t text = kDescriptionOffset;
  for (std::size_t i = 0; i < rom.ipl.size(); ++i) {
    const IplEntry& e = rom.ipl[i];
    // Entries are 16 bytes each and follow the 4-byte signature, so the first is at 0x2004 and the
    // second at 0x2014.
    std::uint8_t* entry = &segment[kIplTableOffset + 4 + 16 * i];
    entry[0] = static_cast<std::uint8_t>(e.type);
    entry[1] = static_cast<std::uint8_t>(e.type >> 8);
    // The description is referred to by its offset in the segment, low byte first: 0x3000 is
    // stored as 00 30.
    entry[8] = static_cast<std::uint8_t>(text);
    entry[9] = static_cast<std::uint8_t>(text >> 8);
    entry[10] = static_cast<std::uint8_t>(e.device << 3 | (e.function & 0x3));
    entry[11] = e.bus;
    const std::size_t room = kRomSegmentSize - 1 - text;
    const std::size_t n = std::min(e.description.size(), std::min<std::size_t>(room, 255));
    std::memcpy(&segment[text], e.description.data(), n);
    // The extra byte is the terminating NUL, already there because the segment starts zeroed. A
    // 4-character text at 0x3000 puts the next one at 0x3005.
    text += n + 1;
  }
  return segment;
}

int ServeHealthRequest(SystemRom& rom, int code, unsigned char* request, std::size_t length, bool& changed) {
  changed = false;
  if (length != kHealthRequestSize) return -1;
  // The search for the NUL stops at 256 bytes, so a name that fills its field is still read within
  // it.
  const std::string name(reinterpret_cast<const char*>(request), strnlen(reinterpret_cast<const char*>(request), kNameField));
  std::uint32_t asked = Le32(request + kLengthOffset);
  if (asked > kDataField) return -1;
  RomVariable* variable = rom.Find(name);
  if (code == 1) {
    if (variable == nullptr) return -1;
    // The driver fills the bytes the variable has and reports the length
    // it was asked for, leaving the rest of the data area alone.
    std::memcpy(request + kDataOffset, variable->data.data(), std::min<std::size_t>(asked, variable->data.size()));
    // Without replyLength the length word stays as the caller sent it: asking 256 bytes of a
    // 16-byte variable copies 16 and still shows 256.
    if (rom.replyLength) PutLe32(request + kLengthOffset, *rom.replyLength);
    return 0;
  }
  if (code == 2) {
    if (name.empty() || !AcceptsRomWrite(variable, name, request + kDataOffset, asked)) return -1;
    if (variable == nullptr) {
      rom.variables.push_back(RomVariable{});
      // The pointer is taken after push_back, which may move the vector's elements. It also
      // invalidates pointers to variables that a caller obtained earlier.
      variable = &rom.variables.back();
      variable->name = name;
    }
    // The new value takes the length asked for, so a variable may grow or shrink here, unlike in
    // an efivarfs write. A length of 0 empties it but does not remove it.
    variable->data.assign(request + kDataOffset, request + kDataOffset + asked);
    changed = true;
    return 0;
  }
  return -1;
}

void BindHealthService(HealthService* service) {
  std::lock_guard<std::mutex> lock(g_serviceMutex);
  g_service = service;
}

void UnbindHealthService(HealthService* service) {
  std::lock_guard<std::mutex> lock(g_serviceMutex);
  // Clears the pointer only for the service still bound: if A and then B were bound, unbinding A
  // leaves B in place.
  if (g_service == service) g_service = nullptr;
}

void* HealthSymbol(const std::string& name, int majorVersion) {
  if (name == "qmOpenRequest") return reinterpret_cast<void*>(&OpenRequest);
  if (name == "qmCloseRequest") return reinterpret_cast<void*>(&CloseRequest);
  if (name == "qmIoctlRequest")
    return majorVersion > 2 ? reinterpret_cast<void*>(&IoctlRequest4) : reinterpret_cast<void*>(&IoctlRequest3);
  return nullptr;
}

}  // namespace Sim
