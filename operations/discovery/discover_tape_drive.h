// DiscoverTapeDrive: the discovery of the tape drives behind a Corvex
// controller, each a Schema::TapeDrive child with its location, inquiry
// identity, serial number, KTVM mode, status and, on controllers with
// redundant paths, its path list.
//
// On the controller it takes the tape drives whose numbers lie outside the
// bus maps of the controller's enclosures; on a drive cage those of that
// cage. A device of the tape list that is a block device with a block size
// is added as a 4K-native physical drive instead. A tape drive whose
// IDENTIFY PHYSICAL DRIVE failed is added with an unknown box and bay, not
// with the zeros of a reply that never came.

#ifndef QMVLK_OPERATIONS_DISCOVERY_DISCOVER_TAPE_DRIVE_H_
#define QMVLK_OPERATIONS_DISCOVERY_DISCOVER_TAPE_DRIVE_H_

#include <cstdint>
#include <string>

#include "command/structures/physical_drive_status.h"
#include "core/device_operation.h"
#include "core/filter.h"
#include "schema/array_controller.h"
#include "schema/drive_cage.h"
#include "schema/drive_map.h"

namespace Operations {

class DiscoverTapeDrive : public Schema::VisitorArrayController,
                          public Schema::VisitorDriveCage,
                          public Core::DeviceOperation {
 public:
  DiscoverTapeDrive() : Core::DeviceOperation(kMaskDefault) {}
  ~DiscoverTapeDrive() override = default;

  using Core::DeviceOperation::visit;
  // Successful unless IDENTIFY CONTROLLER failed; its failure is recorded.
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Core::OperationReturn visit(Schema::DriveCage& cage) override;

  // The drive numbers of a cage on a controller that numbers drives per
  // bus (drivesPerBus not 0): a block of sixteen, chosen by the cage's two
  // identifying bytes, cut to the map's size.
  static PhysicalDriveMap CageBlock(std::uint8_t drivesPerBus, std::uint8_t firstIdByte, std::uint8_t secondIdByte,
                                    std::uint32_t maxPhysical);

  // The KTVM mode of a device from its 256-byte standard inquiry data.
  static const char* KtvmModeOf(const std::uint8_t* standardInquiry);

  // Publishes the location (port, box, bay) and, with multiPath, the path
  // list from identify data. The data is read as the command left it: after
  // a failed identify that transferred nothing it is all zeros, so the port
  // (empty) is left out and the box and bay are "0".
  static void PublishLocation(Core::Device& tape, const PHYSICAL_DRIVE_STATUS& identify, bool longNames,
                              bool multiPath);

 protected:
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_DISCOVER; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 private:
  static Core::OperationReturn Discover(Core::Device& parent, BMICDevice& transport);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_DISCOVERY_DISCOVER_TAPE_DRIVE_H_
