// The system ROM's variables on an EFI machine, reached as EFI variables
// through the kernel's efivarfs files, and the accessors through which the
// tool reads and writes ROM variables on any machine.
//
// Three ROM variables are used: the boot controller records "TVHORD"
// (256 bytes), the boot device order "TVHIPL" (16 bytes) and the
// controller read-cache split "TVHRRAC". On an EFI machine only the last
// has a counterpart, the 40-byte EFI variable "RaidConfig": the efivarfs
// file "/sys/firmware/efi/efivars/RaidConfig-<vendor GUID>", the 4-byte
// attribute word (7: non-volatile, boot-service and runtime access) and
// the data; every other name is refused there. Elsewhere the health
// driver's interface serves them (sysmod/legacy_ev_interface.h).
//
// Failures return false (or a status) and log nothing; a false read leaves
// the caller's buffer and length untouched.
#pragma once

#include <cstdint>
#include <string>

namespace Core::SysMod {

struct EFIGuid {
  std::uint32_t data1;
  std::uint16_t data2;
  std::uint16_t data3;
  std::uint8_t data4[8];
};

// The in-memory form of one EFI variable. data is the caller's buffer and
// dataSize its size: a read refuses a variable longer than that.
struct EFIVariable {
  const char* name = nullptr;
  EFIGuid vendorGuid{};
  std::uint32_t dataSize = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t attributes = 0;
};

// Status values of the file workers (UEFI status codes).
constexpr std::uint32_t kEfiSuccess = 0;
constexpr std::uint32_t kEfiInvalidParameter = 0x80000002u;
constexpr std::uint32_t kEfiBufferTooSmall = 0x80000005u;
constexpr std::uint32_t kEfiNotFound = 0x8000000Eu;
constexpr std::uint32_t kEfiAccessDenied = 0x8000000Fu;

// True when "/proc/efi/systab" or "/sys/firmware/efi/systab" exists.
bool IsEFISystem();

// The efivarfs file name of variable, its name followed by the GUID text
// ("RaidConfig-5a1d3c4e-..."), written into name; -1 without a name, else
// the length of the file name. The file workers put it after the efivarfs
// directory and "/".
std::int32_t MakeEFIVariableFileName(const EFIVariable* variable, std::string& name);
std::uint32_t ReadEFIVariableFile(EFIVariable* variable);
// Rewrites the existing file with the attributes and data; a missing file
// is not created.
std::uint32_t WriteEFIVariableFile(const EFIVariable* variable);
// Removes the variable's file, and so the variable; no command of the tool
// deletes a firmware variable.
std::uint32_t DeleteEFIVariableFile(const EFIVariable* variable);

// The ROM variable name through efivarfs: on an EFI machine, true when it
// was read and the first length bytes (at most the variable's size) were
// copied into buffer. length is not changed.
bool ReadEFIVariable(const std::string& name, void* buffer, std::uint32_t& length);
// Writes length bytes (at most the variable's size) followed by zeros up
// to the variable's size.
bool WriteEFIVariable(const std::string& name, const void* buffer, std::uint32_t& length);

// The ROM-variable accessors of the tool: through efivarfs on an EFI
// machine, through the health driver's interface otherwise (which may set
// length to the variable's own length on a read); false when neither is
// there.
bool ReadROMVariable(const std::string& name, void* buffer, std::uint32_t& length);
bool WriteROMVariable(const std::string& name, const void* buffer, std::uint32_t& length);

}  // namespace Core::SysMod
