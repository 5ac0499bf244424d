#include "operations/config/write_migrate_logical_drive.h"

#include <cstdint>
#include <string>

#include "common/string_utils.h"
#include "core/attributes/storagemod_array.h"
#include "core/attributes/storagemod_array_geometry.h"
#include "core/attributes/storagemod_array_status.h"
#include "core/attributes/storagemod_logical_drive.h"
#include "core/attributes/storagemod_logical_drive_configuration.h"
#include "core/attributes/storagemod_logical_drive_details.h"
#include "core/attributes/storagemod_logical_drive_info.h"
#include "core/attributes/storagemod_logical_drive_status.h"
#include "core/attributes/storagemod_logical_drive_values.h"
#include "core/attributes/configmod_logical_drive_extend.h"
#include "core/attributes/configmod_logical_drive_reshape.h"
#include "core/attributes/configmod_unavailable_operation_reason.h"
#include "core/attributes/nimbmod_capability.h"
#include "core/attributes/nimbmod_operation_return.h"
#include "core/filter.h"
#include "operations/config/logical_drive_transform_checks.h"
#include "operations/config/virtual_array_factory.h"
#include "operations/framework/apply_filter.h"
#include "operations/framework/controller_status_filters.h"
#include "operations/framework/device_lookup.h"
#include "operations/framework/transformation_filters.h"

namespace Operations {

namespace {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace Cap = Interface::NIMBMod::Capability;
namespace Reason = Interface::ConfigMod::UnavailableOperationReason;
namespace Ret = Interface::NIMBMod::OperationReturn;
using Handle = Common::shared_ptr<Core::Device>;
using CapHandle = Common::shared_ptr<Core::Capability>;

constexpr char kStripeTooLargeComment[] = "The array has a logical volume with a stripe size too large to transform";

bool IsMirrorOrStripe(const std::string& raid) {
  return raid == LD::ATTR_VALUE_RAID_0 || raid == LD::ATTR_VALUE_RAID_1 || raid == LD::ATTR_VALUE_RAID_10 ||
         raid == LD::ATTR_VALUE_RAID_1E;
}

bool IsGrouped(const std::string& raid) { return raid == LD::ATTR_VALUE_RAID_50 || raid == LD::ATTR_VALUE_RAID_60; }

// The instance of class that carries value; empty when none does.
CapHandle Offered(const CapHandle& parameter, const char* name, const std::string& value) {
  if (!parameter) return CapHandle();
  for (auto it = parameter->Begin(); it != parameter->End(); ++it)
    if ((*it)->GetValueFor(name) == value) return *it;
  return CapHandle();
}

// The first class directly below node for attribute name.
CapHandle ChildClass(const CapHandle& node, const char* name) {
  if (!node) return CapHandle();
  for (auto it = node->Begin(); it != node->End(); ++it)
    if ((*it)->GetValueFor(Cap::ATTR_NAME_ATTRIBUTE_NAME) == name) return *it;
  return CapHandle();
}

// True when root offers the level, for RAID 50/60 the group count under
// it, and the strip under that.
bool IsGeometryOffered(const CapHandle& root, const std::string& raid, const std::string& groups,
                       const std::string& strip) {
  CapHandle at = Offered(ChildClass(root, LD::ATTR_NAME_RAID), LD::ATTR_NAME_RAID, raid);
  if (at && IsGrouped(raid)) at = Offered(ChildClass(at, LD::ATTR_NAME_PARITY_GROUP_COUNT), LD::ATTR_NAME_PARITY_GROUP_COUNT, groups);
  return static_cast<bool>(Offered(ChildClass(at, LD::ATTR_NAME_STRIPE_SIZE), LD::ATTR_NAME_STRIPE_SIZE, strip));
}

Core::OperationReturn ArgumentRefused(const char* status, const char* name) {
  Core::OperationReturn result(status);
  result.SetAttribute(Core::Attribute(Ret::ATTR_NAME_ARGUMENT_NAME, Core::AttributeValue(name)));
  return result;
}

class WriteMigrateLogicalDriveFilter : public Core::Filter {
 public:
  explicit WriteMigrateLogicalDriveFilter(WriteMigrateLogicalDrive* operation) : m_operation(operation) {}

  Core::FilterReturn Apply(Handle device) override {
    Core::FilterReturn result;
    if (!PassLogicalDriveTransformationFilters(result, device)) return result;
    const Handle array = FindArrayOfTransformedDrive(result, device);
    if (!array) return result;
    for (const Handle& drive : FindLogicalDrives(array)) {
      if (drive->HasAttribute(LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM) &&
          drive->IsTrue(LD::ATTR_NAME_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM)) {
        result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_STRIPE_SIZE_TOO_LARGE_FOR_TRANSFORM);
        result.SetComment(kStripeTooLargeComment);
        return result;
      }
    }
    if (!PassTransformedDriveArrayFilters(result, array, device)) return result;
    const CapHandle root = m_operation->pCapabilitiesImpl(device);
    if (!root || root->Begin() == root->End())
      result.SetUnavailableReason(Reason::ATTR_VALUE_UNAVAILABLE_REASON_SPACE_FOR_TRANSFORMATION_NOT_AVAILABLE);
    return result;
  }

 private:
  WriteMigrateLogicalDrive* m_operation;
};

}  // namespace

Core::OperationReturn WriteMigrateLogicalDrive::visit(Schema::LogicalDrive& drive) {
  const Handle self = drive.GetSelf();
  const Handle array = FindArrayOfLogicalDrive(self);
  if (!array) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  // The planner divides by the strip and by the new data-drive count: a
  // missing level, a missing or zero strip and a grouped level without its
  // group count are refused before it, as is any geometry not offered now.
  if (!HasArgument(LD::ATTR_NAME_RAID) || GetArgument(LD::ATTR_NAME_RAID).empty())
    return ArgumentRefused(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, LD::ATTR_NAME_RAID);
  if (!HasArgument(LD::ATTR_NAME_STRIPE_SIZE))
    return ArgumentRefused(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, LD::ATTR_NAME_STRIPE_SIZE);
  const std::string raid = GetArgument(LD::ATTR_NAME_RAID);
  std::uint16_t strip = 0;
  if (!Common::TryStringToNumberStrict(GetArgument(LD::ATTR_NAME_STRIPE_SIZE), strip) || strip == 0)
    return ArgumentRefused(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, LD::ATTR_NAME_STRIPE_SIZE);
  std::uint8_t groups = 0;
  if (HasArgument(LD::ATTR_NAME_PARITY_GROUP_COUNT) &&
      !Common::TryStringToNumberStrict(GetArgument(LD::ATTR_NAME_PARITY_GROUP_COUNT), groups))
    return ArgumentRefused(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, LD::ATTR_NAME_PARITY_GROUP_COUNT);
  if (IsGrouped(raid) && groups == 0)
    return ArgumentRefused(Ret::ATTR_VALUE_STATUS_ARGUMENT_MISSING, LD::ATTR_NAME_PARITY_GROUP_COUNT);
  if (!IsGeometryOffered(pCapabilitiesImpl(self), raid, std::to_string(groups), std::to_string(strip)))
    return ArgumentRefused(Ret::ATTR_VALUE_STATUS_ARGUMENT_INVALID, LD::ATTR_NAME_RAID);

  std::string distribution;
  std::string shift;
  if (!IsMirrorOrStripe(raid)) {
    const auto take = [&](const char* name) {
      if (HasArgument(name)) return GetArgument(name);
      return self->HasAttribute(name) ? self->GetValueFor(name) : std::string();
    };
    distribution = take(LD::ATTR_NAME_PARITY_DISTRIBUTION);
    shift = take(LD::ATTR_NAME_PARITY_SHIFT);
  }
  VirtualArrayFactory::ScopedModel plan(array);
  if (!plan->IsValid()) return Core::OperationReturn(Ret::ATTR_VALUE_STATUS_FAILURE);
  plan->MigrateLogicalDrive(Schema::LogicalDrive::GetDriveNumber(drive), raid, groups, strip, shift, distribution);
  return plan->Commit(false);
}

std::string WriteMigrateLogicalDrive::nameImpl() const {
  return Interface::ConfigMod::LogicalDrive::OPERATION_WRITE_MIGRATE_LOGICAL_DRIVE;
}

Common::shared_ptr<Core::Filter> WriteMigrateLogicalDrive::pFilterImpl() const {
  return Common::shared_ptr<Core::Filter>(
      new WriteMigrateLogicalDriveFilter(const_cast<WriteMigrateLogicalDrive*>(this)));
}

}  // namespace Operations
