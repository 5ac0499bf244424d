// WriteCreateArrayAndR0 (OPERATION_WRITE_CREATE_ARRAY_AND_RAID0 on an array
// controller): turns each chosen unassigned drive into an array of its own
// and puts one logical drive, every setting at its default, on each; a
// one-drive array offers RAID 0 only. It sends nothing itself: it runs the
// controller's create-array operation once per drive, then each new array's
// create-logical-drive operation, which writes the configuration.
//
// The capability tree offers the unassigned drives by interface (a failed
// one too), with a budget of as many arrays as logical drives can still be
// made; each create-array run takes a drive when this tree offers it. The visit refuses, with nothing changed, an id that names no device
// below the controller. Nothing made is undone: a run that fails part way
// keeps the arrays it made, and ATTR_NAME_ARRAYS_CREATED_COUNT counts them
// all.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_ARRAY_AND_R0_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_ARRAY_AND_R0_H_

#include <string>
#include <vector>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class WriteCreateArrayAndR0 : public Schema::VisitorArrayController,
                              public Core::DeviceOperation,
                              public Core::CapabilityPublisher {
 public:
  WriteCreateArrayAndR0() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteCreateArrayAndR0() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // How many more arrays of one drive the controller can take: its
  // logical-drive limit less the logical drives it has, as an unsigned
  // 32-bit difference (0 at the limit), at most unassignedDrives.
  static std::uint32_t ArrayBudget(std::uint32_t limit, std::uint32_t logicalDrives, std::uint32_t unassignedDrives);

  // The unassigned drives the capability tree offers, in the order found:
  // those of a listed interface outside the new-array exclusions, a failed
  // drive included. The create-array runs of the visit take exactly these.
  static std::vector<Common::shared_ptr<Core::Device>> OfferedDrives(const Common::shared_ptr<Core::Device>& controller);

 private:
  // The array numbers, as the create-array operation reported them, of
  // the arrays the current run made, in order.
  std::vector<std::string> m_ArrayNumbers;
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_CREATE_ARRAY_AND_R0_H_
