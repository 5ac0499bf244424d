#include "command/storage_adapter_iterator.h"

#include "common/string_utils.h"
#include "sysmod/controller_discovery_mask.h"
#include "core/controller_identity_table.h"

namespace Discovery = Interface::SysMod::Discovery;

bool StorageAdapterIterator::IteratorDiscoveryPredicate::Accept(const Core::SysMod::AddressFields& fields,
                                                                Discovery::EnStorageAdapterType& type) {
  std::uint32_t boardId = 0;
  std::uint32_t pciId = 0;
  const bool idsValid = Common::HexStringToUInt32(fields[Core::SysMod::kFieldBoardId], boardId) == 0 &&
                        Common::HexStringToUInt32(fields[Core::SysMod::kFieldPciId], pciId) == 0;
  if (idsValid) {
    const auto listed = Discovery::StorageAdapterDriverWhiteList.find(fields[Core::SysMod::kFieldDriverName]);
    if (listed != Discovery::StorageAdapterDriverWhiteList.end()) {
      type = listed->second;
      if (type >= 2) return true;
      const std::string name = LookupControllerIdentity(std::to_string(boardId), std::to_string(pciId));
      if (!name.empty() && IsControllerDiscoveryAllowed(name)) return true;
    }
  }
  if (Discovery::StorageAdapterDriverBlackList.find(fields[Core::SysMod::kFieldDriverName]) !=
      Discovery::StorageAdapterDriverBlackList.end())
    return false;
  type = Discovery::kStorageAdapterOther;
  return true;
}

StorageAdapterIterator::StorageAdapterIterator() {
  IteratorDiscoveryPredicate predicate;
  Interface::CommandMod::DiscoverStorageAdapters(m_controllers, m_hostBusAdapters, m_third, m_fourth, predicate);
}
