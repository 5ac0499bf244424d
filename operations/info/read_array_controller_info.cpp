#include "operations/info/read_array_controller_info.h"

#include <cstdint>
#include <string>

#include "command/controller_command.h"
#include "command/controller_traits.h"
#include "common/name_lists.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_read_failure.h"
#include "core/attributes/storagemod_array_controller.h"
#include "core/attributes/storagemod_array_controller_info.h"
#include "core/attributes/storagemod_array_controller_models.h"
#include "core/controller_identity_table.h"
#include "core/controller_slot.h"
#include "operations/discovery/controller_attributes.h"
#include "operations/discovery/logical_drive_reads.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/execute_and_record.h"
#include "operations/info/controller_info_groups.h"

namespace Operations {

namespace {

namespace AC = Interface::StorageMod::ArrayController;
using namespace ControllerInfo;

// Host bus adapters of the MOLTRA family.
const char* const kHostBusAdapterModels[] = {AC::ATTR_VALUE_CONTROLLER_NAME_H240, AC::ATTR_VALUE_CONTROLLER_NAME_H480};
// The model that reports the encryption-configuration lockout.
const char* const kLockoutModel = AC::ATTR_VALUE_CONTROLLER_NAME_T940;

// The newest logical-drive configuration format this program reads.
constexpr std::uint8_t kNewestConfigModMajorVersion = 16;

std::string AdapterType(const std::string& family, const std::string& name) {
  if (family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN) return AC::ATTR_VALUE_ADAPTER_TYPE_GENERIC_ARRAY_CONTROLLER;
  if (family == AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_MOLTRA && Common::IsOneOf(name, kHostBusAdapterModels))
    return AC::ATTR_VALUE_ADAPTER_TYPE_DUNMOOR_HBA;
  return AC::ATTR_VALUE_ADAPTER_TYPE_CORVEX;
}

// False, with the controller marked, when an assigned logical drive's
// configuration is newer than this program understands. A number whose
// configuration sense fails, or that has no logical drive assigned, is
// passed over and the walk goes on.
bool CheckLogicalDriveConfigVersions(Schema::ArrayController& controller, std::uint16_t configured) {
  const std::uint16_t maximum = controller.GetMaxLogicalDrivesSupported();
  std::uint16_t found = 0;
  for (std::uint16_t index = 0; index < maximum && found < configured; ++index) {
    SenseLogicalDriveCommand<SenseLogicalDriveConfigurationTrait> config(index);
    if (!config.Execute(&controller)) continue;
    const StructureBytes bytes(config.GetBuffer());
    if (bytes.U16(10) == 0) continue;
    ++found;
    if (bytes.U8(82) > kNewestConfigModMajorVersion) {
      controller.MarkNotOK(AC::ATTR_VALUE_CONTROLLER_STATE_NEED_UPDATED_STORAGEMOD_VERSION);
      return false;
    }
  }
  return true;
}

// A controller whose identify failed when it was discovered took neither
// its slot (where the slot text gives none) nor its firmware version from
// it; an identify answered now gives both. The failed read stays marked:
// the controller's limits were set without its answer.
void CompleteUnidentifiedIdentity(AttributeWriter& out, const Schema::ArrayController& controller,
                                  const _IDENTIFY_CONTROLLER& identify) {
  if (!controller.HasAttribute(Interface::NIMBMod::ReadFailure::ATTR_NAME_READ_FAILURE_IDENTIFY)) return;
  if (Core::IsUnknownControllerSlot(controller.GetValueFor(AC::ATTR_NAME_SLOT))) {
    out.Publish(AC::ATTR_NAME_SLOT, std::to_string(static_cast<unsigned int>(identify.bPCISlot)));
  }
  if (!controller.HasAttribute(AC::ATTR_NAME_FIRMWARE_VERSION)) {
    const std::string revision(identify.sRAMFirmwareRev, sizeof identify.sRAMFirmwareRev);
    out.Publish(AC::ATTR_NAME_FIRMWARE_VERSION,
                FormatControllerFirmwareVersion(controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_NAME), revision));
  }
}

}  // namespace

std::string ReadArrayControllerInfo::nameImpl() const { return AC::OPERATION_READ_ARRAY_CONTROLLER_INFO; }

Common::shared_ptr<Core::Capability> ReadArrayControllerInfo::pCapabilitiesImpl(
    Common::shared_ptr<Core::Device> device) {
  Common::shared_ptr<Core::Device> controller = FindParentController(device);
  if (controller && controller->HasAttributeAndIs(Interface::NIMBMod::Device::ATTR_NAME_TYPE,
                                                  AC::ATTR_VALUE_TYPE_ARRAY_CONTROLLER))
    return BuildRaidCapabilityTree(device);
  return Common::shared_ptr<Core::Capability>(new Core::Capability());
}

Core::OperationReturn ReadArrayControllerInfo::visit(Schema::ArrayController& controller) {
  Core::OperationReturn result;
  AttributeWriter out(controller);

  // The identify's outcome goes to a result of its own; after a failure
  // the read goes on with the zero-filled buffer (every identify field
  // reads as 0).
  SenseControllerCommand<IdentifyControllerTrait> identifyCommand;
  Core::OperationReturn identifyResult;
  const bool identified = ExecuteAndRecordCommand(identifyCommand, controller, identifyResult) && identifyResult.IsSuccess();
  const StructureBytes identify(identifyCommand.GetBuffer());

  if (pContext() && pContext()->IsBottomUp()) {
    if (IsRaidModeActive(identify)) UpdateConfigurationCounts(controller);
    return result;
  }

  // In this pass the identify's failure becomes the read's: the later
  // senses are skipped, the power mode still runs and the controller ends
  // in the communication-error state. Dropped, the failure would be
  // reported as success: with a controller whose identify fails after
  // start-up, "ctrl slot=0 show ; ctrl slot=0 diag file=u.zip" writes a
  // report that holds none of the controller's arrays, logical drives or
  // physical drives and says it is done.
  if (!identified) result = identifyResult;

  if (WriteBusRescanType::IsBusRescanEnabled() && WriteBusRescanType::IsDiscoveryRescanEnabled())
    controller.Rescan();
  out.Publish(AC::ATTR_NAME_STATUS, AC::ATTR_VALUE_STATUS_OK);
  out.Remove(AC::ATTR_NAME_CONTROLLER_STATE);
  if (identified && identifyCommand.GetBufferSize() >= sizeof(_IDENTIFY_CONTROLLER)) {
    CompleteUnidentifiedIdentity(out, controller, *identifyCommand.GetData());
  }

  const std::string name = controller.GetValueFor(AC::ATTR_NAME_CONTROLLER_NAME);
  const std::string family = GetFirmwareFamilyForControllerName(name);
  out.Set(AC::ATTR_NAME_CONTROLLER_FIRMWARE_FAMILY, family);
  out.Set(AC::ATTR_NAME_ADAPTER_TYPE, AdapterType(family, name));
  out.Publish(AC::ATTR_NAME_MARKETING_NAME, GetControllerMarketingName(controller));

  const std::string firmware = controller.GetValueFor(AC::ATTR_NAME_FIRMWARE_VERSION);
  if (Core::SysMod::HasDataLossFirmware(name, firmware)) {
    controller.MarkNotOK(AC::ATTR_VALUE_CONTROLLER_STATE_LUMARIS_204_FIRMWARE_NEEDS_UPGRADE);
  } else if (name == AC::ATTR_VALUE_CONTROLLER_NAME_GENERIC) {
    controller.MarkNotOK(AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_NOT_RECOGNIZED);
  }

  // Every attribute that a step does not reach in this read (a command
  // failed, a step before it ended the read, the controller is not in RAID
  // mode) keeps the value an earlier read left; the read deletes only the
  // controller state above and the lockout below.
  const bool raidMode = IsRaidModeActive(identify);
  const bool sensing = family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_UNKNOWN;
  if (sensing) {
    AttributeWriter checks(controller, ControllerInfoGroup::kConfigurationChecks);
    if (identify.Bit(186, 6)) {
      SenseControllerCommand<SenseExpansionAbilityTrait> expansion;
      if (expansion.Execute(&controller)) {
        const StructureBytes bytes(expansion.GetBuffer());
        controller.SetCacheBoardPresent(bytes.Bit(0, 5));
        controller.SetCacheWord(bytes.U32(4));
      }
    }
    if (name == kLockoutModel) {
      checks.Remove(AC::ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT);
      if (!identify.Bit(282, 0))
        checks.Publish(AC::ATTR_NAME_ENCRYPTION_CONFIG_LOCKOUT, AC::ATTR_VALUE_ENCRYPTION_CONFIG_LOCKOUT_TRUE);
    }
    if (HasEvenMoreControllerFlags(identify) && identify.Bit(269, 0))
      controller.MarkNotOK(AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_ZMR_MODE);
    checks.SetFlag(AC::ATTR_NAME_PMS_RUNNING, identify.Bit(103, 2));
    PublishControllerMode(controller, identify);
    if (raidMode) PublishDisabledConfigStatus(checks, identify);
    checks.SetFlag(AC::ATTR_NAME_DRIVE_ERASE_ENABLED, identify.Bit(118, 1));
    checks.SetFlag(AC::ATTR_NAME_DRIVE_ERASE_SUPPORTED, identify.Bit(118, 0));
  }

  bool published = false;
  if (sensing) {
    if (controller.HasAttributeAndIs(AC::ATTR_NAME_CONTROLLER_MODE, AC::ATTR_VALUE_CONTROLLER_MODE_UNKNOWN)) {
      controller.MarkNotOK(AC::ATTR_VALUE_CONTROLLER_STATE_UNSUPPORTED_CONTROLLER_MODE);
    } else if (CheckLogicalDriveConfigVersions(controller, ConfiguredLogicalDriveCount(identify))) {
      published = true;
    }
  }

  if (published) {
    PublishControllerFeatures(controller, identify);

    SenseControllerCommand<SenseSubsystemInformationTrait> subsystemCommand;
    const bool subsystemRead =
        result.IsSuccess() && ExecuteAndRecordCommand(subsystemCommand, controller, result) && result.IsSuccess();
    const StructureBytes subsystem =
        subsystemRead ? StructureBytes(subsystemCommand.GetBuffer()) : StructureBytes(nullptr, 0);
    if (subsystemRead) {
      PublishSubsystemInformation(controller, subsystem);
      if (HasExtraControllerFlags(identify)) {
        AttributeWriter power(controller, ControllerInfoGroup::kSubsystem);
        power.Set(AC::ATTR_NAME_CONTROLLER_CURRENT_POWER_MW, Core::AttributeValue::Of<unsigned int>(subsystem.U32(1580)));
      }
    }

    if (raidMode && result.IsSuccess()) {
      SenseControllerCommand<SenseControllerCacheConfigStatusTrait> cacheCommand;
      if (ExecuteAndRecordCommand(cacheCommand, controller, result) && result.IsSuccess())
        PublishCacheStatus(controller, StructureBytes(cacheCommand.GetBuffer()), identify, subsystem);
    }

    if (result.IsSuccess()) {
      SenseControllerCommand<SenseControllerParametersTrait> parameters;
      if (ExecuteAndRecordCommand(parameters, controller, result) && result.IsSuccess())
        PublishControllerParameters(controller, identify, StructureBytes(parameters.GetBuffer()), subsystem);
    }
    if (raidMode) {
      if (result.IsSuccess()) {
        SenseControllerCommand<SenseSurfaceStatusTrait> surface;
        if (ExecuteAndRecordCommand(surface, controller, result) && result.IsSuccess())
          PublishSurfaceAnalysis(controller, identify, StructureBytes(surface.GetBuffer()));
      }
      if (result.IsSuccess() && family != AC::ATTR_VALUE_CONTROLLER_FIRMWARE_FAMILY_ZAMFIR) {
        SenseControllerCommand<SenseMNPStatusTrait> mnp;
        if (ExecuteAndRecordCommand(mnp, controller, result) && result.IsSuccess())
          PublishMNPDelay(controller, identify, StructureBytes(mnp.GetBuffer()));
      }
    }
  }

  if (sensing) PublishPowerMode(controller, identify);
  if (!result.IsSuccess()) controller.MarkNotOK(AC::ATTR_VALUE_CONTROLLER_STATE_CONTROLLER_COMMUNICATION_ERROR);
  return result;
}

}  // namespace Operations
