// Operations::WriteManageSpareDrive (OPERATION_WRITE_MANAGE_SPARE_DRIVE on
// an array): sets the complete spare set of one array and, on controllers
// with roaming spares, its spare rebuild mode (dedicated or roaming).
// Adding, removing and retyping spares are the same call: every drive that
// shall be a spare afterwards is named by an ATTR_NAME_UNIQUE_ID argument,
// and the array's spares not named stop being spares.
//
// The new map is written into the configuration record of every logical
// drive of the array (sensed, then set with only the spare map and the
// mode bit changed); a RAID 0 logical drive takes it only with predictive
// spare rebuild on. A named drive must be an unassigned drive or a spare,
// in a usable state, of known size at least the array's blocks per drive
// and of the array's interface: a data drive of any array never becomes a
// spare (a rebuild would overwrite it). The named drives are marked spares
// before the writes. When a set fails midway, the logical drives written
// before it keep the new map, and the result names them.
//
// Arguments (action 8): ATTR_NAME_UNIQUE_ID, 0 or more; and
// ATTR_NAME_SPARE_REBUILD_MODE, ATTR_VALUE_SPARE_REBUILD_MODE_DEDICATED or
// ATTR_VALUE_SPARE_REBUILD_MODE_ROAMING. Without spares the mode is
// dedicated.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_SPARE_DRIVE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_SPARE_DRIVE_H_

#include <cstdint>
#include <string>

#include "common/list.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteManageSpareDrive : public Schema::VisitorArray,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteManageSpareDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteManageSpareDrive() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> array) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // Adds to cls one instance per candidate that may be a spare of an array
  // whose current spares are spareMap, needing blocksNeeded blocks per drive
  // on interface. Current spares are offered as default and current.
  // allowShared false leaves out spares of other arrays and this array's
  // spares that other arrays share; checkRoamingOwner (with allowShared)
  // leaves out spares of a roaming array. Publishes the count as the
  // class's maximum (minimum 0) when it is not 0; returns it.
  static std::uint16_t AddSpareCandidates(const Common::list<Common::shared_ptr<Core::Device>>& candidates,
                                          Core::Capability& cls, const PhysicalDriveMap& spareMap,
                                          bool excludePredictiveFailure, bool checkRoamingOwner,
                                          std::uint64_t blocksNeeded, const std::string& interface,
                                          bool allowShared);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_SPARE_DRIVE_H_
