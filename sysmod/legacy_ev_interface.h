// LegacyEVInterface: the system ROM's variables on a machine without EFI,
// through the health driver's interface library "/usr/lib/libqmhltintrfc.so"
// (loaded at run time) and its node "/dev/tvnhealth/crom".
//
// The library is a symbolic link whose target names its version
// ("libqmhltintrfc.so.3.0"); from major version 3 on its request entry
// point takes the request length as a fourth argument. A request is 520
// bytes: the variable's name (256 bytes, NUL-terminated), a zero word, the
// data length (bytes supplied, or asked and then returned) and 256 data
// bytes; code 1 reads, 2 writes. Every read or write opens and closes the
// node. A library that lacks an entry point is loaded all the same; its
// requests fail.
//
// One instance serves the process: g_legacyEVInterface, empty until the
// first IsLegacyEVAvailable on a machine without EFI loads the library.
#pragma once

#include <cstdint>
#include <string>

namespace Interface::SysMod::Platform {
class Port;
}

namespace Core::SysMod {

class LegacyEVInterface {
 public:
  static constexpr std::uint32_t kDataSize = 256;
  static constexpr std::size_t kRequestSize = 520;

  LegacyEVInterface();
  // Closes the library when it was loaded.
  ~LegacyEVInterface();
  LegacyEVInterface(const LegacyEVInterface&) = delete;
  LegacyEVInterface& operator=(const LegacyEVInterface&) = delete;

  // True when the library is loaded and its version known; otherwise
  // nothing stays loaded and a later call tries again. The entry points
  // are looked up without a check.
  bool LoadHealthLibrary();
  bool IsLoaded() const { return m_library != nullptr; }
  // Forgets the library, as before the first load (when the platform port
  // that loaded it is replaced).
  void Release() { Unload(); }
  int MajorVersion() const { return m_majorVersion; }
  int MinorVersion() const { return m_minorVersion; }

  // The request through whichever form the library has; 0 on success.
  std::int32_t IoctlRequest(std::int32_t descriptor, std::int32_t code, void* request);

  // Reads the variable into buffer: length 0 or above 256 asks for 256;
  // length becomes the variable's own length. A reply that claims more
  // than was asked is refused. False leaves buffer untouched.
  bool ReadVariable(const char* name, void* buffer, std::uint32_t& length);
  // Writes length bytes (at most 256; length is cut to that).
  bool WriteVariable(const char* name, const void* buffer, std::uint32_t& length);
  // Writes data, or, when data is "0x" and hex digit pairs, the bytes they
  // give (a pair of value 0 gives nothing); only an existing variable.
  bool WriteVariableText(const char* name, const char* data, std::uint32_t& length);

 private:
  using OpenFunction = int (*)(const char*, int);
  using CloseFunction = void (*)(int);
  using IoctlFunction4 = int (*)(int, int, void*, int);
  using IoctlFunction3 = int (*)(int, int, void*);

  void Unload();
  bool HasEntryPoints() const;
  int OpenNode();

  Interface::SysMod::Platform::Port* m_port;  // that loaded the library
  void* m_library;
  std::int32_t m_majorVersion;
  std::int32_t m_minorVersion;
  OpenFunction m_open;
  CloseFunction m_close;
  IoctlFunction4 m_ioctl4;
  IoctlFunction3 m_ioctl3;
};

extern LegacyEVInterface g_legacyEVInterface;

// False on an EFI machine; otherwise whether g_legacyEVInterface loads.
bool IsLegacyEVAvailable();

}  // namespace Core::SysMod
