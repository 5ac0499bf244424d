// The adapter filter of adapter discovery and the driver lists it reads.
//
// Adapter discovery asks the filter once per candidate controller of the
// family and once per aacraid adapter, with the candidate's address fields
// as far as they are known, and keeps the candidate when the filter
// accepts it; for the family's drivers the filter must also give type 0.
// The base filter accepts everything as type 5; the discovery lists of the
// command layer derive the white-list and black-list test from it.
#pragma once

#include <cstdint>
#include <string>

#include "common/map.h"
#include "sysmod/device_address.h"

namespace Interface::SysMod::Discovery {

// Kind of a storage adapter as the driver lists see it. 1 and 2 are
// assigned by nothing.
enum EnStorageAdapterType : std::int32_t {
  kStorageAdapterFamily = 0,    // a driver of the controller family
  kStorageAdapterCsmi = 3,      // the SAS host bus adapter (CSMI) driver
  kStorageAdapterNvme = 4,      // the NVMe driver
  kStorageAdapterOther = 5,     // any other adapter the filter lets through
};

class StorageAdapterDiscoveryPredicate {
 public:
  virtual ~StorageAdapterDiscoveryPredicate() = default;
  // Sets type to 5 and accepts.
  virtual bool Accept(const Core::SysMod::AddressFields& fields, EnStorageAdapterType& type);
};

// Driver name to adapter type. Adapter discovery fills the white list with
// its default rows the first time it finds it empty; nothing fills the
// black list.
extern Common::map<std::string, EnStorageAdapterType> StorageAdapterDriverWhiteList;
extern Common::map<std::string, EnStorageAdapterType> StorageAdapterDriverBlackList;

}  // namespace Interface::SysMod::Discovery
