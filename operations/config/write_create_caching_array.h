// WriteCreateCachingArray (OPERATION_WRITE_CREATE_CACHING_ARRAY on an array
// controller): the controller's SSD cache array, made of unassigned
// solid-state drives only; its logical drives then cache the controller's
// data logical drives (WriteCreateCachingLogicalDrive). A controller has
// at most one cache array.
//
// The creation is WriteCreateArray's with its caching flag set: a drive
// of any other interface is refused before anything changes, and the new
// array takes no I/O-bypass marking. The filter also asks for SSD
// caching support, a good cache with a battery, no cache array yet, a
// data logical drive that can be cached and an unassigned SSD; it loads
// the caching limits of the controller it examines.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_CACHING_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_CACHING_ARRAY_H_

#include <string>

#include "operations/config/write_create_array.h"

namespace Operations {

class WriteCreateCachingArray : public WriteCreateArray {
 public:
  WriteCreateCachingArray() { m_IsCachingArray = true; }

  // The SAS SSDs, then the SATA SSDs, that the cache array may take.
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_CACHING_ARRAY_H_
