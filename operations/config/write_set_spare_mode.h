// Operations::WriteSetSpareMode: switches a controller between legacy
// spare activation (a spare replaces a failed drive) and predictive spare
// rebuild (a spare also replaces a drive predicted to fail). The mode is
// bit 7 of byte 125 of the controller parameter block. Predictive rebuild
// also protects RAID 0 logical drives, so their spare maps follow the
// mode: the array's spares while predictive, none while legacy.
//
// The mode is written first and the spare maps only once the controller
// took it, in both directions: a refused mode leaves every drive as it was,
// never a predictive controller with unprotected RAID 0 drives.
//
// Argument ATTR_NAME_SPARE_MODE: ATTR_VALUE_SPARE_MODE_LEGACY or
// ATTR_VALUE_SPARE_MODE_PREDICTIVE_SPARE_REBUILD. Asking for the present
// mode sends nothing.

#ifndef QMVLK_OPERATIONS_CONFIG_WRITE_SET_SPARE_MODE_H_
#define QMVLK_OPERATIONS_CONFIG_WRITE_SET_SPARE_MODE_H_

#include <string>

#include "core/capability.h"
#include "core/device_operation.h"
#include "schema/array_controller.h"

namespace Operations {

class ChangeRecord;

class WriteSetSpareMode : public Schema::VisitorArrayController,
                          public Core::DeviceOperation,
                          public Core::CapabilityPublisher {
 public:
  WriteSetSpareMode() : Core::DeviceOperation(kMaskDefault) {}
  ~WriteSetSpareMode() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

  // Puts a predictive controller back to legacy spare activation as a step
  // of a larger change: once it succeeded, the undo steps of the mode and
  // of the maps are change's. Nothing is sent to a legacy controller.
  static void ResetToLegacy(Schema::ArrayController& controller, Core::OperationReturn& result, ChangeRecord& change);

 private:
  // Flips the mode bit and, once the controller took it, re-maps the
  // RAID 0 spares; a failure is undone, a success joins outer when given.
  static void ToggleSpareMode(Schema::ArrayController& controller, Core::OperationReturn& result,
                              ChangeRecord* outer = nullptr);
};

// Gives every RAID 0 logical drive (with a status, not failed) of every
// array below controller its array's spares, or none when clear. Each
// drive's record is sensed and set again with only its map forms changed;
// a drive whose record places a map outside itself is failed and not
// written. Failures are recorded in result; the other drives go on. With
// change, each record written gets an undo step that writes the sensed
// record back.
void UpdateRaid0SpareMaps(Core::Device& controller, Core::OperationReturn& result, bool clear,
                          ChangeRecord* change = nullptr);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_SPARE_MODE_H_
