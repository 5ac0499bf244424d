// The process-wide objects of the system access layer, in one place.
//
// They are constructed here, in this order, before the entry point runs,
// and destroyed in the reverse order at normal exit; none reads another
// file's globals when it is built. The legacy ROM-variable interface holds
// no library until its first use and closes it at exit.

#include <cstdint>
#include <string>

#include "common/map.h"
#include "sysmod/boot_order.h"
#include "sysmod/legacy_ev_interface.h"
#include "sysmod/storage_adapter_predicate.h"

namespace Interface::SysMod::Discovery {

// Driver name to adapter type; adapter discovery fills the white list on
// first use.
Common::map<std::string, EnStorageAdapterType> StorageAdapterDriverWhiteList;
Common::map<std::string, EnStorageAdapterType> StorageAdapterDriverBlackList;

}  // namespace Interface::SysMod::Discovery

namespace Core::SysMod {

// The boot controller records: 32 empty records, nothing loaded.
std::uint8_t BootUtils::m_records[BootUtils::kTableSize] = {};
std::int32_t BootUtils::m_recordsLength = BootUtils::kTableSize;
bool BootUtils::m_bRecordsValid = false;

// The boot device order: one free place, then fifteen places of index 0;
// an empty IPL table; nothing loaded.
std::uint8_t BootOrder::m_THVIPLTable[BootOrder::kPlaces] = {BootOrder::kFreePlace};
std::int32_t BootOrder::m_THVIPLTableLength = BootOrder::kPlaces;
IPLTable BootOrder::m_systemIPLTable;
bool BootOrder::m_bootDevicesTableValid = false;

// The health driver's interface, with no library loaded.
LegacyEVInterface g_legacyEVInterface;

}  // namespace Core::SysMod
