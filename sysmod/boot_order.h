// Where the server boots from, as its system ROM keeps it:
//
//   - the boot controller order, the ROM variable "TVHORD": up to 32
//     records of 8 bytes, record 0 naming the boot controller. A record is
//     the controller's identifier (its subsystem id, most significant byte
//     first), its slot, PCI bus and function, and 1; eight zero bytes are
//     an empty record. A controller is found by (slot, identifier).
//   - the boot device order, the ROM variable "TVHIPL": 16 bytes, each the
//     index of an entry of the ROM's IPL table (255: a free place), in boot
//     order. The IPL table lies in the 64 KiB ROM segment at physical
//     address 0xF0000, after the signature "$IPL": up to 16 entries of 16
//     bytes (type word, description offset at 8, PCI device and function
//     at 10, bus at 11), ended by a zero type word.
//
// Both are loaded on first use and kept until a write (process-wide
// state, no lock: callers run on the executor thread). The ROM variables
// go through ReadROMVariable/WriteROMVariable (sysmod/efi_variables.h);
// an EFI machine has neither variable, so there every read leaves the
// tables as they were and every write fails.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "common/list.h"
#include "sysmod/case_insensitive_string.h"

namespace Core::SysMod {

class IPLTable {
 public:
  struct _IPL_TABLE_ENTRY {
    std::uint16_t deviceType = 0;
    std::uint8_t pciBus = 0;
    std::uint8_t pciDevice = 0;
    std::uint8_t pciFunction = 0;
    // The device type's attribute value text (what users choose from).
    CaseInsensitiveString name;
    // The ROM's own description.
    CaseInsensitiveString description;
  };

  static constexpr std::uint64_t kRomSegmentAddress = 0xF0000;
  static constexpr std::size_t kRomSegmentSize = 0x10000;

  // Parses the ROM's table into this one; a failed read, no signature or
  // an empty table leave it as it was.
  void Load();
  // Parses segment (the bytes of the ROM segment), never reading past
  // size.
  void Parse(const std::uint8_t* segment, std::size_t size);
  // The entry at index, made empty when absent; an index beyond the table
  // gives the entry at Count() - 1 (with no entries, the one empty entry
  // at the largest index).
  _IPL_TABLE_ENTRY& GetEntry(std::uint32_t index);
  std::uint32_t Count() const { return static_cast<std::uint32_t>(m_entries.size()); }
  void Clear() { m_entries.clear(); }

  // The name of a device type (by its low byte).
  static std::string DeviceTypeName(std::uint16_t type);

 private:
  std::map<std::uint32_t, _IPL_TABLE_ENTRY> m_entries;
};

class BootUtils {
 public:
  static constexpr int kRecordSize = 8;
  static constexpr int kTableSize = 256;
  // The identifier that keeps the second place when another record moves
  // to the front: the controller family's PCI vendor id and all ones.
  static constexpr std::uint32_t kReservedControllerId = 0x1E5CFFFFu;

  // Loads the records unless they are loaded.
  static void ReadRecords();
  // Writes the records and loads them again; false when the write failed.
  static bool WriteRecords();
  // The index of the record of slot and identifier, or -1
  // (`FindBootController`).
  static std::int32_t FindRecord(std::uint8_t slot, std::int32_t identifier);
  // Whether the first record is that of slot and identifier; false with no
  // records (`Core::SysMod::BootUtils::IsBootController`).
  static bool IsFirstRecord(std::uint8_t slot, std::uint32_t identifier);
  // Appends a record to the loaded table and writes it: its index, or -1
  // when the table is full or the write failed (then nothing changed).
  // (`Core::SysMod::AddBootController`.)
  static std::int32_t AddRecord(std::int32_t identifier, std::uint8_t slot, std::uint8_t pciBus,
                                std::uint8_t pciFunction);
  static void MoveRecordToFront(std::uint8_t index);
  static void ClearLastRecord();
  static std::int32_t GetFirstRecordId(std::string& text);

  // Back to the start state (nothing loaded), as at process start.
  static void Forget();

  static std::uint8_t m_records[kTableSize];
  static std::int32_t m_recordsLength;
  static bool m_bRecordsValid;
};

// Makes (slot, identifier) the boot controller: true when afterwards it
// is, as read back from the ROM; false when it has no record or the write
// failed.
bool SetBootControllerOrder(std::uint8_t slot, std::uint32_t identifier);

class BootOrder {
 public:
  static constexpr int kPlaces = 16;
  static constexpr std::uint8_t kFreePlace = 255;

  // Loads the boot device order and the IPL table unless they are loaded.
  static void ReadIPLOrder();
  // The names of the devices in boot order, made from the IPL table on each
  // call (the 16 names of `Core::SysMod::BootOrder::m_bootDevices`).
  static Common::list<std::string> GetBootDeviceOrder();
  static void MoveIPLEntryToFront(std::uint8_t place);

  static void Forget();

  static std::uint8_t m_THVIPLTable[kPlaces];
  static std::int32_t m_THVIPLTableLength;
  static IPLTable m_systemIPLTable;
  static bool m_bootDevicesTableValid;
};

// Moves the first device named name (letter case counts) to the front of
// the boot order and writes it: true when the write succeeded.
bool SetBootDeviceIPL(const std::string& name);

}  // namespace Core::SysMod
