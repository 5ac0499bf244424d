#include "sysmod/legacy_ev_interface.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "sysmod/efi_variables.h"
#include "sysmod/port/platform_port.h"

namespace Core::SysMod {

namespace {

namespace Platform = Interface::SysMod::Platform;

constexpr char kLibraryPath[] = "/usr/lib/libqmhltintrfc.so";
constexpr char kNodePath[] = "/dev/tvnhealth/crom";
constexpr int kReadWrite = 2;
constexpr std::int32_t kReadCode = 1;
constexpr std::int32_t kWriteCode = 2;

constexpr std::size_t kNameField = 256;
constexpr std::size_t kLengthOffset = 260;
constexpr std::size_t kDataOffset = 264;

struct Request {
  unsigned char bytes[LegacyEVInterface::kRequestSize];
};

void SetName(Request& request, const char* name) {
  const std::size_t n = name == nullptr ? 0 : strnlen(name, kNameField - 1);
  if (n > 0) std::memcpy(request.bytes, name, n);
  request.bytes[n] = 0;
}

void SetWord(Request& request, std::size_t offset, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) request.bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

std::uint32_t Word(const Request& request, std::size_t offset) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | request.bytes[offset + i];
  return value;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

LegacyEVInterface::LegacyEVInterface()
    : m_port(nullptr),
      m_library(nullptr),
      m_majorVersion(3),
      m_minorVersion(0),
      m_open(nullptr),
      m_close(nullptr),
      m_ioctl4(nullptr),
      m_ioctl3(nullptr) {}

LegacyEVInterface::~LegacyEVInterface() { Unload(); }

void LegacyEVInterface::Unload() {
  // A handle is closed only through the port that opened it, while that
  // port still serves the process.
  if (m_library != nullptr && m_port == &Platform::Get()) m_port->UnloadLibrary(m_library);
  m_library = nullptr;
  m_port = nullptr;
  m_open = nullptr;
  m_close = nullptr;
  m_ioctl4 = nullptr;
  m_ioctl3 = nullptr;
}

bool LegacyEVInterface::LoadHealthLibrary() {
  if (m_library != nullptr) return true;
  Platform::Port& port = Platform::Get();
  m_library = port.LoadLibrary(kLibraryPath);
  if (m_library == nullptr) return false;
  m_port = &port;
  std::string target;
  int major = 0;
  int minor = 0;
  bool known = port.ReadLink(kLibraryPath, target) == 0;
  if (known) {
    // The link's own name is matched, without the folder it points into: a
    // link written with its full path (/usr/lib/libqmhltintrfc.so.3.0)
    // would otherwise read as no version and the installed library be
    // taken for none.
    const std::size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    const int fields = std::sscanf(name.c_str(), "libqmhltintrfc.so.%d.%d", &major, &minor);
    known = fields >= 1;
    if (fields < 2) minor = 0;
  }
  if (!known) {
    Unload();
    return false;
  }
  m_majorVersion = major;
  m_minorVersion = minor;
  void* request = port.LookupSymbol(m_library, "qmIoctlRequest");
  m_open = reinterpret_cast<OpenFunction>(port.LookupSymbol(m_library, "qmOpenRequest"));
  m_close = reinterpret_cast<CloseFunction>(port.LookupSymbol(m_library, "qmCloseRequest"));
  if (m_majorVersion > 2) {
    m_ioctl4 = reinterpret_cast<IoctlFunction4>(request);
  } else {
    m_ioctl3 = reinterpret_cast<IoctlFunction3>(request);
  }
  // A library without all its entry points is not the interface: with
  // qmCloseRequest left out, the first read would call it through null.
  if (request == nullptr || m_open == nullptr || m_close == nullptr) {
    Unload();
    return false;
  }
  return true;
}

std::int32_t LegacyEVInterface::IoctlRequest(std::int32_t descriptor, std::int32_t code, void* request) {
  if (m_ioctl4 != nullptr) return m_ioctl4(descriptor, code, request, request == nullptr ? 0 : kRequestSize);
  if (m_ioctl3 != nullptr) return m_ioctl3(descriptor, code, request);
  return -1;
}

int LegacyEVInterface::OpenNode() { return m_open == nullptr ? -1 : m_open(kNodePath, kReadWrite); }

bool LegacyEVInterface::WriteVariable(const char* name, const void* buffer, std::uint32_t& length) {
  if (m_library == nullptr || (buffer == nullptr && length > 0)) return false;
  const int fd = OpenNode();
  if (fd == -1) return false;
  Request request{};
  if (length > kDataSize) length = kDataSize;
  if (length > 0) std::memcpy(request.bytes + kDataOffset, buffer, length);
  SetName(request, name);
  SetWord(request, kLengthOffset, length);
  const bool ok = IoctlRequest(fd, kWriteCode, request.bytes) == 0;
  m_close(fd);
  return ok;
}

bool LegacyEVInterface::ReadVariable(const char* name, void* buffer, std::uint32_t& length) {
  if (m_library == nullptr || buffer == nullptr) return false;
  const int fd = OpenNode();
  if (fd == -1) return false;
  // The length asked for is the caller's too, whatever the read gives.
  if (length == 0 || length > kDataSize) length = kDataSize;
  const std::uint32_t asked = length;
  Request first{};
  SetName(first, name);
  SetWord(first, kLengthOffset, asked);
  if (IoctlRequest(fd, kReadCode, first.bytes) != 0) {
    m_close(fd);
    return false;
  }
  const std::uint32_t returned = Word(first, kLengthOffset);
  // The reply must fit what was asked (and the request's data field): a
  // returned length of 300 for 256 asked would copy past both.
  if (returned > asked) {
    m_close(fd);
    return false;
  }
  std::uint32_t size = returned;
  if (returned == asked) {
    // The driver filled what was asked: the variable's own length is where
    // a read into 0xFF bytes first differs from the read into zeros.
    Request second;
    std::memset(second.bytes, 0xFF, sizeof second.bytes);
    SetName(second, name);
    SetWord(second, 256, 0);
    SetWord(second, kLengthOffset, asked);
    if (IoctlRequest(fd, kReadCode, second.bytes) == 0) {
      size = kDataSize;
      for (std::uint32_t i = 0; i < kDataSize; ++i) {
        if (first.bytes[kDataOffset + i] != second.bytes[kDataOffset + i]) {
          size = i;
          break;
        }
      }
      // The caller's buffer holds what was asked: a longer variable is cut
      // to it rather than copied past its end.
      if (size > asked) size = asked;
    }
  }
  m_close(fd);
  length = size;
  if (size > 0) std::memcpy(buffer, first.bytes + kDataOffset, size);
  return true;
}

bool LegacyEVInterface::WriteVariableText(const char* name, const char* data, std::uint32_t& length) {
  unsigned char probe = 0;
  std::uint32_t one = 1;
  if (data == nullptr || !ReadVariable(name, &probe, one)) return false;
  if (std::strncmp(data, "0x", 2) != 0) return WriteVariable(name, data, length);
  std::vector<unsigned char> bytes;
  for (const char* p = data + 2; *p != '\0';) {
    int value = HexDigit(p[0]);
    int used = 1;
    if (p[1] != '\0') {
      const int low = HexDigit(p[1]);
      if (value >= 0 && low >= 0) value = value * 16 + low;
      used = 2;
    }
    if (value > 0) bytes.push_back(static_cast<unsigned char>(value));
    p += used;
  }
  std::uint32_t count = static_cast<std::uint32_t>(bytes.size());
  return WriteVariable(name, bytes.data(), count);
}

bool IsLegacyEVAvailable() {
  if (IsEFISystem()) return false;
  return g_legacyEVInterface.LoadHealthLibrary();
}

}  // namespace Core::SysMod
