// The association operations that link physical drives to what uses them:
//
//   AssociationArrayControllerPhysicalDrive  controller -> its unassigned
//       drives ("ASSOCIATION_UNASSIGNED_PHYSICAL_DRIVE", controller side);
//   AssociationArrayPhysicalDrive  array <-> its data, spare and transient
//       data drives (three names, both sides);
//   AssociationMirrorGroupPhysicalDrive, AssociationParityGroupPhysicalDrive
//       group -> its member drives ("ASSOCIATION_DATA_DRIVE", group side);
//   AssociationPhysicalDrivePhysicalDrive  active spare <-> the data drive it
//       stands in for ("ASSOCIATION_ACTIVE_SPARE", both sides), from the
//       logical drives' status.
//
// Candidates are the drives below the owning controller, depth first; a
// 4K-native drive takes part like any other drive (after the plain ones of
// each kind of link).

#ifndef QMVLK_OPERATIONS_DISCOVERY_DRIVE_ASSOCIATIONS_H_
#define QMVLK_OPERATIONS_DISCOVERY_DRIVE_ASSOCIATIONS_H_

#include <cstdint>
#include <map>
#include <string>

#include "common/shared_ptr.h"
#include "core/device_association_operation.h"
#include "core/filter.h"

namespace Operations {

// Runs only on a controller whose status is OK.
class AssociationArrayControllerPhysicalDrive : public Core::DeviceAssociationOperation {
 public:
  AssociationArrayControllerPhysicalDrive();
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Core::Device& device) override;

 protected:
  std::string nameImpl() const override;
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class AssociationArrayPhysicalDrive : public Core::DeviceAssociationOperation {
 public:
  AssociationArrayPhysicalDrive();
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Core::Device& device) override;

 protected:
  std::string nameImpl() const override;
};

class AssociationMirrorGroupPhysicalDrive : public Core::DeviceAssociationOperation {
 public:
  AssociationMirrorGroupPhysicalDrive();
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Core::Device& device) override;

 protected:
  std::string nameImpl() const override;
};

class AssociationParityGroupPhysicalDrive : public Core::DeviceAssociationOperation {
 public:
  AssociationParityGroupPhysicalDrive();
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Core::Device& device) override;

 protected:
  std::string nameImpl() const override;
};

// Runs only on a spare drive of a controller that has logical drives.
class AssociationPhysicalDrivePhysicalDrive : public Core::DeviceAssociationOperation {
 public:
  AssociationPhysicalDrivePhysicalDrive();
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Core::Device& device) override;

  // For one logical drive: spare drive number -> the drive it stands in
  // for, from its status (empty when the status cannot be read, or its
  // maps lie outside the answer).
  static std::map<std::uint16_t, std::uint16_t> ReadActiveSpareMap(Common::shared_ptr<Core::Device> logicalDrive);

 protected:
  std::string nameImpl() const override;
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DRIVE_ASSOCIATIONS_H_
