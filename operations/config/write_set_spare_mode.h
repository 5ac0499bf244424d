// Operations::WriteSetSpareMode: switches a controller between legacy
// spare activation (a spare replaces a failed drive) and predictive spare
// rebuild (a spare also replaces a drive predicted to fail). The mode is
// bit 7 of byte 125 of the controller parameter block. Predictive rebuild
// also protects RAID 0 logical drives, so their spare maps follow the
// mode: the array's spares while predictive, none while legacy.
//
// Turning predictive on writes the mode, then gives the RAID 0 drives
// their spares (also when the mode write failed); turning it off takes
// the spares first, then writes the mode (not sent after a failed map
// write). A failure midway is reported with the controller and drives
// left changed named; nothing is written back.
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
  // Flips the mode bit and re-maps the RAID 0 spares. With outer (a step
  // of a larger change) a failure is undone and a success joins outer.
  static void ToggleSpareMode(Schema::ArrayController& controller, Core::OperationReturn& result,
                              ChangeRecord* outer = nullptr);
};

// Gives every RAID 0 logical drive (with a status, not failed) of every
// array below controller its array's spares, or none when clear. Each
// drive's record is sensed and set again with only its map forms changed;
// a drive whose record places a map outside itself is failed and not
// written. Failures are recorded in result (the first one's statuses
// stay); the other drives go on, also after an earlier failure. With
// change, each drive whose spares changed is recorded there, withUndo
// with a step that writes the sensed record back.
void UpdateRaid0SpareMaps(Core::Device& controller, Core::OperationReturn& result, bool clear,
                          ChangeRecord* change = nullptr, bool withUndo = true);

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_CONFIG_WRITE_SET_SPARE_MODE_H_
