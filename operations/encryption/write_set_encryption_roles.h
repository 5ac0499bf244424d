// The services of a controller's encryption roles.
//
// WriteSetEncryptionManageUser changes which capabilities one role holds.
// The role is named by its text on the role page
// (ATTR_NAME_ENCRYPTION_USER_CAPS_USER); each capability X may be set with
// ATTR_NAME_ENCRYPTION_USER_CAPS_X to its _TRUE or _FALSE value (a value
// ending in "TRUE" sets the capability, any other clears it; one shorter
// than four characters is refused with nothing sent). The role page is
// read once; the last record with the text gives the role number and its
// own mask is the present one. A text that matches no record is role
// 65535 with mask 0. Only a changed mask is sent, in one role-services
// request. A role page that cannot be read is that read's failure, with
// nothing sent, and the capability tree then offers no role.
//
// WriteSetEncryptionResetRoles asks the controller to restore every
// role's capabilities; one request, no argument.

#ifndef QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_ROLES_H_
#define QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_ROLES_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteSetEncryptionManageUser : public Schema::VisitorArrayController,
                                     public Core::DeviceOperation,
                                     public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionManageUser() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

class WriteSetEncryptionResetRoles : public Schema::VisitorArrayController,
                                     public Core::DeviceOperation,
                                     public Core::CapabilityPublisher {
 public:
  WriteSetEncryptionResetRoles() : Core::DeviceOperation(kMaskOnDemand) {}

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_ENCRYPTION_WRITE_SET_ENCRYPTION_ROLES_H_
