#include "sysmod/boot_order.h"

#include <cstring>
#include <vector>

#include "sysmod/efi_variables.h"
#include "sysmod/entry_points.h"

namespace Core::SysMod {

namespace {

constexpr char kRecordsVariable[] = "TVHORD";
constexpr char kOrderVariable[] = "TVHIPL";
constexpr int kRecordCount = BootUtils::kTableSize / BootUtils::kRecordSize;
constexpr std::size_t kIplEntrySize = 16;
constexpr int kIplEntries = 16;

void PutIdentifier(std::uint8_t* record, std::uint32_t identifier) {
  record[0] = static_cast<std::uint8_t>(identifier >> 24);
  record[1] = static_cast<std::uint8_t>(identifier >> 16);
  record[2] = static_cast<std::uint8_t>(identifier >> 8);
  record[3] = static_cast<std::uint8_t>(identifier);
}

std::uint32_t Identifier(const std::uint8_t* record) {
  return static_cast<std::uint32_t>(record[0]) << 24 | static_cast<std::uint32_t>(record[1]) << 16 |
         static_cast<std::uint32_t>(record[2]) << 8 | record[3];
}

std::int32_t RecordsInTable() { return BootUtils::m_recordsLength / BootUtils::kRecordSize; }

}  // namespace

// ---- IPL table -----------------------------------------------------------------

std::string IPLTable::DeviceTypeName(std::uint16_t type) {
  switch (type & 0xFF) {
    case 0x00: return "ATTR_VALUE_BOOT_DEVICE_ORDER_RESERVED";
    case 0x01: return "ATTR_VALUE_BOOT_DEVICE_ORDER_FLOPPY";
    case 0x02: return "ATTR_VALUE_BOOT_DEVICE_ORDER_HD";
    case 0x03: return "ATTR_VALUE_BOOT_DEVICE_ORDER_CDROM";
    case 0x04: return "ATTR_VALUE_BOOT_DEVICE_ORDER_PCMCIA";
    case 0x05: return "ATTR_VALUE_BOOT_DEVICE_ORDER_USB";
    case 0x06: return "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE";
    case 0x10: return "ATTR_VALUE_BOOT_DEVICE_ORDER_TVNCONTROLLER";
    case 0x80: return "ATTR_VALUE_BOOT_DEVICE_ORDER_PXE";
    default: return "ATTR_VALUE_BOOT_DEVICE_ORDER_UNKNOWN_DEVICE";
  }
}

void IPLTable::Load() {
  std::vector<std::uint8_t> segment(kRomSegmentSize);
  if (!ReadPhysicalMemory(kRomSegmentAddress, segment.data(), segment.size())) return;
  Parse(segment.data(), segment.size());
}

void IPLTable::Parse(const std::uint8_t* segment, std::size_t size) {
  if (segment == nullptr || size < 4) return;
  std::size_t signature = size;
  for (std::size_t i = 0; i + 4 <= size; ++i) {
    if (std::memcmp(segment + i, "$IPL", 4) == 0) {
      signature = i;
      break;
    }
  }
  if (signature == size) return;
  const std::size_t start = signature + 4;
  for (int i = 0; i < kIplEntries; ++i) {
    const std::size_t at = start + kIplEntrySize * static_cast<std::size_t>(i);
    if (at + kIplEntrySize > size) break;  // only entries wholly inside the bytes read
    const std::uint8_t* e = segment + at;
    const std::uint16_t type = static_cast<std::uint16_t>(e[0] | e[1] << 8);
    if (type == 0) break;
    _IPL_TABLE_ENTRY& entry = m_entries[static_cast<std::uint32_t>(i)];
    entry.deviceType = type;
    entry.pciBus = e[11];
    entry.pciDevice = static_cast<std::uint8_t>(e[10] >> 3);
    entry.pciFunction = static_cast<std::uint8_t>(e[10] & 0x03);
    entry.name = DeviceTypeName(type);
    const std::size_t text = static_cast<std::size_t>(e[8] | e[9] << 8);
    std::string description;
    for (std::size_t p = text; p < size && segment[p] != 0; ++p) description += static_cast<char>(segment[p]);
    entry.description = description;
  }
}

IPLTable::_IPL_TABLE_ENTRY& IPLTable::GetEntry(std::uint32_t index) {
  // An index beyond the table gives the entry at count - 1; with no
  // entries that position wraps to the largest unsigned 32-bit value.
  if (index >= Count()) index = Count() - 1u;
  return m_entries[index];
}

// ---- Boot controller records ---------------------------------------------------

void BootUtils::Forget() {
  std::memset(m_records, 0, sizeof m_records);
  m_recordsLength = kTableSize;
  m_bRecordsValid = false;
}

void BootUtils::ReadRecords() {
  if (m_bRecordsValid) return;
  // Through the health driver on a machine without EFI, the one kind of
  // machine that keeps these variables: the boot settings offered there
  // must reach its ROM, not fail unseen behind a table kept in memory.
  std::uint32_t length = kTableSize;
  if (!ReadROMVariable(kRecordsVariable, m_records, length)) length = kTableSize;
  m_recordsLength = static_cast<std::int32_t>(length < static_cast<std::uint32_t>(kTableSize) ? length : kTableSize);
  m_bRecordsValid = true;
}

bool BootUtils::WriteRecords() {
  m_bRecordsValid = false;
  std::uint32_t length = static_cast<std::uint32_t>(m_recordsLength);
  const bool written = WriteROMVariable(kRecordsVariable, m_records, length);
  ReadRecords();
  return written;
}

std::int32_t BootUtils::FindRecord(std::uint8_t slot, std::int32_t identifier) {
  ReadRecords();
  for (std::int32_t i = 0; i < RecordsInTable(); ++i) {
    const std::uint8_t* record = m_records + kRecordSize * i;
    if (record[4] == slot && Identifier(record) == static_cast<std::uint32_t>(identifier)) return i;
  }
  return -1;
}

bool BootUtils::IsFirstRecord(std::uint8_t slot, std::uint32_t identifier) {
  ReadRecords();
  if (m_recordsLength < 1) return false;
  return Identifier(m_records) == identifier && m_records[4] == slot;
}

std::int32_t BootUtils::AddRecord(std::int32_t identifier, std::uint8_t slot, std::uint8_t pciBus,
                                  std::uint8_t pciFunction) {
  // The table is loaded first (a no-op once it is loaded, as it is after
  // FindRecord). Appended to the start image of a table never read, the
  // record would start it afresh at index 0 and the write would replace
  // every record the ROM holds with that one: AddRecord as the first
  // boot-order call of a run, on a ROM holding three controllers' records,
  // would leave it one.
  ReadRecords();
  const std::int32_t length = m_recordsLength;
  std::int32_t index = 0;
  if (length > 255) {
    bool empty = length == kTableSize;
    for (int i = 0; empty && i < kTableSize; ++i) empty = m_records[i] == 0;
    if (!empty) return -1;
    index = 0;
    m_recordsLength = kRecordSize;
  } else {
    index = length / kRecordSize;
    m_recordsLength = length + kRecordSize;
  }
  std::uint8_t* record = m_records + kRecordSize * index;
  PutIdentifier(record, static_cast<std::uint32_t>(identifier));
  record[4] = slot;
  record[5] = pciBus;
  record[6] = pciFunction;
  record[7] = 1;
  // A failed write is not looked at: on a ROM whose variable can be
  // neither read nor written the record lives in memory only, at index 0 of
  // the empty image, and is found there.
  WriteRecords();
  return index;
}

void BootUtils::MoveRecordToFront(std::uint8_t index) {
  // An index past the 32 records would copy a record from beyond the table.
  if (index >= kRecordCount) return;
  std::uint8_t reordered[kTableSize] = {};
  std::memcpy(reordered, m_records + kRecordSize * index, kRecordSize);
  int next = 1;
  for (int i = 0; i < kRecordCount; ++i) {
    if (i == index) continue;
    std::memcpy(reordered + kRecordSize * next++, m_records + kRecordSize * i, kRecordSize);
  }
  if (Identifier(m_records + kRecordSize) == kReservedControllerId) {
    std::uint8_t swap[kRecordSize];
    std::memcpy(swap, reordered + kRecordSize, kRecordSize);
    std::memcpy(reordered + kRecordSize, reordered + 2 * kRecordSize, kRecordSize);
    std::memcpy(reordered + 2 * kRecordSize, swap, kRecordSize);
  }
  std::memcpy(m_records, reordered, sizeof reordered);
}

void BootUtils::ClearLastRecord() {
  if (m_recordsLength < kRecordSize) return;
  std::memset(m_records + kRecordSize * (RecordsInTable() - 1), 0, kRecordSize);
  WriteRecords();
}

std::int32_t BootUtils::GetFirstRecordId(std::string& text) {
  ReadRecords();
  const std::int32_t identifier = static_cast<std::int32_t>(Identifier(m_records));
  text = std::to_string(identifier);
  return identifier;
}

bool SetBootControllerOrder(std::uint8_t slot, std::uint32_t identifier) {
  BootUtils::ReadRecords();
  const std::int32_t index = BootUtils::FindRecord(slot, static_cast<std::int32_t>(identifier));
  if (index < 0) {
    // Loads them only when they are not loaded: a table already read is
    // kept, as everywhere else, until a write.
    BootUtils::ReadRecords();
    return false;
  }
  if (index == 0) return BootUtils::IsFirstRecord(slot, identifier);
  BootUtils::MoveRecordToFront(static_cast<std::uint8_t>(index));
  std::uint32_t length = static_cast<std::uint32_t>(BootUtils::m_recordsLength);
  const bool written = WriteROMVariable(kRecordsVariable, BootUtils::m_records, length);
  BootUtils::m_bRecordsValid = false;
  BootUtils::ReadRecords();
  if (!written) return false;
  return BootUtils::IsFirstRecord(slot, identifier);
}

// ---- Boot device order -----------------------------------------------------------

void BootOrder::Forget() {
  std::memset(m_THVIPLTable, 0, sizeof m_THVIPLTable);
  m_THVIPLTable[0] = kFreePlace;
  m_THVIPLTableLength = kPlaces;
  m_systemIPLTable.Clear();
  m_bootDevicesTableValid = false;
}

void BootOrder::ReadIPLOrder() {
  if (m_bootDevicesTableValid) return;
  std::uint32_t length = kPlaces;
  if (!ReadROMVariable(kOrderVariable, m_THVIPLTable, length)) length = kPlaces;
  m_THVIPLTableLength = static_cast<std::int32_t>(length < static_cast<std::uint32_t>(kPlaces) ? length : kPlaces);
  m_systemIPLTable.Load();
  m_bootDevicesTableValid = true;
}

Common::list<std::string> BootOrder::GetBootDeviceOrder() {
  ReadIPLOrder();
  Common::list<std::string> names;
  for (std::int32_t place = 0; place < m_THVIPLTableLength; ++place) {
    if (m_THVIPLTable[place] < kFreePlace)
      names.push_back(m_systemIPLTable.GetEntry(m_THVIPLTable[place]).name.str());
  }
  return names;
}

void BootOrder::MoveIPLEntryToFront(std::uint8_t place) {
  // A place past the 16 would read a byte from beyond the order.
  if (place >= kPlaces) return;
  std::uint8_t reordered[kPlaces] = {};
  reordered[0] = m_THVIPLTable[place];
  int next = 1;
  for (int i = 0; i < kPlaces; ++i)
    if (i != place) reordered[next++] = m_THVIPLTable[i];
  std::memcpy(m_THVIPLTable, reordered, static_cast<std::size_t>(m_THVIPLTableLength));
}

bool SetBootDeviceIPL(const std::string& name) {
  BootOrder::ReadIPLOrder();
  if (BootOrder::m_THVIPLTableLength < 1) return false;
  std::int32_t found = -1;
  for (std::int32_t place = 0; place < BootOrder::m_THVIPLTableLength && found < 0; ++place) {
    const std::uint8_t index = BootOrder::m_THVIPLTable[place];
    if (index < BootOrder::kFreePlace && BootOrder::m_systemIPLTable.GetEntry(index).name.str() == name) found = place;
  }
  if (found < 0) return false;
  BootOrder::MoveIPLEntryToFront(static_cast<std::uint8_t>(found));
  std::uint32_t length = static_cast<std::uint32_t>(BootOrder::m_THVIPLTableLength);
  const bool written = WriteROMVariable(kOrderVariable, BootOrder::m_THVIPLTable, length);
  BootOrder::m_bootDevicesTableValid = false;
  return written;
}

}  // namespace Core::SysMod
