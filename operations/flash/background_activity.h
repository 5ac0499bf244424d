// Background activity of controllers, enclosure processors and drives.
//
// PauseControllerActivity and ResumeControllerActivity send 0x98 and 0x99
// (no data) to a controller, the block field carrying the flag that holds
// back hot-plug events; callers that only pair them around a transfer
// ignore the outcome.
//
// Operations::WriteBackgroundActivity is the operation
// OPERATION_WRITE_SET_BACKGROUND_ACTIVITY_STATE. ATTR_NAME_BACKGROUND_
// ACTIVITY_STATE is required. On a controller ATTR_VALUE_BACKGROUND_
// ACTIVITY_STATE_DISABLE pauses, ..._ENABLE resumes and any other value
// sends nothing and succeeds; the optional ATTR_NAME_DISABLE_HOTPLUG_EVENTS
// gives the flag (held unless it gives a value other than ..._TRUE), and the
// command's failure is recorded in the result. A SEP or a drive behind a
// CSMI host bus adapter gets the CSMI resume for ..._ENABLE and the pause
// for any other value; an answer that did not go through is
// ATTR_VALUE_STATUS_FAILURE, and an address that is not a CSMI one gets no
// request and succeeds. Offered on controllers that pass
// FilterControllerStatus and on SEPs and drives whose adapter is a CSMI
// host bus adapter; not applicable anywhere else.

#ifndef QMVLK_OPERATIONS_FLASH_BACKGROUND_ACTIVITY_H_
#define QMVLK_OPERATIONS_FLASH_BACKGROUND_ACTIVITY_H_

#include <cstdint>
#include <string>

#include "command/protocol_devices.h"
#include "core/capability.h"
#include "core/device_operation.h"
#include "core/operation_return.h"
#include "operations/framework/change_record.h"
#include "schema/array_controller.h"
#include "schema/hba_drive.h"
#include "schema/sep.h"

namespace Operations {

// Unrecorded sends: true when the controller took the command.
bool PauseControllerActivity(BMICDevice& controller, std::uint32_t holdHotPlugEvents);
bool ResumeControllerActivity(BMICDevice& controller, std::uint32_t holdHotPlugEvents);

// The pause around a flash and the resume that ends it. The pause's
// outcome is only remembered: a controller that refused it is not paused.
// Resume sends the resume (block field 0) once, and when the controller
// refuses it after a pause it took, the controller stays paused: result
// fails (ATTR_VALUE_STATUS_ACTIVITY_NOT_RESUMED, or an earlier failure's
// status) and carries
// ATTR_NAME_UNRESUMED_ACTIVITY, with hot-plug events held when the pause
// held them. A pause never resumed is resumed, unchecked, on destruction.
// While it lasts, the pause is a change under way whose undo is the
// resume: a signal that interrupts the flash resumes the controller.
class FlashPause {
 public:
  FlashPause(BMICDevice& controller, bool holdHotPlugEvents);
  ~FlashPause();
  FlashPause(const FlashPause&) = delete;
  FlashPause& operator=(const FlashPause&) = delete;

  void Resume(Core::OperationReturn& result);
  // The same resume, its outcome left to the caller: true when the
  // controller refused it after a pause it took and stays paused.
  bool Resume();

 private:
  // First: the change is under way before the pause is sent.
  ChangeRecord m_change;
  BMICDevice& m_controller;
  bool m_holdHotPlugEvents;
  bool m_paused;
  bool m_resumed = false;
  // The unique id of the controller whose activity is paused.
  std::string m_controllerId;
};

class WriteBackgroundActivity : public Schema::VisitorArrayController,
                                public Schema::VisitorSEP,
                                public Schema::VisitorNonCorvexPhysicalDrive,
                                public Core::DeviceOperation,
                                public Core::CapabilityPublisher {
 public:
  WriteBackgroundActivity() : Core::DeviceOperation(kMaskOnDemand) {}
  ~WriteBackgroundActivity() override = default;

  using Core::DeviceOperation::visit;
  Core::OperationReturn visit(Schema::ArrayController& controller) override;
  Core::OperationReturn visit(Schema::SEP& sep) override;
  Core::OperationReturn visit(Schema::NonCorvexPhysicalDrive& drive) override;

  Common::shared_ptr<Core::Capability> pCapabilitiesImpl(Common::shared_ptr<Core::Device> device) override;
  std::string nameImpl() const override;
  unsigned int typeImpl() const override { return KIND_WRITE; }
  Common::shared_ptr<Core::Filter> pFilterImpl() const override;

 private:
  Core::OperationReturn VisitCsmiDevice(ConcreteCSMIDevice& device);
};

}  // namespace Operations

#endif  // QMVLK_OPERATIONS_FLASH_BACKGROUND_ACTIVITY_H_
