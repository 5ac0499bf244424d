#include "operations/config/write_extend_logical_drive.h"

#include <cstdint>
#include <string>

#include "command/protocol_devices.h"
#include "common/string_utils.h"
#include "core/attributes/configmod_logical_drive.h"
#include "core/attributes/configmod_logical_drive_extend.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_device.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/storagemod_physical_drive.h"
#include "core/attributes/storagemod_physical_drive_info.h"
#include "core/attributes/storagemod_physical_drive_status.h"
#include "core/capability_finder.h"
#include "core/device_finder.h"
#include "core/filter.h"
#include "operations/config/logical_drive_transform_checks.h"
#include "operations/config/parameter_capabilities.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/bus_rescan_type.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/creation_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/transformation_filters.h"
#include "schema/array.h"
#include "schema/array_controller.h"

namespace Operations {

namespace {

namespace A = Interface::StorageMod::Array;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
namespace PC = ParameterCapabilities;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;

std::uint64_t Number(const std::string& text) { return Common::StringToNumber<unsigned long long>(text); }

// The size class of a capability root; null when it offers none.
CapHandle SizeClass(const CapHandle& root) {
  if (!root || root->Begin() == root->End()) return CapHandle();
  Core::CapabilityFinder finder(root);
  finder.AddCriterion(Core::Attribute(Cap::ATTR_NAME_ATTRIBUTE_NAME, Core::AttributeValue(LD::ATTR_NAME_USEABLE_BLOCKS)));
  return finder.FindFirst();
}

class WriteExtendLogicalDriveFilter : public Core::Filter {
 public:
  explicit WriteExtendLogicalDriveFilter(WriteExtendLogicalDrive* operation) : m_operation(operation) {}

  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    if (!PassLogicalDriveTransformationFilters(result, device)) return result;
    const Handle array = FindArrayOfTransformedDrive(result, device);
    if (!array) return result;
    FilterArrayTransformationCapable arrayTransformable;
    if (!TakeFilterResult(result, arrayTransformable, array)) return result;
    if (!PassTransformedDriveArrayFilters(result, array, device)) return result;
    FilterArrayLDTransformStatus transforms;
    if (!TakeFilterResult(result, transforms, array)) return result;
    const CapHandle root = m_operation->pCapabilitiesImpl(device);
    FilterCreateLogicalDrive room(true, false);
    Core::FilterReturn roomResult = room.Apply(array);
    if (!roomResult.IsAvailable() || !root || root->Begin() == root->End())
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_TRANSFORMATION_NOT_AVAILABLE);
    return result;
  }

 private:
  WriteExtendLogicalDrive* m_operation;
};

Core::OperationReturn Refused() {
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_ARGUMENT_NAME, Core::AttributeValue(LD::ATTR_NAME_USEABLE_BLOCKS)));
  return result;
}

}  // namespace

CapHandle WriteExtendLogicalDrive::pCapabilitiesImpl(Handle device) {
  CapHandle root(new Core::Capability());
  const Handle array = device ? FindArrayOfLogicalDrive(device) : Handle();
  const Handle controllerHandle = array ? FindParentArrayController(array) : Handle();
  Schema::Array* arrayDevice = array ? dynamic_cast<Schema::Array*>(array.get()) : nullptr;
  const Schema::ArrayController* controller =
      controllerHandle ? dynamic_cast<Schema::ArrayController*>(controllerHandle.get()) : nullptr;
  if (arrayDevice == nullptr || controller == nullptr) return root;
  if (!array->HasAttribute(A::ATTR_NAME_FREE_BLOCKS) || !device->HasAttribute(LD::ATTR_NAME_USEABLE_BLOCKS)) return root;
  const std::string current = device->GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS);
  const std::uint64_t usable = Number(current);
  const unsigned short drives = static_cast<unsigned short>(arrayDevice->GetDataDriveMap().CountDrives());
  // No data drives: nothing to divide the space among, nothing to offer.
  if (drives == 0) return root;
  const unsigned char sectors = static_cast<unsigned char>(Number(device->GetValueFor(LD::ATTR_NAME_SECTORS)));
  const unsigned short granule = Schema::LogicalDrive::GetMaxParityStripeSize(device);
  const unsigned char groups = device->HasAttribute(LD::ATTR_NAME_PARITY_GROUP_COUNT)
                                   ? static_cast<unsigned char>(Number(device->GetValueFor(LD::ATTR_NAME_PARITY_GROUP_COUNT)))
                                   : 0;
  unsigned short dataDrives = 0;
  Schema::LogicalDrive::ComputeParityGroups(device->GetValueFor(LD::ATTR_NAME_RAID), drives, groups, dataDrives);
  const std::uint64_t space =
      Number(array->GetValueFor(A::ATTR_NAME_FREE_BLOCKS)) + Number(device->GetValueFor(LD::ATTR_NAME_TOTAL_BLOCKS));
  std::uint64_t maximum = 0;
  Schema::LogicalDrive::ComputeMaxSize(controller->IsLargeLogicalDriveSupported(), true, false, space, sectors, granule,
                                       drives, dataDrives, maximum, false);
  if (maximum <= usable) return root;
  const CapHandle size =
      PC::Parameter(LD::ATTR_NAME_USEABLE_BLOCKS, Cap::ATTR_VALUE_INSTANCE_TYPE_BLOCK, Cap::ATTR_VALUE_INSTANCE_RANGE_OPEN);
  PC::SetLimits(size, current, std::to_string(maximum));
  PC::AddValue(size, current, false, true);
  PC::AddValue(size, std::to_string(maximum), true, false);
  root->AddChild(size);
  return root;
}

Core::OperationReturn WriteExtendLogicalDrive::visit(Schema::LogicalDrive& drive) {
  const Handle self = drive.GetSelf();
  const Handle array = FindArrayOfLogicalDrive(self);
  if (!array) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  // The size is checked here against the range offered now, whatever the
  // caller validated: a size below the current one would shrink the drive
  // and lose the blocks at its end.
  std::uint64_t requested = 0;
  if (!HasArgument(LD::ATTR_NAME_USEABLE_BLOCKS) ||
      !Common::TryStringToNumberStrict(GetArgument(LD::ATTR_NAME_USEABLE_BLOCKS), requested))
    return Refused();
  const CapHandle size = SizeClass(pCapabilitiesImpl(self));
  if (!size) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  const std::uint64_t maximum = Number(size->GetValueFor(Cap::ATTR_NAME_MAXIMUM_VALUE));
  const std::uint64_t minimum = Number(size->GetValueFor(Cap::ATTR_NAME_MINIMUM_VALUE));
  if ((requested >> 11) == (maximum >> 11)) requested = maximum;
  if (requested < minimum || requested > maximum) return Refused();
  const std::uint16_t number = Schema::LogicalDrive::GetDriveNumber(drive);
  Core::OperationReturn result(Ret::ATTR_VALUE_STATUS_FAILURE);
  {
    VirtualArrayFactory::ScopedModel plan(array);
    if (!plan->IsValid()) return result;
    plan->ExtendLogicalDrive(number, requested);
    // The planner rounds the size down to whole cylinders; a size that lands
    // at or below the current one is refused before anything is sent. Sent,
    // a drive of 25 cylinders of 8160 blocks (204000) asked for 204001 to
    // 212159 blocks would be laid out again at 204000 and the extension told
    // as done, and one of 2000000 blocks (245 cylinders and 800 blocks more)
    // asked for 2000001 would be laid out at 1999200 and lose its last 800.
    const std::uint64_t usable = Number(drive.GetValueFor(LD::ATTR_NAME_USEABLE_BLOCKS));
    for (auto it = plan->LogicalDrivesBegin(); it != plan->LogicalDrivesEnd(); ++it)
      if (it->m_number == number && it->m_planned.usableBlocks <= usable) return Refused();
    result = plan->Commit(false);
  }
  // The host learns the new size, whatever the commit returned.
  if (WriteBusRescanType::IsBusRescanEnabled()) {
    const Handle controller = FindParentController(array);
    if (SCSIDevice* scsi = controller ? dynamic_cast<SCSIDevice*>(controller.get()) : nullptr) scsi->Rescan();
  }
  return result;
}

std::string WriteExtendLogicalDrive::nameImpl() const {
  return Interface::ConfigMod::LogicalDrive::OPERATION_WRITE_EXTEND_LOGICAL_DRIVE;
}

Common::shared_ptr<Core::Filter> WriteExtendLogicalDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(
      new WriteExtendLogicalDriveFilter(const_cast<WriteExtendLogicalDrive*>(this)));
}

}  // namespace Operations
