// WriteCreateArray (OPERATION_WRITE_CREATE_ARRAY on an array controller):
// groups unassigned drives of the controller into a new array that exists
// in the device tree only; logical drives are then created on it. Nothing
// is sent to the controller.
//
// The capability tree offers the candidate drives by kind (interface, with
// drive-managed shingled recording as kinds of their own); one array takes
// drives of one kind only. The visit refuses, with nothing changed, any
// drive the capability tree would not offer now (a data drive or spare, a
// failed or erasing drive, a device with a drive number that is not a
// physical drive), or, run by another operation for drives that
// operation's own tree offered, any drive that tree would not offer; a
// drive whose drive number is not a number or lies
// beyond the controller's drive map, and more drives than the controller
// takes per array; a named device without a drive number is left out. Each
// drive is marked a data drive as it is counted; the marks stay when a
// later drive or the array is refused.
//
// The new array takes the lowest array number no array of the controller
// holds, so that a number left free by a discovery is reused, never shared.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_ARRAY_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_ARRAY_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteCreateArray : public Schema::VisitorArrayController,
                         public Core::DeviceOperation,
                         public Core::CapabilityPublisher {
 public:
  WriteCreateArray() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteCreateArray() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // The drives a new array of controller may take, in the order found,
  // each with its kind (an ATTR_VALUE_INTERFACE_... text).
  typedef std::vector<std::pair<Common::shared_ptr<Core::Device>, std::string>> Candidates;
  static Candidates FindCandidates(const Common::shared_ptr<Core::Device>& controller);

  // Makes (in out) a new array of drives for controller, not yet in the
  // device tree. Fails with EXCEEDED_MAXIMUM_PHYSICAL_DRIVES_PER_ARRAY
  // beyond the controller's maximum; an empty map makes nothing.
  static Core::OperationReturn CreateArrayOnController(bool cachingArray, const PhysicalDriveMap& drives,
                                                       const std::string& interfaceText,
                                                       Common::shared_ptr<Core::Device> controller,
                                                       Common::shared_ptr<Schema::Array>& out);

  // The lowest array number no array below controller holds.
  static std::uint16_t LowestFreeArrayNumber(const Common::shared_ptr<Core::Device>& controller);

  // For the next run only: the drives the capability tree of the operation
  // that runs this one offered (the array-per-drive creation offers a
  // failed drive too). That run takes a drive only when it is one of them,
  // in place of this operation's own offer; the run after it goes back to
  // its own.
  void TakeOfferForNextRun(std::vector<Common::shared_ptr<Core::Device>> offered) {
    m_OfferForNextRun = std::move(offered);
  }

 protected:
  // m_isCachingArray in the caching array's description; the array
  // creation's own, which specifies the member, names it so, and holds.
  bool m_IsCachingArray = false;

 private:
  std::optional<std::vector<Common::shared_ptr<Core::Device>>> m_OfferForNextRun;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_ARRAY_H_
