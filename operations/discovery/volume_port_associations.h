// The association operations that link devices found in different branches
// of the tree, both sides each time:
//
//   AssociationPortDevice  a controller port <-> the physical drives reached
//       through it: by the drive's port name, or, on a controller that
//       supports mixed mode, by the connection numbers in the drive's
//       identify data (a port without a connection number counts as 0);
//   AssociationRemoteVolumeExternalController  a remote volume <-> the
//       external controller of the same remote enclosure;
//   AssociationStorageVolumeDevice  an operating-system volume <-> what backs
//       it: a logical drive, a physical drive shown to the host, a drive
//       behind a host bus adapter, or a remote volume.

#ifndef QMVLK_OPERATIONS_DISCOVERY_VOLUME_PORT_ASSOCIATIONS_H_
#define QMVLK_OPERATIONS_DISCOVERY_VOLUME_PORT_ASSOCIATIONS_H_

#include <string>

#include "core/device_association_operation.h"

namespace Operations {

class AssociationPortDevice : public Core::DeviceAssociationOperation {
 public:
  AssociationPortDevice() : Core::DeviceAssociationOperation(std::string()) {}
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Core::Device& device) override;

 protected:
  std::string nameImpl() const override;
};

class AssociationRemoteVolumeExternalController : public Core::DeviceAssociationOperation {
 public:
  AssociationRemoteVolumeExternalController() : Core::DeviceAssociationOperation(std::string()) {}
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Core::Device& device) override;

 protected:
  std::string nameImpl() const override;
};

class AssociationStorageVolumeDevice : public Core::DeviceAssociationOperation {
 public:
  AssociationStorageVolumeDevice() : Core::DeviceAssociationOperation(std::string()) {}
  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Core::Device& device) override;

 protected:
  std::string nameImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_VOLUME_PORT_ASSOCIATIONS_H_
