// WriteManageDataDrives (OPERATION_WRITE_MANAGE_DATA_DRIVES on an array):
// one operation for the ways an array's data drives can change, chosen by
// ATTR_NAME_TRANSFORMATION_TYPE: expand (keeping the parity-group count or
// adding whole groups), move, shrink (either form), replace onto drives of
// another interface, or mirror a RAID 0 array. The visit walks the named
// drives into one selection, size-testing each drive from outside the
// array, and makes the type's change on the array's plan: expand by the
// selection, move onto it, shrink to it, mirror onto it (every logical
// drive then RAID 1 or 1+0), or replace by a new array made on it that
// takes the logical drives over. A type text of no transformation changes
// nothing; a type the tree below does not offer now, or a drive none of
// its drive classes offers, is refused with nothing sent.
//
// Its parameter tree lists the ways its filters (array_transformation_filters.h)
// allow now, in that order, with the drives the candidate search finds and
// the counts the options allow (transformation_candidates.h); replace
// groups its drives by target interface. At most one type is the default:
// expand when allowed, then move, shrink, replace and mirror each only when
// the filters of every way before it said no. Move, shrink and replace
// need the controller's ACE support.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_DATA_DRIVES_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_DATA_DRIVES_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"

namespace Operations {

class WriteManageDataDrives : public Schema::VisitorArray,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteManageDataDrives() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteManageDataDrives() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::Array& array) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 private:
  static Core::OperationReturn ReplaceArray(Schema::Array& array, const Common::shared_ptr<Core::Device>& controller,
                                            const PhysicalDriveMap& selection, const std::string& interface);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_MANAGE_DATA_DRIVES_H_
