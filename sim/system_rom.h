// What the simulated machine shows of its system ROM: the ROM variables as
// efivarfs files (an EFI machine) or through the health driver's library
// (any other machine), and the 64 KiB ROM segment at 0xF0000 that holds the
// boot (IPL) table. The layouts are written out here from the platform's
// own formats: an efivarfs file is the 4-byte attribute word (little
// endian) and the data; a health request is 520 bytes: the name (256,
// NUL-terminated), a zero word, the data length (4, little endian) and the
// data (256).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/platform_sections.h"
#include "sim/virtual_files.h"

namespace Sim {

inline constexpr char kEfiSystemTable[] = "/sys/firmware/efi/systab";
inline constexpr char kEfiVariableDirectory[] = "/sys/firmware/efi/efivars";
inline constexpr char kHealthLibraryPath[] = "/usr/lib/libqmhltintrfc.so";
inline constexpr char kHealthNode[] = "/dev/tvnhealth/crom";
inline constexpr std::uint64_t kRomSegmentAddress = 0xF0000;
inline constexpr std::size_t kRomSegmentSize = 0x10000;
inline constexpr std::size_t kHealthRequestSize = 520;

// The efivarfs path of a ROM variable: the read-cache split "TVHRRAC" is
// the EFI variable "RaidConfig", the others keep their names; all under
// the controller family's vendor GUID.
std::string EfiVariablePath(const std::string& romName);
// The ROM variable an efivarfs path stands for; empty when none.
std::string RomNameOfEfiPath(const std::string& path);

std::string EfiFileContent(const RomVariable& variable);
// Whether the ROM takes length bytes of data as the new value of the
// variable name (variable: its present value, null when it has none). It
// refuses a boot controller order "TVHORD" that is not whole 8-byte
// records or longer than 256 bytes, or that drops the marker record the
// present order keeps second, and a boot device order "TVHIPL" of another
// length than 16 bytes.
bool AcceptsRomWrite(const RomVariable* variable, const std::string& name, const unsigned char* data,
                     std::size_t length);
// Whether a written efivarfs file is a write the firmware takes: the
// attribute word 7 and exactly as many data bytes as the variable has, and
// a value AcceptsRomWrite takes.
bool AcceptsEfiFileContent(const std::string& content, const RomVariable& variable);
// Takes a written efivarfs file into variable; false when it is shorter
// than the attribute word.
bool TakeEfiFileContent(const std::string& content, RomVariable& variable);

// The files, links and library of rom.
void AddSystemRomFiles(const SystemRom& rom, VirtualFiles& files);

// The ROM segment with the IPL table of rom; empty when rom has none.
std::vector<std::uint8_t> BuildRomSegment(const SystemRom& rom);

// Serves one health request on rom: code 1 reads, 2 writes. 0 on success;
// changed is set when a write changed the variables.
int ServeHealthRequest(SystemRom& rom, int code, unsigned char* request, std::size_t length, bool& changed);

// The health library's entry points, as the process loads them. They reach
// the service bound last (the simulated port that loaded the library).
class HealthService {
 public:
  virtual ~HealthService() = default;
  virtual int HealthRequest(int code, unsigned char* request, std::size_t length) = 0;
};
void BindHealthService(HealthService* service);
void UnbindHealthService(HealthService* service);
// The entry point called name ("qmOpenRequest", "qmCloseRequest",
// "qmIoctlRequest"); the request entry point takes the request length as
// a fourth argument from major version 3 on. Null for any other name.
void* HealthSymbol(const std::string& name, int majorVersion);

}  // namespace Sim
