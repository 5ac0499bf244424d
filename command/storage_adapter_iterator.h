// The storage adapters of the machine, in four lists as adapter discovery
// fills them: family controllers and aacraid adapters first, host bus
// adapters second; the third and fourth stay empty. Filled at construction
// through the command layer, which discovers adapters once per process
// while the command cache is on.
//
// Its filter admits a family controller only when the identity table names
// it and the allowed-controller mask lets that name through; other
// white-listed drivers (type 2 or more) pass as they are, and anything else
// passes as type 5 unless its driver is black-listed.
#pragma once

#include "command/cached_discovery.h"
#include "sysmod/storage_adapter_predicate.h"

class StorageAdapterIterator {
 public:
  class IteratorDiscoveryPredicate : public Interface::SysMod::Discovery::StorageAdapterDiscoveryPredicate {
   public:
    bool Accept(const Core::SysMod::AddressFields& fields,
                Interface::SysMod::Discovery::EnStorageAdapterType& type) override;
  };

  StorageAdapterIterator();

  Interface::CommandMod::AddressList m_controllers;
  Interface::CommandMod::AddressList m_hostBusAdapters;
  Interface::CommandMod::AddressList m_third;
  Interface::CommandMod::AddressList m_fourth;
};
