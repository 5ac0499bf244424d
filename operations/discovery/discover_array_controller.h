// DiscoverArrayController: the discovery that creates the controllers below
// the module root.
//
// For every array-controller adapter the system access layer reports, in
// the byte order of their slot texts: the controller is named from its PCI
// identifiers (an adapter without a name, or one the allowed-controller
// mask excludes, is passed over); a running one (adapter status "OK") is
// asked IDENTIFY CONTROLLER and becomes a Schema::ArrayController with the
// limits and capability flags it reports; any other becomes a
// Schema::FailedArrayController, to which nothing is sent. Each carries its
// location and identity attributes (controller_attributes.h) and a key,
// the CRC-32 of its serial number, slot text, PCI location and device key,
// by which the root recognises it again.
//
// A failed IDENTIFY CONTROLLER is recorded in the result, and the
// controller still appears; when the tree already holds that controller it
// keeps the limits and flags it had, so that one failed command cannot
// shrink a 256-drive controller to 128 drives until the next successful
// identify refreshes them.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_ARRAY_CONTROLLER_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_ARRAY_CONTROLLER_H_

#include <string>

#include "core/device_operation.h"
#include "core/mod_root.h"

namespace Operations {

class DiscoverArrayController : public Core::DeviceOperation,
                                public Schema::VisitorModRoot {
 public:
  DiscoverArrayController() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverArrayController() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ModRoot& root) override;

  // The controller key of an adapter: the unsigned decimal CRC-32 of a
  // 256-byte zero-filled buffer holding (at most 255 bytes of) the trimmed
  // serial number, ":", the slot text, ":", the PCI location, ":" and the
  // device key.
  static std::string MakeControllerKey(const std::string& serialNumber,
                                       const std::string& slotText,
                                       const std::string& pciLocation,
                                       const std::string& deviceKey);

  // True when a's slot text (field 5) orders byte-wise before b's.
  static bool slotSortPredicate(const std::string& a, const std::string& b);

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_ARRAY_CONTROLLER_H_
