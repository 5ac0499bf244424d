// Schema::FailedArrayController: a controller of the family that discovery
// found but that does not report itself ready.
//
// It keeps the controller visible in the tree (its type and key) without
// any command interface, so that no operation sends commands to it, and no
// operation visits it. Its id is "FAC:" and the key; once the controller
// works again discovery builds an ArrayController ("AC:" and the same key),
// which is a different device.

#ifndef QMVLK_SCHEMA_FAILED_ARRAY_CONTROLLER_H_
#define QMVLK_SCHEMA_FAILED_ARRAY_CONTROLLER_H_

#include <string>

#include "common/cloneable_inherit.h"
#include "common/shared_ptr.h"
#include "core/device.h"
#include "core/operation_registry.h"

namespace Schema {

class FailedArrayController;

class VisitorFailedArrayController {
 public:
  virtual ~VisitorFailedArrayController() = default;
  virtual Core::OperationReturn visit(FailedArrayController& device) = 0;
};

class FailedArrayController
    : public Common::CloneableInherit<Core::DeviceComposite,
                                      Common::shared_ptr<Core::Device>,
                                      FailedArrayController>,
      public DeviceOperationRegistry<FailedArrayController> {
 public:
  // Publishes ATTR_NAME_TYPE.
  explicit FailedArrayController(const std::string& controllerKey);
  FailedArrayController(const FailedArrayController& other) = default;
  ~FailedArrayController() override = default;

  // Another FailedArrayController with a byte-equal key.
  bool IsEqual(Core::Device* other) override;
  // The fields IsEqual compares.
  bool EqualityKey(Core::DeviceKey& key) const override;
  std::string MakeUniqueId() const override { return "FAC:" + m_controllerKey; }

  using Core::Device::Accept;
  Core::OperationReturn Accept(Core::VisitorDevice* visitor) override;

  const std::string& GetControllerKey() const { return m_controllerKey; }

 private:
  std::string m_controllerKey;
};

}  // namespace Schema

#endif  // QMVLK_SCHEMA_FAILED_ARRAY_CONTROLLER_H_
